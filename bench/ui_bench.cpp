// The map view's timings: a new game's first screen, a recolour of the crowded map, a zoom step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "late_game_state.hpp"
#include "board/map_view.hpp"
#include "map/new_game.hpp"

namespace {

// Times the map view painting into a pixmap, on new games and on a generated late game. The
// late-game cases build game and view once before the timed loop and reuse them, while the
// new-game case builds both in each iteration. The recolour runs with and without a paint, so the
// paint's share shows as the difference. main creates the Qt application before the benchmarks
// run, because widgets and pixmaps need one.
const QRect kViewport(0, 0, 1920, 1080);

/// Paints the part of the map a full-HD window shows.
void paint_viewport(mg::ui::MapView& view, QPixmap& target) {
    view.render(&target, QPoint(), QRegion(kViewport));
    benchmark::DoNotOptimize(target.cacheKey());
}

void BM_NewGameToPaintedMap(benchmark::State& state) {
    // Each iteration takes the next seed, so the mean covers many new games; tearing down view and
    // game is timed as well.
    std::uint64_t seed = 1;
    for (auto _ : state) {
        mg::Game game(seed++);
        mg::start_new_game(game, {"", mg::kCapitalChoices[0].cash, mg::kModeChoices[2].mode});
        mg::ui::MapView view(game);
        QPixmap shot = view.grab(kViewport);
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}

void BM_RefreshAllLateGame(benchmark::State& state) {
    mg::Game game = mg::bench::make_late_game(7);
    mg::ui::MapView view(game);
    QPixmap target(kViewport.size());
    for (auto _ : state) {
        view.refresh_all();
        paint_viewport(view, target);
    }
}

void BM_RefreshAllLateGameNoPaint(benchmark::State& state) {
    mg::Game game = mg::bench::make_late_game(7);
    mg::ui::MapView view(game);
    for (auto _ : state) view.refresh_all();
}

void BM_PaintLateGame(benchmark::State& state) {
    mg::Game game = mg::bench::make_late_game(7);
    mg::ui::MapView view(game);
    QPixmap target(kViewport.size());
    for (auto _ : state) paint_viewport(view, target);
}

/// One zoom step and a repaint, alternating between two neighbouring factors.
void run_zoom_step(benchmark::State& state, double from) {
    mg::Game game = mg::bench::make_late_game(7);
    game.scale = from;
    mg::ui::MapView view(game);
    // Done before the loop, so reaching the start factor is not timed.
    view.apply_zoom();
    QPixmap target(kViewport.size());
    bool closer = true;
    for (auto _ : state) {
        // Taking turns keeps the factor near `from`, however many iterations run.
        closer ? view.zoom_in() : view.zoom_out();
        closer = !closer;
        paint_viewport(view, target);
    }
}

void BM_ZoomStepLateGame(benchmark::State& state) { run_zoom_step(state, 1.0); }
void BM_ZoomStepWholeMapVisible(benchmark::State& state) { run_zoom_step(state, 0.3); }

}  // namespace

BENCHMARK(BM_NewGameToPaintedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAllLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAllLateGameNoPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepLateGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepWholeMapVisible)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Has to come before QApplication is built, as Qt chooses its platform plugin there; a value
    // already set in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
