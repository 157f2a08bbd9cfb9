// Where the one save slot lies: beside the executable of a build folder or a portable copy the
// player can write, in the player's data folder otherwise, MG_SAVE_DIR above both; and what the
// title and help screens say about it.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/resources.hpp"
#include "screens/help_screen.hpp"
#include "screens/title_screen.hpp"

#include "qt_test_helpers.hpp"
#include "qt_test_main.hpp"

using mg::test::ScopedEnv;
using mg::ui::SaveFolderFacts;
using mg::ui::SaveFolderReason;

// Checks the save folder at three levels: the rule in choose_save_folder() against a table of
// facts, the folder checks and folder making on real temporary folders, and the paths and screen
// texts this process gives under a set MG_SAVE_DIR. The environment belongs to the whole process,
// so tests change it only through ScopedEnv, which restores it at the end of the scope. The
// metatype declaration lets SaveFolderReason be a column of the table and has to stand outside any
// namespace.
Q_DECLARE_METATYPE(SaveFolderReason)

namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

/// folder_is_writable(dir) as the unprivileged user "nobody" sees it, asked in a child process
/// (root may write anywhere, so a read-only folder is only read-only to somebody else).
bool writable_for_nobody(const QString& dir) {
    // Giving up root can't be undone, so a child does it and the parent keeps its rights. The
    // answer comes back as the exit code: 0 writable, 1 not writable, 2 the change of user failed.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, since after setuid() the process may no longer change it. _exit()
        // skips the exit handlers and buffered output inherited from the test program.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(mg::ui::folder_is_writable(dir) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was killed or could not change user has given no answer, so the run is aborted
    // instead of reporting one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) qFatal("could not become nobody");
    return WEXITSTATUS(status) == 0;
}

}  // namespace

class SaveFolderTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with choice_follows_the_folder by the _data suffix and runs that once per
    // row. Column names and types must match its QFETCH lines; the last two columns are the
    // expected result.
    void choice_follows_the_folder_data() {
        QTest::addColumn<QString>("override_dir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("user_data");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<SaveFolderReason>("reason");
        const QString exe = QStringLiteral("/games/marrowgate");
        const QString user = QStringLiteral("/home/p/.local/share/Marrowgate/Marrowgate");
        QTest::newRow("build folder or portable copy, writable")
            << "" << true << false << user << exe << SaveFolderReason::beside_executable;
        QTest::newRow("portable copy on a read-only folder")
            << "" << false << false << user << user << SaveFolderReason::user_data;
        QTest::newRow("installed under /usr, not writable")
            << "" << false << true << user << user << SaveFolderReason::user_data;
        // Differs from the first row only in `installed`, and that alone moves the save from the
        // executable's folder to the player's: an installation outweighs writability.
        QTest::newRow("installed where the player may write (root, ~/.local)")
            << "" << true << true << user << user << SaveFolderReason::user_data;
        QTest::newRow("MG_SAVE_DIR wins over a writable folder")
            << "/tmp/s" << true << false << user << "/tmp/s" << SaveFolderReason::override_dir;
        QTest::newRow("MG_SAVE_DIR wins over an installation")
            << "/tmp/s" << false << true << user << "/tmp/s" << SaveFolderReason::override_dir;
        // The same facts as the /usr row except for the empty data folder, so the executable's
        // folder is chosen although it is not writable.
        QTest::newRow("no data folder at all: beside the executable, the save then tells why it failed")
            << "" << false << true << "" << exe << SaveFolderReason::beside_executable;
    }
    void choice_follows_the_folder() {
        QFETCH(QString, override_dir);
        QFETCH(bool, writable);
        QFETCH(bool, installed);
        QFETCH(QString, user_data);
        QFETCH(QString, dir);
        QFETCH(SaveFolderReason, reason);
        SaveFolderFacts facts;
        facts.override_dir = override_dir;
        // Not a column, so it has to stay equal to `exe` in the data function.
        facts.exe_dir = QStringLiteral("/games/marrowgate");
        facts.exe_dir_writable = writable;
        facts.installed = installed;
        facts.user_data_dir = user_data;
        const mg::ui::SaveFolderChoice choice = mg::ui::choose_save_folder(facts);
        QCOMPARE(choice.dir, dir);
        QCOMPARE(choice.reason, reason);
    }

    void writability_is_that_of_this_user() {
        QTemporaryDir dir;
        QVERIFY(mg::ui::folder_is_writable(dir.path()));
        QVERIFY(!mg::ui::folder_is_writable(dir.filePath(QStringLiteral("missing"))));
        QFile file(dir.filePath(QStringLiteral("a_file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The player may write this file, but it is not a folder and so must not count as one.
        QVERIFY(!mg::ui::folder_is_writable(file.fileName()));

        // A folder nobody but its owner may write, and one everybody may.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        // Both lie inside the temporary folder, which QTemporaryDir opens to its owner alone.
        // Without the wider permissions set above, "nobody" could not reach either of them.
        const QString read_only = dir.filePath(QStringLiteral("read_only"));
        const QString open = dir.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkdir(read_only) && QDir().mkdir(open));
        // chmod() sets the mode exactly, while the mode given by mkdir() is cut down by the umask.
        // 0555 lets everyone read and enter but not write, the owner included.
        QVERIFY(::chmod(QFile::encodeName(read_only).constData(), 0555) == 0);
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        // Permission bits don't hold root back, so under root the read-only case has to be asked
        // as another user.
        if (geteuid() == 0) {
            QVERIFY(mg::ui::folder_is_writable(read_only));  // root really may write there
            QVERIFY(!writable_for_nobody(read_only));
            QVERIFY(writable_for_nobody(open));
        } else {
            QVERIFY(!mg::ui::folder_is_writable(read_only));
            QVERIFY(mg::ui::folder_is_writable(open));
        }
        ::chmod(QFile::encodeName(read_only).constData(), 0755);
    }

    void this_build_saves_beside_its_executable_unless_told_otherwise() {
        // The tests run from the build folder, which is writable and holds no installation.
        QVERIFY(!mg::ui::running_installed());
        {
            // Hides an MG_SAVE_DIR the test run may have been started with. The block ends this
            // scope before the next value is set.
            ScopedEnv none("MG_SAVE_DIR", QByteArray());
            QCOMPARE(q(mg::ui::save_file_path()), QDir(QCoreApplication::applicationDirPath()).filePath("savegame.json"));
        }
        QTemporaryDir dir;
        // Declared after the folder, so the variable is restored before the folder is removed.
        ScopedEnv env("MG_SAVE_DIR", dir.path().toUtf8());
        QCOMPARE(q(mg::ui::save_file_path()), QDir(dir.path()).filePath(QStringLiteral("savegame.json")));
        QCOMPARE(q(mg::ui::save_file_path_for_writing()), QDir(dir.path()).filePath(QStringLiteral("savegame.json")));
    }

    void only_the_players_folder_is_made_on_saving() {
        QTemporaryDir root;
        const QString user = root.filePath(QStringLiteral("share/Marrowgate/Marrowgate"));
        // None of the three nested folders exists yet, so the missing parents have to be made as
        // well.
        QVERIFY(mg::ui::prepare_save_folder({user, SaveFolderReason::user_data}));
        QVERIFY(QFileInfo(user).isDir());
        QVERIFY(mg::ui::prepare_save_folder({user, SaveFolderReason::user_data}));  // already there

        // A folder given by MG_SAVE_DIR is the player's business: a missing one makes the save fail.
        const QString given = root.filePath(QStringLiteral("given/folder"));
        // True although nothing was made: the result does not promise that the folder exists.
        QVERIFY(mg::ui::prepare_save_folder({given, SaveFolderReason::override_dir}));
        QVERIFY(!QFileInfo::exists(given));
    }

    void title_and_help_name_the_slot() {
        QTemporaryDir dir;
        // Set before the screens are built, so it is already in force when they compose their
        // texts.
        ScopedEnv env("MG_SAVE_DIR", dir.path().toUtf8());
        mg::ui::TitleScreen title;
        QCOMPARE(title.load_button->toolTip(),
                 QStringLiteral("セーブデータの場所: ") + QDir(dir.path()).filePath(QStringLiteral("savegame.json")));
        QCOMPARE(title.autosave_button->toolTip(),
                 QStringLiteral("オートセーブの場所: ") + QDir(dir.path()).filePath(QStringLiteral("autosave.json")));
        mg::ui::HelpScreen help;
        // endsWith() also fixes the place: the line about the slot closes the help text. It names
        // the folder once and the two files without a path.
        QVERIFY(help.text_label->text().endsWith(
            QStringLiteral("・セーブの保存先: %1（セーブは savegame.json、毎年1月のオートセーブは autosave.json）")
                .arg(dir.path())));
    }
};

// Registers the class as save_folder_test, taken from the file's name. The shared main makes the
// QApplication that the screens and applicationDirPath() need.
MG_QTEST_CLASS(SaveFolderTest)
#include "save_folder_test.moc"
