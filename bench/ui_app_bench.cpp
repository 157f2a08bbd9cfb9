// From the click on "ゲームスタート" to the painted gameplay screen, in a 1920 × 1080 window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>

#include "app/game_app.hpp"
#include "screens/gameplay_screen.hpp"
#include "screens/title_screen.hpp"

namespace {

// Times the way from a click on the start button to a grabbed picture of the painted window, for
// two entries of the mode box. One application window serves the whole run: each iteration returns
// to the title screen and picks the mode off the clock, then clicks, processes events and grabs on
// it. Stopping the game is left untimed too.
void run_start(benchmark::State& state, int mode_index) {
    // Answers each message box with true at once, so none waits for a player.
    mg::ui::GameApp app([](const mg::MessageBox&) { return true; });
    app.resize(1920, 1080);
    app.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        app.show_title_screen();
        app.title_screen()->mode_combo->setCurrentIndex(mode_index);
        QApplication::processEvents();
        state.ResumeTiming();
        app.title_screen()->start_button->click();
        QApplication::processEvents();
        const QPixmap shot = app.grab();  // the screen as the player sees it, painted
        benchmark::DoNotOptimize(shot.cacheKey());
        state.PauseTiming();
        app.gameplay_screen()->stop_game();
        QApplication::processEvents();  // let the replaced screens go
        state.ResumeTiming();
    }
}

void BM_StartNewGameToPaintedScreen(benchmark::State& state) { run_start(state, 0); }
void BM_StartOligopolyGameToPaintedScreen(benchmark::State& state) { run_start(state, 2); }

}  // namespace

BENCHMARK(BM_StartNewGameToPaintedScreen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartOligopolyGameToPaintedScreen)->Unit(benchmark::kMillisecond)->Iterations(10);
