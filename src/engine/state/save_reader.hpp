// Reading a save file's document into a game, every member checked as untrusted input.
#pragma once

#include <optional>

#include "random.hpp"

#include "state/game_data.hpp"
#include "state/guarded_json.hpp"
#include "state/map_grid.hpp"

namespace mg::save {

/// Fills a fresh game and map from the parsed document; throws LoadError at the first fault.
/// The generator's state comes out in `random` when the file has one (older files do not).
void read_game(const Json& root, GameData& g, MapGrid& map, std::optional<Random::State>* random = nullptr);

}  // namespace mg::save
