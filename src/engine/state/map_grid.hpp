// The 50 × 50 grid of map tiles and the lookups the rules make on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

inline constexpr int kMapSize = 50;

/// What stands on a tile.
enum class TileType : std::uint8_t { empty, residential, owned, covered_by_landmark };

/// The save-file word of a tile type, and back (false for an unknown word).
std::string_view tile_type_name(TileType type);
bool parse_tile_type(std::string_view text, TileType& out);

/// One map cell.
struct MapTile {
    int x = 0;
    int y = 0;
    TileType map_type = TileType::empty;
    std::int64_t population = 0;
    std::string owner;          // empty when nobody; "住民" on natural houses
    std::string building_name;  // shown building name; "住居" on natural houses
    std::int64_t level = 1;
    bool is_landmark_part = false;
    std::string landmark_name;
    std::string branch_name;  // derived from the building record at every appearance update
    bool is_selected_for_transfer = false;
    bool is_selected_for_acquisition = false;
    bool is_selected_for_rename = false;

    bool operator==(const MapTile&) const = default;
};

/// The map: tiles row by row (y outer, x inner). A game loaded without map data has none.
class MapGrid {
public:
    bool has_tiles() const { return !tiles_.empty(); }
    /// The tile at (x, y), or null outside the map or when the map has no tiles.
    MapTile* at(int x, int y);
    const MapTile* at(int x, int y) const;

    std::vector<MapTile>& tiles() { return tiles_; }
    /// The vacant tiles, in map order.
    std::vector<MapTile*> empty_tiles();
    const std::vector<MapTile>& tiles() const { return tiles_; }

    /// Replaces every tile; the caller gives them row by row, one per cell.
    void assign(std::vector<MapTile> tiles) { tiles_ = std::move(tiles); }
    void clear() { tiles_.clear(); }

    bool operator==(const MapGrid&) const = default;

private:
    std::vector<MapTile> tiles_;
};

}  // namespace mg
