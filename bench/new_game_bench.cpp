// Starting a new game: state, rivals, map (and the oligopoly start).
#include <benchmark/benchmark.h>

#include "map/new_game.hpp"

namespace {

// Times building a game object and starting it in a given mode, with the next seed each iteration
// so that no single map decides the result.
void run_new_game(benchmark::State& state, mg::GameMode mode) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        mg::Game game(seed++);
        mg::start_new_game(game, {"", mg::kCapitalChoices[0].cash, mode});
        // Uses the finished map, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(game.map.tiles().data());
    }
}

void BM_NewGameNormal(benchmark::State& state) { run_new_game(state, mg::GameMode::normal); }
void BM_NewGameOligopoly(benchmark::State& state) { run_new_game(state, mg::GameMode::oligopoly); }

}  // namespace

BENCHMARK(BM_NewGameNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewGameOligopoly)->Unit(benchmark::kMillisecond);
