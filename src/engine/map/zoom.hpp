// The map's zoom: a factor from 0.3 to 2.0 in steps of 0.1 (tiles 100 px at 1.0), and below
// 0.3 three overview steps (0.2, 0.15, 0.1) at which the whole 50 × 50 map fits a laptop screen.
#pragma once

#include <cmath>
#include <iterator>

namespace mg {

inline constexpr int kBaseTileSize = 100;
inline constexpr double kMinScale = 0.3;  // the smallest step at which tile text keeps its size
inline constexpr double kMaxScale = 2.0;
/// The overview steps below kMinScale, largest first; the last is the smallest zoom of all.
inline constexpr double kOverviewScales[] = {0.2, 0.15, 0.1};
inline constexpr double kSmallestScale = 0.1;
/// Tile text smaller than this is not drawn.
inline constexpr int kSmallestTextPx = 6;

/// One step closer (Z); nothing at the largest size.
inline double zoom_in(double scale) {
    if (scale < kMinScale - 1e-9) {
        for (auto it = std::rbegin(kOverviewScales); it != std::rend(kOverviewScales); ++it)
            if (*it > scale + 1e-9) return *it;
        return kMinScale;
    }
    return scale < kMaxScale ? std::round((scale + 0.1) * 10) / 10 : scale;
}
/// One step further out (X); nothing at the smallest size.
inline double zoom_out(double scale) {
    if (scale > kMinScale + 1e-9) return std::round((scale - 0.1) * 10) / 10;
    for (double step : kOverviewScales)
        if (step < scale - 1e-9) return step;
    return scale;
}
/// The side of one tile in pixels at this factor (fraction cut off).
inline int tile_side(double scale) { return static_cast<int>(kBaseTileSize * scale); }

/// The pixel size of a tile text designed at `design_px`: as designed from 0.3 to 1.0, growing
/// with the zoom above 1.0 and shrinking with it below 0.3; 0 (not drawn) when under 6 px.
inline int tile_text_px(int design_px, double scale) {
    double px = design_px;
    if (scale > 1.0) px = design_px * scale;
    else if (scale < kMinScale) px = design_px * scale / kMinScale;
    const int whole = static_cast<int>(std::floor(px + 1e-9));
    return whole < kSmallestTextPx ? 0 : whole;
}

}  // namespace mg
