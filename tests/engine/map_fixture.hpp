// A full map for a test in one line, with the state's buildings standing on their tiles.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game.hpp"

namespace mg::test {

/// Replaces the map by 50 × 50 tiles of one kind: empty land, or natural houses of the given population.
inline void fill_map(Game& game, TileType type = TileType::empty, std::int64_t population = 0) {
    std::vector<MapTile> tiles;
    tiles.reserve(kMapSize * kMapSize);
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            MapTile t;
            t.x = x;
            t.y = y;
            t.map_type = type;
            t.population = population;
            if (type == TileType::residential) {
                t.owner = "住民";
                t.building_name = "住居";
            }
            tiles.push_back(std::move(t));
        }
    }
    game.map.assign(std::move(tiles));
}

/// Turns the given tiles into empty land.
inline void clear_tiles(Game& game, const std::vector<std::pair<int, int>>& cells) {
    for (const auto& [x, y] : cells) {
        MapTile& t = *game.map.at(x, y);
        t.map_type = TileType::empty;
        t.owner.clear();
        t.building_name.clear();
    }
}

/// Puts every building of the state on its own owned tile (owner, shown name and office).
inline void stand_buildings(Game& game) {
    for (const BuildingRecord& b : game.data.owned_buildings) {
        MapTile& t = *game.map.at(static_cast<int>(b.x), static_cast<int>(b.y));
        t.map_type = TileType::owned;
        t.owner = b.owner;
        t.building_name = b.name;
        t.branch_name = b.branch_name;
    }
}

}  // namespace mg::test
