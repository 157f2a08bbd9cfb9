// Erecting buildings for the current company and raising their level.
#pragma once

#include <optional>
#include <string>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

/// A click on (x, y) in build mode: erects the selected building when the rules allow it.
void handle_build_mode(Game& game, int x, int y);

/// The figures of an upgrade.
struct UpgradeQuote {
    bool affordable = false;  // short of cash, the click says so and leaves the mode
    double price = 0;
    std::int64_t next_level = 0;
};

/// What an upgrade click on (x, y) would ask: refused with a status text (the mode stays) for a
/// tile that is not the current company's or a building at its highest level, else the question
/// "アップグレード確認" when the cash covers the price; changes nothing.
Request<UpgradeQuote> request_upgrade(const Game& game, int x, int y);

/// A click on (x, y) in upgrade mode, the question answered by `answer_yes`.
ActionResult handle_upgrade_mode(Game& game, int x, int y, bool answer_yes);

}  // namespace mg
