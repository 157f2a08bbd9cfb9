// LineChartWidget: the history charts (share prices, total assets) painted in one pass.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

#include "views/view_data.hpp"

class QRubberBand;

namespace mg::ui {

/// A line chart of the engine's series: title, grid, the horizontal axis in years with its label,
/// money ticks on the vertical axis and a legend of the company names on the right. The mouse
/// wheel zooms, a dragged rectangle zooms into it, the right button zooms out, and a point under
/// the mouse shows its company, month and value.
///
/// Painted by hand rather than through the chart library: with 50 and more companies over 40 years
/// the library outlines every line again for hit-testing at each change of size or range, which
/// alone took several times the time a chart tab may take.
class LineChartWidget : public QWidget {
    Q_OBJECT
public:
    /// One drawn line: the company's name, its colour and its points in years and values.
    struct Line {
        QString name;
        QColor color;
        QPolygonF points;
    };

    explicit LineChartWidget(QWidget* parent = nullptr);

    /// Shows a chart of the engine, replacing the one shown, at its whole range.
    void set_chart(const ChartView& view);

    QString title() const { return title_; }
    const std::vector<Line>& lines() const { return lines_; }
    /// The range shown, in years (x) and values (y); zooming narrows it.
    QRectF visible_range() const { return visible_; }

    /// Zooms around the middle of the range shown: a factor above 1 zooms in.
    void zoom(double factor);

    QSize minimumSizeHint() const override { return {200, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    /// The rectangles of one layout of the widget.
    struct Layout {
        QRectF frame;   // the white chart background
        QRectF plot;    // where the lines are drawn
        QRectF legend;  // the legend's area (empty without lines)
        int legend_rows = 0;
        int legend_entries = 0;  // how many names fit
        int legend_column_width = 0;
    };
    Layout layout() const;
    QPointF to_screen(const QRectF& plot, const QPointF& value) const;
    QPointF to_value(const QRectF& plot, const QPointF& screen) const;

    QString title_;
    QString axis_label_;
    std::vector<Line> lines_;
    QRectF whole_;    // the range at set_chart: x from the first to the last year, y the money ticks
    QRectF visible_;  // the range shown
    double x_step_ = 1;
    double y_step_ = 1;
    std::size_t point_count_ = 0;
    QRubberBand* rubber_band_ = nullptr;
    QPoint drag_origin_;
};

}  // namespace mg::ui
