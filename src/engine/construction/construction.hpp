// Erecting buildings for the current company and raising their level.
#pragma once

#include <optional>
#include <string>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// A click on (x, y) in build mode: erects the selected building when the rules allow it.
void handle_build_mode(Game& game, int x, int y);

/// What an upgrade click would do: refused (with the status text), or the question to ask.
struct UpgradeQuote {
    std::optional<std::string> refusal;  // "自社物件のみアップグレード可能です。": the mode stays
    bool affordable = false;
    double price = 0;
    std::int64_t next_level = 0;
    std::optional<MessageBox> question;  // asked when affordable
};

/// Prices upgrading the building on (x, y) for the current company; changes nothing.
UpgradeQuote quote_upgrade(const Game& game, int x, int y);

/// A click on (x, y) in upgrade mode, the question answered by `answer_yes`.
ActionResult handle_upgrade_mode(Game& game, int x, int y, bool answer_yes);

}  // namespace mg
