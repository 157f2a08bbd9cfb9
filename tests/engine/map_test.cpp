// Map generation, the oligopoly start, building lookups and how tiles look.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "map/map_generation.hpp"
#include "map/new_game.hpp"
#include "state/tile_fields.hpp"
#include "views/tile_look.hpp"

namespace mg {
namespace {

// Eight maps of 2,500 tiles give 20,000 samples, so a share within 0.01 of 0.2 means 3,800 to
// 4,200 houses. The seeds are fixed, so a run cannot fail by chance; a change in how the generator
// draws its numbers can move the count.
TEST(MapGenerationTest, FullMapOfNaturalHousesAndEmptyLand) {
    int residential = 0;
    int total = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Game game(seed);
        generate_map(game);
        // Fatal on purpose: the loops below dereference what at() returns without a check, so a
        // map of the wrong size has to stop the test here.
        ASSERT_EQ(game.map.tiles().size(), 2500u);
        for (int y = 0; y < kMapSize; ++y) {
            for (int x = 0; x < kMapSize; ++x) {
                const MapTile& t = *game.map.at(x, y);
                ASSERT_EQ(t.x, x);
                ASSERT_EQ(t.y, y);
                ASSERT_GE(t.population, 1);
                ASSERT_LE(t.population, 10);
                // No company has bought anything yet, so an owned tile straight after generation
                // would be wrong.
                ASSERT_NE(t.map_type, TileType::owned);
                if (t.map_type == TileType::residential) {
                    ++residential;
                    EXPECT_EQ(t.owner, "住民");
                    EXPECT_EQ(t.building_name, "住居");
                } else {
                    EXPECT_TRUE(t.owner.empty());
                    EXPECT_TRUE(t.building_name.empty());
                }
                ++total;
            }
        }
    }
    // The cast comes before the division; dividing the two ints would give 0 for any share below
    // one.
    EXPECT_NEAR(static_cast<double>(residential) / total, 0.2, 0.01);
}

// Seeds 42 and 43 are neighbours, so the last check also shows that a small change of seed reaches
// the map.
TEST(MapGenerationTest, SameSeedSameMap) {
    Game a(42), b(42), c(43);
    generate_map(a);
    generate_map(b);
    generate_map(c);
    EXPECT_EQ(a.map, b.map);
    EXPECT_NE(a.map, c.map);
}

// Checks the rivals' opening purchases as a closed account: what a rival has left plus the list
// price of what it owns must equal its starting 10,000,000.
TEST(MapGenerationTest, OligopolyRivalsBuyOnEmptyTilesWithinTheirCash) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        Game game(seed);
        start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[2].mode});
        ASSERT_EQ(game.data.rival_companies.size(), 10u);
        // Shared by all rivals of one game, so a tile bought by two different companies is caught
        // as well as one bought twice by the same company.
        std::set<std::pair<std::int64_t, std::int64_t>> used;
        for (const auto& [name, rival] : game.data.rival_companies) {
            const auto buildings = get_owner_buildings(game.data, name);
            EXPECT_GE(buildings.size(), 1u);
            EXPECT_LE(buildings.size(), 20u);
            EXPECT_GE(rival.cash, 0);
            double spent = 0;
            for (const BuildingRecord* b : buildings) {
                // The lookup is dereferenced directly, so a rival may own just buildings listed in
                // building_data_info.
                spent += game.data.building_data_info.find(b->name)->cost;
                EXPECT_NE(b->type, "office");
                EXPECT_TRUE(used.insert({b->x, b->y}).second) << "two buildings on one tile";
                // The record and the map tile describe the same purchase separately, so type,
                // owner and name are compared on both sides.
                const MapTile& t = *game.map.at(static_cast<int>(b->x), static_cast<int>(b->y));
                EXPECT_EQ(t.map_type, TileType::owned);
                EXPECT_EQ(t.owner, name);
                EXPECT_EQ(t.building_name, b->name);
            }
            // An exact comparison. A rival that spent 9,950,000 must hold 50,000, and being under
            // 100,000 it may then own fewer than 20 buildings.
            EXPECT_EQ(rival.cash + spent, 10000000);
            // Stopped at 20 buildings or when even the cheapest building was too dear.
            EXPECT_TRUE(buildings.size() == 20u || rival.cash < 100000);
        }
    }
}

// The middle building belongs to another company, so the result for 自社 has to skip it and still
// give x = 0 before x = 2. An owner without buildings gets an empty list.
TEST(MapGenerationTest, OwnerBuildingsKeepConstructionOrder) {
    GameData data;
    for (int i = 0; i < 3; ++i) {
        BuildingRecord b;
        b.name = "アパート";
        b.owner = i == 1 ? "他社" : "自社";
        b.x = i;
        data.owned_buildings.push_back(b);
    }
    EXPECT_TRUE(get_owner_buildings(data, "無名").empty());
    const auto mine = get_owner_buildings(data, "自社");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->x, 0);
    EXPECT_EQ(mine[1]->x, 2);
}

// Tiles are built by hand and no map is needed. GoogleTest makes a new fixture for each test, so a
// building or colour put into data does not reach the next one.
class TileLookTest : public ::testing::Test {
protected:
    GameData data;
    // Puts no owner in the player's group; the player's own tiles must get their colour without
    // help from this check.
    GroupCheck nobody = [](std::string_view) { return false; };

    // The fixed position (3, 4) matters where a test adds a building record: the record has to
    // carry the same coordinates to belong to this tile.
    MapTile owned(std::string owner, std::string building, std::int64_t level = 1) {
        MapTile t;
        t.x = 3;
        t.y = 4;
        t.map_type = TileType::owned;
        t.owner = std::move(owner);
        t.building_name = std::move(building);
        t.level = level;
        return t;
    }
};

// Just the type is set by hand. Owner and building name come from refresh_tile_fields, which
// therefore has to run before the look is taken.
TEST_F(TileLookTest, NaturalHouseGetsResidentsNames) {
    MapTile t;
    t.map_type = TileType::residential;
    refresh_tile_fields(data, t);
    EXPECT_EQ(t.owner, "住民");
    EXPECT_EQ(t.building_name, "住居");
    const TileLook look = tile_look(data, t, nobody);
    EXPECT_EQ(look.text, "住居\n(住民)");
    EXPECT_EQ(look.background, "lightblue");
    EXPECT_EQ(look.font_px, 8);
    EXPECT_EQ(look.text_color, "white");
    EXPECT_EQ(look.tooltip, "建物: 住居\n所有者: 住民\nレベル: 1");
}

TEST_F(TileLookTest, EmptyAndCoveredTilesShowNoText) {
    MapTile t;
    TileLook look = tile_look(data, t, nobody);
    EXPECT_EQ(look.background, "green");
    EXPECT_EQ(look.text, "");
    EXPECT_EQ(look.tooltip, "タイプ: empty");
    t.map_type = TileType::covered_by_landmark;
    look = tile_look(data, t, nobody);
    // A default look with one field filled in: comparing whole looks proves that a covered tile
    // leaves the background, text and borders at their defaults.
    TileLook tooltip_only;
    tooltip_only.tooltip = "タイプ: covered_by_landmark";
    EXPECT_EQ(look, tooltip_only);
    EXPECT_EQ(look.tooltip, "タイプ: covered_by_landmark");
}

TEST_F(TileLookTest, OfficeRunBuildingShowsOfficeLevelAndYellowText) {
    BuildingRecord b;
    b.name = "アパート";
    b.owner = "プレイヤー株式会社";
    b.x = 3;
    b.y = 4;
    b.branch_name = "東京第一営業所";
    // A record keeps a set of the keys it holds beside the values, so branch_name is entered here
    // as well as assigned above.
    b.keys.add({BuildingKey::name, BuildingKey::owner, BuildingKey::x, BuildingKey::y, BuildingKey::branch_name});
    data.owned_buildings.push_back(b);
    // Level 3 is given to the tile alone and the branch to the record alone; the expected text
    // needs both.
    MapTile t = owned("プレイヤー株式会社", "アパート", 3);
    refresh_tile_fields(data, t);
    const TileLook look = tile_look(data, t, nobody);
    EXPECT_EQ(look.text, "アパート\n[東京第一営業所] Lv.3");
    EXPECT_EQ(look.background, "#336699");
    EXPECT_EQ(look.text_color, "yellow");
    EXPECT_EQ(look.tooltip, "建物: アパート\n所有者: プレイヤー株式会社\nレベル: 3\n管轄: 東京第一営業所");
}

// The group check says no for the player's company, yet its tile is blue: the player's colour is
// settled without it. The other two owners differ just in the answer of the check.
TEST_F(TileLookTest, OwnerColourByFamilyAndGroup) {
    const GroupCheck group = [](std::string_view n) { return n == "子会社"; };
    EXPECT_EQ(tile_look(data, owned("プレイヤー株式会社", "コンビニ"), group).background, "#336699");
    EXPECT_EQ(tile_look(data, owned("子会社", "コンビニ"), group).background, "#993366");
    EXPECT_EQ(tile_look(data, owned("他社", "コンビニ"), group).background, "#FF4500");
}

TEST_F(TileLookTest, TextSizeFollowsLengthAndLandmarks) {
    // "{building}\n({owner})": 1 + 1 + 2 + owner characters.
    std::string sixteen;
    // 社 takes three bytes in UTF-8, so the owner is 16 characters but 48 bytes. Counting bytes
    // would put both tiles over the limit of 20 and give the first one the small font too.
    for (int i = 0; i < 16; ++i) sixteen += "社";
    MapTile twenty = owned(sixteen, "A");      // 20 characters
    MapTile twentyone = owned(sixteen, "AB");  // 21 characters
    EXPECT_EQ(tile_look(data, twenty, nobody).font_px, 8);
    EXPECT_EQ(tile_look(data, twentyone, nobody).font_px, 6);

    // A landmark tile has no building name; its tooltip uses landmark_name, and its font is larger
    // than that of ordinary tiles.
    MapTile mark = owned("プレイヤー株式会社", "");
    mark.is_landmark_part = true;
    mark.landmark_name = "ランドマークタワー";
    const TileLook look = tile_look(data, mark, nobody);
    EXPECT_EQ(look.font_px, 10);
    EXPECT_EQ(look.background, "#336699");
    EXPECT_TRUE(look.gold_border);
    EXPECT_EQ(look.tooltip, "巨大プロジェクト: ランドマークタワー\n所有者: プレイヤー株式会社");
    // The blue expected above is the company record's colour, read again at each call, so a change
    // shows without refreshing the tile.
    data.current_company_record()->color = "#00ff00";
    EXPECT_EQ(tile_look(data, mark, nobody).background, "#00ff00");
}

// Flags are combined in pairs to show the precedence: transfer beats rename, acquisition beats
// rename, and rename shows when it stands alone.
TEST_F(TileLookTest, FirstSelectionBorderWins) {
    MapTile t = owned("他社", "コンビニ");
    t.is_selected_for_transfer = true;
    t.is_selected_for_rename = true;
    EXPECT_EQ(tile_look(data, t, nobody).selection_border, "yellow");
    t.is_selected_for_transfer = false;
    t.is_selected_for_acquisition = true;
    EXPECT_EQ(tile_look(data, t, nobody).selection_border, "red");
    t.is_selected_for_acquisition = false;
    EXPECT_EQ(tile_look(data, t, nobody).selection_border, "cyan");
}

TEST_F(TileLookTest, PaintDetailLeavesOutOnlyHoverText) {
    MapTile t = owned("他社", "コンビニ", 2);
    t.is_selected_for_rename = true;
    TileLook full = tile_look(data, t, nobody);
    const TileLook paint = tile_look(data, t, nobody, LookDetail::paint);
    EXPECT_TRUE(paint.tooltip.empty());
    // With the tooltip emptied on the full look, comparing the whole structs covers the remaining
    // fields, the selection border included.
    full.tooltip.clear();
    EXPECT_EQ(paint, full);
}

// The group check is counted because the whole map is drawn at once: asking per tile would repeat
// the same question for an owner of up to 20 buildings.
TEST_F(TileLookTest, WholeMapLooksAskGroupMembershipOncePerOwner) {
    Game game(5);
    start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[2].mode});
    const std::string member = game.data.rival_companies.begin()->first;
    std::map<std::string, int> asked;
    const auto looks = all_tile_looks(game.data, game.map, [&](std::string_view owner) {
        ++asked[std::string(owner)];
        return owner == member;
    });
    ASSERT_EQ(looks.size(), 2500u);
    int member_tiles = 0;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const MapTile& t = game.map.tiles()[i];
        if (t.map_type == TileType::owned) {
            // The player has bought nothing at this point, so an owned tile belongs either to the
            // chosen member or to another rival.
            EXPECT_EQ(looks[i].background, t.owner == member ? "#993366" : "#FF4500");
            member_tiles += t.owner == member ? 1 : 0;
        }
        EXPECT_EQ(looks[i].tooltip, get_tooltip(t));
    }
    // Guards the loop above: without a tile of the member, the group colour would not have been
    // tested.
    EXPECT_GT(member_tiles, 0);
    // Equal sizes hold because each rival starts with at least one building, and because
    // residents' houses and empty land do not trigger the question.
    EXPECT_EQ(asked.size(), game.data.rival_companies.size());
    for (const auto& [owner, times] : asked) EXPECT_EQ(times, 1) << owner;
}

}  // namespace
}  // namespace mg
