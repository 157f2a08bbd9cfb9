// Forced sales, bankruptcy, dissolution and demotion of companies.
#pragma once

#include <string_view>

#include "game.hpp"

namespace mg {

/// The main company in debt sells shares of other directly run companies, then holdings,
/// then its own shares down to half, until its cash is no longer negative.
void liquidate_assets_for_main_company(Game& game, std::string_view name);

/// A subsidiary in debt sells holdings, then buildings cheapest first, then its own subsidiaries.
void liquidate_assets_to_avoid_bankruptcy(Game& game, std::string_view name);

/// The shares a dissolving company held in active subsidiaries and rivals go back to the market.
void release_owned_stocks_to_market(Game& game, std::string_view name);

/// A directly run company fails: its buildings vanish, its holdings are released, it is deleted.
void dissolve_player_company(Game& game, std::string_view name);

/// A subsidiary ends as bankrupt or merged (into `merged_into`): buildings vanish, holdings released.
void dissolve_sub_company(Game& game, std::string_view name, std::string_view status,
                          std::string_view merged_into = {});

/// A rival ends as bankrupt: buildings vanish, holdings released; its cash and shares stay.
void dissolve_rival_company(Game& game, std::string_view name, std::string_view status);

/// A directly run company sold off by the main company becomes an independent securities rival.
void demote_player_company_to_rival(Game& game, std::string_view name);

/// A subsidiary the group no longer controls becomes a rival.
void demote_subsidiary_to_rival(Game& game, std::string_view name);

}  // namespace mg
