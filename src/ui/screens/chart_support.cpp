// What the overview's and the chart screen's charts share: the Japanese font, money ticks,
// a legend in columns, wheel zoom and hover values.
#include "screens/chart_support.hpp"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QFontDatabase>
#include <QPainter>
#include <QLegend>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/qt_text.hpp"
#include "text/format.hpp"

namespace mg::ui {

namespace {

QString& chart_family() {
    static QString family;
    return family;
}

/// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` intervals.
double nice_step(double span, int ticks) {
    const double raw = span / std::max(1, ticks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

constexpr const char* kSequence[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
                                     "#7f7f7f", "#bcbd22", "#17becf", "#aec7e8", "#ffbb78", "#98df8a", "#ff9896",
                                     "#c5b0d5", "#c49c94", "#f7b6d2", "#c7c7c7", "#dbdb8d", "#9edae5"};

}  // namespace

QColor series_color(std::size_t i) { return QColor(kSequence[i % std::size(kSequence)]); }

bool setup_chart_font() {
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    // Prefer a family that names itself Japanese-first over a wide font that merely covers kana.
    for (const QString& f : families) {
        if (f.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) || f.contains(QStringLiteral("CJK")) ||
            f.contains(QStringLiteral("ゴシック"))) {
            chart_family() = f;
            return true;
        }
    }
    if (!families.isEmpty()) {
        chart_family() = families.front();
        return true;
    }
    return false;
}

QFont chart_font(int point_size) {
    QFont font = chart_family().isEmpty() ? QApplication::font() : QFont(chart_family());
    font.setPointSize(point_size);
    return font;
}

QAbstractAxis* money_axis(double low, double high, int ticks) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(chart_font(8));
    low = std::min(0.0, low);
    if (!(high > low)) high = low + 1;
    const double step = nice_step(high - low, ticks);
    const double first = std::floor(low / step) * step;
    const double last = std::ceil(high / step) * step;
    axis->setStartValue(first);
    axis->setRange(first, last);
    for (double v = first; v <= last + step / 2; v += step) axis->append(qs(format_yen(v)), v);
    return axis;
}

QChart* make_chart(const QString& title, bool legend) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chart_font(12));
    chart->legend()->setVisible(legend);
    chart->legend()->setFont(chart_font(8));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

namespace {
constexpr int kSquare = 10;    // a colour square's side
constexpr int kGap = 6;        // between a square and its text
constexpr int kColumnGap = 16;
constexpr int kPadding = 8;    // inside the frame
constexpr int kShadow = 3;     // the shadow's offset
}  // namespace

ChartLegend::ChartLegend(int columns, QWidget* parent)
    : QWidget(parent), columns_(std::max(1, columns)), font_(chart_font(8)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
}

void ChartLegend::set_entries(const std::vector<std::pair<QColor, QString>>& entries) {
    entries_ = entries;
    const QFontMetrics metrics(font_);
    text_width_ = 0;
    for (const auto& entry : entries_) text_width_ = std::max(text_width_, metrics.horizontalAdvance(entry.second));
    setVisible(!entries_.empty());
    updateGeometry();
    update();
}

QStringList ChartLegend::texts() const {
    QStringList out;
    for (const auto& entry : entries_) out << entry.second;
    return out;
}

int ChartLegend::column_width() const { return kSquare + kGap + text_width_; }

int ChartLegend::rows() const { return (static_cast<int>(entries_.size()) + columns_ - 1) / columns_; }

QSize ChartLegend::sizeHint() const {
    const int line = QFontMetrics(font_).height() + 2;
    const int used_columns = std::min(columns_, std::max(1, static_cast<int>(entries_.size())));
    return {2 * kPadding + used_columns * column_width() + (used_columns - 1) * kColumnGap + kShadow,
            2 * kPadding + rows() * line + kShadow};
}

void ChartLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0.5, 0.5, width() - kShadow - 1.0, height() - kShadow - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawRoundedRect(frame.translated(kShadow, kShadow), 6, 6);
    painter.setBrush(Qt::white);
    painter.setPen(QColor("#B0B0B0"));
    painter.drawRoundedRect(frame, 6, 6);
    painter.setFont(font_);
    const QFontMetrics metrics(font_);
    const int line = metrics.height() + 2;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int row = static_cast<int>(i) / columns_;
        const int column = static_cast<int>(i) % columns_;
        const int x = kPadding + column * (column_width() + kColumnGap);
        const int y = kPadding + row * line;
        painter.setPen(Qt::NoPen);
        painter.setBrush(entries_[i].first);
        painter.drawRect(x, y + (line - kSquare) / 2, kSquare, kSquare);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + kSquare + kGap, y, text_width_ + 2, line), Qt::AlignVCenter | Qt::AlignLeft,
                         entries_[i].second);
    }
}

ZoomChartView::ZoomChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
}

void ZoomChartView::wheelEvent(QWheelEvent* event) {
    if (!chart() || chart()->series().isEmpty()) return QChartView::wheelEvent(event);
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    chart()->zoom(factor);
    event->accept();
}

void plot_line_chart(QChart* chart, const ChartView& view) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(qs(view.title));
    chart->legend()->setAlignment(Qt::AlignRight);  // long company names keep their room
    double x_low = std::numeric_limits<double>::max(), x_high = std::numeric_limits<double>::lowest();
    double y_low = 0, y_high = 1;
    for (const ChartSeries& s : view.series) {
        for (const auto& [x, y] : s.points) {
            x_low = std::min(x_low, x);
            x_high = std::max(x_high, x);
            y_low = std::min(y_low, y);
            y_high = std::max(y_high, y);
        }
    }
    auto* x_axis = new QValueAxis;
    x_axis->setTitleText(qs(view.axis_label));
    x_axis->setTitleFont(chart_font(9));
    x_axis->setLabelsFont(chart_font(8));
    x_axis->setLabelFormat(QStringLiteral("%.0f"));
    if (x_low <= x_high) {
        const double first = std::floor(x_low);
        const double last = std::max(std::ceil(x_high), first + 1);
        x_axis->setRange(first, last);
        x_axis->setTickType(QValueAxis::TicksDynamic);
        x_axis->setTickAnchor(first);
        x_axis->setTickInterval(std::max(1.0, nice_step(last - first, 10)));
    } else {
        x_axis->setRange(0, 1);  // an empty class: only the title, the grid and the axis
    }
    chart->addAxis(x_axis, Qt::AlignBottom);
    QAbstractAxis* y_axis = money_axis(y_low, y_high * 1.05);
    chart->addAxis(y_axis, Qt::AlignLeft);
    for (std::size_t i = 0; i < view.series.size(); ++i) {
        const ChartSeries& s = view.series[i];
        auto* line = new QLineSeries;
        line->setName(qs(s.name));
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(s.points.size()));
        for (const auto& [x, y] : s.points) points.append(QPointF(x, y));
        line->replace(points);
        line->setColor(s.color.empty() ? series_color(i) : QColor(qs(s.color)));
        chart->addSeries(line);
        line->attachAxis(x_axis);
        line->attachAxis(y_axis);
        QObject::connect(line, &QLineSeries::hovered, line, [line](const QPointF& p, bool state) {
            if (!state) return QToolTip::hideText();
            const int year = static_cast<int>(std::floor(p.x() + 1e-9));
            const int month = static_cast<int>(std::lround((p.x() - year) * 12)) + 1;
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2年 %3月: %4")
                                                   .arg(line->name())
                                                   .arg(year)
                                                   .arg(month)
                                                   .arg(qs(format_price(p.y()))));
        });
    }
}

}  // namespace mg::ui
