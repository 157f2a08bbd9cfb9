// The gameplay screen: its panel texts, switcher, clock, map modes, sales offices, save and title flow.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/qt_game_events.hpp"
#include "dialogs/create_sales_office_dialog.hpp"
#include "dialogs/create_sub_company_dialog.hpp"
#include "dialogs/group_company_dialogs.hpp"
#include "engine/map_fixture.hpp"
#include "engine/state_builder.hpp"
#include "screen_fixture.hpp"
#include "board/map_view.hpp"
#include "screens/gameplay_screen.hpp"

using mg::BoxKind;
using mg::ui::GamePlayScreen;

#include "qt_test_helpers.hpp"
#include "qt_test_main.hpp"

using mg::test::when_dialog_opens;


namespace {

/// The shared screen fixture, plus a look at a tile's painted colour.
struct Fixture : mg::test::ScreenFixture {
    using ScreenFixture::ScreenFixture;

    // Renders the map view into an image and reads one pixel, so the result shows what is painted
    // now and needs no wait for a paint event. The sample lies one pixel right of and below the
    // tile's top-left corner, which keeps it off the tile's outermost row and column.
    QColor tile_colour(int x, int y) const {
        mg::ui::MapView* view = screen->map_view();
        return view->grab().toImage().pixelColor(view->tile_rect(x, y).topLeft() + QPoint(1, 1));
    }
};

// Turns a UTF-8 literal into a QString, because QCOMPARE wants the same type on both sides and the
// expected texts are Japanese.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The class holds no data, so each test builds its own state and does not depend on the order of
// the slots. A handler given to when_dialog_opens must be registered before the click that opens
// the dialog, since the lines after the click already expect the dialog to be finished. Message
// boxes that go through the fixture take their replies from boxes.answers and are recorded in
// boxes.shown.
class GamePlayScreenTest : public QObject {
    Q_OBJECT
private slots:
    void panel_labels_for_a_known_state();
    void progress_is_capped_and_free_play_hides_the_bar();
    void switcher_sorts_refills_without_switching_and_picks();
    void clock_buttons();
    void clock_buttons_light_up_and_keys_drive_the_clock();
    void build_by_clicks();
    void upgrade_asks_and_follows_the_answer();
    void mode_buttons_change_their_labels();
    void escape_leaves_the_mode();
    void zoom_keys_work_anywhere_but_in_a_text_field();
    void sales_office_open_and_integrate();
    void founding_dialogs_couple_slider_and_text();
    void founded_subsidiary_and_joint_venture_follow_on_screen();
    void directly_run_company_rename_and_merge();
    void merge_sub_companies_and_fund_transfer();
    void sales_office_dialog_settles_typed_amounts();
    void save_reports_success_and_failure();
    void title_question();
    void month_that_wins_ends_the_game();
    void month_is_skipped_while_hidden();
};

// Writes straight into the game data and then calls update_ui, so every text is checked as a
// function of the state alone. The second half changes the same game to reach the other branch of
// the loan, buff, building and status texts.
void GamePlayScreenTest::panel_labels_for_a_known_state() {
    mg::test::StateBuilder builder("本社", 5000000000.0);
    builder.building("本社", "集合住宅").building("本社", "集合住宅").building("本社", "集合住宅");
    builder.rival("ライバル", 0).holds("本社", "ライバル", 0.25);
    builder.sub("倒産子会社", 0).holds("本社", "倒産子会社", 0.5).status("倒産子会社", "bankrupt");
    // A renamed building is counted under its own name, so three buildings of one kind show up as
    // 2 + 1 in the count below.
    builder.data().owned_buildings[1].name = "ひまわり荘";
    builder.data().research_points = 7;
    Fixture f(builder);
    mg::Game& game = *f.game;
    // The fractions test rounding to the nearest yen: 1234.4 must become 1,234 and 56789.6 must
    // become 56,790. Cutting off the decimals would give 56,789.
    game.last_month_sales = {1234.4, 0, 56789.6};
    game.data.last_dividend_received = 12345.6;
    f.screen->update_ui();

    // Three 集合住宅 at ¥100,000 and ¥5,000,000,000 in cash; the bankrupt subsidiary's stake does not count.
    QCOMPARE(f.label("progress_label"), q("目標達成度: 50.00% (¥5,000,300,000 / ¥100億)"));
    // The assets are 50.003% of the ¥10,000,000,000 goal, which the label rounds to two decimals
    // and the bar, holding whole numbers, shows as 50.
    QCOMPARE(f.screen->findChild<QProgressBar*>("progress_bar")->value(), 50);
    // isHidden asks whether the bar itself was hidden, whereas isVisible would also depend on its
    // parents being shown.
    QVERIFY(!f.screen->findChild<QProgressBar*>("progress_bar")->isHidden());
    // This total is the cash plus 3 × ¥100,000 for the buildings. The ¥25,000 stake in the rival
    // is not part of it and appears only in the label for owned stocks.
    QCOMPARE(f.label("assets"), q("総資産: ¥5,000,300,000"));
    QCOMPARE(f.label("cash"), q("現金: ¥5,000,000,000"));
    QCOMPARE(f.label("stock_price"), q("株価: ¥100.00"));
    QCOMPARE(f.label("stock_info"), q("保有株式: 100,000 / 100,000 (100.00%)"));
    QCOMPARE(f.label("date"), q("現在: 1年 1月"));
    QCOMPARE(f.label("building_count"), q("所有物件数:\n - 集合住宅: 2個\n - ひまわり荘: 1個"));
    QCOMPARE(f.label("sales_breakdown"), q("月次収益:\n - 住居: ¥1,234\n - 商業: ¥0\n - 工業: ¥56,790"));
    QCOMPARE(f.label("owned_stocks_value"), q("保有株式資産: ¥25,000"));
    QCOMPARE(f.label("dividends"), q("前年配当金: ¥12,346"));
    QCOMPARE(f.label("loan_status"), q("借入金: なし"));
    // Without a loan the label carries no style of its own; the red checked further down belongs
    // to an open loan.
    QCOMPARE(f.screen->findChild<QLabel*>("loan_status")->styleSheet(), QString());
    QCOMPARE(f.label("research_points"), q("研究ポイント: 7 RP"));
    QCOMPARE(f.label("active_buffs"), QString());
    QCOMPARE(f.label("status_msg"), q("メッセージ: なし"));

    game.data.current_company_record()->loan_data = {3000000, 6};
    game.data.unlocked_techs = {"logistics", "marketing"};
    game.data.owned_buildings.clear();
    // The message is sent before the refresh, so the last check of this test can tell whether
    // update_ui overwrites it.
    game.events().status("別の知らせ");
    f.screen->update_ui();
    QCOMPARE(f.label("loan_status"), q("借入金: ¥3,000,000\n(返済期限: 6年)"));
    QCOMPARE(f.screen->findChild<QLabel*>("loan_status")->styleSheet(), q("color: red;"));
    QCOMPARE(f.label("active_buffs"), q("有効な研究効果:\n・商業売上+10%\n・工業利益+10%"));
    QCOMPARE(f.label("building_count"), q("所有物件数:\nなし"));
    QCOMPARE(f.label("status_msg"), q("別の知らせ"));  // the refresh leaves the status line alone
}

// ¥12,000,000,000 is 120% of the goal, so label and bar must both stop at 100 while the label
// still gives the full assets. The first checks run without a call to update_ui, which means the
// panel is already filled when the fixture is ready.
void GamePlayScreenTest::progress_is_capped_and_free_play_hides_the_bar() {
    Fixture f(mg::test::StateBuilder("本社", 12000000000.0));
    QCOMPARE(f.label("progress_label"), q("目標達成度: 100.00% (¥12,000,000,000 / ¥100億)"));
    QCOMPARE(f.screen->findChild<QProgressBar*>("progress_bar")->value(), 100);

    // The mode is changed in the data only; the next refresh has to pick it up, drop percentage
    // and goal from the label and hide the bar.
    f.game->data.game_mode = mg::GameMode::free_play;
    f.screen->update_ui();
    QCOMPARE(f.label("progress_label"), q("目標達成度: --- (フリープレイ) (総資産: ¥12,000,000,000)"));
    QVERIFY(f.screen->findChild<QProgressBar*>("progress_bar")->isHidden());
}

void GamePlayScreenTest::switcher_sorts_refills_without_switching_and_picks() {
    // The companies are added in the reverse of the expected order, so a list that merely kept the
    // order of adding would fail.
    Fixture f(mg::test::StateBuilder("本社", 1000000).player("ベータ", 222000).player("Zeta", 0));
    auto* combo = f.screen->findChild<QComboBox*>("company_switcher");
    // Reads the entries afresh on each call, so the same helper serves before and after every
    // refill.
    auto items = [combo] {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list;
    };
    QCOMPARE(items(), (QStringList{"Zeta", q("ベータ"), q("本社")}));
    QCOMPARE(combo->currentText(), q("本社"));

    // A newly founded company appears in sorted place; the current company stays.
    mg::CompanyRecord founded = *f.game->data.player_companies.find("ベータ");
    // The record is a copy of ベータ's, so its name has to be changed to match the key it is stored
    // under.
    founded.name = "アルファ";
    f.game->data.player_companies.set("アルファ", founded);
    // A combo box changes its current index when it is emptied and refilled. If the screen took
    // those changes for picks by the player, it would switch companies and ask for a refresh,
    // which this spy would count.
    QSignalSpy refreshes(f.screen->game_events(), &mg::ui::QtGameEvents::panel_refresh_needed);
    f.screen->update_ui();
    QCOMPARE(refreshes.count(), 0);  // refilling switched nothing, not even back and forth
    QCOMPARE(items(), (QStringList{"Zeta", q("アルファ"), q("ベータ"), q("本社")}));
    QCOMPARE(combo->currentText(), q("本社"));
    QCOMPARE(QString::fromStdString(f.game->data.current_player_company_name), q("本社"));

    // Picking an entry switches and redraws the panel.
    combo->setCurrentIndex(combo->findText(q("ベータ")));
    // ベータ was given ¥222,000 and the head office ¥1,000,000, so the cash label shows which company
    // the panel was drawn for.
    QCOMPARE(QString::fromStdString(f.game->data.current_player_company_name), q("ベータ"));
    QCOMPARE(f.label("cash"), q("現金: ¥222,000"));
    QVERIFY(f.boxes.shown.empty());

    // An entry whose company is gone warns and is dropped from the list.
    f.game->data.player_companies.erase("Zeta");
    // No refresh has run since the erase, so the list still offers Zeta and the pick reaches a
    // company that no longer exists. The selection must then fall back to ベータ, the company in
    // charge before the pick, and not to the first entry.
    combo->setCurrentIndex(combo->findText("Zeta"));
    QCOMPARE(f.boxes.shown.size(), std::size_t{1});
    QCOMPARE(f.boxes.shown[0], (mg::MessageBox{BoxKind::warning, "エラー", "「Zeta」は活動していません。"}));
    QCOMPARE(items(), (QStringList{q("アルファ"), q("ベータ"), q("本社")}));
    QCOMPARE(combo->currentText(), q("ベータ"));
    QCOMPARE(QString::fromStdString(f.game->data.current_player_company_name), q("ベータ"));
}

void GamePlayScreenTest::clock_buttons() {
    Fixture f;
    QVERIFY(!f.screen->clock_running());
    // The starting interval is that of x1; the others divide it by the speed, so x2 gives 1000 and
    // x4 gives 500.
    QCOMPARE(f.screen->clock_interval(), 2000);

    // x1 comes last because 2000 is also the starting value. Tried first, it would pass even if
    // its button did nothing.
    const std::pair<const char*, int> speeds[] = {{"x2 再生", 1000}, {"x4 再生", 500}, {"x1 再生", 2000}};
    for (const auto& [label, interval] : speeds) {
        f.click(q(label));
        QCOMPARE(f.screen->clock_interval(), interval);
        QVERIFY(!f.screen->clock_running());  // a stopped clock stays stopped
    }
    // The speed is chosen while the clock stands still, so starting it afterwards must use the
    // stored interval rather than the default.
    f.click(q("x4 再生"));
    f.click(q("再生"));
    QVERIFY(f.screen->clock_running());
    QCOMPARE(f.screen->clock_interval(), 500);  // the chosen speed survives the pause
    // Changing the speed of a running clock must neither stop it nor wait for the next start.
    f.click(q("x2 再生"));
    QVERIFY(f.screen->clock_running());
    QCOMPARE(f.screen->clock_interval(), 1000);
    f.click(q("停止"));
    QVERIFY(!f.screen->clock_running());
}

void GamePlayScreenTest::clock_buttons_light_up_and_keys_drive_the_clock() {
    Fixture f;
    // Keyboard focus and shortcuts need an active window, and activation is granted by the window
    // system some time after the request, hence the wait on the next line.
    f.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    // Which buttons are lit: paused or running, and the chosen speed.
    const auto lit = [&f] {
        QStringList on;
        // The labels are tried in a fixed order with the two pause states first. The joined text
        // therefore reads state, then speed, and the key checks below can take the state as its
        // first section.
        for (const char* label : {"停止", "再生", "x1 再生", "x2 再生", "x4 再生"})
            if (f.button(q(label))->isChecked()) on << q(label);
        return on.join(QLatin1Char(','));
    };
    // Pause state and speed are separate choices, so exactly one button of each group is lit at
    // any time checked here.
    QCOMPARE(lit(), q("停止,x1 再生"));
    f.click(q("x4 再生"));
    QCOMPARE(lit(), q("停止,x4 再生"));
    f.click(q("再生"));
    QCOMPARE(lit(), q("再生,x4 再生"));
    f.click(q("再生"));  // clicking the lit button keeps it lit
    QCOMPARE(lit(), q("再生,x4 再生"));

    // Keys reach the clock wherever the focus is on the screen, even on a button or the switcher.
    for (QWidget* focus : {static_cast<QWidget*>(f.screen.get()), static_cast<QWidget*>(f.button(q("セーブ"))),
                           static_cast<QWidget*>(f.screen->findChild<QComboBox*>("company_switcher"))}) {
        focus->setFocus();
        // Each round starts with a running clock, whatever the round before left behind, so the
        // first Space must pause and the second must resume.
        f.screen->resume_game();
        // Space normally clicks a focused button and opens a focused combo box. The screen has to
        // take the key first; otherwise the save button would save and show a box, which the check
        // after the loop would notice.
        QTest::keyClick(focus, Qt::Key_Space);
        QVERIFY(!f.screen->clock_running());
        QCOMPARE(lit().section(QLatin1Char(','), 0, 0), q("停止"));
        QTest::keyClick(focus, Qt::Key_Space);
        QVERIFY(f.screen->clock_running());
        // Each key in this order changes the interval: the rounds begin at 500 or 2000, and 1
        // comes last to bring it back to 2000. A key that had no effect could not pass by chance.
        const std::pair<Qt::Key, int> keys[] = {{Qt::Key_2, 1000}, {Qt::Key_3, 500}, {Qt::Key_1, 2000}};
        for (const auto& [key, interval] : keys) {
            QTest::keyClick(focus, key);
            QCOMPARE(f.screen->clock_interval(), interval);
            QVERIFY(f.screen->clock_running());
        }
    }
    QVERIFY(f.boxes.shown.empty());  // Space pressed no button
}

void GamePlayScreenTest::build_by_clicks() {
    Fixture f(mg::test::StateBuilder("本社", 1000000));
    mg::Game& game = *f.game;
    // Taken before building, so the later comparison shows that the tile was repainted and did not
    // have the building's colour all along.
    const QColor before = f.tile_colour(3, 4);

    f.click(q("集合住宅 (¥100,000)"));
    QCOMPARE(f.screen->status_text(), q("建設モード: 集合住宅 を選択中。(ESCでキャンセル)"));
    f.click_tile(3, 4);
    // The second click comes without pressing the building's button again, which works only if the
    // build mode outlives the first building.
    f.click_tile(5, 4);

    QCOMPARE(game.data.owned_buildings.size(), std::size_t{2});
    QCOMPARE(game.data.owned_buildings[0].x, 3);
    QCOMPARE(game.data.owned_buildings[0].y, 4);
    // Two buildings at ¥100,000 each come off the ¥1,000,000 at the start.
    QCOMPARE(game.data.current_company().cash, 800000.0);
    QCOMPARE(f.label("cash"), q("現金: ¥800,000"));
    QCOMPARE(f.label("building_count"), q("所有物件数:\n - 集合住宅: 2個"));
    const QColor after = f.tile_colour(3, 4);
    QVERIFY(after != before);
    QCOMPARE(after, QColor("#336699"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::build);  // the mode stays for the next building

    // Not enough cash: the status line says so and nothing is built.
    game.data.current_company_record()->cash = 50000;
    // The build mode is still on from the clicks above, so this click does reach the purchase and
    // fails on the cash alone: 50,000 against 100,000.
    f.click_tile(7, 7);
    QCOMPARE(game.data.owned_buildings.size(), std::size_t{2});
    QCOMPARE(f.screen->status_text(), q("現金が不足しています。必要額: ¥100,000"));
}

// Runs the same upgrade twice, first refused and then accepted, so the second half also proves
// that the refusal left level, cash and mode in a state from which the upgrade can start again.
void GamePlayScreenTest::upgrade_asks_and_follows_the_answer() {
    Fixture f(mg::test::StateBuilder("本社", 1000000).building("本社", "集合住宅", 1, 2, 2));
    mg::Game& game = *f.game;

    f.click(q("建物アップグレード"));
    // The reply must be in place before the click, because the question is asked and answered
    // while the click is being handled.
    f.boxes.answers = {false};
    f.click_tile(2, 2);
    QCOMPARE(f.boxes.shown.size(), std::size_t{1});
    QCOMPARE(f.boxes.shown[0],
             (mg::MessageBox{BoxKind::question, "アップグレード確認",
                             "「集合住宅」をレベル2にアップグレードしますか？\nコスト: ¥50,000"}));
    // A refusal leaves the building and the cash as they were, but it does end the upgrade mode,
    // so the button has to be pressed again below.
    QCOMPARE(game.map.at(2, 2)->level, 1);
    QCOMPARE(game.data.current_company().cash, 1000000.0);
    QCOMPARE(game.modes.current_mode, mg::MapMode::none);
    QCOMPARE(f.screen->status_text(), q("メッセージ: なし"));

    f.click(q("建物アップグレード"));
    f.boxes.answers = {true};
    f.click_tile(2, 2);
    // The level is kept in two places, the map tile and the list of owned buildings, and an
    // upgrade has to change both.
    QCOMPARE(game.map.at(2, 2)->level, 2);
    QCOMPARE(game.data.owned_buildings[0].level, 2);
    // Only the accepted upgrade is paid for: 1,000,000 − 50,000.
    QCOMPARE(game.data.current_company().cash, 950000.0);
    QCOMPARE(f.label("cash"), q("現金: ¥950,000"));
    QCOMPARE(f.screen->status_text(), q("「集合住宅」をレベル2にアップグレードしました。"));

    // A tile that is not the company's asks nothing and keeps the mode.
    f.click(q("建物アップグレード"));
    f.click_tile(9, 9);
    // The count is still two, one for each question asked above, so the click on a foreign tile
    // opened no box.
    QCOMPARE(f.boxes.shown.size(), std::size_t{2});
    QCOMPARE(f.screen->status_text(), q("自社物件のみアップグレード可能です。"));
    QCOMPARE(game.modes.current_mode, mg::MapMode::upgrade);
}

void GamePlayScreenTest::mode_buttons_change_their_labels() {
    Fixture f;
    struct Row {
        const char* object;
        const char* idle;
        const char* active;
    };
    // The buttons are looked up by object name, because the text is what changes and could not
    // serve as a fixed key.
    const Row rows[] = {{"individual_transfer_btn", "事業譲渡 (個別選択)", "譲渡を実行(Enter)"},
                        {"acquire_building_btn", "店舗買収", "買収を実行(Enter)"},
                        {"rename_btn", "建物名変更", "名前変更を実行(Enter)"},
                        {"delete_btn", "建物削除", "削除を実行(Enter)"}};
    auto texts = [&] {
        QStringList list;
        for (const Row& row : rows) list << f.screen->findChild<QPushButton*>(row.object)->text();
        return list;
    };
    QStringList idle;
    for (const Row& row : rows) idle << q(row.idle);
    QCOMPARE(texts(), idle);

    for (const Row& row : rows) {
        // Each button is pressed while the mode of the one before is still on. The expected list
        // starts from the idle texts every time, so the check also covers the earlier button
        // getting its label back.
        f.screen->findChild<QPushButton*>(row.object)->click();
        QStringList expected = idle;
        // The row is a reference into the array, so the pointer difference is its index; the
        // rename row gives 2.
        expected[static_cast<int>(&row - rows)] = q(row.active);
        QCOMPARE(texts(), expected);
    }
    // Another mode's button restores every label; clicking the active one again leaves its mode.
    f.click(q("増築"));
    QCOMPARE(texts(), idle);
    f.click(q("建物名変更"));
    // While its mode is on, the button is found by its active text, and this second press acts as
    // leaving the mode.
    f.click(q("名前変更を実行(Enter)"));
    QCOMPARE(texts(), idle);
    QCOMPARE(f.game->modes.current_mode, mg::MapMode::none);
}

void GamePlayScreenTest::escape_leaves_the_mode() {
    Fixture f;
    f.click(q("建物削除"));
    QCOMPARE(f.game->modes.current_mode, mg::MapMode::remove);
    QTest::keyClick(f.screen.get(), Qt::Key_Escape);
    QCOMPARE(f.game->modes.current_mode, mg::MapMode::none);
    QCOMPARE(f.screen->status_text(), q("メッセージ: なし"));
    // Finding the button by its idle text shows that Escape restored the label along with the
    // mode.
    QVERIFY(f.button(q("建物削除")));

}

void GamePlayScreenTest::zoom_keys_work_anywhere_but_in_a_text_field() {
    Fixture f;
    // The screen is the parent, so the field lies inside the screen's key handling and is deleted
    // together with it.
    auto* field = new QLineEdit(f.screen.get());  // stands for any text field on the screen
    f.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    auto* switcher = f.screen->findChild<QComboBox*>("company_switcher");
    QPushButton* office = f.button(q("営業所設立"));
    // A combo box with focus jumps to entries that match typed letters, so the name is kept to
    // show that Z and X never got that far.
    const QString company = switcher->currentText();

    // Z and X step the zoom once each, through the engine's key handler, wherever the focus is.
    struct Case {
        QWidget* focus;
        Qt::Key key;
        double scale;
    };
    // The scale carries over from case to case: 1.0 at the start, then 1.1, 1.2, 1.1, 1.0 and 0.9.
    // A key handled twice, by the widget's path and the screen's, would show up as a step of 0.2.
    // QCOMPARE compares doubles with a tolerance, so the rounding of repeated tenths does no harm.
    const Case cases[] = {{f.screen.get(), Qt::Key_Z, 1.1}, {switcher, Qt::Key_Z, 1.2}, {switcher, Qt::Key_X, 1.1},
                          {office, Qt::Key_X, 1.0},         {f.screen->map_view(), Qt::Key_X, 0.9}};
    for (const Case& c : cases) {
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key);
        QCOMPARE(f.game->scale, c.scale);
    }
    QCOMPARE(switcher->currentText(), company);  // the switcher did not search for the letters

    // A text field keeps its letters.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z);
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->text(), QStringLiteral("zx"));
    // The scale is still that of the last case, so the two letters went to the field and did not
    // zoom as well.
    QCOMPARE(f.game->scale, 0.9);
}

void GamePlayScreenTest::founding_dialogs_couple_slider_and_text() {
    // The cash lies below the dialog's initial capital text of 100000, so slider and text start
    // out apart and the test can see which limit each of them follows.
    Fixture f(mg::test::StateBuilder("本社", 40000));
    const auto request = mg::request_create_subsidiary(*f.game, mg::SubsidiaryKind::real_estate);
    // The dialog is built directly from the engine's request and never run, so its widgets can be
    // driven without an event loop or a click.
    mg::ui::CreateSubCompanyDialog dialog(request);
    QCOMPARE(dialog.windowTitle(), q("子会社（不動産）設立"));
    QCOMPARE(dialog.capital_slider()->maximum(), 40000);
    QCOMPARE(dialog.capital_slider()->value(), 40000);  // the cash, while the text still reads 100000
    QCOMPARE(dialog.capital_edit()->text(), q("100000"));
    // Slider and text each update the other, so both directions are tried: 20000 goes from slider
    // to text, 30000 from text to slider.
    dialog.capital_slider()->setValue(20000);
    QCOMPARE(dialog.capital_edit()->text(), q("20000"));
    dialog.capital_edit()->setText(q("30000"));
    QCOMPARE(dialog.capital_slider()->value(), 30000);
    dialog.capital_edit()->setText(q("50000"));  // beyond the maximum: the slider stays
    QCOMPARE(dialog.capital_slider()->value(), 30000);
    // The dialog hands out the text as typed, not the slider's value, so a caller can receive an
    // amount above the slider's maximum and must be ready for it.
    QCOMPARE(dialog.capital_text(), std::string("50000"));
    QCOMPARE(mg::ui::SecuritiesCompanyDialog(request).windowTitle(), q("証券会社を設立"));
    QCOMPARE(mg::ui::InvestmentSubCompanyDialog(request).windowTitle(), q("総合開発会社設立"));

    // The chain-store button without a brand only tells the player.
    f.click(q("チェーン店運営会社設立"));
    QCOMPARE(f.screen->status_text(), q("先に飲食ブランドを創設してください。"));
}

void GamePlayScreenTest::founded_subsidiary_and_joint_venture_follow_on_screen() {
    mg::test::StateBuilder builder("本社", 20000000);
    // One partner is rich and the other has only ¥100, which gives the preview a case that can be
    // paid and one that cannot.
    builder.rival("大手", 20000000).rival("小口", 100);
    Fixture f(builder);
    mg::Game& game = *f.game;
    // The brand list keeps this order, so index 1 in the dialog below is 寿司屋, and the check on the
    // specialty proves that the choice is used rather than the first entry.
    game.data.restaurant_brands.set("麺屋", {});
    game.data.restaurant_brands.set("寿司屋", {});
    when_dialog_opens<mg::ui::CreateChainCompanyDialog>([](mg::ui::CreateChainCompanyDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), q("チェーン店運営会社設立"));
        dialog->name_edit()->setText(q("鎖"));
        dialog->capital_edit()->setText(q("1000000"));
        dialog->brand_combo()->setCurrentIndex(1);
        dialog->accept();
    });
    f.click(q("チェーン店運営会社設立"));
    QCOMPARE(f.screen->status_text(), q("子会社「鎖」を設立しました。"));
    QCOMPARE(game.data.sub_companies_data.find("鎖")->specialty_brand, std::string("寿司屋"));
    // The founding capital comes out of the head office's cash: 20,000,000 − 1,000,000.
    QCOMPARE(f.label("cash"), q("現金: ¥19,000,000"));

    // The joint venture's preview follows every edit; a bad name keeps the dialog open.
    bool checked = false;
    // The handler captures by reference; that holds because it runs during the click further down,
    // while the locals still exist.
    when_dialog_opens<mg::ui::CreateJointVentureDialog>([&](mg::ui::CreateJointVentureDialog* dialog) {
        QCOMPARE(dialog->partner_label()->text(), q("パートナーの出資額: ¥10,000,000"));
        QVERIFY(dialog->found_button()->isEnabled());
        dialog->ratio_slider()->setValue(10);
        // ¥1,000,000 is now 10% of the capital, so the whole is ¥10,000,000 and the partner's
        // share ¥9,000,000.
        dialog->investment_edit()->setText(q("1000000"));
        QCOMPARE(dialog->ratio_label()->text(), q("出資比率: あなた 10% / パートナー 90%"));
        QCOMPARE(dialog->partner_label()->text(), q("パートナーの出資額: ¥9,000,000"));
        dialog->partner_combo()->setCurrentIndex(1);  // 小口 cannot pay its part
        QVERIFY(!dialog->found_button()->isEnabled());
        dialog->partner_combo()->setCurrentIndex(0);
        dialog->ratio_slider()->setValue(50);
        // This box opens on top of the dialog during the click on the found button, so its handler
        // has to be set up first. It is a real QMessageBox and does not pass through the fixture's
        // recorded boxes.
        when_dialog_opens<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->text(), q("会社名が無効か、すでに存在します。"));
            box->accept();
        });
        // The rival already bears this name, so it counts as taken.
        dialog->name_edit()->setText(q("大手"));
        dialog->found_button()->click();
        QVERIFY(dialog->isVisible());
        dialog->name_edit()->setText(q("合弁"));
        // A failed QCOMPARE inside the lambda leaves only the lambda. The flag is set after the
        // checks, so the test also notices if the dialog never opened or its handler ended early.
        checked = true;
        dialog->found_button()->click();
    });
    f.click(q("合弁事業の設立"));
    QVERIFY(checked);
    QCOMPARE(f.screen->status_text(), q("「大手」と合弁会社「合弁」を設立しました。"));
    // At 50% both sides pay ¥1,000,000; the joint ¥2,000,000 makes 20,000 shares, which is ¥100 a
    // share.
    QCOMPARE(game.data.sub_companies_data.find("合弁")->total_stocks, 20000);
    // The ¥19,000,000 left after the chain company falls by the head office's own ¥1,000,000; the
    // partner's part costs it nothing.
    QCOMPARE(f.label("cash"), q("現金: ¥18,000,000"));
}

void GamePlayScreenTest::directly_run_company_rename_and_merge() {
    Fixture f(mg::test::StateBuilder("本社", 3000000));
    mg::Game& game = *f.game;
    auto* switcher = f.screen->findChild<QComboBox*>("company_switcher");
    when_dialog_opens<mg::ui::CreatePlayerCompanyDialog>([](mg::ui::CreatePlayerCompanyDialog* dialog) {
        QCOMPARE(dialog->name_edit()->text(), q("新会社"));
        QCOMPARE(dialog->capital_slider()->value(), 1000000);
        dialog->capital_slider()->setValue(1200000);
        QCOMPARE(dialog->capital_label()->text(), q("¥1,200,000"));
        dialog->name_edit()->setText(q("第二"));
        dialog->accept();
    });
    f.click(q("新会社設立（直営）"));
    // Founding a directly run company also switches to it, so the panel and the rename and merge
    // buttons below act on the new company.
    QCOMPARE(game.data.current_player_company_name, std::string("第二"));
    QCOMPARE(switcher->currentText(), q("第二"));
    QCOMPARE(switcher->count(), 2);
    QCOMPARE(f.label("cash"), q("現金: ¥1,200,000"));

    when_dialog_opens<mg::ui::RenameCompanyDialog>([](mg::ui::RenameCompanyDialog* dialog) {
        QCOMPARE(dialog->name_edit()->text(), q("第二"));
        dialog->name_edit()->setText(q("改名"));
        dialog->accept();
    });
    f.click(q("会社名変更"));
    QCOMPARE(switcher->currentText(), q("改名"));
    // Renaming must replace the entry in the list; findText returns -1 when nothing matches.
    QCOMPARE(switcher->findText(q("第二")), -1);

    f.boxes.answers = {true};
    f.click(q("会社統合（親会社へ）"));
    QCOMPARE(f.boxes.shown.back().text,
             std::string("「改名」を親会社「本社」に統合しますか？\nすべての資産と建物、保有株式が引き継がれます。"));
    QCOMPARE(switcher->count(), 1);
    QCOMPARE(switcher->currentText(), q("本社"));
    // The head office kept 3,000,000 − 1,200,000 = 1,800,000, and the merger brings the 1,200,000
    // back.
    QCOMPARE(f.label("cash"), q("現金: ¥3,000,000"));
    // The merger made the head office current again, and with no parent to merge into it gets a
    // refusal instead of the question.
    f.click(q("会社統合（親会社へ）"));
    QCOMPARE(f.boxes.shown.back().text, std::string("メインの親会社は統合できません。"));
}

void GamePlayScreenTest::merge_sub_companies_and_fund_transfer() {
    mg::test::StateBuilder builder("本社", 3000000);
    builder.sub("甲", 1000, "本社").sub("乙", 2000, "本社").holds("本社", "甲", 1.0).holds("本社", "乙", 1.0);
    Fixture f(builder);
    mg::Game& game = *f.game;
    when_dialog_opens<mg::ui::FundTransferDialog>([](mg::ui::FundTransferDialog* dialog) {
        // The three sources are the head office and its two subsidiaries; index 2 among the
        // targets is 乙.
        QCOMPARE(dialog->source_combo()->count(), 3);
        dialog->target_combo()->setCurrentIndex(2);
        dialog->amount_edit()->setText(q("1000000"));
        dialog->accept();
    });
    f.click(q("資金移動"));
    QCOMPARE(f.screen->status_text(), q("「本社」から「乙」へ¥1,000,000を移動しました。"));
    QCOMPARE(f.label("cash"), q("現金: ¥2,000,000"));

    int asked = 0;
    when_dialog_opens<QInputDialog>([&](QInputDialog* first) {
        QCOMPARE(first->windowTitle(), q("統合元（吸収される会社）"));
        first->setTextValue(q("甲"));
        // Both dialogs are QInputDialogs and are told apart only by their order. The second
        // handler is therefore registered once the first dialog is open, and before that one is
        // accepted.
        when_dialog_opens<QInputDialog>([&](QInputDialog* second) {
            QCOMPARE(second->windowTitle(), q("統合先（存続する会社）"));
            // The company to be absorbed is left out of the choice of survivors, so with two
            // subsidiaries only the other remains.
            QCOMPARE(second->comboBoxItems(), QStringList{q("乙")});
            ++asked;
            second->accept();
        });
        first->accept();
    });
    f.click(q("子会社統合"));
    QCOMPARE(asked, 1);
    QCOMPARE(f.screen->status_text(), q("「甲」を「乙」に統合しました。"));
    // 乙 started with 2,000, received 1,000,000 by the transfer and takes over 甲's 1,000.
    QCOMPARE(game.data.sub_companies_data.find("乙")->cash, 1003000.0);
    // One subsidiary is left after the merger, so the button stops at a status message and opens
    // no dialog.
    f.click(q("子会社統合"));
    QCOMPARE(f.screen->status_text(), q("統合するには活動中の子会社が2社以上必要です。"));
}

void GamePlayScreenTest::sales_office_open_and_integrate() {
    Fixture f(mg::test::StateBuilder("本社", 3000000));
    mg::Game& game = *f.game;

    when_dialog_opens<mg::ui::CreateSalesOfficeDialog>([](mg::ui::CreateSalesOfficeDialog* dialog) {
        dialog->name_edit()->setText(q("東京営業所"));
        dialog->type_combo()->setCurrentIndex(1);
        dialog->slider()->setValue(2000000);
        dialog->accept();
    });
    f.click(q("営業所設立"));
    // The pointer leads into the game's own data and may be used only until the office is
    // integrated below; after that the record is looked up again.
    const mg::SalesOfficeRecord* office = game.data.player_companies.find("本社")->sales_offices.find("東京営業所");
    QVERIFY(office);
    QCOMPARE(office->type, std::string("ind_comm"));
    QCOMPARE(office->cash, 2000000.0);
    QCOMPARE(f.label("cash"), q("現金: ¥1,000,000"));
    QCOMPARE(f.screen->status_text(), q("営業所「東京営業所」を設立し、運営資金として¥2,000,000を振り込みました。"));

    // Accepting without a choice takes the preselected entry, which is the only office there is.
    // The confirmation box follows as a second step and takes its reply from the answers set
    // below.
    when_dialog_opens<QInputDialog>([](QInputDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), q("営業所統合"));
        QCOMPARE(dialog->labelText(), q("統合（閉鎖）する営業所を選択:"));
        dialog->accept();
    });
    f.boxes.answers = {true};
    f.click(q("営業所統合 (資産回収)"));
    QCOMPARE(f.boxes.shown.size(), std::size_t{1});
    QCOMPARE(f.boxes.shown[0].title, std::string("確認"));
    QVERIFY(game.data.player_companies.find("本社")->sales_offices.empty());
    // The office's whole ¥2,000,000 flows back, so opening and closing it costs nothing.
    QCOMPARE(f.label("cash"), q("現金: ¥3,000,000"));

    // Without an office the information box comes instead of the selection.
    f.click(q("営業所統合 (資産回収)"));
    QCOMPARE(f.boxes.shown.back(), (mg::MessageBox{BoxKind::information, "情報", "統合可能な営業所がありません。"}));

    // Below ¥100,000 the warning comes instead of the dialog.
    game.data.current_company_record()->cash = 99999;
    f.click(q("営業所設立"));
    QCOMPARE(f.boxes.shown.back().title, std::string("資金不足"));
}

// Works on the dialog alone, with a request filled in by hand, so funds and slider limits can be
// set freely without a game behind them.
void GamePlayScreenTest::sales_office_dialog_settles_typed_amounts() {
    mg::Request<mg::SalesOfficeQuote> request;
    // The funds are far above what an int can hold, while a slider's value is an int, so the
    // slider's range ends at 1,000,000,000 regardless of the funds.
    request.quote.funds = 5000000000;
    request.slider = mg::SliderRange{mg::kSalesOfficeMinimumFunds, 1000000000, 1000000};
    mg::ui::CreateSalesOfficeDialog dialog(request);
    QCOMPARE(dialog.slider()->value(), 1000000);
    QCOMPARE(dialog.amount_edit()->text(), q("1,000,000"));

    struct Case {
        const char* typed;
        int settled;
        const char* shown;
    };
    // Typed amounts may contain separators and are brought into the slider's range: two billion
    // falls to the maximum, 50000 rises to the minimum, and text that is no number settles at the
    // minimum too. The field is then rewritten with separators, as 2500000 becomes 2,500,000.
    const Case cases[] = {{"2,000,000,000", 1000000000, "1,000,000,000"},
                          {"50000", 100000, "100,000"},
                          {"abc", 100000, "100,000"},
                          {"2500000", 2500000, "2,500,000"}};
    for (const Case& c : cases) {
        dialog.amount_edit()->setText(q(c.typed));
        // Called by hand because setText does not count as finished typing: QLineEdit sends
        // editingFinished only for the user's own input.
        dialog.update_slider_from_text();
        QCOMPARE(dialog.slider()->value(), c.settled);
        QCOMPARE(dialog.amount_edit()->text(), q(c.shown));
    }
    dialog.slider()->setValue(300000);
    QCOMPARE(dialog.amount_edit()->text(), q("300,000"));
    dialog.name_edit()->setText(q("第一"));
    dialog.type_combo()->setCurrentIndex(2);
    const mg::ui::SalesOfficeInput input = dialog.get_data();
    QCOMPARE(input.name, std::string("第一"));
    QVERIFY(input.type == mg::OfficeType::dining);
    QCOMPARE(input.cash, std::int64_t{300000});
}

void GamePlayScreenTest::save_reports_success_and_failure() {
    Fixture f;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The clock is started first, so the later checks can show that neither a good nor a failed
    // save leaves the game paused.
    f.screen->resume_game();

    f.screen->set_save_dir(dir.path());
    f.click(q("セーブ"));
    QVERIFY(QFile::exists(QDir(dir.path()).filePath("savegame.json")));
    QCOMPARE(f.boxes.shown.back(), (mg::MessageBox{BoxKind::information, "セーブ", "保存に成功しました。"}));
    QCOMPARE(f.screen->status_text(), q("保存に成功しました。"));
    QVERIFY(f.screen->clock_running());

    // A plain file where the folder should be: the save fails and says why.
    const QString blocker = QDir(dir.path()).filePath("not_a_folder");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file only has to exist, so that the path given as save folder next cannot be used as
    // one.
    file.close();
    f.screen->set_save_dir(blocker);
    f.click(q("セーブ"));
    QCOMPARE(f.boxes.shown.back().kind, BoxKind::warning);
    QCOMPARE(f.boxes.shown.back().title, std::string("セーブ失敗"));
    // Only the fixed beginning is compared; the reason after it is left open.
    QVERIFY(QString::fromStdString(f.boxes.shown.back().text).startsWith(q("保存エラー: ")));
    // A failed save speaks only through its box, so the status line still carries the message of
    // the earlier success.
    QCOMPARE(f.screen->status_text(), q("保存に成功しました。"));
    QVERIFY(f.screen->clock_running());
}

// Answers No in both clock states, because a screen that simply resumed after every No would pass
// with a running game and fail with a paused one.
void GamePlayScreenTest::title_question() {
    Fixture f;
    QSignalSpy title(f.screen.get(), &GamePlayScreen::title_requested);

    // No: a paused game stays paused, a running one runs on.
    QVERIFY(!f.screen->clock_running());
    f.boxes.answers = {false};
    f.click(q("タイトルへ戻る"));
    QCOMPARE(f.boxes.shown.back(),
             (mg::MessageBox{BoxKind::question, "確認",
                             "タイトル画面に戻りますか？\n(セーブしていない進行状況は失われます)"}));
    QVERIFY(!f.screen->clock_running());
    f.screen->resume_game();
    f.boxes.answers = {false};
    f.click(q("タイトルへ戻る"));
    QVERIFY(f.screen->clock_running());
    // Neither No may have asked for the title screen, so the single signal counted at the end
    // belongs to Yes.
    QCOMPARE(title.count(), 0);

    // Yes: the clock stops and the title screen is asked for.
    f.boxes.answers = {true};
    f.click(q("タイトルへ戻る"));
    QVERIFY(!f.screen->clock_running());
    QCOMPARE(title.count(), 1);
}

void GamePlayScreenTest::month_that_wins_ends_the_game() {
    // The cash equals the goal exactly, so reaching it is enough to win and it need not be
    // exceeded.
    Fixture f(mg::test::StateBuilder("本社", 10000000000.0));
    QSignalSpy ended(f.screen.get(), &GamePlayScreen::game_ended);
    QString date_under_box;
    // Runs while the box is being shown, the one moment at which the order can be seen: the panel
    // has been redrawn, but the end of the game has not been announced.
    f.boxes.on_show = [&] {
        date_under_box = f.label("date");
        QCOMPARE(ended.count(), 0);  // the ending comes after the box
    };
    f.screen->resume_game();
    // The month is passed by a direct call, which spares the test the two seconds of the clock's
    // interval.
    f.screen->pass_month();

    QVERIFY(!f.screen->clock_running());
    QCOMPARE(f.boxes.shown.size(), std::size_t{1});
    QCOMPARE(f.boxes.shown[0].title, std::string("ゲームクリア！"));
    QCOMPARE(ended.count(), 1);
    // The first argument of the first signal tells whether the game was won.
    QCOMPARE(ended.at(0).at(0).toBool(), true);
    QCOMPARE(date_under_box, q("現在: 1年 2月"));  // the panel shows the new month under the box
}

void GamePlayScreenTest::month_is_skipped_while_hidden() {
    Fixture f;
    f.screen->resume_game();
    f.screen->hide();
    // On a hidden screen the call stops the clock and leaves the month alone, so a tick that
    // arrives after the player has left cannot move the game on.
    f.screen->pass_month();
    QVERIFY(!f.screen->clock_running());
    QCOMPARE(f.game->data.game_month, std::int64_t{1});

    // A shown screen lets the month pass and refreshes the date.
    f.screen->show();
    // The same call that was refused before now goes through, which shows that visibility made the
    // difference.
    f.screen->pass_month();
    QCOMPARE(f.game->data.game_month, std::int64_t{2});
    QCOMPARE(f.label("date"), q("現在: 1年 2月"));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included at the end; without it the class would not link.
MG_QTEST_CLASS(GamePlayScreenTest)
#include "gameplay_screen_test.moc"
