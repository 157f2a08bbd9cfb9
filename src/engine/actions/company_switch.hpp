// Choosing which directly run company the player operates.
#pragma once

#include <string_view>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

/// The switcher's list: every directly run company, sorted by code point; changes nothing.
Request<> request_switch_company(const Game& game);

/// The player picked an entry of the switcher: the company becomes the current one (panel and
/// tiles redrawn); one that is no longer directly run gets the warning "「{name}」は活動していません。".
ActionResult switch_company(Game& game, std::string_view name);

/// The game itself makes a directly run company the current one (after a merger or a
/// bankruptcy) and redraws panel and tiles; other names change nothing.
void make_company_current(Game& game, std::string_view name);

}  // namespace mg
