// The overview's and the chart screen's timings on the late game: entering the overview on each
// tab, switching tabs, and the chart tabs with every series, each painted at full HD.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabWidget>

#include "late_game_state.hpp"
#include "month/monthly_turn.hpp"
#include "screens/overview_screen.hpp"
#include "screens/stock_chart_screen.hpp"
#include "views/overview.hpp"
#include "views/stock_charts.hpp"

namespace {

/// What the application's event loop does between two of the player's clicks: deliver the posted
/// events, then delete what was handed to deleteLater (the charts drop their old items that way;
/// processEvents alone would keep them, and each redraw would paint every earlier one again).
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The late game's overview and chart screens on a shown full-HD stack beside a blank page.
struct ShownScreens {
    mg::Game game = mg::bench::make_late_game(1);
    QStackedWidget stack;
    QWidget* elsewhere = new QWidget;
    mg::ui::OverviewScreen* overview = new mg::ui::OverviewScreen(game, nullptr);
    mg::ui::StockChartScreen* charts = new mg::ui::StockChartScreen(game);

    ShownScreens() {
        stack.addWidget(elsewhere);
        stack.addWidget(overview);
        stack.addWidget(charts);
        stack.resize(1920, 1080);
        stack.show();
        settle();
    }
};

ShownScreens& screens() {
    static auto* shown = new ShownScreens;  // kept past the end of main, as the application is gone by then
    return *shown;
}

/// The shell's way into the overview on `tab`: refresh that tab, show the screen, paint it.
void enter_overview(ShownScreens& s, int tab) {
    s.overview->update_tab_content(tab);
    s.stack.setCurrentWidget(s.overview);
    s.stack.repaint();
    settle();
}

/// Entering the overview with a tab selected: the shell's refresh of that tab, then the paint.
void BM_EnterOverview(benchmark::State& state) {
    ShownScreens& s = screens();
    const int tab = static_cast<int>(state.range(0));
    {
        const QSignalBlocker quiet(s.overview->tabs);
        s.overview->tabs->setCurrentIndex(tab);
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.stack.setCurrentWidget(s.elsewhere);
        settle();
        state.ResumeTiming();
        enter_overview(s, tab);
    }
    state.SetLabel(s.overview->tabs->tabText(tab).toStdString());
}

/// Switching from the company table to another tab on the shown overview, painted.
void BM_SwitchOverviewTab(benchmark::State& state) {
    ShownScreens& s = screens();
    const int tab = static_cast<int>(state.range(0));
    s.stack.setCurrentWidget(s.overview);
    for (auto _ : state) {
        state.PauseTiming();
        s.overview->tabs->setCurrentIndex(tab == 0 ? 1 : 0);
        settle();
        state.ResumeTiming();
        s.overview->tabs->setCurrentIndex(tab);
        s.stack.repaint();
        settle();
    }
    state.SetLabel(s.overview->tabs->tabText(tab).toStdString());
}

/// A chart tab drawn from its defaults with every series of its class, painted.
void BM_ChartTab(benchmark::State& state) {
    ShownScreens& s = screens();
    const int tab = static_cast<int>(state.range(0));
    s.stack.setCurrentWidget(s.charts);
    {
        const QSignalBlocker quiet(s.charts->tabs);
        s.charts->tabs->setCurrentIndex(tab);
    }
    for (auto _ : state) {
        s.charts->on_tab_changed(tab);
        s.stack.repaint();
        settle();
    }
    state.SetLabel(s.charts->tabs->tabText(tab).toStdString());
}

/// The comparison in the long period, the chart with the most points (every company, 40 years).
void BM_ComparisonLongAllSeries(benchmark::State& state) {
    ShownScreens& s = screens();
    s.stack.setCurrentWidget(s.charts);
    s.charts->tabs->setCurrentIndex(2);
    std::size_t lines = 0;
    for (auto _ : state) {
        s.charts->update_all_companies_charts(mg::ChartPeriod::long_term);
        s.stack.repaint();
        settle();
    }
    for (const auto& chart : mg::all_companies_charts(s.game.data, mg::ChartPeriod::long_term)) lines += chart.series.size();
    state.counters["lines"] = static_cast<double>(lines);
}

/// Entering the overview after a month of play, as the player does from the running game: every
/// figure has changed since the last visit, so nothing painted before can be kept. Runs last, as
/// it moves the shared game on (back to the
/// late game whenever it ends).
void BM_EnterOverviewAfterAMonth(benchmark::State& state) {
    ShownScreens& s = screens();
    const int tab = static_cast<int>(state.range(0));
    {
        const QSignalBlocker quiet(s.overview->tabs);
        s.overview->tabs->setCurrentIndex(tab);
    }
    static const mg::Game start = s.game;  // a game that ends starts again from here
    std::int64_t restarts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.stack.setCurrentWidget(s.elsewhere);
        if (mg::pass_month(s.game).kind != mg::MonthOutcome::Kind::running) {
            s.game = start;
            ++restarts;
        }
        settle();
        state.ResumeTiming();
        enter_overview(s, tab);
    }
    state.counters["restarts"] = static_cast<double>(restarts);
    state.SetLabel(s.overview->tabs->tabText(tab).toStdString());
}

}  // namespace

BENCHMARK(BM_EnterOverview)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchOverviewTab)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTab)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComparisonLongAllSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterOverviewAfterAMonth)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
