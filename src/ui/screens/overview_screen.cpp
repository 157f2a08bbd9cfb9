// OverviewScreen: the tabbed survey of every company, the player's group, the market and the log.
#include "screens/overview_screen.hpp"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/qt_text.hpp"
#include "actions/group_colors.hpp"
#include "screens/chart_support.hpp"
#include "screens/gameplay_screen.hpp"
#include "screens/pie_chart_widget.hpp"

namespace mg::ui {

namespace {

constexpr int kPieSize = 400;  // a square pie, 4 by 4 inches at 100 dots per inch

QStringList qt_list(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts) out << qs(t);
    return out;
}

/// Puts the engine's rows into a table, one read-only item per cell.
void fill_table(QTableWidget* table, const TableView& view) {
    // Repainting is held back until the table is full, so it is drawn once and not after every
    // cell.
    table->setUpdatesEnabled(false);
    table->clearContents();
    // The column count comes before the header labels and the row count before the items, because
    // the table ignores labels and items outside its current size.
    table->setColumnCount(static_cast<int>(view.columns.size()));
    table->setHorizontalHeaderLabels(qt_list(view.columns));
    table->setRowCount(static_cast<int>(view.rows.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto& cells = view.rows[static_cast<std::size_t>(r)].cells;
        // Cells beyond the last column are dropped, and a short row leaves its remaining cells
        // empty.
        for (int c = 0; c < static_cast<int>(cells.size()) && c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(qs(cells[static_cast<std::size_t>(c)]));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the item and deletes it at the next clearContents.
            table->setItem(r, c, item);
        }
    }
    table->setUpdatesEnabled(true);
}

// A null parent is fine for a table that becomes a tab page itself, as the tab widget then adopts
// it.
QTableWidget* make_table(QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->setWordWrap(true);
    return table;
}

/// Removes a chart's series and axes.
void clear_chart(QChart* chart) {
    // The series go first, as they are attached to the axes removed next.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        // removeAxis hands the axis back to the caller, so it has to be deleted here.
        chart->removeAxis(axis);
        delete axis;
    }
}

}  // namespace

OverviewScreen::OverviewScreen(Game& game, GamePlayScreen* gameplay_screen, QWidget* parent)
    : QWidget(parent),
      game_(game),
      gameplay_screen_(gameplay_screen),
      securities_colors_(QRandomGenerator::global()->generate64()) {
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    // The tab's text is more than a caption: update_tab_content compares it with kOverviewTabs to
    // choose what to refresh. A page must therefore be added under the name its update is listed
    // with.
    tabs->addTab(build_company_tab(), qs(kOverviewTabs[0]));
    tabs->addTab(build_tree_tab(), qs(kOverviewTabs[1]));
    tabs->addTab(build_all_chart_tab(), qs(kOverviewTabs[2]));
    tabs->addTab(build_share_tab(), qs(kOverviewTabs[3]));
    tabs->addTab(build_bankrupt_tab(), qs(kOverviewTabs[4]));
    tabs->addTab(build_log_tab(), qs(kOverviewTabs[5]));
    tabs->addTab(build_office_tab(), qs(kOverviewTabs[6]));
    layout->addWidget(tabs, 1);
    // Connected only after the tabs are in, because adding the first one already changes the
    // current tab and would start a refresh during construction. The constructor itself fills no
    // page.
    connect(tabs, &QTabWidget::currentChanged, this, &OverviewScreen::update_tab_content);

    back_button = new QPushButton(QStringLiteral("戻る"), this);
    back_button->setFixedSize(200, 40);
    layout->addWidget(back_button, 0, Qt::AlignHCenter);
}

// Builds the sortable company table and the two colour buttons. The rows come later, from
// update_company_info_view.
QWidget* OverviewScreen::build_company_tab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* sort_row = new QHBoxLayout;
    sort_row->addWidget(new QLabel(QStringLiteral("並び順:"), page));
    sort_combo = new QComboBox(page);
    // The entry's text is passed on as the sort order, so what the combo shows must stay exactly
    // what company_info_view is given.
    for (std::string_view order : kCompanySortOrders) sort_combo->addItem(qs(order));
    sort_row->addWidget(sort_combo);
    sort_row->addStretch(1);
    layout->addLayout(sort_row);
    company_table = make_table(page);
    layout->addWidget(company_table, 1);
    auto* buttons = new QHBoxLayout;
    player_color_button = new QPushButton(QStringLiteral("親会社の色を変更"), page);
    sub_color_button = new QPushButton(QStringLiteral("子会社の色を変更"), page);
    buttons->addWidget(player_color_button);
    buttons->addWidget(sub_color_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Connected after the orders are added: the first addItem changes the current index and would
    // call the update before company_table exists.
    connect(sort_combo, &QComboBox::currentIndexChanged, this, &OverviewScreen::update_company_info_view);
    connect(player_color_button, &QPushButton::clicked, this, &OverviewScreen::change_player_color);
    connect(sub_color_button, &QPushButton::clicked, this, &OverviewScreen::change_sub_color);
    return page;
}

// The tree has no parent here; adding it as a tab gives it one, and so its owner.
QWidget* OverviewScreen::build_tree_tab() {
    tree = new QTreeWidget;
    tree->setColumnCount(3);
    tree->setHeaderLabels({QStringLiteral("会社名"), QStringLiteral("総資産"), QStringLiteral("当年売上")});
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return tree;
}

QWidget* OverviewScreen::build_all_chart_tab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    all_chart_view = new ZoomChartView(make_chart(QString(), false), page);
    // Dragging over this chart draws no zoom rectangle.
    all_chart_view->setRubberBand(QChartView::NoRubberBand);
    layout->addWidget(all_chart_view, 1);
    all_chart_legend = new ChartLegend(2, page);
    // The legend is a widget of its own because the chart's bar sets stand for colours, not
    // companies; update_all_companies_chart fills it with the company names.
    layout->addWidget(all_chart_legend, 0, Qt::AlignHCenter);
    return page;
}

QWidget* OverviewScreen::build_share_tab() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* row_widget = new QWidget;
    // Legends on the first row (bottom-aligned), pies on the second, so the pies line up.
    auto* grid = new QGridLayout(row_widget);
    // Each pass builds one column, and the three vectors run in parallel: index k is the pie,
    // legend and empty label of the same chart.
    for (int i = 0; i < 3; ++i) {
        auto* legend = new ChartLegend(2, row_widget);
        auto* view = new PieChartWidget(row_widget);
        view->setFixedSize(kPieSize, kPieSize);
        auto* empty = new QLabel(QStringLiteral("データなし"), row_widget);
        empty->setAlignment(Qt::AlignCenter);
        // As large as the pie, so the column keeps its size when one replaces the other.
        empty->setFixedSize(kPieSize, kPieSize);
        empty->setStyleSheet(QStringLiteral("font-size: 16px; background: white;"));
        empty->hide();
        grid->addWidget(legend, 0, i, Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(view, 1, i, Qt::AlignHCenter | Qt::AlignTop);
        // The label shares the pie's grid cell; update_market_share_charts shows just one of them.
        grid->addWidget(empty, 1, i, Qt::AlignHCenter | Qt::AlignTop);
        share_views.push_back(view);
        share_legends.push_back(legend);
        share_empty_labels.push_back(empty);
    }
    // The unused fourth column and third row take up the spare space, which holds the pies
    // together at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    scroll->setWidget(row_widget);
    return scroll;
}

QWidget* OverviewScreen::build_bankrupt_tab() {
    bankrupt_table = make_table(nullptr);
    // These headers stand until the first refresh, when fill_table replaces them with the columns
    // of the view.
    bankrupt_table->setColumnCount(2);
    bankrupt_table->setHorizontalHeaderLabels({QStringLiteral("会社名"), QStringLiteral("最終状態")});
    bankrupt_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return bankrupt_table;
}

QWidget* OverviewScreen::build_log_tab() {
    log_list = new QListWidget;
    log_list->setWordWrap(true);
    return log_list;
}

QWidget* OverviewScreen::build_office_tab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    office_summary = new QLabel(page);
    office_summary->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; margin-bottom: 10px;"));
    // Lets the player select the summary with the mouse and copy it.
    office_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(office_summary);
    office_table = make_table(page);
    office_table->setColumnCount(6);
    office_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(office_table, 1);
    return page;
}

// Refreshes only the page being opened, so the others keep their earlier figures until they are
// opened too. The tab widget does not signal when the current tab stays the same; new figures on
// it need a direct call.
void OverviewScreen::update_tab_content(int index) {
    // The tab widget reports -1 when it has no current tab.
    if (index < 0 || index >= tabs->count()) return;
    const std::string title = tabs->tabText(index).toStdString();
    if (title == kOverviewTabs[0]) update_company_info_view();
    else if (title == kOverviewTabs[1]) update_tree_view();
    else if (title == kOverviewTabs[2]) update_all_companies_chart();
    else if (title == kOverviewTabs[3]) update_market_share_charts();
    else if (title == kOverviewTabs[4]) update_bankrupt_view();
    else if (title == kOverviewTabs[5]) update_log_tab();
    else if (title == kOverviewTabs[6]) update_office_mgmt_view();
}

void OverviewScreen::update_company_info_view() {
    fill_table(company_table, company_info_view(game_, sort_combo->currentText().toStdString()));
    // Columns before rows: the text wraps, so a row's height depends on how wide its columns have
    // become.
    company_table->resizeColumnsToContents();
    company_table->resizeRowsToContents();
}

void OverviewScreen::update_tree_view() {
    tree->setUpdatesEnabled(false);
    tree->clear();
    // Filled anew at each refresh, because clear() has deleted the items of the last one.
    std::vector<QTreeWidgetItem*> parents;  // the last item placed at each depth
    for (const ViewRow& row : group_tree_view(game_).rows) {
        QStringList cells = qt_list(row.cells);
        const auto depth = static_cast<std::size_t>(std::max(0, row.depth));
        // A row hangs under the latest item one level up. Depths 0, 1, 2, 1 put the third row
        // under the second and the fourth under the first again. A row whose depth runs ahead of
        // the list is placed at the top level.
        QTreeWidgetItem* item = depth == 0 || parents.size() < depth ? new QTreeWidgetItem(tree, cells)
                                                                     : new QTreeWidgetItem(parents[depth - 1], cells);
        // Cuts off deeper levels, so a later row cannot end up under an item of a branch already
        // finished.
        parents.resize(depth + 1);
        parents[depth] = item;
    }
    tree->expandAll();
    tree->setUpdatesEnabled(true);
}

void OverviewScreen::update_all_companies_chart() {
    ChartView view = all_companies_chart(game_, securities_colors_);
    // The chart library takes a while to build a chart; the same figures are left as they stand.
    if (all_chart_shown_ == view) return;
    QChart* chart = all_chart_view->chart();
    // The chart object is reused, so the old bars and axes must go before new ones are added.
    clear_chart(chart);
    chart->setTitle(qs(view.title));
    auto* bars = new QStackedBarSeries;
    QStringList categories;
    double top = 0;
    const auto n = static_cast<qsizetype>(view.series.size());
    std::vector<std::pair<QColor, QString>> legend;
    // One bar set per colour, holding its companies' bars, keeps the chart's items few.
    std::vector<std::pair<QString, QList<qreal>>> by_color;
    for (qsizetype i = 0; i < n; ++i) {
        const ChartSeries& s = view.series[static_cast<std::size_t>(i)];
        const QString color = qs(s.color);
        // Each series is one company and must hold at least one item, whose name and value become
        // the category and the bar.
        const double value = s.items.front().second;
        categories << qs(s.items.front().first);
        top = std::max(top, value);
        auto set = std::find_if(by_color.begin(), by_color.end(), [&](const auto& c) { return c.first == color; });
        // A new set has a zero for every company, so its positions match the categories. With A
        // red 5, B blue 3 and C red 2, red holds 5, 0, 2 and blue 0, 3, 0. Stacking adds only
        // zeros to each company's bar, leaving the heights 5, 3 and 2. The iterator is taken from
        // insert because the vector may have moved its elements.
        if (set == by_color.end()) set = by_color.insert(by_color.end(), {color, QList<qreal>(n, 0.0)});
        set->second[i] = value;
        // Unlike the bar sets, the legend has an entry for each company, even where colours
        // repeat.
        legend.emplace_back(QColor(color), qs(s.name));
    }
    for (const auto& [color, values] : by_color) {
        auto* set = new QBarSet(color);
        set->append(values);
        set->setColor(QColor(color));
        // The border takes the fill's colour so that no outline shows around the bars or at the
        // zero entries.
        set->setBorderColor(QColor(color));
        bars->append(set);
    }
    bars->setBarWidth(0.8);
    chart->addSeries(bars);
    auto* x_axis = new QBarCategoryAxis;
    x_axis->append(categories);
    x_axis->setLabelsAngle(-45);
    x_axis->setLabelsFont(chart_font(8));
    chart->addAxis(x_axis, Qt::AlignBottom);
    // The axis reaches five percent above the tallest bar: 210 for a top of 200.
    QAbstractAxis* y_axis = money_axis(0, top * 1.05);
    y_axis->setTitleText(qs(view.axis_label));
    y_axis->setTitleFont(chart_font(9));
    chart->addAxis(y_axis, Qt::AlignLeft);
    // A series can be attached only to axes of its own chart, so this waits until the series and
    // both axes have been added.
    bars->attachAxis(x_axis);
    bars->attachAxis(y_axis);
    all_chart_legend->set_entries(legend);
    // Remembered last, once the chart matches it, for the comparison at the next refresh. The move
    // empties view, so nothing may read it afterwards.
    all_chart_shown_ = std::move(view);
}

void OverviewScreen::update_market_share_charts() {
    const std::vector<ChartView> charts = market_share_charts(game_);
    // Stops at the shorter list, so a chart without a column of widgets is left out.
    for (std::size_t k = 0; k < charts.size() && k < share_views.size(); ++k) {
        const ChartView& view = charts[k];
        // The pie must have its chart first, because the legend below takes its names, colours and
        // values from the pie's slices.
        share_views[k]->set_chart(view);
        std::vector<std::pair<QColor, QString>> legend;
        for (const PieChartWidget::Slice& slice : share_views[k]->slices())
            legend.emplace_back(slice.color, QStringLiteral("%1: %2").arg(slice.name).arg(slice.value));
        share_legends[k]->set_entries(legend);
        // Without series the label takes the pie's place, and it carries the title so that the
        // empty column still says which chart it is.
        share_views[k]->setVisible(!view.series.empty());
        share_empty_labels[k]->setVisible(view.series.empty());
        share_empty_labels[k]->setText(qs(view.title) + QStringLiteral("\n\nデータなし"));
    }
}

void OverviewScreen::update_bankrupt_view() {
    fill_table(bankrupt_table, bankrupt_view(game_));
    bankrupt_table->resizeRowsToContents();
}

void OverviewScreen::update_log_tab() {
    log_list->setUpdatesEnabled(false);
    log_list->clear();
    // Each row of the log must have at least one cell; only the first is listed.
    for (const ViewRow& row : log_view(game_).rows) log_list->addItem(qs(row.cells.front()));
    log_list->setUpdatesEnabled(true);
}

void OverviewScreen::update_office_mgmt_view() {
    const TableView view = office_mgmt_view(game_);
    // Each label of the view becomes a line of its own above the table.
    office_summary->setText(qt_list(view.labels).join(QLatin1Char('\n')));
    fill_table(office_table, view);
}

// Uses color_picker_ when one is set and the system of Qt's colour dialog otherwise. The dialog
// returns an invalid colour when cancelled, so callers must check isValid before using the result.
QColor OverviewScreen::pick_color(const QColor& initial) {
    if (color_picker_) return color_picker_(initial);
    return QColorDialog::getColor(initial, this);
}

void OverviewScreen::change_player_color() {
    // The choice starts from the colour of the company being run at the moment.
    const QColor color = pick_color(QColor(qs(game_.data.current_company().color)));
    if (!color.isValid()) return;
    // name() gives the colour as #rrggbb text, the form handed to the game.
    set_group_color(game_, GroupColor::player, color.name().toStdString());
    // The map's tiles are recoloured only after the game holds the new colour. The screen may have
    // been created without a gameplay screen.
    if (gameplay_screen_) gameplay_screen_->update_all_tile_colors();
}

void OverviewScreen::change_sub_color() {
    // The starting colour is a single value in the game's data, not one read from a particular
    // company.
    const QColor color = pick_color(QColor(qs(game_.data.sub_company_color)));
    if (!color.isValid()) return;
    set_group_color(game_, GroupColor::sub, color.name().toStdString());
    if (gameplay_screen_) gameplay_screen_->update_all_tile_colors();
}

}  // namespace mg::ui
