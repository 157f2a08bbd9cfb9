// The overview's and the chart screen's contents computed by the engine on the late game,
// without drawing: what the screens spend before Qt does.
#include <benchmark/benchmark.h>

#include "late_game_state.hpp"
#include "views/overview.hpp"
#include "views/stock_charts.hpp"

namespace {

// Times the functions that compute screen contents, one benchmark per view. All of them read one
// shared const game, built at the first call, so they measure the same state. Each result goes to
// DoNotOptimize, which keeps the compiler from dropping a view nobody reads.
const mg::Game& late_game() {
    static const mg::Game game = mg::bench::make_late_game(1);
    return game;
}

void BM_OverviewCompanyTable(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(mg::company_info_view(late_game(), "グループ順"));
}
void BM_OverviewGroupTree(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(mg::group_tree_view(late_game()));
}
void BM_OverviewTopTwentyChart(benchmark::State& state) {
    // One colour object with a fixed seed serves all iterations, so making it is not part of the
    // measured time.
    mg::SecuritiesColors colors(1);
    for (auto _ : state) benchmark::DoNotOptimize(mg::all_companies_chart(late_game(), colors));
}
void BM_OverviewMarketShares(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(mg::market_share_charts(late_game()));
}
void BM_OverviewHeadOffice(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(mg::office_mgmt_view(late_game()));
}
void BM_ChartsComparisonLong(benchmark::State& state) {
    // Takes the data alone, without the map, unlike the views above.
    for (auto _ : state) benchmark::DoNotOptimize(mg::all_companies_charts(late_game().data, mg::ChartPeriod::long_term));
}

}  // namespace

BENCHMARK(BM_OverviewCompanyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewGroupTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewTopTwentyChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewMarketShares)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewHeadOffice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartsComparisonLong)->Unit(benchmark::kMillisecond);
