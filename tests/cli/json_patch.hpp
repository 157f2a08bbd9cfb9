// JSON Patch for the golden scenarios: the difference between two save files, one operation per line.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace golden {

using Json = nlohmann::ordered_json;

/// The operations that turn `from` into `to` (RFC 6902 add / remove / replace), such that
/// `apply_patch(from, ops)` dumps to exactly the same text as `to`: numbers keep their kind
/// (100 and 100.0 differ) and objects keep their key order (new keys are appended; an object
/// whose keys were reordered is replaced whole). Arrays are aligned on their longest common run,
/// so a record inserted or removed in the middle reads as one `add` or `remove`.
Json diff(const Json& from, const Json& to);

/// Applies the operations in order. Besides add / remove / replace, a hand-written overlay may use
/// {"op": "merge_each", "path": P, "where": {...}, "except": [{...}, ...], "value": {...}}:
/// every object in the array at P whose members include all of `where` and none of whose
/// `except` entries match gets the members of `value` written in place. Throws on a bad operation.
Json apply_patch(Json doc, const Json& ops);

/// The patch as text: a JSON array with one operation per line, non-ASCII text unescaped.
std::string patch_text(const Json& ops);

/// A save file's text as the game writes it.
std::string save_text(const Json& doc);

/// Lines only in `expected` ("- ") and only in `actual` ("+ "), in order, at most `max_lines` of them.
std::string line_diff(const std::string& expected, const std::string& actual, std::size_t max_lines = 40);

}  // namespace golden
