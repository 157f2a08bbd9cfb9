// LineChartWidget: the history charts (share prices, total assets) painted in one pass.
#include "screens/line_chart_widget.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/qt_text.hpp"
#include "screens/chart_support.hpp"
#include "text/format.hpp"

namespace mg::ui {

namespace {

constexpr int kInset = 9;           // the white chart background inside the widget
constexpr int kPadding = 14;        // inside the white background
constexpr int kSquare = 10;         // a legend entry's colour square
constexpr int kSquareGap = 6;       // between a square and its name
constexpr int kLegendGap = 16;      // between the plot and the legend, and between legend columns
constexpr int kHoverDistance = 6;   // how near the mouse a point must be to show its value
constexpr std::size_t kSmoothPoints = 20000;  // smooth lines up to this many points; plain beyond

const QColor kGrid(235, 235, 235);
const QColor kAxis(200, 200, 200);
const QColor kText(64, 64, 64);

QString year_label(double year) { return QString::asprintf("%.0f", year); }

/// The ticks of `step` from `anchor` that fall within [low, high].
std::vector<double> ticks_within(double anchor, double step, double low, double high) {
    // Returns the positions to draw, lowest first, and an empty list when there is nothing
    // sensible to divide. Both the grid and the label widths are built on it, so they agree on
    // which ticks exist.
    std::vector<double> out;
    // The comparisons are negated so that a NaN step or bound also ends here.
    if (!(step > 0) || !(high >= low)) return out;
    const double span = (high - low) / step;
    if (span > 1000) return out;  // zoomed far out: no grid rather than a solid one
    // The first tick is the first multiple of the step, counted from the anchor, at or above low:
    // anchor 0, step 50 and the range 120 to 260 give ceil(2.4) = 3, so 150, 200 and 250. The
    // margins of a billionth of a step keep a tick that rounding has pushed just past either end,
    // and a value that close to zero becomes exactly 0 for its label.
    for (double v = anchor + std::ceil((low - anchor) / step - 1e-9) * step; v <= high + step * 1e-9; v += step)
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return out;
}

}  // namespace

LineChartWidget::LineChartWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the values under the
    // mouse would not show.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // An empty chart sets the ranges before the first paint, because to_screen and the painting
    // divide by the size of visible_.
    set_chart(ChartView{});
}

void LineChartWidget::set_chart(const ChartView& view) {
    title_ = qs(view.title);
    axis_label_ = qs(view.axis_label);
    lines_.clear();
    lines_.reserve(view.series.size());
    point_count_ = 0;
    // The bounds start the wrong way round, so the first point replaces both. If x_low is still
    // above x_high after the loop, there were no points.
    double x_low = std::numeric_limits<double>::max(), x_high = std::numeric_limits<double>::lowest();
    // Starting from 0 to 1 keeps zero on the vertical axis and gives a chart of nothing but zeros
    // some height.
    double y_low = 0, y_high = 1;
    for (std::size_t i = 0; i < view.series.size(); ++i) {
        const ChartSeries& s = view.series[i];
        // A series without a colour of its own gets one by its position in the chart.
        Line line{qs(s.name), s.color.empty() ? series_color(i) : QColor(qs(s.color)), {}};
        line.points.reserve(static_cast<qsizetype>(s.points.size()));
        for (const auto& [x, y] : s.points) {
            line.points.append(QPointF(x, y));
            x_low = std::min(x_low, x);
            x_high = std::max(x_high, x);
            y_low = std::min(y_low, y);
            y_high = std::max(y_high, y);
        }
        point_count_ += s.points.size();
        lines_.push_back(std::move(line));
    }
    double first = 0, last = 1;
    x_step_ = 1;
    // The range is widened to whole years: points from 1990.25 to 1993.5 give 1990 to 1994. When
    // all points lie on 1990.0, first + 1 still leaves a range one year wide.
    if (x_low <= x_high) {
        first = std::floor(x_low);
        last = std::max(std::ceil(x_high), first + 1);
        // The step never drops below one year, since the labels print whole years and finer ticks
        // would repeat them.
        x_step_ = std::max(1.0, nice_step(last - first, 10));
    }
    // Five percent is added above the highest value, so a top of 200 asks for ticks up to 210 and
    // the line stays off the upper edge.
    const AxisTicks money = money_ticks(y_low, y_high * 1.05);
    y_step_ = money.step;
    // In both ranges top() is the lowest value and bottom() the highest, the reverse of how a
    // chart reads on screen. to_screen and to_value do the flipping, and code that sets visible_
    // must keep this order.
    whole_ = QRectF(QPointF(first, money.first), QPointF(last, money.last));
    visible_ = whole_;
    // A tooltip still open would describe a point of the chart just replaced.
    QToolTip::hideText();
    update();
}

void LineChartWidget::zoom(double factor) {
    // Turns away zero, negative and NaN factors, which would leave a range without a usable size.
    if (!(factor > 0)) return;
    const QPointF center = visible_.center();
    // The range is divided by the factor: 1.25 turns 40 years into 32, and 0.5 turns them into 80.
    // It is not held within whole_, so zooming out can show empty space around the lines.
    const double w = visible_.width() / factor, h = visible_.height() / factor;
    visible_ = QRectF(center.x() - w / 2, center.y() - h / 2, w, h);
    update();
}

// Works out the rectangles afresh from the widget's size, the fonts and visible_. Painting and the
// mouse handlers all call it, which is what makes a point under the mouse match the point drawn
// there.
LineChartWidget::Layout LineChartWidget::layout() const {
    Layout out;
    out.frame = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const QFontMetrics title_metrics(chart_font(12)), label_metrics(chart_font(8)), axis_metrics(chart_font(9));
    // The left margin is as wide as the widest money label in sight, so the plot's left edge can
    // move when the range changes.
    int label_width = 0;
    for (double v : ticks_within(whole_.top(), y_step_, visible_.top(), visible_.bottom()))
        label_width = std::max(label_width, label_metrics.horizontalAdvance(qs(format_yen(v))));
    const double top = out.frame.top() + kPadding + (title_.isEmpty() ? 0 : title_metrics.height() + 10);
    // Keeps room below the plot for the year labels and, if there is one, the axis label. The
    // offsets must match those used in paintEvent.
    const double bottom = out.frame.bottom() - kPadding - label_metrics.height() - 4 -
                          (axis_label_.isEmpty() ? 0 : axis_metrics.height() + 4);
    const double left = out.frame.left() + kPadding + label_width + 6;
    double right = out.frame.right() - kPadding;
    if (!lines_.empty()) {
        const int row_height = label_metrics.height() + 6;
        const int n = static_cast<int>(lines_.size());
        // As many rows as fit the height, but at least one. The clamp needs n to be 1 or more,
        // which the check for lines ensures.
        const int rows = std::clamp(static_cast<int>((bottom - top) / row_height), 1, n);
        int text_width = 0;
        for (const Line& line : lines_) text_width = std::max(text_width, label_metrics.horizontalAdvance(line.name));
        out.legend_rows = rows;
        out.legend_column_width = kSquare + kSquareGap + text_width;
        // As many columns as the names need, but the legend keeps to a third of the chart's width
        // so that the plot stays readable; names beyond the last column are left out.
        const int room = std::max(1, static_cast<int>((out.frame.width() / 3 + kLegendGap) /
                                                      (out.legend_column_width + kLegendGap)));
        // Rounded up to whole columns: 50 names in 20 rows need (50 + 19) / 20 = 3. If there is
        // room for only 2, legend_entries becomes 40.
        const int columns = std::min((n + rows - 1) / rows, room);
        out.legend_entries = std::min(n, rows * columns);
        const double width = columns * out.legend_column_width + (columns - 1) * kLegendGap;
        const double height = rows * row_height;
        // Centred beside the plot, or starting at its top when the legend is the taller of the
        // two.
        out.legend = QRectF(right - width, top + std::max(0.0, (bottom - top - height) / 2), width, height);
        right = out.legend.left() - kLegendGap;
    }
    // The plot keeps at least one pixel each way in a tiny widget, because to_value divides by its
    // width and height.
    out.plot = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
    return out;
}

// Maps years and values to pixels. Screen y grows downwards, so heights are taken up from the
// plot's bottom: with 0 to 200 visible, a plot 200 pixels high and its bottom at 300, the value 50
// lands at 250.
QPointF LineChartWidget::to_screen(const QRectF& plot, const QPointF& value) const {
    return {plot.left() + (value.x() - visible_.left()) / visible_.width() * plot.width(),
            plot.bottom() - (value.y() - visible_.top()) / visible_.height() * plot.height()};
}

// The inverse of to_screen for the same plot and visible range; a change to one needs the same
// change in the other.
QPointF LineChartWidget::to_value(const QRectF& plot, const QPointF& screen) const {
    return {visible_.left() + (screen.x() - plot.left()) / plot.width() * visible_.width(),
            visible_.top() + (plot.bottom() - screen.y()) / plot.height() * visible_.height()};
}

void LineChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Layout box = layout();
    painter.fillRect(rect(), palette().window());
    // Smoothing is for the rounded corners only and goes off again so that the grid and axes stay
    // sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box.frame, 5, 5);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QFont label_font = chart_font(8);
    const QFontMetrics label_metrics(label_font);
    if (!title_.isEmpty()) {
        painter.setFont(chart_font(12));
        painter.setPen(kText);
        painter.drawText(QRectF(box.frame.left(), box.frame.top() + kPadding, box.frame.width(),
                                QFontMetrics(painter.font()).height()),
                         Qt::AlignHCenter | Qt::AlignVCenter, title_);
    }

    // The grid with its tick labels, then the axes.
    const QRectF& plot = box.plot;
    painter.setFont(label_font);
    // Year labels that would run into each other are thinned out; the grid keeps every line.
    const double pixels_per_tick = x_step_ / visible_.width() * plot.width();
    const int label_room = label_metrics.horizontalAdvance(year_label(whole_.right())) + 8;
    // If a label needs 32 pixels and ticks are 10 apart, ceil(3.2) = 4 and every fourth year is
    // labelled.
    const long label_every = pixels_per_tick > 0 ? std::max(1L, std::lround(std::ceil(label_room / pixels_per_tick))) : 1;
    for (double x : ticks_within(whole_.left(), x_step_, visible_.left(), visible_.right())) {
        // Rounding and adding a half puts the line at the middle of a pixel column.
        const double sx = std::round(to_screen(plot, {x, 0}).x()) + 0.5;
        painter.setPen(kGrid);
        painter.drawLine(QPointF(sx, plot.top()), QPointF(sx, plot.bottom()));
        // Counted from the first year of the whole chart, not the first in sight, so with every
        // fourth labelled a chart from 1990 shows 1990, 1994 and so on wherever it is zoomed.
        if (std::lround((x - whole_.left()) / x_step_) % label_every != 0) continue;
        painter.setPen(kText);
        painter.drawText(QRectF(sx - 60, plot.bottom() + 4, 120, label_metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         year_label(x));
    }
    for (double y : ticks_within(whole_.top(), y_step_, visible_.top(), visible_.bottom())) {
        const double sy = std::round(to_screen(plot, {0, y}).y()) + 0.5;
        painter.setPen(kGrid);
        painter.drawLine(QPointF(plot.left(), sy), QPointF(plot.right(), sy));
        painter.setPen(kText);
        painter.drawText(QRectF(box.frame.left(), sy - label_metrics.height() / 2.0, plot.left() - 6 - box.frame.left(),
                                label_metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, qs(format_yen(y)));
    }
    // Drawn after the grid so that the axes cover the grid lines at the same edges.
    painter.setPen(kAxis);
    painter.drawLine(QPointF(plot.left() + 0.5, plot.top()), QPointF(plot.left() + 0.5, plot.bottom() + 0.5));
    painter.drawLine(QPointF(plot.left(), plot.bottom() + 0.5), QPointF(plot.right(), plot.bottom() + 0.5));
    if (!axis_label_.isEmpty()) {
        painter.setFont(chart_font(9));
        painter.setPen(kText);
        painter.drawText(QRectF(plot.left(), plot.bottom() + 8 + label_metrics.height(), plot.width(),
                                QFontMetrics(painter.font()).height()),
                         Qt::AlignHCenter | Qt::AlignTop, axis_label_);
    }

    // The lines, each in one polyline through a transform from years and values to pixels.
    painter.save();
    // After zooming in, the lines run on beyond the visible range; the clip keeps them off the
    // labels and the legend.
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, point_count_ <= kSmoothPoints);
    const double sx = plot.width() / visible_.width(), sy = plot.height() / visible_.height();
    // The same mapping as to_screen written as a matrix, with -sy for the upward axis. If the two
    // differ, the tooltips no longer match the drawn lines.
    painter.setTransform(QTransform(sx, 0, 0, -sy, plot.left() - visible_.left() * sx, plot.bottom() + visible_.top() * sy));
    for (const Line& line : lines_) {
        QPen pen(line.color, 1.0);
        // A cosmetic pen stays one pixel wide; otherwise the transform would stretch it by the
        // very different scales of years and money.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawPolyline(line.points);
    }
    // Drops the clip and the transform, as the legend lies outside the plot and is placed in
    // widget pixels.
    painter.restore();

    // The legend: one column after another, top to bottom.
    if (!lines_.empty()) {
        painter.setFont(label_font);
        const int row_height = label_metrics.height() + 6;
        for (std::size_t i = 0; i < static_cast<std::size_t>(box.legend_entries); ++i) {
            // With 20 rows, entry 23 goes to column 1, row 3.
            const int column = static_cast<int>(i) / box.legend_rows, row = static_cast<int>(i) % box.legend_rows;
            const double x = box.legend.left() + column * (box.legend_column_width + kLegendGap);
            const double y = box.legend.top() + row * row_height;
            painter.setPen(lines_[i].color.darker(150));
            painter.setBrush(lines_[i].color);
            // The outline adds a pixel to the size, so one less gives a square of kSquare.
            painter.drawRect(QRectF(x, y + (row_height - kSquare) / 2.0, kSquare - 1, kSquare - 1));
            painter.setPen(kText);
            painter.drawText(QRectF(x + kSquare + kSquareGap, y, box.legend_column_width, row_height),
                             Qt::AlignLeft | Qt::AlignVCenter, lines_[i].name);
        }
    }
}

void LineChartWidget::wheelEvent(QWheelEvent* event) {
    if (lines_.empty() || event->angleDelta().y() == 0) return QWidget::wheelEvent(event);
    // The two factors undo each other: one notch in and one out gives back the same range.
    zoom(event->angleDelta().y() > 0 ? 1.25 : 0.8);
    event->accept();
}

void LineChartWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lines_.empty()) return QWidget::mousePressEvent(event);
    drag_origin_ = event->position().toPoint();
    // Made at the first drag and then reused; as a child of the widget it is deleted with it.
    if (!rubber_band_) rubber_band_ = new QRubberBand(QRubberBand::Rectangle, this);
    rubber_band_->setGeometry(QRect(drag_origin_, QSize()));
    rubber_band_->show();
}

void LineChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // A visible band means a drag is under way, so the band follows the mouse and no value is
    // looked up.
    if (rubber_band_ && rubber_band_->isVisible()) {
        // Normalized because the drag may go up or to the left of where it began.
        rubber_band_->setGeometry(QRect(drag_origin_, pos.toPoint()).normalized());
        return;
    }
    const QRectF plot = layout().plot;
    if (!plot.contains(pos)) return QToolTip::hideText();
    // The point nearest the mouse, if it is near enough.
    const Line* best_line = nullptr;
    QPointF best;
    // Distances are compared squared, which spares the square root: 6 pixels become 36.
    double best_distance = kHoverDistance * kHoverDistance;
    for (const Line& line : lines_) {
        for (const QPointF& p : line.points) {
            const QPointF s = to_screen(plot, p);
            const double dx = s.x() - pos.x(), dy = s.y() - pos.y();
            // With equal distances the later line wins, which is also the one painted on top.
            if (dx * dx + dy * dy <= best_distance) {
                best_distance = dx * dx + dy * dy;
                best_line = &line;
                best = p;
            }
        }
    }
    if (!best_line) return QToolTip::hideText();
    // The small margin keeps a year such as 1989.9999999999 from being read as 1989.
    const int year = static_cast<int>(std::floor(best.x() + 1e-9));
    // The fraction counts twelfths from January: 1990.25 gives 0.25 * 12 = 3, so month 4.
    const int month = static_cast<int>(std::lround((best.x() - year) * 12)) + 1;
    QToolTip::showText(event->globalPosition().toPoint(),
                       QStringLiteral("%1\n%2年 %3月: %4").arg(best_line->name).arg(year).arg(month).arg(qs(format_price(best.y()))),
                       this);
}

void LineChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !lines_.empty()) {
        zoom(0.5);
        return;
    }
    if (event->button() != Qt::LeftButton || !rubber_band_ || !rubber_band_->isVisible())
        return QWidget::mouseReleaseEvent(event);
    rubber_band_->hide();
    const QRect band = QRect(drag_origin_, event->position().toPoint()).normalized();
    // A band this small counts as a click and leaves the range alone.
    if (band.width() < 4 || band.height() < 4) return;
    const QRectF plot = layout().plot;
    // Both corners are converted before visible_ changes, since to_value reads it.
    const QPointF a = to_value(plot, band.topLeft()), b = to_value(plot, band.bottomRight());
    // The band's upper edge is the higher value, so the corners are sorted again to keep the
    // lowest value in top().
    visible_ = QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    update();
}

void LineChartWidget::leaveEvent(QEvent* event) {
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

}  // namespace mg::ui
