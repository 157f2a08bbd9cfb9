// Writing the game into its save file and reading it back with every member checked.
#include "state/save_file.hpp"

#include "map/tile_look.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/json_numbers.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using K = CompanyKey;
using B = BuildingKey;
using O = OfficeKey;

constexpr double kExactLimit = 9007199254740992.0;  // 2^53: larger whole numbers lose their last digits
constexpr std::int64_t kMaxWhole = 9007199254740992;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxFileSize = std::size_t{256} << 20;
constexpr std::int64_t kLastCell = kMapSize - 1;
constexpr std::array<std::string_view, 3> kGameModes{"normal", "free_play", "oligopoly"};

// ---------------------------------------------------------------- writing

Json text_or_null(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

Json pair_json(const std::pair<std::int64_t, std::int64_t>& p) { return Json::array({p.first, p.second}); }

Json whole_map_json(const OrderedMap<std::int64_t>& m) {
    Json o = Json::object();
    for (const auto& [k, v] : m) o[k] = v;
    return o;
}

/// Writes a record's carried keys in their order (unknown members in place), then any known key
/// the record does not carry but whose value is set, so that no value is lost.
template <class Key, class Rec, class ValueFn, class IsSetFn, class NameFn>
Json keyed_object(const Rec& rec, const KeyOrder<Key>& keys, ValueFn value, IsSetFn is_set, NameFn name) {
    Json o = Json::object();
    std::size_t extra = 0;
    for (Key k : keys.order()) {
        if (k == Key::extra) {
            if (extra < keys.extras().size()) {
                const auto& [n, v] = keys.extras()[extra++];
                o[n] = v;
            }
            continue;
        }
        o[std::string(name(k))] = value(rec, k);
    }
    for (int i = 0; i < static_cast<int>(Key::extra); ++i) {
        const Key k = static_cast<Key>(i);
        if (!keys.has(k) && is_set(rec, k)) o[std::string(name(k))] = value(rec, k);
    }
    return o;
}

Json office_value(const SalesOfficeRecord& r, O k) {
    switch (k) {
        case O::cash: return json_yen(r.cash);
        case O::type: return r.type;
        case O::annual_sales: return json_yen(r.annual_sales);
        case O::last_annual_sales: return json_yen(r.last_annual_sales);
        case O::extra: break;
    }
    return nullptr;
}

bool office_set(const SalesOfficeRecord& r, O k) {
    switch (k) {
        case O::cash: return r.cash != 0;
        case O::type: return !r.type.empty();
        case O::annual_sales: return r.annual_sales != 0;
        case O::last_annual_sales: return r.last_annual_sales != 0;
        case O::extra: break;
    }
    return false;
}

Json office_json(const SalesOfficeRecord& r) { return keyed_object(r, r.keys, office_value, office_set, office_key_name); }

Json company_value(const CompanyRecord& r, K k) {
    switch (k) {
        case K::name: return r.name;
        case K::cash: return json_yen(r.cash);
        case K::stock_price: return r.stock_price;
        case K::last_stock_price: return r.last_stock_price;
        case K::total_stocks: return r.total_stocks;
        case K::owned_stocks: return r.owned_stocks_is_record ? Json::object() : Json(r.owned_stocks);
        case K::owned_other_stocks: return whole_map_json(r.owned_other_stocks);
        case K::annual_sales: return json_yen(r.annual_sales);
        case K::last_annual_sales: return json_yen(r.last_annual_sales);
        case K::start_year: return r.start_year;
        case K::color: return r.color;
        case K::is_main: return r.is_main;
        case K::status: return r.status;
        case K::loan_data: {
            Json o = Json::object();
            o["amount"] = json_yen(r.loan_data.amount);
            o["due_year"] = r.loan_data.due_year;
            return o;
        }
        case K::sales_offices: {
            Json o = Json::object();
            for (const auto& [n, office] : r.sales_offices) o[n] = office_json(office);
            return o;
        }
        case K::hq_levels: return whole_map_json(r.hq_levels);
        case K::parent_company: return text_or_null(r.parent_company);
        case K::ownership: {
            Json o = Json::object();
            for (const auto& [holder, fraction] : r.ownership) o[holder] = fraction;
            return o;
        }
        case K::is_investment: return r.is_investment;
        case K::is_securities: return r.is_securities;
        case K::is_real_estate: return r.is_real_estate;
        case K::is_chain_store: return r.is_chain_store;
        case K::specialty_brand: return text_or_null(r.specialty_brand);
        case K::is_joint_venture: return r.is_joint_venture;
        case K::last_takeover_year: return r.last_takeover_year;
        case K::merged_into: return text_or_null(r.merged_into);
        case K::extra: break;
    }
    return nullptr;
}

bool company_set(const CompanyRecord& r, K k) {
    switch (k) {
        case K::name: return !r.name.empty();
        case K::cash: return r.cash != 0;
        case K::stock_price: return r.stock_price != 0;
        case K::last_stock_price: return r.last_stock_price != 0;
        case K::total_stocks: return r.total_stocks != 0;
        case K::owned_stocks: return r.owned_stocks != 0 || r.owned_stocks_is_record;
        case K::owned_other_stocks: return !r.owned_other_stocks.empty();
        case K::annual_sales: return r.annual_sales != 0;
        case K::last_annual_sales: return r.last_annual_sales != 0;
        case K::start_year: return r.start_year != 0;
        case K::color: return !r.color.empty();
        case K::is_main: return r.is_main;
        case K::status: return !r.status.empty();
        case K::loan_data: return r.loan_data != LoanRecord{};
        case K::sales_offices: return !r.sales_offices.empty();
        case K::hq_levels: return !r.hq_levels.empty();
        case K::parent_company: return !r.parent_company.empty();
        case K::ownership: return !r.ownership.empty();
        case K::is_investment: return r.is_investment;
        case K::is_securities: return r.is_securities;
        case K::is_real_estate: return r.is_real_estate;
        case K::is_chain_store: return r.is_chain_store;
        case K::specialty_brand: return !r.specialty_brand.empty();
        case K::is_joint_venture: return r.is_joint_venture;
        case K::last_takeover_year: return r.last_takeover_year != 0;
        case K::merged_into: return !r.merged_into.empty();
        case K::extra: break;
    }
    return false;
}

Json company_json(const CompanyRecord& r) { return keyed_object(r, r.keys, company_value, company_set, company_key_name); }

Json companies_json(const OrderedMap<CompanyRecord>& companies) {
    Json o = Json::object();
    for (const auto& [name, rec] : companies) o[name] = company_json(rec);
    return o;
}

Json building_value(const BuildingRecord& r, B k) {
    switch (k) {
        case B::name: return r.name;
        case B::internal_name: return r.internal_name;
        case B::owner: return r.owner;
        case B::type: return r.type;
        case B::x: return r.x;
        case B::y: return r.y;
        case B::level: return r.level;
        case B::population: return r.population;
        case B::products_in_stock: return r.products_in_stock;
        case B::supplied_count: return r.supplied_count;
        case B::branch_name: return r.branch_name;
        case B::extra: break;
    }
    return nullptr;
}

bool building_set(const BuildingRecord& r, B k) {
    switch (k) {
        case B::name: return !r.name.empty();
        case B::internal_name: return !r.internal_name.empty();
        case B::owner: return !r.owner.empty();
        case B::type: return !r.type.empty();
        case B::x: return r.x != 0;
        case B::y: return r.y != 0;
        case B::level: return r.level != 1;
        case B::population: return r.population != 0;
        case B::products_in_stock: return r.products_in_stock != 0;
        case B::supplied_count: return r.supplied_count != 0;
        case B::branch_name:  // an office runs the building only while the record carries the key
        case B::extra: break;
    }
    return false;
}

Json building_json(const BuildingRecord& r) {
    return keyed_object(r, r.keys, building_value, building_set, building_key_name);
}

Json landmark_json(const LandmarkInfo& l) {
    Json o = Json::object();
    o["cost"] = json_yen(l.cost);
    o["size"] = pair_json(l.size);
    o["research_required"] = l.research_required;
    o["effect_description"] = l.effect_description;
    o["is_built"] = l.is_built;
    o["pos"] = l.pos ? pair_json(*l.pos) : Json(nullptr);
    return o;
}

template <class ValueFn>
Json history_json(const HistorySeries& h, ValueFn value) {
    Json o = Json::object();
    for (const auto& [category, series] : h) {
        Json c = Json::object();
        for (const auto& [name, values] : series) {
            Json a = Json::array();
            for (double v : values) a.push_back(value(v));
            c[name] = std::move(a);
        }
        o[category] = std::move(c);
    }
    return o;
}

Json tile_json(const MapTile& t) {
    Json o = Json::object();
    o["x"] = t.x;
    o["y"] = t.y;
    o["map_type"] = tile_type_name(t.map_type);
    o["population"] = t.population;
    o["owner"] = text_or_null(t.owner);
    o["building_name"] = t.building_name;
    o["level"] = t.level;
    o["is_landmark_part"] = t.is_landmark_part;
    o["landmark_name"] = text_or_null(t.landmark_name);
    return o;
}

// ---------------------------------------------------------------- parsing

/// A save file that cannot be taken into the game; the text is shown to the player.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
        if (!seen_keys_.back().insert(k).second) throw LoadError("同じオブジェクトに「" + k + "」が 2 回書かれています");
        auto& members = static_cast<Json::object_t::Container&>(stack_.back()->get_ref<Json::object_t&>());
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

    std::vector<Json*> stack_;
    std::vector<std::unordered_set<std::string>> seen_keys_;
    Json* slot_ = nullptr;
};

std::size_t line_of(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

/// Parses the file's text; any fault becomes a LoadError with a reason the player can act on.
Json parse_guarded(std::string_view text, std::string& detail) {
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

// ---------------------------------------------------------------- reading values

/// Where a value stands in the file, for the reason shown when it is wrong.
struct Where {
    std::string section;  // the top-level member
    std::string subject;  // the entry within it, e.g. 「A社」

    [[noreturn]] void fail(std::string_view key, std::string_view problem) const {
        std::string m = section.empty() ? std::string() : section + " が壊れています: ";
        std::string what = subject;
        if (!key.empty()) what = subject.empty() ? std::string(key) : spaced(subject + "の", key);
        throw LoadError(m + spaced(what.empty() ? section : what, problem));
    }
    /// Joins two parts of a reason, with a space where a name in Latin letters meets Japanese.
    static std::string spaced(const std::string& a, std::string_view b) {
        const bool latin = (!a.empty() && static_cast<unsigned char>(a.back()) < 0x80) ||
                           (!b.empty() && static_cast<unsigned char>(b.front()) < 0x80);
        return a + (latin ? " " : "") + std::string(b);
    }
    Where inner(const std::string& more) const { return {section, subject.empty() ? more : subject + "の" + more}; }
};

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

double number(const Json& j, const Where& w, std::string_view key, double lo = -kInf, double hi = kInf) {
    if (!j.is_number()) w.fail(key, "が数値ではありません");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) out_of_range(j, w, key, range_text(lo, hi));
    return v;
}

std::int64_t whole(const Json& j, const Where& w, std::string_view key, std::int64_t lo, std::int64_t hi = kMaxWhole) {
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

template <class Key>
std::optional<Key> key_named(std::string_view name, std::string_view (*key_name)(Key)) {
    for (int i = 0; i < static_cast<int>(Key::extra); ++i) {
        const Key k = static_cast<Key>(i);
        if (key_name(k) == name) return k;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- reading records

SalesOfficeRecord read_office(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    SalesOfficeRecord r;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& m = it.key();
        const Json& v = it.value();
        const std::optional<O> k = key_named(m, office_key_name);
        if (!k) {
            r.keys.add_extra(m, v);
            continue;
        }
        r.keys.add(*k);
        switch (*k) {
            case O::cash: r.cash = number(v, w, m); break;
            case O::type: r.type = text(v, w, m); break;
            case O::annual_sales: r.annual_sales = number(v, w, m); break;
            case O::last_annual_sales: r.last_annual_sales = number(v, w, m); break;
            case O::extra: break;
        }
    }
    return r;
}

LoanRecord read_loan(const Json& j, const Where& w) {
    object(j, w, "loan_data");
    LoanRecord loan;
    if (const Json* v = member(j, "amount")) loan.amount = number(*v, w, "loan_data の amount", 0);
    if (const Json* v = member(j, "due_year")) loan.due_year = whole(*v, w, "loan_data の due_year", 0);
    return loan;
}

CompanyRecord read_company(const std::string& map_key, const Json& j, const Where& where) {
    const Where w = where.inner(bracketed(map_key));
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    CompanyRecord r;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& m = it.key();
        const Json& v = it.value();
        const std::optional<K> k = key_named(m, company_key_name);
        if (!k) {
            r.keys.add_extra(m, v);
            continue;
        }
        r.keys.add(*k);
        switch (*k) {
            case K::name: r.name = text(v, w, m); break;
            case K::cash: r.cash = number(v, w, m); break;
            case K::stock_price: r.stock_price = number(v, w, m, 0); break;
            case K::last_stock_price: r.last_stock_price = number(v, w, m, 0); break;
            case K::total_stocks: r.total_stocks = whole(v, w, m, 0); break;
            case K::owned_stocks:
                if (v.is_object()) {
                    if (!v.empty()) w.fail(m, "が整数でも空のオブジェクトでもありません");
                    r.owned_stocks_is_record = true;
                } else {
                    r.owned_stocks = whole(v, w, m, 0);
                }
                break;
            case K::owned_other_stocks: r.owned_other_stocks = read_whole_map(v, w, m, 0); break;
            case K::annual_sales: r.annual_sales = number(v, w, m); break;
            case K::last_annual_sales: r.last_annual_sales = number(v, w, m); break;
            case K::start_year: r.start_year = whole(v, w, m, 0); break;
            case K::color: r.color = text(v, w, m); break;
            case K::is_main: r.is_main = boolean(v, w, m); break;
            case K::status: r.status = text(v, w, m); break;
            case K::loan_data: r.loan_data = read_loan(v, w); break;
            case K::sales_offices:
                object(v, w, m);
                for (auto o = v.begin(); o != v.end(); ++o)
                    r.sales_offices.set(o.key(), read_office(o.value(), w.inner("営業所" + bracketed(o.key()))));
                break;
            case K::hq_levels: r.hq_levels = read_whole_map(v, w, m, 0); break;
            case K::parent_company: r.parent_company = text_or_empty(v, w, m); break;
            case K::ownership:
                object(v, w, m);
                for (auto o = v.begin(); o != v.end(); ++o)
                    r.ownership.set(o.key(), number(o.value(), w, m + bracketed(o.key()), 0, 1));
                break;
            case K::is_investment: r.is_investment = boolean(v, w, m); break;
            case K::is_securities: r.is_securities = boolean(v, w, m); break;
            case K::is_real_estate: r.is_real_estate = boolean(v, w, m); break;
            case K::is_chain_store: r.is_chain_store = boolean(v, w, m); break;
            case K::specialty_brand: r.specialty_brand = text_or_empty(v, w, m); break;
            case K::is_joint_venture: r.is_joint_venture = boolean(v, w, m); break;
            case K::last_takeover_year: r.last_takeover_year = whole(v, w, m, 0); break;
            case K::merged_into: r.merged_into = text_or_empty(v, w, m); break;
            case K::extra: break;
        }
    }
    if (!r.has(K::name)) w.fail("name", "がありません");
    if (!r.has(K::status)) w.fail("status", "がありません");
    if (r.name != map_key) w.fail("name", "が一覧の名前と違います: " + bracketed(r.name));
    if (r.name.empty()) w.fail("name", "が空です");
    return r;
}

OrderedMap<CompanyRecord> read_companies(const Json& j, std::string_view section) {
    const Where w{std::string(section), {}};
    object(j, {}, section);
    OrderedMap<CompanyRecord> companies;
    for (auto it = j.begin(); it != j.end(); ++it) companies.set(it.key(), read_company(it.key(), it.value(), w));
    return companies;
}

BuildingRecord read_building(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    BuildingRecord r;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& m = it.key();
        const Json& v = it.value();
        const std::optional<B> k = key_named(m, building_key_name);
        if (!k) {
            r.keys.add_extra(m, v);
            continue;
        }
        r.keys.add(*k);
        switch (*k) {
            case B::name: r.name = text(v, w, m); break;
            case B::internal_name: r.internal_name = text(v, w, m); break;
            case B::owner: r.owner = text(v, w, m); break;
            case B::type: r.type = text(v, w, m); break;
            case B::x: r.x = whole(v, w, m, 0, kLastCell); break;
            case B::y: r.y = whole(v, w, m, 0, kLastCell); break;
            case B::level: r.level = whole(v, w, m, 1); break;
            case B::population: r.population = whole(v, w, m, 0); break;
            case B::products_in_stock: r.products_in_stock = whole(v, w, m, 0); break;
            case B::supplied_count: r.supplied_count = whole(v, w, m, 0); break;
            case B::branch_name: r.branch_name = text_or_empty(v, w, m); break;
            case B::extra: break;
        }
    }
    for (B required : {B::name, B::owner, B::type, B::x, B::y})
        if (!r.keys.has(required)) w.fail(building_key_name(required), "がありません");
    return r;
}

LandmarkInfo read_landmark(const std::string& name, const Json& j, const Where& where) {
    const Where w = where.inner(bracketed(name));
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    static const OrderedMap<LandmarkInfo> catalogue = default_landmark_data();
    const LandmarkInfo* known = catalogue.find(name);
    LandmarkInfo l = known ? *known : LandmarkInfo{};
    if (const Json* v = member(j, "cost")) l.cost = number(*v, w, "cost", 0);
    if (const Json* v = member(j, "size")) l.size = read_pair(*v, w, "size", 1, kMapSize);
    if (const Json* v = member(j, "research_required")) l.research_required = text_or_empty(*v, w, "research_required");
    if (const Json* v = member(j, "effect_description")) l.effect_description = text_or_empty(*v, w, "effect_description");
    if (const Json* v = member(j, "is_built")) l.is_built = boolean(*v, w, "is_built");
    if (const Json* v = member(j, "pos")) {
        if (v->is_null())
            l.pos.reset();
        else
            l.pos = read_pair(*v, w, "pos", 0, kLastCell);
    }
    return l;
}

HistorySeries read_history(const Json& j, std::string_view section) {
    const Where top{};
    object(j, top, section);
    HistorySeries h;
    for (auto c = j.begin(); c != j.end(); ++c) {
        const Where w{std::string(section), bracketed(c.key())};
        if (!c.value().is_object()) w.fail("", "がオブジェクトではありません");
        auto& category = h[c.key()];
        for (auto s = c.value().begin(); s != c.value().end(); ++s) {
            array(s.value(), w, bracketed(s.key()));
            std::vector<double> values;
            values.reserve(s.value().size());
            for (const Json& v : s.value()) values.push_back(number(v, w, bracketed(s.key()) + "の値"));
            category.set(s.key(), std::move(values));
        }
    }
    return h;
}

MapTile read_tile(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    for (std::string_view required : {"x", "y", "map_type", "population", "owner", "building_name"})
        if (!member(j, required)) w.fail(required, "がありません");
    MapTile t;
    t.x = static_cast<int>(whole(*member(j, "x"), w, "x", 0, kLastCell));
    t.y = static_cast<int>(whole(*member(j, "y"), w, "y", 0, kLastCell));
    const std::string type = text(*member(j, "map_type"), w, "map_type");
    if (!parse_tile_type(type, t.map_type)) w.fail("map_type", "が不明な種類です: " + bracketed(type));
    t.population = whole(*member(j, "population"), w, "population", 0);
    t.owner = text_or_empty(*member(j, "owner"), w, "owner");
    t.building_name = text_or_empty(*member(j, "building_name"), w, "building_name");
    if (const Json* v = member(j, "level")) t.level = whole(*v, w, "level", 1);
    if (const Json* v = member(j, "is_landmark_part")) t.is_landmark_part = boolean(*v, w, "is_landmark_part");
    if (const Json* v = member(j, "landmark_name")) t.landmark_name = text_or_empty(*v, w, "landmark_name");
    return t;
}

void read_map(const Json& j, MapGrid& map) {
    const Where top{};
    array(j, top, "map_data");
    map.clear();
    if (j.empty()) return;
    constexpr std::size_t cells = static_cast<std::size_t>(kMapSize) * kMapSize;
    if (j.size() != cells)
        throw LoadError("map_data が壊れています: タイルが " + std::to_string(j.size()) + " 個あります（" +
                        std::to_string(cells) + " 個必要）");
    std::vector<MapTile> tiles(cells);
    std::vector<bool> seen(cells, false);
    for (std::size_t i = 0; i < j.size(); ++i) {
        MapTile t = read_tile(j[i], Where{"map_data", std::to_string(i + 1) + " 番目のタイル"});
        const auto cell = static_cast<std::size_t>(t.y * kMapSize + t.x);
        if (seen[cell])
            throw LoadError("map_data が壊れています: (" + std::to_string(t.x) + ", " + std::to_string(t.y) +
                            ") のタイルが 2 つあります");
        seen[cell] = true;
        tiles[cell] = std::move(t);
    }
    map.assign(std::move(tiles));
}

/// Fills a fresh game from the document; throws LoadError at the first fault.
void read_game(const Json& root, GameData& g, MapGrid& map) {
    if (!root.is_object()) throw LoadError("ファイルの中身が JSON のオブジェクトではありません");
    const Where top{};
    g.player_companies.clear();
    g.stock_price_history.clear();
    g.market_cap_history.clear();

    if (const Json* v = member(root, "game_year")) g.game_year = whole(*v, top, "game_year", 1);
    if (const Json* v = member(root, "game_month")) g.game_month = whole(*v, top, "game_month", 1, 12);
    if (const Json* v = member(root, "game_mode")) {
        g.game_mode = text(*v, top, "game_mode");
        if (std::find(kGameModes.begin(), kGameModes.end(), g.game_mode) == kGameModes.end())
            top.fail("game_mode", "が不明なモードです: " + bracketed(g.game_mode) + "（normal / free_play / oligopoly）");
    }
    if (const Json* v = member(root, "current_player_company_name"))
        g.current_player_company_name = text(*v, top, "current_player_company_name");
    if (const Json* v = member(root, "player_companies")) g.player_companies = read_companies(*v, "player_companies");
    if (const Json* v = member(root, "sub_companies_data")) g.sub_companies_data = read_companies(*v, "sub_companies_data");
    if (const Json* v = member(root, "rival_companies")) g.rival_companies = read_companies(*v, "rival_companies");
    if (const Json* v = member(root, "owned_buildings")) {
        array(*v, top, "owned_buildings");
        for (std::size_t i = 0; i < v->size(); ++i)
            g.owned_buildings.push_back(read_building((*v)[i], Where{"owned_buildings", std::to_string(i + 1) + " 番目の建物"}));
    }
    if (const Json* v = member(root, "restaurant_brands")) {
        object(*v, top, "restaurant_brands");
        for (auto it = v->begin(); it != v->end(); ++it) {
            const Where w{"restaurant_brands", bracketed(it.key())};
            if (!it.value().is_object()) w.fail("", "がオブジェクトではありません");
            BrandRecord brand;
            if (const Json* c = member(it.value(), "cost")) brand.cost = number(*c, w, "cost", 0);
            if (const Json* t = member(it.value(), "type")) brand.type = text(*t, w, "type");
            g.restaurant_brands.set(it.key(), std::move(brand));
        }
    }
    if (const Json* v = member(root, "landmark_data")) {
        object(*v, top, "landmark_data");
        g.landmark_data.clear();
        const Where w{"landmark_data", {}};
        for (auto it = v->begin(); it != v->end(); ++it) g.landmark_data.set(it.key(), read_landmark(it.key(), it.value(), w));
    }
    if (const Json* v = member(root, "research_points")) g.research_points = whole(*v, top, "research_points", 0);
    if (const Json* v = member(root, "unlocked_techs")) {
        array(*v, top, "unlocked_techs");
        const Where w{"unlocked_techs", {}};
        for (std::size_t i = 0; i < v->size(); ++i) {
            std::string tech = text((*v)[i], w, std::to_string(i + 1) + " 番目の技術キー");
            if (std::find(g.unlocked_techs.begin(), g.unlocked_techs.end(), tech) == g.unlocked_techs.end())
                g.unlocked_techs.push_back(std::move(tech));
        }
    }
    if (const Json* v = member(root, "stock_price_history")) g.stock_price_history = read_history(*v, "stock_price_history");
    if (const Json* v = member(root, "market_cap_history")) g.market_cap_history = read_history(*v, "market_cap_history");
    if (const Json* v = member(root, "game_log")) {
        array(*v, top, "game_log");
        const Where w{"game_log", {}};
        for (std::size_t i = 0; i < v->size(); ++i) g.game_log.push_back(text((*v)[i], w, std::to_string(i + 1) + " 番目の記録"));
    }
    if (const Json* v = member(root, "map_data")) read_map(*v, map);

    const std::array<std::pair<std::string_view, const OrderedMap<CompanyRecord>*>, 3> families{
        {{"player_companies", &g.player_companies},
         {"sub_companies_data", &g.sub_companies_data},
         {"rival_companies", &g.rival_companies}}};
    for (std::size_t a = 0; a < families.size(); ++a)
        for (std::size_t b = a + 1; b < families.size(); ++b)
            for (const auto& [name, rec] : *families[b].second)
                if (families[a].second->contains(name))
                    throw LoadError("会社" + bracketed(name) + "が " + std::string(families[a].first) + " と " +
                                    std::string(families[b].first) + " の両方にあります");
    if (!g.player_companies.contains(g.current_player_company_name))
        throw LoadError("current_player_company_name の" + bracketed(g.current_player_company_name) +
                        "が player_companies にありません");

    g.ensure_history_categories();
    if (std::find(g.unlocked_techs.begin(), g.unlocked_techs.end(), "high_rise") != g.unlocked_techs.end()) {
        auto [name, row] = tower_mansion_row();
        if (!g.building_data_info.contains(name)) g.building_data_info.set(name, std::move(row));
    }
    g.sync_current_company_data();
}

LoadResult load_failure(const std::string& reason, std::string_view origin, std::string_view detail = {}) {
    std::string console = "セーブファイルを読み込めません (" + std::string(origin) + "): " + reason;
    if (!detail.empty()) console += " [" + std::string(detail) + "]";
    return {false, "読み込みエラー: " + reason, std::move(console)};
}

LoadResult load_text(std::string_view text, GameData& data, MapGrid& map, std::string_view origin) {
    std::string detail;
    try {
        const Json root = parse_guarded(text, detail);
        GameData fresh;
        MapGrid fresh_map;
        read_game(root, fresh, fresh_map);
        settle_all_tiles(fresh, fresh_map);  // as a rebuilt map: office names and residents' tiles
        data = std::move(fresh);
        map = std::move(fresh_map);
        return {true, std::string(kLoadSucceeded), {}};
    } catch (const LoadError& e) {
        return load_failure(e.what(), origin, detail);
    } catch (const std::exception& e) {
        return load_failure("ファイルを読み取れません", origin, e.what());
    }
}

// ---------------------------------------------------------------- files

/// The system's reason for a failed file operation, in words a player understands.
std::string errno_text(int err) {
    std::string_view plain;
    switch (err) {
        case ENOENT: plain = "フォルダが見つかりません"; break;
        case ENOTDIR: plain = "保存先のフォルダがフォルダではありません"; break;
        case EACCES:
        case EPERM: plain = "書き込む権限がありません"; break;
        case EROFS: plain = "読み取り専用の場所です"; break;
        case ENOSPC:
        case EDQUOT: plain = "ディスクの空きが足りません"; break;
        case EFBIG: plain = "ファイルが大きすぎます"; break;
        case EISDIR: plain = "同じ名前のフォルダがあります"; break;
        case EIO: plain = "ディスクの読み書きに失敗しました"; break;
        default: break;
    }
    const std::string system = std::generic_category().message(err);
    return plain.empty() ? system : std::string(plain) + "（" + system + "）";
}

SaveResult save_failure(const std::string& error, const fs::path& file) {
    return {false, "保存エラー: " + error, "セーブに失敗しました (" + file.string() + "): " + error};
}

/// A temporary file that is removed unless it has been renamed into place.
struct TempFile {
    int fd = -1;
    fs::path path;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

/// Makes the rename itself durable; some file systems cannot, and the save is complete anyway.
void sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string save_to_string(const GameData& data, const MapGrid& map) {
    Json root = Json::object();
    root["game_year"] = data.game_year;
    root["game_month"] = data.game_month;
    root["game_mode"] = data.game_mode;
    root["current_player_company_name"] = data.current_player_company_name;
    root["player_companies"] = companies_json(data.player_companies);
    root["sub_companies_data"] = companies_json(data.sub_companies_data);
    root["rival_companies"] = companies_json(data.rival_companies);
    Json buildings = Json::array();
    for (const BuildingRecord& b : data.owned_buildings) buildings.push_back(building_json(b));
    root["owned_buildings"] = std::move(buildings);
    Json brands = Json::object();
    for (const auto& [name, brand] : data.restaurant_brands) {
        Json b = Json::object();
        b["cost"] = json_yen(brand.cost);
        b["type"] = brand.type;
        brands[name] = std::move(b);
    }
    root["restaurant_brands"] = std::move(brands);
    Json landmarks = Json::object();
    for (const auto& [name, landmark] : data.landmark_data) landmarks[name] = landmark_json(landmark);
    root["landmark_data"] = std::move(landmarks);
    root["research_points"] = data.research_points;
    root["unlocked_techs"] = data.unlocked_techs;
    root["stock_price_history"] = history_json(data.stock_price_history, [](double v) { return Json(v); });
    root["market_cap_history"] = history_json(data.market_cap_history, json_yen);
    root["game_log"] = data.game_log;
    Json tiles = Json::array();
    for (const MapTile& t : map.tiles()) tiles.push_back(tile_json(t));
    root["map_data"] = std::move(tiles);
    return root.dump(4, ' ', false);
}

SaveResult save_game(const GameData& data, const MapGrid& map, const fs::path& file) {
    std::string text;
    try {
        text = save_to_string(data, map);
    } catch (const std::exception& e) {
        return save_failure(std::string("セーブデータを作れません: ") + e.what(), file);
    }
    if (!file.has_filename()) return save_failure("保存先にファイル名がありません", file);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");

    TempFile tmp;
    fs::path candidate;
    int open_error = 0;
    for (int attempt = 0; attempt < 100 && tmp.fd < 0; ++attempt) {
        candidate = dir / (file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        open_error = errno;
        if (fd >= 0) {
            tmp.fd = fd;
            tmp.path = candidate;
        } else if (open_error != EEXIST) {
            break;
        }
    }
    if (tmp.fd < 0)
        return save_failure("一時ファイルを作れません: " + errno_text(open_error) + " [" + candidate.string() + "]", file);

    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(tmp.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return save_failure("書き込めません: " + errno_text(errno), file);
        if (n == 0) return save_failure("書き込みが途中で止まりました", file);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(tmp.fd) != 0) return save_failure("ディスクに書き込めません: " + errno_text(errno), file);
    const int closed = ::close(tmp.fd);
    tmp.fd = -1;
    if (closed != 0) return save_failure("書き込みを完了できません: " + errno_text(errno), file);
    if (::rename(tmp.path.c_str(), file.c_str()) != 0)
        return save_failure("セーブファイルを置き換えられません: " + errno_text(errno), file);
    tmp.path.clear();
    sync_directory(dir);
    return {true, std::string(kSaveSucceeded), {}};
}

LoadResult load_from_string(std::string_view text, GameData& data, MapGrid& map) {
    return load_text(text, data, map, "テキスト");
}

LoadResult load_game(const fs::path& file, GameData& data, MapGrid& map) {
    const std::string origin = file.string();
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return {false, std::string(kSaveFileMissing), "セーブファイルが見つかりません (" + origin + ")"};
        }
        return load_failure("セーブファイルを開けません: " + errno_text(err), origin);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return load_failure("セーブファイルを調べられません: " + errno_text(errno), origin);
    if (!S_ISREG(st.st_mode)) return load_failure("セーブファイルが普通のファイルではありません（フォルダなど）", origin);
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileSize) return load_failure("セーブファイルが大きすぎます", origin);

    std::string text;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return load_failure("セーブファイルを読めません: " + errno_text(errno), origin);
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > kMaxFileSize) return load_failure("セーブファイルが大きすぎます", origin);
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return load_text(text, data, map, origin);
}

fs::path get_save_path(const fs::path& exe_dir) { return exe_dir / kSaveFileName; }

}  // namespace mg
