// What the overview's and the chart screen's charts share: the Japanese font, money ticks,
// a legend in columns, wheel zoom and hover values.
#pragma once

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <utility>
#include <vector>

#include "views/view_data.hpp"

class QAbstractAxis;
class QChart;
class QGridLayout;

namespace mg::ui {

/// Looks for an installed family that can show Japanese and gives it to every chart; false when
/// there is none (the caller warns that chart text may be garbled).
bool setup_chart_font();
/// The charts' font at a point size (the found Japanese family, else the application's).
QFont chart_font(int point_size);

/// Where the ticks of an axis stand: from `first` to `last`, every `step`.
struct AxisTicks {
    double first = 0;
    double last = 1;
    double step = 1;
    /// The tick values from first to last.
    std::vector<double> values() const;
};

/// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` intervals over `span`.
double nice_step(double span, int ticks);

/// The ticks of a money axis from 0 (or below) to the top, about `ticks` intervals.
AxisTicks money_ticks(double low, double high, int ticks = 6);

/// A value axis whose ticks are written as money ("¥1,000,000") from 0 (or below) to the top.
QAbstractAxis* money_axis(double low, double high, int ticks = 6);

/// The i-th colour of the charts' sequence for lines and wedges the game does not colour itself:
/// twenty distinct hues, repeated.
QColor series_color(std::size_t i);

/// A chart with the game's fonts, its title set and its own legend hidden or shown.
QChart* make_chart(const QString& title, bool legend);

/// A legend of colour squares and texts in a fixed number of columns, in a rounded frame
/// with a shadow; painted in one pass (no widget per entry).
class ChartLegend : public QWidget {
    Q_OBJECT
public:
    explicit ChartLegend(int columns, QWidget* parent = nullptr);
    /// Replaces the entries; the same entries again change nothing.
    void set_entries(const std::vector<std::pair<QColor, QString>>& entries);
    /// The texts shown, in order.
    QStringList texts() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int column_width() const;
    int rows() const;

    int columns_;
    QFont font_;
    /// Paints the frame and the entries.
    void paint_entries(QPainter& painter) const;

    std::vector<std::pair<QColor, QString>> entries_;
    int text_width_ = 0;  // the widest text
    QPixmap painted_;     // the entries as last painted; dropped when they change
};

/// A chart view that zooms with the mouse wheel and shows a line's value under the mouse.
class ZoomChartView : public QChartView {
    Q_OBJECT
public:
    explicit ZoomChartView(QChart* chart, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace mg::ui
