// Saving the crowded late game to a file and loading it back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "late_game_state.hpp"
#include "state/save_file.hpp"

namespace {

// Times writing a late game to a temporary file and reading it back, with the game generated and,
// for loading, saved once before the timed loop. The process id in the name keeps simultaneous
// runs from sharing a file, and each benchmark removes its file at the end.
std::filesystem::path bench_file() {
    return std::filesystem::temp_directory_path() / ("marrowgate_bench_" + std::to_string(::getpid()) + ".json");
}

void BM_SaveLateGame(benchmark::State& state) {
    const mg::Game game = mg::bench::make_late_game(1);
    const auto file = bench_file();
    for (auto _ : state) {
        const mg::SaveResult r = mg::save_game(game.data, game.map, file);
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
    std::filesystem::remove(file);
}

void BM_LoadLateGame(benchmark::State& state) {
    const mg::Game game = mg::bench::make_late_game(1);
    const auto file = bench_file();
    // An error raised before the loop makes it run no iterations.
    if (!mg::save_game(game.data, game.map, file).ok) state.SkipWithError("save failed");
    for (auto _ : state) {
        // Fresh objects each time, so a load never fills ones already used.
        mg::GameData data;
        mg::MapGrid map;
        const mg::LoadResult r = mg::load_game(file, data, map);
        if (!r.ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(data.owned_buildings.data());
    }
    std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMillisecond);
