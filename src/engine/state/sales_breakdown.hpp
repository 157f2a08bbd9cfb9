// One company's profit of one month, split by kind of building.
#pragma once

namespace mg {

/// Profit of a month in yen, by residential, commercial and industrial buildings.
struct SalesBreakdown {
    double residential = 0;
    double commercial = 0;
    double industrial = 0;
    double total() const { return residential + commercial + industrial; }
    bool operator==(const SalesBreakdown&) const = default;
};

}  // namespace mg
