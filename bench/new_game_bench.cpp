// Starting a new game: state, rivals, map (and the oligopoly start).
#include <benchmark/benchmark.h>

#include "map/new_game.hpp"

namespace {

void run_new_game(benchmark::State& state, std::string_view mode_item) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        mg::Game game(seed++);
        mg::start_new_game(game, {"", std::string(mg::kCapitalItems[0]), std::string(mode_item)});
        benchmark::DoNotOptimize(game.map.tiles().data());
    }
}

void BM_NewGameNormal(benchmark::State& state) { run_new_game(state, mg::kModeItems[0]); }
void BM_NewGameOligopoly(benchmark::State& state) { run_new_game(state, mg::kModeItems[2]); }

}  // namespace

BENCHMARK(BM_NewGameNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewGameOligopoly)->Unit(benchmark::kMillisecond);
