// Plays a JSON Lines script of player actions against a game, and lets months pass.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "game.hpp"
#include "month/monthly_turn.hpp"
#include "sim_events.hpp"

namespace mg::sim {

/// The most months one run lets pass at a time (`--months` and the `month` action alike).
inline constexpr std::int64_t kMaxMonths = 100000000;

/// How a script or a run of months ended.
enum class RunOutcome { finished, failed, victory, defeat };

/// Runs every action of the script in order; stops at the first line that cannot be carried
/// out (after printing its error event) or when the game ends. `screen_seed` seeds the
/// overview's own colour draws (the securities groups' bar colours), never the game's.
RunOutcome run_script(Game& game, SimEvents& events, std::istream& script, std::uint64_t screen_seed = 0);

/// Lets n months pass, printing each month's events; stops when the game ends.
RunOutcome run_months(Game& game, SimEvents& events, std::int64_t n);

/// Prints an error event, with the script line when there is one (line 0 means none).
void emit_error(const std::string& text, std::size_t line);

}  // namespace mg::sim
