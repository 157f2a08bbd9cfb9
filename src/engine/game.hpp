// Game: one state, one map, one random generator and one event sink.
#pragma once

#include <cstdint>
#include <optional>

#include "events.hpp"
#include "random.hpp"
#include "state/game_data.hpp"
#include "state/map_grid.hpp"
#include "state/map_mode_state.hpp"
#include "state/sales_breakdown.hpp"
#include "state/year_end_report.hpp"

namespace mg {

/// A running game as every front end drives it.
class Game {
public:
    explicit Game(std::uint64_t seed = 0) : rng(seed) {}

    GameData data;
    MapGrid map;
    Random rng;
    /// The current company's profit of the last month, as the panel shows it (not saved).
    SalesBreakdown last_month_sales;
    /// The map's interaction mode and its selections (not saved; a new or loaded game has none).
    MapModeState modes;
    /// The map's zoom factor (not saved; 1.0 for a new or loaded game).
    double scale = 1.0;
    /// The last December's report, from its settlement (not saved; none until a December passes).
    std::optional<YearEndReport> year_end_report;
    /// True while a monthly turn runs, so that no second turn starts inside it.
    bool turn_running = false;

    /// Where reports go; nothing listens unless a front end sets a sink.
    GameEvents& events() { return events_ ? *events_ : null_events_; }
    void set_events(GameEvents* sink) { events_ = sink; }

private:
    NullEvents null_events_;
    GameEvents* events_ = nullptr;
};

}  // namespace mg
