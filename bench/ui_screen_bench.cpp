// The gameplay screen's timings: a month with its panel refresh, and recolouring every tile.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <ctime>

#include "state/save_file.hpp"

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

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The window's January, in the window thread's CPU time: the December that closes the year and
// the autosave it starts (written on a worker, whose time is not the window's).
void BM_ScreenJanuaryWithAutosaveLateGame(benchmark::State& state) {
    ShownScreen shown;
    QTemporaryDir dir;
    shown.screen.set_save_dir(dir.path());
    for (auto _ : state) {
        shown.reset(12);
        const double start = thread_seconds();
        shown.screen.pass_month();
        QCoreApplication::processEvents();
        state.SetIterationTime(thread_seconds() - start);
        shown.screen.finish_autosave();
    }
}

// The same autosave written in place on the window's thread, as the window wrote it before.
void BM_AutosaveInPlaceLateGame(benchmark::State& state) {
    const mg::Game& game = late_game_start();
    QTemporaryDir dir;
    const std::filesystem::path save = std::filesystem::path(dir.path().toStdString()) / "savegame.json";
    for (auto _ : state) {
        const double start = thread_seconds();
        benchmark::DoNotOptimize(mg::autosave_game(game.data, game.map, save, &game.rng).ok);
        state.SetIterationTime(thread_seconds() - start);
    }
}

void BM_ScreenUpdateAllTileColorsLateGame(benchmark::State& state) {
    ShownScreen shown;
    for (auto _ : state) shown.screen.update_all_tile_colors();
}

}  // namespace

BENCHMARK(BM_ScreenMonthWithPanelLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenDecemberWithPanelLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenUpdateAllTileColorsLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenJanuaryWithAutosaveLateGame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosaveInPlaceLateGame)->UseManualTime()->Unit(benchmark::kMillisecond);
