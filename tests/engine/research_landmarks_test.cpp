// Research with research points, the landmark dialog's list and laying a landmark on the map.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/research.hpp"
#include "construction/landmarks.hpp"
#include "construction/map_modes.hpp"
#include "map_fixture.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"
#include "text/format.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

constexpr std::string_view kMain = kDefaultCompanyName;

// ---- Research

TEST(Research, ExactPointsUnlockTheTowerBlockAtOnce) {
    StateBuilder builder;
    builder.data().research_points = 500;
    Game game = builder.game();
    const std::size_t rows = game.data.building_data_info.size();
    ASSERT_TRUE(request_research(game, "high_rise").enabled);

    const ActionResult r = research(game, "high_rise");

    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0], (MessageBox{BoxKind::information, "研究完了", "「高層建築技術」の研究が完了しました。"}));
    EXPECT_EQ(game.data.research_points, 0);
    EXPECT_EQ(game.data.unlocked_techs, std::vector<std::string>{"high_rise"});
    ASSERT_EQ(game.data.building_data_info.size(), rows + 1);
    EXPECT_EQ((game.data.building_data_info.begin() + static_cast<std::ptrdiff_t>(rows))->first, "タワーマンション");
    EXPECT_TRUE(catalogue_selection(game, "タワーマンション").has_value());

    const ResearchView view = request_research(game).quote;
    EXPECT_EQ(view.points_label, "研究ポイント: 0 RP");
    ASSERT_EQ(view.entries.size(), 5u);
    EXPECT_EQ(view.entries[0].text, "高層建築技術 (500 RP) (研究済み)");
    EXPECT_TRUE(view.entries[0].researched);
    EXPECT_EQ(view.entries[1].text, "物流改善 (300 RP)");
    EXPECT_FALSE(view.entries[1].researched);
}

TEST(Research, RefusedWhenShortResearchedOrUnknownAndNothingChanges) {
    StateBuilder builder;
    builder.data().research_points = 1499;
    builder.data().unlocked_techs = {"logistics"};
    Game game = builder.game();
    const GameData before = game.data;
    for (const char* key : {"super_high_rise", "logistics", "no_such_tech"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(request_research(game, key).enabled);
        EXPECT_TRUE(research(game, key).boxes.empty());
        EXPECT_EQ(game.data.research_points, before.research_points);
        EXPECT_EQ(game.data.unlocked_techs, before.unlocked_techs);
    }
    // No prerequisites: the landmark technologies need only their points.
    game.data.research_points = 1500;
    EXPECT_TRUE(research(game, "super_high_rise").changed);
    EXPECT_EQ(request_research(game, "global_logistics").quote.description, "説明: " + game.data.tech_tree.find("global_logistics")->description);
}

// ---- Landmarks

Game landmark_game(double cash, std::vector<std::string> techs) {
    StateBuilder builder(kMain, cash);
    builder.data().unlocked_techs = std::move(techs);
    Game game = builder.game();
    test::fill_map(game);
    return game;
}

TEST(LandmarkDialog, ListsResearchedUnbuiltLandmarksOrThePlaceholder) {
    Game game = landmark_game(400000000, {"super_high_rise", "global_logistics"});
    std::vector<LandmarkEntry> entries = request_landmark(game).quote.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "国際空港");
    EXPECT_EQ(entries[0].text, "国際空港 (コスト: " + format_yen(game.data.landmark_data.find("国際空港")->cost) + ") - 4x4マス");
    EXPECT_EQ(entries[1].text, "ランドマークタワー (コスト: ¥300,000,000) - 2x2マス");
    EXPECT_TRUE(request_landmark(game, "ランドマークタワー").enabled);

    game.data.landmark_data.find("国際空港")->is_built = true;
    game.data.unlocked_techs = {"global_logistics"};
    entries = request_landmark(game).quote.entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "");
    EXPECT_EQ(entries[0].text, "建設可能なプロジェクトがありません。");
    EXPECT_FALSE(request_landmark(game, "国際空港").enabled);
    EXPECT_FALSE(request_landmark(game, "ランドマークタワー").enabled);
    EXPECT_EQ(request_landmark(game).quote.description, "説明:");
}

TEST(LandmarkPlacement, LaysTheTowerOverItsFootprintAtTheMapsEdge) {
    Game game = landmark_game(350000000, {"super_high_rise"});
    RecordingEvents events;
    game.set_events(&events);
    start_landmark_placement(game, "ランドマークタワー");
    EXPECT_EQ(game.modes.current_mode, MapMode::build_landmark);
    EXPECT_EQ(events.statuses.back(), "ランドマーク建設モード: ランドマークタワー を建設する場所を選んでください。");

    EXPECT_TRUE(on_tile_clicked(game, 48, 10).changed);

    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 50000000);
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, 50000000);
    const LandmarkInfo& tower = *game.data.landmark_data.find("ランドマークタワー");
    EXPECT_TRUE(tower.is_built);
    EXPECT_EQ(tower.pos, (std::pair<std::int64_t, std::int64_t>{48, 10}));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{48, 10}, {49, 10}, {48, 11}, {49, 11}}) {
        const MapTile& t = *game.map.at(x, y);
        EXPECT_EQ(t.map_type, x == 48 && y == 10 ? TileType::owned : TileType::covered_by_landmark) << x << "," << y;
        EXPECT_EQ(t.owner, kMain);
        EXPECT_TRUE(t.is_landmark_part);
        EXPECT_EQ(t.landmark_name, "ランドマークタワー");
    }
    EXPECT_TRUE(game.data.owned_buildings.empty());  // a landmark has no building record
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(events.statuses.back(), "巨大プロジェクト「ランドマークタワー」が完成しました！");
    EXPECT_TRUE(request_landmark(game).quote.entries[0].name.empty());
}

TEST(LandmarkPlacement, RefusesAShortFootprintOrCashAndStaysInTheMode) {
    struct Case {
        const char* label;
        int x, y;
        double cash;
        std::vector<std::pair<int, int>> houses;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"the airport's 4 columns leave the map at x = 47", 47, 0, 1e12, {}, "建設するための十分な広さの空き地がありません。"},
        {"one residents' tile in the footprint", 10, 10, 1e12, {{13, 13}}, "建設するための十分な広さの空き地がありません。"},
        {"cash one yen short", 10, 10, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Game game = landmark_game(1e12, {"global_logistics"});
        for (auto [x, y] : c.houses) game.map.at(x, y)->map_type = TileType::residential;
        const double cost = game.data.landmark_data.find("国際空港")->cost;
        start_landmark_placement(game, "国際空港");
        game.data.current_company_record()->cash = c.cash == 0 ? cost - 1 : c.cash;
        RecordingEvents events;
        game.set_events(&events);
        const std::vector<MapTile> tiles_before = game.map.tiles();

        EXPECT_FALSE(on_tile_clicked(game, c.x, c.y).changed);

        const std::string status = c.status.empty() ? "現金が不足しています。必要額: " + format_yen(cost) : c.status;
        EXPECT_EQ(events.statuses, std::vector<std::string>{status});
        EXPECT_EQ(game.modes.current_mode, MapMode::build_landmark);
        EXPECT_FALSE(game.data.landmark_data.find("国際空港")->is_built);
        EXPECT_EQ(game.map.tiles(), tiles_before);
    }
}

}  // namespace
}  // namespace mg
