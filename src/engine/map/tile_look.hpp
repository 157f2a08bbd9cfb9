// How a tile looks: background, borders, text, text size and colour, hover text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game.hpp"

namespace mg {

/// Everything the map view needs to paint one tile.
struct TileLook {
    std::string background;        // a colour name or "#rrggbb"
    bool gold_border = false;      // 2 px gold frame of a landmark
    std::string selection_border;  // "yellow", "red", "cyan" (3 px) or empty
    std::string text;              // lines separated by '\n'; empty when the tile shows none
    int font_px = 0;               // 6, 8 or 10 when there is text
    std::string text_color;        // "white" or "yellow" when there is text
    std::string tooltip;
    std::string style_sheet;       // the same look as a push-button style sheet
    bool operator==(const TileLook&) const = default;
};

/// How much of a look to compute: everything, or what painting needs (no style sheet and no
/// hover text, which a view asks for with get_tooltip when the pointer rests on a tile).
enum class LookDetail { full, paint };

/// Answers whether a company belongs to the player's group.
using GroupCheck = std::function<bool(std::string_view)>;

/// Brings the tile's derived fields up to date: the running sales office of its building,
/// and "住民"/"住居" on a natural house that has no owner or building name yet.
void settle_tile_fields(const GameData& data, MapTile& tile);

/// The tile's look from its fields and the state; group membership decides other owners' colour.
TileLook tile_look(const GameData& data, const MapTile& tile, const GroupCheck& in_group,
                   LookDetail detail = LookDetail::full);

/// The hover text of a tile.
std::string get_tooltip(const MapTile& tile);

/// The looks of every tile, row by row, valuing group membership once for the whole map.
std::vector<TileLook> all_tile_looks(const GameData& data, const MapGrid& map, LookDetail detail = LookDetail::full);

/// Settles the derived fields of every tile (as a rebuilt map does).
void settle_all_tiles(const GameData& data, MapGrid& map);

/// Settles every tile's derived fields and asks the view to redraw all of them.
void update_all_tile_colors(Game& game);

/// A building now stands on the tile: it becomes an owned tile with that owner and building
/// name, and is redrawn.
void occupy_tile(Game& game, MapTile& tile, std::string_view owner, std::string_view building);

/// Settles one tile's derived fields and asks the view to redraw it.
void update_style(Game& game, int x, int y);

}  // namespace mg
