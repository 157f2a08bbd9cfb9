// The engine's company colours equal the window toolkit's own HSV conversion.
#include <string>

#include <QColor>
#include <gtest/gtest.h>

#include "text/colors.hpp"

namespace {

TEST(HueColorQt, EveryHueMatchesQColor) {
    for (int hue = 0; hue < 360; ++hue) {
        const std::string expected = QColor::fromHsv(hue, 200, 220).name().toStdString();
        EXPECT_EQ(mg::hue_color(hue), expected) << "hue " << hue;
    }
}

}  // namespace
