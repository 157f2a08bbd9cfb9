// Hostile save files made from a sound one: truncations, wrong types and out-of-range numbers in
// every kind of member, spellings JSON does not have, duplicate members, invalid UTF-8, deep
// nesting, and games that could not have been played. The loader's tests and its fuzzing share them.
// GCC 12 warns falsely about std::string's operator+ with a literal on the left (its bug 105329).
#pragma once
#pragma GCC diagnostic ignored "-Wrestrict"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mg::hostile {

using Json = nlohmann::ordered_json;

/// One hostile file and what it was made from.
struct Hostile {
    std::string label;
    std::string text;
};

inline constexpr std::string_view kRaw = "@@raw@@";

/// The document with the value at `at` replaced; kRaw marks where `raw` text goes in verbatim.
inline std::string with_value(const Json& doc, const Json::json_pointer& at, const Json& value, std::string_view raw = {}) {
    Json d = doc;
    d[at] = value;
    std::string text = d.dump(4, ' ', false);
    if (!raw.empty()) {
        const std::string mark = "\"" + std::string(kRaw) + "\"";
        text.replace(text.find(mark), mark.size(), raw);
    }
    return text;
}

/// The places of one record of every kind: all members of objects, the first entries of long lists.
inline void sample_places(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    if (!at.empty()) out.push_back(at);
    if (j.is_object()) {
        const std::string path = at.to_string();
        const bool top_list = path.find('/', 1) == std::string::npos && path.find("_companies") != std::string::npos;
        const bool history = path.rfind("/stock_price_history", 0) == 0 || path.rfind("/market_cap_history", 0) == 0;
        std::size_t n = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // records keyed by name: the first two of each list; of a history, one series
            if ((top_list && ++n > 2) || (history && ++n > 1)) break;
            sample_places(it.value(), at / it.key(), out);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size() && i < 2; ++i) sample_places(j[i], at / i, out);
    }
}

/// A value of another type than the one the file holds.
inline Json wrong_type(const Json& v) {
    if (v.is_string()) return 5;
    if (v.is_number()) return "5";
    if (v.is_boolean()) return "true";
    if (v.is_null()) return true;
    if (v.is_object()) return Json::array();
    return Json::object();
}

inline std::vector<Hostile> hostile_corpus(const std::string& valid) {
    const Json doc = Json::parse(valid);
    std::vector<Hostile> files;

    for (std::size_t i = 0; i < 150; ++i) {
        const std::size_t at = valid.size() * i / 150;
        files.push_back({"cut at byte " + std::to_string(at), valid.substr(0, at)});
    }

    std::vector<Json::json_pointer> places;
    sample_places(doc, Json::json_pointer(), places);
    // every number gets a value beyond any range and, in turn, one of the spellings JSON has not
    constexpr std::array<const char*, 10> kNotJson{"1e400", "NaN", "Infinity", "-Infinity", "nan", "0x10", "+1", ".5", "1.", "01"};
    std::size_t spelling = 0;
    for (const Json::json_pointer& at : places) {
        const Json& v = doc[at];
        files.push_back({"wrong type at " + at.to_string(), with_value(doc, at, wrong_type(v))});
        if (!v.is_number()) continue;
        const double huge = spelling % 2 ? -1e308 : 1e308;
        files.push_back({"number " + Json(huge).dump() + " at " + at.to_string(), with_value(doc, at, huge)});
        const char* raw = kNotJson[spelling++ % kNotJson.size()];
        files.push_back({std::string(raw) + " at " + at.to_string(), with_value(doc, at, kRaw, raw)});
    }

    // a duplicate first member in every kind of object
    for (const Json::json_pointer& at : places) {
        if (!doc[at].is_object() || doc[at].empty()) continue;
        const std::string marker = "\"" + std::string(kRaw) + "\": 0";
        Json d = doc;
        d[at][std::string(kRaw)] = 0;
        std::string text = d.dump(4, ' ', false);
        text.replace(text.find(marker), marker.size(), Json(doc[at].begin().key()).dump() + ": " + doc[at].begin().value().dump());
        files.push_back({"duplicate member in " + at.to_string(), text});
    }

    const std::string name = doc["current_player_company_name"].get<std::string>();
    const auto in_name = [&](std::string_view bytes) {
        std::string t = valid;
        const std::string key = "\"current_player_company_name\": \"";
        t.replace(t.find(key) + key.size(), 3, bytes);  // the name's first character
        return t;
    };
    int variant = 0;
    for (const char* bytes : {"\xFF\xFF\xFF", "\xC0\xAF.", "\x80..", "\xE3\x81.", "\xED\xA0\x80"})
        files.push_back({"invalid UTF-8 " + std::to_string(++variant), in_name(bytes)});
    files.push_back({"100000 brackets", "{\"game_log\": " + std::string(100000, '[') + std::string(100000, ']') + "}"});
    files.push_back({"NUL after the object", valid + std::string(1, '\0') + "garbage"});
    files.push_back({"text after the object", valid + "\n{}"});
    files.push_back({"two BOMs", "\xEF\xBB\xBF\xEF\xBB\xBF" + valid});

    // a game that could not have been played
    const auto edited = [&](const std::string& label, auto change) {
        Json d = doc;
        change(d);
        files.push_back({label, d.dump(4, ' ', false)});
    };
    Json::json_pointer first_rival("/rival_companies/" + doc["rival_companies"].begin().key());
    const std::string rival = doc["rival_companies"].begin().key();
    const std::string second_rival = std::next(doc["rival_companies"].begin()).key();
    edited("holding above 1", [&](Json& d) { d[first_rival]["ownership"][name] = 1.5; });
    edited("holding below 0", [&](Json& d) { d[first_rival]["ownership"][name] = -0.5; });
    edited("holdings adding up to 1.2", [&](Json& d) {
        d[first_rival]["ownership"][name] = 0.6;
        d[first_rival]["ownership"][second_rival] = 0.6;
    });
    edited("rival holding itself", [&](Json& d) { d[first_rival]["ownership"][rival] = 0.1; });
    edited("player holding itself", [&](Json& d) { d["player_companies"][name]["owned_other_stocks"][name] = 1; });
    edited("merged into an unknown company", [&](Json& d) {
        d[first_rival]["status"] = "merged";
        d[first_rival]["merged_into"] = "どこにもない社";
    });
    edited("rival its own parent", [&](Json& d) { d[first_rival]["parent_company"] = rival; });
    edited("own shares above issued", [&](Json& d) {
        d["player_companies"][name]["owned_stocks"] = d["player_companies"][name]["total_stocks"].get<std::int64_t>() + 1;
    });
    // buildings and tiles, when the file has a map with buildings on it
    if (doc["owned_buildings"].size() < 2 || doc["map_data"].size() != 2500) {
        edited("year 2^53", [&](Json& d) { d["game_year"] = 9007199254740992; });
        return files;
    }
    edited("owner unknown", [&](Json& d) { d["owned_buildings"][0]["owner"] = "どこにもない社"; });
    edited("building on another's tile", [&](Json& d) {
        d["owned_buildings"][0]["x"] = d["owned_buildings"][1]["x"];
        d["owned_buildings"][0]["y"] = d["owned_buildings"][1]["y"];
    });
    edited("building on an empty tile", [&](Json& d) {
        const std::int64_t cell = d["owned_buildings"][0]["y"].get<std::int64_t>() * 50 + d["owned_buildings"][0]["x"].get<std::int64_t>();
        d["map_data"][static_cast<std::size_t>(cell)]["map_type"] = "empty";
    });
    edited("tile outside the grid", [&](Json& d) { d["map_data"][7]["x"] = 50; });
    edited("tile twice", [&](Json& d) { d["map_data"][7] = d["map_data"][8]; });
    edited("tile missing", [&](Json& d) { d["map_data"].erase(7); });
    edited("year 2^53", [&](Json& d) { d["game_year"] = 9007199254740992; });
    return files;
}

}  // namespace mg::hostile
