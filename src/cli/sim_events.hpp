// The simulator's event lines on standard output.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "events.hpp"
#include "state/year_end_report.hpp"
#include "state/json_numbers.hpp"

namespace mg::sim {

/// Writes one JSON object per line, non-ASCII unescaped.
inline void emit(const nlohmann::ordered_json& event) {
    std::cout << event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    std::cout.flush();
}

/// Prints the engine's reports as events; in quiet mode only start, end and errors appear.
class SimEvents final : public GameEvents {
public:
    explicit SimEvents(bool quiet) : quiet_(quiet) {}

    void status(std::string_view text) override { line("status", text); }
    void log(std::string_view entry) override { line("log", entry); }
    void tile_changed(int, int) override {}
    void tiles_changed() override {}
    void panel_changed() override {}
    void companies_changed() override {}
    void flush() override {}

    /// A message box the game would show.
    void box(std::string_view kind, std::string_view title, std::string_view text, std::string_view answer = {}) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = "box";
        e["kind"] = std::string(kind);
        e["title"] = std::string(title);
        e["text"] = std::string(text);
        if (!answer.empty()) e["answer"] = std::string(answer);
        emit(e);
    }

    /// A December was settled: each directly run company's year and the research points granted.
    void year_end(const YearEndReport& report) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = "year_end";
        e["year"] = report.year;
        nlohmann::ordered_json companies = nlohmann::ordered_json::array();
        for (const YearEndCompany& c : report.companies) {
            nlohmann::ordered_json line;
            line["name"] = c.name;
            line["sales"] = json_yen(c.sales);
            line["office_tax"] = json_yen(c.office_tax);
            line["tax"] = json_yen(c.tax);
            line["interest"] = json_yen(c.interest);
            line["repayment"] = json_yen(c.repayment);
            line["dividends_paid"] = json_yen(c.dividends_paid);
            line["dividends_received"] = json_yen(c.dividends_received);
            line["cash_before"] = json_yen(c.cash_before);
            line["cash_after"] = json_yen(c.cash_after);
            companies.push_back(std::move(line));
        }
        e["companies"] = std::move(companies);
        e["research_points"] = report.research_points;
        emit(e);
    }

    /// A month has passed; the new date.
    void month(std::int64_t year, std::int64_t month) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = "month";
        e["year"] = year;
        e["month"] = month;
        emit(e);
    }

private:
    void line(const char* kind, std::string_view text) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = kind;
        e["text"] = std::string(text);
        emit(e);
    }

    bool quiet_;
};

}  // namespace mg::sim
