// The end of a game closes whatever dialog or box of the gameplay screen is open, as if it
// had been cancelled, before the ending is shown.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "engine/map_fixture.hpp"
#include "engine/state_builder.hpp"
#include "screens/gameplay_screen.hpp"
#include "state/save_file.hpp"
#include "qt_test_main.hpp"

using mg::ui::GamePlayScreen;

namespace {

/// Every shown dialog or message box of the application.
std::vector<QDialog*> open_dialogs() {
    std::vector<QDialog*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) open.push_back(dialog);
    return open;
}

}  // namespace

class GameEndTest : public QObject {
    Q_OBJECT
private slots:
    void ending_closes_the_open_dialog_data();
    void ending_closes_the_open_dialog();
};

void GameEndTest::ending_closes_the_open_dialog_data() {
    QTest::addColumn<QString>("button");
    for (const char* button : {"株式発行", "株式売却", "株式切り下げ", "銀行から融資を受ける", "ローン返済", "株式買収 (M&A)",
                               "他社株式売却", "子会社売却", "営業所設立", "営業所統合 (資産回収)", "セーブ"})
        QTest::newRow(button) << QString::fromUtf8(button);
}

void GameEndTest::ending_closes_the_open_dialog() {
    QFETCH(QString, button);
    // Ten billion in cash: the next month wins the game. The rest lets every dialog open.
    mg::test::StateBuilder builder("本社", 10000000000.0);
    builder.sub("子会社", 1000000, "本社").holds("本社", "子会社", 0.6).office("本社", "第一営業所", 500000);
    auto game = std::make_unique<mg::Game>(builder.game(7));
    game->data.current_company_record()->loan_data = {1000000, 5};
    mg::test::fill_map(*game);
    mg::test::stand_buildings(*game);

    // Real boxes, except the ending's own, which is recorded.
    std::vector<std::string> ending_boxes;
    QWidget* parent = nullptr;
    GamePlayScreen screen(*game, [&](const mg::MessageBox& box) {
        if (box.title == "ゲームクリア！") {
            ending_boxes.push_back(box.title);
            return true;
        }
        return mg::ui::message_box_presenter(parent)(box);
    });
    parent = &screen;
    QTemporaryDir save_dir;
    screen.set_save_dir(save_dir.path());
    screen.resize(1600, 900);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy ended(&screen, &GamePlayScreen::game_ended);

    // Once a dialog is up, a month passes under it and wins the game.
    bool dialog_was_open = false;
    std::string state_at_the_end;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, &poll, [&] {
        if (!qobject_cast<QDialog*>(QApplication::activeModalWidget())) return;
        poll.stop();
        dialog_was_open = true;
        screen.pass_month();
        state_at_the_end = mg::save_to_string(game->data, game->map);
    });
    poll.start();
    QTimer::singleShot(5000, &poll, [&] {  // a dialog that never opened must not hang the test
        for (QDialog* d : open_dialogs()) d->reject();
    });

    QPushButton* b = nullptr;
    for (QPushButton* candidate : screen.findChildren<QPushButton*>())
        if (QString(candidate->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == button) b = candidate;
    QVERIFY(b);
    b->click();
    QApplication::processEvents();

    QVERIFY(dialog_was_open);
    QCOMPARE(ending_boxes, std::vector<std::string>{"ゲームクリア！"});
    QCOMPARE(ended.count(), 1);
    QVERIFY(open_dialogs().empty());
    // Nothing of the dialog's action happened after the ending, and the clock stays stopped.
    QCOMPARE(mg::save_to_string(game->data, game->map), state_at_the_end);
    screen.resume_game();
    QVERIFY(!screen.clock_running());
}

MG_QTEST_CLASS(GameEndTest)
#include "game_end_test.moc"
