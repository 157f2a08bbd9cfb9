// Reading the whole numbers the player types into dialogs (share counts, yen amounts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

/// Outcome of reading a typed number: the value when `ok`, else a Japanese `reason` for the player.
struct NumberParse {
    bool ok = false;
    std::int64_t value = 0;
    std::string reason;
};

/// Reads typed text as a whole decimal number: blanks around it (including the full-width
/// space), one leading sign and full-width digits are accepted; decimal points, grouping
/// commas, underscores, letters, an empty field and numbers beyond 64 bits are refused.
NumberParse parse_whole_number(std::string_view text);

}  // namespace mg
