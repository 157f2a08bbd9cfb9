// Whether a month grows with the game's age: one free-play run, a month at year 100 and a month
// at year 1,000 of it, in thread CPU time, and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"

namespace {

/// The run at year 100 and at year 1,000, played once.
struct AgedRun {
    mg::Game year100{1};
    mg::Game year1000{1};
};

const AgedRun& aged_run() {
    static const AgedRun run = [] {
        AgedRun r;
        mg::Game game(1);
        mg::start_new_game(game, {"", mg::kCapitalChoices[0].cash, mg::GameMode::free_play});
        while (game.data.game_year < 1000) {
            if (game.data.game_year == 100 && game.data.game_month == 1) r.year100 = game;
            if (mg::pass_month(game).kind != mg::MonthOutcome::Kind::running) break;
        }
        r.year1000 = game;
        return r;
    }();
    return run;
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Twelve months from a copy of the state, a whole year with its December; seconds per month.
double time_year(const mg::Game& start) {
    mg::Game game = start;
    // A copied series has no room to grow, as a played one has: room is made before timing, so
    // that the year does not count copying every history once.
    for (auto* history : {&game.data.stock_price_history, &game.data.market_cap_history})
        for (auto& [category, series] : *history)
            for (auto& [name, values] : series) values.reserve(values.size() + 12);
    const double begin = thread_seconds();
    for (int m = 0; m < 12; ++m) benchmark::DoNotOptimize(mg::pass_month(game));
    return (thread_seconds() - begin) / 12;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_MonthAtYear100(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(time_year(aged_run().year100));
}
void BM_MonthAtYear1000(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(time_year(aged_run().year1000));
}
// The ratio of the two medians, measured in turns (the iteration time is year 1,000's month).
void BM_MonthAgeGrowth(benchmark::State& state) {
    std::vector<double> young, old;
    for (auto _ : state) {
        young.push_back(time_year(aged_run().year100));
        old.push_back(time_year(aged_run().year1000));
        state.SetIterationTime(old.back());
    }
    state.counters["year1000_over_year100"] = median(old) / median(young);
    state.counters["companies_year1000"] = static_cast<double>(aged_run().year1000.data.rival_companies.size() +
                                                               aged_run().year1000.data.sub_companies_data.size() +
                                                               aged_run().year1000.data.player_companies.size());
}

}  // namespace

BENCHMARK(BM_MonthAtYear100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthAtYear1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthAgeGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
