// The simulator's event lines on standard output.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "events.hpp"
#include "state/json_numbers.hpp"
#include "state/year_end_report.hpp"
#include "views/view_data.hpp"

namespace mg::sim {

/// Writes one JSON object per line, non-ASCII unescaped.
inline void emit(const nlohmann::ordered_json& event) {
    // Indent -1 keeps the object on one line, and newlines inside strings are escaped, so the
    // final '\n' is the only line break. The replace handler writes U+FFFD for invalid UTF-8,
    // where the default handler would throw.
    std::cout << event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushed per event, so a program reading through a pipe gets each line at once instead of
    // when the buffer fills.
    std::cout.flush();
}

/// Prints the engine's reports as events; in quiet mode only start, end and errors appear.
class SimEvents final : public GameEvents {
public:
    explicit SimEvents(bool quiet) : quiet_(quiet) {}

    void status(std::string_view text) override { line("status", text); }
    void log(std::string_view entry) override { line("log", entry); }
    // These notifications carry no text, so they add nothing to the stream.
    void tile_changed(int, int) override {}
    void tiles_changed() override {}
    void panel_changed() override {}
    void companies_changed() override {}
    void flush() override {}

    /// A message box the game would show.
    void box(std::string_view kind, std::string_view title, std::string_view text, std::string_view answer = {}) {
        // emit() knows nothing of quiet mode, so a method that must stay silent has to return here
        // before it builds anything.
        if (quiet_) return;
        // ordered_json keeps insertion order, so the order of the assignments below is the order
        // of the keys in the output.
        nlohmann::ordered_json e;
        e["event"] = "box";
        e["kind"] = std::string(kind);
        e["title"] = std::string(title);
        e["text"] = std::string(text);
        // The key is left out when there is no answer, so readers must test for it rather than
        // expect an empty string.
        if (!answer.empty()) e["answer"] = std::string(answer);
        emit(e);
    }

    /// A December was settled: each directly run company's year and the research points granted.
    void year_end(const YearEndReport& report) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = "year_end";
        e["year"] = report.year;
        // Starting from array() makes a report without companies print [] instead of null, which a
        // default-constructed value would give.
        nlohmann::ordered_json companies = nlohmann::ordered_json::array();
        for (const YearEndCompany& c : report.companies) {
            // This local hides the member function line() inside the loop.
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

    /// A tab's table, tree, list or labels, with every cell text as the screen shows it.
    void table(std::string_view screen, std::string_view tab, const TableView& view) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = "table";
        e["screen"] = std::string(screen);
        e["tab"] = std::string(tab);
        e["columns"] = view.columns;
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const ViewRow& row : view.rows) {
            // A negative depth marks a flat row, written as a bare array of cells; zero or more
            // marks a tree node. Cells A and B give ["A","B"] at depth -1, but
            // {"depth":1,"cells":["A","B"]} at depth 1. The choice is made per row, so one table
            // may hold both forms.
            if (row.depth < 0) {
                rows.push_back(row.cells);
            } else {
                nlohmann::ordered_json node;
                node["depth"] = row.depth;
                node["cells"] = row.cells;
                rows.push_back(std::move(node));
            }
        }
        e["rows"] = std::move(rows);
        e["labels"] = view.labels;
        emit(e);
    }

    /// One chart of a tab: its title, kind, series and value-axis label.
    void chart(std::string_view screen, std::string_view tab, const ChartView& view) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = "chart";
        e["screen"] = std::string(screen);
        e["tab"] = std::string(tab);
        e["title"] = view.title;
        e["kind"] = chart_kind_name(view.kind);
        nlohmann::ordered_json series = nlohmann::ordered_json::array();
        for (const ChartSeries& s : view.series) {
            nlohmann::ordered_json one;
            one["name"] = s.name;
            // Left out when the series sets no colour of its own.
            if (!s.color.empty()) one["color"] = s.color;
            nlohmann::ordered_json points = nlohmann::ordered_json::array();
            // The kind decides which container is read: a line chart takes the x/y pairs in
            // points, any other kind the label/value pairs in items. Both end up under the
            // "points" key.
            if (view.kind == ChartKind::line) {
                for (const auto& [x, y] : s.points) points.push_back({x, y});
            } else {
                // Because points is already an array, the braces append a nested pair such as
                // ["A", value]. On a JSON object the same call would insert a key instead.
                for (const auto& [label, value] : s.items) points.push_back({label, json_yen(value)});
            }
            one["points"] = std::move(points);
            series.push_back(std::move(one));
        }
        e["series"] = std::move(series);
        e["axis_label"] = view.axis_label;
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
    // Shared by status() and log(), whose events differ only in the kind.
    void line(const char* kind, std::string_view text) {
        if (quiet_) return;
        nlohmann::ordered_json e;
        e["event"] = kind;
        e["text"] = std::string(text);
        emit(e);
    }

    // Set once by the constructor. Events passed straight to emit() ignore it and still appear in
    // quiet mode.
    bool quiet_;
};

}  // namespace mg::sim
