// Company colours made from a hue, the way the window's colour class converts them.
#pragma once

#include <string>
#include <string_view>

namespace mg {

/// The "#rrggbb" colour (lower-case hex) of a hue at saturation 200 and value 220 on the
/// 0–255 scale, as given to new companies; a hue outside 0–359 is wrapped into that range.
std::string hue_color(int hue);

/// True for a colour text of a hash sign and six hexadecimal digits.
bool is_color_text(std::string_view color);

}  // namespace mg
