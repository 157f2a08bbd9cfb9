// OverviewScreen: the tabbed survey of every company, the player's group, the market and the log.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

#include "game.hpp"
#include "views/overview.hpp"

class QBarSeries;
class QChart;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace mg::ui {

class ChartLegend;
class GamePlayScreen;
class PieChartWidget;
class ZoomChartView;

/// The overview behind "概要". It only reads the game, apart from the two colour buttons.
class OverviewScreen : public QWidget {
    Q_OBJECT
public:
    OverviewScreen(Game& game, GamePlayScreen* gameplay_screen, QWidget* parent = nullptr);

    /// Refreshes the tab at `index` (chosen by its title); every tab change and entering the
    /// screen call it.
    void update_tab_content(int index);
    void update_company_info_view();
    void update_tree_view();
    void update_all_companies_chart();
    void update_market_share_charts();
    void update_bankrupt_view();
    void update_log_tab();
    void update_office_mgmt_view();

    /// The two colour buttons: the colour picked becomes the current company's or the
    /// subsidiaries' colour and the map is redrawn at once; cancelling changes nothing.
    void change_player_color();
    void change_sub_color();

    /// Tests pick a colour here instead of in Qt's colour dialog (an invalid colour cancels).
    using ColorPicker = std::function<QColor(const QColor& initial)>;
    void set_color_picker(ColorPicker picker) { color_picker_ = std::move(picker); }

    QTabWidget* tabs = nullptr;
    QComboBox* sort_combo = nullptr;
    QTableWidget* company_table = nullptr;
    QPushButton* player_color_button = nullptr;
    QPushButton* sub_color_button = nullptr;
    QTreeWidget* tree = nullptr;
    ZoomChartView* all_chart_view = nullptr;
    ChartLegend* all_chart_legend = nullptr;
    std::vector<PieChartWidget*> share_views;
    std::vector<ChartLegend*> share_legends;
    std::vector<QLabel*> share_empty_labels;
    QTableWidget* bankrupt_table = nullptr;
    QListWidget* log_list = nullptr;
    QLabel* office_summary = nullptr;
    QTableWidget* office_table = nullptr;
    QPushButton* back_button = nullptr;

private:
    QWidget* build_company_tab();
    QWidget* build_tree_tab();
    QWidget* build_all_chart_tab();
    QWidget* build_share_tab();
    QWidget* build_bankrupt_tab();
    QWidget* build_log_tab();
    QWidget* build_office_tab();
    QColor pick_color(const QColor& initial);

    Game& game_;
    GamePlayScreen* gameplay_screen_;
    SecuritiesColors securities_colors_;
    std::optional<ChartView> all_chart_shown_;  // what the comparison chart shows, once drawn
    ColorPicker color_picker_;
};

}  // namespace mg::ui
