// Monthly supply and sales on a crowded late game: the part of the month every building takes.
#include <benchmark/benchmark.h>

#include "late_game_state.hpp"
#include "sim/sales.hpp"

namespace {

// Times supply and sales, together and each alone, on a game generated from a fixed seed. Each
// benchmark works on its own copy, taken before the loop, so copying is untimed and an iteration
// starts from the state the last one left.
constexpr std::uint64_t kSeed = 20240601;

const mg::Game& late_game() {
    static const mg::Game game = mg::bench::make_late_game(kSeed);
    return game;
}

void BM_SupplyAndMonthlySales(benchmark::State& state) {
    mg::Game game = late_game();
    for (auto _ : state) {
        mg::produce_and_supply_products(game);
        auto sales = mg::calculate_monthly_sales(game);
        benchmark::DoNotOptimize(sales);
    }
}
// Ten repetitions, with only their aggregates such as mean and median reported.
BENCHMARK(BM_SupplyAndMonthlySales)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_Supply(benchmark::State& state) {
    mg::Game game = late_game();
    for (auto _ : state) {
        mg::produce_and_supply_products(game);
        benchmark::DoNotOptimize(game.data.owned_buildings.data());
    }
}
BENCHMARK(BM_Supply)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_MonthlySales(benchmark::State& state) {
    mg::Game game = late_game();
    // Supplied once, outside the timing, so the loop measures sales alone but after a supply.
    mg::produce_and_supply_products(game);
    for (auto _ : state) {
        auto sales = mg::calculate_monthly_sales(game);
        benchmark::DoNotOptimize(sales);
    }
}
BENCHMARK(BM_MonthlySales)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
