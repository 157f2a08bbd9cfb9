// What the overview's and the chart screen's charts share: the Japanese font, money ticks,
// a legend in columns, wheel zoom and hover values.
#include "screens/chart_support.hpp"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QFontDatabase>
#include <QPainter>
#include <QLegend>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/qt_text.hpp"
#include "text/format.hpp"

namespace mg::ui {

namespace {

// Holds the font family that setup_chart_font() picks, kept as a function-local static so that no
// QString is built before first use. It stays empty until a family is found, and chart_font()
// reads empty as "use the application's font".
QString& chart_family() {
    static QString family;
    return family;
}

// Order matters, since series_color() indexes this by position and wraps at the end.
constexpr const char* kSequence[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
                                     "#7f7f7f", "#bcbd22", "#17becf", "#aec7e8", "#ffbb78", "#98df8a", "#ff9896",
                                     "#c5b0d5", "#c49c94", "#f7b6d2", "#c7c7c7", "#dbdb8d", "#9edae5"};

}  // namespace

// The span must be above zero, as log10 has no finite result there; money_ticks() sees to that. A
// span of 7,000,000 over 6 ticks gives raw 1,166,667 and power 1,000,000; 1 is too small, so 2
// wins and the step is 2,000,000.
double nice_step(double span, int ticks) {
    const double raw = span / std::max(1, ticks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    // Reached only if floating-point rounding leaves even 10 * power just below raw.
    return 10 * power;
}

std::vector<double> AxisTicks::values() const {
    std::vector<double> out;
    // The step is added repeatedly, so rounding can push the final tick slightly past last; the
    // half step of slack keeps it in without letting in another.
    for (double v = first; v <= last + step / 2; v += step) out.push_back(v);
    return out;
}

AxisTicks money_ticks(double low, double high, int ticks) {
    // Pulls the lower end down to zero unless it is already negative.
    low = std::min(0.0, low);
    // An empty or reversed range, or a NaN top, becomes one unit high so that nice_step() gets a
    // positive span.
    if (!(high > low)) high = low + 1;
    AxisTicks out;
    out.step = nice_step(high - low, ticks);
    // Both ends move outwards to whole steps: 0 to 7,000,000 with step 2,000,000 ends at 8,000,000
    // and gives five ticks.
    out.first = std::floor(low / out.step) * out.step;
    out.last = std::ceil(high / out.step) * out.step;
    return out;
}

// Index 23 wraps to entry 3, the same red as series 3.
QColor series_color(std::size_t i) { return QColor(kSequence[i % std::size(kSequence)]); }

// Call it before charts and legends are made: they take their font when built and do not look the
// family up again.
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
    // No preferred name matched, so any family that covers Japanese will do.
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
    const AxisTicks t = money_ticks(low, high, ticks);
    // The start value has to be set before the first append(), because QCategoryAxis ignores it
    // once a category exists.
    axis->setStartValue(t.first);
    axis->setRange(t.first, t.last);
    // Each label is the end of a category, and AxisLabelsPositionOnValue puts it at that value
    // instead of mid-category. QCategoryAxis needs rising end values, which values() supplies.
    for (double v : t.values()) axis->append(qs(format_yen(v)), v);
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

// At least one column is forced because rows() and paint_entries() divide by the count. The legend
// starts hidden until set_entries() gives it something to show.
ChartLegend::ChartLegend(int columns, QWidget* parent)
    : QWidget(parent), columns_(std::max(1, columns)), font_(chart_font(8)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
}

void ChartLegend::set_entries(const std::vector<std::pair<QColor, QString>>& entries) {
    // The visibility test also lets equal entries through when the widget's hidden state does not
    // match them.
    if (entries == entries_ && isHidden() == entries_.empty()) return;
    entries_ = entries;
    // Dropping the pixmap makes the next paintEvent() lay the texts out again, even if the size
    // stays the same.
    painted_ = QPixmap();
    const QFontMetrics metrics(font_);
    text_width_ = 0;
    for (const auto& entry : entries_) text_width_ = std::max(text_width_, metrics.horizontalAdvance(entry.second));
    setVisible(!entries_.empty());
    // The size hint depends on the entries and the widest text, so the parent layout has to ask
    // for it again.
    updateGeometry();
    update();
}

QStringList ChartLegend::texts() const {
    QStringList out;
    for (const auto& entry : entries_) out << entry.second;
    return out;
}

int ChartLegend::column_width() const { return kSquare + kGap + text_width_; }

// Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows, and no entries give 0.
int ChartLegend::rows() const { return (static_cast<int>(entries_.size()) + columns_ - 1) / columns_; }

QSize ChartLegend::sizeHint() const {
    // This line height must match the one in paint_entries(), or the rows will not fit the frame.
    const int line = QFontMetrics(font_).height() + 2;
    // Fewer entries than columns narrow the legend to the columns in use.
    const int used_columns = std::min(columns_, std::max(1, static_cast<int>(entries_.size())));
    return {2 * kPadding + used_columns * column_width() + (used_columns - 1) * kColumnGap + kShadow,
            2 * kPadding + rows() * line + kShadow};
}

void ChartLegend::paintEvent(QPaintEvent*) {
    // Sixty entries of text take a while to lay out, and the legends are painted again at every
    // tab change and scroll while their entries stay the same.
    const qreal ratio = devicePixelRatioF();
    // The cache is rebuilt after new entries, a resize or a move to a screen with another pixel
    // ratio. It is held in device pixels to stay sharp on scaled displays.
    if (painted_.isNull() || painted_.size() != size() * ratio) {
        painted_ = QPixmap(size() * ratio);
        painted_.setDevicePixelRatio(ratio);
        painted_.fill(Qt::transparent);
        QPainter cache(&painted_);
        paint_entries(cache);
    }
    QPainter(this).drawPixmap(0, 0, painted_);
}

void ChartLegend::paint_entries(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset centres the one-pixel border on whole pixels, and the right and bottom
    // leave room for the shadow.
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
        // Entries fill row by row: with 3 columns, entry 4 lands in row 1, column 1.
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
    // Without a chart or series there is nothing to zoom, so the base class handles the wheel.
    if (!chart() || chart()->series().isEmpty()) return QChartView::wheelEvent(event);
    // The factors are reciprocal (1.25 * 0.8 = 1), so one step in and one step out restore the
    // scale.
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    chart()->zoom(factor);
    // Accepting the event keeps it from passing on to a parent, such as a scroll area, that would
    // scroll as well.
    event->accept();
}

}  // namespace mg::ui
