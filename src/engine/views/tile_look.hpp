// How a tile looks: background, borders, text, text size and colour, hover text. For views only;
// the rules keep a tile's fields up to date through state/tile_fields.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_data.hpp"
#include "state/map_grid.hpp"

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
    bool operator==(const TileLook&) const = default;
};

/// How much of a look to compute: everything, or what painting needs (no hover text, which a
/// view asks for with get_tooltip when the pointer rests on a tile).
enum class LookDetail { full, paint };

/// Answers whether a company belongs to the player's group.
using GroupCheck = std::function<bool(std::string_view)>;

/// The tile's look from its fields and the state; group membership decides other owners' colour.
TileLook tile_look(const GameData& data, const MapTile& tile, const GroupCheck& in_group,
                   LookDetail detail = LookDetail::full);

/// The looks of every tile, row by row, asking `in_group` once per owner.
std::vector<TileLook> all_tile_looks(const GameData& data, const MapGrid& map, const GroupCheck& in_group,
                                     LookDetail detail = LookDetail::full);

}  // namespace mg
