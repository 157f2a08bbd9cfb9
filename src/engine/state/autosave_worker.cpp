// Writing the January autosave on a worker thread.
#include "state/autosave_worker.hpp"

#include <chrono>
#include <memory>
#include <utility>

namespace mg {

namespace {

// Copies the game on the caller's thread, saves that copy in an asynchronous task and hands the
// result back through a single future, which get() empties, so each outcome is delivered only
// once.
struct Snapshot {
    GameData data;
    MapGrid map;
    std::optional<Random> rng;
};

}  // namespace

AutosaveWorker::~AutosaveWorker() { wait(); }

std::optional<SaveResult> AutosaveWorker::start(const GameData& data, const MapGrid& map,
                                                const std::filesystem::path& save_file, const Random* rng) {
    std::optional<SaveResult> earlier = wait();
    auto snapshot = std::make_shared<Snapshot>(Snapshot{data, map, rng ? std::optional<Random>(*rng) : std::nullopt});
    // The explicit async policy matters to finished(): a deferred task would never show as ready
    // to its zero-second poll.
    pending_ = std::async(std::launch::async, [snapshot, save_file] {
        return autosave_game(snapshot->data, snapshot->map, save_file, snapshot->rng ? &*snapshot->rng : nullptr);
    });
    return earlier;
}

std::optional<SaveResult> AutosaveWorker::finished() {
    // valid() is tested first, as the future has no state to wait on before a start() or after
    // get().
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return pending_.get();
}

std::optional<SaveResult> AutosaveWorker::wait() {
    if (!pending_.valid()) return std::nullopt;
    return pending_.get();
}

}  // namespace mg
