// Resource folder and save file lookup.
#include "app/resources.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include "state/save_file.hpp"

// Both come from the build (CMakeLists.txt): the installed data folder as seen from the
// installed bin/ folder, and the id shared by the menu entry, the metainfo and the icons.
#ifndef MG_RELATIVE_DATA_DIR
#define MG_RELATIVE_DATA_DIR "../share/marrowgate"
#endif
#ifndef MG_APP_ID
#define MG_APP_ID "jp.marrowgate.Marrowgate"
#endif

namespace mg::ui {

namespace {

QString beside_executable_dir() { return QDir(get_exe_dir()).filePath(QStringLiteral("resources")); }

/// The installed data folder, from the bin/ folder through the path the build compiled in.
QString installed_data_dir() {
    return QDir::cleanPath(QDir(get_exe_dir()).filePath(QStringLiteral(MG_RELATIVE_DATA_DIR)));
}

std::filesystem::path to_path(const QString& dir) { return std::filesystem::path(dir.toStdString()); }

}  // namespace

void set_application_identity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Marrowgate"));
    QCoreApplication::setApplicationName(QStringLiteral("Marrowgate"));
    QGuiApplication::setDesktopFileName(QStringLiteral(MG_APP_ID));
}

QString get_exe_dir() {
    return QCoreApplication::applicationDirPath();
}

QString resource_dir() {
    const QString from_env = qEnvironmentVariable("MG_RESOURCE_DIR");
    if (!from_env.isEmpty()) return QDir::cleanPath(from_env);
    if (running_installed()) return installed_data_dir();
    return beside_executable_dir();
}

QString resource_path(const QString& relative) {
    return QDir(resource_dir()).filePath(relative);
}

bool running_installed() {
    return !QFileInfo(beside_executable_dir()).isDir() && QFileInfo(installed_data_dir()).isDir();
}

SaveFolderChoice choose_save_folder(const SaveFolderFacts& facts) {
    if (!facts.override_dir.isEmpty()) return {facts.override_dir, SaveFolderReason::override_dir};
    if ((!facts.installed && facts.exe_dir_writable) || facts.user_data_dir.isEmpty())
        return {facts.exe_dir, SaveFolderReason::beside_executable};
    return {facts.user_data_dir, SaveFolderReason::user_data};
}

SaveFolderFacts current_save_folder_facts() {
    SaveFolderFacts facts;
    facts.override_dir = qEnvironmentVariable("MG_SAVE_DIR");
    facts.exe_dir = get_exe_dir();
    facts.exe_dir_writable = folder_is_writable(facts.exe_dir);
    facts.installed = running_installed();
    facts.user_data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return facts;
}

bool folder_is_writable(const QString& dir) {
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return false;
    // As the process's own user: a read-only mount, or a folder of another user, says no.
    return faccessat(AT_FDCWD, QFile::encodeName(dir).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::filesystem::path save_file_path() {
    return get_save_path(to_path(choose_save_folder(current_save_folder_facts()).dir));
}

std::filesystem::path save_file_path_for_writing() {
    const SaveFolderChoice choice = choose_save_folder(current_save_folder_facts());
    prepare_save_folder(choice);  // a folder that cannot be made makes the save itself fail, with its reason
    return get_save_path(to_path(choice.dir));
}

bool prepare_save_folder(const SaveFolderChoice& choice) {
    if (choice.reason != SaveFolderReason::user_data) return true;
    return QDir().mkpath(choice.dir);
}

QString save_folder_for_display() {
    return QDir::toNativeSeparators(QDir::cleanPath(choose_save_folder(current_save_folder_facts()).dir));
}

}  // namespace mg::ui
