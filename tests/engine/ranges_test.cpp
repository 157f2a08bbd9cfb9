// A game loaded at the edges of what a save file holds plays a year of random actions (finance,
// the group's companies, takeovers, the map tools, research, landmarks, brands and buildings) and
// still saves a file that loads: no amount, count or year grows out of its range or into NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <functional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "actions/company_switch.hpp"
#include "actions/equity.hpp"
#include "actions/fund_transfer.hpp"
#include "actions/group_companies.hpp"
#include "actions/loans.hpp"
#include "actions/research.hpp"
#include "actions/share_sales.hpp"
#include "actions/subsidiaries.hpp"
#include "actions/takeover.hpp"
#include "construction/brands.hpp"
#include "construction/bulk_tools.hpp"
#include "construction/construction.hpp"
#include "construction/landmarks.hpp"
#include "construction/map_modes.hpp"
#include "market/sales_offices.hpp"
#include "state/build_menu.hpp"
#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "sim/liquidation.hpp"
#include "state/save_file.hpp"
#include "state/value_ranges.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using Json = nlohmann::ordered_json;

/// An oligopoly game a year in: rivals with buildings, histories, holdings.
const std::string& played_save() {
    static const std::string text = [] {
        Game game(3);
        start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[2].mode});
        for (int m = 0; m < 14; ++m) pass_month(game);
        return save_to_string(game.data, game.map, &game.rng);
    }();
    return text;
}

/// Every company record of the three lists.
void each_company(Json& d, const std::function<void(Json&)>& f) {
    for (const char* list : {"player_companies", "sub_companies_data", "rival_companies"})
        for (auto& [name, rec] : d[list].items()) f(rec);
}

void each_history_value(Json& d, const Json& value) {
    for (const char* history : {"stock_price_history", "market_cap_history"})
        for (auto& [category, series] : d[history].items())
            for (auto& [name, values] : series.items())
                for (Json& v : values) v = value;
}

struct Edge {
    const char* label;
    std::function<void(Json&)> set;
};

const std::array<Edge, 7> kEdges{{
    {"amounts at the top",
     [](Json& d) {
         each_company(d, [](Json& r) {
             for (const char* k : {"cash", "stock_price", "last_stock_price", "annual_sales", "last_annual_sales"}) r[k] = kMaxYen;
         });
         each_history_value(d, kMaxHistoryValue);
     }},
    {"amounts at the bottom",
     [](Json& d) {
         each_company(d, [](Json& r) {
             for (const char* k : {"cash", "annual_sales", "last_annual_sales"}) r[k] = -kMaxYen;
         });
         each_history_value(d, -kMaxHistoryValue);
     }},
    {"share counts at the top",
     [](Json& d) {
         each_company(d, [](Json& r) {
             r["total_stocks"] = kMaxCount;
             if (r.contains("owned_stocks") && r["owned_stocks"].is_number()) r["owned_stocks"] = kMaxCount;
         });
         d["research_points"] = kMaxCount;
     }},
    {"the last year",
     [](Json& d) {
         d["game_year"] = kMaxYear;
         d["game_month"] = 12;
     }},
    {"a loan at the top, due in the last year",
     [](Json& d) {
         each_company(d, [](Json& r) { r["loan_data"] = Json{{"amount", kMaxYen}, {"due_year", kMaxYear}}; });
         d["game_year"] = kMaxYear - 1;
     }},
    {"buildings at the highest level on the most crowded tiles",
     [](Json& d) {
         for (Json& b : d["owned_buildings"]) {
             b["level"] = kMaxLevel;
             b["population"] = kMaxPopulation;
         }
         for (Json& t : d["map_data"]) {
             t["level"] = kMaxLevel;
             t["population"] = kMaxPopulation;
         }
     }},
    {"rich and at the top of every range",
     [](Json& d) {
         each_company(d, [](Json& r) {
             for (const char* k : {"cash", "stock_price", "last_stock_price", "annual_sales"}) r[k] = kMaxYen;
             r["total_stocks"] = kMaxCount;
             if (r.contains("owned_stocks") && r["owned_stocks"].is_number()) r["owned_stocks"] = kMaxCount;
         });
         d["research_points"] = kMaxCount;
         d["game_year"] = kMaxYear;
     }},
}};

/// A player who presses the game's buttons at random: every action goes through the query the
/// window and the simulator ask first, and its execution only when the query lets the button be
/// pressed, with numbers and names the dialogs take, edges included.
class RandomPlayer {
public:
    RandomPlayer(Game& game, std::uint32_t seed) : game_(game), dice_(seed) {}

    /// One action of the player's, chosen by the dice.
    void act() {
        using Action = void (RandomPlayer::*)();
        static constexpr std::array<Action, 26> kActions{
            &RandomPlayer::issue,          &RandomPlayer::sell,           &RandomPlayer::buy_back,
            &RandomPlayer::loan,           &RandomPlayer::repay,          &RandomPlayer::sell_other_shares,
            &RandomPlayer::switch_company, &RandomPlayer::found_subsidiary, &RandomPlayer::found_joint_venture,
            &RandomPlayer::found_direct,   &RandomPlayer::rename,         &RandomPlayer::merge_into_main_company,
            &RandomPlayer::merge_subsidiaries, &RandomPlayer::move_funds, &RandomPlayer::buy_shares,
            &RandomPlayer::sell_a_subsidiary, &RandomPlayer::sales_office, &RandomPlayer::transfer_selected,
            &RandomPlayer::transfer_by_kind, &RandomPlayer::acquire_selected, &RandomPlayer::rename_selected,
            &RandomPlayer::demolish_selected, &RandomPlayer::research_and_landmark, &RandomPlayer::brand,
            &RandomPlayer::build,          &RandomPlayer::upgrade};
        (this->*kActions[pick(kActions.size())])();
    }

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : dice_() % n; }
    bool coin() { return dice_() % 2 == 0; }
    template <class List>
    const auto& one_of(const List& list) { return list[pick(std::size(list))]; }

    /// A count as typed into a dialog: small, large, at the edge of a save's range and beyond it.
    std::string count_text() {
        static const std::array<const char*, 6> counts{"1",    "1000", "100000", "999999999999999", "1000000000000000",
                                                       "9223372036854775807"};
        return one_of(counts);
    }
    /// A name no company, brand or building has yet; now and then one that is taken.
    std::string name(std::string_view prefix) {
        if (pick(8) == 0) return game_.data.current_player_company_name;
        return std::string(prefix) + std::to_string(++names_);
    }
    CompanyRecord& current() { return *game_.data.find_company(game_.data.current_player_company_name); }
    /// A slider position from its minimum to its maximum, the ends most often.
    std::int64_t slider(std::int64_t lo, std::int64_t hi) {
        if (hi <= lo) return lo;
        switch (pick(4)) {
            case 0: return lo;
            case 1: return hi;
            case 2: return lo + (hi - lo) / 2;
            default: return lo + static_cast<std::int64_t>(dice_() % static_cast<std::uint64_t>(hi - lo + 1));
        }
    }
    /// The tiles of the buildings `owner_test` accepts, as the map shows them.
    template <class Test>
    std::vector<std::pair<int, int>> building_tiles(Test owner_test) const {
        std::vector<std::pair<int, int>> out;
        for (const BuildingRecord& b : game_.data.owned_buildings)
            if (owner_test(b.owner)) out.emplace_back(static_cast<int>(b.x), static_cast<int>(b.y));
        return out;
    }
    std::vector<std::pair<int, int>> own_tiles() const {
        return building_tiles([&](const std::string& o) { return o == game_.data.current_player_company_name; });
    }
    std::vector<std::pair<int, int>> other_tiles() const {
        return building_tiles([&](const std::string& o) { return o != game_.data.current_player_company_name; });
    }
    std::pair<int, int> any_tile() { return {static_cast<int>(pick(kMapSize)), static_cast<int>(pick(kMapSize))}; }
    /// A tile to build on: mostly vacant land, sometimes a residents' house, sometimes anything.
    std::pair<int, int> site() {
        std::vector<std::pair<int, int>> fits;
        const TileType wanted = pick(4) == 0 ? TileType::residential : TileType::empty;
        for (const MapTile& t : game_.map.tiles())
            if (t.map_type == wanted) fits.emplace_back(t.x, t.y);
        if (fits.empty() || pick(8) == 0) return any_tile();
        return one_of(fits);
    }
    void enter(MapMode mode) {
        if (game_.modes.current_mode != mode) set_mode(game_, mode);
    }

    // --- finance of the current company
    void issue() { issue_stock(game_, count_text()); }
    void sell() { sell_stock(game_, count_text()); }
    void buy_back() { buy_back_stock(game_, count_text()); }
    void loan() {
        const Request<LoanQuote> request = request_loan(game_);
        if (request.refused()) return;
        const std::string amount =
            coin() ? count_text() : std::to_string(static_cast<std::int64_t>(std::min(request.quote.credit_line, 9e18)));
        take_loan(game_, amount);
    }
    void repay() {
        const Request<RepayLoanQuote> request = request_repay_loan(game_);
        if (!request.refused()) repay_loan(game_, yes_to(request));
    }
    void sell_other_shares() {
        const Request<SellOtherStockQuote> opened = request_sell_other_stock(game_);
        if (opened.choice->entries.empty()) return;
        const std::string company = one_of(opened.choice->entries);
        const SliderRange range = *request_sell_other_stock(game_, company).slider;
        const std::int64_t n = slider(range.min, range.max);
        if (request_sell_other_stock(game_, company, n).enabled) sell_other_stock(game_, company, n);
    }

    // --- shaping the group
    void switch_company() {
        const auto entries = request_switch_company(game_).choice->entries;
        if (!entries.empty()) mg::switch_company(game_, one_of(entries));
    }
    void found_subsidiary() {
        static constexpr std::array<SubsidiaryKind, 4> kinds{SubsidiaryKind::real_estate, SubsidiaryKind::investment,
                                                            SubsidiaryKind::securities, SubsidiaryKind::chain_store};
        const SubsidiaryKind kind = one_of(kinds);
        const Request<SubsidiaryQuote> request = request_create_subsidiary(game_, kind);
        if (request.refused()) return;
        const std::string capital = coin() ? std::to_string(slider(request.slider->min, request.slider->max)) : count_text();
        const std::string brand = request.choice ? one_of(request.choice->entries) : std::string();
        create_subsidiary(game_, kind, name("試験子会社"), capital, coin() ? request.quote.shares_text : count_text(), brand);
    }
    void found_joint_venture() {
        const Request<JointVentureQuote> opened = request_joint_venture(game_, {});
        if (opened.choice->entries.empty()) return;
        JointVentureInput input;
        input.partner = one_of(opened.choice->entries);
        input.percent = static_cast<int>(slider(opened.slider->min, opened.slider->max));
        if (!coin()) input.investment_text = count_text();
        input.name = name("試験合弁");
        const Request<JointVentureQuote> asked = request_joint_venture(game_, input);
        if (!asked.enabled || asked.refused()) return;
        create_joint_venture(game_, input);
    }
    void found_direct() {
        const SliderRange range = *request_create_player_company(game_).slider;
        if (range.max < range.min) return;
        create_player_company(game_, name("試験直営"), slider(range.min, range.max));
    }
    void rename() { rename_company(game_, name("改名会社")); }
    void merge_into_main_company() {
        const Request<> request = request_merge_into_main(game_);
        if (!request.refused()) merge_into_main(game_, yes_to(request));
    }
    void merge_subsidiaries() {
        const Request<> first = request_merge_sub_companies(game_);
        if (first.refused()) return;
        const std::string from = one_of(first.choice->entries);
        const auto targets = request_merge_sub_companies(game_, from).choice->entries;
        if (!targets.empty()) merge_sub_companies(game_, from, one_of(targets));
    }
    void move_funds() {
        const auto entries = request_fund_transfer(game_).choice->entries;
        if (entries.empty()) return;
        const std::string from = one_of(entries), to = one_of(entries);
        const CompanyRecord* source = game_.data.find_company(from);
        const double cash = source ? source->cash : 0;
        const std::string amount =
            coin() && cash >= 1 ? std::to_string(static_cast<std::int64_t>(std::min(cash, 9e18))) : count_text();
        transfer_funds(game_, from, to, amount);
    }
    /// Shares of a rival or a subsidiary, up to the whole company (a takeover, hostile or not).
    void buy_shares() {
        const Request<TakeoverQuote> opened = request_takeover(game_);
        if (opened.quote.targets.empty()) return;
        const std::string target = one_of(opened.quote.targets);
        const SliderRange range = *request_takeover(game_, target).slider;
        const std::int64_t n = slider(range.min, range.max);
        if (request_takeover(game_, target, n).enabled) execute_takeover(game_, target, n);
    }
    void sell_a_subsidiary() {
        const Request<> request = request_sell_subsidiary(game_);
        if (!request.refused()) sell_subsidiary(game_, one_of(request.choice->entries));
    }
    void sales_office() {
        if (coin()) {
            const Request<> request = request_integrate_sales_office(game_);
            if (request.refused()) return;
            const std::string office = one_of(request.choice->entries);
            integrate_sales_office(game_, {request_integrate_sales_office(game_, office), office, true});
            return;
        }
        const Request<SalesOfficeQuote> request = request_create_sales_office(game_);
        if (request.refused()) return;
        const SliderRange range = *request.slider;
        const std::string office = name("試験営業所");
        if (request_create_sales_office(game_, office).refused()) return;
        const std::int64_t cash = coin() ? slider(range.min, range.max)
                                         : sales_office_amount_from_text(count_text(), range.max, range.start);
        create_sales_office(game_, office, one_of(kOfficeSpecialities).type, static_cast<double>(cash));
    }

    // --- the map tools: tiles clicked in their mode, then Return answered as its box or dialog asks
    void select(MapMode mode, const std::vector<std::pair<int, int>>& candidates) {
        enter(mode);
        for (int clicks = 1 + static_cast<int>(pick(3)); clicks > 0; --clicks) {
            const auto [x, y] = candidates.empty() || pick(6) == 0 ? any_tile() : one_of(candidates);
            on_tile_clicked(game_, x, y);
        }
        const ReturnRequest request = return_key_request(game_);
        ReturnAnswer answer{request, std::nullopt, true};
        switch (request.quote.ask) {
            case ReturnAsk::nothing: break;
            case ReturnAsk::subsidiary:
            case ReturnAsk::destination: answer.picked = one_of(request.choice->entries); break;
            case ReturnAsk::name: answer.picked = name("改名ビル"); break;
            case ReturnAsk::confirm: break;
        }
        on_key(game_, GameKey::enter, answer);
    }
    void transfer_selected() { select(MapMode::transfer, own_tiles()); }
    void acquire_selected() { select(MapMode::acquire, other_tiles()); }
    void rename_selected() { select(MapMode::rename, own_tiles()); }
    void demolish_selected() { select(MapMode::remove, own_tiles()); }
    void transfer_by_kind() {
        std::vector<TransferCriterion> ticked;
        for (const TransferDialogEntry& e : request_bulk_transfer(game_).quote)
            if (e.criterion && coin()) ticked.push_back(*e.criterion);
        if (ticked.empty()) return;
        const Request<std::vector<TransferDialogEntry>> asked = request_bulk_transfer(game_, ticked);
        execute_bulk_transfer(game_, ticked, asked.choice ? std::optional(one_of(asked.choice->entries)) : std::nullopt);
    }

    // --- research, landmarks, brands and buildings
    void research_and_landmark() {
        const auto techs = request_research(game_).choice->entries;
        if (!techs.empty()) {
            const std::string key = one_of(techs);
            if (request_research(game_, key).enabled) research(game_, key);
        }
        std::vector<std::string> landmarks;
        const Request<LandmarkView> listed = request_landmark(game_);
        for (const std::string& landmark : listed.choice->entries)
            if (request_landmark(game_, landmark).enabled) landmarks.push_back(landmark);
        if (landmarks.empty()) return;
        start_landmark_placement(game_, one_of(landmarks));
        std::vector<std::pair<int, int>> fits;
        for (const MapTile& t : game_.map.tiles()) {
            const auto footprint = landmark_footprint(game_, t.x, t.y);
            if (footprint && footprint->fits) fits.emplace_back(t.x, t.y);
        }
        const auto [x, y] = fits.empty() || pick(6) == 0 ? any_tile() : one_of(fits);
        on_tile_clicked(game_, x, y);
    }
    void brand() {
        static const std::array<const char*, 5> costs{"10000", "50000", "1,000,000", "1000001", "9223372036854775807"};
        create_brand(game_, name("試験ブランド"), one_of(costs));
    }
    void build() {
        const auto buttons = build_menu(game_.data, game_.modes);
        if (buttons.empty()) return;
        if (!press_build_button(game_, one_of(buttons).name)) return;
        for (int n = 1 + static_cast<int>(pick(3)); n > 0; --n) {
            const auto [x, y] = site();
            on_tile_clicked(game_, x, y);
        }
    }
    void upgrade() {
        const auto own = own_tiles();
        if (own.empty()) return;
        enter(MapMode::upgrade);
        const auto [x, y] = one_of(own);
        const Request<> request = request_tile_click(game_, x, y);
        if (request.question) on_tile_clicked(game_, x, y, yes_to(request));
    }

    Game& game_;
    std::mt19937 dice_;
    int names_ = 0;
};

/// Every amount of the state, the histories included, is a finite number.
void expect_all_finite(const Game& game, const std::string& when) {
    const GameData& d = game.data;
    auto check = [&](double v, const std::string& what) {
        if (!std::isfinite(v)) ADD_FAILURE() << when << ": " << what << " is " << v;
    };
    for (Family f : {Family::player, Family::sub, Family::rival})
        for (const auto& [name, r] : d.companies(f)) {
            for (double v : {r.cash, r.stock_price, r.last_stock_price, r.annual_sales, r.last_annual_sales, r.loan_data.amount})
                check(v, "an amount of " + name);
            for (const auto& [holder, fraction] : r.ownership) check(fraction, holder + "'s stake in " + name);
            for (const auto& [office, o] : r.sales_offices)
                for (double v : {o.cash, o.annual_sales, o.last_annual_sales}) check(v, "office " + office);
        }
    for (const HistorySeries* h : {&d.stock_price_history, &d.market_cap_history})
        for (const auto& [category, series] : *h)
            for (const auto& [name, values] : series)
                for (double v : values) check(v, "the history of " + name);
    for (const auto& [name, b] : d.restaurant_brands) check(b.cost, "brand " + name);
}

/// No holder entry and no parent names a company that does not exist.
void expect_no_gone_names(const Game& game, const std::string& when) {
    const GameData& d = game.data;
    for (Family f : {Family::player, Family::sub, Family::rival})
        for (const auto& [name, r] : d.companies(f)) {
            for (const auto& [holder, fraction] : r.ownership)
                if (!d.find_company(holder)) ADD_FAILURE() << when << ": " << name << " is held by no company " << holder;
            if (!r.parent_company.empty() && !d.find_company(r.parent_company))
                ADD_FAILURE() << when << ": " << name << "'s parent " << r.parent_company << " is no company";
        }
}

/// The save of every month loads back into a state whose save is the same file, byte for byte.
/// `resave` false: only that it loads.
bool save_loads_back(const Game& game, const std::string& when, bool resave = true) {
    const std::string text = save_to_string(game.data, game.map, &game.rng);
    Game again(2);
    const LoadResult r = load_from_string(text, again.data, again.map, &again.rng);
    if (!r.ok) {
        ADD_FAILURE() << when << ": " << r.message;
        return false;
    }
    if (resave && save_to_string(again.data, again.map, &again.rng) != text) {
        ADD_FAILURE() << when << ": the loaded save saves differently";
        return false;
    }
    return true;
}

/// Seeds of the random player per edge: one by default, more for the long run (MG_EDGE_PLAY_SEEDS).
int edge_play_seeds() {
    if (const char* env = std::getenv("MG_EDGE_PLAY_SEEDS")) return std::max(1, std::atoi(env));
    return 1;
}

/// How often a year of play saves the game and loads it back.
enum class Reload { twice_a_month, at_the_end };

/// The random player plays a year from a state the loader took: the game saved in the middle of
/// every month, after the player's actions, loads, and the game saved at its end loads back and
/// saves the same file (or only the game saved at the end of the year, for states that take long
/// to save). Stops at the first failure, or early
/// when the game is won or lost.
void play_a_year(Game& game, std::uint32_t dice_seed, Reload reload = Reload::twice_a_month) {
    RandomPlayer player(game, dice_seed);
    const bool each_month = reload == Reload::twice_a_month;
    for (int month = 1; month <= 12; ++month) {
        for (int a = 0; a < 12; ++a) player.act();
        const std::string when = "month " + std::to_string(month);
        expect_all_finite(game, when + ", after the actions");
        if (each_month && !save_loads_back(game, when + ", after the actions", false)) return;
        const bool going_on = pass_month(game).kind == MonthOutcome::Kind::running;
        expect_all_finite(game, when);
        expect_no_gone_names(game, when);
        if (each_month && !save_loads_back(game, when)) return;
        if (!going_on) break;
    }
    if (!each_month) save_loads_back(game, "the end of the year");
}

/// A game loaded from a document the loader must take.
void load_document(Game& game, const Json& doc) {
    const LoadResult loaded = load_from_string(doc.dump(4, ' ', false), game.data, game.map, &game.rng);
    ASSERT_TRUE(loaded.ok) << loaded.message;
}

// Each edge is played twice: in its own mode, where a victory or a defeat may end the game early
// (the simulator still saves then), and in free play, where the year runs to its end.
TEST(ValueRanges, AYearOfPlayFromTheEdgesStillSavesAFileThatLoads) {
    const Json played = Json::parse(played_save());
    for (int seed = 17; seed < 17 + edge_play_seeds(); ++seed) {
        for (const Edge& edge : kEdges) {
            for (const char* mode : {"oligopoly", "free_play"}) {
                const auto dice_seed = static_cast<std::uint32_t>(seed * 100 + (&edge - kEdges.data()));
                SCOPED_TRACE(std::string(edge.label) + ", " + mode + ", seed " + std::to_string(dice_seed));
                Json doc = played;
                edge.set(doc);
                doc["game_mode"] = mode;
                Game game(1);
                load_document(game, doc);  // the edge itself is a state the loader takes
                if (HasFatalFailure()) return;
                play_a_year(game, dice_seed);
            }
        }
    }
}

/// The played game grown into a group: two more directly run companies, a subsidiary of every
/// kind, a joint venture and a sales office, founded as the player founds them.
const std::string& group_save() {
    static const std::string text = [] {
        Game game(3);
        load_from_string(played_save(), game.data, game.map, &game.rng);
        const std::string main = game.data.current_player_company_name;
        game.data.current_company_record()->cash = 1e12;
        create_brand(game, "試験ブランド", "50000");
        for (const std::string& founder : {main, std::string("直営二"), std::string("直営三")}) {
            if (founder != main) {
                switch_company(game, main);
                create_player_company(game, founder, 10000000);
                game.data.current_company_record()->cash = 1e12;
            }
            create_subsidiary(game, SubsidiaryKind::real_estate, founder + "不動産", "1000000", "1000", "");
            create_subsidiary(game, SubsidiaryKind::investment, founder + "開発", "1000000", "1000", "");
            create_subsidiary(game, SubsidiaryKind::securities, founder + "証券", "1000000", "1000", "");
            create_subsidiary(game, SubsidiaryKind::chain_store, founder + "チェーン", "1000000", "1000", "試験ブランド");
            create_sales_office(game, founder + "営業所", OfficeType::residential, 1000000);
        }
        switch_company(game, main);
        const std::string partner = request_joint_venture(game, {}).choice->entries.front();
        game.data.rival_companies.find(partner)->cash = 1e12;
        create_joint_venture(game, {partner, "試験合弁", 50, "1000000"});
        return save_to_string(game.data, game.map, &game.rng);
    }();
    return text;
}

// In free play every company, office and loan of a group at the top of the cash range: mergers,
// fund transfers, sales and offices brought home add amounts that are each at the top.
TEST(ValueRanges, AYearOfPlayWithEveryCompanyAtTheCashCeilingSavesAFileThatLoads) {
    Json doc = Json::parse(group_save());
    ASSERT_GE(doc["player_companies"].size(), 3u);
    ASSERT_GE(doc["sub_companies_data"].size(), 13u);
    each_company(doc, [&](Json& r) {
        r["cash"] = kMaxYen;
        r["loan_data"] = Json{{"amount", kMaxYen}, {"due_year", doc["game_year"].get<std::int64_t>() + 3}};
        if (r.contains("sales_offices"))
            for (auto& [name, office] : r["sales_offices"].items()) office["cash"] = kMaxYen;
    });
    doc["game_mode"] = "free_play";
    for (int seed = 41; seed < 41 + edge_play_seeds(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game game(1);
        load_document(game, doc);
        if (HasFatalFailure()) return;
        play_a_year(game, static_cast<std::uint32_t>(seed));
    }
}

/// Gone rivals added to a document until it holds `companies` in its three lists.
void fill_with_gone_rivals(Json& doc, std::size_t companies) {
    std::size_t count = 0;
    for (const char* list : {"player_companies", "sub_companies_data", "rival_companies"}) count += doc[list].size();
    for (std::size_t i = 1; count < companies; ++i, ++count) {
        const std::string name = "清算済み" + std::to_string(i);
        doc["rival_companies"][name] = Json{{"name", name}, {"cash", 0}, {"total_stocks", 0}, {"status", "bankrupt"}};
    }
}

/// Companies in the three lists together.
std::size_t company_count(const GameData& d) {
    return d.player_companies.size() + d.sub_companies_data.size() + d.rival_companies.size();
}

// The group at the most companies a save holds (and one below): every founding, the player's
// and December's new rivals alike (the thirtieth year brings a securities company), stops
// there. A file of 10,000 companies takes a while to save, so only the year's last is loaded.
TEST(ValueRanges, AYearOfPlayAtTheMostCompaniesASaveHoldsSavesAFileThatLoads) {
    for (std::size_t room : {0, 1}) {
        Json doc = Json::parse(group_save());
        fill_with_gone_rivals(doc, kMaxCompanies - room);
        doc["game_mode"] = "free_play";
        doc["game_year"] = 30;
        doc["game_month"] = 1;
        for (int seed = 61; seed < 61 + edge_play_seeds(); ++seed) {
            SCOPED_TRACE("room for " + std::to_string(room) + ", seed " + std::to_string(seed));
            Game game(1);
            load_document(game, doc);
            if (HasFatalFailure()) return;
            play_a_year(game, static_cast<std::uint32_t>(seed), Reload::at_the_end);
            EXPECT_LE(company_count(game.data), kMaxCompanies);
        }
    }
}

/// A group at the top of the cash range: two directly run companies, two wholly owned
/// subsidiaries, an office, a rival the main company holds half of at the highest price and a
/// rival wholly held by a rich rival, every company's cash and every loan at the top.
Game group_at_the_ceiling() {
    test::StateBuilder b("マロウ本社", kMaxYen);
    b.player("直営二", kMaxYen).sub("子A", kMaxYen, "マロウ本社").sub("子B", kMaxYen, "マロウ本社");
    b.holds("マロウ本社", "直営二", 1.0).holds("マロウ本社", "子A", 1.0).holds("マロウ本社", "子B", 1.0);
    b.rival("東都物産", kMaxYen).holds("マロウ本社", "東都物産", 0.5).rival("北辰", kMaxYen).rival("南洋", kMaxYen);
    b.holds("北辰", "南洋", 1.0).office("マロウ本社", "本社営業所", kMaxYen);
    b.company("東都物産").stock_price = kMaxYen;
    b.company("子A").stock_price = kMaxYen;
    b.company("南洋").stock_price = 1e20;
    for (const char* name : {"マロウ本社", "直営二", "子A", "子B"}) {
        b.company(name).loan_data = {kMaxYen, 5};
        b.company(name).keys.add(CompanyKey::loan_data);
    }
    return b.game();
}

TEST(ValueRanges, EveryWayOfAddingCashHoldsItAtTheTopOfTheRange) {
    const struct {
        const char* label;
        std::function<void(Game&)> act;
        std::function<double(const GameData&)> amount;  // the amount that would pass the top
    } cases[] = {
        {"a directly run company merged into the main company",
         [](Game& g) {
             switch_company(g, "直営二");
             ASSERT_TRUE(merge_into_main(g, yes_to(request_merge_into_main(g))).changed);
         },
         [](const GameData& d) { return d.find_company("マロウ本社")->cash; }},
        {"its loan carried over",
         [](Game& g) {
             switch_company(g, "直営二");
             merge_into_main(g, yes_to(request_merge_into_main(g)));
         },
         [](const GameData& d) { return d.find_company("マロウ本社")->loan_data.amount; }},
        {"two subsidiaries merged", [](Game& g) { ASSERT_TRUE(merge_sub_companies(g, "子A", "子B").changed); },
         [](const GameData& d) { return d.find_company("子B")->cash; }},
        {"their loans carried over", [](Game& g) { merge_sub_companies(g, "子A", "子B"); },
         [](const GameData& d) { return d.find_company("子B")->loan_data.amount; }},
        {"funds moved from a subsidiary",
         [](Game& g) { ASSERT_TRUE(transfer_funds(g, "子A", "マロウ本社", "1000000000000000000").changed); },
         [](const GameData& d) { return d.find_company("マロウ本社")->cash; }},
        {"shares of a rival sold", [](Game& g) { ASSERT_TRUE(sell_other_stock(g, "東都物産", 1).changed); },
         [](const GameData& d) { return d.find_company("マロウ本社")->cash; }},
        {"a subsidiary sold", [](Game& g) { ASSERT_TRUE(sell_subsidiary(g, "子A").changed); },
         [](const GameData& d) { return d.find_company("マロウ本社")->cash; }},
        {"an office brought home", [](Game& g) { ASSERT_TRUE(integrate_sales_office(g, {request_integrate_sales_office(g, "本社営業所"), "本社営業所", true}).changed); },
         [](const GameData& d) { return d.find_company("マロウ本社")->cash; }},
        {"a holder paid for the shares it sells",
         [](Game& g) { ASSERT_TRUE(execute_takeover(g, "南洋", 1).changed); },
         [](const GameData& d) { return d.find_company("北辰")->cash; }},
        {"a forced sale of the main company's holdings in December",
         [](Game& g) {
             CompanyRecord& main = *g.data.player_companies.find("マロウ本社");
             main.cash = -1;
             main.owned_other_stocks.set("直営二", 1000);
             g.data.player_companies.find("直営二")->stock_price = kMaxYen;
             liquidate_assets_for_main_company(g, "マロウ本社");
         },
         [](const GameData& d) { return d.find_company("マロウ本社")->cash; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Game game = group_at_the_ceiling();
        c.act(game);
        EXPECT_EQ(c.amount(game.data), kMaxYen);
        save_loads_back(game, c.label);
    }
}

TEST(ValueRanges, FoundingACompanyWithMoreSharesThanASaveHoldsIsRefused) {
    Game game = group_at_the_ceiling();
    test::RecordingEvents events;
    game.set_events(&events);
    EXPECT_FALSE(create_subsidiary(game, SubsidiaryKind::securities, "大株数", "1000000", "1000000000000001", "").changed);
    EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kCheckInput)});
    EXPECT_TRUE(create_subsidiary(game, SubsidiaryKind::securities, "大株数", "1000000", "1000000000000000", "").changed);
    // a joint venture of more than 10^17 yen would have more than 10^15 shares: its button stays off
    EXPECT_FALSE(request_joint_venture(game, {"北辰", "大合弁", 50, "50000000000000200"}).enabled);
    EXPECT_TRUE(request_joint_venture(game, {"北辰", "大合弁", 50, "50000000000000000"}).enabled);
    EXPECT_TRUE(create_joint_venture(game, {"北辰", "大合弁", 50, "50000000000000000"}).changed);
    EXPECT_EQ(game.data.find_company("大合弁")->total_stocks, kMaxCount);
    save_loads_back(game, "after the foundings");
}

/// A game holding `companies` in its three lists: the group at the ceiling, a rival to found a
/// joint venture with, a brand for a chain store, and gone rivals to fill the lists.
Game game_with_companies(std::size_t companies) {
    Game game = group_at_the_ceiling();
    GameData& d = game.data;
    d.restaurant_brands.set("試験ブランド", BrandRecord{50000});
    for (std::size_t i = 1; company_count(d) < companies; ++i) {
        CompanyRecord& rec = d.rival_companies["清算済み" + std::to_string(i)];
        rec.name = "清算済み" + std::to_string(i);
        rec.status = "bankrupt";
        rec.keys.add({CompanyKey::name, CompanyKey::status});
    }
    return game;
}

TEST(CompanyLimit, EveryFoundingOfThePlayersIsRefusedAtTheMostCompaniesASaveHolds) {
    const MessageBox refusal{BoxKind::warning, "エラー", "会社の数が上限（10,000社）に達しているため、これ以上会社を設立できません。"};
    EXPECT_EQ(company_limit_text(), refusal.text);
    const struct {
        const char* label;
        std::function<ActionResult(Game&)> found;
    } foundings[] = {
        {"a directly run company", [](Game& g) { return create_player_company(g, "新会社", 1000000); }},
        {"a real-estate subsidiary",
         [](Game& g) { return create_subsidiary(g, SubsidiaryKind::real_estate, "新子会社", "100000", "1000", ""); }},
        {"a development company",
         [](Game& g) { return create_subsidiary(g, SubsidiaryKind::investment, "新子会社", "100000", "1000", ""); }},
        {"a securities company",
         [](Game& g) { return create_subsidiary(g, SubsidiaryKind::securities, "新子会社", "100000", "1000", ""); }},
        {"a chain-store operator",
         [](Game& g) { return create_subsidiary(g, SubsidiaryKind::chain_store, "新子会社", "100000", "1000", "試験ブランド"); }},
        {"a joint venture", [](Game& g) { return create_joint_venture(g, {"北辰", "新合弁", 50, "1000000"}); }},
    };
    Game full = game_with_companies(kMaxCompanies);
    const std::string before = save_to_string(full.data, full.map, &full.rng);
    for (const auto& f : foundings) {
        SCOPED_TRACE(f.label);
        const ActionResult refused = f.found(full);
        EXPECT_FALSE(refused.changed);
        EXPECT_EQ(refused.boxes, std::vector<MessageBox>{refusal});
        EXPECT_EQ(full.data.current_player_company_name, "マロウ本社");

        Game one_short = game_with_companies(kMaxCompanies - 1);
        EXPECT_TRUE(f.found(one_short).boxes.empty());
        EXPECT_EQ(company_count(one_short.data), kMaxCompanies);
        EXPECT_FALSE(f.found(one_short).boxes.empty());  // and then no further one
        EXPECT_EQ(company_count(one_short.data), kMaxCompanies);
    }
    EXPECT_TRUE(save_to_string(full.data, full.map, &full.rng) == before);  // (no diff of two large files)
}

TEST(CompanyLimit, NoNewRivalAppearsAtTheMostCompaniesASaveHolds) {
    Game full = game_with_companies(kMaxCompanies);
    EXPECT_FALSE(full.data.create_rival_company(full.rng));
    EXPECT_FALSE(full.data.create_hostile_securities_company(full.rng));
    EXPECT_EQ(company_count(full.data), kMaxCompanies);
    Game one_short = game_with_companies(kMaxCompanies - 1);
    EXPECT_TRUE(one_short.data.create_hostile_securities_company(one_short.rng));
    EXPECT_FALSE(one_short.data.create_rival_company(one_short.rng));
}

TEST(ValueRanges, AShareIssueBeyondTheCountASaveHoldsIsRefused) {
    Game game(1);
    start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[0].mode});
    const std::int64_t total = game.data.current_company().total_stocks;
    const std::string room = std::to_string(kMaxCount - total);
    EXPECT_FALSE(issue_stock(game, std::to_string(kMaxCount - total + 1)).changed);
    EXPECT_EQ(game.data.current_company().total_stocks, total);
    EXPECT_TRUE(issue_stock(game, room).changed);
    EXPECT_EQ(game.data.current_company().total_stocks, kMaxCount);
}

}  // namespace
}  // namespace mg
