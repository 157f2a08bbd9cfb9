// Money and number texts, typed-number reading and company hue colours.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/colors.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"

namespace mg {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Its magnitude is one larger than kMax64, so negating it in a signed 64-bit integer would
// overflow.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

struct DoubleCase {
    double value;
    const char* expected;
};

TEST(FormatYen, RoundsHalfToEvenAndGroupsThousands) {
    // Exact halves go to the even neighbour: 0.5 gives 0, but 1.5 and 2.5 both give 2.
    // 0.49999999999999994 is the largest double below a half; adding 0.5 and cutting off would
    // turn it into 1. The sign outlives rounding to zero, so -0.4 gives "-0". Doubles near
    // 123456789012345678 are 16 apart, and the nearest one ends in 680. NaN loses its sign while
    // infinity keeps it.
    const std::vector<DoubleCase> cases = {
        {0.0, "¥0"},
        {999.0, "¥999"},
        {1000.0, "¥1,000"},
        {1234567.4, "¥1,234,567"},
        {0.5, "¥0"},
        {1.5, "¥2"},
        {2.5, "¥2"},
        {1234.5, "¥1,234"},
        {999999.5, "¥1,000,000"},
        {0.49999999999999994, "¥0"},
        {-1234567.6, "¥-1,234,568"},
        {-999.0, "¥-999"},
        {-0.4, "¥-0"},
        {1e20, "¥100,000,000,000,000,000,000"},
        {-1e20, "¥-100,000,000,000,000,000,000"},
        {123456789012345678.0, "¥123,456,789,012,345,680"},
        {kNan, "¥nan"},
        {-kNan, "¥nan"},
        {kInf, "¥inf"},
        {-kInf, "¥-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_yen(c.value), c.expected) << c.value;
}

TEST(FormatAmount, IsTheYenTextWithoutTheSign) {
    EXPECT_EQ(format_amount(5000000.0), "5,000,000");
    // An exact half again: -2.5 goes to the even -2, not to -3.
    EXPECT_EQ(format_amount(-2.5), "-2");
    EXPECT_EQ(format_amount(100.0), "100");

    // The largest amounts print every digit: 309 digits and 102 commas.
    const std::string huge = format_amount(std::numeric_limits<double>::max());
    // A comma follows each full group of three counted from the right, and (309 - 1) / 3 is 102.
    // The text is 411 characters long, so a small fixed buffer would not hold it.
    EXPECT_EQ(huge.size(), 309u + 102u);
    EXPECT_EQ(huge.substr(0, 8), "179,769,");
    EXPECT_EQ(huge.substr(huge.size() - 4), ",368");
}

TEST(FormatPrice, TwoDecimalsRoundedOnTheBinaryValue) {
    // The rounding must work on the stored value itself. Multiplying 2.675 by 100 first gives
    // exactly 267.5 in doubles, which would round to 2.68 although the stored number lies below
    // the half. 999.995 shows that the commas have to be placed after rounding, because the result
    // has one digit more. Near 1e15 doubles are 0.125 apart, so 1e15 + 0.125 is still exact and
    // its half goes to the even 0.12.
    const std::vector<DoubleCase> cases = {
        {1234.5, "1,234.50"},
        {0.01, "0.01"},
        {100.0, "100.00"},
        {2.675, "2.67"},  // stored just below 2.675
        {0.005, "0.01"},  // stored just above 0.005
        {1.005, "1.00"},
        {0.125, "0.12"},  // exact half goes to the even digit
        {0.375, "0.38"},
        {999.995, "1,000.00"},  // rounding carries into a new group
        {1e15 + 0.125, "1,000,000,000,000,000.12"},
        {-1234.567, "-1,234.57"},
        {-0.001, "-0.00"},
        {kNan, "nan"},
        {-kInf, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_price(c.value), c.expected) << c.value;
}

TEST(FormatFixed2, TwoDecimalsWithoutGrouping) {
    EXPECT_EQ(format_fixed2(200.0 / 3.0), "66.67");
    EXPECT_EQ(format_fixed2(50.0), "50.00");
    EXPECT_EQ(format_fixed2(1234.5), "1234.50");
    EXPECT_EQ(format_fixed2(0.125), "0.12");
    // The minus sign stays even when both decimals round to zero, as in format_price.
    EXPECT_EQ(format_fixed2(-0.001), "-0.00");
    EXPECT_EQ(format_fixed2(kNan), "nan");
    EXPECT_EQ(format_fixed2(kInf), "inf");
}

TEST(FormatCount, GroupsWholeNumbersIncludingTheExtremes) {
    EXPECT_EQ(format_count(0), "0");
    EXPECT_EQ(format_count(999), "999");
    EXPECT_EQ(format_count(1000), "1,000");
    EXPECT_EQ(format_count(100000), "100,000");
    EXPECT_EQ(format_count(-1234567), "-1,234,567");
    // The sign must not count as a digit when grouping, or a comma would appear right after it:
    // "-,100".
    EXPECT_EQ(format_count(-100), "-100");
    EXPECT_EQ(format_count(kMax64), "9,223,372,036,854,775,807");
    // The magnitude 9,223,372,036,854,775,808 does not fit a signed 64-bit integer, so the
    // formatter can't simply negate the value and print it.
    EXPECT_EQ(format_count(kMin64), "-9,223,372,036,854,775,808");
}

TEST(FormatPlain, NoGrouping) {
    EXPECT_EQ(format_plain(2035), "2035");
    EXPECT_EQ(format_plain(1234567), "1234567");
    EXPECT_EQ(format_plain(-5), "-5");
    EXPECT_EQ(format_plain(kMin64), "-9223372036854775808");
}

struct ParseOk {
    const char* text;
    std::int64_t value;
};

TEST(ParseWholeNumber, AcceptsBlanksSignsAndFullWidthDigits) {
    // Blanks around the number may be ASCII or the ideographic space U+3000, and the two kinds of
    // digits may be mixed, as in 1 followed by full-width 2 and 3. A limit on the number of
    // characters would be wrong: 28 digits with leading zeros are just 1. The smallest value has
    // to be read without first building its positive form, which would overflow.
    const std::vector<ParseOk> cases = {
        {"0", 0},
        {"42", 42},
        {"  42  ", 42},
        {"\t7\r\n", 7},
        {"+5", 5},
        {"-5", -5},
        {"-0", 0},
        {"007", 7},
        {"0000000000000000000000000001", 1},  // many digits, small value
        {"１２３", 123},
        {"１2３", 123},
        {"\u3000１０００\u3000", 1000},
        {" \u3000 25\u3000 ", 25},
        {"＋３", 3},
        {"－３", -3},
        {"-１０", -10},
        {"9223372036854775807", kMax64},
        {"-9223372036854775808", kMin64},
    };
    for (const auto& c : cases) {
        const NumberParse r = parse_whole_number(c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.reason;
        EXPECT_EQ(r.value, c.value) << c.text;
        // A successful parse leaves the reason empty.
        EXPECT_EQ(r.reason, "") << c.text;
    }
}

struct ParseFail {
    // A std::string because one case contains a zero byte, at which a plain C string would end.
    // That case gives its length of 3, and its literal is split so that the 2 is not read as part
    // of the octal escape.
    std::string text;
    std::string reason;
};

TEST(ParseWholeNumber, RefusesAnythingButAWholeNumberWithAReason) {
    // The whole text is checked as a number before its size matters: twenty characters of digits
    // ending in x are "not a whole number", not "too large". Dots and commas, in either width, add
    // a hint of their own. The quoted text has its outer blanks removed and is cut after 20
    // characters, which are not bytes: the kana take three bytes each in UTF-8, and 20 of them are
    // kept.
    const std::vector<ParseFail> cases = {
        {"", "数値が入力されていません。"},
        {"   ", "数値が入力されていません。"},
        {"\u3000\u3000", "数値が入力されていません。"},
        {"abc", "「abc」は整数ではありません。"},
        {"  abc ", "「abc」は整数ではありません。"},
        {"12a", "「12a」は整数ではありません。"},
        {"1.5", "「1.5」は整数ではありません。小数は入力できません。"},
        {"100.", "「100.」は整数ではありません。小数は入力できません。"},
        {"１．５", "「１．５」は整数ではありません。小数は入力できません。"},
        {"1,000", "「1,000」は整数ではありません。カンマを付けずに入力してください。"},
        {"１，０００", "「１，０００」は整数ではありません。カンマを付けずに入力してください。"},
        {"1_000", "「1_000」は整数ではありません。"},
        {"1e3", "「1e3」は整数ではありません。"},
        {"0x10", "「0x10」は整数ではありません。"},
        {"+", "「+」は整数ではありません。"},
        {"－", "「－」は整数ではありません。"},
        {"+-5", "「+-5」は整数ではありません。"},
        {"--5", "「--5」は整数ではありません。"},
        {"- 5", "「- 5」は整数ではありません。"},
        {"5 5", "「5 5」は整数ではありません。"},
        {"5\u30005", "「5\u30005」は整数ではありません。"},
        {"5-", "「5-」は整数ではありません。"},
        {"٣", "「٣」は整数ではありません。"},  // other scripts' digits are not read
        {"\xEF\xBC", "「\xEF\xBC」は整数ではありません。"},  // a cut-off full-width character
        {std::string("1\0" "2", 3), std::string("「1") + '\0' + "2」は整数ではありません。"},
        {"9999999999999999999x", "「9999999999999999999x」は整数ではありません。"},  // too long, but not a number
        {"9223372036854775808", "数値が大きすぎます。"},
        {"+99999999999999999999999999999999999999", "数値が大きすぎます。"},
        {"１００００００００００００００００００００", "数値が大きすぎます。"},
        {"-9223372036854775809", "数値が小さすぎます。"},
        {"abcdefghijklmnopqrstuvwxyz", "「abcdefghijklmnopqrst…」は整数ではありません。"},
        {"あいうえおかきくけこさしすせそたちつてとなにぬねの",
         "「あいうえおかきくけこさしすせそたちつてと…」は整数ではありません。"},
    };
    for (const auto& c : cases) {
        const NumberParse r = parse_whole_number(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        // Digits read before the error must not leak out: "12a" gives 0, not 12.
        EXPECT_EQ(r.value, 0) << c.text;
        EXPECT_EQ(r.reason, c.reason) << c.text;
    }
}

TEST(HueColor, KnownHuesAndWrapping) {
    // The channels run from 2f (47) to dc (220). Hue 37 is 37/60 of the way from red to yellow, so
    // green is 47 + 173 x 37/60 = 153.7, rounded to 154 or 9a. At 359 blue is one step above its
    // floor: 47 + 173/60 = 49.9, which gives 32.
    EXPECT_EQ(hue_color(0), "#dc2f2f");
    EXPECT_EQ(hue_color(37), "#dc9a2f");
    EXPECT_EQ(hue_color(120), "#2fdc2f");
    EXPECT_EQ(hue_color(240), "#2f2fdc");
    EXPECT_EQ(hue_color(359), "#dc2f32");
    EXPECT_EQ(hue_color(360), hue_color(0));
    // In C++ -1 % 360 is -1, so a plain remainder is not enough to bring negative hues into the
    // range 0 to 359.
    EXPECT_EQ(hue_color(-1), hue_color(359));
    EXPECT_EQ(hue_color(725), hue_color(5));
    for (int hue = 0; hue < 360; ++hue) {
        const std::string c = hue_color(hue);
        // Seven characters mean two digits per channel after the number sign, and the next check
        // allows lower-case hex digits but no capitals.
        ASSERT_EQ(c.size(), 7u) << hue;
        EXPECT_EQ(c.find_first_not_of("#0123456789abcdef"), std::string::npos) << c;
    }
}

}  // namespace
}  // namespace mg
