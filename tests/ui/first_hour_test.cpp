// What a player meets in the first hour: office names, the message history and the year-end
// report, the January autosave and closing mid-game, slider boxes, sound settings, Qt's texts.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/qt_game_events.hpp"
#include "app/qt_translations.hpp"
#include "app/sound_controls.hpp"
#include "app/sound_manager.hpp"
#include "screens/title_screen.hpp"
#include "dialogs/create_sales_office_dialog.hpp"
#include "dialogs/hostile_takeover_dialog.hpp"
#include "dialogs/message_history_dialog.hpp"
#include "dialogs/number_entry_dialog.hpp"
#include "dialogs/sell_other_stock_dialog.hpp"
#include "dialogs/year_end_report_dialog.hpp"
#include "actions/equity.hpp"
#include "actions/share_sales.hpp"
#include "text/format.hpp"
#include "screen_fixture.hpp"
#include "state/save_file.hpp"

using mg::BoxKind;
using mg::ui::GameApp;
using mg::ui::GamePlayScreen;

#include "qt_test_helpers.hpp"
#include "qt_test_main.hpp"

using mg::test::when_dialog_opens;

using mg::test::ScopedEnv;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// QtTest runs the slots in the order declared here, with initTestCase once at the start and init
// before each one. Stored settings outlive a single test, so init is what keeps one test's choices
// out of the next.
class FirstHourTest : public QObject {
    Q_OBJECT
private slots:
    // The names must be set before the first QSettings() without arguments, because that
    // constructor takes its storage from them. Names belonging to this test alone let init clear
    // everything without touching another program's settings.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("MarrowgateTest"));
        QCoreApplication::setApplicationName(QStringLiteral("first_hour_test"));
    }
    // sound_settings_are_remembered depends on this: it expects an unmuted manager at volume 100,
    // which holds only while nothing is stored.
    void init() { QSettings().clear(); }

    void office_names_refused_keep_the_dialog_open();
    void buyback_dialog_is_wide_enough_for_its_title();
    void message_history_newest_first_and_capped();
    void year_end_report_after_december_and_on_request();
    void january_autosave_keeps_the_previous_one();
    void autosave_failure_is_reported_and_play_goes_on();
    void autosave_over_a_folder_is_reported_once_a_january();
    void autosave_in_a_read_only_folder_is_reported_once_a_january();
    void title_offers_the_autosave_and_loads_it();
    void closing_mid_game_asks_whether_to_save();
    void sliders_and_boxes_move_together();
    void sound_settings_are_remembered();
    void qt_buttons_speak_japanese();
};

// Each case gets its own fixture. The callback is registered before the click that opens the
// dialog, makes one refused and one corrected attempt while the dialog is up, and leaves its
// findings in locals that are checked after the click returns.
void FirstHourTest::office_names_refused_keep_the_dialog_open() {
    struct Case {
        const char* name;
        const char* text;
    };
    // The second name is a full-width space followed by an ordinary one, so a name of blanks alone
    // must get the same answer as an empty one. The third repeats the office the fixture already
    // has and gets its own message.
    const Case cases[] = {{"", "名前が無効か、すでに存在します。"},
                          {"　 ", "名前が無効か、すでに存在します。"},
                          {"北営業所", "同名の営業所が既に存在します。"}};
    for (const Case& c : cases) {
        mg::test::ScreenFixture f(mg::test::StateBuilder("本社", 5000000).office("本社", "北営業所", 100000));
        bool still_open = false;
        QString typed_after;
        when_dialog_opens<mg::ui::CreateSalesOfficeDialog>([&](mg::ui::CreateSalesOfficeDialog* dialog) {
            dialog->name_edit()->setText(q(c.name));
            dialog->amount_edit()->setText(QStringLiteral("300,000"));
            // Called by hand to carry the typed amount over to the slider. The comma in 300,000
            // has to be accepted: the slider is expected at 300000 below.
            dialog->update_slider_from_text();
            // Runs while the warning is being shown, so it catches a dialog that closes before the
            // player has read the message. It refers to this callback's own parameter and is
            // therefore reset before the callback returns.
            f.boxes.on_show = [&] { still_open = dialog->isVisible(); };
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == q("設立")) b->click();
            typed_after = dialog->name_edit()->text();
            QVERIFY(dialog->isVisible());  // what was typed is still there to correct
            QCOMPARE(dialog->slider()->value(), 300000);
            // Corrected, the office opens.
            f.boxes.on_show = nullptr;
            dialog->name_edit()->setText(q("南営業所"));
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == q("設立")) b->click();
        });
        f.click(q("営業所設立"));
        QVERIFY(still_open);
        QCOMPARE(typed_after, q(c.name));
        // One box in all: the refused name produced it, and the corrected name went through
        // without another.
        QCOMPARE(f.boxes.shown.size(), std::size_t{1});
        QCOMPARE(f.boxes.shown[0], (mg::MessageBox{BoxKind::warning, "エラー", c.text}));
        const mg::CompanyRecord& hq = *f.game->data.find_company("本社");
        // The fixture's office plus the new one; the refused attempt added nothing. Only the name
        // was retyped, so the 300000 in the new office also shows that the amount survived the
        // refusal.
        QCOMPARE(hq.sales_offices.size(), std::size_t{2});
        QVERIFY(hq.sales_offices.contains("南営業所"));
        QCOMPARE(hq.sales_offices.find("南営業所")->cash, 300000.0);
    }
}

void FirstHourTest::buyback_dialog_is_wide_enough_for_its_title() {
    mg::test::ScreenFixture f;
    // The dialog is built from the engine's own quote, so the title measured below is the one a
    // player gets.
    mg::ui::NumberEntryDialog dialog(mg::request_stock_buyback(*f.game).quote.text);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), q("株式切り下げ（自社株買い）"));
    // A window title takes no part in Qt's layout, so nothing widens the dialog for it by itself.
    // The title is measured in the dialog's font and 160 pixels are added: a title 300 pixels wide
    // needs a dialog of at least 460.
    QVERIFY(dialog.width() >= dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 160);
}

void FirstHourTest::message_history_newest_first_and_capped() {
    mg::test::ScreenFixture f;
    mg::GameEvents& events = f.game->events();
    // The logged line stands between two status lines, so finding it in the middle row shows that
    // both kinds enter one history in the order they arrived.
    events.status("一行目");
    events.log("ログの行");
    events.status("三行目");
    // A click on the status line opens the history.
    QTest::mouseClick(f.screen->findChild<QLabel*>("status_msg"), Qt::LeftButton);
    mg::ui::MessageHistoryDialog* history = f.screen->message_history_dialog();
    QVERIFY(history && history->isVisible());
    QCOMPARE(history->list()->count(), 3);
    QCOMPARE(history->list()->item(0)->text(), q("三行目"));
    QCOMPARE(history->list()->item(1)->text(), q("ログの行"));
    QCOMPARE(history->list()->item(2)->text(), q("一行目"));
    QCOMPARE(f.screen->status_text(), q("三行目"));  // the status line keeps the last one

    // It follows new lines while open and keeps the last 100.
    for (int i = 0; i < 120; ++i) events.status("行 " + std::to_string(i));
    // Three earlier lines and 120 new ones make 123, of which the oldest 23 must go: the first
    // three and 行 0 to 行 19. Row r then shows 行 119 - r, so row 99 shows 行 20.
    QCOMPARE(history->list()->count(), 100);
    QCOMPARE(history->list()->item(0)->text(), q("行 119"));
    QCOMPARE(history->list()->item(99)->text(), q("行 20"));
    // The stored history is capped as well, not just the list on view.
    QCOMPARE(f.screen->game_events()->history().size(), 100);
    // The button opens the same window.
    history->close();
    f.click(q("メッセージ履歴"));
    // The same pointer as before: closing the window must not delete it, and the button must show
    // it again instead of building a second one.
    QCOMPARE(f.screen->message_history_dialog(), history);
    QVERIFY(history->isVisible());
}

void FirstHourTest::year_end_report_after_december_and_on_request() {
    // The choice is stored before the screen exists. Both rounds must end with the same table;
    // they differ only in whether the report opens by itself or waits for the button.
    for (const bool automatic : {true, false}) {
        mg::ui::YearEndReportDialog::set_opens_automatically(automatic);
        mg::test::StateBuilder builder("本社", 20000000);
        builder.player("第二商事", 5000000);
        builder.company("本社").loan_data = {2000000, 1};
        builder.company("本社").keys.add(mg::CompanyKey::loan_data);
        // Starting in December means a single pass_month crosses the year end.
        builder.data().game_month = 12;
        mg::test::ScreenFixture f(builder);
        QTemporaryDir dir;
        // Passing into January also autosaves, so the screen is pointed at a temporary folder
        // first.
        f.screen->set_save_dir(dir.path());
        QPushButton* report_button = f.button(q("決算報告"));
        QVERIFY(!report_button->isEnabled());  // nothing before the first December

        f.screen->pass_month();
        QVERIFY(report_button->isEnabled());
        mg::ui::YearEndReportDialog* report = f.screen->year_end_report_dialog();
        // With the choice off, either no dialog at all or a hidden one will do.
        QCOMPARE(report != nullptr && report->isVisible(), automatic);
        QVERIFY(f.boxes.shown.empty());  // beside the game: nothing waits for an answer
        if (!automatic) {
            f.click(q("決算報告"));
            report = f.screen->year_end_report_dialog();
            QVERIFY(report && report->isVisible());
        }
        // The table is the engine's report, company by company.
        QCOMPARE(report->windowTitle(), q("1年 決算報告"));
        QTableWidget* table = report->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), q("本社"));
        QCOMPARE(table->item(1, 0)->text(), q("第二商事"));
        const mg::YearEndCompany& hq = f.game->year_end_report->companies[0];
        // For the loan of 2,000,000 set up above, the interest of 100,000 is 5 % and the repayment
        // of 3,000,000 is one and a half times the sum.
        QCOMPARE(table->item(0, 4)->text(), q("¥100,000"));    // interest
        QCOMPARE(table->item(0, 5)->text(), q("¥3,000,000"));  // repayment with its penalty
        // The closing cash is taken from the engine's report and not written out here, so the test
        // checks that the table passes the figure on, not how it was worked out.
        QCOMPARE(table->item(0, 9)->text(), QString::fromStdString(mg::format_yen(hq.cash_after)));
        QCOMPARE(report->research_label()->text(), q("獲得した研究ポイント: 0 RP"));
        QCOMPARE(report->auto_box()->isChecked(), automatic);
    }
    // The check box is the remembered choice.
    mg::ui::YearEndReportDialog dialog;
    // The loop ended with the choice off, so ticking the box is a real change. Qt's setChecked
    // signals nothing when the state stays the same.
    dialog.auto_box()->setChecked(true);
    QVERIFY(mg::ui::YearEndReportDialog::opens_automatically());
    dialog.auto_box()->setChecked(false);
    QVERIFY(!mg::ui::YearEndReportDialog::opens_automatically());
}

void FirstHourTest::january_autosave_keeps_the_previous_one() {
    // Keeps the year-end report from opening in the same step as the autosave.
    mg::ui::YearEndReportDialog::set_opens_automatically(false);
    mg::test::StateBuilder builder("本社", 20000000);
    builder.data().game_month = 12;
    mg::test::ScreenFixture f(builder);
    QTemporaryDir dir;
    f.screen->set_save_dir(dir.path());
    const QString autosave = dir.filePath(QStringLiteral("autosave.json"));
    const QString previous = dir.filePath(QStringLiteral("autosave.1.json"));

    f.screen->pass_month();  // December → January of year 2
    // Without this wait the file checks below would race with the writing thread.
    f.screen->finish_autosave();  // written on a worker
    QVERIFY(QFile::exists(autosave));
    // The first autosave has no predecessor, so there is nothing to keep aside yet.
    QVERIFY(!QFile::exists(previous));
    QCOMPARE(f.screen->status_text(), q("オートセーブしました。"));
    mg::Game loaded;
    QVERIFY(mg::load_game(autosave.toStdString(), loaded.data, loaded.map).ok);
    QCOMPARE(loaded.data.game_year, std::int64_t{2});
    QCOMPARE(loaded.data.game_month, std::int64_t{1});

    // Eleven steps lead from January to December of year 2. The twelfth, below, is the one that
    // must write again and move the year 2 file to autosave.1.json.
    for (int i = 0; i < 11; ++i) f.screen->pass_month();  // February to December: no autosave
    QVERIFY(!QFile::exists(previous));
    f.screen->pass_month();  // January of year 3
    f.screen->finish_autosave();
    QVERIFY(mg::load_game(autosave.toStdString(), loaded.data, loaded.map).ok);
    QCOMPARE(loaded.data.game_year, std::int64_t{3});
    // The year tells the two files apart: the new one holds year 3 and the one kept aside still
    // holds year 2.
    QVERIFY(mg::load_game(previous.toStdString(), loaded.data, loaded.map).ok);
    QCOMPARE(loaded.data.game_year, std::int64_t{2});
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("savegame.json"))));  // the save slot is left alone
}

void FirstHourTest::autosave_failure_is_reported_and_play_goes_on() {
    mg::ui::YearEndReportDialog::set_opens_automatically(false);
    mg::test::StateBuilder builder("本社", 20000000);
    builder.data().game_month = 12;
    mg::test::ScreenFixture f(builder);
    QTemporaryDir dir;
    // Neither level of this path has been created, so the write has nowhere to go.
    f.screen->set_save_dir(dir.filePath(QStringLiteral("missing/folder")));
    // The clock has to be running beforehand, or the later check that it still runs would say
    // nothing about the failure.
    f.screen->resume_game();
    f.screen->pass_month();
    // QTRY_VERIFY keeps the event loop turning while it waits, so here the failure reaches the
    // status line as it does in play, without finish_autosave.
    QTRY_VERIFY(f.screen->status_text().startsWith(q("オートセーブに失敗しました。保存エラー: ")));  // once written
    QVERIFY(f.boxes.shown.empty());
    QVERIFY(f.screen->clock_running());
    f.screen->pass_month();
    QCOMPARE(f.game->data.game_month, std::int64_t{2});
}

namespace {

/// The failed autosaves reported so far (status lines in the message history).
int autosave_failures(const mg::test::ScreenFixture& f) {
    int n = 0;
    // The history holds at most 100 lines, so a failure is counted only until later lines push it
    // out.
    for (const QString& line : f.screen->game_events()->history())
        if (line.startsWith(q("オートセーブに失敗しました。"))) ++n;
    return n;
}

/// Lets `months` months pass on the screen, as the clock does, each January's autosave written.
void pass_months(const mg::test::ScreenFixture& f, int months) {
    // Finishing after every month means that callers need not know which step is January, and that
    // no write is still under way when the next month begins.
    for (int i = 0; i < months; ++i) {
        f.screen->pass_month();
        f.screen->finish_autosave();
    }
}

/// While it lives the process acts as an ordinary user, so that a folder's permissions hold: the
/// tests may run as root, whom a read-only folder does not stop.
struct AsOrdinaryUser {
    // True only if the constructor really changed the user; the destructor then has something to
    // undo.
    bool switched = false;
    // Stays true for a process that was not root to begin with, since folder permissions already
    // bind it.
    bool ok = true;
    AsOrdinaryUser() {
        if (::geteuid() != 0) return;
        // Only the effective user changes. The real one stays root, which is what allows the
        // destructor to switch back.
        switched = ::seteuid(65534) == 0;
        ok = switched;
    }
    ~AsOrdinaryUser() {
        // Going on as the wrong user would upset every later test, so the run is aborted instead.
        if (switched && ::seteuid(0) != 0) qFatal("cannot become root again");
    }
};

}  // namespace

void FirstHourTest::autosave_over_a_folder_is_reported_once_a_january() {
    mg::ui::YearEndReportDialog::set_opens_automatically(false);
    mg::test::StateBuilder builder("本社", 20000000);
    builder.data().game_month = 12;
    mg::test::ScreenFixture f(builder);
    QTemporaryDir dir;
    // One call makes autosave.json a folder with another folder in it. That inner folder must
    // still be there at the end, which shows the autosave did not clear the obstacle out of its
    // way.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("autosave.json/inside")));
    f.screen->set_save_dir(dir.path());
    f.screen->resume_game();

    f.screen->pass_month();  // January: the autosave finds a folder in its place
    f.screen->finish_autosave();
    QCOMPARE(f.screen->status_text(),
             q("オートセーブに失敗しました。保存エラー: 保存先が普通のファイルではありません（フォルダ）"));
    QVERIFY(f.boxes.shown.empty());
    QCOMPARE(autosave_failures(f), 1);
    pass_months(f, 11);  // February to December: said once, not again every month
    QCOMPARE(autosave_failures(f), 1);
    QVERIFY(f.screen->clock_running());
    QCOMPARE(f.game->data.game_month, std::int64_t{12});
    f.screen->pass_month();  // the next January tries again and says so again
    f.screen->finish_autosave();
    QCOMPARE(autosave_failures(f), 2);
    QCOMPARE(f.game->data.game_year, std::int64_t{3});
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("autosave.json/inside"))).isDir());
    // Hidden and system entries are listed too, so a leftover temporary file or a stray
    // autosave.1.json would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
             QStringList{QStringLiteral("autosave.json")});
}

// Three Januaries in turn: in year 2 the folder is read-only and empty, in year 3 it is writable,
// and in year 4 it is read-only again but holds an autosave. The two failures stop at different
// steps and so carry different messages.
void FirstHourTest::autosave_in_a_read_only_folder_is_reported_once_a_january() {
    mg::ui::YearEndReportDialog::set_opens_automatically(false);
    mg::test::StateBuilder builder("本社", 20000000);
    builder.data().game_month = 12;
    mg::test::ScreenFixture f(builder);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("saves"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("saves")));
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                     QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Group and others have no write permission in the full set either, so taking away the owner's
    // leaves nobody but root able to write.
    const auto read_only = all & ~QFileDevice::Permissions(QFileDevice::WriteOwner);
    // QTemporaryDir creates its folder for the owner alone, so a process switched away from root
    // could not even pass through it.
    QVERIFY(QFile::setPermissions(dir.path(), all));  // an ordinary user may reach the folder
    QVERIFY(QFile::setPermissions(folder, read_only));
    f.screen->set_save_dir(folder);
    f.screen->resume_game();
    const auto files = [&] { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };

    {
        // Both the month and the wait for its autosave belong inside this block, so that the write
        // ends while the restricted user is in force. The block closes before the permissions are
        // changed again, which only the folder's owner or root may do.
        AsOrdinaryUser user;
        if (!user.ok) QSKIP("the tests run as root and cannot act as an ordinary user");
        f.screen->pass_month();  // January of year 2: nothing can be written
        f.screen->finish_autosave();
    }
    QVERIFY2(f.screen->status_text().startsWith(
                 q("オートセーブに失敗しました。保存エラー: 一時ファイルを作れません: 書き込む権限がありません")),
             qPrintable(f.screen->status_text()));
    QVERIFY(f.boxes.shown.empty());
    // The failed attempt left no temporary file behind, hidden or not.
    QVERIFY(files().isEmpty());

    QVERIFY(QFile::setPermissions(folder, all));
    // Twelve steps run from January of year 2 to January of year 3.
    pass_months(f, 12);  // writable again: January of year 3 autosaves
    QCOMPARE(f.screen->status_text(), q("オートセーブしました。"));
    // There is no autosave.1.json, because the year 2 attempt wrote nothing that could be kept
    // aside.
    QCOMPARE(files(), QStringList{QStringLiteral("autosave.json")});
    QFile autosave(QDir(folder).filePath(QStringLiteral("autosave.json")));
    QVERIFY(autosave.open(QIODevice::ReadOnly));
    // The bytes are held to prove later that the failure in year 4 left this autosave as it was.
    const QByteArray year_3 = autosave.readAll();
    autosave.close();

    QVERIFY(QFile::setPermissions(folder, read_only));
    {
        AsOrdinaryUser user;
        QVERIFY(user.ok);
        pass_months(f, 11);
        QCOMPARE(autosave_failures(f), 1);
        // An autosave now exists, so the attempt already fails at putting it aside, and the
        // message names that step instead of the temporary file.
        f.screen->pass_month();  // January of year 4: the last autosave cannot be kept aside
        f.screen->finish_autosave();
    }
    QCOMPARE(f.screen->status_text(),
             q("オートセーブに失敗しました。保存エラー: 前回のオートセーブを残せません: 書き込む権限がありません"));
    pass_months(f, 11);
    QCOMPARE(autosave_failures(f), 2);  // once for each January that failed
    QVERIFY(f.boxes.shown.empty());
    QVERIFY(f.screen->clock_running());
    QCOMPARE(f.game->data.game_year, std::int64_t{4});
    QCOMPARE(f.game->data.game_month, std::int64_t{12});
    QCOMPARE(files(), QStringList{QStringLiteral("autosave.json")});
    QVERIFY(autosave.open(QIODevice::ReadOnly));
    QCOMPARE(autosave.readAll(), year_3);
    // Write permission has to be back before the temporary folder is removed, since an ordinary
    // user cannot delete files inside a read-only one.
    QVERIFY(QFile::setPermissions(folder, all));
}

void FirstHourTest::title_offers_the_autosave_and_loads_it() {
    QTemporaryDir dir;
    // Set before the application is built, so that it works in the temporary folder from the
    // start.
    ScopedEnv save_env("MG_SAVE_DIR", dir.path().toUtf8());
    // Declared before the application, whose presenter holds a reference to it, so it is destroyed
    // after it.
    std::vector<mg::MessageBox> boxes;
    auto app = std::make_unique<GameApp>([&boxes](const mg::MessageBox& box) {
        boxes.push_back(box);
        return false;
    });
    app->show();
    // isHidden asks about the button's own state, whereas isVisible would also depend on the
    // windows around it.
    QVERIFY(app->title_screen()->autosave_button->isHidden());

    mg::Game saved;
    mg::test::StateBuilder builder("オート商事", 1234567);
    saved.data = builder.data();
    // A new game does not begin in year 7, so this year and the company name show that the file
    // was loaded and not the game started below.
    saved.data.game_year = 7;
    mg::test::fill_map(saved);
    QVERIFY(mg::autosave_game(saved.data, saved.map, mg::get_save_path(dir.path().toStdString())).ok);

    app->title_screen()->start_button->click();  // a game, then back to the title
    QApplication::processEvents();
    app->show_title_screen();
    // The button was hidden when the application started and the file appeared afterwards, so
    // returning to the title has to look for an autosave again.
    QPushButton* resume = app->title_screen()->autosave_button;
    QVERIFY(!resume->isHidden());
    QCOMPARE(resume->text(), q("オートセーブから再開"));
    resume->click();
    QApplication::processEvents();
    QCOMPARE(app->stack()->currentWidget(), app->gameplay_screen());
    QCOMPARE(app->game().data.current_player_company_name, std::string("オート商事"));
    QCOMPARE(app->game().data.game_year, std::int64_t{7});
    QCOMPARE(boxes.back().title, std::string("ロード完了"));
}

void FirstHourTest::closing_mid_game_asks_whether_to_save() {
    QTemporaryDir dir;
    ScopedEnv save_env("MG_SAVE_DIR", dir.path().toUtf8());
    const QString save = dir.filePath(QStringLiteral("savegame.json"));
    // The order matters because the rounds share one folder: save comes last, so a savegame.json
    // seen after cancel or discard could only have been written by that round.
    for (const auto choice : {GameApp::CloseChoice::cancel, GameApp::CloseChoice::discard, GameApp::CloseChoice::save}) {
        GameApp app([](const mg::MessageBox&) { return false; });
        int asked = 0;
        app.set_close_question([&] {
            ++asked;
            return choice;
        });
        app.show();
        // On the title screen nothing is asked.
        QCloseEvent on_title;
        // Sending the event runs only the close handling. Calling close() would also hide the
        // window once accepted, and the same window still has to start a game below.
        QApplication::sendEvent(&app, &on_title);
        QVERIFY(on_title.isAccepted());
        QCOMPARE(asked, 0);

        app.title_screen()->start_button->click();
        QApplication::processEvents();
        QVERIFY(app.gameplay_screen()->clock_running());
        QCloseEvent mid_game;
        QApplication::sendEvent(&app, &mid_game);
        QCOMPARE(asked, 1);
        // Cancel alone refuses the close; discard and save both let it through and differ only in
        // the file checked next.
        QCOMPARE(mid_game.isAccepted(), choice != GameApp::CloseChoice::cancel);
        QCOMPARE(QFile::exists(save), choice == GameApp::CloseChoice::save);
        // Cancelled, the game goes on as it was.
        if (choice == GameApp::CloseChoice::cancel) QVERIFY(app.gameplay_screen()->clock_running());
    }
}

void FirstHourTest::sliders_and_boxes_move_together() {
    mg::test::StateBuilder builder("本社", 100000000);
    // The rival has 100,000 shares and the player holds 0.2 of them, 20,000. Both dialogs below
    // take their figures from this.
    builder.rival("ライバル", 1000000).shares("ライバル", 100000).holds("本社", "ライバル", 0.2);
    mg::test::ScreenFixture f(builder);
    {
        mg::ui::HostileTakeoverDialog dialog(*f.game);
        dialog.show();
        QSpinBox* box = dialog.spin_box();
        QCOMPARE(box->maximum(), dialog.slider()->maximum());
        const int width = dialog.width();
        // 20,000 held and 30,001 bought make 50,001 of 100,000, one share past half.
        box->setValue(30001);  // typed: just over half with the 20 % held
        QCOMPARE(dialog.slider()->value(), 30001);
        QCOMPARE(dialog.num_to_buy(), std::int64_t{30001});
        dialog.slider()->setValue(dialog.slider()->maximum());
        QCOMPARE(box->value(), dialog.slider()->maximum());
        // Lets any pending layout work run first; a dialog about to resize would otherwise still
        // report its old width.
        QApplication::processEvents();
        QCOMPARE(dialog.width(), width);  // the width does not follow the labels
    }
    {
        mg::ui::SellOtherStockDialog dialog(*f.game);
        dialog.show();
        QSpinBox* box = dialog.spin_box();
        // The whole holding can be sold and no more: 0.2 of 100,000 shares.
        QCOMPARE(box->maximum(), 20000);
        box->setValue(12345);
        QCOMPARE(dialog.slider()->value(), 12345);
        QCOMPARE(dialog.sell_count(), std::int64_t{12345});
        dialog.slider()->setValue(500);
        QCOMPARE(box->value(), 500);
    }
}

void FirstHourTest::sound_settings_are_remembered() {
    {
        mg::ui::SoundManager sound;
        QCOMPARE(sound.muted(), false);
        QCOMPARE(sound.volume(), 100);
        // Two sets of controls on one manager, as on the title and gameplay screens. Only the
        // first is touched, so whatever the second shows must have come through the manager.
        mg::ui::SoundControls title(&sound), gameplay(&sound);
        title.mute_box()->setChecked(true);
        title.volume_slider()->setValue(35);
        // Every copy of the controls follows, and the music itself.
        QVERIFY(gameplay.mute_box()->isChecked());
        QCOMPARE(gameplay.volume_slider()->value(), 35);
        QVERIFY(sound.player()->audioOutput()->isMuted());
        // The slider runs in percent and QAudioOutput from 0 to 1, so 35 becomes 0.35.
        QCOMPARE(sound.player()->audioOutput()->volume(), 0.35f);
    }
    // A new run starts with what was chosen.
    mg::ui::SoundManager again;
    // The first manager was destroyed with its block, so these values can only come from what was
    // stored.
    QVERIFY(again.muted());
    QCOMPARE(again.volume(), 35);
    // Both screens carry the controls.
    GameApp app([](const mg::MessageBox&) { return false; });
    QVERIFY(app.title_screen()->findChild<mg::ui::SoundControls*>());
    QVERIFY(app.gameplay_screen()->findChild<mg::ui::SoundControls*>());
    QVERIFY(app.title_screen()->findChild<mg::ui::SoundControls*>()->mute_box()->isChecked());
}

void FirstHourTest::qt_buttons_speak_japanese() {
    // The translations have to be in place before the box is built, because its standard buttons
    // get their texts then.
    QVERIFY(mg::ui::install_qt_japanese());
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), q("キャンセル"));
    // Only the start is compared, as Qt's translated Yes and No may end in a shortcut letter such
    // as (&Y).
    QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(q("はい")));
    QVERIFY(box.button(QMessageBox::No)->text().startsWith(q("いいえ")));
}

MG_QTEST_CLASS(FirstHourTest)
#include "first_hour_test.moc"
