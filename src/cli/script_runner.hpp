// Plays a JSON Lines script of player actions against a game.
#pragma once

#include <istream>
#include <string>

#include "game.hpp"
#include "sim_events.hpp"

namespace mg::sim {

/// How a script ended.
enum class ScriptOutcome { finished, failed, game_over };

/// Runs every action of the script in order; stops at the first line that cannot be carried
/// out (after printing its error event) or when the game ends.
ScriptOutcome run_script(Game& game, SimEvents& events, std::istream& script);

/// Prints an error event, with the script line when there is one (line 0 means none).
void emit_error(const std::string& text, std::size_t line);

}  // namespace mg::sim
