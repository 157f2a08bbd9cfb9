// The monthly turn: an ordinary month, a December, and a century of headless play.
#include <benchmark/benchmark.h>

#include "late_game_state.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"

namespace {

/// A state reached by letting 150 years pass from a new oligopoly game.
const mg::Game& aged_oligopoly() {
    static const mg::Game game = [] {
        mg::Game g(150);
        mg::start_new_game(g, {"", mg::kCapitalChoices[0].cash, mg::kModeChoices[2].mode});
        g.data.game_mode = mg::GameMode::free_play;  // keep playing past the goal
        for (int m = 0; m < 150 * 12; ++m)
            if (mg::pass_month(g).kind != mg::MonthOutcome::Kind::running) break;
        return g;
    }();
    return game;
}

const mg::Game& late_game() {
    static const mg::Game game = mg::bench::make_late_game(1);
    return game;
}

/// Times one month from a copy of `start` set to the given month.
void run_one_month(benchmark::State& state, const mg::Game& start, std::int64_t month) {
    for (auto _ : state) {
        state.PauseTiming();
        mg::Game game = start;
        game.data.game_month = month;
        state.ResumeTiming();
        benchmark::DoNotOptimize(mg::pass_month(game));
    }
}

void BM_OrdinaryMonthLateGame(benchmark::State& state) { run_one_month(state, late_game(), 6); }
void BM_DecemberLateGame(benchmark::State& state) { run_one_month(state, late_game(), 12); }
void BM_OrdinaryMonthAfter150Years(benchmark::State& state) { run_one_month(state, aged_oligopoly(), 6); }
void BM_DecemberAfter150Years(benchmark::State& state) { run_one_month(state, aged_oligopoly(), 12); }

void BM_HundredYearsFromNewGame(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        mg::Game game(seed++);
        mg::start_new_game(game, {"", mg::kCapitalChoices[0].cash, mg::kModeChoices[0].mode});
        for (int m = 0; m < 1200; ++m)
            if (mg::pass_month(game).kind != mg::MonthOutcome::Kind::running) break;
        benchmark::DoNotOptimize(game.data.game_year);
    }
}

}  // namespace

BENCHMARK(BM_OrdinaryMonthLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecemberLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryMonthAfter150Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecemberAfter150Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredYearsFromNewGame)->Unit(benchmark::kMillisecond)->Iterations(3);
