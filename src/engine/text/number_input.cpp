// Reading typed whole numbers in UTF-8, with full-width digits, signs and blanks.
#include "text/number_input.hpp"

#include <limits>
#include <utility>

namespace mg {

namespace {

// Reads a typed number from UTF-8 bytes and words the refusal when it is not one. The text is
// trimmed, one sign is taken, and then each digit is added to an unsigned magnitude that is
// checked before it grows. The first byte that starts no digit ends the reading with a message
// quoting the trimmed text. The sign is applied last, once the magnitude is known to fit.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";   // U+3000
constexpr std::string_view kFullWidthPlus = "\xEF\xBC\x8B";      // U+FF0B
constexpr std::string_view kFullWidthMinus = "\xEF\xBC\x8D";     // U+FF0D
constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C";     // U+FF0C
constexpr std::string_view kFullWidthStop = "\xEF\xBC\x8E";      // U+FF0E
constexpr std::size_t kShownCodePoints = 20;

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim_blanks(std::string_view s) {
    // Each pass takes one blank of either kind, so mixed runs go too; the ideographic space must
    // leave as three whole bytes.
    for (;;) {
        if (!s.empty() && is_ascii_blank(s.front())) {
            s.remove_prefix(1);
        } else if (s.starts_with(kIdeographicSpace)) {
            s.remove_prefix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!s.empty() && is_ascii_blank(s.back())) {
            s.remove_suffix(1);
        } else if (s.ends_with(kIdeographicSpace)) {
            s.remove_suffix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    return s;
}

// The digit starting at `pos` (ASCII or U+FF10–U+FF19) and its byte length, or length 0.
std::size_t read_digit(std::string_view s, std::size_t pos, unsigned& digit) {
    // The caller keeps pos inside the text; on length 0 the digit is left unset.
    const auto c = static_cast<unsigned char>(s[pos]);
    if (c >= '0' && c <= '9') {
        digit = c - '0';
        return 1;
    }
    if (c == 0xEF && pos + 2 < s.size() && static_cast<unsigned char>(s[pos + 1]) == 0xBC) {
        const auto last = static_cast<unsigned char>(s[pos + 2]);
        if (last >= 0x90 && last <= 0x99) {
            digit = last - 0x90u;
            return 3;
        }
    }
    return 0;
}

// The typed text for a message, cut after a few characters so the status line stays short.
std::string shown_text(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes are not counted, so the cut falls before the first byte of the 21st
        // code point and never splits a character.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (count == kShownCodePoints) return std::string(s.substr(0, i)) + "…";
        ++count;
    }
    return std::string(s);
}

NumberParse failure(std::string reason) { return NumberParse{false, 0, std::move(reason)}; }

NumberParse not_whole_number(std::string_view body) {
    std::string reason = "「" + shown_text(body) + "」は整数ではありません。";
    // The decimal hint wins when a text holds both signs: "1,234.5" is told only about decimals.
    if (body.find('.') != std::string_view::npos || body.find(kFullWidthStop) != std::string_view::npos) {
        reason += "小数は入力できません。";
    } else if (body.find(',') != std::string_view::npos ||
               body.find(kFullWidthComma) != std::string_view::npos) {
        reason += "カンマを付けずに入力してください。";
    }
    return failure(std::move(reason));
}

}  // namespace

NumberParse parse_whole_number(std::string_view text) {
    const std::string_view body = trim_blanks(text);
    if (body.empty()) return failure("数値が入力されていません。");

    std::size_t pos = 0;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        pos = 1;
    } else if (body.starts_with(kFullWidthPlus) || body.starts_with(kFullWidthMinus)) {
        negative = body.starts_with(kFullWidthMinus);
        pos = kFullWidthPlus.size();
    }

    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further, to 2^63.
    const std::uint64_t limit = negative ? kMax + 1 : kMax;
    std::uint64_t magnitude = 0;
    bool too_large = false;
    std::size_t digits = 0;
    while (pos < body.size()) {
        unsigned digit = 0;
        const std::size_t length = read_digit(body, pos, digit);
        if (length == 0) return not_whole_number(body);
        pos += length;
        ++digits;
        // Digits past the limit are still read, so a stray letter after them is reported as not a
        // whole number, not as too large.
        if (too_large) continue;
        // Tests magnitude * 10 + digit against the limit without overflowing. For a positive
        // number at 922337203685477580, a next digit 7 still fits and 8 does not.
        if (magnitude > (limit - digit) / 10) {
            too_large = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (digits == 0) return not_whole_number(body);
    if (too_large) return failure(negative ? "数値が小さすぎます。" : "数値が大きすぎます。");

    if (!negative) return NumberParse{true, static_cast<std::int64_t>(magnitude), {}};
    // 2^63 has no positive signed form to negate, so the minimum is returned directly.
    if (magnitude == kMax + 1) return NumberParse{true, std::numeric_limits<std::int64_t>::min(), {}};
    return NumberParse{true, -static_cast<std::int64_t>(magnitude), {}};
}

}  // namespace mg
