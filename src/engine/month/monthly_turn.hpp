// The month: every stage of a turn in order, and how the turn ended.
#pragma once

#include <optional>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// How a month ended: the game goes on, or it was won or lost (with the box to show first).
struct MonthOutcome {
    enum class Kind { running, victory, defeat };
    Kind kind = Kind::running;
    std::optional<MessageBox> box;
    bool year_closed = false;  // a December was settled: the game's year_end_report is new
};

/// Lets one month pass. A turn is never entered while another runs (the nested call returns
/// at once with `running`).
MonthOutcome pass_month(Game& game);

}  // namespace mg
