// Research, landmarks and the map tools on the gameplay screen: the dialogs the buttons open, the
// build buttons added during play and after a load, and a landmark laid out on the map view.
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "actions/research.hpp"
#include "construction/landmarks.hpp"
#include "dialogs/bulk_acquire_dialog.hpp"
#include "dialogs/create_brand_dialog.hpp"
#include "dialogs/landmark_dialog.hpp"
#include "dialogs/research_dialog.hpp"
#include "dialogs/transfer_selection_dialog.hpp"
#include "map/zoom.hpp"
#include "qt_test_helpers.hpp"
#include "screen_fixture.hpp"
#include "state/save_file.hpp"
#include "qt_test_main.hpp"

using mg::test::ScreenFixture;
using mg::test::StateBuilder;
using mg::test::when_dialog_opens;

namespace {

// Decodes a UTF-8 literal into a QString, so the Japanese texts below compare equal to what the
// widgets return.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

/// The labels of the build menu, from its heading down to "--- 経営メニュー ---".
QStringList build_menu(const mg::ui::GamePlayScreen& screen) {
    QStringList labels;
    QLabel* heading = nullptr;
    // The heading is found by its exact text among all descendants of the screen, so the depth of
    // the menu does not matter. Without a match the result is an empty list.
    for (QLabel* label : screen.findChildren<QLabel*>())
        if (label->text() == q("--- 建設メニュー ---")) heading = label;
    if (!heading) return labels;
    QLayout* layout = heading->parentWidget()->layout();
    // Walks the layout by position, because a button inserted during play has to be seen where it
    // stands on screen; findChildren would not show its place in the layout.
    for (int i = layout->indexOf(heading) + 1; i < layout->count(); ++i) {
        // widget() is null for spacers and nested layouts. qobject_cast turns null into null, so
        // such items are skipped.
        QWidget* w = layout->itemAt(i)->widget();
        // The first label after the heading ends the menu and is returned as the last entry. A
        // test can therefore check that a button stands directly above it.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            labels << label->text();
            break;
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) labels << button->text();
    }
    return labels;
}

/// The pointer moves over the map view to `pos`, wherever the scroll area shows it.
void hover(QWidget* view, QPoint pos) {
    // The event goes straight to the view, in its own coordinates, so the real mouse pointer plays
    // no part. sendEvent returns after the view has handled it, and the outline can be checked on
    // the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(view->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

// Returns the rows from top to bottom, including disabled ones such as separators and
// placeholders.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

// Each slot builds its own state and screen, so no test depends on another. The handler for a
// dialog is registered before the click or key that opens it, because that call returns only once
// the dialog has been dealt with.
class MapToolsTest : public QObject {
    Q_OBJECT
private slots:
    void research_greys_the_entry_and_inserts_the_tower_button_at_once();
    void landmark_dialog_lists_and_placement_refuses_then_lays_out();
    void landmark_and_build_buttons_come_back_after_a_load();
    void bulk_transfer_by_category();
    void return_carries_out_transfer_and_acquisition();
    void return_carries_out_rename_and_demolition();
    void brand_dialog_creates_brands_with_their_buttons();
};

void MapToolsTest::research_greys_the_entry_and_inserts_the_tower_button_at_once() {
    StateBuilder builder("本社", 10000000);
    // Exactly the price of the first entry, which puts the test on the boundary between affordable
    // and too expensive.
    builder.data().research_points = 500;
    ScreenFixture f(builder);
    const QString tower = q("タワーマンション (¥5,000,000)");
    QVERIFY(!build_menu(*f.screen).contains(tower));

    QStringList menu_when_box_opened;
    // Records the menu at the moment the completion box is shown. Looking only afterwards could
    // not tell whether the button was there before the box closed.
    f.boxes.on_show = [&] { menu_when_box_opened = build_menu(*f.screen); };
    // A failed check inside the handler returns from the lambda, not from the test. The flag is
    // set after the last check, so it also proves that the handler ran to its end.
    bool checked = false;
    when_dialog_opens<mg::ui::ResearchDialog>([&](mg::ui::ResearchDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), q("研究開発"));
        QCOMPARE(dialog->points_label()->text(), q("研究ポイント: 500 RP"));
        QCOMPARE(texts(dialog->list()), (QStringList{q("高層建築技術 (500 RP)"), q("物流改善 (300 RP)"),
                                                     q("マーケティング (300 RP)"), q("超高層建築技術 (1500 RP)"),
                                                     q("国際物流網 (2000 RP)")}));
        QVERIFY(!dialog->button()->isEnabled());
        dialog->list()->setCurrentRow(3);  // 1,500 points: not enough
        QVERIFY(!dialog->button()->isEnabled());
        dialog->list()->setCurrentRow(0);
        QCOMPARE(dialog->description_label()->text(), q("説明: 新しい建物「タワーマンション」が建設可能になる。"));
        QVERIFY(dialog->button()->isEnabled());
        // The research is carried out while the dialog stays open, so the checks that follow read
        // the refreshed widgets of this same dialog.
        dialog->button()->click();

        // Exactly 500 points leave 0; the entry is marked and greyed, the selection cleared.
        QCOMPARE(dialog->points_label()->text(), q("研究ポイント: 0 RP"));
        QCOMPARE(dialog->list()->item(0)->text(), q("高層建築技術 (500 RP) (研究済み)"));
        QCOMPARE(dialog->list()->item(0)->foreground().color(), QColor(Qt::gray));
        QCOMPARE(dialog->description_label()->text(), q("説明: "));
        QVERIFY(!dialog->button()->isEnabled());
        dialog->list()->setCurrentRow(0);
        QVERIFY(!dialog->button()->isEnabled());  // researched already
        checked = true;
        // Research does not close the dialog, so the handler does; otherwise the click that opened
        // it would not return.
        dialog->reject();
    });
    f.click(q("研究開発"));
    QVERIFY(checked);

    QCOMPARE(f.boxes.shown.size(), std::size_t{1});
    QCOMPARE(f.boxes.shown[0], (mg::MessageBox{mg::BoxKind::information, "研究完了", "「高層建築技術」の研究が完了しました。"}));
    // The button stood directly above the management menu while the box was still open.
    QCOMPARE(menu_when_box_opened.mid(menu_when_box_opened.size() - 2), (QStringList{tower, q("--- 経営メニュー ---")}));
    // The menu is unchanged after the box has closed, so the button was inserted once and not
    // added again.
    QCOMPARE(build_menu(*f.screen), menu_when_box_opened);
    QCOMPARE(f.label("research_points"), q("研究ポイント: 0 RP"));

    // The inserted button has to work like the others: it starts build mode, and a click on a tile
    // builds the tower. The cash falls from 10,000,000 by 5,000,000.
    f.click(tower);
    QCOMPARE(f.screen->status_text(), q("建設モード: タワーマンション を選択中。(ESCでキャンセル)"));
    f.click_tile(4, 4);
    QCOMPARE(f.game->data.owned_buildings.back().name, std::string("タワーマンション"));
    QCOMPARE(f.game->data.current_company().cash, 5000000.0);
}

void MapToolsTest::landmark_dialog_lists_and_placement_refuses_then_lays_out() {
    StateBuilder builder("本社", 900000000);
    // The techs are set directly instead of being researched, so both landmarks are on the list
    // from the start.
    builder.data().unlocked_techs = {"global_logistics", "super_high_rise"};
    ScreenFixture f(builder);
    mg::Game& game = *f.game;
    // The house stands inside the 4 × 4 area that starts at (10, 10) and covers 10 to 13 both
    // ways. One occupied cell is enough for a refusal.
    game.map.at(12, 13)->map_type = mg::TileType::residential;  // a residents' house
    // The tile was changed directly in the game data, so the screen has to be told to redraw it.
    f.screen->update_all_tile_colors();

    // Accepting before any selection does nothing.
    when_dialog_opens<mg::ui::LandmarkDialog>([](mg::ui::LandmarkDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), q("巨大プロジェクト建設"));
        QCOMPARE(texts(dialog->list()), (QStringList{q("国際空港 (コスト: ¥500,000,000) - 4x4マス"),
                                                     q("ランドマークタワー (コスト: ¥300,000,000) - 2x2マス")}));
        QVERIFY(dialog->button()->isEnabled());
        dialog->button()->click();
    });
    // Sets a known message first. If it is still there after the click, the dialog reported
    // nothing.
    f.game->events().status("前の知らせ");
    f.click(q("巨大プロジェクト建設"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    QCOMPARE(f.screen->status_text(), q("前の知らせ"));

    when_dialog_opens<mg::ui::LandmarkDialog>([](mg::ui::LandmarkDialog* dialog) {
        dialog->list()->setCurrentRow(0);
        QCOMPARE(dialog->description_label()->text(), q("説明: マップ全体の商業施設の売上が15%上昇する。"));
        dialog->button()->click();
    });
    f.click(q("巨大プロジェクト建設"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::build_landmark);
    QCOMPARE(f.screen->status_text(), q("ランドマーク建設モード: 国際空港 を建設する場所を選んでください。"));

    // Off the map at x 47, and over the residents' house: outlined in red and refused, the mode stays.
    mg::ui::MapView* view = f.screen->map_view();
    // From x 47 only the columns 47, 48 and 49 are left for a building four tiles wide. The area
    // from (10, 10) fits on the map but contains the house.
    for (auto [x, y] : {std::pair{47, 0}, std::pair{10, 10}}) {
        hover(view, view->tile_rect(x, y).center());
        // The outline is cut off at the map's edge. At x 47 it is min(4, 3) × 101 - 1 = 302 pixels
        // wide, at x 10 it is 403. The height is four tiles with three gaps, 4 × 101 - 1 = 403, in
        // both cases.
        QCOMPARE(view->footprint_rect(), QRect(x * 101, y * 101, std::min(4, 50 - x) * 101 - 1, 403));
        QVERIFY(!view->footprint_fits());
        f.click_tile(x, y);
        QCOMPARE(f.screen->status_text(), q("建設するための十分な広さの空き地がありません。"));
        // The mode survives a refusal, so the player can pick another place without opening the
        // dialog again.
        QCOMPARE(game.modes.current_mode, mg::MapMode::build_landmark);
    }
    hover(view, view->tile_rect(20, 10).center());
    QVERIFY(view->footprint_fits());
    // Reads the colour from the painted widget, one pixel in from the outline's corner, so the
    // test covers the drawing and not only the stored rectangle.
    QCOMPARE(view->grab(view->footprint_rect()).toImage().pixelColor(1, 1), QColor(0, 230, 0));
    f.click_tile(20, 10);
    QCOMPARE(f.screen->status_text(), q("巨大プロジェクト「国際空港」が完成しました！"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    QCOMPARE(view->footprint_rect(), QRect());  // the outline goes with the mode
    // 900,000,000 less the airport's 500,000,000. The two refused clicks before it cost nothing.
    QCOMPARE(f.label("cash"), q("現金: ¥400,000,000"));
    const QRect area = view->tile_rect(20, 10);
    // The finished landmark is 4 × 100 = 400 pixels a side, without the three gaps that the
    // 403-pixel outline included. Asking for its far corner (23, 13) gives the same rectangle.
    QCOMPARE(area, QRect(20 * 101, 10 * 101, 400, 400));
    QCOMPARE(view->tile_rect(23, 13), area);

    // The tower is now the only entry; with less cash than its price it cannot be started.
    game.data.current_company_record()->cash = 299999999;
    when_dialog_opens<mg::ui::LandmarkDialog>([](mg::ui::LandmarkDialog* dialog) {
        QCOMPARE(texts(dialog->list()), QStringList{q("ランドマークタワー (コスト: ¥300,000,000) - 2x2マス")});
        dialog->list()->setCurrentRow(0);
        QVERIFY(!dialog->button()->isEnabled());
        dialog->reject();
    });
    f.click(q("巨大プロジェクト建設"));
    // Marks the tower as built without placing it, which is enough to empty the list. The
    // placeholder row that then appears must not enable the button, even when it is selected.
    game.data.landmark_data.find("ランドマークタワー")->is_built = true;
    when_dialog_opens<mg::ui::LandmarkDialog>([](mg::ui::LandmarkDialog* dialog) {
        QCOMPARE(texts(dialog->list()), QStringList{q("建設可能なプロジェクトがありません。")});
        QVERIFY(!dialog->button()->isEnabled());
        dialog->list()->setCurrentRow(0);
        QVERIFY(!dialog->button()->isEnabled());
        dialog->reject();
    });
    f.click(q("巨大プロジェクト建設"));
}

void MapToolsTest::landmark_and_build_buttons_come_back_after_a_load() {
    StateBuilder builder("本社", 900000000);
    builder.data().unlocked_techs = {"global_logistics"};
    builder.data().research_points = 500;
    ScreenFixture f(builder);
    mg::Game& game = *f.game;
    // Research, brands and landmark are all made before saving, so the second screen can know them
    // only from the saved string.
    mg::research(game, "high_rise");
    game.data.restaurant_brands.set("麺屋", {20000, "commercial"});
    game.data.restaurant_brands.set("寿司屋", {120000, "commercial"});
    // Starts the placement directly, without the dialog, which has its own test.
    mg::start_landmark_placement(game, "国際空港");
    // The last position where the landmark fits: 46 + 4 = 50, the width of the map. Its far corner
    // is the last tile, (49, 49).
    f.click_tile(46, 46);
    QCOMPARE(game.map.at(49, 49)->map_type, mg::TileType::covered_by_landmark);

    // Loads into a separately built game, so nothing can be carried over in memory from the first
    // one. It is declared before the screen that uses it and is therefore destroyed after it.
    auto loaded = std::make_unique<mg::Game>(StateBuilder().game(3));
    // Loading reports failure through its result. Checking it here keeps a broken load from
    // showing up later as a missing button.
    QVERIFY(mg::load_from_string(mg::save_to_string(game.data, game.map), loaded->data, loaded->map).ok);
    mg::test::BoxRecorder boxes;
    mg::ui::GamePlayScreen screen(*loaded, boxes.presenter());
    screen.resize(1600, 900);
    screen.show();

    const QStringList menu = build_menu(screen);
    // The last four entries are the tower unlocked by research, the two brands in the order they
    // were set, and the closing heading.
    QCOMPARE(menu.mid(menu.size() - 4), (QStringList{q("タワーマンション (¥5,000,000)"), q("麺屋 (¥20,000)"),
                                                     q("寿司屋 (¥120,000)"), q("--- 経営メニュー ---")}));

    // One piece over its sixteen cells at every zoom, in the current company's colour.
    mg::ui::MapView* view = screen.map_view();
    for (double scale : {1.0, 0.3, 2.0}) {
        // The scale is written directly into the game, so apply_zoom has to be called for the view
        // to lay itself out again.
        loaded->scale = scale;
        view->apply_zoom();
        const int side = mg::tile_side(scale);
        // The origin counts the gaps of the tiles before it, the size does not. At scale 0.3 the
        // side is 30, so the area starts at 46 × 31 = 1426 and is 120 pixels wide.
        const QRect area(46 * (side + 1), 46 * (side + 1), 4 * side, 4 * side);
        QCOMPARE(view->tile_rect(49, 49), area);
        QCOMPARE(view->tile_rect(46, 46), area);
        const QImage image = view->grab(area).toImage();
        // The first point lies in the second cell of the top row, the other towards the lower
        // right. Equal colours show one surface instead of separately coloured cells.
        QCOMPARE(image.pixelColor(side + side / 2, side / 2 + 3), image.pixelColor(3 * side, 3 * side));
        // Separate cells would leave a gap at exactly this pixel, since the second cell begins at
        // side + 1, and the window would show through.
        QVERIFY(image.pixelColor(side, side) != view->palette().window().color());
    }
}

void MapToolsTest::bulk_transfer_by_category() {
    StateBuilder builder("本社", 1000000);
    // Without coordinates the buildings stand along row 0 in this order; the checks below rely on
    // the third one being at (2, 0).
    builder.building("本社", "集合住宅").building("本社", "コンビニ").building("本社", "麺屋").building("本社", "アパート");
    // One active direct subsidiary, one that belongs to the subsidiary, and one direct but
    // bankrupt. Only the first qualifies as a destination.
    builder.sub("子", 1000, "本社").sub("孫", 1000, "子").sub("休眠", 1000, "本社").status("休眠", "bankrupt");
    // The outlet's brand is itself of the commercial type, yet the outlet has to be found under
    // 飲食.
    builder.data().restaurant_brands.set("麺屋", {20000, "commercial"});
    ScreenFixture f(builder);
    mg::Game& game = *f.game;
    // Enters the single-tile transfer mode and selects a tile, so the bulk button has a mode and a
    // selection to clear.
    f.click(q("事業譲渡 (個別選択)"));
    f.click_tile(0, 0);

    // Cancelling, or deciding with nothing ticked, moves nothing and says nothing.
    for (bool decide : {false, true}) {
        when_dialog_opens<mg::ui::TransferSelectionDialog>([decide](mg::ui::TransferSelectionDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), q("事業譲渡 - 対象選択"));
            // Three categories come first, then a separator and the building names. The names are
            // sorted and not in building order: アパート was built last and is listed first.
            QCOMPARE(texts(dialog->list()),
                     (QStringList{q("住居 (全種)"), q("商業 (全種)"), q("飲食 (全種)"), q("--- 個別指定 ---"),
                                  q("アパート"), q("コンビニ"), q("集合住宅"), q("麺屋")}));
            // The separator has no flags at all, so it can be neither selected nor ticked.
            QCOMPARE(dialog->list()->item(3)->flags(), Qt::NoItemFlags);
            QVERIFY(dialog->list()->item(4)->flags() & Qt::ItemIsUserCheckable);
            decide ? dialog->findChildren<QPushButton*>()[0]->click() : dialog->reject();
        });
        f.click(q("事業譲渡 (一括選択)"));
        QCOMPARE(f.screen->status_text(), q("メッセージ: なし"));
    }
    // The button left transfer mode and its selection first.
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    QVERIFY(!game.map.at(0, 0)->is_selected_for_transfer);

    // "飲食" moves only the outlet; only the active direct subsidiary is offered.
    QStringList offered;
    when_dialog_opens<mg::ui::TransferSelectionDialog>([&](mg::ui::TransferSelectionDialog* dialog) {
        dialog->list()->item(2)->setCheckState(Qt::Checked);
        // The second dialog opens from within the click on the first one's button. Its handler
        // therefore has to be registered here, before that click.
        when_dialog_opens<QInputDialog>([&](QInputDialog* box) {
            QCOMPARE(box->windowTitle(), q("譲渡先を選択"));
            QCOMPARE(box->labelText(), q("譲渡先の子会社を選択:"));
            // The choices are copied out because the box is gone by the time they are compared.
            // Comparing them in the test itself also makes a failure end the test.
            offered = box->comboBoxItems();
            box->accept();
        });
        dialog->findChildren<QPushButton*>()[0]->click();
    });
    f.click(q("事業譲渡 (一括選択)"));
    QCOMPARE(offered, QStringList{q("子")});
    QCOMPARE(f.screen->status_text(), q("1件の建物を子会社「子」に譲渡しました。"));
    // The owner is kept both in the building record and on the map tile, and a transfer has to
    // change the two together.
    QCOMPARE(game.data.owned_buildings[2].owner, std::string("子"));
    QCOMPARE(game.map.at(2, 0)->owner, std::string("子"));
    // The outlet has left the list, which counts only what the current company still owns.
    QCOMPARE(f.label("building_count"), q("所有物件数:\n - 集合住宅: 1個\n - コンビニ: 1個\n - アパート: 1個"));

    // "商業" now finds the コンビニ only; a name that matches nothing is reported.
    game.data.sub_companies_data.find("子")->status = "bankrupt";
    when_dialog_opens<mg::ui::TransferSelectionDialog>([](mg::ui::TransferSelectionDialog* dialog) {
        dialog->list()->item(1)->setCheckState(Qt::Checked);
        dialog->findChildren<QPushButton*>()[0]->click();
    });
    f.click(q("事業譲渡 (一括選択)"));
    QCOMPARE(f.screen->status_text(), q("譲渡可能な子会社（直系）がありません。"));
    QCOMPARE(game.data.owned_buildings[1].owner, std::string("本社"));
}

void MapToolsTest::return_carries_out_transfer_and_acquisition() {
    StateBuilder builder("本社", 449999);
    // The numbers are level, x and y, so the three buildings stand side by side at (1, 1), (2, 1)
    // and (3, 1).
    builder.building("本社", "集合住宅", 1, 1, 1).building("本社", "コンビニ", 1, 2, 1).building("本社", "小工場", 1, 3, 1);
    // 孫 belongs to 甲. It is left out of the transfer, which goes to direct subsidiaries only, but
    // counts as a destination for an acquisition.
    builder.sub("甲", 0, "本社").sub("乙", 0, "本社").sub("孫", 0, "甲");
    builder.rival("ライバル", 0).building("ライバル", "コンビニ", 1, 5, 5).building("ライバル", "コンビニ", 1, 6, 5);
    ScreenFixture f(builder);
    mg::Game& game = *f.game;

    // Transfer: three tiles, the second of the two direct subsidiaries.
    f.click(q("事業譲渡 (個別選択)"));
    for (int x : {1, 2, 3}) f.click_tile(x, 1);
    QStringList offered;
    when_dialog_opens<QInputDialog>([&](QInputDialog* box) {
        offered = box->comboBoxItems();
        // Picks the second choice, so that a transfer to whichever company comes first would be
        // noticed.
        box->setTextValue(q("乙"));
        box->accept();
    });
    // The same key serves every mode, and the screen acts on the mode it is in. The call returns
    // after the handler has accepted the box.
    QTest::keyClick(f.screen.get(), Qt::Key_Return);
    QCOMPARE(offered, (QStringList{q("甲"), q("乙")}));
    QCOMPARE(f.screen->status_text(), q("3件を子会社「乙」に譲渡しました。"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    QCOMPARE(f.button(q("事業譲渡 (個別選択)"))->text(), q("事業譲渡 (個別選択)"));
    for (const mg::BuildingRecord& b : std::vector(game.data.owned_buildings.begin(), game.data.owned_buildings.begin() + 3))
        QCOMPARE(b.owner, std::string("乙"));

    // Acquisition: two コンビニ cost ¥450,000; one yen short keeps the mode and the selection.
    f.click(q("店舗買収"));
    f.click_tile(5, 5);
    f.click_tile(6, 5);
    // The Enter key of the number pad has to work like Return. No dialog handler is registered,
    // because the shortage is reported before a dialog would open.
    QTest::keyClick(f.screen.get(), Qt::Key_Enter);
    QCOMPARE(f.screen->status_text(), q("現金が不足しています。必要総額: ¥450,000"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::acquire);
    QVERIFY(game.map.at(6, 5)->is_selected_for_acquisition);

    game.data.current_company_record()->cash = 450000;  // exactly the total
    when_dialog_opens<mg::ui::BulkAcquireDialog>([](mg::ui::BulkAcquireDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), q("複数店舗の一括買収"));
        QCOMPARE(dialog->destination_combo()->count(), 4);  // 本社, then every active subsidiary
        QCOMPARE(dialog->destination_combo()->itemText(0), q("本社"));
        // Accepts without touching the combo box, so the first entry, 本社, becomes the new owner.
        dialog->button()->click();
    });
    QTest::keyClick(f.screen.get(), Qt::Key_Return);
    QCOMPARE(f.screen->status_text(), q("2件の店舗を「本社」へ移譲しました。"));
    QCOMPARE(f.label("cash"), q("現金: ¥0"));
    // What the buyer pays is not what the seller receives: 450,000 leaves the company, while the
    // rival's cash goes from 0 to 300,000.
    QCOMPARE(game.data.rival_companies.find("ライバル")->cash, 300000.0);
    QCOMPARE(game.map.at(5, 5)->owner, std::string("本社"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
}

void MapToolsTest::return_carries_out_rename_and_demolition() {
    StateBuilder builder("本社", 0);
    builder.building("本社", "スーパー", 1, 1, 1).building("本社", "小工場", 2, 2, 1);
    ScreenFixture f(builder);
    mg::Game& game = *f.game;

    // Return without a selection does nothing; blanks only cancel the rename.
    struct Case {
        const char* typed;
        const char* status;
        const char* name;
    };
    for (const Case& c : {Case{"   ", "名前の変更をキャンセルしました。", "スーパー"},
                          Case{" 本社ビル ", "1件の建物名を「本社ビル」に変更しました。", "本社ビル"}}) {
        f.click(q("建物名変更"));
        // No tile is selected yet, so Return must open no box and leave the rename mode on.
        QTest::keyClick(f.screen.get(), Qt::Key_Return);
        QCOMPARE(game.modes.current_mode, mg::MapMode::rename);
        f.click_tile(1, 1);
        when_dialog_opens<QInputDialog>([&c](QInputDialog* box) {
            QCOMPARE(box->windowTitle(), q("建物名一括変更 (1件)"));
            QCOMPARE(box->labelText(), q("新しい名前（全てに適用されます）:"));
            // The box starts with the present name. The second round still sees スーパー because the
            // first one, with blanks only, changed nothing.
            QCOMPARE(box->textValue(), q("スーパー"));
            box->setTextValue(q(c.typed));
            box->accept();
        });
        QTest::keyClick(f.screen.get(), Qt::Key_Return);
        QCOMPARE(f.screen->status_text(), q(c.status));
        QCOMPARE(game.map.at(1, 1)->building_name, std::string(c.name));
        // The mode ends after a cancelled rename as well as after a successful one, and so each
        // round presses the button again.
        QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    }

    // Demolition asks first; No leaves the mode, Yes refunds half of 800,000 × 1 and 500,000 × 2.
    for (bool yes : {false, true}) {
        // Answering No ended the mode, so the second round has to enter it and pick both tiles
        // again.
        f.click(q("建物削除"));
        f.click_tile(1, 1);
        f.click_tile(2, 1);
        // The answer is stored before the key is pressed, because the question is asked and
        // answered during that key press.
        f.boxes.answers = {yes};
        QTest::keyClick(f.screen.get(), Qt::Key_Return);
        QCOMPARE(f.boxes.shown.back(), (mg::MessageBox{mg::BoxKind::question, "確認",
                                                       "2件の建物を削除しますか？\n（資産価値の50%が戻ります）"}));
        QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    }
    // Half of 800,000 × 1 + 500,000 × 2 = 1,800,000 is 900,000. The cash started at 0, so the
    // label shows the refund alone.
    QCOMPARE(f.screen->status_text(), q("2件の建物を削除し、¥900,000が戻りました。"));
    QCOMPARE(f.label("cash"), q("現金: ¥900,000"));
    // Demolition has to clear both places that know a building: the list of records and the map
    // tile.
    QVERIFY(game.data.owned_buildings.empty());
    QCOMPARE(game.map.at(2, 1)->map_type, mg::TileType::empty);
}

void MapToolsTest::brand_dialog_creates_brands_with_their_buttons() {
    ScreenFixture f(StateBuilder("本社", 10000000));
    mg::Game& game = *f.game;

    // The slider and the number follow each other; the cost is the number shown.
    {
        // Created directly and never opened as a modal dialog, so its widgets can be checked
        // without a handler.
        mg::ui::CreateBrandDialog dialog;
        QCOMPARE(dialog.windowTitle(), q("新規飲食ブランド創設"));
        QCOMPARE(dialog.name_input()->placeholderText(), q("例: ジェミニバーガー"));
        QCOMPARE(dialog.cost_slider()->minimum(), 10000);
        QCOMPARE(dialog.cost_slider()->maximum(), 1000000);
        QCOMPARE(dialog.cost_slider()->singleStep(), 10000);
        QCOMPARE(dialog.cost_input()->value(), 50000);
        // Moves the slider first and the number second, each time reading the other one, so both
        // directions of the link are tested.
        dialog.cost_slider()->setValue(60000);
        QCOMPARE(dialog.cost_input()->value(), 60000);
        dialog.cost_input()->setValue(120000);
        QCOMPARE(dialog.cost_slider()->value(), 120000);
        QCOMPARE(dialog.cost_text(), std::string("120000"));
    }

    // Untouched, with a catalogue building's name, or closed: nothing is created.
    struct Case {
        const char* name;
        bool accept;
        const char* status;
    };
    for (const Case& c : {Case{"", true, "無効なブランド名か、名前が重複しています。"},
                          Case{"コンビニ", true, "無効なブランド名か、名前が重複しています。"},
                          Case{"麺屋", false, "メッセージ: なし"}}) {
        // Resets the message each round, since the last case expects it untouched and would
        // otherwise find the refusal of the round before.
        game.events().status("メッセージ: なし");
        when_dialog_opens<mg::ui::CreateBrandDialog>([&c](mg::ui::CreateBrandDialog* dialog) {
            dialog->name_input()->setText(q(c.name));
            c.accept ? dialog->button()->click() : dialog->reject();
        });
        f.click(q("飲食ブランド創設"));
        QCOMPARE(f.screen->status_text(), q(c.status));
        QVERIFY(game.data.restaurant_brands.empty());
    }

    // Two brands: each button joins above the management menu in creation order, and build
    // mode starts at once, ending by itself after the fifth outlet.
    for (const auto& [name, cost] : {std::pair{"麺屋", 120000}, std::pair{"寿司屋", 20000}}) {
        when_dialog_opens<mg::ui::CreateBrandDialog>([name, cost](mg::ui::CreateBrandDialog* dialog) {
            dialog->name_input()->setText(q(name));
            dialog->cost_input()->setValue(cost);
            dialog->button()->click();
        });
        f.click(q("飲食ブランド創設"));
        QCOMPARE(f.screen->status_text(), q("新ブランド「") + q(name) + q("」を創設しました。"));
        QCOMPARE(game.modes.current_mode, mg::MapMode::build);
    }
    const QStringList menu = build_menu(*f.screen);
    QCOMPARE(menu.mid(menu.size() - 3), (QStringList{q("麺屋 (¥120,000)"), q("寿司屋 (¥20,000)"), q("--- 経営メニュー ---")}));
    for (int x = 0; x < 5; ++x) {
        // Checked before each of the five clicks, so the mode may not end early; only the fifth
        // click may end it.
        QCOMPARE(game.modes.current_mode, mg::MapMode::build);
        f.click_tile(x, 8);
    }
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    QCOMPARE(game.data.owned_buildings.size(), std::size_t{5});
    // Five outlets at 20,000 cost 100,000, leaving 9,900,000. This also shows that the second
    // brand was being built, since five of the first would have cost 600,000, and that creating a
    // brand is free.
    QCOMPARE(game.data.current_company().cash, 9900000.0);
    // The first brand's button still starts build mode after the mode has ended by itself.
    f.click(q("麺屋 (¥120,000)"));
    QCOMPARE(f.screen->status_text(), q("建設モード: 麺屋 を選択中。(ESCでキャンセル)"));
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included at the
// end for its meta-object code to be compiled.
MG_QTEST_CLASS(MapToolsTest)
#include "map_tools_test.moc"
