// Monthly production and sales: factories supply shops, every building earns or costs.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "game.hpp"
#include "state/ordered_map.hpp"
#include "state/sales_breakdown.hpp"

namespace mg {

/// Factories deliver this month's output to the shops of the same owner (current company,
/// subsidiaries, rivals); every served owner's stocks are rebuilt from zero.
void produce_and_supply_products(Game& game);

/// Residents within `radius` tiles (a square) of (x, y): natural houses and residential buildings.
std::int64_t get_local_population(const Game& game, int x, int y, int radius = 3);

/// The same count for many places in a row: reads which buildings house residents once and the
/// tiles live, so it stays right while tiles change (not while the catalogues do).
class LocalPopulation {
public:
    explicit LocalPopulation(const Game& game);
    std::int64_t at(std::int64_t x, std::int64_t y, int radius = 3) const;
    /// Residents one tile adds: a natural house's, or a residential building's by its kind
    /// (the catalogue name of the tile's first building record, else the tile's shown name).
    std::int64_t on_tile(const MapTile& tile) const;

    /// The square of tiles within `radius` of (x, y), cut off at the map's edges.
    struct Square {
        std::int64_t x0, x1, y0, y1;
    };
    static Square square(std::int64_t x, std::int64_t y, int radius);

private:
    const MapGrid& map_;
    std::vector<std::pair<std::string_view, std::int64_t>> residents_by_name_;
    std::vector<std::string_view> renamed_kind_;  // per tile, the kind of a renamed building; empty when none is
};

/// Every company's profit of the month by kind, in company order (directly run, subsidiaries,
/// rivals); profits of office-run buildings are booked straight into their sales office.
OrderedMap<SalesBreakdown> calculate_monthly_sales(Game& game);

}  // namespace mg
