// PieChartWidget: one market-share pie painted in one pass.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

#include "views/view_data.hpp"

namespace mg::ui {

/// A pie of the engine's first series under its title: wedges in the charts' colour sequence,
/// the first starting at the top and going clockwise, each carrying its share with one decimal.
///
/// Painted by hand rather than through the chart library, which lays every wedge's label out as
/// a rich-text document and lays them all out again at each change; with sixty companies the
/// three pies took several times the time a tab change may take.
class PieChartWidget : public QWidget {
    Q_OBJECT
public:
    /// One wedge: its company (or the residents), its count, its colour and its label.
    struct Slice {
        QString name;
        double value = 0;
        QColor color;
        QString label;  // the share, "12.5%"
        bool operator==(const Slice&) const = default;
    };

    explicit PieChartWidget(QWidget* parent = nullptr);

    /// Shows a chart of the engine, replacing the one shown; the same chart again changes nothing.
    void set_chart(const ChartView& view);

    QString title() const { return title_; }
    const std::vector<Slice>& slices() const { return slices_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Paints the background, the title, the wedges and their shares.
    void paint_chart(QPainter& painter) const;

    QString title_;
    std::vector<Slice> slices_;
    double total_ = 0;
    QPixmap painted_;  // the chart as last painted; dropped when it changes
};

}  // namespace mg::ui
