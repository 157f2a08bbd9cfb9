// The gameplay screen's timings: a month with its panel refresh, and recolouring every tile.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "late_game_state.hpp"
#include "screens/gameplay_screen.hpp"

namespace {

const mg::Game& late_game_start() {
    static const mg::Game game = mg::bench::make_late_game(1);
    return game;
}

/// A late game on a shown full-HD gameplay screen whose boxes are answered at once.
struct ShownScreen {
    mg::Game game = late_game_start();
    mg::ui::GamePlayScreen screen{game, [](const mg::MessageBox&) { return true; }};

    ShownScreen() {
        screen.resize(1920, 1080);
        screen.show();
        QCoreApplication::processEvents();
    }

    /// Puts the game back to the generated state at the given month, keeping the screen's event sink.
    void reset(std::int64_t month) {
        mg::GameEvents* sink = &game.events();
        game = late_game_start();
        game.set_events(sink);
        game.data.game_month = month;
    }
};

/// Times one month from the generated state set to `month`, with the refreshed screen painted.
void run_screen_month(benchmark::State& state, std::int64_t month) {
    ShownScreen shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset(month);
        state.ResumeTiming();
        shown.screen.pass_month();
        QCoreApplication::processEvents();  // the repaint of the refreshed labels
    }
    if (shown.game.data.game_month == month) state.SkipWithError("the month did not pass");
}

void BM_ScreenMonthWithPanelLateGame(benchmark::State& state) { run_screen_month(state, 6); }
void BM_ScreenDecemberWithPanelLateGame(benchmark::State& state) { run_screen_month(state, 12); }

void BM_ScreenUpdateAllTileColorsLateGame(benchmark::State& state) {
    ShownScreen shown;
    for (auto _ : state) shown.screen.update_all_tile_colors();
}

}  // namespace

BENCHMARK(BM_ScreenMonthWithPanelLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenDecemberWithPanelLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenUpdateAllTileColorsLateGame)->Unit(benchmark::kMillisecond);
