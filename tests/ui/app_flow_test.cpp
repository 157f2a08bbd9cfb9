// The window's flow: title options, screen switches and the clock, saving and loading, rolls, resources.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPropertyAnimation>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "app/game_app.hpp"
#include "app/resources.hpp"
#include "app/sound_manager.hpp"
#include "screens/title_screen.hpp"
#include "dialogs/message_history_dialog.hpp"
#include "dialogs/year_end_report_dialog.hpp"
#include "screens/credits_screen.hpp"
#include "screens/help_screen.hpp"
#include "screens/chart_support.hpp"
#include "screens/overview_screen.hpp"
#include "screens/roll_texts.hpp"
#include "screens/stock_chart_screen.hpp"
#include "sim/valuation.hpp"
#include "text/format.hpp"

using mg::BoxKind;
using mg::MessageBox;
using mg::ui::GameApp;

#include "qt_test_helpers.hpp"
#include "qt_test_main.hpp"

using mg::test::ScopedEnv;

namespace {

// Runs a whole GameApp window in each test, steers it by mouse clicks, direct screen calls and
// emitted signals, and then compares the visible screen, the clock and the engine data. QtTest
// calls init and cleanup around each test and data row, so each one saves into its own temporary
// folder. make_app builds the window and routes message boxes into boxes_, and start_game goes
// through the title screen's widgets. Slots ending in _data fill the rows that the slot of the
// same name reads with QFETCH. Some buttons are found by their visible text.
QPushButton* find_button(QWidget* screen, const QString& text) {
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

class AppFlowTest : public QObject {
    Q_OBJECT

private:
    // Message boxes in the order the app asked for them. Tests clear it again just before the step
    // whose boxes they count.
    std::vector<MessageBox> boxes_;
    std::unique_ptr<QTemporaryDir> save_dir_;
    std::unique_ptr<ScopedEnv> save_env_;

    std::unique_ptr<GameApp> make_app() {
        // Recording the box instead of opening it keeps the test from blocking on a modal window.
        // The false it returns is the answer to any question the app asks.
        auto app = std::make_unique<GameApp>([this](const MessageBox& box) {
            boxes_.push_back(box);
            return false;
        });
        app->resize(1600, 900);
        app->show();
        return app;
    }

    // capital and mode are combo box positions, not amounts: capital 1 gives ¥1,000,000 and mode 2
    // gives oligopoly, as the rows of title_options_reach_the_engine_data spell out.
    static void start_game(GameApp& app, const QString& name, int capital, int mode) {
        app.show_title_screen();
        app.title_screen()->name_input->setText(name);
        app.title_screen()->capital_combo->setCurrentIndex(capital);
        app.title_screen()->mode_combo->setCurrentIndex(mode);
        QTest::mouseClick(app.title_screen()->start_button, Qt::LeftButton);
    }

private slots:
    // A fresh folder per row also means that no save file exists until the test writes one, which
    // the row without a save file relies on.
    void init() {
        boxes_.clear();
        save_dir_ = std::make_unique<QTemporaryDir>();
        save_env_ = std::make_unique<ScopedEnv>("MG_SAVE_DIR", save_dir_->path().toUtf8());
    }
    void cleanup() {
        // The setting goes first, while the folder it names still exists.
        save_env_.reset();
        save_dir_.reset();
    }

    // Cash and share count fall together by a factor of ten per capital step, so the ratio stays
    // at ¥100 a share: 10,000,000 / 100,000, 1,000,000 / 10,000 and 100,000 / 1,000. Share counts
    // are wrapped in qint64 because a streamed value must have the column's exact type.
    void title_options_reach_the_engine_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("capital");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("cash");
        QTest::addColumn<qint64>("shares");
        QTest::addColumn<QString>("game_mode");
        QTest::addColumn<int>("rivals");
        // An empty name is replaced by a default one, whereas the next row shows that blanks
        // around a name are not trimmed.
        QTest::newRow("empty name, easy, normal")
            << "" << 0 << 0 << "プレイヤー株式会社" << 10000000.0 << qint64(100000) << "normal" << 4;
        QTest::newRow("blanks kept, normal capital, free play")
            << "  ブランク商事 " << 1 << 1 << "  ブランク商事 " << 1000000.0 << qint64(10000) << "free_play" << 4;
        QTest::newRow("hard capital, oligopoly")
            << "寡占商会" << 2 << 2 << "寡占商会" << 100000.0 << qint64(1000) << "oligopoly" << 10;
    }
    void title_options_reach_the_engine() {
        QFETCH(QString, typed);
        QFETCH(int, capital);
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(double, cash);
        QFETCH(qint64, shares);
        QFETCH(QString, game_mode);
        QFETCH(int, rivals);

        auto app = make_app();
        start_game(*app, typed, capital, mode);

        const mg::GameData& data = app->game().data;
        QCOMPARE(q(data.current_player_company_name), name);
        QCOMPARE(q(data.current_player_company_name), name);
        QVERIFY(data.player_companies.contains(name.toStdString()));
        QCOMPARE(data.current_company().cash, cash);
        QCOMPARE(data.current_company().total_stocks, shares);
        QCOMPARE(q(std::string(mg::words_of(mg::kGameModeWords, data.game_mode).key)), game_mode);
        QCOMPARE(static_cast<int>(data.rival_companies.size()), rivals);
        QCOMPARE(app->stack()->currentWidget(), app->gameplay_screen());
        QVERIFY(app->gameplay_screen()->clock_running());
        QVERIFY(app->gameplay_screen()->status_text().contains(QStringLiteral("ゲーム開始！")));
    }

    void screen_switches_follow_the_clock_rules() {
        auto app = make_app();
        start_game(*app, QStringLiteral("時計テスト"), 0, 0);
        mg::ui::GamePlayScreen* play = app->gameplay_screen();
        QVERIFY(play->clock_running());

        QPushButton* overview = find_button(play, QStringLiteral("概要"));
        QPushButton* chart = find_button(play, QStringLiteral("株価グラフ表示"));
        QVERIFY(overview && chart);

        // The tab selected when the overview is entered is rebuilt from the state of that moment.
        mg::ui::OverviewScreen* view = app->company_view_screen();
        // The tab is chosen while the overview is still hidden and before the rival's cash
        // changes, so a legend built at this point would show the old figures.
        view->tabs->setCurrentIndex(2);
        auto& rival = *app->game().data.rival_companies.begin();
        // A billion yen is a hundred times the player's ¥10,000,000 start cash; the front legend
        // entry must then name this rival.
        rival.second.cash += 1e9;
        QTest::mouseClick(overview, Qt::LeftButton);
        QCOMPARE(app->stack()->currentWidget(), app->company_view_screen());
        QVERIFY(!play->clock_running());
        QVERIFY(view->all_chart_legend->texts().front().startsWith(q(rival.first) + QStringLiteral(": ¥")));
        QTest::mouseClick(app->company_view_screen()->back_button, Qt::LeftButton);
        QCOMPARE(app->stack()->currentWidget(), play);
        QVERIFY(play->clock_running());

        // Paused before leaving: the way back starts the clock all the same.
        play->stop_game();
        QTest::mouseClick(chart, Qt::LeftButton);
        QCOMPARE(app->stack()->currentWidget(), app->stock_chart_screen());
        QVERIFY(!play->clock_running());
        QTest::mouseClick(app->stock_chart_screen()->back_button, Qt::LeftButton);
        QCOMPARE(app->stack()->currentWidget(), play);
        QVERIFY(play->clock_running());

        // Help and title leave the clock alone, running or stopped.
        app->show_help_screen();
        QVERIFY(play->clock_running());
        // Calling show_title_screen directly leaves the clock running, unlike the title_requested
        // signal at the end of this test, which stops it.
        app->show_title_screen();
        QVERIFY(play->clock_running());
        play->stop_game();
        app->show_help_screen();
        QVERIFY(!play->clock_running());
        QTest::mouseClick(app->help_screen()->back_button, Qt::LeftButton);
        QCOMPARE(app->stack()->currentWidget(), app->title_screen());
        QVERIFY(!play->clock_running());

        // Leaving a running game for the title stops it and keeps its screens.
        app->show_gameplay_screen();
        QVERIFY(play->clock_running());
        emit play->title_requested();
        QCOMPARE(app->stack()->currentWidget(), app->title_screen());
        QVERIFY(!play->clock_running());
        QCOMPARE(app->gameplay_screen(), play);
    }

    // Saves one game, replaces it with a second one and loads the first back. The two differ in
    // name, capital and mode, so anything left over from the second would show in the comparisons.
    void save_and_load_through_the_buttons() {
        auto app = make_app();
        start_game(*app, QStringLiteral("保存テスト社"), 1, 2);
        // Three months from month 1 lead to month 4, which is still year 1, as the load message
        // later says.
        for (int i = 0; i < 3; ++i) app->gameplay_screen()->pass_month();
        // A copy, because the game it comes from is destroyed before the comparison.
        const mg::GameData saved = app->game().data;
        const std::size_t saved_tiles = app->game().map.tiles().size();
        QCOMPARE(saved.game_month, 4);

        QPushButton* save = find_button(app->gameplay_screen(), QStringLiteral("セーブ"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(QFile::exists(QString::fromStdString(mg::ui::save_file_path().string())));
        QVERIFY(mg::ui::save_file_path().string().starts_with(save_dir_->path().toStdString()));

        // QPointer turns null when its object is deleted, so it can tell a pending deletion from a
        // finished one without touching freed memory.
        QPointer<mg::ui::GamePlayScreen> old_screen = app->gameplay_screen();
        start_game(*app, QStringLiteral("別の会社"), 0, 0);
        QCOMPARE(q(app->game().data.current_player_company_name), QStringLiteral("別の会社"));
        // The replaced screens go once control is back in the event loop, their game with them.
        QVERIFY(old_screen);
        // Delivers the pending deferred deletions at once, since the test does not return to an
        // event loop that would do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old_screen);
        // Used for its address alone. The second game stays alive until the deferred deletion
        // runs, so the loaded game cannot land at the same address.
        const mg::Game* replaced = &app->game();
        boxes_.clear();

        app->show_title_screen();
        QTest::mouseClick(app->title_screen()->load_button, Qt::LeftButton);

        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(boxes_[0], (MessageBox{BoxKind::information, "ロード完了",
                                        "データをロードしました。\nモード: oligopoly\n年数: 1年"}));
        QVERIFY(&app->game() != replaced);
        const mg::GameData& loaded = app->game().data;
        QCOMPARE(q(loaded.current_player_company_name), QStringLiteral("保存テスト社"));
        QCOMPARE(loaded.game_month, saved.game_month);
        // QCOMPARE allows doubles a tiny relative difference, so the cash need not be
        // bit-identical after its trip through the file.
        QCOMPARE(loaded.current_company().cash, saved.current_company().cash);
        QCOMPARE(loaded.rival_companies.size(), saved.rival_companies.size());
        QCOMPARE(loaded.owned_buildings.size(), saved.owned_buildings.size());
        QCOMPARE(app->game().map.tiles().size(), saved_tiles);
        QCOMPARE(app->stack()->currentWidget(), app->gameplay_screen());
        QVERIFY(app->gameplay_screen()->clock_running());
    }

    // The second file is cut off inside a key, so it is not valid JSON; the third parses but names
    // a current company that player_companies lacks. The messages are matched by their start,
    // since details may follow the colon.
    void a_failed_load_changes_nothing_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no save file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("no save file") << QByteArray() << "セーブファイルが見つかりません。";
        QTest::newRow("broken file") << QByteArray("{\"game_year\": 3, \"player_compa") << "読み込みエラー: ";
        QTest::newRow("current company missing")
            << QByteArray("{\"current_player_company_name\": \"幽霊会社\", \"player_companies\": {}}")
            << "読み込みエラー: ";
    }
    void a_failed_load_changes_nothing() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        // Written before the app is built. The QFile closes at the end of this block, which
        // flushes the bytes before the load reads them.
        if (!file.isEmpty()) {
            QFile out(QString::fromStdString(mg::ui::save_file_path().string()));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }

        auto app = make_app();
        start_game(*app, QStringLiteral("そのまま商事"), 0, 1);
        app->gameplay_screen()->pass_month();
        // Returns to the title and stops the clock, so the last check can show that a failed load
        // does not start it again.
        emit app->gameplay_screen()->title_requested();
        // Addresses are kept next to the copied values: the load must leave the very same game and
        // screens in place, not equal new ones.
        const mg::Game* game = &app->game();
        const mg::GameData before = game->data;
        mg::ui::GamePlayScreen* play = app->gameplay_screen();
        QWidget* title = app->title_screen();
        boxes_.clear();

        QTest::mouseClick(app->title_screen()->load_button, Qt::LeftButton);

        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(boxes_[0].kind, BoxKind::warning);
        QCOMPARE(q(boxes_[0].title), QStringLiteral("ロード失敗"));
        QVERIFY2(q(boxes_[0].text).startsWith(message), boxes_[0].text.c_str());
        QCOMPARE(&app->game(), game);
        QCOMPARE(app->game().data.current_player_company_name, before.current_player_company_name);
        QCOMPARE(app->game().data.game_month, before.game_month);
        QVERIFY(app->game().data.game_mode == before.game_mode);
        QCOMPARE(app->gameplay_screen(), play);
        QCOMPARE(app->title_screen(), title);
        QCOMPARE(app->stack()->currentWidget(), title);
        QVERIFY(!play->clock_running());
    }

    // The windows kept beside a game (the year-end report, the message history) close with it
    // when the player goes back to the title; a game started from there begins with none.
    void the_old_games_windows_close_on_the_way_to_the_title() {
        auto app = make_app();
        start_game(*app, QStringLiteral("後片付け商事"), 0, 1);
        mg::ui::GamePlayScreen* play = app->gameplay_screen();
        // Passing month 12 completes the year, which gives the year-end report something to show.
        app->game().data.game_month = 12;
        play->pass_month();
        play->show_year_end_report();
        play->show_message_history();
        // The report and history must still exist when their visibility is read after the signal;
        // QPointer would give null had they been deleted.
        const QPointer<QDialog> report = play->year_end_report_dialog();
        const QPointer<QDialog> history = play->message_history_dialog();
        QVERIFY(report && report->isVisible());
        QVERIFY(history && history->isVisible());

        emit play->title_requested();
        QCOMPARE(app->stack()->currentWidget(), app->title_screen());
        QVERIFY(!report->isVisible());
        QVERIFY(!history->isVisible());

        QTest::mouseClick(app->title_screen()->start_button, Qt::LeftButton);
        // The old screen is not deleted until the event loop runs, so differing addresses really
        // mean a new screen.
        QVERIFY(app->gameplay_screen() != play);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QDialog*>(w) || !w->isVisible(), qPrintable(w->windowTitle()));
    }

    void a_roll_ends_on_the_title_screen_data() {
        QTest::addColumn<int>("kind");  // 0 staff roll, 1 victory, 2 game over
        QTest::addColumn<QString>("header");
        QTest::newRow("staff roll") << 0 << "【 開発チーム 】";
        QTest::newRow("victory") << 1 << "🎉 CONGRATULATIONS! 🎉";
        QTest::newRow("game over") << 2 << "💸 GAME OVER... 💸";
    }
    // The staff roll opens from the title, the two endings through game_ended, whose flag is true
    // for victory; all three share one roll screen and the same way out.
    void a_roll_ends_on_the_title_screen() {
        QFETCH(int, kind);
        QFETCH(QString, header);
        auto app = make_app();
        if (kind == 0) {
            QTest::mouseClick(app->title_screen()->credits_button, Qt::LeftButton);
        } else {
            start_game(*app, QStringLiteral("終幕商事"), 0, 0);
            emit app->gameplay_screen()->game_ended(kind == 1);
            QVERIFY(!app->gameplay_screen()->clock_running());
        }
        mg::ui::GeneralizedCreditsScreen* roll = app->ending_roll_screen();
        QCOMPARE(app->stack()->currentWidget(), roll);
        QVERIFY(roll->isVisible());
        QVERIFY(roll->running());
        QVERIFY(app->sound_manager()->current_bgm().isEmpty());
        const QString text = roll->content_label()->text();
        QVERIFY(text.contains(header));
        if (kind == 1) {
            const mg::GameData& data = app->game().data;
            // The expected sum comes from the engine at this moment; it can match the text because
            // the stopped clock keeps the company's assets from changing.
            const double assets = mg::get_company_assets(data, data.current_player_company_name);
            QVERIFY(text.contains(QStringLiteral("総資産: ") + q(mg::format_yen(assets))));
            QVERIFY(text.contains(QStringLiteral("#FFD700")));
        }
        if (kind == 2) QVERIFY(text.contains(QStringLiteral("#FF5252")));

        // The spy is attached before the click, since skipping emits the signal during it. A count
        // of 1 also rules out a second finish when the animation stops.
        QSignalSpy finished(roll, &mg::ui::GeneralizedCreditsScreen::finished);
        QTest::mouseClick(roll->skip_button(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!roll->running());
        QVERIFY(!roll->isVisible());
        QCOMPARE(app->stack()->currentWidget(), app->title_screen());
        if (kind != 0) QVERIFY(!app->gameplay_screen()->clock_running());
    }

    // The label travels from the lower edge until its own bottom is 50 pixels above the upper one,
    // at 75 pixels a second. With a roll 900 high and a label 1,050 high it goes from 900 to
    // -1100, and 2000 / 75 * 1000 is cut to 26666 milliseconds.
    void a_roll_scrolls_its_whole_height_and_follows_resizes() {
        auto app = make_app();
        app->show_credits_screen();
        mg::ui::GeneralizedCreditsScreen* roll = app->ending_roll_screen();
        QLabel* label = roll->content_label();
        QPropertyAnimation* scroll = roll->animation();

        const int start = roll->height();
        const int end = -label->height() - 50;
        QCOMPARE(scroll->startValue().toPoint().y(), start);
        QCOMPARE(scroll->endValue().toPoint().y(), end);
        QCOMPARE(scroll->duration(), static_cast<int>((start - end) / 75.0 * 1000.0));
        QCOMPARE(scroll->startValue().toPoint().x(), (roll->width() - label->width()) / 2);

        auto skip_in_corner = [roll] {
            QPushButton* skip = roll->skip_button();
            return skip->pos() == QPoint(roll->width() - skip->width() - 30, roll->height() - skip->height() - 30);
        };
        QVERIFY(skip_in_corner());

        app->resize(1200, 700);
        // Waits in the event loop until the layout has passed the new size on; the checks after it
        // depend on that.
        QTRY_COMPARE(roll->width(), 1200);
        QVERIFY(skip_in_corner());
        const int centred = (roll->width() - label->width()) / 2;
        QCOMPARE(scroll->startValue().toPoint().x(), centred);
        // The end height is still the one worked out before the resize: the column is centred anew
        // but keeps its vertical goal.
        QCOMPARE(scroll->endValue(), QVariant(QPoint(centred, end)));
        QTRY_COMPARE(label->x(), centred);
        QVERIFY(roll->running());
    }

    void sound_manager_keeps_a_playing_track() {
        QTemporaryDir resources;
        QVERIFY(QDir(resources.path()).mkpath(QStringLiteral("bgm")));
        QFile track(resources.filePath(QStringLiteral("bgm/title.mp3")));
        QVERIFY(track.open(QIODevice::WriteOnly));
        track.write("ID3");
        track.close();
        ScopedEnv env("MG_RESOURCE_DIR", resources.path().toUtf8());

        mg::ui::SoundManager sound;
        // Without a sound device the track is remembered but never decoded.
        const int decoded = mg::ui::SoundManager::audio_available() ? 1 : 0;
        // Without a device the player's source is expected to stay empty, even though current_bgm
        // names the track.
        const QUrl title_source =
            decoded ? QUrl::fromLocalFile(resources.filePath(QStringLiteral("bgm/title.mp3"))) : QUrl();
        QSignalSpy sources(sound.player(), &QMediaPlayer::sourceChanged);
        sound.play_bgm(QStringLiteral("title.mp3"));
        QCOMPARE(sound.current_bgm(), QStringLiteral("title.mp3"));
        QCOMPARE(sources.count(), decoded);
        // Asking for the track that is already current must add no source change, so the count
        // stays as it was.
        sound.play_bgm(QStringLiteral("title.mp3"));
        QCOMPARE(sources.count(), decoded);

        // A missing track leaves the one playing as it was.
        sound.play_bgm(QStringLiteral("gameplay.mp3"));
        QCOMPARE(sound.current_bgm(), QStringLiteral("title.mp3"));
        QCOMPARE(sound.player()->source(), title_source);

        sound.stop_bgm();
        QVERIFY(sound.current_bgm().isEmpty());
    }

    void images_are_used_when_present_and_missed_gracefully_data() {
        QTest::addColumn<bool>("with_images");
        QTest::newRow("images present") << true;
        QTest::newRow("empty resource folder") << false;
    }
    void images_are_used_when_present_and_missed_gracefully() {
        QFETCH(bool, with_images);
        QTemporaryDir resources;
        if (with_images) {
            QVERIFY(QDir(resources.path()).mkpath(QStringLiteral("img")));
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            for (const char* name : {"marrowgate.png", "marrowgateB.png", "logo_title.png"})
                QVERIFY(image.save(resources.filePath(QStringLiteral("img/") + QLatin1String(name))));
        }
        // The resource folder is set before the app is built, because the icon and logo are
        // checked right after construction.
        ScopedEnv env("MG_RESOURCE_DIR", resources.path().toUtf8());

        auto app = make_app();
        mg::ui::TitleScreen* title = app->title_screen();
        QCOMPARE(app->windowIcon().isNull(), !with_images);
        QCOMPARE(title->autoFillBackground(), with_images);
        QCOMPARE(title->logo_label->pixmap().isNull(), !with_images);
        QCOMPARE(title->logo_label->text(), with_images ? QString() : QStringLiteral("ロゴ画像エラー"));

        const QString roll = mg::ui::staff_roll_text();
        QCOMPARE(roll.contains(QStringLiteral("logo_title.png")), with_images);
        QVERIFY(roll.contains(QStringLiteral("Created for Simulation Game Fans")));

        app->show_credits_screen();
        QVERIFY(app->ending_roll_screen()->running());
        QTest::mouseClick(app->ending_roll_screen()->skip_button(), Qt::LeftButton);
        QCOMPARE(app->stack()->currentWidget(), title);

        start_game(*app, QStringLiteral("素材なし商事"), 0, 0);
        QCOMPARE(app->stack()->currentWidget(), app->gameplay_screen());
        QVERIFY(app->gameplay_screen()->clock_running());
        // The folder has no bgm subfolder in either row, so no track can become current, yet the
        // game starts and runs.
        QVERIFY(app->sound_manager()->current_bgm().isEmpty());
    }
};

MG_QTEST_CLASS(AppFlowTest)
#include "app_flow_test.moc"
