// Transfer, acquisition, renaming and demolition of selected tiles, and the bulk transfer by kind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "construction/bulk_tools.hpp"
#include "construction/map_modes.hpp"
#include "map_fixture.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

// Each test builds a fresh Fixture, enters a mode, clicks tiles to fill that mode's selection in
// game.modes, and then runs the matching execute function. The bulk transfer by kind is the
// exception: it takes criteria and needs no selection. Acquisition has a step in between, since
// the quote is made first and handed back on execution. Results are checked in the building
// records, in the map tiles, which hold their own copy of owner and name, and in the last status
// text.
constexpr std::string_view kMain = kDefaultCompanyName;

// The main company (cash 10,000,000) with two subsidiaries (one bankrupt), a second directly run
// company and a rival; buildings at (0,0) main スーパー, (1,0) main 小工場 level 2,
// (2,0) main アパート renamed 寮, (3,0) rival コンビニ renamed 角の店, (4,0) second company's モール.
struct Fixture {
    StateBuilder builder{kMain, 10000000};
    Game game;
    RecordingEvents events;

    // The buildings are renamed in the builder's data before builder.game() is called, so the game
    // starts out with those names. Only the shown name changes; the kind stays what the building
    // call gave.
    Fixture() {
        builder.sub("子会社A", 0, kMain).sub("子会社B", 0, kMain).status("子会社B", "bankrupt");
        builder.player("第二の会社", 0).rival("ライバル", 1000);
        builder.building(kMain, "スーパー", 1, 0, 0).building(kMain, "小工場", 2, 1, 0).building(kMain, "アパート", 1, 2, 0);
        builder.building("ライバル", "コンビニ", 1, 3, 0).building("第二の会社", "モール", 1, 4, 0);
        // The indices follow the order of the building calls above: 2 is the アパート and 3 is the
        // rival's コンビニ.
        builder.data().owned_buildings[2].name = "寮";
        builder.data().owned_buildings[3].name = "角の店";
        game = builder.game();
        test::fill_map(game);
        test::stand_buildings(game);
        game.set_events(&events);
    }
    // The texts from entering the mode and clicking are dropped, so a later check sees what the
    // execute call says. The mode and the selection stay as the clicks left them.
    void select(MapMode mode, const std::vector<std::pair<int, int>>& tiles) {
        set_mode(game, mode);
        for (auto [x, y] : tiles) on_tile_clicked(game, x, y);
        events.statuses.clear();
    }
    // The reference points into owned_buildings, so call this again after an operation instead of
    // keeping the result. A missing building throws, which fails the test.
    const BuildingRecord& at(int x, int y) const {
        for (const BuildingRecord& b : game.data.owned_buildings)
            if (b.x == x && b.y == y) return b;
        throw std::logic_error("no building");
    }
};

TEST(Transfer, MovesTheSelectionToAnActiveDirectSubsidiary) {
    Fixture f;
    EXPECT_EQ(transfer_candidates(f.game.data), std::vector<std::string>{"子会社A"});
    f.select(MapMode::transfer, {{0, 0}, {2, 0}, {3, 0}});  // the rival's tile is not selectable
    EXPECT_EQ(f.game.modes.selected_tiles_for_transfer.size(), 2u);

    EXPECT_TRUE(execute_transfer(f.game, "子会社A").changed);

    EXPECT_EQ(f.at(0, 0).owner, "子会社A");
    EXPECT_EQ(f.at(2, 0).owner, "子会社A");
    // The owner is stored on the tile as well as in the record, and a transfer has to change both.
    EXPECT_EQ(f.game.map.at(2, 0)->owner, "子会社A");
    EXPECT_EQ(f.at(1, 0).owner, kMain);
    EXPECT_FALSE(f.game.map.at(0, 0)->is_selected_for_transfer);
    EXPECT_EQ(f.game.modes.current_mode, MapMode::none);
    EXPECT_EQ(f.events.statuses.back(), "2件を子会社「子会社A」に譲渡しました。");
}

TEST(Transfer, WithoutSubsidiaryOrAfterACompanySwitchNothingMoves) {
    Fixture f;
    // 子会社B is bankrupt from the start, so this leaves no candidate at all.
    f.game.data.sub_companies_data.find("子会社A")->status = "bankrupt";
    f.select(MapMode::transfer, {{0, 0}});
    execute_transfer(f.game, "子会社A");
    EXPECT_EQ(f.at(0, 0).owner, kMain);
    EXPECT_EQ(f.events.statuses.back(), "譲渡可能な子会社（直系）がありません。");

    // A selection made by the main company is not carried out for another one.
    Fixture g;
    g.select(MapMode::remove, {{0, 0}, {1, 0}});
    g.game.data.switch_player_company("第二の会社");
    // Both tiles still belong to the main company, so none of them counts for the company now in
    // charge: no record goes and the refund is ¥0.
    execute_bulk_delete(g.game, true);
    EXPECT_EQ(g.game.data.owned_buildings.size(), 5u);
    EXPECT_EQ(g.events.statuses.back(), "0件の建物を削除し、¥0が戻りました。");
}

TEST(BulkTransfer, DialogListsCategoriesThenNamesAndMatchesAnyCriterion) {
    Fixture f;
    std::vector<std::string> texts;
    for (const TransferDialogEntry& e : transfer_dialog_entries(f.game.data)) texts.push_back(e.text);
    // The list covers the main company's own buildings under their shown names, so the アパート
    // appears as 寮. The rival's shop and the second company's モール are absent.
    EXPECT_EQ(texts, (std::vector<std::string>{"住居 (全種)", "商業 (全種)", "工業 (全種)", "--- 個別指定 ---", "スーパー",
                                               "寮", "小工場"}));
    const std::vector<TransferCriterion> criteria{{"category", "industrial"}, {"name", "寮"}};
    // One criterion is enough: the 小工場 at (1,0) matches by category and 寮 at (2,0) by name, though
    // neither matches both.
    EXPECT_EQ(bulk_transfer_matches(f.game.data, criteria), (TileCoords{{1, 0}, {2, 0}}));
    execute_bulk_transfer(f.game, criteria, "子会社A");
    EXPECT_EQ(f.at(1, 0).owner, "子会社A");
    EXPECT_EQ(f.events.statuses.back(), "2件の建物を子会社「子会社A」に譲渡しました。");

    execute_bulk_transfer(f.game, {{"category", "restaurant"}}, "子会社A");
    EXPECT_EQ(f.events.statuses.back(), "譲渡対象の建物が見つかりませんでした。");
}

TEST(Acquisition, ARenamedBuildingIsPricedAndPaidByItsKind) {
    Fixture f;
    f.select(MapMode::acquire, {{3, 0}, {0, 0}, {4, 0}});  // own and group tiles are refused
    ASSERT_EQ(f.game.modes.selected_tiles_for_acquisition, (TileCoords{{3, 0}}));
    const AcquisitionQuote quote = quote_acquisition(f.game);
    EXPECT_DOUBLE_EQ(quote.total, 225000);  // 1.5 × 150,000 for a コンビニ shown as 角の店
    EXPECT_EQ(quote.text, "1件の店舗をまとめて買収します。\n合計コスト: ¥225,000\n\n移譲先の会社を選択してください:");
    // The buyer itself is a possible destination, besides its active subsidiary. The bankrupt
    // subsidiary and the second company are not offered.
    EXPECT_EQ(quote.destinations, (std::vector<std::string>{std::string(kMain), "子会社A"}));

    EXPECT_TRUE(execute_bulk_acquisition(f.game, quote, "子会社A").changed);
    // The main company pays even though the shop goes to the subsidiary.
    EXPECT_DOUBLE_EQ(f.game.data.current_company().cash, 10000000 - 225000);
    EXPECT_DOUBLE_EQ(f.game.data.player_companies.find(kMain)->cash, 10000000 - 225000);
    // The seller receives the plain value of 150,000, not the 225,000 paid, so the extra half does
    // not reach the rival.
    EXPECT_DOUBLE_EQ(f.game.data.rival_companies.find("ライバル")->cash, 1000 + 150000);
    EXPECT_EQ(f.at(3, 0).owner, "子会社A");
    EXPECT_EQ(f.events.statuses.back(), "1件の店舗を「子会社A」へ移譲しました。");
}

TEST(Acquisition, OnlyBuildingsStillForSaleWhenTheDialogClosesArePaidFor) {
    Fixture f;
    f.select(MapMode::acquire, {{3, 0}});
    const AcquisitionQuote quote = quote_acquisition(f.game);
    // While the dialog is open the rival joins the group: its shop is no longer for sale.
    f.game.data.rival_companies.find("ライバル")->ownership.set(kMain, 0.6);
    // The quote still says 225,000, but execution looks at the ownership again and charges for
    // what it can still buy, here nothing.
    execute_bulk_acquisition(f.game, quote, "子会社A");
    EXPECT_DOUBLE_EQ(f.game.data.current_company().cash, 10000000);
    EXPECT_DOUBLE_EQ(f.game.data.rival_companies.find("ライバル")->cash, 1000);
    EXPECT_EQ(f.at(3, 0).owner, "ライバル");
    EXPECT_EQ(f.events.statuses.back(), "0件の店舗を「子会社A」へ移譲しました。");
}

TEST(Acquisition, CashShortKeepsTheModeAndTheSelection) {
    Fixture f;
    // One yen below the price of 225,000. It is set before the quote, because the quote already
    // carries the affordable flag.
    f.game.data.current_company_record()->cash = 224999;
    f.select(MapMode::acquire, {{3, 0}});
    const AcquisitionQuote quote = quote_acquisition(f.game);
    EXPECT_FALSE(quote.affordable);
    execute_bulk_acquisition(f.game, quote, "子会社A");
    EXPECT_EQ(f.events.statuses.back(), "現金が不足しています。必要総額: ¥225,000");
    EXPECT_EQ(f.game.modes.current_mode, MapMode::acquire);
    EXPECT_EQ(f.game.modes.selected_tiles_for_acquisition.size(), 1u);
    EXPECT_EQ(f.at(3, 0).owner, "ライバル");
}

TEST(Rename, ChangesOnlyTheShownNameAndBlankCancels) {
    Fixture f;
    f.select(MapMode::rename, {{0, 0}, {1, 0}});
    EXPECT_EQ(rename_prompt(f.game).title, "建物名一括変更 (2件)");
    // The prefill is the name of the first selected tile.
    EXPECT_EQ(rename_prompt(f.game).prefill, "スーパー");
    // Leading and trailing blanks are trimmed, including the full-width space U+3000.
    execute_bulk_rename(f.game, "\u3000駅前 ");
    EXPECT_EQ(f.at(0, 0).name, "駅前");
    // The kind survives the new name, and prices depend on it, as the acquisition test shows.
    EXPECT_EQ(f.at(0, 0).kind(), "スーパー");
    EXPECT_EQ(f.at(1, 0).kind(), "小工場");
    EXPECT_EQ(f.game.map.at(1, 0)->building_name, "駅前");
    EXPECT_EQ(f.events.statuses.back(), "2件の建物名を「駅前」に変更しました。");

    f.select(MapMode::rename, {{0, 0}});
    // A name of nothing but blanks counts as cancelling: the old name stays, but the mode still
    // ends.
    execute_bulk_rename(f.game, "  ");
    EXPECT_EQ(f.at(0, 0).name, "駅前");
    EXPECT_EQ(f.events.statuses.back(), "名前の変更をキャンセルしました。");
    EXPECT_EQ(f.game.modes.current_mode, MapMode::none);
}

TEST(Delete, RefundsHalfTheAssetValueAndFreesTheTiles) {
    Fixture f;
    f.select(MapMode::remove, {{0, 0}, {1, 0}});
    EXPECT_EQ(delete_question(f.game).text, "2件の建物を削除しますか？\n（資産価値の50%が戻ります）");
    execute_bulk_delete(f.game, true);
    // スーパー 800,000 × 1 / 2 + 小工場 500,000 × 2 / 2
    EXPECT_DOUBLE_EQ(f.game.data.current_company().cash, 10000000 + 900000);
    EXPECT_EQ(f.game.data.owned_buildings.size(), 3u);
    EXPECT_EQ(f.game.map.at(1, 0)->map_type, TileType::empty);
    // The 小工場 stood at level 2, so the tile's level is reset together with its type.
    EXPECT_EQ(f.game.map.at(1, 0)->level, 1);
    EXPECT_EQ(f.events.statuses.back(), "2件の建物を削除し、¥900,000が戻りました。");

    f.select(MapMode::remove, {{2, 0}});
    // Answering no removes nothing but ends the mode all the same.
    execute_bulk_delete(f.game, false);
    EXPECT_EQ(f.game.data.owned_buildings.size(), 3u);
    EXPECT_EQ(f.game.modes.current_mode, MapMode::none);
}

}  // namespace
}  // namespace mg
