// Where the game finds its images and music, and where it keeps its save file.
#pragma once

#include <QString>

#include <filesystem>

namespace mg::ui {

/// Names the application for Qt: QSettings keeps the sound and report choices under
/// ~/.config/Marrowgate/, the player's data folder is ~/.local/share/Marrowgate/Marrowgate/, and
/// the desktop links the window to the menu entry and its icon.
void set_application_identity();

/// The directory of the running executable.
QString get_exe_dir();

/// The folder holding img/ and bgm/: $MG_RESOURCE_DIR when set; else resources/ beside the
/// executable (the build folder, a portable copy); else the installed data folder
/// share/marrowgate, found from the executable's bin/ folder so that a moved installation works.
QString resource_dir();

/// A file of the resource folder, such as "img/marrowgate.png" (the file may be missing).
QString resource_path(const QString& relative);

/// True when the game runs from an installation (its data under share/marrowgate, no
/// resources/ beside the executable) rather than from a build folder or a portable copy.
bool running_installed();

/// Why the save slot lies where it does.
enum class SaveFolderReason {
    override_dir,       // $MG_SAVE_DIR
    beside_executable,  // a build folder or a portable copy whose folder the player can write
    user_data,          // the player's data folder (~/.local/share/…), made on the first save
};

/// What the choice of the save folder looks at.
struct SaveFolderFacts {
    QString override_dir;           // $MG_SAVE_DIR, empty when unset
    QString exe_dir;                // the executable's folder
    bool exe_dir_writable = false;  // the player may create files there
    bool installed = false;         // see running_installed()
    QString user_data_dir;          // QStandardPaths::AppDataLocation, empty when there is none
};

/// The folder of the save slot and why.
struct SaveFolderChoice {
    QString dir;
    SaveFolderReason reason = SaveFolderReason::beside_executable;
};

/// The save folder for these facts: $MG_SAVE_DIR wins; else beside the executable when the game
/// is not installed and its folder is writable; else the player's data folder.
SaveFolderChoice choose_save_folder(const SaveFolderFacts& facts);

/// The facts of this run (environment, executable, QStandardPaths).
SaveFolderFacts current_save_folder_facts();

/// Whether this process may create files in `dir` (an existing folder it can write and enter).
bool folder_is_writable(const QString& dir);

/// The one save slot: savegame.json in the folder choose_save_folder() gives for this run.
std::filesystem::path save_file_path();

/// The save slot for a save about to be written: the player's data folder is made first when
/// it is the slot's folder and does not exist yet.
std::filesystem::path save_file_path_for_writing();

/// Makes the chosen folder when it is the player's data folder; true when it exists afterwards
/// or needs no making.
bool prepare_save_folder(const SaveFolderChoice& choice);

/// The save folder as the player reads it (native separators), for the title and help screens.
QString save_folder_for_display();

}  // namespace mg::ui
