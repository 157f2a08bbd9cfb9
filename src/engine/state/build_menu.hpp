// The build menu: one button per catalogue row of a new game, then the buttons added in play.
#pragma once

#include <string>
#include <vector>

#include "state/game_data.hpp"
#include "state/map_mode_state.hpp"

namespace mg {

/// One build button as the menu shows it.
struct BuildButton {
    std::string name;
    std::string label;      // "{name} (¥{cost})"
    bool is_brand = false;
    bool added = false;     // made during play (or restored by a load), standing after the catalogue's own
    bool operator==(const BuildButton&) const = default;
};

/// Every build button in menu order: the catalogue rows of a new game, then the buttons added
/// during play in the order they were made (the researched tower block and the restaurant
/// brands). A loaded game shows the tower block first, then the brands in their order.
std::vector<BuildButton> build_menu(const GameData& data, const MapModeState& modes);

/// Gives the researched tower block and every brand that has no button yet its button, after
/// the buttons made before: the tower block first, then the brands in their order, each brand
/// counting its outlets from 0.
void add_missing_build_buttons(const GameData& data, MapModeState& modes);

}  // namespace mg
