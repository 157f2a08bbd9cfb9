// Map modes: entering and leaving them, button labels, selections, keys and plain tile clicks.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "construction/map_modes.hpp"
#include "map/zoom.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"
#include "views/tile_look.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using Tiles = std::vector<std::pair<int, int>>;

constexpr std::string_view kMain = "本社商事";
// Status text written when a mode is left, and by Escape when none is active. It is a string_view,
// so the expected lists wrap it in std::string.
constexpr std::string_view kNone = "メッセージ: なし";

// A game on an all-empty map: the main company with buildings at (0,0), (1,0), (2,0); a rival's
// shop at (3,0); a shop of a subsidiary of the main company at (4,0); natural houses at (0,1).
class MapModes : public ::testing::Test {
protected:
    // Builds the state and the map separately, then makes them agree. The order of the building
    // calls matters too: a later test reads owned_buildings[0] and expects the building at (0,0).
    void SetUp() override {
        StateBuilder b(kMain, 10000000);
        b.sub("本社不動産", 1000000, kMain)
            .holds(kMain, "本社不動産", 1.0)
            .rival("(株)サカキ", 5000000)
            .building(kMain, "アパート", 1, 0, 0)
            .building(kMain, "コンビニ", 1, 1, 0)
            .building(kMain, "小工場", 3, 2, 0)
            .building("(株)サカキ", "スーパー", 1, 3, 0)
            .building("本社不動産", "コンビニ", 1, 4, 0);
        game = b.game();
        // Tiles are listed row by row, with x running fastest. A tile with only its coordinates
        // set is empty land.
        std::vector<MapTile> tiles;
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x) {
            MapTile t;
            t.x = x;
            t.y = y;
            tiles.push_back(std::move(t));
        }
        game.map.assign(std::move(tiles));
        // Clicks are resolved through tiles, while ownership also lives in the building records.
        // Owner, name and level are copied so that both sides tell the same story; the tooltip
        // test reads the level back.
        for (const BuildingRecord& r : game.data.owned_buildings) {
            MapTile* t = game.map.at(static_cast<int>(r.x), static_cast<int>(r.y));
            t->map_type = TileType::owned;
            t->owner = r.owner;
            t->building_name = r.name;
            t->level = r.level;
        }
        MapTile* house = game.map.at(0, 1);
        house->map_type = TileType::residential;
        house->owner = "住民";
        house->building_name = "住居";
        house->population = 6;
        // Comes last, since assigning `game` earlier replaces the whole object, and so that
        // building the fixture leaves nothing in the trace.
        game.set_events(&events);
    }

    // Dereferences without a check, so the coordinates must lie on the map.
    MapTile& tile(int x, int y) { return *game.map.at(x, y); }
    void click(int x, int y) { on_tile_clicked(game, x, y); }
    // Assigns into the existing recorder instead of making another one, so the pointer the game
    // was given stays good.
    void clear_events() { events = RecordingEvents{}; }

    Game game;
    RecordingEvents events;
};

// ---- Entering and leaving

TEST_F(MapModes, EnteringAModeLeavesTheOldOneFirstThenWritesItsEntryText) {
    // `info` is set only for the two building modes, and `statuses` lists in order what a single
    // set_mode call writes.
    struct Case {
        MapMode mode;
        std::optional<BuildSelection> info;
        std::vector<std::string> statuses;
    };
    // Filled in by hand with just a name, which is enough for both entry texts below.
    BuildSelection landmark;
    landmark.name = "国際空港";
    // The first text in each row comes from leaving, before the new mode speaks. The landmark mode
    // writes two texts of its own, the other modes one.
    const std::vector<Case> cases = {
        {MapMode::build, catalogue_selection(game, "アパート"), {"メッセージ: なし", "建設モード: アパート を選択中。(ESCでキャンセル)"}},
        {MapMode::build_landmark, landmark,
         {"メッセージ: なし", "国際空港 (4x4) の建設場所を選択... (ESCでキャンセル)",
          "ランドマーク建設モード: 国際空港 を建設する場所を選んでください。"}},
        {MapMode::transfer, std::nullopt, {"メッセージ: なし", "事業譲渡モード: 譲渡する建物を選択。(ESCでキャンセル)"}},
        {MapMode::acquire, std::nullopt, {"メッセージ: なし", "店舗買収モード: 買収する建物を選択。(ESCでキャンセル)"}},
        {MapMode::rename, std::nullopt, {"メッセージ: なし", "建物名変更モード: 変更する建物を選択。(ESCでキャンセル)"}},
        {MapMode::remove, std::nullopt, {"メッセージ: なし", "建物削除モード: 削除する建物を選択。(ESCでキャンセル)"}},
        {MapMode::expand, std::nullopt, {"メッセージ: なし", "増築モード: 建物をクリック。(ESCでキャンセル)"}},
        {MapMode::upgrade, std::nullopt, {"メッセージ: なし", "アップグレードモード: 建物をクリック。(ESCでキャンセル)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(map_mode_name(c.mode)));
        set_mode(game, c.mode == MapMode::upgrade ? MapMode::expand : MapMode::upgrade);  // every entry starts from another mode
        clear_events();
        set_mode(game, c.mode, c.info);
        EXPECT_EQ(events.statuses, c.statuses);
        EXPECT_EQ(game.modes.current_mode, c.mode);
        // The selection is kept for the modes that were given one and is absent in the others, so
        // nothing remains from the build rows once a later mode starts.
        EXPECT_EQ(game.modes.selected_building_info.has_value(), c.info.has_value());
    }
}

TEST_F(MapModes, TheSameButtonAgainLeavesItsModeButBuildIsEnteredAgain) {
    // Build is left out of this list because it does not toggle; it is checked separately below.
    for (MapMode mode : {MapMode::transfer, MapMode::acquire, MapMode::rename, MapMode::remove, MapMode::expand,
                         MapMode::upgrade}) {
        SCOPED_TRACE(std::string(map_mode_name(mode)));
        set_mode(game, mode);
        clear_events();
        set_mode(game, mode);
        EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kNone)});
        EXPECT_EQ(game.modes.current_mode, MapMode::none);
    }

    // Choosing another building while build is active replaces the selection. Choosing the same
    // one again goes through leaving and entering once more, which is why both texts appear and
    // the mode stays active.
    set_mode(game, MapMode::build, catalogue_selection(game, "アパート"));
    set_mode(game, MapMode::build, catalogue_selection(game, "コンビニ"));
    EXPECT_EQ(game.modes.selected_building_info->name, "コンビニ");
    clear_events();
    set_mode(game, MapMode::build, catalogue_selection(game, "コンビニ"));
    EXPECT_EQ(game.modes.current_mode, MapMode::build);
    EXPECT_EQ(events.statuses,
              (std::vector<std::string>{std::string(kNone), "建設モード: コンビニ を選択中。(ESCでキャンセル)"}));
}

TEST(MapModeWords, EachModeHasOneWordThatReadsBack) {
    for (const auto& [mode, word] : kMapModeNames) {
        MapMode read = MapMode::none;
        // The word for `none` can be written but not read back: parsing it must fail, while each
        // other word gives its own mode.
        EXPECT_EQ(parse_map_mode(word, read), mode != MapMode::none) << word;
        if (mode != MapMode::none) {
            EXPECT_EQ(read, mode) << word;
        }
        EXPECT_EQ(map_mode_name(mode), word);
    }
    // Starts at a value that neither word below could stand for, so the last check shows that a
    // failed parse leaves the output alone. The mode called `remove` has the word "delete", and
    // capitals are not accepted.
    MapMode read = MapMode::upgrade;
    EXPECT_EQ(map_mode_name(MapMode::remove), "delete");
    EXPECT_FALSE(parse_map_mode("remove", read));
    EXPECT_FALSE(parse_map_mode("Build", read));
    EXPECT_EQ(read, MapMode::upgrade);
}

TEST_F(MapModes, ButtonLabelsShowTheExecuteTextOnlyWhileTheirModeIsActive) {
    // The order is tied to `modes` below: button i belongs to modes[i + 1]. Adding or moving an
    // entry in one list needs the same change in the other.
    const std::vector<std::pair<ModeButton, std::pair<std::string, std::string>>> buttons = {
        {ModeButton::transfer, {"事業譲渡 (個別選択)", "譲渡を実行(Enter)"}},
        {ModeButton::acquire, {"店舗買収", "買収を実行(Enter)"}},
        {ModeButton::rename, {"建物名変更", "名前変更を実行(Enter)"}},
        {ModeButton::remove, {"建物削除", "削除を実行(Enter)"}},
    };
    // Begins with `none` and ends with `upgrade`, two modes in which none of the four buttons may
    // show its execute text.
    const std::vector<MapMode> modes = {MapMode::none,   MapMode::transfer, MapMode::acquire,
                                        MapMode::rename, MapMode::remove,   MapMode::upgrade};
    for (MapMode mode : modes) {
        MapModeState state;
        state.current_mode = mode;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(std::string(map_mode_name(mode)) + " / button " + std::to_string(i));
            // Skips the leading `none`: button 0 is compared with modes[1], transfer, and button 3
            // with modes[4], remove.
            const bool active = modes[i + 1] == mode;
            const auto& [button, texts] = buttons[i];
            EXPECT_EQ(mode_button_label(state, button), active ? texts.second : texts.first);
        }
    }
}

// ---- Selections

TEST_F(MapModes, TransferSelectsOwnBuildingsInClickOrderAndToggles) {
    set_mode(game, MapMode::transfer);
    clear_events();
    click(2, 0);
    click(0, 0);
    click(1, 0);
    // The list keeps the order of the clicks, not the order on the map. Removing (0,0) from the
    // middle then leaves the other two in their order.
    EXPECT_EQ(game.modes.selected_tiles_for_transfer, (Tiles{{2, 0}, {0, 0}, {1, 0}}));
    click(0, 0);
    EXPECT_EQ(game.modes.selected_tiles_for_transfer, (Tiles{{2, 0}, {1, 0}}));
    // A selection is stored twice, in the mode's list and as a flag on the tile that the border is
    // drawn from. Both have to change together.
    EXPECT_FALSE(tile(0, 0).is_selected_for_transfer);
    EXPECT_TRUE(tile(2, 0).is_selected_for_transfer);
    EXPECT_EQ(tile_look(game.data, tile(2, 0), nullptr).selection_border, "yellow");
    EXPECT_EQ(events.trace, std::vector<std::string>(4, "tile"));  // each toggle redraws its tile

    // A rival's shop, a subsidiary's shop, natural houses and empty land are ignored silently.
    clear_events();
    // The four tiles cover the ways a click can miss: another company, a company of the same
    // group, natural houses and empty land. Being in the group is not enough for a transfer; the
    // building must be the main company's own.
    for (auto [x, y] : Tiles{{3, 0}, {4, 0}, {0, 1}, {9, 9}}) click(x, y);
    EXPECT_TRUE(events.trace.empty());
    EXPECT_EQ(game.modes.selected_tiles_for_transfer.size(), 2u);
}

TEST_F(MapModes, RenameAndDeleteAcceptOnlyOwnBuildings) {
    set_mode(game, MapMode::rename);
    for (auto [x, y] : Tiles{{1, 0}, {3, 0}, {0, 1}, {0, 0}}) click(x, y);
    // The rival's shop and the houses clicked in between drop out without disturbing the order of
    // the rest.
    EXPECT_EQ(game.modes.selected_tiles_for_rename, (Tiles{{1, 0}, {0, 0}}));
    EXPECT_TRUE(tile(1, 0).is_selected_for_rename);

    set_mode(game, MapMode::remove);
    // Switching modes directly, without Escape, must also clear the old list and the flag on its
    // tiles.
    EXPECT_TRUE(game.modes.selected_tiles_for_rename.empty());
    EXPECT_FALSE(tile(1, 0).is_selected_for_rename);
    for (auto [x, y] : Tiles{{4, 0}, {2, 0}}) click(x, y);
    // Delete mode has no list of its own and collects its tiles in the transfer list, with the
    // transfer flag.
    EXPECT_EQ(game.modes.selected_tiles_for_transfer, (Tiles{{2, 0}}));
    EXPECT_TRUE(tile(2, 0).is_selected_for_transfer);
}

TEST_F(MapModes, AcquireTakesOnlyBuildingsOutsideTheGroup) {
    set_mode(game, MapMode::acquire);
    clear_events();
    click(3, 0);
    EXPECT_EQ(game.modes.selected_tiles_for_acquisition, (Tiles{{3, 0}}));
    EXPECT_TRUE(tile(3, 0).is_selected_for_acquisition);
    EXPECT_TRUE(events.statuses.empty());

    // Own, subsidiary, natural and empty tiles are turned down with a message here, whereas
    // transfer mode ignores a wrong tile silently. The selection made before must survive these
    // clicks.
    for (auto [x, y] : Tiles{{0, 0}, {4, 0}, {0, 1}, {9, 9}}) {
        SCOPED_TRACE(x);
        clear_events();
        click(x, y);
        EXPECT_EQ(events.statuses, std::vector<std::string>{"ライバル企業の建物を選択してください。"});
    }
    EXPECT_EQ(game.modes.selected_tiles_for_acquisition, (Tiles{{3, 0}}));
    // A second click on a selected shop takes it out again, list entry and flag alike.
    click(3, 0);
    EXPECT_TRUE(game.modes.selected_tiles_for_acquisition.empty());
    EXPECT_FALSE(tile(3, 0).is_selected_for_acquisition);
}

TEST_F(MapModes, TransferAndDeleteShareOneListButEachStartsEmpty) {
    set_mode(game, MapMode::transfer);
    click(0, 0);
    click(1, 0);
    // Both modes use the same list and flag, so tiles left over from a transfer would be deleted
    // by the next Enter. The reverse switch below checks the same for tiles picked for deletion.
    set_mode(game, MapMode::remove);
    EXPECT_TRUE(game.modes.selected_tiles_for_transfer.empty());
    EXPECT_FALSE(tile(0, 0).is_selected_for_transfer);
    EXPECT_FALSE(tile(1, 0).is_selected_for_transfer);
    click(2, 0);
    set_mode(game, MapMode::transfer);
    EXPECT_TRUE(game.modes.selected_tiles_for_transfer.empty());
    EXPECT_FALSE(tile(2, 0).is_selected_for_transfer);
}

TEST_F(MapModes, TheExecuteButtonClickedLeavesTheModeAndDropsTheSelection) {
    set_mode(game, MapMode::transfer);
    click(0, 0);
    click(1, 0);
    // A full copy of the records, to show at the end that pressing the button handed over nothing.
    const std::vector<BuildingRecord> buildings = game.data.owned_buildings;
    clear_events();
    // Setting the active mode again only leaves it, although the button's label speaks of
    // executing. The transfer itself is reached through the Enter key.
    set_mode(game, MapMode::transfer);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_TRUE(game.modes.selected_tiles_for_transfer.empty());
    EXPECT_EQ(tile_look(game.data, tile(0, 0), nullptr).selection_border, "");
    EXPECT_EQ(tile_look(game.data, tile(1, 0), nullptr).selection_border, "");
    // One redraw for each of the two tiles losing its border, then the status. Without the redraws
    // the borders would stay on screen.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"tile", "tile", "status"}));
    EXPECT_EQ(game.data.owned_buildings, buildings);
}

// ---- Keys

TEST_F(MapModes, EscapeLeavesAnyModeAndResetsTheStatusWithoutOne) {
    // With no mode active Escape still writes the text, which clears whatever message stood there
    // before.
    on_key(game, GameKey::escape);
    EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kNone)});

    set_mode(game, MapMode::rename);
    click(0, 0);
    clear_events();
    on_key(game, GameKey::escape);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_TRUE(game.modes.selected_tiles_for_rename.empty());
    EXPECT_FALSE(tile(0, 0).is_selected_for_rename);
    EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kNone)});

    // Build mode marks no tiles; what has to go here is the chosen building, or it would outlast
    // its mode.
    set_mode(game, MapMode::build, catalogue_selection(game, "アパート"));
    on_key(game, GameKey::escape);
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_FALSE(game.modes.selected_building_info.has_value());
}

TEST_F(MapModes, ReturnDoesNothingWithAnEmptySelectionOrWithoutAnExecution) {
    for (MapMode mode : {MapMode::transfer, MapMode::acquire, MapMode::rename, MapMode::remove, MapMode::expand,
                         MapMode::upgrade}) {
        SCOPED_TRACE(std::string(map_mode_name(mode)));
        set_mode(game, mode);
        clear_events();
        // No answer is passed. With nothing selected, or in expand and upgrade, Enter must not
        // even write a status, and the mode stays on.
        on_key(game, GameKey::enter);
        EXPECT_TRUE(events.trace.empty());
        EXPECT_EQ(game.modes.current_mode, mode);
    }
    // Leaves the last mode of the loop, so that the final Enter is pressed with no mode active.
    on_key(game, GameKey::escape);
    clear_events();
    on_key(game, GameKey::enter);
    EXPECT_TRUE(events.trace.empty());
}

TEST_F(MapModes, ReturnAsksWhatEachModeNeedsAndCarriesTheSelectionOutWithTheAnswer) {
    // `x` is the column clicked in row 0, `picked` the choice or typed name, absent where a plain
    // yes is enough, and `outcome` the status that follows the leaving text.
    struct Case {
        MapMode mode;
        int x;
        ReturnAsk ask;
        std::optional<std::string> picked;
        const char* outcome;
    };
    // The rows share one game and run in this order, each on a different building. The checks
    // after the loop rely on all four results: owner, new name and cash.
    const Case cases[] = {
        {MapMode::transfer, 0, ReturnAsk::subsidiary, "本社不動産", "1件を子会社「本社不動産」に譲渡しました。"},
        {MapMode::acquire, 3, ReturnAsk::destination, std::string(kMain), "1件の店舗を「本社商事」へ移譲しました。"},
        {MapMode::rename, 1, ReturnAsk::name, "角の店", "1件の建物名を「角の店」に変更しました。"},
        {MapMode::remove, 2, ReturnAsk::confirm, std::nullopt, "1件の建物を削除し、¥750,000が戻りました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(map_mode_name(c.mode)));
        set_mode(game, c.mode);
        click(c.x, 0);
        // Enter works in two steps. This call only says what has to be asked; the request then
        // travels back inside the answer, so on_key gets the selection together with the reply.
        const ReturnRequest request = return_key_request(game);
        ASSERT_EQ(request.quote.ask, c.ask);
        clear_events();
        on_key(game, GameKey::enter, ReturnAnswer{request, c.picked, true});
        // The mode is left before the outcome is written; in the other order the leaving text
        // would overwrite the result.
        EXPECT_EQ(events.statuses, (std::vector<std::string>{std::string(kNone), c.outcome}));
        EXPECT_EQ(game.modes.current_mode, MapMode::none);
    }
    // What each box showed: the subsidiary choice, the acquisition's price, the prefilled name.
    set_mode(game, MapMode::transfer);
    click(1, 0);
    const ReturnRequest transfer = return_key_request(game);
    // The main company's only active direct subsidiary is the single entry, and index 0 preselects
    // it.
    EXPECT_EQ(transfer.choice, (Choice{"譲渡先を選択", "譲渡先の子会社を選択:", {"本社不動産"}, 0}));
    set_mode(game, MapMode::rename);
    click(1, 0);
    // The prefill is the building's current name, here the one the rename row gave it, not the
    // original コンビニ.
    EXPECT_EQ(return_key_request(game).quote.rename.prefill, "角の店");
    EXPECT_EQ(game.data.owned_buildings[0].owner, "本社不動産");
    EXPECT_EQ(game.data.current_company().cash, 10000000 - 1200000 + 750000);  // スーパー at 1.5 × 800,000; 小工場 L3 refunds half
}

TEST_F(MapModes, ReturnThatCannotAskSaysWhyAndAClosedBoxChangesNothing) {
    // Short of cash: said at once, the mode and the selection stay.
    game.data.current_company_record()->cash = 1199999;
    set_mode(game, MapMode::acquire);
    // The shop costs 1,200,000, one yen more than the cash set above.
    click(3, 0);
    EXPECT_EQ(return_key_request(game).quote.ask, ReturnAsk::nothing);
    clear_events();
    on_key(game, GameKey::enter);
    EXPECT_EQ(events.statuses, std::vector<std::string>{"現金が不足しています。必要総額: ¥1,200,000"});
    // This refusal does not leave the mode: there is no leaving text, and the player can change
    // the selection or find the cash without clicking it all again.
    EXPECT_EQ(game.modes.selected_tiles_for_acquisition, (Tiles{{3, 0}}));

    // Closing the boxes: nothing happens but leaving the mode (a rename says it was cancelled).
    for (MapMode mode : {MapMode::transfer, MapMode::acquire, MapMode::rename, MapMode::remove}) {
        SCOPED_TRACE(std::string(map_mode_name(mode)));
        // Undoes the shortage set up above, so that acquire gets as far as its question.
        game.data.current_company_record()->cash = 10000000;
        set_mode(game, mode);
        // Acquire needs the rival's shop in column 3; the other modes take the main company's
        // building in column 0.
        click(mode == MapMode::acquire ? 3 : 0, 0);
        clear_events();
        // No choice and no yes: the answer a closed box gives. The request is still a real one for
        // the current selection.
        on_key(game, GameKey::enter, ReturnAnswer{return_key_request(game), std::nullopt, false});
        EXPECT_EQ(events.statuses.front(), kNone);
        // Rename adds its message about the cancelling after the leaving text; the other three
        // write only the latter.
        EXPECT_EQ(events.statuses.size(), mode == MapMode::rename ? 2u : 1u);
        EXPECT_EQ(game.modes.current_mode, MapMode::none);
        EXPECT_EQ(game.data.owned_buildings.size(), 5u);
        EXPECT_EQ(game.data.current_company().cash, 10000000);
    }

    // Without an active direct subsidiary a transfer asks nothing and says so.
    game.data.sub_companies_data.find("本社不動産")->status = "bankrupt";
    set_mode(game, MapMode::transfer);
    click(0, 0);
    EXPECT_EQ(return_key_request(game).quote.ask, ReturnAsk::nothing);
    clear_events();
    on_key(game, GameKey::enter);
    // Unlike the cash shortage, this refusal writes the leaving text before the reason.
    EXPECT_EQ(events.statuses, (std::vector<std::string>{std::string(kNone), "譲渡可能な子会社（直系）がありません。"}));
}

TEST_F(MapModes, ZAndXStepTheZoomBetweenItsLimitsWithoutAStatus) {
    // More presses than needed, to show that the zoom stops at 2.0. A tile is 100 pixels wide at
    // scale 1, so 200 here.
    for (int i = 0; i < 11; ++i) on_key(game, GameKey::zoom_in);
    EXPECT_DOUBLE_EQ(game.scale, 2.0);
    EXPECT_EQ(tile_side(game.scale), 200);
    game.scale = 1.0;
    // Seven steps to the smallest designed size, then the overview steps 0.2, 0.15 and 0.1.
    const std::pair<int, int> sides[] = {{7, 30}, {8, 20}, {9, 15}, {10, 10}, {11, 10}};
    int pressed = 0;
    for (const auto& [presses, side] : sides) {
        // `pressed` carries over between rows, so each row adds only the missing presses: the
        // first seven, the others one each.
        for (; pressed < presses; ++pressed) on_key(game, GameKey::zoom_out);
        EXPECT_EQ(tile_side(game.scale), side) << presses;
    }
    EXPECT_DOUBLE_EQ(game.scale, 0.1);
    EXPECT_TRUE(events.statuses.empty());
    // And back up through the same steps.
    for (double expected : {0.15, 0.2, 0.3, 0.4}) {
        on_key(game, GameKey::zoom_in);
        EXPECT_DOUBLE_EQ(game.scale, expected);
    }

    // At the limits nothing changes and nothing is redrawn.
    game.scale = 0.1;
    // The steps above may have left redraws in the trace; only the two presses at the limits may
    // count here.
    clear_events();
    on_key(game, GameKey::zoom_out);
    game.scale = 2.0;
    on_key(game, GameKey::zoom_in);
    EXPECT_DOUBLE_EQ(game.scale, 2.0);
    EXPECT_TRUE(events.trace.empty());
}

TEST(Zoom, TileTextKeepsItsSizeFromTheSmallestDesignedStepToFullSizeAndHidesUnderSixPixels) {
    struct Case {
        int design_px;
        double scale;
        int px;
    };
    // Above full size the text grows with the scale and is cut to whole pixels: 6 × 1.1 = 6.6
    // gives 6. From 0.3 to 1.0 it keeps its size. Below that it shrinks in proportion to 0.3: 10 ×
    // 0.2 / 0.3 is about 6.7, shown as 6, while 8 gives about 5.3, under six pixels, and is hidden
    // as 0.
    const Case cases[] = {{8, 1.0, 8}, {8, 0.3, 8}, {6, 0.5, 6}, {10, 2.0, 20}, {8, 1.5, 12}, {6, 1.1, 6},
                          {10, 0.2, 6}, {8, 0.2, 0}, {10, 0.15, 0}, {6, 0.1, 0}};
    for (const Case& c : cases) EXPECT_EQ(tile_text_px(c.design_px, c.scale), c.px) << c.design_px << " " << c.scale;
}

// ---- Plain clicks

TEST_F(MapModes, AClickWithoutAModeOrInExpandShowsTheTooltip) {
    for (MapMode mode : {MapMode::none, MapMode::expand}) {
        SCOPED_TRACE(std::string(map_mode_name(mode)));
        // Setting `none` is skipped because the fixture starts without a mode.
        if (mode != MapMode::none) set_mode(game, mode);
        clear_events();
        click(2, 0);
        click(9, 9);
        click(0, 1);
        // Three kinds of tooltip: a building with its owner and level, empty land with just its
        // type, and houses, which show level 1 although the fixture sets none.
        EXPECT_EQ(events.statuses, (std::vector<std::string>{"建物: 小工場\n所有者: 本社商事\nレベル: 3", "タイプ: empty",
                                                             "建物: 住居\n所有者: 住民\nレベル: 1"}));
        EXPECT_EQ(game.modes.current_mode, mode);
    }
}

TEST_F(MapModes, AClickOffTheMapOrOnAMapWithoutTilesIsIgnored) {
    set_mode(game, MapMode::transfer);
    clear_events();
    // Columns run from 0 to 49, so 50 is the first one past the edge; the next call tries a
    // negative one.
    on_tile_clicked(game, 50, 0);
    on_tile_clicked(game, -1, 3);
    game.map.clear();
    on_tile_clicked(game, 0, 0);
    on_key(game, GameKey::escape);  // leaving works without tiles too
    // The single text comes from Escape. None of the three clicks, not even the one at (0,0) on
    // the cleared map, wrote anything.
    EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kNone)});
}

TEST(CatalogueSelection, CopiesTheRowWithItsNameAndKnowsBrands) {
    Game game = StateBuilder(kMain).game();
    // Brands are stored in the game's own data, not in the building catalogue, so this one exists
    // only in this game.
    game.data.restaurant_brands.set("ジェミニバーガー", BrandRecord{60000, "commercial"});
    const auto hq = catalogue_selection(game, "本社ビル");
    // Has to stop the test when the row is not found, since the checks below dereference the
    // result.
    ASSERT_TRUE(hq);
    EXPECT_EQ(hq->name, "本社ビル");
    EXPECT_EQ(hq->cost, 100000000);
    EXPECT_EQ(hq->type, "office");
    EXPECT_EQ(hq->limit, 1);
    EXPECT_FALSE(hq->is_brand);
    EXPECT_EQ(catalogue_selection(game, "マンション")->population, 100);
    // The two lookups do not overlap: a brand is not found in the catalogue, and below a catalogue
    // building is not found among the brands. A caller must know which kind it has.
    EXPECT_FALSE(catalogue_selection(game, "ジェミニバーガー"));

    const auto brand = brand_selection(game, "ジェミニバーガー");
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->cost, 60000);
    EXPECT_EQ(brand->type, "commercial");
    EXPECT_TRUE(brand->is_brand);
    // A brand's selection takes cost and type from its record, and its count of built shops starts
    // at 0.
    EXPECT_EQ(brand->built_count, 0);
    EXPECT_FALSE(brand_selection(game, "アパート"));
}

}  // namespace
}  // namespace mg
