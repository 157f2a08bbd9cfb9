// Choosing which directly run company the player operates.
#include "actions/company_switch.hpp"

#include <algorithm>

#include "state/tile_fields.hpp"

namespace mg {

// Lists the directly run companies and moves the player between them. switch_company handles a
// pick from that list and passes a name it has checked to make_company_current, which the game can
// also call itself. The switch comes before the events, so panel and tiles are redrawn for the new
// company.
Request<> request_switch_company(const Game& game) {
    Choice companies;
    for (const auto& [name, rec] : game.data.player_companies) companies.entries.push_back(name);
    std::sort(companies.entries.begin(), companies.entries.end());  // UTF-8 byte order is code-point order
    Request<> request;
    request.choice = std::move(companies);
    return request;
}

void make_company_current(Game& game, std::string_view name) {
    if (name.empty() || !game.data.player_companies.contains(name)) return;
    game.data.switch_player_company(name);
    game.events().panel_changed();
    refresh_all_tiles(game);
}

ActionResult switch_company(Game& game, std::string_view name) {
    // An empty name counts as no pick: no box is shown and `changed` stays false.
    if (name.empty()) return {};
    if (!game.data.player_companies.contains(name))
        return ActionResult::box(BoxKind::warning, "エラー", "「" + std::string(name) + "」は活動していません。");
    make_company_current(game, name);
    return ActionResult::done();
}

}  // namespace mg
