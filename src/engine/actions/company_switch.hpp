// Choosing which directly run company the player operates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// The switcher's entries: every directly run company, sorted by code point.
std::vector<std::string> company_switcher_entries(const GameData& data);

/// Makes a directly run company the current one and redraws panel and tiles; other names change nothing.
void switch_company(Game& game, std::string_view name);

/// The player picked an entry of the switcher: a company that is no longer directly run gets
/// the warning "「{name}」は活動していません。".
ActionResult pick_company(Game& game, std::string_view name);

}  // namespace mg
