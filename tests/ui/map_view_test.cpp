// The map view: zoom limits, landmarks, clicks, gaps, hover texts, redraws and an empty map.
#include <QApplication>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "board/map_view.hpp"
#include "map/zoom.hpp"
#include "qt_test_main.hpp"

namespace {

// A fixed colour gives the pixel checks an exact value to compare with.
constexpr const char* kMainColor = "#2050a0";
constexpr const char* kAirport = "国際空港";
// The two coordinates differ, so mixing up x and y would show. The landmark covers columns 10 to
// 13 and rows 20 to 23.
constexpr int kLandmarkX = 10;
constexpr int kLandmarkY = 20;

/// A game with an all-empty 50 × 50 map and the main company in a known colour.
std::unique_ptr<mg::Game> make_game() {
    auto game = std::make_unique<mg::Game>(1);
    // The colour is stored with the player company and with the current company's record. Both are
    // set, so the view finds the same colour through either.
    game->data.player_companies.find(game->data.current_player_company_name)->color = kMainColor;
    game->data.current_company_record()->color = kMainColor;
    std::vector<mg::MapTile> tiles;
    for (int y = 0; y < mg::kMapSize; ++y)
        for (int x = 0; x < mg::kMapSize; ++x) {
            mg::MapTile tile;
            tile.x = x;
            tile.y = y;
            tiles.push_back(tile);
        }
    // Replaces the whole map with the tiles just made, pushed row by row with x running fastest.
    game->map.assign(std::move(tiles));
    return game;
}

/// Lays the 4 × 4 airport out with its top-left tile at (kLandmarkX, kLandmarkY), as its construction does.
void place_airport(mg::Game& game) {
    const std::string owner = game.data.current_player_company_name;
    for (int y = kLandmarkY; y < kLandmarkY + 4; ++y) {
        for (int x = kLandmarkX; x < kLandmarkX + 4; ++x) {
            mg::MapTile& tile = *game.map.at(x, y);
            // Only the top-left tile is owned; the other fifteen are covered. All sixteen carry
            // the owner and the landmark's name, whichever of them is looked up.
            tile.map_type = (x == kLandmarkX && y == kLandmarkY) ? mg::TileType::owned : mg::TileType::covered_by_landmark;
            tile.owner = owner;
            tile.is_landmark_part = true;
            tile.landmark_name = kAirport;
        }
    }
    mg::LandmarkInfo& info = *game.data.landmark_data.find(kAirport);
    info.is_built = true;
    // The landmark's own record has to agree with the tiles about where it stands.
    info.pos = std::pair<std::int64_t, std::int64_t>{kLandmarkX, kLandmarkY};
}

// Renders a single pixel of the widget into an image. grab works without the widget being shown,
// so most tests need no window.
QColor pixel(QWidget& widget, QPoint at) { return widget.grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0); }

QString tooltip_at(QWidget& widget, QPoint at) {
    // Asks for the hover text directly, without waiting for the pointer to rest. An empty string
    // means that no tooltip is visible.
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void send_wheel(QWidget& widget, QPoint at, int delta) {
    // The delta goes into the vertical angle, where 120 stands for one notch of an ordinary wheel.
    // The pixel delta stays empty.
    QWheelEvent wheel(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

}  // namespace

// Qt Test runs zoom_stops_at_its_limits once for each row that the slot of the same name ending in
// _data provides. The other slots run once, each with a game of its own.
class MapViewTest : public QObject {
    Q_OBJECT

private slots:
    void zoom_stops_at_its_limits_data();
    void zoom_stops_at_its_limits();
    void landmark_covers_its_cells_at_every_zoom();
    void landmark_is_painted_when_only_part_of_it_is_exposed();
    void landmark_built_in_play_takes_its_area();
    void gaps_and_outside_points_hit_no_tile();
    void left_click_reports_the_tile_under_the_cursor();
    void refresh_tile_shows_the_new_building_and_its_hover_text();
    void refresh_all_recolours_landmarks_for_a_new_current_company();
    void wheel_keeps_the_point_under_the_cursor();
    void keys_keep_the_centre_of_the_visible_part();
    void map_without_tiles_paints_nothing();
};

void MapViewTest::zoom_stops_at_its_limits_data() {
    QTest::addColumn<bool>("closer");
    QTest::addColumn<int>("presses");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("side");
    // A press changes the scale by 0.1, so the tenth press from 1.0 already reaches 2.0 and the
    // eleventh must change nothing.
    QTest::newRow("Z eleven times") << true << 11 << 2.0 << 200;
    QTest::newRow("X seven times") << false << 7 << 0.3 << 30;
    // Nine presses lead from 1.0 to 0.1. The tenth would give 0, so here and in the next row the
    // lower limit has to hold.
    QTest::newRow("X ten times: the whole-map overview") << false << 10 << 0.1 << 10;
    QTest::newRow("X eleven times") << false << 11 << 0.1 << 10;
}

void MapViewTest::zoom_stops_at_its_limits() {
    QFETCH(bool, closer);
    QFETCH(int, presses);
    QFETCH(double, scale);
    QFETCH(int, side);
    auto game = make_game();
    mg::ui::MapView view(*game);
    QCOMPARE(view.tile_rect(0, 0), QRect(0, 0, 100, 100));
    for (int i = 0; i < presses; ++i) closer ? view.zoom_in() : view.zoom_out();
    // The scale is the result of repeated steps of 0.1. QCOMPARE compares doubles with a small
    // tolerance, so rounding does not fail the test.
    QCOMPARE(game->scale, scale);
    // Different values for x and y reveal swapped axes. With a side of 30 the tile (3, 2) starts
    // at (93, 62).
    QCOMPARE(view.tile_rect(3, 2), QRect(3 * (side + 1), 2 * (side + 1), side, side));
    // Fifty tiles have only 49 gaps between them, hence the - 1. With a side of 30 that is 50 × 31
    // - 1 = 1549 pixels. The view has to take this size itself, as no layout does it here.
    const QSize whole(mg::kMapSize * (side + 1) - 1, mg::kMapSize * (side + 1) - 1);
    QCOMPARE(view.sizeHint(), whole);
    QCOMPARE(view.size(), whole);
}

void MapViewTest::landmark_covers_its_cells_at_every_zoom() {
    auto game = make_game();
    place_airport(*game);
    mg::ui::MapView view(*game);
    QSignalSpy clicks(&view, &mg::ui::MapView::tile_clicked);
    // One view goes through all the scales in jumps, up and down, so anything kept from the
    // previous zoom would give a wrong area.
    for (double scale : {1.0, 2.0, 0.3, 0.7}) {
        game->scale = scale;
        view.apply_zoom();
        const int side = mg::tile_side(scale);
        const int pitch = side + 1;
        // The sides are four tiles long without the gaps. At scale 0.3 the area starts at (310,
        // 620) and is 120 pixels wide, where four cells with their gaps would take 123.
        const QRect area(kLandmarkX * pitch, kLandmarkY * pitch, 4 * side, 4 * side);
        for (int y = kLandmarkY; y < kLandmarkY + 4; ++y) {
            for (int x = kLandmarkX; x < kLandmarkX + 4; ++x) {
                QCOMPARE(view.tile_rect(x, y), area);
                // The centre of each cell on the plain grid still lies inside the slightly smaller
                // landmark, and must lead to its top-left tile.
                const QPoint centre(x * pitch + side / 2, y * pitch + side / 2);
                QCOMPARE(view.tile_at(centre), std::make_pair(kLandmarkX, kLandmarkY));
            }
        }
        // QRect's right and bottom corners are the last pixels inside, so they belong to the
        // landmark. The fifth point is the crossing of two gaps between its cells.
        for (QPoint corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(),
                              QPoint(kLandmarkX * pitch + side, kLandmarkY * pitch + side)})
            QCOMPARE(view.tile_at(corner), std::make_pair(kLandmarkX, kLandmarkY));
        // One pixel beyond the edge hits nothing. At scale 1.0 the area ends at x 1409 and the
        // next tile begins at 1414, which leaves a strip four pixels wide.
        QCOMPARE(view.tile_at(area.bottomRight() + QPoint(1, 0)), std::make_pair(-1, -1));
        QCOMPARE(view.tile_at(QPoint((kLandmarkX + 4) * pitch + 1, kLandmarkY * pitch + 1)),
                 std::make_pair(kLandmarkX + 4, kLandmarkY));

        // The spy collects signals over the whole loop, so it is emptied before each click is
        // counted.
        clicks.clear();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, area.bottomRight() - QPoint(1, 1));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toInt(), kLandmarkX);
        QCOMPARE(clicks[0][1].toInt(), kLandmarkY);

        // The gaps between its cells take the landmark's colour, not the window's.
        const QImage image = view.grab(area).toImage();
        // The pixel at x = side would be the gap between the first two cells. The corners checked
        // next belong to the gold border.
        QCOMPARE(image.pixelColor(side, 5), QColor(kMainColor));
        QCOMPARE(image.pixelColor(0, 0), QColor("gold"));
        QCOMPARE(image.pixelColor(4 * side - 1, 4 * side - 1), QColor("gold"));
    }
}

void MapViewTest::landmark_is_painted_when_only_part_of_it_is_exposed() {
    auto game = make_game();
    place_airport(*game);
    mg::ui::MapView view(*game);
    const int pitch = 101;
    // The exposed part begins at the third cell both ways, 202 pixels from the landmark's origin.
    // Its top-left tile lies outside, so painting must not depend on that tile being exposed.
    const QRect lower_right((kLandmarkX + 2) * pitch, (kLandmarkY + 2) * pitch, 150, 150);
    const QImage image = view.grab(lower_right).toImage();
    QCOMPARE(image.pixelColor(20, 20), QColor(kMainColor));
}

void MapViewTest::landmark_built_in_play_takes_its_area() {
    auto game = make_game();
    mg::ui::MapView view(*game);
    // Before construction the cell is an ordinary tile and reports itself. The same point is asked
    // again afterwards and then leads to the landmark.
    QCOMPARE(view.tile_at(QPoint((kLandmarkX + 3) * 101 + 5, (kLandmarkY + 3) * 101 + 5)),
             std::make_pair(kLandmarkX + 3, kLandmarkY + 3));
    place_airport(*game);
    // Only the top-left tile is refreshed, yet the view has to lay out and repaint all sixteen
    // cells.
    view.refresh_tile(kLandmarkX, kLandmarkY);
    const QRect area(kLandmarkX * 101, kLandmarkY * 101, 400, 400);
    QCOMPARE(view.tile_rect(kLandmarkX + 3, kLandmarkY + 3), area);
    QCOMPARE(view.tile_at(QPoint((kLandmarkX + 3) * 101 + 5, (kLandmarkY + 3) * 101 + 5)),
             std::make_pair(kLandmarkX, kLandmarkY));
    QCOMPARE(pixel(view, area.bottomRight() - QPoint(5, 5)), QColor(kMainColor));
    // The strip between the landmark and its neighbours shows the window, not the old tiles.
    QCOMPARE(pixel(view, area.bottomRight() + QPoint(2, 2)), view.palette().window().color());
}

void MapViewTest::gaps_and_outside_points_hit_no_tile() {
    auto game = make_game();
    mg::ui::MapView view(*game);
    view.zoom_out();  // 90 px tiles
    const std::pair<int, int> none{-1, -1};
    QCOMPARE(view.tile_at(QPoint(0, 0)), std::make_pair(0, 0));
    QCOMPARE(view.tile_at(QPoint(89, 89)), std::make_pair(0, 0));
    // Tiles repeat every 91 pixels: 0 to 89 is the first tile, 90 the gap and 91 the start of the
    // second.
    QCOMPARE(view.tile_at(QPoint(90, 10)), none);
    QCOMPARE(view.tile_at(QPoint(10, 90)), none);
    QCOMPARE(view.tile_at(QPoint(91, 91)), std::make_pair(1, 1));
    QCOMPARE(view.tile_at(QPoint(49 * 91 + 89, 49 * 91 + 89)), std::make_pair(49, 49));
    QCOMPARE(view.tile_at(QPoint(50 * 91, 5)), none);
    QCOMPARE(view.tile_at(QPoint(5, 50 * 91)), none);
    // Integer division turns -1 / 91 into 0, so a point left of the map could be mistaken for
    // column 0.
    QCOMPARE(view.tile_at(QPoint(-1, 5)), none);
    QCOMPARE(view.tile_rect(50, 0), QRect());
}

void MapViewTest::left_click_reports_the_tile_under_the_cursor() {
    auto game = make_game();
    mg::ui::MapView view(*game);
    QSignalSpy clicks(&view, &mg::ui::MapView::tile_clicked);
    // The y coordinate is the last pixel row of its tile, so the edge still counts as inside.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(7 * 101 + 50, 3 * 101 + 99));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toInt(), 7);
    QCOMPARE(clicks[0][1].toInt(), 3);
    // The right button, and a left click at x 100 in the gap, must emit nothing. The count at the
    // end is still the one from the first click.
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    // Released over another tile, the press is given up, as on a push button.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
    QCOMPARE(clicks.size(), 1);
}

void MapViewTest::refresh_tile_shows_the_new_building_and_its_hover_text() {
    auto game = make_game();
    mg::ui::MapView view(*game);
    // Four pixels in from the corner of tile (5, 6), past its edge.
    const QPoint inside(5 * 101 + 4, 6 * 101 + 4);
    QCOMPARE(pixel(view, inside), QColor("green"));
    QCOMPARE(tooltip_at(view, inside), QStringLiteral("タイプ: empty"));

    mg::MapTile& tile = *game->map.at(5, 6);
    tile.map_type = mg::TileType::owned;
    tile.owner = game->data.current_player_company_name;
    tile.building_name = "コンビニ";
    tile.level = 2;
    // The tile is changed in the game data, and refresh_tile then brings colour and hover text up
    // to date.
    view.refresh_tile(5, 6);
    QCOMPARE(pixel(view, inside), QColor(kMainColor));
    QCOMPARE(tooltip_at(view, inside),
             QString::fromStdString("建物: コンビニ\n所有者: " + game->data.current_player_company_name + "\nレベル: 2"));

    // An owner that is none of the known companies is drawn in the rival colour.
    tile.owner = "他社";
    view.refresh_tile(5, 6);
    QCOMPARE(pixel(view, inside), QColor(QString::fromStdString(game->data.rival_color)));
    QVERIFY(tooltip_at(view, inside).contains(QStringLiteral("所有者: 他社")));

    tooltip_at(view, QPoint(5 * 101 + 100, 6 * 101 + 4));  // the gap beside the tile
    // Qt hides a tooltip after a short delay, so the check is repeated until it is gone instead of
    // being made once.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void MapViewTest::refresh_all_recolours_landmarks_for_a_new_current_company() {
    auto game = make_game();
    place_airport(*game);
    mg::MapTile& shop = *game->map.at(0, 0);
    shop.map_type = mg::TileType::owned;
    shop.owner = game->data.current_player_company_name;
    shop.building_name = "コンビニ";
    mg::ui::MapView view(*game);
    const QPoint landmark(kLandmarkX * 101 + 5, kLandmarkY * 101 + 5);
    QCOMPARE(pixel(view, landmark), QColor(kMainColor));

    // The index operator adds the second company on first use. Its name, colour and status are
    // filled in before the switch makes it current.
    mg::CompanyRecord& second = game->data.player_companies["第二"];
    second.name = "第二";
    second.color = "#a0a020";
    second.status = "active";
    game->data.switch_player_company("第二");
    view.refresh_all();
    // The landmark follows the current company's colour, while the shop keeps that of its owner,
    // which has not changed.
    QCOMPARE(pixel(view, landmark), QColor("#a0a020"));
    QCOMPARE(pixel(view, QPoint(4, 4)), QColor(kMainColor));
}

void MapViewTest::wheel_keeps_the_point_under_the_cursor() {
    auto game = make_game();
    QScrollArea area;
    // The scroll area takes ownership of the view in setWidget and deletes it. The game is
    // declared earlier and so outlives both.
    auto* view = new mg::ui::MapView(*game);
    area.setWidget(view);
    area.resize(800, 600);
    area.show();
    // Waits until the window is on screen, so the scroll bars have their ranges before positions
    // are set.
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.horizontalScrollBar()->setValue(1234);
    area.verticalScrollBar()->setValue(2345);
    const QPoint cursor_in_viewport(300, 200);

    for (int delta : {120, 120, 240, -120, -360, -360}) {
        const QPoint before = view->mapFrom(area.viewport(), cursor_in_viewport);
        const double pitch_before = mg::tile_side(game->scale) + 1;
        send_wheel(*view, before, delta);
        const QPoint after = view->mapFrom(area.viewport(), cursor_in_viewport);
        const double pitch_after = mg::tile_side(game->scale) + 1;
        // Compares positions in tiles, not pixels, because the pitch changes with the zoom.
        // Scrolling works in whole pixels, so a deviation below 0.02 of a tile is accepted.
        QVERIFY2(std::abs(after.x() / pitch_after - before.x() / pitch_before) < 0.02, qPrintable(QString::number(delta)));
        QVERIFY2(std::abs(after.y() / pitch_after - before.y() / pitch_before) < 0.02, qPrintable(QString::number(delta)));
    }
    // The deltas amount to four notches closer and seven away: 1.0 rises to 1.4 and falls to 0.7.
    // A delta of 360 therefore counts as three steps, and neither limit is touched.
    QCOMPARE(game->scale, 0.7);
}

void MapViewTest::keys_keep_the_centre_of_the_visible_part() {
    auto game = make_game();
    QScrollArea area;
    auto* view = new mg::ui::MapView(*game);
    area.setWidget(view);
    area.resize(800, 600);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.horizontalScrollBar()->setValue(1500);
    area.verticalScrollBar()->setValue(900);
    const QPoint centre = area.viewport()->rect().center();
    // Notes which tile lies in the middle of the visible part before zooming. Two steps closer and
    // three away then end at 0.9, so the zoom really differs.
    const std::pair<int, int> tile = view->tile_at(view->mapFrom(area.viewport(), centre));
    view->zoom_in();
    view->zoom_in();
    view->zoom_out();
    view->zoom_out();
    view->zoom_out();
    const QPoint now = view->mapFrom(area.viewport(), centre);
    const int pitch = mg::tile_side(game->scale) + 1;
    // Divides by the pitch instead of calling tile_at, which would give (-1, -1) if the centre had
    // come to lie on a gap.
    QCOMPARE(std::make_pair(now.x() / pitch, now.y() / pitch), tile);
}

void MapViewTest::map_without_tiles_paints_nothing() {
    // A newly made game has no tiles yet. The view has to accept every call on it, giving empty
    // sizes and no hits.
    mg::Game game;
    mg::ui::MapView view(game);
    QSignalSpy clicks(&view, &mg::ui::MapView::tile_clicked);
    QCOMPARE(view.sizeHint(), QSize(0, 0));
    QVERIFY(view.grab().size().isEmpty());
    view.refresh_tile(0, 0);
    view.zoom_in();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(view.tile_at(QPoint(10, 10)), std::make_pair(-1, -1));
    QCOMPARE(view.tile_rect(0, 0), QRect());
    QCOMPARE(tooltip_at(view, QPoint(10, 10)), QString());

    auto full = make_game();
    // The tiles arrive after the view was made, so refresh_all also has to work out the size anew.
    game.map = full->map;
    view.refresh_all();
    // The zoom step taken on the empty map was kept: at scale 1.1 a tile is 110 pixels, giving a
    // pitch of 111.
    QCOMPARE(view.size(), QSize(50 * 111 - 1, 50 * 111 - 1));
}

MG_QTEST_CLASS(MapViewTest)
#include "map_view_test.moc"
