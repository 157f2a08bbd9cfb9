// A tile's derived fields (the sales office running its building, the residents of a natural
// house) kept in step with the records, and the change notices that let views redraw it.
#pragma once

#include <string>
#include <string_view>

#include "game.hpp"

namespace mg {

/// Brings the tile's derived fields up to date: the running sales office of its building,
/// and "住民"/"住居" on a natural house that has no owner or building name yet.
void refresh_tile_fields(const GameData& data, MapTile& tile);

/// Brings the derived fields of every tile up to date (as a rebuilt or loaded map does).
void refresh_all_tile_fields(const GameData& data, MapGrid& map);

/// What the tile is, in words: the map's hover text, and the status line of a click outside any mode.
std::string get_tooltip(const MapTile& tile);

/// Refreshes one tile's derived fields and reports that it changed.
void refresh_tile(Game& game, int x, int y);

/// Refreshes every tile's derived fields and reports that the whole map changed.
void refresh_all_tiles(Game& game);

/// A building now stands on the tile: it becomes an owned tile with that owner and building
/// name, refreshed and reported.
void place_building(Game& game, MapTile& tile, std::string_view owner, std::string_view building);

}  // namespace mg
