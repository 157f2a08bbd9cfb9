// Reading a save file's document into a game, every member checked as untrusted input.
#pragma once

#include "state/game_data.hpp"
#include "state/guarded_json.hpp"
#include "state/map_grid.hpp"

namespace mg::save {

/// Fills a fresh game and map from the parsed document; throws LoadError at the first fault.
void read_game(const Json& root, GameData& g, MapGrid& map);

}  // namespace mg::save
