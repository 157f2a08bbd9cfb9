// Starting a new game from the title screen's three inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game.hpp"

namespace mg {

/// A starting capital of the title screen: its item and the cash it gives.
struct CapitalChoice {
    std::string_view item;
    double cash;
};
/// The title screen's capital choices, in order.
inline constexpr std::array<CapitalChoice, 3> kCapitalChoices{{
    {"10,000,000円 (簡単)", 10000000},
    {"1,000,000円 (普通)", 1000000},
    {"100,000円 (高難易度)", 100000},
}};

/// A mode of the title screen: its item and the mode it starts.
struct ModeChoice {
    std::string_view item;
    GameMode mode;
};
/// The title screen's mode choices, in order.
inline constexpr std::array<ModeChoice, 3> kModeChoices{{
    {"通常モード (100億円でクリア)", GameMode::normal},
    {"フリープレイ (クリアなし)", GameMode::free_play},
    {"寡占地域 (強豪ライバル10社)", GameMode::oligopoly},
}};
static_assert(kModeChoices[0].item.find(kVictoryAmountText) != std::string_view::npos, "the normal mode names the goal");

/// What the player chose on the title screen: the name as typed, the starting cash and the mode.
struct NewGameOptions {
    std::string company_name;
    double capital = kCapitalChoices[0].cash;
    GameMode mode = GameMode::normal;
};
/// Shares a new main company starts with for the given cash.
std::int64_t starting_shares_of(double cash);

/// Replaces the game with a fresh one: the main company, the starting rivals and the map
/// (and in oligopoly the rivals' starting buildings).
void start_new_game(Game& game, const NewGameOptions& options);

}  // namespace mg
