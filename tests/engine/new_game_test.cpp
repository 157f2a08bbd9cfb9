// Starting a new game from the title screen's choices.
#include <gtest/gtest.h>

#include "map/new_game.hpp"

namespace mg {
namespace {

TEST(NewGameTest, ChoicesAreReadInTheTitleScreensOrder) {
    const std::tuple<std::string, double, std::int64_t> capitals[] = {
        {"10,000,000円 (簡単)", 10000000, 100000},
        {"1,000,000円 (普通)", 1000000, 10000},
        {"100,000円 (高難易度)", 100000, 1000},
        {"x 10,000,000 and 1,000,000", 10000000, 100000},
    };
    for (const auto& [item, cash, shares] : capitals) {
        EXPECT_EQ(starting_cash_of(item), cash) << item;
        EXPECT_EQ(starting_shares_of(cash), shares) << item;
    }
    EXPECT_EQ(starting_shares_of(100), 1);
    EXPECT_EQ(game_mode_of(kModeItems[0]), "normal");
    EXPECT_EQ(game_mode_of(kModeItems[1]), "free_play");
    EXPECT_EQ(game_mode_of(kModeItems[2]), "oligopoly");
    EXPECT_EQ(game_mode_of("フリープレイ 寡占地域"), "free_play");
}

TEST(NewGameTest, NamedCompanyWithSmallCapital) {
    Game game(11);
    start_new_game(game, {"  マロウ商会 ", std::string(kCapitalItems[2]), std::string(kModeItems[1])});
    const GameData& d = game.data;
    ASSERT_EQ(d.player_companies.size(), 1u);
    const CompanyRecord* main = d.player_companies.find("  マロウ商会 ");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "  マロウ商会 ");
    EXPECT_EQ(main->cash, 100000);
    EXPECT_EQ(main->total_stocks, 1000);
    EXPECT_EQ(main->owned_stocks, 1000);
    EXPECT_EQ(main->stock_price, 100.0);
    EXPECT_EQ(d.current_player_company_name, "  マロウ商会 ");
    EXPECT_EQ(d.current_player_company_name, "  マロウ商会 ");
    EXPECT_EQ(d.current_company().cash, 100000);
    EXPECT_EQ(d.game_mode, "free_play");
    EXPECT_EQ(*d.market_cap_history.find("player")->find("  マロウ商会 "), std::vector<double>{100000});
    EXPECT_EQ(*d.stock_price_history.find("player")->find("  マロウ商会 "), std::vector<double>{100.0});
    EXPECT_FALSE(d.stock_price_history.find("player")->contains("プレイヤー株式会社"));
    EXPECT_EQ(d.rival_companies.size(), 4u);
    for (const auto& [n, r] : d.rival_companies) EXPECT_EQ(r.cash, 2000000);
    EXPECT_TRUE(d.owned_buildings.empty());
    EXPECT_EQ(game.map.tiles().size(), 2500u);
}

TEST(NewGameTest, EmptyNameKeepsTheDefaultRecord) {
    Game game(12);
    start_new_game(game, {"", std::string(kCapitalItems[0]), std::string(kModeItems[0])});
    EXPECT_EQ(game.data.current_player_company_name, "プレイヤー株式会社");
    EXPECT_EQ(game.data.game_mode, "normal");
    EXPECT_EQ(game.data.rival_companies.size(), 4u);
    EXPECT_EQ(game.data.rival_companies.begin()->second.total_stocks, 20000);
}

TEST(NewGameTest, OligopolyStartsWithTenRichRivalsThatOwnBuildings) {
    Game game(13);
    start_new_game(game, {"", std::string(kCapitalItems[0]), std::string(kModeItems[2])});
    EXPECT_EQ(game.data.rival_companies.size(), 10u);
    EXPECT_FALSE(game.data.owned_buildings.empty());
    for (const auto& [n, r] : game.data.rival_companies) EXPECT_EQ(r.total_stocks, 100000);
}

TEST(NewGameTest, SameSeedSameGame) {
    Game a(99), b(99);
    const NewGameOptions o{"", std::string(kCapitalItems[0]), std::string(kModeItems[2])};
    start_new_game(a, o);
    start_new_game(b, o);
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.data.owned_buildings, b.data.owned_buildings);
    EXPECT_EQ(a.data.rival_companies.begin()->first, b.data.rival_companies.begin()->first);
}

}  // namespace
}  // namespace mg
