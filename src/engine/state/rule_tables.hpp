// The fixed catalogues every game carries: buildings, rents, research, landmarks, rival names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/building_category.hpp"
#include "state/ordered_map.hpp"

namespace mg {

/// The normal game is won when the main company's consolidated total assets reach ¥100億.
inline constexpr double kVictoryAssets = 10000000000.0;
/// The goal as the player reads it ("¥100億", "100億円").
inline constexpr std::string_view kVictoryAmountText = "100億";

/// One row of the building catalogue. Columns a row lacks read 0.
struct BuildingInfo {
    std::string type;  // residential, commercial, industrial or office
    std::optional<BuildingCategory> category() const { return building_category_of(type); }
    double cost = 0;
    std::int64_t population = 0;
    std::int64_t capacity = 0;
    std::int64_t production = 0;
    std::int64_t limit = 0;
    bool has_capacity = false;  // shops without the column read capacity 1
    bool operator==(const BuildingInfo&) const = default;
};

/// One technology of the research catalogue.
struct TechInfo {
    std::string name;
    std::int64_t cost = 0;
    std::string description;
};

/// One landmark project; is_built and pos change when it is built.
struct LandmarkInfo {
    double cost = 0;
    std::pair<std::int64_t, std::int64_t> size{1, 1};
    std::string research_required;
    std::string effect_description;
    bool is_built = false;
    std::optional<std::pair<std::int64_t, std::int64_t>> pos;
    bool operator==(const LandmarkInfo&) const = default;
};

/// The building catalogue of a new game (13 rows, in build-menu order).
OrderedMap<BuildingInfo> default_building_catalogue();
/// The row that researching high_rise adds.
std::pair<std::string, BuildingInfo> tower_mansion_row();
/// Yearly rent per resident of each residential building.
OrderedMap<double> default_rental_income_rate();
/// The research catalogue in the research dialog's order.
OrderedMap<TechInfo> default_tech_tree();
/// The landmark catalogue with nothing built.
OrderedMap<LandmarkInfo> default_landmark_data();
/// Names of developer rivals, in pool order.
std::vector<std::string> default_rival_names();
/// Names of securities rivals, in pool order.
std::vector<std::string> default_securities_rival_names();

}  // namespace mg
