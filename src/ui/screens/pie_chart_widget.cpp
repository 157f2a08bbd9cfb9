// PieChartWidget: one market-share pie painted in one pass.
#include "screens/pie_chart_widget.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/qt_text.hpp"
#include "screens/chart_support.hpp"

namespace mg::ui {

namespace {
constexpr int kInset = 9;           // the white chart background inside the widget
constexpr int kPadding = 14;        // inside the white background
constexpr double kPieShare = 0.7;   // the pie's diameter as a share of the room under the title
const QColor kText(64, 64, 64);
}  // namespace

PieChartWidget::PieChartWidget(QWidget* parent) : QWidget(parent) {}

void PieChartWidget::set_chart(const ChartView& view) {
    const QString title = qs(view.title);
    std::vector<Slice> slices;
    double total = 0;
    if (!view.series.empty()) {
        const auto& items = view.series.front().items;
        for (const auto& item : items) total += item.second;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& [name, value] = items[i];
            slices.push_back({qs(name), value, series_color(i),
                              QString::asprintf("%1.1f%%", total > 0 ? value / total * 100.0 : 0.0)});
        }
    }
    if (title == title_ && slices == slices_) return;
    title_ = title;
    slices_ = std::move(slices);
    total_ = total;
    painted_ = QPixmap();
    update();
}

void PieChartWidget::paintEvent(QPaintEvent*) {
    // Sixty smooth wedges take a while to fill; the pie is painted again at every tab change and
    // scroll while it stays the same.
    const qreal ratio = devicePixelRatioF();
    if (painted_.isNull() || painted_.size() != size() * ratio) {
        painted_ = QPixmap(size() * ratio);
        painted_.setDevicePixelRatio(ratio);
        QPainter cache(&painted_);
        paint_chart(cache);
    }
    QPainter(this).drawPixmap(0, 0, painted_);
}

void PieChartWidget::paint_chart(QPainter& painter) const {
    painter.fillRect(QRectF(rect()), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 5, 5);

    const QFont title_font = chart_font(12);
    const int title_height = QFontMetrics(title_font).height();
    painter.setFont(title_font);
    painter.setPen(kText);
    painter.drawText(QRectF(frame.left(), frame.top() + kPadding, frame.width(), title_height), Qt::AlignCenter, title_);
    if (slices_.empty() || !(total_ > 0)) return;

    const QRectF room = frame.adjusted(kPadding, kPadding + title_height + 10, -kPadding, -kPadding);
    const double diameter = std::min(room.width(), room.height()) * kPieShare;
    const QPointF center = room.center();
    const QRectF pie(center.x() - diameter / 2, center.y() - diameter / 2, diameter, diameter);

    // Wedges clockwise from the top; the painter counts angles anticlockwise from three o'clock
    // in sixteenths of a degree. The white border between two wedges is a line from the centre:
    // their outer edges lie on white already, and stroking every arc would cost more than the pie.
    painter.setPen(Qt::NoPen);
    std::vector<double> edges;  // degrees clockwise from the top where a wedge starts
    double start = 0;
    for (const Slice& s : slices_) {
        const double end = start + s.value / total_ * 360.0;
        // Both edges rounded from the running total, so the wedges meet without gaps.
        const int from = static_cast<int>(std::lround(start * 16)), to = static_cast<int>(std::lround(end * 16));
        painter.setBrush(s.color);
        painter.drawPie(pie, 90 * 16 - from, from - to);
        edges.push_back(start);
        start = end;
    }
    if (slices_.size() > 1) {
        painter.setPen(QPen(Qt::white, 1.5));
        for (double edge : edges) {
            const double a = (90.0 - edge) * std::numbers::pi / 180.0;
            painter.drawLine(center, QPointF(center.x() + std::cos(a) * diameter / 2, center.y() - std::sin(a) * diameter / 2));
        }
    }

    // Each wedge's share, level, halfway out along its middle.
    painter.setFont(chart_font(8));
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font());
    start = 0;
    for (const Slice& s : slices_) {
        const double span = s.value / total_ * 360.0;
        const double middle = (90.0 - (start + span / 2)) * std::numbers::pi / 180.0;
        const QPointF at(center.x() + std::cos(middle) * diameter / 4, center.y() - std::sin(middle) * diameter / 4);
        const int w = metrics.horizontalAdvance(s.label);
        painter.drawText(QRectF(at.x() - w / 2.0 - 1, at.y() - metrics.height() / 2.0, w + 2, metrics.height()),
                         Qt::AlignCenter, s.label);
        start += span;
    }
}

}  // namespace mg::ui
