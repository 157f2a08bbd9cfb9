// Starting a new game from the title screen's three inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game.hpp"

namespace mg {

/// The title screen's capital choices, in order.
inline constexpr std::array<std::string_view, 3> kCapitalItems{"10,000,000円 (簡単)", "1,000,000円 (普通)",
                                                               "100,000円 (高難易度)"};
/// The title screen's mode choices, in order.
inline constexpr std::array<std::string_view, 3> kModeItems{"通常モード (100億円でクリア)", "フリープレイ (クリアなし)",
                                                            "寡占地域 (強豪ライバル10社)"};

/// What the player chose on the title screen: the name as typed and the two combo texts.
struct NewGameOptions {
    std::string company_name;
    std::string capital_item{kCapitalItems[0]};
    std::string mode_item{kModeItems[0]};
};

/// Starting cash chosen by a capital item's text.
double starting_cash_of(std::string_view capital_item);
/// Game mode chosen by a mode item's text: normal, free_play or oligopoly.
std::string game_mode_of(std::string_view mode_item);
/// Shares a new main company starts with for the given cash.
std::int64_t starting_shares_of(double cash);

/// Replaces the game with a fresh one: the main company, the starting rivals and the map
/// (and in oligopoly the rivals' starting buildings).
void start_new_game(Game& game, const NewGameOptions& options);

}  // namespace mg
