// Writing the game into its save-file document.
#pragma once

#include "random.hpp"

#include "state/game_data.hpp"
#include "state/guarded_json.hpp"
#include "state/map_grid.hpp"

namespace mg::save {

/// The whole game as the save file's document, its sections in their fixed order.
/// With a generator, its state ends the document so that a loaded game draws what this one would.
Json save_document(const GameData& data, const MapGrid& map, const Random* rng = nullptr);

}  // namespace mg::save
