// Restaurant brands: the creation dialog's texts and slider, the name check and the creation.
#include "construction/brands.hpp"

#include <algorithm>

#include "construction/map_modes.hpp"
#include "state/build_menu.hpp"
#include "state/rule_tables.hpp"
#include "text/number_input.hpp"

namespace mg {

namespace {

// The cost field read as the game reads it: commas dropped, then a whole number.
std::optional<std::int64_t> typed_cost(std::string_view text) {
    std::string digits(text);
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    const NumberParse parsed = parse_whole_number(digits);
    if (!parsed.ok) return std::nullopt;
    return parsed.value;
}

}  // namespace

namespace {

/// Whether a name, as typed, can be a new brand.
bool valid_brand_name(const GameData& data, std::string_view name) {
    // Outlets are told from other buildings by their name, so a brand may share none.
    return !name.empty() && !data.restaurant_brands.contains(name) && !data.building_data_info.contains(name) &&
           name != tower_mansion_row().first && !data.landmark_data.contains(name);
}

}  // namespace

Request<> request_create_brand(const Game& game, std::string_view name, std::string_view cost_text) {
    Request<> request;
    request.slider = SliderRange{kBrandCostMin, kBrandCostMax, kBrandCostStart};
    const std::optional<std::int64_t> cost = typed_cost(cost_text);
    if (!cost)
        request.refusal = Refusal{};
    else if (!valid_brand_name(game.data, name))
        request.refusal = Refusal{{}, std::string(kInvalidBrandName)};
    else if (!request.slider->holds(*cost))
        request.refusal = Refusal{{}, std::string(kBrandCostOutOfRange)};
    return request;
}

ActionResult create_brand(Game& game, std::string_view name, std::string_view cost_text) {
    if (const Request<> now = request_create_brand(game, name, cost_text); now.refused()) return refuse(game, *now.refusal);
    const std::int64_t cost = *typed_cost(cost_text);
    game.data.restaurant_brands.set(name, BrandRecord{static_cast<double>(cost), building_type(BuildingCategory::commercial)});
    add_missing_build_buttons(game.data, game.modes);
    // The build mode right after the creation counts on a record of its own, not on the button's.
    game.modes.active_brand_button.clear();
    set_mode(game, MapMode::build, brand_selection(game, name));
    game.events().status("新ブランド「" + std::string(name) + "」を創設しました。");
    return ActionResult::done();
}

}  // namespace mg
