// How the monthly turn grows with the size of the game: the late game at ×1, ×2, ×4, ×16, ×64
// and at the loader's largest game (argument 0: 10,000 companies). Times are the thread's CPU
// time, so that other work on a shared machine does not count; peak_rss_mb is the process's
// peak so far (run one benchmark at a time to read it for that state alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

#include <sys/resource.h>

#include "late_game_state.hpp"
#include "month/monthly_turn.hpp"
#include "sim/holding_web.hpp"
#include "sim/valuation.hpp"

namespace {

constexpr std::uint64_t kSeed = 4;
/// The factor that stands for the loader's largest game.
constexpr int kLoaderMax = 0;

/// The scaled late game, generated once per factor.
const mg::Game& scaled_game(int factor) {
    static std::map<int, mg::Game> games;
    auto it = games.find(factor);
    if (it == games.end()) {
        const mg::bench::LateGameShape shape =
            factor == kLoaderMax ? mg::bench::loader_max_late_game_shape() : mg::bench::scaled_late_game_shape(factor);
        it = games.emplace(factor, mg::bench::make_late_game(kSeed, shape)).first;
    }
    return it->second;
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void count_state(benchmark::State& state, int factor) {
    state.counters["companies"] = static_cast<double>(mg::bench::company_count(scaled_game(factor)));
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// One month from a copy of the scaled game set to the given month; returns the seconds it took.
/// The groups of mutual holders are known as they stand at the start (as the months before
/// would have left them), but nothing the month itself gives rise to.
double time_month(int factor, std::int64_t month) {
    mg::Game game = scaled_game(factor);
    game.data.game_month = month;
    mg::HoldingWeb::forget_chain_weights();
    benchmark::DoNotOptimize(mg::get_company_assets(game.data, game.data.current_player_company_name));
    const double start = thread_seconds();
    benchmark::DoNotOptimize(mg::pass_month(game));
    return thread_seconds() - start;
}

double time_revaluation(int factor) {
    mg::GameData data = scaled_game(factor).data;
    mg::HoldingWeb::forget_chain_weights();
    benchmark::DoNotOptimize(mg::get_company_assets(data, data.current_player_company_name));
    const double start = thread_seconds();
    mg::revalue_stock_prices(data);
    benchmark::DoNotOptimize(data.player_companies.begin()->second.stock_price);
    return thread_seconds() - start;
}

void BM_ScaleDecember(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state) state.SetIterationTime(time_month(factor, 12));
    count_state(state, factor);
}
void BM_ScaleOrdinaryMonth(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state) state.SetIterationTime(time_month(factor, 6));
    count_state(state, factor);
}
// Also reports the largest bound on what a tangled web left out, per yen of the company's
// total assets, and the threshold its chain weights needed (0: every chain followed).
void BM_ScaleRevaluation(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state) state.SetIterationTime(time_revaluation(factor));
    const mg::GameData& data = scaled_game(factor).data;
    double worst = 0;
    {
        mg::GroupValuation valuation(data);
        for (const auto* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies})
            for (const auto& [name, rec] : *family) {
                const mg::WebValue v = valuation.assets_with_bound(name);
                if (v.worth > 0) worst = std::max(worst, v.bound / v.worth);
            }
    }
    state.counters["bound_per_yen"] = worst;
    state.counters["threshold"] = mg::take_coarse_valuation_record().threshold;
}

double companies(int factor) {
    const mg::GameData& d = scaled_game(factor).data;
    return static_cast<double>(d.player_companies.size() + d.sub_companies_data.size() + d.rival_companies.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The growth from ×1 to ×4 of each of the three, as ratios of medians (the iteration time is
// the ×4 December's).
void BM_ScaleGrowthX4OverX1(benchmark::State& state) {
    std::vector<double> dec1, dec4, month1, month4, reval1, reval4;
    for (auto _ : state) {
        dec1.push_back(time_month(1, 12));
        month1.push_back(time_month(1, 6));
        reval1.push_back(time_revaluation(1));
        dec4.push_back(time_month(4, 12));
        month4.push_back(time_month(4, 6));
        reval4.push_back(time_revaluation(4));
        state.SetIterationTime(dec4.back());
    }
    state.counters["december"] = median(dec4) / median(dec1);
    state.counters["month"] = median(month4) / median(month1);
    state.counters["revaluation"] = median(reval4) / median(reval1);
    state.counters["companies_x1"] = companies(1);
    state.counters["companies_x4"] = companies(4);
}

}  // namespace

BENCHMARK(BM_ScaleDecember)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Arg(64)->Arg(kLoaderMax)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOrdinaryMonth)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Arg(64)->Arg(kLoaderMax)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleRevaluation)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Arg(64)->Arg(kLoaderMax)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleGrowthX4OverX1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
