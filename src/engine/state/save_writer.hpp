// Writing the game into its save-file document.
#pragma once

#include "state/game_data.hpp"
#include "state/guarded_json.hpp"
#include "state/map_grid.hpp"

namespace mg::save {

/// The whole game as the save file's document, its sections in their fixed order.
Json save_document(const GameData& data, const MapGrid& map);

}  // namespace mg::save
