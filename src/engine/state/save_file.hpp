// The save file: one JSON object holding the whole game, written safely and read as untrusted input.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "random.hpp"
#include "state/game_data.hpp"
#include "state/map_grid.hpp"

namespace mg {

inline constexpr std::string_view kSaveFileName = "savegame.json";
inline constexpr std::string_view kAutosaveFileName = "autosave.json";
inline constexpr std::string_view kPreviousAutosaveFileName = "autosave.1.json";
inline constexpr std::string_view kSaveSucceeded = "保存に成功しました。";
inline constexpr std::string_view kLoadSucceeded = "読み込み成功";
inline constexpr std::string_view kSaveFileMissing = "セーブファイルが見つかりません。";

/// Outcome of a save: the message is "保存に成功しました。" or "保存エラー: {error}".
struct SaveResult {
    bool ok = false;
    std::string message;
    std::string detail;  // what went wrong, for the console
};

/// Outcome of a load: "読み込み成功", "セーブファイルが見つかりません。" or "読み込みエラー: {error}".
struct LoadResult {
    bool ok = false;
    std::string message;
    std::string detail;  // what went wrong, for the console
};

/// The exact text of the save file for this game. Throws when a text of the state is not UTF-8.
/// With the game's generator the file keeps where it stands, so that a loaded game goes on
/// drawing exactly what this one would have drawn.
std::string save_to_string(const GameData& data, const MapGrid& map, const Random* rng = nullptr);

/// Saves the game over `file`; on any failure the previous save stays as it was.
SaveResult save_game(const GameData& data, const MapGrid& map, const std::filesystem::path& file,
                     const Random* rng = nullptr);

/// The January autosave beside the save file `save_file`.
std::filesystem::path autosave_path(const std::filesystem::path& save_file);

/// Writes the January autosave beside `save_file`; the autosave it replaces is kept as
/// autosave.1.json. When the old one cannot be kept, nothing is written and both stay.
SaveResult autosave_game(const GameData& data, const MapGrid& map, const std::filesystem::path& save_file,
                         const Random* rng = nullptr);

/// Loads a game from save-file text; the caller's game changes only when the whole text is sound.
/// The generator `rng` is put where the file says; a file without the generator's state (an
/// older one) leaves it as it is.
LoadResult load_from_string(std::string_view text, GameData& data, MapGrid& map, Random* rng = nullptr);

/// Loads the game saved in `file`; the caller's game changes only on success.
LoadResult load_game(const std::filesystem::path& file, GameData& data, MapGrid& map, Random* rng = nullptr);

/// Where the game keeps its one save slot: savegame.json next to the executable.
std::filesystem::path get_save_path(const std::filesystem::path& exe_dir);

}  // namespace mg
