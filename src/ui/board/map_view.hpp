// MapView: the map as one painted widget, with zoom, clicks and hover texts.
#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game.hpp"
#include "views/tile_look.hpp"

class QPainter;

namespace mg::ui {

/// Paints the visible tiles from the engine's tile looks (1 px gaps, landmarks spanning their
/// area, covered tiles hidden), maps clicks and hover texts to tiles and applies the zoom.
/// Its size is the whole map at the current zoom; put it in a scroll area.
class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(Game& game, QWidget* parent = nullptr);

    /// Re-reads every tile's look (after a company switch, a takeover, a new map).
    void refresh_all();
    /// Re-reads one tile's look.
    void refresh_tile(int x, int y);

    /// The tile under a point of the widget, or (-1, -1) in a gap or outside the map.
    std::pair<int, int> tile_at(QPoint pos) const;
    /// The rectangle a tile (or a landmark's whole area) takes at the current zoom.
    QRect tile_rect(int x, int y) const;

    /// One zoom step (Z / X); keeps the point under `anchor` (widget coordinates), or the
    /// centre of the visible part when none is given, where it was.
    void zoom_in(std::optional<QPoint> anchor = std::nullopt);
    void zoom_out(std::optional<QPoint> anchor = std::nullopt);
    /// Applies the game's zoom factor (game.scale).
    void apply_zoom();

    QSize sizeHint() const override;

    /// In landmark placement mode: outlines the landmark's footprint under the pointer, green
    /// where it would fit and red where it would not; clears the outline in any other mode.
    void update_footprint();
    /// The outlined footprint (empty when none is shown) and whether it fits.
    QRect footprint_rect() const { return footprint_rect_; }
    bool footprint_fits() const { return footprint_fits_; }

signals:
    void tile_clicked(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;  // tooltips

private:
    /// Where a cell stands in the painted map: hidden under a landmark, or spanning one.
    struct Cell {
        int anchor = -1;  // the tile that answers clicks here (the landmark's top-left tile)
        int span_w = 1;
        int span_h = 1;
        bool hidden = false;
    };

    /// A tile text laid out once: its lines and the size they take together.
    struct PreparedText {
        std::vector<QStaticText> lines;
        std::vector<double> widths;
        double line_height = 0;
        double width = 0;
    };

    void rebuild_layout();
    /// Steps the zoom in (positive) or out through the engine's key handler, as Z / X do,
    /// keeping the point under `anchor` in place.
    void zoom_steps(int steps, std::optional<QPoint> anchor);
    QRect cell_rect(int index) const;
    void paint_tile(QPainter& painter, int index, const QRect& rect);
    const QColor& color_of(const std::string& name);
    const QFont& font_of(int pixel_size);
    const PreparedText& prepared_text(const std::string& text, int pixel_size);

    Game& game_;
    std::vector<TileLook> looks_;
    std::vector<Cell> cells_;
    std::vector<int> landmarks_;  // indices of the landmarks' top-left tiles
    int side_ = 0;
    int wheel_delta_ = 0;
    std::pair<int, int> pressed_{-1, -1};  // the tile under a held left button
    std::pair<int, int> hovered_{-1, -1};  // the tile under the pointer
    QRect footprint_rect_;
    bool footprint_fits_ = false;
    std::unordered_map<std::string, QColor> colors_;
    std::unordered_map<int, QFont> fonts_;
    std::unordered_map<int, std::unordered_map<std::string, PreparedText>> texts_;  // by pixel size
};

}  // namespace mg::ui
