// Whole share counts worked out from fractions of a company's shares.
#pragma once

#include <cmath>
#include <cstdint>

namespace mg {

/// How near a whole share a count worked out from a fraction must land to be that share: a
/// fraction carries the rounding of the sums that made it, so 60,000 shares bought and 5,000
/// sold out of 100,000 are 54,999.99999999999 shares, which are 55,000.
inline constexpr double kShareTolerance = 1e-6;

/// The whole shares in a count worked out from a fraction: the nearest whole share when the
/// count lies within kShareTolerance of it, else its whole part.
inline std::int64_t whole_shares(double shares) {
    const double nearest = std::round(shares);
    if (std::fabs(shares - nearest) <= kShareTolerance) return static_cast<std::int64_t>(nearest);
    return static_cast<std::int64_t>(shares);
}

/// The whole shares a fraction of a company's shares in issue stands for.
inline std::int64_t whole_shares(std::int64_t total_stocks, double fraction) {
    return whole_shares(static_cast<double>(total_stocks) * fraction);
}

/// The whole shares it takes to make up a fraction of a company's shares in issue: the nearest
/// whole share when the count lies within kShareTolerance of it, else the count rounded up.
inline std::int64_t shares_to_make_up(std::int64_t total_stocks, double fraction) {
    const double shares = static_cast<double>(total_stocks) * fraction;
    const double nearest = std::round(shares);
    if (std::fabs(shares - nearest) <= kShareTolerance) return static_cast<std::int64_t>(nearest);
    return static_cast<std::int64_t>(std::ceil(shares));
}

}  // namespace mg
