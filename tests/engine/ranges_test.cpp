// A game loaded at the edges of what a save file holds plays a year of random actions and still
// saves a file that loads: no amount, count or year grows out of its range or into NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "actions/equity.hpp"
#include "actions/loans.hpp"
#include "actions/share_sales.hpp"
#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"
#include "state/value_ranges.hpp"

namespace mg {
namespace {

using Json = nlohmann::ordered_json;

/// An oligopoly game a year in: rivals with buildings, histories, holdings.
const std::string& played_save() {
    static const std::string text = [] {
        Game game(3);
        start_new_game(game, {"", std::string(kCapitalItems[0]), std::string(kModeItems[2])});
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
         d["game_year"] = kMaxYear;
     }},
}};

/// One action a player could take, chosen and filled in by the dice, including numbers at the
/// edge of what the dialogs take.
void random_action(Game& game, std::mt19937& dice) {
    static const std::array<const char*, 5> counts{"1", "1000", "999999999999999", "1000000000000000", "9223372036854775807"};
    const std::string count = counts[dice() % counts.size()];
    switch (dice() % 6) {
        case 0: issue_stock(game, count); break;
        case 1: sell_stock(game, count); break;
        case 2: buy_back_stock(game, count); break;
        case 3: take_loan(game, count); break;
        case 4: repay_loan(game, quote_repay_loan(game), true); break;
        case 5: {
            const auto& held = game.data.player_companies.find(game.data.current_player_company_name)->owned_other_stocks;
            if (held.empty()) break;
            const std::string name = held.begin()->first;
            sell_other_stock(game, name, std::max<std::int64_t>(1, held.begin()->second / 2));
            break;
        }
    }
}

TEST(ValueRanges, AYearOfPlayFromTheEdgesStillSavesAFileThatLoads) {
    const Json played = Json::parse(played_save());
    for (const Edge& edge : kEdges) {
        SCOPED_TRACE(edge.label);
        Json doc = played;
        edge.set(doc);
        Game game(1);
        const LoadResult loaded = load_from_string(doc.dump(4, ' ', false), game.data, game.map, &game.rng);
        ASSERT_TRUE(loaded.ok) << loaded.message;  // the edge itself is a state the loader takes
        std::mt19937 dice(17);
        for (int month = 1; month <= 12; ++month) {
            for (int a = 0; a < 4; ++a) random_action(game, dice);
            const bool going_on = pass_month(game).kind == MonthOutcome::Kind::running;
            Game again(2);
            const std::string text = save_to_string(game.data, game.map, &game.rng);
            const LoadResult r = load_from_string(text, again.data, again.map, &again.rng);
            ASSERT_TRUE(r.ok) << "month " << month << ": " << r.message;
            if (!going_on) break;
        }
    }
}

TEST(ValueRanges, AShareIssueBeyondTheCountASaveHoldsIsRefused) {
    Game game(1);
    start_new_game(game, {"", std::string(kCapitalItems[0]), std::string(kModeItems[0])});
    const std::int64_t total = game.data.total_stocks;
    const std::string room = std::to_string(kMaxCount - total);
    EXPECT_FALSE(issue_stock(game, std::to_string(kMaxCount - total + 1)).changed);
    EXPECT_EQ(game.data.total_stocks, total);
    EXPECT_TRUE(issue_stock(game, room).changed);
    EXPECT_EQ(game.data.total_stocks, kMaxCount);
}

}  // namespace
}  // namespace mg
