// The guarded parse of a save file and its typed values, each refused with the place and the reason.
#include "state/guarded_json.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "state/value_ranges.hpp"

namespace mg::save {
namespace {

constexpr double kExactLimit = 9007199254740992.0;
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kLinearSearchLimit = 32;
/// A name quoted in a refusal longer than this is cut, so that the message stays readable.
constexpr std::size_t kQuotedNameBytes = 200;
/// Room for what a save writes beyond the file it was loaded from (a tile's optional members,
/// the history categories): the file as read may be written at most this much larger.
constexpr std::size_t kWrittenMargin = std::size_t{1} << 20;

/// Where an object or array stands in a save file, for the limit on its entries.
enum class Place : std::uint8_t {
    root,          // the file's object
    section,       // a top-level member of no list below
    company_list,  // player_companies, sub_companies_data, rival_companies
    company,       // a company record
    holders,       // a company's ownership or owned_other_stocks
    history,       // stock_price_history, market_cap_history
    category,      // a history's category: its series by company
    series,        // one company's values
    log,           // game_log
    buildings,     // owned_buildings
    tiles,         // map_data
    other,         // anything deeper
};

/// Builds the document like nlohmann's own parser, but refuses duplicate members, deep nesting,
/// long texts and more entries than the game can hold while reading, before the whole tree is
/// built, and appends members without searching (objects stay linear).
class GuardedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(nullptr, 4); }
    bool boolean(bool v) { return put(v, v ? 4 : 5); }
    bool number_integer(number_integer_t v) { return put(v, std::to_string(v).size()); }
    bool number_unsigned(number_unsigned_t v) { return put(v, std::to_string(v).size()); }
    bool number_float(number_float_t v, const string_t& /*text*/) {
        if (!std::isfinite(v)) throw LoadError("数値が大きすぎます");
        return put(v, float_width(v));
    }
    bool string(string_t& v) {
        if (v.size() > kMaxTextBytes) too_long_text(false);
        const std::size_t width = quoted_width(v);
        return put(std::move(v), width);
    }
    bool binary(binary_t& /*bytes*/) { return false; }

    bool start_object(std::size_t /*elements*/) {
        open(Json::object());
        seen_keys_.emplace_back();
        return true;
    }
    bool key(string_t& k) {
        if (k.size() > kMaxTextBytes) too_long_text(true);
        key_width_ = quoted_width(k) + 2;  // "name": 
        if (++members_ > kMaxSaveMembers)
            throw LoadError("セーブファイルの項目が多すぎます（オブジェクトの項目を合わせて " + std::to_string(kMaxSaveMembers) + " 個まで）");
        count_entry();
        auto& members = static_cast<Json::object_t::Container&>(stack_.back().value->get_ref<Json::object_t&>());
        if (already_has(members, k)) throw LoadError("同じオブジェクトに" + bracketed(k) + "が 2 回書かれています");
        members.emplace_back(std::move(k), nullptr);
        slot_ = &members.back().second;
        return true;
    }
    bool end_object() {
        close();
        seen_keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t /*elements*/) {
        open(Json::array());
        return true;
    }
    bool end_array() {
        close();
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
    /// An object or array being read: where it stands, the member it is the value of, its entries.
    struct Open {
        Json* value;
        Place place;
        const std::string* name;  // the member it is the value of (null in an array or at the root)
        std::size_t entries = 0;
    };

    /// True when the object being read already has a member named k. Small objects (records,
    /// tiles) are searched in place; a large one keeps the hashes of its names once it grows past
    /// them, and only a name whose hash is already there is looked for among the members.
    bool already_has(const Json::object_t::Container& members, const string_t& k) {
        const auto named = [&](const auto& m) { return m.first == k; };
        if (members.size() < kLinearSearchLimit) return std::any_of(members.begin(), members.end(), named);
        auto& seen = seen_keys_.back();
        if (seen.empty())
            for (const auto& m : members) seen.insert(std::hash<std::string>{}(m.first));
        if (seen.insert(std::hash<std::string>{}(k)).second) return false;
        return std::any_of(members.begin(), members.end(), named);
    }

    template <class V>
    bool put(V&& v, std::size_t width) {
        written(width);
        place(Json(std::forward<V>(v)));
        return true;
    }

    /// Adds the line a value takes when the game writes the file again (its indentation, its
    /// member's name, the value and ",\n"), refusing a file that would be written larger than a
    /// save file may be: a file the loader takes saves into one it takes.
    void written(std::size_t width) {
        const bool member = !stack_.empty() && stack_.back().value->is_object();
        written_ += 4 * stack_.size() + (member ? key_width_ : 0) + width + 2;
        if (written_ > kMaxSaveFileSize - kWrittenMargin)
            throw LoadError("セーブファイルが大きすぎます（保存し直すと " + std::to_string(kMaxSaveFileSize >> 20) + " MB を超えます）");
    }
    /// A text as the game writes it: quoted, with the characters JSON escapes escaped.
    static std::size_t quoted_width(const std::string& t) {
        std::size_t w = t.size() + 2;
        for (unsigned char c : t)
            if (c < 0x20 || c == '"' || c == '\\') w += c < 0x20 ? 5 : 1;
        return w;
    }
    /// A fraction as the game writes it: the shortest form that reads back, with ".0" when whole.
    static std::size_t float_width(double v) {
        std::array<char, 64> buf{};
        char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
        const std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
        return text.size() + (text.find_first_of(".e") == std::string_view::npos ? 2 : 0);
    }
    Json* place(Json&& v) {
        if (++values_ > kMaxSaveValues)
            throw LoadError("セーブファイルの値が多すぎます（" + std::to_string(kMaxSaveValues) + " 個まで）");
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *stack_.back().value;
        if (top.is_array()) {
            count_entry();
            auto& items = top.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    void open(Json&& container) {
        written(1);
        written_ += 4 * stack_.size() + 3;  // the closing bracket's line
        if (stack_.size() >= kMaxDepth)
            throw LoadError("入れ子が深すぎます（" + std::to_string(kMaxDepth) + " 段まで）");
        const Place at = stack_.empty() ? Place::root : place_of_child();
        const std::string* name = stack_.empty() || stack_.back().value->is_array() ? nullptr : &last_key();
        Json* value = place(std::move(container));
        stack_.push_back({value, at, name});
    }
    void close() {
        if (stack_.back().place == Place::series) history_values_ += stack_.back().entries;
        stack_.pop_back();
    }

    /// The name of the member being read in the innermost object.
    const std::string& last_key() const {
        return static_cast<const Json::object_t::Container&>(stack_.back().value->get_ref<const Json::object_t&>()).back().first;
    }

    /// Where a container opened inside the innermost one stands.
    Place place_of_child() const {
        const Open& parent = stack_.back();
        if (!parent.value->is_object()) return Place::other;  // an element of a list
        switch (parent.place) {
            case Place::root: {
                const std::string& k = last_key();
                if (k == "player_companies" || k == "sub_companies_data" || k == "rival_companies") return Place::company_list;
                if (k == "stock_price_history" || k == "market_cap_history") return Place::history;
                if (k == "game_log") return Place::log;
                if (k == "owned_buildings") return Place::buildings;
                if (k == "map_data") return Place::tiles;
                return Place::section;
            }
            case Place::company_list: return Place::company;
            case Place::company: {
                const std::string& k = last_key();
                return k == "ownership" || k == "owned_other_stocks" ? Place::holders : Place::other;
            }
            case Place::history: return Place::category;
            case Place::category: return Place::series;
            default: return Place::other;
        }
    }

    /// Counts an entry of the innermost container (a member or an element), refusing
    /// more than the game can hold there before reading on.
    void count_entry() {
        Open& c = stack_.back();
        ++c.entries;
        switch (c.place) {
            case Place::company_list:
                if (++companies_ > kMaxCompanies)
                    throw LoadError("会社が多すぎます（3 つの一覧を合わせて " + std::to_string(kMaxCompanies) + " 社まで）");
                break;
            case Place::holders:
                if (c.entries >= kMaxCompanies) too_many(c, "ほかの会社の数 " + std::to_string(kMaxCompanies - 1) + " まで");
                break;
            case Place::category:
                if (c.entries > kMaxCompanies) too_many(c, "会社の数 " + std::to_string(kMaxCompanies) + " まで");
                break;
            case Place::series:
                if (c.entries > kMaxSeriesLength) too_many(c, std::to_string(kMaxSeriesLength) + " か月分まで");
                if (history_values_ + c.entries > kMaxHistoryValues)
                    throw LoadError("株価と時価総額の履歴が長すぎます（2 つの履歴を合わせて " + std::to_string(kMaxHistoryValues) +
                                    " 個の値まで）");
                break;
            case Place::log:
                if (c.entries > kMaxLogEntries)
                    throw LoadError("game_log の記録が多すぎます（" + std::to_string(kMaxLogEntries) + " 件まで）");
                break;
            case Place::buildings:
                if (c.entries > kMaxBuildings)
                    throw LoadError("owned_buildings の建物が多すぎます（マップのタイル数 " + std::to_string(kMaxBuildings) + " まで）");
                break;
            case Place::tiles:
                if (c.entries > kMaxBuildings)
                    throw LoadError("map_data のタイルが多すぎます（" + std::to_string(kMaxBuildings) + " 個まで）");
                break;
            default: break;
        }
    }

    /// Refuses the file: the container at `depth` of the stack has more entries than the game holds.
    [[noreturn]] void too_many(std::size_t depth, std::string_view what, const std::string& limit) const {
        refuse(parts_to(depth, false), std::string("の") + std::string(what) + "が多すぎます（" + limit + "）");
    }
    [[noreturn]] void too_many(const Open& c, const std::string& limit) const {
        too_many(static_cast<std::size_t>(&c - stack_.data()), c.place == Place::holders ? "持ち主" : c.place == Place::series ? "値" : "項目",
                 limit);
    }

    /// Refuses a text longer than the game writes, naming the member it is the value of.
    [[noreturn]] void too_long_text(bool is_key) const {
        refuse(parts_to(stack_.size(), !is_key), "が長すぎます（" + std::to_string(kMaxTextBytes) + " バイトまで）");
    }

    /// The names of the members and entries down to the container at `depth` (and, when asked,
    /// the member being read in it): 「rival_companies」, 「A社」, ownership.
    std::vector<std::string> parts_to(std::size_t depth, bool with_current) const {
        std::vector<std::string> parts;
        const auto entry_name = [&](std::size_t parent, const std::string* name) {
            const Open& p = stack_[parent];
            if (!name) return std::to_string(p.entries) + " 番目";
            const bool keyed = p.place == Place::company_list || p.place == Place::history || p.place == Place::category ||
                               p.place == Place::holders;
            return keyed ? bracketed(*name) : *name;
        };
        for (std::size_t i = 1; i <= depth && i < stack_.size(); ++i) parts.push_back(entry_name(i - 1, stack_[i].name));
        if (with_current && !stack_.empty() && depth == stack_.size()) {
            const Open& top = stack_.back();
            parts.push_back(entry_name(stack_.size() - 1, top.value->is_array() ? nullptr : &last_key()));
        }
        return parts;
    }

    [[noreturn]] static void refuse(const std::vector<std::string>& parts, const std::string& problem) {
        if (parts.empty()) throw LoadError("文字列" + problem);
        if (parts.size() == 1) Where{}.fail(parts[0], problem);
        std::string subject;
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) subject = subject.empty() ? parts[i] : subject + "の" + parts[i];
        Where{parts[0], subject}.fail(parts.back(), problem);
    }

    std::vector<Open> stack_;
    std::vector<std::unordered_set<std::size_t>> seen_keys_;
    Json* slot_ = nullptr;
    std::size_t companies_ = 0;       // in all three company lists
    std::size_t history_values_ = 0;  // in the series read so far, both histories
    std::size_t values_ = 0;          // in the whole file
    std::size_t members_ = 0;         // of every object in the file
    std::size_t written_ = 0;         // bytes of the file as the game would write it again
    std::size_t key_width_ = 0;       // of the member being read, as written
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

/// Where to end the file's text so that it stops just past the first text that is surely longer
/// than the game writes (each escape counted at its shortest), or npos when there is none. The
/// end falls between characters, never inside one or inside an escape.
std::size_t overlong_text_end(std::string_view t) {
    const std::size_t n = t.size();
    const auto high_surrogate = [&](std::size_t i) {  // "\uD800" to "\uDBFF" at i
        return i + 3 < n && (t[i + 2] == 'd' || t[i + 2] == 'D') && std::string_view("89abAB").find(t[i + 3]) != std::string_view::npos;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (t[i] != '"') continue;
        const std::size_t start = i + 1;
        std::size_t escapes = 0;
        for (i = start; i < n && t[i] != '"';) {
            if (t[i] == '\\') {
                const bool unicode = i + 1 < n && t[i + 1] == 'u';
                const bool pair = unicode && high_surrogate(i);
                i += unicode ? 6 : 2;
                ++escapes;
                if (pair) continue;  // its second half follows
            } else {
                ++i;
                if (i < n && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;  // inside a character
            }
            if (i <= n && i - start > kMaxTextBytes + 5 * escapes) return i;
        }
    }
    return std::string_view::npos;
}

/// The characters of the text up to `end`, then a closing quote: what the parser reads to reach
/// the end of an overlong text without gathering the rest of it.
class HeadIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    HeadIterator(std::string_view text, std::size_t at) : text_(text), at_(at) {}
    const char& operator*() const { return at_ < text_.size() ? text_[at_] : kQuote; }
    HeadIterator& operator++() {
        ++at_;
        return *this;
    }
    HeadIterator operator++(int) {
        HeadIterator before = *this;
        ++at_;
        return before;
    }
    bool operator==(const HeadIterator& o) const { return at_ == o.at_; }

private:
    static constexpr char kQuote = '"';
    std::string_view text_;
    std::size_t at_;
};

Json parse_guarded(std::string_view text, std::string& detail) {
    if (text.size() > kMaxSaveFileSize)
        throw LoadError("セーブファイルが大きすぎます（" + std::to_string(kMaxSaveFileSize >> 20) + " MB まで）");
    // the parser would take a NUL byte for the end of the text and ignore whatever follows
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw LoadError("JSON の書式が壊れています（" + std::to_string(line_of(text, nul)) + " 行目に NUL 文字があります）");
    // The parser gathers a text whole before it is handed over: an overlong one is read only as
    // far as needed to refuse it at its place.
    if (const std::size_t end = overlong_text_end(text); end != std::string_view::npos) {
        const std::string_view head = text.substr(0, end);
        GuardedBuilder builder;
        Json::sax_parse(HeadIterator(head, 0), HeadIterator(head, head.size() + 1), &builder);
        throw LoadError(std::to_string(line_of(text, end)) + " 行目の文字列が長すぎます（" + std::to_string(kMaxTextBytes) + " バイトまで）");
    }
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

std::string bracketed(const std::string& name) {
    if (name.size() <= kQuotedNameBytes) return "「" + name + "」";
    std::size_t cut = kQuotedNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return "「" + name.substr(0, cut) + "…」";
}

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
