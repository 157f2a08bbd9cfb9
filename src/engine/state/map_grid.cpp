// Tile types and the map grid's lookups.
#include "state/map_grid.hpp"

namespace mg {

std::string_view tile_type_name(TileType type) {
    switch (type) {
        case TileType::empty: return "empty";
        case TileType::residential: return "residential";
        case TileType::owned: return "owned";
        case TileType::covered_by_landmark: return "covered_by_landmark";
    }
    return "empty";
}

bool parse_tile_type(std::string_view text, TileType& out) {
    // A new tile type must join this list as well as the switch above, or parsing its word returns
    // false.
    for (TileType t : {TileType::empty, TileType::residential, TileType::owned, TileType::covered_by_landmark}) {
        if (text == tile_type_name(t)) {
            out = t;
            return true;
        }
    }
    // An unknown word leaves out unchanged.
    return false;
}

MapTile* MapGrid::at(int x, int y) {
    if (tiles_.empty() || x < 0 || y < 0 || x >= kMapSize || y >= kMapSize) return nullptr;
    // Rows lie one after another, so (3, 2) is index 2 * 50 + 3 = 103.
    return &tiles_[static_cast<std::size_t>(y * kMapSize + x)];
}

// The pointers lead into tiles_, so they dangle once assign or clear replaces the tiles.
std::vector<MapTile*> MapGrid::empty_tiles() {
    std::vector<MapTile*> out;
    for (MapTile& tile : tiles_)
        if (tile.map_type == TileType::empty) out.push_back(&tile);
    return out;
}

// The non-const overload only reads the grid, so casting const away modifies nothing.
const MapTile* MapGrid::at(int x, int y) const { return const_cast<MapGrid*>(this)->at(x, y); }

}  // namespace mg
