// HSV to RGB with 16-bit channels and single-precision steps, so colours match the window's.
#include "text/colors.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace mg {

namespace {

// Turns a hue into the colour text of a company and checks whether a text has that shape. The hue
// becomes three fractions in float, each widened to 16 bits and only then cut to 8, because both
// roundings decide the final digit. Hue 0 gives red 56540 and green and blue 12195, which reduce
// to 220 and 47: "#dc2f2f".
constexpr int kSaturation = 200;
constexpr int kValue = 220;
constexpr float kChannelMax = 65535.0f;

// Rounds half away from zero in single precision, as the window toolkit does.
int round_float(float f) { return static_cast<int>(f + std::copysign(0.5f, f)); }

int channel16(float fraction) { return round_float(fraction * kChannelMax); }

// A 16-bit channel reduced to 8 bits.
int channel8(int c) { return (c - (c >> 8) + 0x80) >> 8; }

}  // namespace

std::string hue_color(int hue) {
    // The remainder keeps the sign of a negative hue, so 360 is added before the second one: -30
    // becomes 330.
    const int wrapped = ((hue % 360) + 360) % 360;
    const int hue16 = wrapped * 100;
    const int saturation16 = kSaturation * 0x101;
    const int value16 = kValue * 0x101;

    // A sector spans 60 degrees, or 6000 in these units; the largest hue gives 35900 / 6000, so
    // the sector stays within 0 to 5.
    const float h = static_cast<float>(hue16) / 6000.0f;
    const float s = static_cast<float>(saturation16) / kChannelMax;
    const float v = static_cast<float>(value16) / kChannelMax;
    const int sector = static_cast<int>(h);
    const float f = h - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - (s * f));
    const float t = v * (1.0f - (s * (1.0f - f)));

    float r = v, g = v, b = v;
    switch (sector) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
    }

    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel8(channel16(r)), channel8(channel16(g)),
                  channel8(channel16(b)));
    return buffer;
}

bool is_color_text(std::string_view color) {
    return color.size() == 7 && color[0] == '#' &&
           std::all_of(color.begin() + 1, color.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace mg
