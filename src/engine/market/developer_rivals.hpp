// The yearly building of computer-run developers, real-estate and development subsidiaries, chain stores.
#pragma once

#include "game.hpp"

namespace mg {

/// Every active rival with more than 50,000 yen puts up one random affordable building.
void rival_actions(Game& game);
/// Every active real-estate subsidiary puts up one random affordable residential building.
void real_estate_company_actions(Game& game);
/// Every active general development subsidiary and joint venture puts up one random building.
void general_developer_actions(Game& game);
/// Every active chain-store subsidiary opens its brand on the most populated empty tile.
void chain_store_company_actions(Game& game);

}  // namespace mg
