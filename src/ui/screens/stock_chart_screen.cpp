// StockChartScreen: the monthly history of share prices and total assets, by class and all together.
#include "screens/stock_chart_screen.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

#include "app/qt_text.hpp"
#include "screens/line_chart_widget.hpp"

namespace mg::ui {

namespace {


// Fills three tabs: share prices by class, total assets by class, and both for all companies side
// by side. The buttons of a page and the tab changes lead to update_chart() or
// update_all_companies_charts(), which read the game's data afresh and hand the result to the line
// views. Each class tab remembers its last class and period, so that changing one keeps the other;
// the comparison tab remembers nothing.
LineChartWidget* new_line_view(QWidget* parent) { return new LineChartWidget(parent); }

}  // namespace

StockChartScreen::StockChartScreen(const Game& game, QWidget* parent) : QWidget(parent), game_(game) {
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->addTab(build_tab(HistoryKind::stock_price, false), qs(kStockChartTabs[0]));
    tabs->addTab(build_tab(HistoryKind::market_cap, false), qs(kStockChartTabs[1]));
    tabs->addTab(build_tab(HistoryKind::stock_price, true), qs(kStockChartTabs[2]));
    layout->addWidget(tabs, 1);
    // Connected only after the tabs are added, because adding the first one already emits
    // currentChanged. The constructor therefore draws no chart.
    connect(tabs, &QTabWidget::currentChanged, this, &StockChartScreen::on_tab_changed);
    back_button = new QPushButton(QStringLiteral("戻る"), this);
    back_button->setFixedSize(200, 40);
    layout->addWidget(back_button, 0, Qt::AlignHCenter);
}

// On the comparison page the kind has no effect: it always gets both charts and no row of class
// buttons.
QWidget* StockChartScreen::build_tab(HistoryKind kind, bool comparison) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* periods = new QHBoxLayout;
    for (ChartPeriod period : {ChartPeriod::short_term, ChartPeriod::long_term}) {
        auto* button = new QPushButton(period == ChartPeriod::short_term ? QStringLiteral("短期(20年)") : QStringLiteral("長期"), page);
        periods->addWidget(button);
        // Kind and period are captured by value, but the class is read from the member at the
        // click, so the button applies to the class shown at that moment.
        connect(button, &QPushButton::clicked, this, [this, kind, comparison, period] {
            if (comparison) update_all_companies_charts(period);
            else update_chart(kind == HistoryKind::stock_price ? price_market_ : cap_market_, period);
        });
    }
    periods->addStretch(1);
    layout->addLayout(periods);
    if (!comparison) {
        auto* markets = new QHBoxLayout;
        for (MarketClass market : markets_of(kind)) {
            auto* button = new QPushButton(qs(words_of(kMarketClassWords, market).name), page);
            markets->addWidget(button);
            // The counterpart of the period buttons: the class is fixed and the period is read at
            // the click.
            connect(button, &QPushButton::clicked, this, [this, kind, market] {
                update_chart(market, kind == HistoryKind::stock_price ? price_period_ : cap_period_);
            });
        }
        markets->addStretch(1);
        layout->addLayout(markets);
        // A reference to the member pointer, so the assignment below sets price_view or cap_view
        // itself, which update_chart() uses later.
        LineChartWidget*& view = kind == HistoryKind::stock_price ? price_view : cap_view;
        view = new_line_view(page);
        layout->addWidget(view, 1);
    } else {
        auto* charts = new QHBoxLayout;
        all_price_view = new_line_view(page);
        all_cap_view = new_line_view(page);
        charts->addWidget(all_price_view, 1);
        charts->addWidget(all_cap_view, 1);
        layout->addLayout(charts, 1);
    }
    return page;
}

void StockChartScreen::on_tab_changed(int index) {
    // Draws only while this screen is the current page of the stack that is its direct parent; a
    // tab change at another time leaves the charts as they are.
    auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
    if (!stack || stack->currentWidget() != this) return;
    // Changing tabs starts again from the default class and the long period, and update_chart()
    // stores these over the earlier choice.
    if (index == 0) update_chart(default_market(HistoryKind::stock_price), ChartPeriod::long_term);
    else if (index == 1) update_chart(default_market(HistoryKind::market_cap), ChartPeriod::long_term);
    else if (index == 2) update_all_companies_charts(ChartPeriod::long_term);
}

void StockChartScreen::update_chart(MarketClass market, ChartPeriod period) {
    // The class alone decides which tab is meant, so a price class changes the price tab's chart
    // and memory and leaves the other tab's untouched.
    const HistoryKind kind = history_of(market);
    if (kind == HistoryKind::stock_price) {
        price_market_ = market;
        price_period_ = period;
    } else {
        cap_market_ = market;
        cap_period_ = period;
    }
    (kind == HistoryKind::stock_price ? price_view : cap_view)->set_chart(stock_chart(game_.data, market, period));
}

void StockChartScreen::update_all_companies_charts(ChartPeriod period) {
    const auto charts = all_companies_charts(game_.data, period);
    // Relies on the order of the result: prices first, total assets second.
    all_price_view->set_chart(charts[0]);
    all_cap_view->set_chart(charts[1]);
}

}  // namespace mg::ui
