// MapView: the map as one painted widget, with zoom, clicks and hover texts.
#include "board/map_view.hpp"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

#include "construction/landmarks.hpp"
#include "construction/map_modes.hpp"
#include "map/zoom.hpp"
#include "sim/valuation.hpp"
#include "state/tile_fields.hpp"

namespace mg::ui {

namespace {

// Paints the map from three parallel stores: looks_ (what a tile shows), cells_ (which tile
// answers for a cell and how far it spans) and landmarks_ (top-left tiles). refresh_all fills the
// looks, then the layout, then the widget size, since each later step reads the earlier one.
// Painting, clicks and tooltips all convert between pixels and tiles with the same pitch, side_ +
// kGap. Zooming changes only side_ and the size, while the caches of colours, fonts and laid-out
// texts fill up during painting.
constexpr int kGap = 1;
constexpr int kWheelStep = 120;
// The limit applies to each pixel size separately, as texts_ holds one cache per size.
constexpr std::size_t kPreparedTextCap = 8000;

// Rounds up so that a partly filled last row counts: with a kMapSize of 10, 21 tiles give (21 + 9)
// / 10 = 3 rows.
int row_count(std::size_t tiles) { return static_cast<int>((tiles + kMapSize - 1) / kMapSize); }

QAbstractScrollArea* enclosing_scroll_area(const QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    return nullptr;
}

// QRect's bottom and right are inclusive, hence the + 1: a rectangle with top 0 and height 10 has
// bottom 9, so a 3 px bar starts at 7. The side bars leave out the corners already filled by the
// top and bottom bars.
void frame(QPainter& painter, const QRect& rect, int width, const QColor& color) {
    painter.fillRect(rect.left(), rect.top(), rect.width(), width, color);
    painter.fillRect(rect.left(), rect.bottom() - width + 1, rect.width(), width, color);
    painter.fillRect(rect.left(), rect.top() + width, width, rect.height() - 2 * width, color);
    painter.fillRect(rect.right() - width + 1, rect.top() + width, width, rect.height() - 2 * width, color);
}

}  // namespace

MapView::MapView(Game& game, QWidget* parent) : QWidget(parent), game_(game) {
    // Qt no longer clears the background, so paintEvent has to fill every exposed pixel itself,
    // gaps and covered cells included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // the landmark footprint follows the pointer
    // Needed before refresh_all, whose sizeHint and footprint are computed from side_.
    side_ = tile_side(game_.scale);
    refresh_all();
}

void MapView::refresh_all() {
    GroupValuation valuation(game_.data);
    looks_ = all_tile_looks(
        game_.data, game_.map, [&valuation](std::string_view owner) { return valuation.in_player_group(owner); },
        LookDetail::paint);
    rebuild_layout();
    // setFixedSize sets both the minimum and the maximum, so both are compared; an unchanged map
    // size skips the relayout.
    if (minimumSize() != sizeHint() || maximumSize() != sizeHint()) setFixedSize(sizeHint());
    update();
    update_footprint();
}

void MapView::refresh_tile(int x, int y) {
    const MapTile* tile = game_.map.at(x, y);
    const std::size_t index = static_cast<std::size_t>(y * kMapSize + x);
    // index is used only after this test. A differing tile count means that looks_ and cells_
    // belong to an older map, and only a full refresh can rebuild them.
    if (!tile || looks_.size() != game_.map.tiles().size()) {
        refresh_all();
        return;
    }
    const GameData& state = game_.data;
    looks_[index] = tile_look(
        state, *tile, [&state](std::string_view owner) { return is_player_group_company(state, owner); }, LookDetail::paint);
    // Looks at the tile's new state and at the old cell: after a landmark is removed the tile may
    // no longer mention it, but cells_ still holds the hidden flag or the span that must be
    // undone.
    const bool landmark_layout = tile->is_landmark_part || tile->map_type == TileType::covered_by_landmark ||
                                 cells_[index].hidden || cells_[index].span_w > 1 || cells_[index].span_h > 1;
    if (landmark_layout) {
        rebuild_layout();
        update();
    } else {
        update(tile_rect(x, y));
    }
}

// Works in two passes, because a landmark may claim only cells already marked hidden. The first
// pass makes each visible tile its own anchor and gives hidden ones -1; the second points hidden
// cells at the landmark above them. A hidden cell that no landmark claims keeps -1 and answers no
// clicks.
void MapView::rebuild_layout() {
    const std::vector<MapTile>& tiles = game_.map.tiles();
    const int rows = row_count(tiles.size());
    cells_.assign(tiles.size(), Cell{});
    landmarks_.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        cells_[i].anchor = static_cast<int>(i);
        cells_[i].hidden = tiles[i].map_type == TileType::covered_by_landmark;
        if (cells_[i].hidden) cells_[i].anchor = -1;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MapTile& tile = tiles[i];
        if (!tile.is_landmark_part || tile.map_type != TileType::owned) continue;
        const LandmarkInfo* info = game_.data.landmark_data.find(tile.landmark_name);
        // A landmark without data keeps its 1 by 1 span and stays out of landmarks_.
        if (!info) continue;
        const int x = static_cast<int>(i) % kMapSize;
        const int y = static_cast<int>(i) / kMapSize;
        Cell& cell = cells_[i];
        // Cuts the span at the map's edge: with a kMapSize of 10, a landmark 4 wide at x = 8 gets
        // 2 columns. The lower bound of 1 keeps a zero or negative size visible.
        cell.span_w = static_cast<int>(std::clamp<std::int64_t>(info->size.first, 1, kMapSize - x));
        cell.span_h = static_cast<int>(std::clamp<std::int64_t>(info->size.second, 1, rows - y));
        landmarks_.push_back(static_cast<int>(i));
        for (int cy = y; cy < y + cell.span_h; ++cy) {
            for (int cx = x; cx < x + cell.span_w; ++cx) {
                const std::size_t covered = static_cast<std::size_t>(cy * kMapSize + cx);
                // Visible tiles inside the area keep their own anchor, so they are still painted
                // and clicked as themselves.
                if (covered < cells_.size() && cells_[covered].hidden) cells_[covered].anchor = static_cast<int>(i);
            }
        }
    }
}

// The span multiplies side_ alone, without the gaps in between: at side 20, a landmark 2 wide in
// column 3 starts at 63 and is 40 px wide.
QRect MapView::cell_rect(int index) const {
    const Cell& cell = cells_[static_cast<std::size_t>(index)];
    const int pitch = side_ + kGap;
    return QRect((index % kMapSize) * pitch, (index / kMapSize) * pitch, side_ * cell.span_w, side_ * cell.span_h);
}

std::pair<int, int> MapView::tile_at(QPoint pos) const {
    const std::pair<int, int> none{-1, -1};
    // Negative positions must go first, since integer division rounds towards zero and -5 / 21
    // would land in column 0.
    if (cells_.empty() || pos.x() < 0 || pos.y() < 0) return none;
    const int pitch = side_ + kGap;
    const int col = pos.x() / pitch;
    const int row = pos.y() / pitch;
    if (col >= kMapSize) return none;
    const std::size_t index = static_cast<std::size_t>(row * kMapSize + col);
    if (index >= cells_.size()) return none;
    const int anchor = cells_[index].anchor;
    // Testing the anchor's rectangle rejects gaps: at side 20, x = 41 gives column 1, whose tile
    // ends at 40. Inside a landmark the same test accepts the gap pixels that its rectangle
    // covers.
    if (anchor < 0 || !cell_rect(anchor).contains(pos)) return none;
    return {anchor % kMapSize, anchor / kMapSize};
}

QRect MapView::tile_rect(int x, int y) const {
    if (x < 0 || y < 0 || x >= kMapSize) return {};
    const std::size_t index = static_cast<std::size_t>(y * kMapSize + x);
    if (index >= cells_.size()) return {};
    const int anchor = cells_[index].anchor;
    return anchor < 0 ? QRect() : cell_rect(anchor);
}

void MapView::zoom_in(std::optional<QPoint> anchor) { zoom_steps(1, anchor); }

void MapView::zoom_out(std::optional<QPoint> anchor) { zoom_steps(-1, anchor); }

void MapView::zoom_steps(int steps, std::optional<QPoint> anchor) {
    const double before = game_.scale;
    for (; steps > 0; --steps) mg::on_key(game_, GameKey::zoom_in);
    for (; steps < 0; ++steps) mg::on_key(game_, GameKey::zoom_out);
    // Covers both zero steps and a zoom factor that the key handler left unchanged; nothing needs
    // to be laid out or scrolled.
    if (game_.scale == before) return;
    QAbstractScrollArea* area = enclosing_scroll_area(this);
    QPoint fixed;
    if (anchor) {
        fixed = *anchor;
    } else if (area) {
        // mapFrom turns the viewport's centre into widget coordinates, the system that anchor uses
        // too.
        fixed = mapFrom(area->viewport(), area->viewport()->rect().center());
    } else {
        const QRect visible = visibleRegion().boundingRect();
        fixed = visible.isEmpty() ? rect().center() : visible.center();
    }
    // The pitch and scroll positions are taken before apply_zoom, which overwrites side_ and
    // resizes the widget, possibly moving the scroll bars.
    const double old_pitch = side_ + kGap;
    const int old_h = area ? area->horizontalScrollBar()->value() : 0;
    const int old_v = area ? area->verticalScrollBar()->value() : 0;

    apply_zoom();

    if (area) {
        const double ratio = (side_ + kGap) / old_pitch;
        // Scrolls by as much as the fixed point moves. If the pitch grows from 21 to 42, a point
        // at 210 moves to 420, so dx is 210; a scroll value of 100 becomes 310 and the point stays
        // 110 px from the viewport's edge. The scroll bars clamp the result, so near the map's
        // border the point can still shift.
        const int dx = static_cast<int>(std::lround(fixed.x() * ratio)) - fixed.x();
        const int dy = static_cast<int>(std::lround(fixed.y() * ratio)) - fixed.y();
        area->horizontalScrollBar()->setValue(old_h + dx);
        area->verticalScrollBar()->setValue(old_v + dy);
    }
}

// The looks are not read again, because paint_tile derives the text size from game_.scale each
// time.
void MapView::apply_zoom() {
    side_ = tile_side(game_.scale);
    setFixedSize(sizeHint());
    update();
    update_footprint();
}

void MapView::update_footprint() {
    QRect rect;
    bool fits = false;
    if (const std::optional<LandmarkFootprint> f = landmark_footprint(game_, hovered_.first, hovered_.second)) {
        const int pitch = side_ + kGap;
        // Includes the inner gaps but not the trailing one: 3 tiles at side 20 take 3 * 21 - 1 =
        // 62 px. The part beyond the map is cut off.
        rect = QRect(f->x * pitch, f->y * pitch, f->w * pitch - kGap, f->h * pitch - kGap).intersected(QRect(QPoint(0, 0), sizeHint()));
        fits = f->fits;
    }
    // Returning here when nothing changed avoids repaints while the pointer moves within one tile.
    if (rect == footprint_rect_ && fits == footprint_fits_) return;
    // The old rectangle is repainted to erase the outline and the new one, below, to draw it.
    update(footprint_rect_);
    footprint_rect_ = rect;
    footprint_fits_ = fits;
    update(footprint_rect_);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    // The cell under the pointer, gaps included, so that the outline does not flicker between tiles.
    const QPoint pos = event->position().toPoint();
    const int pitch = side_ + kGap;
    const std::pair<int, int> tile = pos.x() < 0 || pos.y() < 0 ? std::pair{-1, -1} : std::pair{pos.x() / pitch, pos.y() / pitch};
    if (tile != hovered_) {
        hovered_ = tile;
        update_footprint();
    }
    QWidget::mouseMoveEvent(event);
}

void MapView::leaveEvent(QEvent* event) {
    hovered_ = {-1, -1};
    update_footprint();
    QWidget::leaveEvent(event);
}

QSize MapView::sizeHint() const {
    if (cells_.empty()) return {0, 0};
    const int pitch = side_ + kGap;
    // The last column and row have no gap after them: 10 columns with a pitch of 21 take 209 px.
    return {kMapSize * pitch - kGap, row_count(cells_.size()) * pitch - kGap};
}

// A name that Qt cannot parse gets the palette's button colour, and that fallback is cached as
// well. References into an unordered_map survive later insertions, so callers may hold one while
// asking for another.
const QColor& MapView::color_of(const std::string& name) {
    auto it = colors_.find(name);
    if (it == colors_.end()) {
        const QColor color = QColor::fromString(name);
        it = colors_.emplace(name, color.isValid() ? color : palette().button().color()).first;
    }
    return it->second;
}

const QFont& MapView::font_of(int pixel_size) {
    auto it = fonts_.find(pixel_size);
    if (it == fonts_.end()) {
        QFont f = font();
        // The extra families supply Japanese glyphs when the widget's own font has none.
        f.setFamilies({f.family(), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                       QStringLiteral("Noto Sans CJK JP")});
        f.setPixelSize(std::max(1, pixel_size));
        f.setBold(true);
        it = fonts_.emplace(pixel_size, f).first;
    }
    return it->second;
}

const MapView::PreparedText& MapView::prepared_text(const std::string& text, int pixel_size) {
    auto& cache = texts_[pixel_size];
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    // Empties the whole cache of this size, which ends the life of references returned earlier; a
    // caller must finish with one text before asking for the next.
    if (cache.size() >= kPreparedTextCap) cache.clear();

    const QFont& font = font_of(pixel_size);
    const QFontMetricsF metrics(font);
    PreparedText prepared;
    prepared.line_height = metrics.height();
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        QStaticText& staticText = prepared.lines.emplace_back(line);
        staticText.setTextFormat(Qt::PlainText);
        staticText.setPerformanceHint(QStaticText::AggressiveCaching);
        // Laid out without a transform, matching the unscaled painter in paint_tile; zooming picks
        // another pixel size instead.
        staticText.prepare(QTransform(), font);
        const double width = metrics.horizontalAdvance(line);
        prepared.widths.push_back(width);
        prepared.width = std::max(prepared.width, width);
    }
    return cache.emplace(text, std::move(prepared)).first->second;
}

void MapView::paint_tile(QPainter& painter, int index, const QRect& rect) {
    const TileLook& look = looks_[static_cast<std::size_t>(index)];
    painter.fillRect(rect, color_of(look.background));
    if (!look.selection_border.empty()) {
        frame(painter, rect, 3, color_of(look.selection_border));
    } else if (look.gold_border) {
        frame(painter, rect, 2, color_of("gold"));
    }
    const int text_px = tile_text_px(look.font_px, game_.scale);
    // A text size of 0 means that no text is drawn at this zoom; the background and border are
    // already done.
    if (look.text.empty() || text_px == 0) return;

    const PreparedText& text = prepared_text(look.text, text_px);
    const double height = text.line_height * static_cast<double>(text.lines.size());
    // Clipping and saving the painter are reserved for texts that would spill into neighbouring
    // tiles.
    const bool overflows = text.width > rect.width() || height > rect.height();
    if (overflows) {
        painter.save();
        painter.setClipRect(rect);
    }
    painter.setFont(font_of(text_px));
    painter.setPen(color_of(look.text_color));
    const QRectF area(rect);
    // Centres the block of lines: two lines of 12 px in a 40 px tile start 20 - 12 = 8 px below
    // its top. Each line is then centred by its own width.
    double top = area.center().y() - height / 2;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        painter.drawStaticText(QPointF(area.center().x() - text.widths[i] / 2, top), text.lines[i]);
        top += text.line_height;
    }
    if (overflows) painter.restore();
}

void MapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QColor gap = palette().window().color();
    if (cells_.empty()) {
        painter.fillRect(exposed, gap);
        return;
    }

    const int pitch = side_ + kGap;
    const int rows = row_count(cells_.size());
    // Only rows and columns touched by the exposed area are visited, clamped to the map.
    const int col0 = std::max(0, exposed.left() / pitch);
    const int col1 = std::min(kMapSize - 1, exposed.right() / pitch);
    const int row0 = std::max(0, exposed.top() / pitch);
    const int row1 = std::min(rows - 1, exposed.bottom() / pitch);
    // The tiles cover everything but the gaps and the cells hidden under landmarks.
    for (int x = col0; x <= col1; ++x) painter.fillRect(x * pitch + side_, exposed.top(), kGap, exposed.height(), gap);
    for (int y = row0; y <= row1; ++y) painter.fillRect(exposed.left(), y * pitch + side_, exposed.width(), kGap, gap);
    for (int y = row0; y <= row1; ++y) {
        for (int x = col0; x <= col1; ++x) {
            const int index = y * kMapSize + x;
            // A landmark's rectangle need not reach the far edge of the cells it covers, so they
            // get the gap colour first and the landmark is painted over them.
            if (static_cast<std::size_t>(index) < cells_.size() && cells_[static_cast<std::size_t>(index)].hidden)
                painter.fillRect(x * pitch, y * pitch, side_, side_, gap);
        }
    }

    for (int y = row0; y <= row1; ++y) {
        for (int x = col0; x <= col1; ++x) {
            const int index = y * kMapSize + x;
            if (static_cast<std::size_t>(index) >= cells_.size() || cells_[static_cast<std::size_t>(index)].hidden) continue;
            const QRect rect = cell_rect(index);
            if (rect.intersects(exposed)) paint_tile(painter, index, rect);
        }
    }
    // Catches landmarks whose top-left tile lies outside the visited range. If columns 5 to 8 are
    // exposed, a landmark 3 wide at column 4 still reaches column 6, but the loop above never met
    // its anchor; done prevents painting the others twice.
    for (int index : landmarks_) {
        const int x = index % kMapSize;
        const int y = index / kMapSize;
        const bool done = x >= col0 && x <= col1 && y >= row0 && y <= row1;
        const QRect rect = cell_rect(index);
        if (!done && rect.intersects(exposed)) paint_tile(painter, index, rect);
    }
    // Drawn last, with a translucent fill, so that the tiles below stay readable.
    if (!footprint_rect_.isEmpty() && footprint_rect_.intersects(exposed)) {
        const QColor edge = footprint_fits_ ? QColor(0, 230, 0) : QColor(230, 0, 0);
        QColor fill = edge;
        fill.setAlpha(90);
        painter.fillRect(footprint_rect_, fill);
        frame(painter, footprint_rect_, 3, edge);
    }
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = tile_at(event->position().toPoint());
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press is forgotten whether or not it becomes a click. Since tile_at returns anchors,
    // pressing and releasing on different cells of one landmark still counts as a click on it.
    const std::pair<int, int> pressed = std::exchange(pressed_, {-1, -1});
    if (pressed.first >= 0 && tile_at(event->position().toPoint()) == pressed) emit tile_clicked(pressed.first, pressed.second);
    event->accept();
}

void MapView::wheelEvent(QWheelEvent* event) {
    // A purely horizontal turn is left to the parent, so the scroll area can use it.
    if (event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // Small turns add up until they reach a full step: three deltas of 50 make 150, which gives
    // one step and leaves 30 for the next event.
    wheel_delta_ += event->angleDelta().y();
    int steps = 0;
    for (; wheel_delta_ >= kWheelStep; wheel_delta_ -= kWheelStep) ++steps;
    for (; wheel_delta_ <= -kWheelStep; wheel_delta_ += kWheelStep) --steps;
    zoom_steps(steps, event->position().toPoint());
    event->accept();
}

bool MapView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto [x, y] = tile_at(help->pos());
    if (x < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const MapTile* tile = game_.map.at(x, y);
    if (!tile) return true;
    // The rectangle makes Qt hide the text once the pointer leaves the tile or landmark.
    QToolTip::showText(help->globalPos(), QString::fromStdString(get_tooltip(*tile)), this, tile_rect(x, y));
    return true;
}

}  // namespace mg::ui
