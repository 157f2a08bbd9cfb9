// The map's interaction mode and its selections, as a running game holds them (not saved).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mg {

/// What a build mode places: a catalogue building, a restaurant brand or a landmark.
struct BuildSelection {
    std::string name;
    double cost = 0;
    std::string type;             // residential, commercial, industrial or office
    std::int64_t population = 0;  // residents of a residential building
    std::int64_t limit = 0;       // most buildings of this name per company; 0 = no limit
    bool is_brand = false;
    std::int64_t built_count = 0;  // outlets built through this brand selection
};

/// The modes: build, build_landmark, transfer, acquire, rename, delete, expand, upgrade.
struct MapModeState {
    std::string current_mode;  // empty: no mode
    std::optional<BuildSelection> selected_building_info;
    std::vector<std::pair<int, int>> selected_tiles_for_transfer;  // shared by transfer and delete
    std::vector<std::pair<int, int>> selected_tiles_for_acquisition;
    std::vector<std::pair<int, int>> selected_tiles_for_rename;
};

}  // namespace mg
