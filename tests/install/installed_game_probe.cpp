// The game as installed: copied into an installation's bin/ folder beside the real marrowgate
// (tests/install/*.sh do it), this program sees exactly what the installed game sees there.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/resources.hpp"
#include "app/sound_manager.hpp"
#include "screens/help_screen.hpp"
#include "screens/title_screen.hpp"

using mg::MessageBox;
using mg::ui::GameApp;

namespace {

/// Every image and track the game ships.
const char* const kResources[] = {
    "img/marrowgate.png",       "img/marrowgateB.png",     "img/logo_title.png",
    "img/studio_kurogane.png",  "img/studio_hoshizora.png", "img/studio_tsukimi.png",
    "bgm/title.mp3",            "bgm/gameplay.mp3",         "bgm/victory.mp3",
    "bgm/gameover.mp3",
};

// Engine strings are std::string; fromStdString reads them as UTF-8, so the Japanese names and
// messages compare correctly with QString literals.
QString q(const std::string& s) { return QString::fromStdString(s); }

/// The track is the one playing, its file exists, and a player with a sound device has it as its source.
void verify_music(const mg::ui::SoundManager& sound, const QString& track) {
    // A failed QCOMPARE or QVERIFY2 returns only from this helper. The test is marked as failed,
    // but the slot that called it runs on.
    QCOMPARE(sound.current_bgm(), track);
    const QString file = mg::ui::resource_path(QStringLiteral("bgm/") + track);
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    // Without a sound device the player's source goes unchecked; the track name and its file are
    // still tested.
    if (mg::ui::SoundManager::audio_available()) QCOMPARE(sound.player()->source(), QUrl::fromLocalFile(file));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and that order matters: the first
// test starts the app without saving, so the second can then check that merely starting it made no
// player's folder. Both collect message boxes in boxes_, which outlives each test's GameApp.
class InstalledGameProbe : public QObject {
    Q_OBJECT

    std::vector<MessageBox> boxes_;

private slots:
    // Runs before the other slots, and a failure here skips them all. The identity comes first
    // because Qt derives AppDataLocation from the application's names.
    void initTestCase() {
        mg::ui::set_application_identity();
        // The installed game is looked at as a player starts it: no folder given from outside.
        QVERIFY(!qEnvironmentVariableIsSet("MG_RESOURCE_DIR"));
        // A variable set to an empty string also counts as set and fails here.
        QVERIFY(!qEnvironmentVariableIsSet("MG_SAVE_DIR"));
    }

    void title_screen_finds_every_resource() {
        QVERIFY(mg::ui::running_installed());
        // cleanPath folds the "..", so /opt/game/bin/../share/marrowgate becomes
        // /opt/game/share/marrowgate; QCOMPARE compares the text, not the folder it leads to.
        const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/marrowgate"));
        QCOMPARE(mg::ui::resource_dir(), data);
        for (const char* file : kResources)
            QVERIFY2(QFileInfo(mg::ui::resource_path(QString::fromUtf8(file))).isFile(), file);

        // Records each box it is given and answers false.
        GameApp app([this](const MessageBox& box) {
            boxes_.push_back(box);
            return false;
        });
        app.resize(1600, 900);
        app.show();
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget*.
        QCOMPARE(app.stack()->currentWidget(), static_cast<QWidget*>(app.title_screen()));
        QVERIFY(!app.title_screen()->logo_label->pixmap().isNull());  // not "ロゴ画像エラー"
        QVERIFY(app.title_screen()->autoFillBackground());             // the background picture
        QVERIFY(!app.windowIcon().isNull());
        verify_music(*app.sound_manager(), QStringLiteral("title.mp3"));
        QVERIFY(boxes_.empty());
    }

    void installed_game_saves_in_the_players_folder_and_loads_back() {
        const QString user_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // The added slash keeps a sibling from matching: with home /home/ann, /home/anna/x is no
        // match.
        QVERIFY2(user_dir.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(user_dir));
        // Needs a fresh home folder for each run: the save below creates this folder and nothing
        // here removes it, so a second run in the same home stops at this line.
        QVERIFY2(!QFileInfo::exists(user_dir), "the player's folder is made by the first save, not before");
        const QString slot = QDir(user_dir).filePath(QStringLiteral("savegame.json"));
        QCOMPARE(q(mg::ui::save_file_path().string()), slot);

        GameApp app([this](const MessageBox& box) {
            boxes_.push_back(box);
            return false;
        });
        app.resize(1600, 900);
        app.show();
        QVERIFY(app.title_screen()->load_button->toolTip().contains(slot));
        QVERIFY(app.help_screen()->text_label->text().contains(user_dir));

        app.title_screen()->name_input->setText(QStringLiteral("インストール商事"));
        QTest::mouseClick(app.title_screen()->start_button, Qt::LeftButton);
        QCOMPARE(app.stack()->currentWidget(), static_cast<QWidget*>(app.gameplay_screen()));
        verify_music(*app.sound_manager(), QStringLiteral("gameplay.mp3"));
        app.gameplay_screen()->pass_month();
        QVERIFY2(!QFileInfo::exists(user_dir), "a month without saving leaves the player's folder alone");

        // Drops boxes from starting and from the month played, so the count below covers the save
        // alone.
        boxes_.clear();
        // Copied by value, since the second game and the load change the state it is read from.
        const auto saved_month = app.game().data.game_month;
        app.gameplay_screen()->perform_save();
        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(q(boxes_[0].text), QStringLiteral("保存に成功しました。"));
        QVERIFY(QFileInfo(slot).isFile());
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("savegame.json"));
        QVERIFY2(!QFileInfo::exists(beside), "nothing is written beside an installed executable");

        // Another game in between, then the saved one back.
        app.title_screen()->name_input->setText(QStringLiteral("別の会社"));
        // The second game has a different name, so a load that left the state alone would fail the
        // name check below.
        app.show_title_screen();
        QTest::mouseClick(app.title_screen()->start_button, Qt::LeftButton);
        QCOMPARE(q(app.game().data.current_player_company_name), QStringLiteral("別の会社"));
        app.show_title_screen();
        boxes_.clear();
        QTest::mouseClick(app.title_screen()->load_button, Qt::LeftButton);
        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(q(boxes_[0].title), QStringLiteral("ロード完了"));
        QCOMPARE(q(app.game().data.current_player_company_name), QStringLiteral("インストール商事"));
        QCOMPARE(app.game().data.game_month, saved_month);
        QCOMPARE(app.stack()->currentWidget(), static_cast<QWidget*>(app.gameplay_screen()));
    }
};

QTEST_MAIN(InstalledGameProbe)
#include "installed_game_probe.moc"
