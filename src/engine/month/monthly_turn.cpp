// The month: every stage of a turn in order, and how the turn ended.
#include "month/monthly_turn.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "actions/company_switch.hpp"
#include "market/developer_rivals.hpp"
#include "market/sales_offices.hpp"
#include "market/securities.hpp"
#include "sim/holding_web.hpp"
#include "sim/liquidation.hpp"
#include "sim/sales.hpp"
#include "sim/settlement.hpp"
#include "sim/valuation.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

constexpr int kResearchPointsPerLab = 5;

bool counts_as_active(const CompanyRecord& rec) { return !rec.has(CompanyKey::status) || rec.active(); }

void add_sales(CompanyRecord& rec, const SalesBreakdown& sales) {
    const double total = sales.total();
    rec.cash += total;
    rec.annual_sales += total;
    rec.keys.add({CompanyKey::cash, CompanyKey::annual_sales});
}

/// Credits the month's sales: every directly run company, then active subsidiaries and rivals.
void credit_monthly_sales(Game& game, const OrderedMap<SalesBreakdown>& sales) {
    GameData& data = game.data;
    const SalesBreakdown none;
    for (auto& [name, rec] : data.player_companies) {
        const SalesBreakdown* found = sales.find(name);
        const SalesBreakdown& s = found ? *found : none;
        add_sales(rec, s);
        if (name == data.current_player_company_name) game.last_month_sales = s;
    }
    for (OrderedMap<CompanyRecord>* family : {&data.sub_companies_data, &data.rival_companies}) {
        for (auto& [name, rec] : *family) {
            if (!rec.active()) continue;
            const SalesBreakdown* found = sales.find(name);
            add_sales(rec, found ? *found : none);
        }
    }
}

/// Every active company's price and total assets grow its two history series by one value.
void extend_history_series(GameData& data) {
    GroupValuation valuation(data);
    data.ensure_history_categories();
    const auto extend = [&](Family family, bool (*include)(const CompanyRecord&)) {
        const std::string_view category = GameData::category_of(family);
        auto& prices = data.stock_price_history[category];
        auto& caps = data.market_cap_history[category];
        for (const auto& [name, rec] : data.companies(family)) {
            if (!include(rec)) continue;
            prices[name].push_back(rec.stock_price);
            caps[name].push_back(valuation.assets(name));
        }
    };
    extend(Family::player, counts_as_active);
    extend(Family::sub, [](const CompanyRecord& r) { return r.active(); });
    extend(Family::rival, [](const CompanyRecord& r) { return r.active(); });
}

/// December: the current company's laboratories earn research points.
void collect_research_points(Game& game) {
    GameData& data = game.data;
    std::int64_t labs = 0;
    for (const BuildingRecord& b : data.owned_buildings)
        if (b.owner == data.current_player_company_name && b.kind() == "研究所") ++labs;
    if (labs <= 0) return;
    const std::int64_t points = labs * kResearchPointsPerLab;
    data.research_points += points;
    game.events().status("研究所の成果により " + std::to_string(points) + " RP を獲得しました。");
}

/// December: a new developer every fifth year by chance, a hostile securities company every thirtieth.
void spawn_new_rivals(Game& game) {
    GameData& data = game.data;
    if (data.game_year <= 1) return;
    const double chance = data.game_mode == GameMode::oligopoly ? 0.2 : 0.5;
    if (data.game_year % 5 == 0 && game.rng.fraction() < chance) data.create_rival_company(game.rng);
    if (data.game_year % 30 == 0) {
        if (const auto name = data.create_hostile_securities_company(game.rng))
            game.events().status("市場に新たな脅威！ 敵対的買収を仕掛ける「" + *name + "」が出現しました。");
    }
}

/// December: every active subsidiary's and rival's parent follows its largest holder.
void reassign_parent_companies(GameData& data) {
    std::vector<std::string> names;
    for (const OrderedMap<CompanyRecord>* family : {&data.sub_companies_data, &data.rival_companies})
        for (const auto& [name, rec] : *family)
            if (rec.active()) names.push_back(name);
    for (const std::string& name : names) update_company_parent(data, name);
}

/// Once per December, when a web of mutual holdings was too tangled to follow every chain within
/// the work budget: which threshold its chain weights needed, for the developer's log.
void report_coarse_valuation() {
    const CoarseValuation coarse = take_coarse_valuation_record();
    if (!(coarse.threshold > 0)) return;
    char line[160];
    if (coarse.threshold == HoldingWeb::kDirectOnly)
        std::snprintf(line, sizeof line, "valuation: a group of %zu mutual holders valued by its direct holdings only",
                      coarse.group_size);
    else
        std::snprintf(line, sizeof line, "valuation: chain weights of a group of %zu mutual holders cut at %.3g (finest %.3g)",
                      coarse.group_size, coarse.threshold, HoldingWeb::kChainTolerance);
    valuation_debug_log(line);
}

/// The December sequence that closes the year and opens the next one.
void close_the_year(Game& game) {
    GameData& data = game.data;
    game.events().status(std::to_string(data.game_year) + "年の決算処理を実行中...");
    game.events().flush();
    YearEndReport& report = game.year_end_report.emplace();
    report.year = data.game_year;
    for (const auto& [name, rec] : data.player_companies) report.companies.push_back({.name = name, .cash_before = rec.cash});
    const std::int64_t points_before = data.research_points;
    collect_research_points(game);
    report.research_points = data.research_points - points_before;
    process_annual_finances(game);
    process_dividends(game);
    for (YearEndCompany& line : report.companies)
        if (const CompanyRecord* rec = data.player_companies.find(line.name)) line.cash_after = rec->cash;
    rival_actions(game);
    real_estate_company_actions(game);
    general_developer_actions(game);
    chain_store_company_actions(game);
    securities_company_actions(game);
    spawn_new_rivals(game);
    reassign_parent_companies(data);
    data.game_year += 1;
    data.game_month = 1;
    process_sales_office_ai(game);
    report_coarse_valuation();
}

/// Victory: the main company's consolidated total assets reach ten billion yen (not in free play).
std::optional<MonthOutcome> test_victory(const Game& game) {
    const GameData& data = game.data;
    if (data.game_mode == GameMode::free_play) return std::nullopt;
    const CompanyRecord* main = data.main_company();
    if (!main) return std::nullopt;
    const double assets = get_company_assets(data, main->name);
    if (assets < kVictoryAssets) return std::nullopt;
    MonthOutcome out;
    out.kind = MonthOutcome::Kind::victory;
    out.box = MessageBox{BoxKind::information, "ゲームクリア！",
                         "「" + main->name + "」の連結総資産が " + format_yen(assets) + " となり、目標の" + std::string(kVictoryAmountText) + "円を達成しました！"};
    return out;
}

/// Bankruptcy: directly run companies in debt fail; the main company first makes forced sales
/// and also fails when it holds less than 49.9999 % of its own shares.
std::optional<MonthOutcome> test_bankruptcy(Game& game) {
    GameData& data = game.data;
    std::vector<std::string> snapshot;
    for (const auto& [name, rec] : data.player_companies) snapshot.push_back(name);

    std::vector<std::string> marked;
    for (const std::string& name : snapshot) {
        CompanyRecord* rec = data.player_companies.find(name);
        if (!rec) continue;
        const bool is_main = rec->is_main;
        bool bankrupt = false;
        if (rec->cash < 0 && !is_main) {
            bankrupt = true;
        } else if (rec->cash < 0 && is_main) {
            liquidate_assets_for_main_company(game, name);
            rec = data.player_companies.find(name);
            bankrupt = rec && rec->cash < 0;
        }
        if (rec && is_main && rec->total_stocks > 0 &&
            static_cast<double>(rec->owned_stocks) / static_cast<double>(rec->total_stocks) * 100 < 49.9999)
            bankrupt = true;
        if (bankrupt) marked.push_back(name);
    }

    for (const std::string& name : marked) {
        const CompanyRecord* rec = data.player_companies.find(name);
        if (rec && rec->is_main) {
            // The forced sales may have sold the current company: the game ends on the main one.
            if (!data.player_companies.contains(data.current_player_company_name)) make_company_current(game, name);
            MonthOutcome out;
            out.kind = MonthOutcome::Kind::defeat;
            out.box = MessageBox{BoxKind::warning, "経営破綻", "「" + name + "」の経営が破綻したため、ゲームオーバーです。"};
            return out;
        }
        dissolve_player_company(game, name);
    }

    if (data.player_companies.contains(data.current_player_company_name)) return std::nullopt;
    const CompanyRecord* first_active = nullptr;
    for (const auto& [name, rec] : data.player_companies)
        if (rec.active()) {
            first_active = &rec;
            break;
        }
    if (first_active) {
        const CompanyRecord* main = data.main_company();
        make_company_current(game, main ? main->name : first_active->name);
        return std::nullopt;
    }
    MonthOutcome out;
    out.kind = MonthOutcome::Kind::defeat;
    out.box = MessageBox{BoxKind::warning, "全社清算", "すべての直営企業が清算されました。ゲームオーバーです。"};
    return out;
}

struct TurnGuard {
    explicit TurnGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TurnGuard() { flag_ = false; }
    bool& flag_;
};

}  // namespace

MonthOutcome pass_month(Game& game) {
    if (game.turn_running) return {};
    TurnGuard guard(game.turn_running);
    GameData& data = game.data;

    if (data.game_month == 12) take_coarse_valuation_record();  // the December's own record starts here
    data.complete_current_company();
    produce_and_supply_products(game);
    const OrderedMap<SalesBreakdown> sales = calculate_monthly_sales(game);
    credit_monthly_sales(game, sales);
    revalue_stock_prices(data);
    extend_history_series(data);

    const bool december = data.game_month == 12;
    if (december) close_the_year(game);
    else data.game_month += 1;

    keep_in_range(data, game.map);  // a game played from the edges of the ranges stays inside them

    game.events().panel_changed();
    MonthOutcome outcome;
    if (auto won = test_victory(game)) outcome = *won;
    else if (auto lost = test_bankruptcy(game)) outcome = *lost;
    outcome.year_closed = december;
    return outcome;
}

}  // namespace mg
