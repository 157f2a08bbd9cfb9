// A new random map, the oligopoly rivals' starting buildings, and a company's buildings.
#pragma once

#include <string_view>
#include <vector>

#include "game.hpp"

namespace mg {

/// Fills the map with a new random one: about a fifth natural houses, populations 1–10.
void generate_map(Game& game);

/// Gives every rival up to 20 random affordable buildings on random empty tiles.
void setup_oligopoly_buildings(Game& game);

/// The buildings a company owns, in order of construction.
std::vector<const BuildingRecord*> get_owner_buildings(const GameData& data, std::string_view owner);
std::vector<BuildingRecord*> get_owner_buildings(GameData& data, std::string_view owner);

}  // namespace mg
