// The yearly raids of securities companies: full or majority takeovers, else a 5 % stake.
#pragma once

#include "game.hpp"

namespace mg {

/// Every active securities company makes at most one purchase this December.
void securities_company_actions(Game& game);

}  // namespace mg
