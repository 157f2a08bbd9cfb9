// Money and number texts shown on the status line, in labels and in dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace mg {

/// A yen amount as shown to the player: "¥" and whole yen, comma-grouped ("¥1,234,567").
std::string format_yen(double amount);

/// A yen amount rounded to whole yen and comma-grouped, without the yen sign ("1,234,567").
std::string format_amount(double amount);

/// A share price: comma-grouped with two decimals ("1,234.50").
std::string format_price(double price);

/// A share count or other whole number, comma-grouped ("100,000").
std::string format_count(std::int64_t n);

/// A whole number as plain digits, such as a year or a count shown without separators.
std::string format_plain(std::int64_t n);

/// A ratio or percentage with two decimals and no grouping ("66.67").
std::string format_fixed2(double v);

}  // namespace mg
