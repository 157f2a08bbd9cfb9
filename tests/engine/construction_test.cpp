// Construction and upgrades: prices, refusals, the records and tiles written, the head-office
// limit, brand outlet counters and the upgrade question.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "construction/construction.hpp"
#include "construction/map_modes.hpp"
#include "recording_events.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using K = BuildingKey;
using Keys = std::vector<BuildingKey>;

// The tests lay out a map by hand, then build or upgrade by entering a mode and clicking a tile.
// Each click is judged by the company's cash, the building record, the map tile, the mode left
// behind and the recorded events. Construction supplies the game and the helpers, and Upgrade
// extends it with a fixed pair of buildings and a click that carries an answer. The helpers empty
// the recorder after entering the mode, so its entry text does not show up in the checks.
constexpr std::string_view kMain = "本社商事";
constexpr std::string_view kNone = "メッセージ: なし";

// An all-empty map with natural houses on row 1, and a tile for every building record.
void lay_out_map(Game& game) {
    // The tiles are listed row by row, with x running fastest.
    std::vector<MapTile> tiles;
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            MapTile t;
            t.x = x;
            t.y = y;
            tiles.push_back(std::move(t));
        }
    game.map.assign(std::move(tiles));
    for (int x = 0; x < kMapSize; ++x) {
        MapTile* house = game.map.at(x, 1);
        // Building on these tiles costs ten times the normal price, so tests that want the plain
        // price use another row.
        house->map_type = TileType::residential;
        house->owner = "住民";
        house->building_name = "住居";
        house->population = 5;
    }
    // This runs after the houses are placed, so a record on row 1 turns its tile into an owned
    // one. A rival's building gets the same tile type; only the owner tells them apart.
    for (const BuildingRecord& r : game.data.owned_buildings) {
        MapTile* t = game.map.at(static_cast<int>(r.x), static_cast<int>(r.y));
        t->map_type = TileType::owned;
        t->owner = r.owner;
        t->building_name = r.name;
        t->level = r.level;
    }
}

Game game_with(StateBuilder& b) {
    // The builder must already hold all its buildings, because lay_out_map draws a tile for each
    // record it finds.
    Game game = b.game();
    lay_out_map(game);
    return game;
}

class Construction : public ::testing::Test {
protected:
    // The whole game is replaced, including its modes and its listener, so the recorder has to be
    // attached again. This lets a test call start once per case.
    void start(StateBuilder& b) {
        game = game_with(b);
        game.set_events(&events);
    }
    void build(std::string_view name, int x, int y) {
        set_mode(game, MapMode::build, catalogue_selection(game, name));
        // Clearing after set_mode and before the click leaves just the click's own events for the
        // test to check.
        events = RecordingEvents{};
        on_tile_clicked(game, x, y);
    }
    // The coordinates must lie on the map, since the pointer is used without a null check.
    MapTile& tile(int x, int y) { return *game.map.at(x, y); }
    // This reads the company's entry in player_companies, to be compared with current_company(): a
    // payment has to show in both.
    double stored_cash() { return game.data.player_companies.find(game.data.current_player_company_name)->cash; }

    Game game;
    RecordingEvents events;
};

// ---- Building

TEST_F(Construction, AnApartmentOnEmptyLandIsPaidRecordedAndDrawn) {
    StateBuilder b(kMain, 10000000);
    start(b);
    build("アパート", 5, 5);

    EXPECT_EQ(game.data.current_company().cash, 9000000);
    EXPECT_EQ(stored_cash(), 9000000);
    ASSERT_EQ(game.data.owned_buildings.size(), 1u);
    const BuildingRecord& r = game.data.owned_buildings[0];
    EXPECT_EQ(r.name, "アパート");
    EXPECT_EQ(r.internal_name, "アパート");
    EXPECT_EQ(r.owner, kMain);
    EXPECT_EQ(r.type, "residential");
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.population, 20);
    // The record remembers which fields were set and in what order, so this also proves that a
    // house gets no stock field.
    EXPECT_EQ(r.keys.order(), (Keys{K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level, K::population}));

    const MapTile& t = tile(5, 5);
    EXPECT_EQ(t.map_type, TileType::owned);
    EXPECT_EQ(t.owner, kMain);
    EXPECT_EQ(t.building_name, "アパート");
    EXPECT_EQ(t.level, 1);
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // prefix test.
    EXPECT_EQ(get_tooltip(t).rfind("建物: ", 0), 0u);
    EXPECT_TRUE(events.statuses.empty());  // the mode's entry text stays
    // A successful click reports one tile change and one panel change, and no status.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"tile", "panel"}));
    EXPECT_EQ(game.modes.current_mode, MapMode::build);
}

TEST_F(Construction, TheRecordCarriesStockForShopsAndResidentsForHousesOnly) {
    // Each case lists the exact fields in order: seven shared ones, then stock for a shop,
    // residents for housing, and nothing more for a factory or an office.
    const std::vector<std::pair<std::string, Keys>> cases = {
        {"コンビニ", {K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level, K::products_in_stock}},
        {"集合住宅", {K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level, K::population}},
        {"小工場", {K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level}},
        {"支社ビル", {K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level}},
    };
    StateBuilder b(kMain, 100000000);
    start(b);
    int x = 0;
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        // One game runs through all the cases, so every building gets a tile of its own on row 10,
        // and the starting cash has to pay for all of them.
        build(name, x++, 10);
        ASSERT_FALSE(game.data.owned_buildings.empty());
        EXPECT_EQ(game.data.owned_buildings.back().keys.order(), keys);
    }
    EXPECT_EQ(game.data.owned_buildings[1].population, 4);
}

TEST_F(Construction, ThePriceIsTenfoldOnResidentsLandAndExactCashIsEnough) {
    struct Case {
        const char* building;
        bool residents;
        double cash;
        const char* refusal;  // null when built
    };
    // Each price is tried with the exact sum and with one yen less. An アパート costs 1,000,000 on
    // empty land and 10,000,000 on row 1; the マンション costs 50,000,000 there.
    const Case cases[] = {
        {"アパート", false, 1000000, nullptr},
        {"アパート", false, 999999, "現金が不足しています。必要額: ¥1,000,000"},
        {"アパート", true, 10000000, nullptr},
        {"アパート", true, 9999999, "現金が不足しています。必要額: ¥10,000,000"},
        {"マンション", true, 50000000, nullptr},
        {"マンション", true, 49999999, "現金が不足しています。必要額: ¥50,000,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.building) + " " + std::to_string(c.cash));
        StateBuilder b(kMain, c.cash);
        start(b);
        // Row 1 holds the residents' houses, row 5 is empty land.
        const int y = c.residents ? 1 : 5;
        build(c.building, 3, y);
        if (!c.refusal) {
            EXPECT_EQ(game.data.current_company().cash, 0);
            EXPECT_EQ(tile(3, y).map_type, TileType::owned);
            EXPECT_TRUE(events.statuses.empty());
        } else {
            EXPECT_EQ(game.data.current_company().cash, c.cash);
            // A refused click leaves the tile as it was, so residents keep their houses.
            EXPECT_EQ(tile(3, y).map_type, c.residents ? TileType::residential : TileType::empty);
            EXPECT_TRUE(game.data.owned_buildings.empty());
            EXPECT_EQ(events.statuses, std::vector<std::string>{c.refusal});
        }
        EXPECT_EQ(game.modes.current_mode, MapMode::build);
    }
}

TEST_F(Construction, BuildingOverResidentsRemovesTheRecordsOnThatTile) {
    StateBuilder b(kMain, 20000000);
    b.rival("(株)サカキ", 0).building("(株)サカキ", "集合住宅", 1, 4, 1).building("(株)サカキ", "集合住宅", 1, 6, 1);
    start(b);
    // lay_out_map has marked this tile as owned because of the record, and an owned tile would
    // ignore the click.
    tile(4, 1).map_type = TileType::residential;  // a record left on natural houses
    build("アパート", 4, 1);
    ASSERT_EQ(game.data.owned_buildings.size(), 2u);
    // The record at (4,1) is gone, so the one at x 6 moves up to index 0 and the new building is
    // appended after it.
    EXPECT_EQ(game.data.owned_buildings[0].x, 6);
    EXPECT_EQ(game.data.owned_buildings[1].owner, kMain);
    // The tenfold price applies here too: 20,000,000 less 10 × 1,000,000.
    EXPECT_EQ(game.data.current_company().cash, 10000000);
}

TEST_F(Construction, OccupiedTilesAreIgnoredSilently) {
    StateBuilder b(kMain, 20000000);
    b.rival("(株)サカキ", 0).building("(株)サカキ", "スーパー", 1, 2, 2).building(kMain, "コンビニ", 1, 3, 2);
    start(b);
    tile(4, 4).map_type = TileType::covered_by_landmark;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 4}}) {
        build("アパート", x, y);
        // An empty trace means no tile, panel or status event, so the player is not told why
        // nothing happened.
        EXPECT_TRUE(events.trace.empty());
    }
    EXPECT_EQ(game.data.current_company().cash, 20000000);
    EXPECT_EQ(game.data.owned_buildings.size(), 2u);
}

TEST_F(Construction, OneHeadOfficePerCompanyCheckedBeforeAnythingElse) {
    const std::string limit_text = "「本社ビル」は1社につき1棟までしか建設できません。";
    StateBuilder b(kMain, 300000000);
    b.player("第二商事", 150000000).building(kMain, "本社ビル", 1, 0, 0).building(kMain, "コンビニ", 1, 7, 7);
    start(b);
    // On empty land, on a built tile and with too little cash: always the limit message.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {7, 7}}) {
        build("本社ビル", x, y);
        EXPECT_EQ(events.statuses, std::vector<std::string>{limit_text});
    }
    // With no cash the limit text still comes instead of the cash text, so the limit is checked
    // first.
    game.data.current_company_record()->cash = 0;
    build("本社ビル", 5, 5);
    EXPECT_EQ(events.statuses, std::vector<std::string>{limit_text});
    EXPECT_EQ(game.data.owned_buildings.size(), 2u);
    // The cash is restored because the main company builds again at the end of the test.
    game.data.current_company_record()->cash = 300000000;

    // Another directly run company may build its own.
    game.data.switch_player_company("第二商事");
    build("本社ビル", 5, 5);
    EXPECT_TRUE(events.statuses.empty());
    EXPECT_EQ(game.data.owned_buildings.back().owner, "第二商事");
    // The head office costs 100,000,000, which leaves 50,000,000 of the second company's
    // 150,000,000.
    EXPECT_EQ(game.data.current_company().cash, 50000000);

    // A renamed head office no longer counts.
    game.data.switch_player_company(kMain);
    // The limit goes by the shown name in the record, so changing that one field is enough to
    // allow a second head office.
    game.data.owned_buildings[0].name = "旧本社";
    build("本社ビル", 6, 6);
    EXPECT_TRUE(events.statuses.empty());
    EXPECT_EQ(tile(6, 6).building_name, "本社ビル");
}

TEST_F(Construction, ABuildingWhereAnUpgradedOneStoodStartsAtLevelOne) {
    StateBuilder b(kMain, 10000000);
    start(b);
    MapTile& t = tile(8, 8);
    t.level = 3;  // demolished at level 3: empty land keeps its level
    build("コンビニ", 8, 8);
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(game.data.owned_buildings[0].level, 1);
}

TEST_F(Construction, ABrandButtonAllowsFiveOutletsThenEndsAfterEachOne) {
    StateBuilder b(kMain, 10000000);
    start(b);
    game.data.restaurant_brands.set("ジェミニバーガー", BrandRecord{50000, "commercial"});
    // The brand must be stored first, because the optional result is dereferenced at once. The
    // selection is a copy that the test keeps and edits itself.
    BuildSelection button = *brand_selection(game, "ジェミニバーガー");

    set_mode(game, MapMode::build, button);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(game.modes.current_mode, MapMode::build);
        events = RecordingEvents{};
        on_tile_clicked(game, x, 20);
    }
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    // The recorder was emptied before the fifth click, so this single text is the one for leaving
    // the mode.
    EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kNone)});
    EXPECT_EQ(game.data.current_company().cash, 10000000 - 5 * 50000);
    EXPECT_EQ(game.data.owned_buildings.back().keys.order(),
              (Keys{K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level, K::products_in_stock}));

    // The button's record has reached five: the next visit ends after one outlet.
    button.built_count = 5;
    set_mode(game, MapMode::build, button);
    on_tile_clicked(game, 5, 20);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);

    // A refused click does not count.
    button.built_count = 4;
    set_mode(game, MapMode::build, button);
    // This tile was built on just above, so the click is ignored. Had it counted, 4 would have
    // become 5 and ended the mode.
    on_tile_clicked(game, 5, 20);
    EXPECT_EQ(game.modes.selected_building_info->built_count, 4);
}

TEST_F(Construction, ABrandButtonsRecordCountsItsOutletsAcrossClicks) {
    StateBuilder b(kMain, 10000000);
    start(b);
    game.data.restaurant_brands.set("ジェミニバーガー", BrandRecord{50000, "commercial"});
    // The button is looked up afresh on each call, so the count is the current one even if the
    // button list has changed.
    const auto outlets = [&] { return game.modes.added_button("ジェミニバーガー")->built_count; };

    // Pressing the button ties the selection to the button's own record, unlike a selection passed
    // to set_mode by hand, so the outlets are counted there.
    ASSERT_TRUE(press_build_button(game, "ジェミニバーガー"));
    for (int x = 0; x < 5; ++x) on_tile_clicked(game, x, 20);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(outlets(), 5);

    // Pressed again, the button starts from its own count: one outlet, then the mode ends.
    ASSERT_TRUE(press_build_button(game, "ジェミニバーガー"));
    on_tile_clicked(game, 5, 20);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(outlets(), 6);

    // A refused click counts nothing; after a catalogue button nothing counts on the brand.
    ASSERT_TRUE(press_build_button(game, "ジェミニバーガー"));
    on_tile_clicked(game, 5, 20);
    EXPECT_EQ(outlets(), 6);
    // The refused click left the brand selected in build mode. Pressing another button has to cut
    // that tie, or this shop would raise the brand's count to 7.
    ASSERT_TRUE(press_build_button(game, "コンビニ"));
    on_tile_clicked(game, 6, 20);
    EXPECT_EQ(game.data.owned_buildings.back().name, "コンビニ");
    EXPECT_EQ(outlets(), 6);

    EXPECT_FALSE(press_build_button(game, "存在しないボタン"));
    // An unknown name is refused without touching the current selection.
    EXPECT_EQ(game.modes.selected_building_info->name, "コンビニ");
}

// ---- Upgrading

class Upgrade : public Construction {
protected:
    // The main company with an apartment at (0,0) of the given level, and a rival's shop at (1,0).
    void start_with(double cash, std::int64_t level = 1) {
        StateBuilder b(kMain, cash);
        b.rival("(株)サカキ", 0).building(kMain, "アパート", level, 0, 0).building("(株)サカキ", "スーパー", 1, 1, 0);
        start(b);
    }
    // The question is fetched in two ways, directly and through the general tile click, and both
    // must agree. The answer is then sent with a new request made from the same state. The
    // returned quote dates from before the upgrade, so its price and level are those the player
    // was shown. For a tile that is refused there is no question, and the yes changes nothing.
    Request<UpgradeQuote> click(int x, int y, bool yes) {
        set_mode(game, MapMode::upgrade);
        const Request<UpgradeQuote> q = request_upgrade(game, x, y);
        EXPECT_EQ(request_tile_click(game, x, y).question, q.question);
        events = RecordingEvents{};
        // The middle value of the answer stays empty, since an upgrade needs only yes or no.
        on_tile_clicked(game, x, y, Answer<>{request_tile_click(game, x, y), std::nullopt, yes});
        return q;
    }
};

TEST_F(Upgrade, YesPaysRaisesTileAndRecordAndLeavesTheMode) {
    start_with(10000000);
    const Request<UpgradeQuote> q = click(0, 0, true);
    ASSERT_TRUE(q.question);
    EXPECT_EQ(*q.question, (MessageBox{BoxKind::question, "アップグレード確認",
                                       "「アパート」をレベル2にアップグレードしますか？\nコスト: ¥500,000"}));
    EXPECT_EQ(game.data.current_company().cash, 9500000);
    EXPECT_EQ(stored_cash(), 9500000);
    EXPECT_EQ(tile(0, 0).level, 2);
    EXPECT_EQ(game.data.owned_buildings[0].level, 2);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(events.statuses, (std::vector<std::string>{std::string(kNone), "「アパート」をレベル2にアップグレードしました。"}));
    // The tile and the panel are reported before the texts, and the text for leaving the mode
    // comes before the result.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"tile", "panel", "status", "status"}));
}

TEST_F(Upgrade, ThePriceIsHalfTheValueTimesTheLevel) {
    // An アパート is worth 1,000,000, so level 3 costs 1,000,000 / 2 × 3 = 1,500,000. The level
    // counted is the one before the upgrade.
    const std::pair<std::int64_t, double> cases[] = {{1, 500000}, {2, 1000000}, {3, 1500000}};
    for (auto [level, price] : cases) {
        SCOPED_TRACE(level);
        start_with(price, level);  // cash exactly the price
        const Request<UpgradeQuote> q = click(0, 0, true);
        EXPECT_EQ(q.quote.price, price);
        EXPECT_EQ(q.quote.next_level, level + 1);
        EXPECT_EQ(game.data.current_company().cash, 0);
        EXPECT_EQ(tile(0, 0).level, level + 1);
    }
}

TEST_F(Upgrade, ARenamedBuildingKeepsTheValueOfItsKind) {
    start_with(10000000, 2);
    game.data.owned_buildings[0].name = "青葉荘";
    // The test writes the name directly, so it has to set it on the tile as well as in the record.
    tile(0, 0).building_name = "青葉荘";
    const Request<UpgradeQuote> q = click(0, 0, true);
    // Half of the アパート value times level 2. The new name is in no price list, so the price must
    // come from the kind.
    EXPECT_EQ(q.quote.price, 1000000);
    EXPECT_EQ(q.question->text, "「青葉荘」をレベル3にアップグレードしますか？\nコスト: ¥1,000,000");
    EXPECT_EQ(tile(0, 0).level, 3);
    EXPECT_EQ(game.data.owned_buildings[0].level, 3);
    EXPECT_EQ(events.statuses.back(), "「青葉荘」をレベル3にアップグレードしました。");
}

TEST_F(Upgrade, NoAndShortCashLeaveTheModeAndChangeNothing) {
    start_with(10000000);
    click(0, 0, false);
    // A no still ends the mode, so the text for leaving it is the one status.
    EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kNone)});
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(game.data.current_company().cash, 10000000);
    EXPECT_EQ(tile(0, 0).level, 1);

    start_with(499999);
    const Request<UpgradeQuote> q = click(0, 0, true);
    EXPECT_FALSE(q.quote.affordable);
    // When one yen is missing no question is asked at all, and the yes sent by click has nothing
    // to confirm.
    EXPECT_FALSE(q.question);
    EXPECT_EQ(events.statuses, (std::vector<std::string>{std::string(kNone), "現金が不足しています。必要額: ¥500,000"}));
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(game.data.current_company().cash, 499999);
    EXPECT_EQ(game.data.owned_buildings[0].level, 1);
}

TEST_F(Upgrade, OtherTilesAreRefusedAndTheModeStays) {
    start_with(10000000);
    // These are the rival's shop, empty land and a resident's house.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {5, 5}, {2, 1}}) {
        SCOPED_TRACE(x);
        const Request<UpgradeQuote> q = click(x, y, true);
        EXPECT_EQ(q.refusal->status, "自社物件のみアップグレード可能です。");
        EXPECT_FALSE(q.question);
        EXPECT_EQ(events.statuses, std::vector<std::string>{"自社物件のみアップグレード可能です。"});
        EXPECT_EQ(game.modes.current_mode, MapMode::upgrade);
        // A refusal keeps upgrade mode on, so it is left by key before the next tile.
        on_key(game, GameKey::escape);
    }
    EXPECT_EQ(game.data.current_company().cash, 10000000);
}

TEST_F(Upgrade, TheHighestLevelASaveHoldsIsNotPassed) {
    start_with(1e12, kMaxLevel);
    // The cash of 1e12 is ample, so the refusal comes from the level alone.
    const Request<UpgradeQuote> q = click(0, 0, true);
    EXPECT_EQ(q.refusal->status, "「アパート」はこれ以上アップグレードできません（最高レベル 10,000）。");
    EXPECT_EQ(tile(0, 0).level, kMaxLevel);
    EXPECT_EQ(game.data.current_company().cash, 1e12);
    // One level below the top the upgrade still goes through, so kMaxLevel itself can be reached.
    start_with(1e12, kMaxLevel - 1);
    click(0, 0, true);
    EXPECT_EQ(tile(0, 0).level, kMaxLevel);
}

TEST_F(Upgrade, AnOwnTileWithoutARecordCostsNothing) {
    // The company has no cash at all, which is enough for a price of 0.
    start_with(0);
    MapTile& t = tile(9, 9);  // a landmark's own tile has no building record
    t.map_type = TileType::owned;
    t.owner = std::string(kMain);
    t.is_landmark_part = true;
    t.landmark_name = "国際空港";
    const Request<UpgradeQuote> q = click(9, 9, true);
    EXPECT_EQ(q.quote.price, 0);
    // The question uses the tile's building name, which is empty here, and not its landmark name.
    EXPECT_EQ(q.question->text, "「」をレベル2にアップグレードしますか？\nコスト: ¥0");
    EXPECT_EQ(t.level, 2);
    // The tile rises without a record, and the apartment's record, the company's only one, must
    // not be raised in its place.
    EXPECT_EQ(game.data.owned_buildings[0].level, 1);
}

}  // namespace
}  // namespace mg
