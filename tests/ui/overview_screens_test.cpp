// The overview and chart screens' wiring: tabs rebuild from the state, entering refreshes the
// tab shown, the colour buttons recolour the map at once, the chart tabs start from their defaults.
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QListWidget>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "board/map_view.hpp"
#include "screen_fixture.hpp"
#include "screens/chart_support.hpp"
#include "screens/line_chart_widget.hpp"
#include "screens/overview_screen.hpp"
#include "screens/pie_chart_widget.hpp"
#include "screens/stock_chart_screen.hpp"
#include "sim/valuation.hpp"
#include "text/format.hpp"
#include "views/overview.hpp"
#include "views/stock_charts.hpp"
#include "qt_test_main.hpp"

using mg::test::ScreenFixture;
using mg::test::StateBuilder;
using mg::ui::OverviewScreen;
using mg::ui::StockChartScreen;

namespace {

// Builds one small company group with StateBuilder, puts the real screens over it, drives them by
// clicks and tab changes, and compares what the widgets hold with the game data. Each test makes
// its own ScreenFixture from group_state(), so the tests can run in any order. Within a test the
// steps build on each other: a company added early is counted in a chart checked later. The names
// and holdings in group_state() are also the expected texts and counts, so a company added there
// changes expectations in several tests.
constexpr const char* kMain = "プレイヤー株式会社";

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Finds a tab by its exact title, so the tests don't depend on the order of the tabs; -1 means no
// tab has it.
int tab_index(QTabWidget* tabs, std::string_view title) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == q(title)) return i;
    return -1;
}

// Lists one column from top to bottom, so a comparison checks the row order too. Each cell must
// hold an item, because item() returns null for a cell without one.
QStringList column(QTableWidget* table, int c) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, c)->text();
    return out;
}

// Four companies in all, which the row and line counts below rely on. The only building belongs to
// the player, on the tile whose colour the map test samples.
StateBuilder group_state() {
    StateBuilder b(kMain, 3000000);
    b.sub("子会社", 500000, kMain).holds(kMain, "子会社", 0.8);
    b.rival("ライバルA", 900000).rival("ライバルB", 100000);
    b.building(kMain, "コンビニ", 1, 2, 2);
    return b;
}

// grab() paints the widget afresh into an image, so the colour is the one it would draw now, even
// if it is not on the screen.
QColor pixel(QWidget* widget, QPoint at) { return widget->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0); }

}  // namespace

// Qt Test runs the private slots as tests. Q_OBJECT in a .cpp file needs the .moc include at the
// end of the file.
class OverviewScreensTest : public QObject {
    Q_OBJECT

private slots:
    void tabs_show_the_engine_rows_and_rebuild_on_change() {
        ScreenFixture fx(group_state());
        OverviewScreen overview(*fx.game, fx.screen.get());
        overview.update_tab_content(0);
        QCOMPARE(overview.company_table->columnCount(), 12);
        QCOMPARE(column(overview.company_table, 0), (QStringList{q(kMain), "子会社", "ライバルA", "ライバルB"}));
        const mg::TableView rows = mg::company_info_view(*fx.game);
        // Row 1 is the subsidiary. Its cells are compared with the engine's own view, so no
        // formatted amount is written out here.
        for (int c = 0; c < 12; ++c) QCOMPARE(overview.company_table->item(1, c)->text(), q(rows.rows[1].cells[c]));

        // Choosing the order is enough to rebuild the table. Katakana sorts before kanji here: プ
        // (U+30D7), ラ (U+30E9), 子 (U+5B50), so the subsidiary moves from second place to last.
        overview.sort_combo->setCurrentText(QStringLiteral("会社名順 (昇順)"));
        QCOMPARE(column(overview.company_table, 0), (QStringList{q(kMain), "ライバルA", "ライバルB", "子会社"}));

        // A company founded while another tab is shown appears when its tab is chosen.
        overview.tabs->setCurrentIndex(tab_index(overview.tabs, "組織図"));
        QCOMPARE(overview.tree->topLevelItemCount(), 1);
        QCOMPARE(overview.tree->topLevelItem(0)->childCount(), 1);
        // A copy by value, so the edits leave the subsidiary's own record alone. With ownership
        // emptied, parent_company is what places the new company in the tree.
        mg::CompanyRecord grandchild = *fx.game->data.sub_companies_data.find("子会社");
        grandchild.name = "孫会社";
        grandchild.parent_company = "子会社";
        grandchild.ownership = {};
        fx.game->data.sub_companies_data.set("孫会社", grandchild);
        // The detour also makes the return count: choosing the tab already shown would emit no
        // change signal, and the tree would not be rebuilt.
        overview.tabs->setCurrentIndex(tab_index(overview.tabs, "重要ログ"));
        QCOMPARE(overview.log_list->item(0)->text(), QStringLiteral("重要なログはまだありません。"));
        overview.tabs->setCurrentIndex(tab_index(overview.tabs, "組織図"));
        // Looked up only after the return, since a rebuild may delete the items the tree held
        // before.
        QTreeWidgetItem* child = overview.tree->topLevelItem(0)->child(0);
        QCOMPARE(child->text(0), QStringLiteral("子会社"));
        QCOMPARE(child->childCount(), 1);
        QCOMPARE(child->child(0)->text(0), QStringLiteral("孫会社"));
        QVERIFY(child->isExpanded());

        overview.tabs->setCurrentIndex(tab_index(overview.tabs, "全企業比較"));
        const QList<QAbstractSeries*> series = overview.all_chart_view->chart()->series();
        QCOMPARE(series.size(), 1);
        auto* bars = qobject_cast<QStackedBarSeries*>(series.front());
        QCOMPARE(bars->count(), 2);  // one bar set per colour: the player's group, grey
        // The four companies of group_state() and the grandchild added above make five. A set has
        // a value for every company, also for those drawn in the other colour.
        QCOMPARE(bars->barSets().front()->count(), 5);
        QCOMPARE(overview.all_chart_legend->texts().size(), 5);
        QCOMPARE(bars->barSets().front()->color(), QColor(q(fx.game->data.current_company().color)));
        QCOMPARE(overview.all_chart_legend->texts().front(), QStringLiteral("プレイヤー株式会社: ¥") +
                                                                 q(mg::format_amount(mg::get_company_assets(fx.game->data, kMain))));

        overview.tabs->setCurrentIndex(tab_index(overview.tabs, "市場占有率"));
        // The screen itself is never shown, so isVisible() would be false throughout;
        // isVisibleTo() tells what would be seen if it were.
        QVERIFY(overview.share_views[0]->isVisibleTo(&overview));
        QCOMPARE(overview.share_legends[0]->texts(), QStringList{QStringLiteral("プレイヤー株式会社: 1")});
        QVERIFY(!overview.share_views[1]->isVisibleTo(&overview));  // no industrial building: "データなし"
        QVERIFY(overview.share_empty_labels[1]->isVisibleTo(&overview));

        overview.tabs->setCurrentIndex(tab_index(overview.tabs, "本社事業管理"));
        QVERIFY(overview.office_summary->text().startsWith(QStringLiteral("【本社財務状況】\n■ 連結総資産: ¥")));
        QCOMPARE(overview.office_table->columnCount(), 6);
    }

    void colour_buttons_recolour_the_map_at_once_or_change_nothing() {
        ScreenFixture fx(group_state());
        OverviewScreen overview(*fx.game, fx.screen.get());
        mg::ui::MapView* map = fx.screen->map_view();
        const QPoint inside = map->tile_rect(2, 2).topLeft() + QPoint(3, 3);
        const QColor before = pixel(map, inside);

        // The picker stands in for the modal colour dialog, so click() returns with the choice
        // already dealt with.
        overview.set_color_picker([](const QColor&) { return QColor(); });  // cancelled
        overview.player_color_button->click();
        QCOMPARE(pixel(map, inside), before);

        QColor offered;
        overview.set_color_picker([&](const QColor& initial) {
            offered = initial;
            return QColor("#20c040");
        });
        overview.player_color_button->click();
        // The picker is offered the company's present colour, the same one the map paints on its
        // tile.
        QCOMPARE(offered, before);
        QCOMPARE(q(fx.game->data.current_company().color), QStringLiteral("#20c040"));
        QCOMPARE(q(fx.game->data.player_companies.find(kMain)->color), QStringLiteral("#20c040"));
        QCOMPARE(pixel(map, inside), QColor("#20c040"));

        overview.set_color_picker([](const QColor&) { return QColor("#0000ff"); });
        // Only the stored colour is checked: the subsidiary has no building whose tile could show
        // it.
        overview.sub_color_button->click();
        QCOMPARE(q(fx.game->data.sub_company_color), QStringLiteral("#0000ff"));
    }

    void chart_tabs_draw_only_when_shown_and_from_their_defaults() {
        ScreenFixture fx(group_state());
        QStackedWidget stack;
        auto* other = new QWidget;
        // The first widget added becomes the current page, so the chart screen starts hidden.
        stack.addWidget(other);
        // The stack takes ownership. It is declared after the fixture and so destroyed first,
        // while the game the screen refers to still exists.
        auto* charts = new StockChartScreen(*fx.game, nullptr);
        stack.addWidget(charts);
        charts->on_tab_changed(0);
        QVERIFY(charts->price_view->lines().empty());  // not the page shown

        stack.setCurrentWidget(charts);
        charts->on_tab_changed(0);
        QCOMPARE(charts->price_view->title(), QStringLiteral("長期 株価 (local)"));
        QCOMPARE(charts->price_view->lines().size(), std::size_t{4});

        // Searches the current tab only, because captions such as 短期(20年) occur on more than one.
        // QFAIL leaves the lambda, not the test.
        auto click = [&](const QString& text) {
            for (QPushButton* b : charts->tabs->currentWidget()->findChildren<QPushButton*>())
                if (b->text() == text) return b->click();
            QFAIL(qPrintable(text));
        };
        click(QStringLiteral("短期(20年)"));
        click(QStringLiteral("太陽市場"));
        QCOMPARE(charts->price_view->title(), QStringLiteral("短期 株価 (sun)"));
        QVERIFY(charts->price_view->lines().empty());  // an empty class: title, grid, axis

        // The short period chosen on the first tab does not carry over: this one opens with its
        // own defaults, long and small.
        charts->tabs->setCurrentIndex(1);
        QCOMPARE(charts->cap_view->title(), QStringLiteral("長期 時価総額 (small)"));
        click(QStringLiteral("中規模"));
        QCOMPARE(charts->cap_view->title(), QStringLiteral("長期 時価総額 (mid)"));

        charts->tabs->setCurrentIndex(2);
        QCOMPARE(charts->all_price_view->title(), QStringLiteral("全企業の株価 (長期)"));
        QCOMPARE(charts->all_cap_view->lines().size(), std::size_t{4});
        click(QStringLiteral("短期(20年)"));
        QCOMPARE(charts->all_cap_view->title(), QStringLiteral("全企業の時価総額 (短期)"));

        // Back to the first tab: its defaults again, not the sun class chosen before.
        charts->tabs->setCurrentIndex(0);
        QCOMPARE(charts->price_view->title(), QStringLiteral("長期 株価 (local)"));
        const auto& line = charts->price_view->lines().front();
        QCOMPARE(line.name, q(kMain));
        // The test never advances the game, so the history holds a single price.
        QCOMPARE(line.points.size(), qsizetype{1});
    }
};

MG_QTEST_CLASS(OverviewScreensTest)
#include "overview_screens_test.moc"
