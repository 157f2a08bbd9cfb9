// Company colours made from a hue, the way the window's colour class converts them.
#pragma once

#include <string>

namespace mg {

/// The "#rrggbb" colour (lower-case hex) of a hue at saturation 200 and value 220 on the
/// 0–255 scale, as given to new companies; a hue outside 0–359 is wrapped into that range.
std::string hue_color(int hue);

}  // namespace mg
