// What a building is for: residential, commercial, industrial or office, with the words the
// catalogue and the save file use for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mg {

/// What a building is for.
enum class BuildingCategory : std::uint8_t { residential, commercial, industrial, office };

/// Each category with its word (a building's "type").
inline constexpr std::pair<BuildingCategory, std::string_view> kBuildingCategoryNames[] = {
    {BuildingCategory::residential, "residential"},
    {BuildingCategory::commercial, "commercial"},
    {BuildingCategory::industrial, "industrial"},
    {BuildingCategory::office, "office"},
};

/// The word of a category.
constexpr std::string_view building_category_name(BuildingCategory category) {
    for (const auto& [c, name] : kBuildingCategoryNames)
        if (c == category) return name;
    return {};
}

/// The category a type word names; none for a word of no category (a save file may carry one).
constexpr std::optional<BuildingCategory> building_category_of(std::string_view type) {
    for (const auto& [c, name] : kBuildingCategoryNames)
        if (name == type) return c;
    return std::nullopt;
}

/// The type word of a category, as records store it.
inline std::string building_type(BuildingCategory category) { return std::string(building_category_name(category)); }

}  // namespace mg
