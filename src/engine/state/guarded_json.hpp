// Reading a save file's JSON as untrusted input: a guarded parse and typed values with the reason shown when one is wrong.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "state/ordered_map.hpp"

namespace mg::save {

using Json = nlohmann::ordered_json;

inline constexpr std::int64_t kMaxWhole = 9007199254740992;  // 2^53: larger whole numbers lose their last digits
inline constexpr double kInf = std::numeric_limits<double>::infinity();

/// A save file that cannot be taken into the game; the text is shown to the player.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Parses the file's text, refusing duplicate members and deep nesting; any fault becomes a
/// LoadError with a reason the player can act on (`detail` gets the parser's own words).
Json parse_guarded(std::string_view text, std::string& detail);

/// Where a value stands in the file, for the reason shown when it is wrong.
struct Where {
    std::string section;  // the top-level member
    std::string subject;  // the entry within it, e.g. 「A社」

    /// Refuses the file: "{section} が壊れています: {subject}の {key} {problem}".
    [[noreturn]] void fail(std::string_view key, std::string_view problem) const;
    /// The place of an entry inside this one, e.g. 「A社」の営業所「北支店」.
    Where inner(const std::string& more) const { return {section, subject.empty() ? more : subject + "の" + more}; }
};

/// A name as the player's messages quote it: 「name」 (a very long one cut short with "…").
std::string bracketed(const std::string& name);

/// A finite number between lo and hi.
double number(const Json& j, const Where& w, std::string_view key, double lo = -kInf, double hi = kInf);
/// A whole number between lo and hi, written as an integer or as an integral fraction.
std::int64_t whole(const Json& j, const Where& w, std::string_view key, std::int64_t lo, std::int64_t hi = kMaxWhole);
bool boolean(const Json& j, const Where& w, std::string_view key);
std::string text(const Json& j, const Where& w, std::string_view key);
/// A text where null stands for none (read as the empty text).
std::string text_or_empty(const Json& j, const Where& w, std::string_view key);
const Json& object(const Json& j, const Where& w, std::string_view key);
const Json& array(const Json& j, const Where& w, std::string_view key);
/// The member named key of an object, or null when it has none.
const Json* member(const Json& obj, std::string_view key);
/// Two whole numbers [a, b], each between lo and hi.
std::pair<std::int64_t, std::int64_t> read_pair(const Json& j, const Where& w, std::string_view key, std::int64_t lo,
                                                std::int64_t hi);
/// An object of whole numbers, each at least lo.
OrderedMap<std::int64_t> read_whole_map(const Json& j, const Where& w, std::string_view key, std::int64_t lo);

}  // namespace mg::save
