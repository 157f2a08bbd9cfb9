// Resource folder and save file lookup.
#include "app/resources.hpp"

#include <QCoreApplication>
#include <QDir>

#include "state/save_file.hpp"

namespace mg::ui {

QString get_exe_dir() {
    return QCoreApplication::applicationDirPath();
}

QString resource_dir() {
    const QString from_env = qEnvironmentVariable("MG_RESOURCE_DIR");
    if (!from_env.isEmpty()) return QDir::cleanPath(from_env);
    return QDir(get_exe_dir()).filePath(QStringLiteral("resources"));
}

QString resource_path(const QString& relative) {
    return QDir(resource_dir()).filePath(relative);
}

std::filesystem::path save_file_path() {
    QString dir = qEnvironmentVariable("MG_SAVE_DIR");
    if (dir.isEmpty()) dir = get_exe_dir();
    return get_save_path(std::filesystem::path(dir.toStdString()));
}

}  // namespace mg::ui
