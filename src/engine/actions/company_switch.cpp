// Choosing which directly run company the player operates.
#include "actions/company_switch.hpp"

#include <algorithm>

#include "state/tile_fields.hpp"

namespace mg {

std::vector<std::string> company_switcher_entries(const GameData& data) {
    std::vector<std::string> names;
    for (const auto& [name, rec] : data.player_companies) names.push_back(name);
    std::sort(names.begin(), names.end());  // UTF-8 byte order is code-point order
    return names;
}

void switch_company(Game& game, std::string_view name) {
    if (name.empty() || !game.data.player_companies.contains(name)) return;
    game.data.switch_player_company(name);
    game.events().panel_changed();
    refresh_all_tiles(game);
}

ActionResult pick_company(Game& game, std::string_view name) {
    if (name.empty()) return {};
    if (!game.data.player_companies.contains(name))
        return ActionResult::box(BoxKind::warning, "エラー", "「" + std::string(name) + "」は活動していません。");
    switch_company(game, name);
    return ActionResult::done();
}

}  // namespace mg
