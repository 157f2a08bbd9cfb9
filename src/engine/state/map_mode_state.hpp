// The map's interaction mode and its selections, as a running game holds them (not saved).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/building_category.hpp"

namespace mg {

/// What a build mode places: a catalogue building, a restaurant brand or a landmark.
struct BuildSelection {
    std::string name;
    double cost = 0;
    std::string type;             // residential, commercial, industrial or office
    std::optional<BuildingCategory> category() const { return building_category_of(type); }
    std::int64_t population = 0;  // residents of a residential building
    std::int64_t limit = 0;       // most buildings of this name per company; 0 = no limit
    bool is_brand = false;
    std::int64_t built_count = 0;  // outlets built through this brand selection
};

/// The map's interaction modes; outside any mode a click shows what the tile is.
enum class MapMode : std::uint8_t { none, build, build_landmark, transfer, acquire, rename, remove, expand, upgrade };

/// Each mode with its word, as scripts and logs write it.
inline constexpr std::pair<MapMode, std::string_view> kMapModeNames[] = {
    {MapMode::none, ""},           {MapMode::build, "build"},     {MapMode::build_landmark, "build_landmark"},
    {MapMode::transfer, "transfer"}, {MapMode::acquire, "acquire"}, {MapMode::rename, "rename"},
    {MapMode::remove, "delete"},   {MapMode::expand, "expand"},   {MapMode::upgrade, "upgrade"},
};

/// The word of a mode ("" for none).
constexpr std::string_view map_mode_name(MapMode mode) {
    for (const auto& [m, name] : kMapModeNames)
        if (m == mode) return name;
    return {};
}

/// The mode a word names; false for a word that names none.
constexpr bool parse_map_mode(std::string_view text, MapMode& out) {
    for (const auto& [m, name] : kMapModeNames) {
        if (m != MapMode::none && name == text) {
            out = m;
            return true;
        }
    }
    return false;
}

/// The current mode and its selections.
struct MapModeState {
    MapMode current_mode = MapMode::none;
    std::optional<BuildSelection> selected_building_info;
    std::vector<std::pair<int, int>> selected_tiles_for_transfer;  // shared by transfer and delete
    std::vector<std::pair<int, int>> selected_tiles_for_acquisition;
    std::vector<std::pair<int, int>> selected_tiles_for_rename;
    /// The build buttons added during play, in menu order after the catalogue's own: the
    /// researched tower block and each restaurant brand. A brand's button keeps its own selection
    /// record, so the outlets built through it go on counting across its clicks.
    std::vector<BuildSelection> added_build_buttons;
    /// The brand button the current build mode counts on (empty: none, as after a catalogue
    /// button or a brand's own entry right after its creation).
    std::string active_brand_button;

    /// The added build button of that name, if there is one.
    BuildSelection* added_button(std::string_view name) {
        for (BuildSelection& b : added_build_buttons)
            if (b.name == name) return &b;
        return nullptr;
    }
    const BuildSelection* added_button(std::string_view name) const {
        return const_cast<MapModeState*>(this)->added_button(name);
    }
};

}  // namespace mg
