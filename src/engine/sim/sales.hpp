// Monthly production and sales: factories supply shops, every building earns or costs.
#pragma once

#include <cstdint>

#include "game.hpp"
#include "sim/sales_breakdown.hpp"
#include "state/ordered_map.hpp"

namespace mg {

/// Factories deliver this month's output to the shops of the same owner (current company,
/// subsidiaries, rivals); every served owner's stocks are rebuilt from zero.
void produce_and_supply_products(Game& game);

/// Residents within `radius` tiles (a square) of (x, y): natural houses and residential buildings.
std::int64_t get_local_population(const Game& game, int x, int y, int radius = 3);

/// Every company's profit of the month by kind, in company order (directly run, subsidiaries,
/// rivals); profits of office-run buildings are booked straight into their sales office.
OrderedMap<SalesBreakdown> calculate_monthly_sales(Game& game);

}  // namespace mg
