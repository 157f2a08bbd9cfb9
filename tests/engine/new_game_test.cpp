// Starting a new game from the title screen's choices.
#include <gtest/gtest.h>

#include "map/new_game.hpp"

namespace mg {
namespace {

// The order is part of the contract: other tests pick their start by index, such as
// kModeChoices[2] for the oligopoly.
TEST(NewGameTest, ChoicesAreReadInTheTitleScreensOrder) {
    const std::tuple<std::string_view, double, std::int64_t> capitals[] = {
        {"10,000,000円 (簡単)", 10000000, 100000},
        {"1,000,000円 (普通)", 1000000, 10000},
        {"100,000円 (高難易度)", 100000, 1000},
    };
    for (std::size_t i = 0; i < std::size(capitals); ++i) {
        const auto& [item, cash, shares] = capitals[i];
        EXPECT_EQ(kCapitalChoices[i].item, item);
        EXPECT_EQ(kCapitalChoices[i].cash, cash) << item;
        EXPECT_EQ(starting_shares_of(cash), shares) << item;
    }
    // One share stands for 100 yen of capital, as in the table above: 10,000,000 gives 100,000
    // shares, and 100 gives a single one.
    EXPECT_EQ(starting_shares_of(100), 1);
    const std::pair<std::string_view, std::string_view> modes[] = {
        {"通常モード (100億円でクリア)", "normal"},
        {"フリープレイ (クリアなし)", "free_play"},
        {"寡占地域 (強豪ライバル10社)", "oligopoly"},
    };
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        EXPECT_EQ(kModeChoices[i].item, modes[i].first);
        EXPECT_EQ(words_of(kGameModeWords, kModeChoices[i].mode).key, modes[i].second);
    }
}

// The spaces around the name are deliberate: it is kept as typed, and the list key, the record and
// the histories must all use that same spelling.
TEST(NewGameTest, NamedCompanyWithSmallCapital) {
    Game game(11);
    start_new_game(game, {"  マロウ商会 ", kCapitalChoices[2].cash, kModeChoices[1].mode});
    const GameData& d = game.data;
    ASSERT_EQ(d.player_companies.size(), 1u);
    const CompanyRecord* main = d.player_companies.find("  マロウ商会 ");
    // Fatal, because the checks below dereference the pointer.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "  マロウ商会 ");
    EXPECT_EQ(main->cash, 100000);
    EXPECT_EQ(main->total_stocks, 1000);
    EXPECT_EQ(main->owned_stocks, 1000);
    EXPECT_EQ(main->stock_price, 100.0);
    EXPECT_EQ(d.current_player_company_name, "  マロウ商会 ");
    EXPECT_EQ(d.current_player_company_name, "  マロウ商会 ");
    EXPECT_EQ(d.current_company().cash, 100000);
    EXPECT_EQ(d.game_mode, GameMode::free_play);
    // The history opens with one entry, 1,000 shares at 100.0 = 100,000, which equals the starting
    // cash.
    EXPECT_EQ(*d.market_cap_history.find("player")->find("  マロウ商会 "), std::vector<double>{100000});
    EXPECT_EQ(*d.stock_price_history.find("player")->find("  マロウ商会 "), std::vector<double>{100.0});
    // Taking a name must not leave a price series behind under the default one.
    EXPECT_FALSE(d.stock_price_history.find("player")->contains("プレイヤー株式会社"));
    EXPECT_EQ(d.rival_companies.size(), 4u);
    for (const auto& [n, r] : d.rival_companies) EXPECT_EQ(r.cash, 2000000);
    EXPECT_TRUE(d.owned_buildings.empty());
    EXPECT_EQ(game.map.tiles().size(), 2500u);
}

// An empty name is not an error; the player goes on under the default company name.
TEST(NewGameTest, EmptyNameKeepsTheDefaultRecord) {
    Game game(12);
    start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[0].mode});
    EXPECT_EQ(game.data.current_player_company_name, "プレイヤー株式会社");
    EXPECT_EQ(game.data.game_mode, GameMode::normal);
    EXPECT_EQ(game.data.rival_companies.size(), 4u);
    // The same 100 yen per share applies to rivals: 2,000,000 of cash gives 20,000 shares.
    EXPECT_EQ(game.data.rival_companies.begin()->second.total_stocks, 20000);
}

// Shares are checked instead of cash, since the opening purchases have already reduced the cash:
// 10,000,000 / 100 = 100,000 shares.
TEST(NewGameTest, OligopolyStartsWithTenRichRivalsThatOwnBuildings) {
    Game game(13);
    start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[2].mode});
    EXPECT_EQ(game.data.rival_companies.size(), 10u);
    EXPECT_FALSE(game.data.owned_buildings.empty());
    for (const auto& [n, r] : game.data.rival_companies) EXPECT_EQ(r.total_stocks, 100000);
}

// Buildings are compared in list order, so the sequence of purchases has to repeat too, not just
// the resulting map.
TEST(NewGameTest, SameSeedSameGame) {
    Game a(99), b(99);
    const NewGameOptions o{"", kCapitalChoices[0].cash, kModeChoices[2].mode};
    start_new_game(a, o);
    start_new_game(b, o);
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.data.owned_buildings, b.data.owned_buildings);
    EXPECT_EQ(a.data.rival_companies.begin()->first, b.data.rival_companies.begin()->first);
}

}  // namespace
}  // namespace mg
