// The gameplay panel's figures as the player reads them: progress, cash, shares, loan, research.
#include "views/panel.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "map/map_generation.hpp"
#include "sim/valuation.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

/// The current company's buildings counted by shown name, in order of first appearance.
std::string building_count_text(const GameData& data) {
    // The vector keeps first-seen order while the map finds a name's slot in it; the map alone
    // would lose that order. Both borrow the names as views, so the building records must stay
    // unchanged until the text is built.
    std::vector<std::pair<std::string_view, std::int64_t>> counts;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const BuildingRecord* b : get_owner_buildings(data, data.current_player_company_name)) {
        // A new name is stored with the next free slot; for a known name emplace changes nothing
        // and returns the existing entry. Names A, B, A give A slot 0 and B slot 1, then raise
        // slot 0 to 2.
        auto [it, fresh] = index.emplace(b->name, counts.size());
        if (fresh) counts.emplace_back(b->name, 0);
        ++counts[it->second].second;
    }
    std::string text = "所有物件数:\n";
    if (counts.empty()) return text + "なし";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i) text += '\n';
        text += " - " + std::string(counts[i].first) + ": " + format_plain(counts[i].second) + "個";
    }
    return text;
}

/// Market value of the current company's stakes in other active companies.
double owned_stocks_value(const GameData& data) {
    double total = 0;
    for (Family family : {Family::player, Family::sub, Family::rival}) {
        for (const auto& [name, rec] : data.companies(family)) {
            // A company's stake in itself is not counted among its holdings.
            if (name == data.current_player_company_name) continue;
            // A record without a status entry still counts; only one that has a status and is not
            // active is left out.
            if (rec.has(CompanyKey::status) && !rec.active()) continue;
            const double* fraction = rec.ownership.find(data.current_player_company_name);
            if (!fraction || *fraction <= 0) continue;
            // The ownership entry is a fraction, not a percentage: a price of 100 with 1,000
            // shares and a fraction of 0.25 adds 25,000.
            total += rec.stock_price * static_cast<double>(rec.total_stocks) * *fraction;
        }
    }
    return total;
}

// Returns an empty string when neither topic is researched, so the heading never stands alone. The
// percentages are fixed text, not read from a rule, and do not follow a change in the effect.
std::string active_buffs_text(const GameData& data) {
    std::vector<std::string_view> lines;
    if (data.is_researched("marketing")) lines.push_back("・商業売上+10%");
    if (data.is_researched("logistics")) lines.push_back("・工業利益+10%");
    if (lines.empty()) return {};
    std::string text = "有効な研究効果:";
    for (std::string_view line : lines) {
        text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

PanelTexts panel_texts(const Game& game) {
    const GameData& state = game.data;
    PanelTexts p;
    GroupValuation valuation(state);
    // Progress follows the main company, while the figures further down follow the current
    // company, which may be another one.
    if (const CompanyRecord* main = state.main_company()) {
        const double assets = valuation.assets(main->name);
        // The cap keeps label and bar at 100 once assets pass the goal; half of kVictoryAssets
        // gives 50.
        const double percent = std::min(100.0, assets / kVictoryAssets * 100.0);
        p.has_main_company = true;
        p.progress_value = static_cast<int>(percent);
        if (state.game_mode == GameMode::free_play) {
            p.progress_label = "目標達成度: --- (フリープレイ) (総資産: " + format_yen(assets) + ")";
            p.progress_visible = false;
        } else {
            // The goal is printed from its own text constant while the percentage uses
            // kVictoryAssets, so the two constants must be changed together.
            p.progress_label = "目標達成度: " + format_fixed2(percent) + "% (" + format_yen(assets) + " / ¥" + std::string(kVictoryAmountText) + ")";
        }
    }
    const CompanyRecord& current = state.current_company();
    p.assets = "総資産: " + format_yen(valuation.assets(state.current_player_company_name));
    p.cash = "現金: " + format_yen(current.cash);
    p.stock_price = "株価: ¥" + format_price(current.stock_price);
    p.stock_info = "保有株式: " + format_count(current.owned_stocks) + " / " + format_count(current.total_stocks) + " (" +
                   format_fixed2(state.get_stock_ratio()) + "%)";
    p.date = "現在: " + format_plain(state.game_year) + "年 " + format_plain(state.game_month) + "月";
    p.building_count = building_count_text(state);
    // The sales come from the Game object, not from its GameData like the other figures.
    const SalesBreakdown& sales = game.last_month_sales;
    p.sales_breakdown = "月次収益:\n - 住居: " + format_yen(sales.residential) + "\n - 商業: " + format_yen(sales.commercial) +
                        "\n - 工業: " + format_yen(sales.industrial);
    p.owned_stocks_value = "保有株式資産: " + format_yen(owned_stocks_value(state));
    p.dividends = "前年配当金: " + format_yen(state.last_dividend_received);
    // The due year is printed only with a positive amount; otherwise loan_in_red keeps its default
    // of false.
    if (current.loan_data.amount > 0) {
        p.loan_status = "借入金: " + format_yen(current.loan_data.amount) + "\n(返済期限: " +
                        format_plain(current.loan_data.due_year) + "年)";
        p.loan_in_red = true;
    } else {
        p.loan_status = "借入金: なし";
    }
    p.research_points = "研究ポイント: " + format_plain(state.research_points) + " RP";
    p.active_buffs = active_buffs_text(state);
    return p;
}

}  // namespace mg
