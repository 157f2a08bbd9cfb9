// The January autosave written on a worker thread from a copy of the game taken at once.
#pragma once

#include <filesystem>
#include <future>
#include <optional>

#include "random.hpp"
#include "state/game_data.hpp"
#include "state/map_grid.hpp"
#include "state/save_file.hpp"

namespace mg {

/// Writes the January autosave without holding up play: start() copies the game as it stands
/// (all the caller's thread pays for), and a worker turns the copy into the save text and writes
/// it as autosave_game() does. The outcome is collected later on the caller's thread, which
/// reports it as it reports an autosave written in place ("オートセーブに失敗しました。…").
class AutosaveWorker {
public:
    AutosaveWorker() = default;
    ~AutosaveWorker();  ///< waits for a write still running
    AutosaveWorker(const AutosaveWorker&) = delete;
    AutosaveWorker& operator=(const AutosaveWorker&) = delete;

    /// Copies the game and starts writing its autosave beside `save_file`. A write still running
    /// is finished first; its outcome is returned, as it would otherwise be lost.
    std::optional<SaveResult> start(const GameData& data, const MapGrid& map, const std::filesystem::path& save_file,
                                    const Random* rng = nullptr);
    /// The outcome of the write once it has finished; nothing while it runs or when none waits.
    std::optional<SaveResult> finished();
    /// Waits for the write and returns its outcome; nothing when none was started.
    std::optional<SaveResult> wait();

private:
    std::future<SaveResult> pending_;
};

}  // namespace mg
