// StockChartScreen: the monthly history of share prices and total assets, by class and all together.
#pragma once

#include <QWidget>

#include <string>

#include "game.hpp"
#include "views/stock_charts.hpp"

class QPushButton;
class QTabWidget;

namespace mg::ui {

class LineChartWidget;

/// The chart screen behind "株価グラフ表示". It only reads the game.
class StockChartScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockChartScreen(const Game& game, QWidget* parent = nullptr);

    /// Draws the tab from its defaults (local or small, the long period); nothing unless this
    /// screen is the page the screen stack shows.
    void on_tab_changed(int index);
    /// Redraws the price or total-assets chart with a class and period, and remembers both.
    void update_chart(MarketClass market, ChartPeriod period);
    /// Redraws both comparison charts for a period.
    void update_all_companies_charts(ChartPeriod period);

    QTabWidget* tabs = nullptr;
    LineChartWidget* price_view = nullptr;
    LineChartWidget* cap_view = nullptr;
    LineChartWidget* all_price_view = nullptr;
    LineChartWidget* all_cap_view = nullptr;
    QPushButton* back_button = nullptr;

private:
    /// One chart tab: the period buttons, the class buttons (none on the comparison) and its charts.
    QWidget* build_tab(HistoryKind kind, bool comparison);

    const Game& game_;
    MarketClass price_market_ = MarketClass::local;
    ChartPeriod price_period_ = ChartPeriod::long_term;
    MarketClass cap_market_ = MarketClass::small;
    ChartPeriod cap_period_ = ChartPeriod::long_term;
};

}  // namespace mg::ui
