// Money and number texts, rounded half to even on the exact binary value and comma-grouped.
#include "text/format.hpp"

#include <cmath>
#include <cstdio>

namespace mg {

namespace {

// Large enough for the longest finite double printed with two decimals (309 digits).
constexpr std::size_t kBufferSize = 400;

std::string printf_fixed(double v, int decimals) {
    if (std::isnan(v)) return "nan";  // the sign of a NaN is never shown
    char buffer[kBufferSize];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Inserts a comma between every three digits of the leading run of digits (after a sign).
std::string group_thousands(const std::string& text) {
    const std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    const std::size_t digits = end - start;
    if (digits <= 3) return text;

    std::string out;
    out.reserve(text.size() + digits / 3);
    out.append(text, 0, start);
    for (std::size_t i = start; i < end; ++i) {
        if (i > start && (end - i) % 3 == 0) out.push_back(',');
        out.push_back(text[i]);
    }
    out.append(text, end, std::string::npos);
    return out;
}

}  // namespace

std::string format_yen(double amount) { return "¥" + format_amount(amount); }

std::string format_amount(double amount) { return group_thousands(printf_fixed(amount, 0)); }

std::string format_price(double price) { return group_thousands(printf_fixed(price, 2)); }

std::string format_count(std::int64_t n) { return group_thousands(std::to_string(n)); }

std::string format_plain(std::int64_t n) { return std::to_string(n); }

std::string format_fixed2(double v) { return printf_fixed(v, 2); }

}  // namespace mg
