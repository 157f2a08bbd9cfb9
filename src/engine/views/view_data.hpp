// Tables and charts as the overview and chart screens show them: texts and series, no widgets.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mg {

/// One row of a table, a tree or a list; `depth` is the level in a tree (-1 outside trees).
struct ViewRow {
    int depth = -1;
    std::vector<std::string> cells;
};

/// A tab's table, tree or list with the other texts around it.
struct TableView {
    std::vector<std::string> columns;  // header texts (none for a plain list)
    std::vector<ViewRow> rows;
    std::vector<std::string> labels;   // other texts of the tab, top to bottom
};

enum class ChartKind { line, bar, pie };

/// One line, one bar group or one pie: a named, optionally coloured set of points.
struct ChartSeries {
    std::string name;
    std::string color;                                    // "#rrggbb" when the game sets one
    std::vector<std::pair<double, double>> points;        // line charts: (x, y)
    std::vector<std::pair<std::string, double>> items;    // bars and pies: (label, value)
    bool operator==(const ChartSeries&) const = default;
};

/// One chart as drawn: its title, kind, series in drawing order and value-axis label.
struct ChartView {
    std::string title;
    ChartKind kind = ChartKind::line;
    std::vector<ChartSeries> series;
    std::string axis_label;
    bool operator==(const ChartView&) const = default;
};

/// The word a chart kind is reported by ("line", "bar", "pie").
inline const char* chart_kind_name(ChartKind kind) {
    switch (kind) {
        case ChartKind::bar: return "bar";
        case ChartKind::pie: return "pie";
        case ChartKind::line: break;
    }
    return "line";
}

}  // namespace mg
