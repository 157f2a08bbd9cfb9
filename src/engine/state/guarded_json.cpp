// The guarded parse of a save file and its typed values, each refused with the place and the reason.
#include "state/guarded_json.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "state/value_ranges.hpp"

namespace mg::save {
namespace {

constexpr double kExactLimit = 9007199254740992.0;
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kLinearSearchLimit = 32;

/// Builds the document like nlohmann's own parser, but refuses duplicate members and deep
/// nesting while reading, and appends members without searching (objects stay linear).
class GuardedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(number_integer_t v) { return put(v); }
    bool number_unsigned(number_unsigned_t v) { return put(v); }
    bool number_float(number_float_t v, const string_t& /*text*/) {
        if (!std::isfinite(v)) throw LoadError("数値が大きすぎます");
        return put(v);
    }
    bool string(string_t& v) { return put(std::move(v)); }
    bool binary(binary_t& /*bytes*/) { return false; }

    bool start_object(std::size_t /*elements*/) {
        open(Json::object());
        seen_keys_.emplace_back();
        return true;
    }
    bool key(string_t& k) {
        if (stack_.size() == 1) {
            section_ = k;
            entries_ = 0;
        }
        if (stack_.size() == 2 && is_company_list(section_) && ++companies_ > kMaxCompanies)
            throw LoadError("会社が多すぎます（3 つの一覧を合わせて " + std::to_string(kMaxCompanies) + " 社まで）");
        auto& members = static_cast<Json::object_t::Container&>(stack_.back()->get_ref<Json::object_t&>());
        if (already_has(members, k)) throw LoadError("同じオブジェクトに「" + k + "」が 2 回書かれています");
        members.emplace_back(std::move(k), nullptr);
        slot_ = &members.back().second;
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        seen_keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t /*elements*/) {
        open(Json::array());
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string& /*last_token*/, const Json::exception& ex) {
        error_position = position;
        error_id = ex.id;
        error_detail = ex.what();
        return false;
    }

    Json root;
    std::size_t error_position = 0;
    int error_id = 0;
    std::string error_detail;

private:
    /// True when the object being read already has a member named k. Small objects (records,
    /// tiles) are searched in place; a large one gets a set of its names when it grows past them.
    bool already_has(const Json::object_t::Container& members, const string_t& k) {
        if (members.size() < kLinearSearchLimit) {
            return std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.first == k; });
        }
        auto& seen = seen_keys_.back();
        if (seen.empty())
            for (const auto& m : members) seen.insert(m.first);
        return !seen.insert(k).second;
    }

    template <class V>
    bool put(V&& v) {
        place(Json(std::forward<V>(v)));
        return true;
    }
    Json* place(Json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            if (stack_.size() == 2) count_entry();
            auto& items = top.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    void open(Json&& container) {
        if (stack_.size() >= kMaxDepth)
            throw LoadError("入れ子が深すぎます（" + std::to_string(kMaxDepth) + " 段まで）");
        stack_.push_back(place(std::move(container)));
    }

    static bool is_company_list(const std::string& section) {
        return section == "player_companies" || section == "sub_companies_data" || section == "rival_companies";
    }
    /// Counts an entry of a top-level list, refusing more than the game can hold before reading on.
    void count_entry() {
        ++entries_;
        if (section_ == "game_log" && entries_ > kMaxLogEntries)
            throw LoadError("game_log の記録が多すぎます（" + std::to_string(kMaxLogEntries) + " 件まで）");
        if (section_ == "owned_buildings" && entries_ > kMaxBuildings)
            throw LoadError("owned_buildings の建物が多すぎます（マップのタイル数 " + std::to_string(kMaxBuildings) + " まで）");
    }

    std::vector<Json*> stack_;
    std::vector<std::unordered_set<std::string>> seen_keys_;
    Json* slot_ = nullptr;
    std::string section_;        // the top-level member being read
    std::size_t companies_ = 0;  // in all three company lists
    std::size_t entries_ = 0;    // of the top-level list being read
};

std::size_t line_of(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

/// Joins two parts of a reason, with a space where a name in Latin letters meets Japanese.
std::string spaced(const std::string& a, std::string_view b) {
    const bool latin = (!a.empty() && static_cast<unsigned char>(a.back()) < 0x80) ||
                       (!b.empty() && static_cast<unsigned char>(b.front()) < 0x80);
    return a + (latin ? " " : "") + std::string(b);
}

std::string number_text(double v) {
    if (v == std::trunc(v) && std::fabs(v) < kExactLimit) return std::to_string(static_cast<std::int64_t>(v));
    return Json(v).dump();
}

std::string range_text(double lo, double hi) {
    if (lo == -kInf && hi == kInf) return "有限の数";
    if (hi == kInf) return number_text(lo) + " 以上";
    return number_text(lo) + "〜" + number_text(hi);
}

[[noreturn]] void out_of_range(const Json& j, const Where& w, std::string_view key, const std::string& range) {
    w.fail(key, "が範囲外です: " + j.dump() + "（" + range + "）");
}

}  // namespace

Json parse_guarded(std::string_view text, std::string& detail) {
    if (text.size() > kMaxSaveFileSize)
        throw LoadError("セーブファイルが大きすぎます（" + std::to_string(kMaxSaveFileSize >> 20) + " MB まで）");
    // the parser would take a NUL byte for the end of the text and ignore whatever follows
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw LoadError("JSON の書式が壊れています（" + std::to_string(line_of(text, nul)) + " 行目に NUL 文字があります）");
    GuardedBuilder builder;
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root);
    detail = builder.error_detail;
    const std::string line = std::to_string(line_of(text, builder.error_position)) + " 行目";
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) throw LoadError("ファイルが空です");
    if (builder.error_position > text.size()) throw LoadError("ファイルが途中で切れています");  // the parser ran into the end
    if (builder.error_detail.find("ill-formed UTF-8") != std::string::npos)
        throw LoadError("UTF-8 として読めない文字があります（" + line + "）");
    if (builder.error_id == 406) throw LoadError("数値が大きすぎます（" + line + "）");
    throw LoadError("JSON の書式が壊れています（" + line + "）");
}

void Where::fail(std::string_view key, std::string_view problem) const {
    std::string m = section.empty() ? std::string() : section + " が壊れています: ";
    std::string what = subject;
    if (!key.empty()) what = subject.empty() ? std::string(key) : spaced(subject + "の", key);
    throw LoadError(m + spaced(what.empty() ? section : what, problem));
}

double number(const Json& j, const Where& w, std::string_view key, double lo, double hi) {
    if (!j.is_number()) w.fail(key, "が数値ではありません");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) out_of_range(j, w, key, range_text(lo, hi));
    return v;
}

std::int64_t whole(const Json& j, const Where& w, std::string_view key, std::int64_t lo, std::int64_t hi) {
    if (!j.is_number()) w.fail(key, "が数値ではありません");
    const auto refuse = [&](bool too_low) {
        std::string range = std::to_string(lo) + "〜" + std::to_string(hi);
        if (hi == kMaxWhole) range = too_low ? std::to_string(lo) + " 以上" : "大きすぎます";
        out_of_range(j, w, key, range);
    };
    std::int64_t v = 0;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kMaxWhole)) refuse(false);
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else {
        const double d = j.get<double>();
        if (std::isfinite(d) && std::trunc(d) != d) w.fail(key, "が整数ではありません: " + j.dump());
        if (!(std::fabs(d) <= kExactLimit)) refuse(d < 0);
        v = static_cast<std::int64_t>(d);
    }
    if (v < lo) refuse(true);
    if (v > hi) refuse(false);
    return v;
}

bool boolean(const Json& j, const Where& w, std::string_view key) {
    if (!j.is_boolean()) w.fail(key, "が真偽値（true/false）ではありません");
    return j.get<bool>();
}

std::string text(const Json& j, const Where& w, std::string_view key) {
    if (!j.is_string()) w.fail(key, "が文字列ではありません");
    return j.get<std::string>();
}

std::string text_or_empty(const Json& j, const Where& w, std::string_view key) {
    if (j.is_null()) return {};
    if (!j.is_string()) w.fail(key, "が文字列でも null でもありません");
    return j.get<std::string>();
}

const Json& object(const Json& j, const Where& w, std::string_view key) {
    if (!j.is_object()) w.fail(key, "がオブジェクトではありません");
    return j;
}

const Json& array(const Json& j, const Where& w, std::string_view key) {
    if (!j.is_array()) w.fail(key, "が配列ではありません");
    return j;
}

const Json* member(const Json& obj, std::string_view key) {
    auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}

std::string bracketed(const std::string& name) { return "「" + name + "」"; }

std::pair<std::int64_t, std::int64_t> read_pair(const Json& j, const Where& w, std::string_view key, std::int64_t lo,
                                                std::int64_t hi) {
    array(j, w, key);
    if (j.size() != 2) w.fail(key, "が 2 つの数の配列ではありません");
    return {whole(j[0], w, key, lo, hi), whole(j[1], w, key, lo, hi)};
}

OrderedMap<std::int64_t> read_whole_map(const Json& j, const Where& w, std::string_view key, std::int64_t lo) {
    object(j, w, key);
    OrderedMap<std::int64_t> m;
    for (auto it = j.begin(); it != j.end(); ++it)
        m.set(it.key(), whole(it.value(), w, std::string(key) + bracketed(it.key()), lo));
    return m;
}

}  // namespace mg::save
