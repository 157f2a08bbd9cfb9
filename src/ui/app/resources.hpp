// Where the game finds its images and music, and where it keeps its save file.
#pragma once

#include <QString>

#include <filesystem>

namespace mg::ui {

/// The directory of the running executable.
QString get_exe_dir();

/// The folder holding img/ and bgm/: $MG_RESOURCE_DIR when set, else resources/ beside the executable.
QString resource_dir();

/// A file of the resource folder, such as "img/marrowgate.png" (the file may be missing).
QString resource_path(const QString& relative);

/// The one save slot: savegame.json in $MG_SAVE_DIR when set, else beside the executable.
std::filesystem::path save_file_path();

}  // namespace mg::ui
