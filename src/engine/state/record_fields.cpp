// The tables of a company's, a sales office's and a building's members, and the forms their values take in the save file.
#include "state/record_fields.hpp"

#include <cstdint>
#include <optional>
#include <utility>

#include "state/json_numbers.hpp"
#include "state/load_checks.hpp"
#include "state/map_grid.hpp"
#include "state/value_ranges.hpp"

namespace mg::save {
namespace {

using K = CompanyKey;
using O = OfficeKey;
using B = BuildingKey;
using C = CompanyRecord;
using S = SalesOfficeRecord;
using R = BuildingRecord;

constexpr std::int64_t kLastCell = kMapSize - 1;

// ---------------------------------------------------------------- forms of values

/// A text, required to be a string.
struct Text {
    static Json write(const std::string& s) { return s; }
    std::string read(const Json& j, const Where& w, const std::string& m) const { return text(j, w, m); }
};

/// A text that may be none: written as null when empty, null read as empty.
struct TextOrNull {
    static Json write(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }
    std::string read(const Json& j, const Where& w, const std::string& m) const { return text_or_empty(j, w, m); }
};

/// A text where null reads as empty, written as it stands.
struct TextNullable {
    static Json write(const std::string& s) { return s; }
    std::string read(const Json& j, const Where& w, const std::string& m) const { return text_or_empty(j, w, m); }
};

/// A yen amount: written as an integer when whole.
struct Yen {
    double lo = -kMaxYen;
    double hi = kMaxYen;
    static Json write(double v) { return json_yen(v); }
    double read(const Json& j, const Where& w, const std::string& m) const { return number(j, w, m, lo, hi); }
};

/// A number written as it stands (prices and fractions keep their fractional form).
struct Real {
    double lo = -kMaxYen;
    double hi = kMaxYen;
    static Json write(double v) { return v; }
    double read(const Json& j, const Where& w, const std::string& m) const { return number(j, w, m, lo, hi); }
    /// The value when it is sound, without putting a reason into words.
    std::optional<double> quick(const Json& j) const {
        if (!j.is_number()) return std::nullopt;
        const double v = j.get<double>();
        return v >= lo && v <= hi ? std::optional<double>(v) : std::nullopt;
    }
};

/// A whole number between lo and hi.
struct Whole {
    std::int64_t lo = 0;
    std::int64_t hi = kMaxCount;
    static Json write(std::int64_t v) { return v; }
    std::int64_t read(const Json& j, const Where& w, const std::string& m) const { return whole(j, w, m, lo, hi); }
    /// The value when it is written as an integer in range, without putting a reason into words.
    std::optional<std::int64_t> quick(const Json& j) const {
        if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)))
            return std::nullopt;
        const std::int64_t v = j.get<std::int64_t>();
        return v >= lo && v <= hi ? std::optional<std::int64_t>(v) : std::nullopt;
    }
};

struct Flag {
    static Json write(bool v) { return v; }
    bool read(const Json& j, const Where& w, const std::string& m) const { return boolean(j, w, m); }
};

/// An object of named values of one form, e.g. holdings by company.
template <class Value, class Form>
struct NamedValues {
    Form form;
    static Json write(const OrderedMap<Value>& m) {
        Json o = Json::object();
        for (const auto& [name, v] : m) o[name] = Form::write(v);
        return o;
    }
    OrderedMap<Value> read(const Json& j, const Where& w, const std::string& m) const {
        object(j, w, m);
        OrderedMap<Value> values;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // the entry's label is put into words only for a value that is refused
            const std::optional<Value> quick = form.quick(it.value());
            values.set(it.key(), quick ? *quick : form.read(it.value(), w, m + bracketed(it.key())));
        }
        return values;
    }
};

/// A company's loan: {"amount": yen, "due_year": year}.
struct Loan {
    static Json write(const LoanRecord& loan) {
        Json o = Json::object();
        o["amount"] = json_yen(loan.amount);
        o["due_year"] = loan.due_year;
        return o;
    }
    LoanRecord read(const Json& j, const Where& w, const std::string& m) const {
        object(j, w, m);
        LoanRecord loan;
        if (const Json* v = member(j, "amount")) loan.amount = number(*v, w, m + " の amount", 0, kMaxYen);
        if (const Json* v = member(j, "due_year")) loan.due_year = whole(*v, w, m + " の due_year", 0, kMaxYear);
        return loan;
    }
};

/// A company's sales offices, each a record of its own kind.
struct Offices {
    static Json write(const OrderedMap<SalesOfficeRecord>& offices) {
        Json o = Json::object();
        for (const auto& [name, office] : offices) o[name] = write_record(office, office_fields());
        return o;
    }
    OrderedMap<SalesOfficeRecord> read(const Json& j, const Where& w, const std::string& m) const {
        object(j, w, m);
        OrderedMap<SalesOfficeRecord> offices;
        for (auto o = j.begin(); o != j.end(); ++o) {
            const Where at = w.inner("営業所" + bracketed(o.key()));
            SalesOfficeRecord office = read_record(o.value(), at, office_fields());
            check_office(office, at);
            offices.set(o.key(), std::move(office));
        }
        return offices;
    }
};

/// The value a member has in a record that does not carry it.
template <class Rec>
const Rec& fresh() {
    static const Rec r{};
    return r;
}

template <class M>
struct MemberOf;
template <class Rec, class V>
struct MemberOf<V Rec::*> {
    using Record = Rec;
    using Value = V;
};

/// A member stored in one field of the record, in the given form; it holds a value when it
/// differs from a fresh record's.
template <auto Member, auto Form>
constexpr auto plain() {
    using Rec = typename MemberOf<decltype(Member)>::Record;
    return FieldIo<Rec>{
        [](const Rec& r) -> Json { return Form.write(r.*Member); },
        [](const Rec& r) { return r.*Member != fresh<Rec>().*Member; },
        [](Rec& r, const Json& v, const Where& w, const std::string& m) { r.*Member = Form.read(v, w, m); },
    };
}

/// A member written only while the record carries its key.
template <auto Member, auto Form>
constexpr auto carried() {
    using Rec = typename MemberOf<decltype(Member)>::Record;
    FieldIo<Rec> io = plain<Member, Form>();
    io.is_set = [](const Rec&) { return false; };
    return io;
}

// A founded subsidiary carries an empty record in place of its own share count.
constexpr FieldIo<C> kOwnedStocks{
    [](const C& r) -> Json { return r.owned_stocks_is_record ? Json::object() : Json(r.owned_stocks); },
    [](const C& r) { return r.owned_stocks != 0 || r.owned_stocks_is_record; },
    [](C& r, const Json& v, const Where& w, const std::string& m) {
        if (v.is_object()) {
            if (!v.empty()) w.fail(m, "が整数でも空のオブジェクトでもありません");
            r.owned_stocks_is_record = true;
        } else {
            r.owned_stocks = whole(v, w, m, 0, kMaxCount);
        }
    },
};

constexpr Whole kCount{};
constexpr Whole kYear{0, kMaxYear};
constexpr Whole kCell{0, kLastCell};
constexpr NamedValues<std::int64_t, Whole> kCounts{};

// ---------------------------------------------------------------- the tables

constexpr FieldTable<C, K> kCompanyFields{{
    {K::name, "name", plain<&C::name, Text{}>()},
    {K::cash, "cash", plain<&C::cash, Yen{}>()},
    {K::stock_price, "stock_price", plain<&C::stock_price, Real{0, kMaxYen}>()},
    {K::last_stock_price, "last_stock_price", plain<&C::last_stock_price, Real{0, kMaxYen}>()},
    {K::total_stocks, "total_stocks", plain<&C::total_stocks, kCount>()},
    {K::owned_stocks, "owned_stocks", kOwnedStocks},
    {K::owned_other_stocks, "owned_other_stocks", plain<&C::owned_other_stocks, kCounts>()},
    {K::annual_sales, "annual_sales", plain<&C::annual_sales, Yen{}>()},
    {K::last_annual_sales, "last_annual_sales", plain<&C::last_annual_sales, Yen{}>()},
    {K::start_year, "start_year", plain<&C::start_year, kYear>()},
    {K::color, "color", plain<&C::color, Text{}>()},
    {K::is_main, "is_main", plain<&C::is_main, Flag{}>()},
    {K::status, "status", plain<&C::status, Text{}>()},
    {K::loan_data, "loan_data", plain<&C::loan_data, Loan{}>()},
    {K::sales_offices, "sales_offices", plain<&C::sales_offices, Offices{}>()},
    {K::hq_levels, "hq_levels", plain<&C::hq_levels, kCounts>()},
    {K::parent_company, "parent_company", plain<&C::parent_company, TextOrNull{}>()},
    {K::ownership, "ownership", plain<&C::ownership, NamedValues<double, Real>{{0, 1}}>()},
    {K::is_investment, "is_investment", plain<&C::is_investment, Flag{}>()},
    {K::is_securities, "is_securities", plain<&C::is_securities, Flag{}>()},
    {K::is_real_estate, "is_real_estate", plain<&C::is_real_estate, Flag{}>()},
    {K::is_chain_store, "is_chain_store", plain<&C::is_chain_store, Flag{}>()},
    {K::specialty_brand, "specialty_brand", plain<&C::specialty_brand, TextOrNull{}>()},
    {K::is_joint_venture, "is_joint_venture", plain<&C::is_joint_venture, Flag{}>()},
    {K::last_takeover_year, "last_takeover_year", plain<&C::last_takeover_year, kYear>()},
    {K::merged_into, "merged_into", plain<&C::merged_into, TextOrNull{}>()},
}};

constexpr FieldTable<S, O> kOfficeFields{{
    {O::cash, "cash", plain<&S::cash, Yen{}>()},
    {O::type, "type", plain<&S::type, Text{}>()},
    {O::annual_sales, "annual_sales", plain<&S::annual_sales, Yen{}>()},
    {O::last_annual_sales, "last_annual_sales", plain<&S::last_annual_sales, Yen{}>()},
}};

constexpr FieldTable<R, B> kBuildingFields{{
    {B::name, "name", plain<&R::name, Text{}>()},
    {B::internal_name, "internal_name", plain<&R::internal_name, Text{}>()},
    {B::owner, "owner", plain<&R::owner, Text{}>()},
    {B::type, "type", plain<&R::type, Text{}>()},
    {B::x, "x", plain<&R::x, kCell>()},
    {B::y, "y", plain<&R::y, kCell>()},
    {B::level, "level", plain<&R::level, Whole{1, kMaxLevel}>()},
    {B::population, "population", plain<&R::population, Whole{0, kMaxPopulation}>()},
    {B::products_in_stock, "products_in_stock", plain<&R::products_in_stock, kCount>()},
    {B::supplied_count, "supplied_count", plain<&R::supplied_count, kCount>()},
    // an office runs the building only while the record carries the key
    {B::branch_name, "branch_name", carried<&R::branch_name, TextNullable{}>()},
}};

/// True when every key of the kind has its field, at the key's own place, under a name of its own.
template <class Rec, class Key>
constexpr bool one_field_per_key(const FieldTable<Rec, Key>& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].key) != i || table[i].name.empty()) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (table[j].name == table[i].name) return false;
    }
    return true;
}
static_assert(one_field_per_key(kCompanyFields), "one field per company key, in the keys' order, names unique");
static_assert(one_field_per_key(kOfficeFields), "one field per office key, in the keys' order, names unique");
static_assert(one_field_per_key(kBuildingFields), "one field per building key, in the keys' order, names unique");

}  // namespace

const FieldTable<CompanyRecord, CompanyKey>& company_fields() { return kCompanyFields; }
const FieldTable<SalesOfficeRecord, OfficeKey>& office_fields() { return kOfficeFields; }
const FieldTable<BuildingRecord, BuildingKey>& building_fields() { return kBuildingFields; }

}  // namespace mg::save

namespace mg {

namespace {
template <class Rec, class Key>
std::string_view name_in(const save::FieldTable<Rec, Key>& table, Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < table.size() ? table[i].name : std::string_view{};
}
}  // namespace

std::string_view company_key_name(CompanyKey key) { return name_in(save::kCompanyFields, key); }
std::string_view office_key_name(OfficeKey key) { return name_in(save::kOfficeFields, key); }
std::string_view building_key_name(BuildingKey key) { return name_in(save::kBuildingFields, key); }

}  // namespace mg
