// The build menu: one button per catalogue row of a new game, then the buttons added in play.
#include "state/build_menu.hpp"

#include "state/rule_tables.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// The catalogue rows that research adds; they stand among the buttons added during play.
bool researched_row(std::string_view name) { return name == tower_mansion_row().first; }

// The buttons that would be missing now, in the order a load restores them.
std::vector<BuildSelection> missing_buttons(const GameData& data, const MapModeState& modes) {
    std::vector<BuildSelection> missing;
    for (const auto& [name, row] : data.building_data_info) {
        if (!researched_row(name) || modes.added_button(name)) continue;
        missing.push_back(
            BuildSelection{.name = name, .cost = row.cost, .type = row.type, .population = row.population, .limit = row.limit});
    }
    for (const auto& [name, brand] : data.restaurant_brands) {
        if (modes.added_button(name)) continue;
        missing.push_back(BuildSelection{
            .name = name, .cost = brand.cost, .type = building_type(BuildingCategory::commercial), .is_brand = true});
    }
    return missing;
}

BuildButton button_of(const BuildSelection& s, bool added) {
    return {s.name, s.name + " (" + format_yen(s.cost) + ")", s.is_brand, added};
}

}  // namespace

std::vector<BuildButton> build_menu(const GameData& data, const MapModeState& modes) {
    std::vector<BuildButton> menu;
    for (const auto& [name, row] : data.building_data_info)
        if (!researched_row(name)) menu.push_back({name, name + " (" + format_yen(row.cost) + ")", false, false});
    for (const BuildSelection& s : modes.added_build_buttons) menu.push_back(button_of(s, true));
    for (const BuildSelection& s : missing_buttons(data, modes)) menu.push_back(button_of(s, true));
    return menu;
}

void add_missing_build_buttons(const GameData& data, MapModeState& modes) {
    for (BuildSelection& s : missing_buttons(data, modes)) modes.added_build_buttons.push_back(std::move(s));
}

}  // namespace mg
