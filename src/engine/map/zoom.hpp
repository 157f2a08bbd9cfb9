// The map's zoom: a factor from 0.3 to 2.0 in steps of 0.1, tiles 100 px at 1.0.
#pragma once

#include <cmath>

namespace mg {

inline constexpr int kBaseTileSize = 100;
inline constexpr double kMinScale = 0.3;
inline constexpr double kMaxScale = 2.0;

/// One step closer (Z); nothing at the largest size.
inline double zoom_in(double scale) { return scale < kMaxScale ? std::round((scale + 0.1) * 10) / 10 : scale; }
/// One step further out (X); nothing at the smallest size.
inline double zoom_out(double scale) { return scale > kMinScale ? std::round((scale - 0.1) * 10) / 10 : scale; }
/// The side of one tile in pixels at this factor (fraction cut off).
inline int tile_side(double scale) { return static_cast<int>(kBaseTileSize * scale); }

}  // namespace mg
