// The yearly building of rivals, real-estate and development subsidiaries, and chain stores.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "market/developer_rivals.hpp"
#include "map_fixture.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::StateBuilder;
using K = BuildingKey;

// Counts redraw requests per tile.
struct RedrawLog final : GameEvents {
    // Tiles stay in call order and repeats are kept, so comparing the whole list also catches a
    // tile that was redrawn twice.
    std::vector<std::pair<int, int>> tiles;
    void status(std::string_view) override {}
    void log(std::string_view) override {}
    void tile_changed(int x, int y) override { tiles.emplace_back(x, y); }
    void tiles_changed() override {}
    void panel_changed() override {}
    void companies_changed() override {}
    void flush() override {}
};

// A map of houses with the given tiles left empty.
void give_map(Game& game, const std::vector<std::pair<int, int>>& empty) {
    test::fill_map(game, TileType::residential);
    test::clear_tiles(game, empty);
}

// For tests where a shortage of empty tiles must not decide who builds.
void give_empty_map(Game& game) { test::fill_map(game); }

// The flag and its key are stored apart on the record, so both are set here. Hands the builder
// back so that calls can be chained.
StateBuilder& real_estate(StateBuilder& builder, std::string_view name, double cash) {
    builder.sub(name, cash);
    builder.company(name).is_real_estate = true;
    builder.company(name).keys.add(CompanyKey::is_real_estate);
    return builder;
}

// Gives the subsidiary a brand name only. The brand's cost comes from restaurant_brands, which a
// test has to fill itself, so a brand without a row there can be tested too.
StateBuilder& chain_store(StateBuilder& builder, std::string_view name, double cash, std::string_view brand) {
    builder.sub(name, cash);
    CompanyRecord& rec = builder.company(name);
    rec.is_chain_store = true;
    rec.specialty_brand = std::string(brand);
    rec.keys.add({CompanyKey::is_chain_store, CompanyKey::specialty_brand});
    return builder;
}

// ---- Developers

TEST(DeveloperRivals, ActOnlyWithCashAboveFiftyThousandAndAffordableCandidates) {
    // Two limits apply at once: cash must be above 50000, and it must cover at least one building.
    // At 50001 the first is met but nothing is affordable, 99999 is still one short of the
    // cheapest building, and 100000 pays for it exactly and leaves 0.
    struct Case {
        double cash;
        bool builds;
        double cash_after;
    };
    const Case cases[] = {{50000, false, 50000}, {50001, false, 50001}, {99999, false, 99999}, {100000, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        StateBuilder builder;
        builder.rival("ライバル", c.cash);
        real_estate(builder, "不動産", c.cash);
        Game game = builder.game(5);
        // Two empty tiles, so the real-estate company still has a place to build after the rival
        // has taken one.
        give_map(game, {{7, 3}, {8, 3}});
        rival_actions(game);
        real_estate_company_actions(game);
        EXPECT_DOUBLE_EQ(game.data.find_company("ライバル")->cash, c.cash_after);
        EXPECT_DOUBLE_EQ(game.data.find_company("不動産")->cash, c.cash_after);
        // When building is possible, each of the two companies puts up one building. With 100000
        // in cash only the cheapest is a candidate, so the name is certain whatever the seed.
        ASSERT_EQ(game.data.owned_buildings.size(), c.builds ? 2u : 0u);
        for (const BuildingRecord& b : game.data.owned_buildings) EXPECT_EQ(b.name, "集合住宅");
    }
}

TEST(DeveloperRivals, NewBuildingTakesTheTileAndCarriesItsKeysInOrder) {
    StateBuilder builder;
    // Exactly the price of the cheapest building, which leaves the random choice a single
    // candidate and makes the expected name and population fixed.
    builder.rival("ライバル", 100000);
    Game game = builder.game(1);
    RedrawLog redraws;
    game.set_events(&redraws);
    give_map(game, {{7, 3}});
    // Set to differ from the level 1 of a new building, so the checks below can tell the tile's
    // level from the building's.
    game.map.at(7, 3)->level = 3;
    rival_actions(game);

    ASSERT_EQ(game.data.owned_buildings.size(), 1u);
    const BuildingRecord& b = game.data.owned_buildings[0];
    // Key order is part of the record and is compared as a sequence, so adding the same keys in
    // another order fails here.
    EXPECT_EQ(b.keys.order(), (std::vector<K>{K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::population, K::level}));
    EXPECT_EQ(b.name, "集合住宅");
    EXPECT_EQ(b.internal_name, "集合住宅");
    EXPECT_EQ(b.owner, "ライバル");
    EXPECT_EQ(b.type, "residential");
    EXPECT_EQ(std::make_pair(b.x, b.y), std::make_pair(std::int64_t{7}, std::int64_t{3}));
    EXPECT_EQ(b.population, 4);
    EXPECT_EQ(b.level, 1);
    const MapTile& t = *game.map.at(7, 3);
    EXPECT_EQ(t.map_type, TileType::owned);
    EXPECT_EQ(t.building_name, "集合住宅");
    EXPECT_EQ(t.owner, "ライバル");
    EXPECT_EQ(t.level, 3);  // the tile keeps its own level
    // The map was filled and cleared after the log was attached, yet only the built tile may
    // appear, and only once.
    EXPECT_EQ(redraws.tiles, (std::vector<std::pair<int, int>>{{7, 3}}));
}

TEST(DeveloperRivals, WhoBuildsInEachGroup) {
    StateBuilder builder;
    // Every company in this test has the same large sum, so money never explains why one of them
    // does not build.
    builder.rival("ライバル", 1e9).rival("証券ライバル", 1e9, true).rival("倒産ライバル", 1e9).status("倒産ライバル", kBankrupt);
    builder.player("第二会社", 1e9);
    real_estate(builder, "不動産", 1e9);
    builder.sub("投資", 1e9).sub("合弁", 1e9).sub("普通の子会社", 1e9).sub("証券子会社", 1e9).sub("倒産投資", 1e9);
    builder.company("投資").is_investment = true;
    builder.company("合弁").is_joint_venture = true;
    builder.company("証券子会社").is_securities = true;
    builder.company("倒産投資").is_investment = true;
    builder.status("倒産投資", kBankrupt);
    chain_store(builder, "チェーン", 1e9, "麺処まろう");
    // The seed affects only which buildings and tiles are drawn. The list of owners checked below
    // does not depend on it.
    Game game = builder.game(11);
    give_empty_map(game);

    rival_actions(game);
    real_estate_company_actions(game);
    general_developer_actions(game);
    std::vector<std::string> owners;
    for (const BuildingRecord& b : game.data.owned_buildings) owners.push_back(b.owner);
    // Owners appear in the order of the three calls, and within a call in the order the companies
    // were added. Left out are the bankrupt rival and the bankrupt investment company, the
    // directly run 第二会社, the ordinary and the securities subsidiary, and the chain store, which
    // has an action of its own.
    EXPECT_EQ(owners, (std::vector<std::string>{"ライバル", "証券ライバル", "不動産", "投資", "合弁"}));
    EXPECT_EQ(game.data.owned_buildings[2].type, "residential");
    // A set drops repeated positions, so equal sizes prove that no two companies built on the same
    // tile.
    std::set<std::pair<std::int64_t, std::int64_t>> tiles;
    for (const BuildingRecord& b : game.data.owned_buildings) tiles.insert({b.x, b.y});
    EXPECT_EQ(tiles.size(), owners.size());
}

TEST(DeveloperRivals, RealEstateCompaniesBuildOnlyHousing) {
    std::set<std::string> built;
    // Each seed starts a fresh game with one company, so it adds exactly one building, and the
    // names are gathered over all forty runs.
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        StateBuilder builder;
        real_estate(builder, "不動産", 1e9);
        Game game = builder.game(seed);
        give_empty_map(game);
        real_estate_company_actions(game);
        ASSERT_EQ(game.data.owned_buildings.size(), 1u);
        EXPECT_EQ(game.data.owned_buildings[0].type, "residential");
        built.insert(game.data.owned_buildings[0].name);
    }
    // Equality checks both directions: no other building was ever chosen, and each of the three
    // housing types came up at least once.
    EXPECT_EQ(built, (std::set<std::string>{"集合住宅", "アパート", "マンション"}));
}

TEST(DeveloperRivals, TowerMansionBecomesACandidateAfterResearch) {
    // The three actions share one signature, so the same check can run through a pointer to each
    // of them.
    for (auto* act : {&rival_actions, &real_estate_company_actions, &general_developer_actions}) {
        bool tower_built = false;
        // The building is drawn at random, so seeds are tried until the tower appears. If it has
        // not come up after 200 seeds, the check after the loop fails.
        for (std::uint64_t seed = 0; seed < 200 && !tower_built; ++seed) {
            StateBuilder builder;
            // The cash equals the tower's price: it is just affordable, and the zero balance
            // checked below confirms that the full price was charged.
            builder.rival("ライバル", 5000000);
            real_estate(builder, "不動産", 5000000);
            builder.sub("投資", 5000000);
            builder.company("投資").is_investment = true;
            const auto tower = tower_mansion_row();
            // The row is added to the catalogue before the game is made. Being in the catalogue is
            // all the tower needs to be drawn.
            builder.data().building_data_info.set(tower.first, tower.second);
            Game game = builder.game(seed);
            give_empty_map(game);
            (*act)(game);
            for (const BuildingRecord& b : game.data.owned_buildings) {
                if (b.name != "タワーマンション") continue;
                tower_built = true;
                EXPECT_EQ(b.population, 250);
                EXPECT_DOUBLE_EQ(game.data.find_company(b.owner)->cash, 0);
            }
        }
        EXPECT_TRUE(tower_built);
    }
}

TEST(DeveloperRivals, NobodyBuildsWithoutAnEmptyTile) {
    for (bool without_tiles : {false, true}) {
        SCOPED_TRACE(without_tiles);
        StateBuilder builder;
        builder.rival("ライバル", 1e9);
        real_estate(builder, "不動産", 1e9);
        builder.sub("投資", 1e9);
        builder.company("投資").is_investment = true;
        chain_store(builder, "チェーン", 1e9, "麺処まろう");
        builder.data().restaurant_brands.set("麺処まろう", {400000, "commercial"});
        Game game = builder.game(2);
        // The two runs reach the same state by different ways. One map is full of houses, the
        // other is left as the builder made it, and neither offers an empty tile.
        if (!without_tiles) give_map(game, {});
        // A copy of the generator, taken before any action, to show later whether one of them used
        // it.
        const Random before = game.rng;
        rival_actions(game);
        real_estate_company_actions(game);
        general_developer_actions(game);
        chain_store_company_actions(game);
        EXPECT_TRUE(game.data.owned_buildings.empty());
        for (std::string_view name : {"ライバル", "不動産", "投資", "チェーン"}) EXPECT_DOUBLE_EQ(game.data.find_company(name)->cash, 1e9);
        // Drawing advances a generator, so the constant copy needs a copy that can change. Equal
        // next values mean that both stand at the same point of the sequence.
        Random untouched = before;
        EXPECT_EQ(game.rng.fraction(), untouched.fraction());  // no draw was made
    }
}

TEST(DeveloperRivals, TheLastEmptyTileGoesToTheFirstCompany) {
    StateBuilder builder;
    builder.rival("先", 1e9).rival("後", 1e9);
    Game game = builder.game(4);
    give_map(game, {{20, 20}});
    rival_actions(game);
    ASSERT_EQ(game.data.owned_buildings.size(), 1u);
    EXPECT_EQ(game.data.owned_buildings[0].owner, "先");
    // The company that finds no tile left is not charged, although it could afford any building.
    EXPECT_DOUBLE_EQ(game.data.find_company("後")->cash, 1e9);
}

// Building first, then tile, one pair per company; the same seed gives the same year.
TEST(DeveloperRivals, DrawsBuildingThenTileAndRepeatsForASeed) {
    StateBuilder builder;
    builder.rival("甲", 1e9).rival("乙", 1e9);
    Game game = builder.game(99);
    // Map order runs row by row: y rises first and x only orders tiles within a row, so 30,4
    // stands before 2,5. The list must keep this order, because the engine's tile draw is an index
    // into it.
    const std::vector<std::pair<int, int>> empty{{1, 1}, {30, 4}, {2, 5}, {9, 9}, {49, 49}};  // map order
    give_map(game, empty);
    // Copied before anything is drawn, so both games hold the same generator state and the same
    // map.
    Game again = game;

    // Replays the engine's draws with the seed given to the game. It must make the same calls with
    // the same sizes in the same order, or the two sequences drift apart.
    Random draws(99);
    // With 1e9 in cash every row is affordable, so the candidates are the whole catalogue in its
    // own order.
    const std::size_t catalogue = game.data.building_data_info.size();
    std::vector<std::pair<std::string, std::pair<int, int>>> expected;
    std::vector<std::pair<int, int>> free = empty;
    for (int i = 0; i < 2; ++i) {
        const std::string name = (game.data.building_data_info.begin() + static_cast<std::ptrdiff_t>(draws.choice(catalogue)))->first;
        const std::size_t tile = draws.choice(free.size());
        expected.emplace_back(name, free[tile]);
        // The first company's tile is gone for the second, which draws from the remaining four.
        // Erasing keeps the others in map order.
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(tile));
    }

    rival_actions(game);
    rival_actions(again);
    ASSERT_EQ(game.data.owned_buildings.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const BuildingRecord& b = game.data.owned_buildings[i];
        EXPECT_EQ(b.name, expected[i].first);
        EXPECT_EQ(std::make_pair(static_cast<int>(b.x), static_cast<int>(b.y)), expected[i].second);
    }
    EXPECT_EQ(game.data.owned_buildings, again.data.owned_buildings);
    EXPECT_EQ(game.map, again.map);
}

// ---- Chain stores

TEST(ChainStores, OpenOnTheMostPopulatedEmptyTileFirstAmongEquals) {
    StateBuilder builder;
    // Three equal companies with the same brand and cash, so only the tiles and the order of the
    // companies can make a difference.
    chain_store(builder, "一号", 1000000, "麺処まろう");
    chain_store(builder, "二号", 1000000, "麺処まろう");
    chain_store(builder, "三号", 1000000, "麺処まろう");
    builder.data().restaurant_brands.set("麺処まろう", {400000, "commercial"});
    Game game = builder.game(0);
    give_empty_map(game);
    auto house = [&](int x, int y, std::int64_t population) {
        MapTile& t = *game.map.at(x, y);
        t.map_type = TileType::residential;
        t.population = population;
    };
    house(30, 30, 10);  // the best spots are the empty tiles around it
    house(10, 10, 10);  // as good, and earlier in map order
    // The tiles around this house come earlier in map order than the others but reach only 3
    // people, so a choice by order alone would be caught.
    house(40, 5, 3);
    chain_store_company_actions(game);

    const auto& b = game.data.owned_buildings;
    ASSERT_EQ(b.size(), 3u);
    // A house counts for tiles up to three steps away in each direction, corners included. For the
    // one at 10,10 the first such tile is 7,7, and once that is taken 8,7 is the next with the
    // same 10 people.
    EXPECT_EQ(std::make_pair(b[0].x, b[0].y), std::make_pair(std::int64_t{7}, std::int64_t{7}));
    EXPECT_EQ(std::make_pair(b[1].x, b[1].y), std::make_pair(std::int64_t{8}, std::int64_t{7}));
    EXPECT_EQ(b[2].owner, "三号");
    // Unlike a developer's building, a shop carries no population key.
    EXPECT_EQ(b[0].keys.order(), (std::vector<K>{K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level}));
    EXPECT_EQ(b[0].name, "麺処まろう");
    EXPECT_EQ(b[0].internal_name, "麺処まろう");
    EXPECT_EQ(b[0].type, "commercial");
    EXPECT_EQ(b[0].level, 1);
    EXPECT_EQ(game.map.at(7, 7)->building_name, "麺処まろう");
    EXPECT_EQ(game.map.at(7, 7)->owner, "一号");
    // The brand's cost of 400000 is taken from the 1000000.
    EXPECT_DOUBLE_EQ(game.data.find_company("一号")->cash, 600000);
}

TEST(ChainStores, SkipWithoutBrandOrMoney) {
    struct Case {
        const char* label;
        double cash;
        const char* brand;
        bool builds;
    };
    // Cash must be above 50000 and also cover the brand. The cheap brand costs 10000 and still
    // fails at 50000, while the other opens with exactly its 400000. A brand without a row in
    // restaurant_brands never opens, however rich the company is.
    const Case cases[] = {
        {"enough", 400000, "麺処まろう", true},
        {"below the brand's cost", 399999, "麺処まろう", false},
        {"cheap brand at the floor", 50000, "安い屋台", false},
        {"cheap brand above the floor", 50001, "安い屋台", true},
        {"no brand", 1e9, "", false},
        {"unknown brand", 1e9, "消えたブランド", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder;
        chain_store(builder, "チェーン", c.cash, c.brand);
        builder.data().restaurant_brands.set("麺処まろう", {400000, "commercial"});
        builder.data().restaurant_brands.set("安い屋台", {10000, "commercial"});
        Game game = builder.game(0);
        give_map(game, {{3, 3}});
        chain_store_company_actions(game);
        EXPECT_EQ(game.data.owned_buildings.size(), c.builds ? 1u : 0u);
        // A refusal must leave the tile empty as well, not merely skip the building record.
        EXPECT_EQ(game.map.at(3, 3)->map_type, c.builds ? TileType::owned : TileType::empty);
    }
}

}  // namespace
}  // namespace mg
