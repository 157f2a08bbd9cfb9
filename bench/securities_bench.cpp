// The securities companies' December raids on a crowded late game.
#include <benchmark/benchmark.h>

#include "late_game_state.hpp"
#include "market/securities.hpp"

namespace {

constexpr std::uint64_t kSeed = 20240601;

const mg::Game& late_game() {
    static const mg::Game game = mg::bench::make_late_game(kSeed);
    return game;
}

// Each iteration raids a fresh copy of the late game; the copy is not timed.
void BM_SecuritiesCompanyActions(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        mg::Game game = late_game();
        state.ResumeTiming();
        mg::securities_company_actions(game);
        benchmark::DoNotOptimize(game.data.sub_companies_data.size());
        state.PauseTiming();
        {
            mg::Game discard = std::move(game);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecuritiesCompanyActions)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
