// Company, building, loan and sales-office records: typed fields plus the keys they carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/building_category.hpp"
#include "state/enum_words.hpp"
#include "state/key_order.hpp"
#include "state/ordered_map.hpp"

namespace mg {

/// Keys of a company record, named as in the save file; `extra` marks an unknown member.
enum class CompanyKey : std::uint8_t {
    name,
    cash,
    stock_price,
    last_stock_price,
    total_stocks,
    owned_stocks,
    owned_other_stocks,
    annual_sales,
    last_annual_sales,
    start_year,
    color,
    is_main,
    status,
    loan_data,
    sales_offices,
    hq_levels,
    parent_company,
    ownership,
    is_investment,
    is_securities,
    is_real_estate,
    is_chain_store,
    specialty_brand,
    is_joint_venture,
    last_takeover_year,
    merged_into,
    extra,
};

/// The save-file name of a company key (each key has one line in its field table, state/record_fields.cpp).
std::string_view company_key_name(CompanyKey key);

/// A company's one bank loan; amount 0 means none.
struct LoanRecord {
    double amount = 0;
    std::int64_t due_year = 0;
    bool operator==(const LoanRecord&) const = default;
};

enum class OfficeKey : std::uint8_t { cash, type, annual_sales, last_annual_sales, extra };
std::string_view office_key_name(OfficeKey key);

/// A sales office: a sub-account of a directly run company with a speciality.
struct SalesOfficeRecord {
    double cash = 0;
    std::string type;
    double annual_sales = 0;
    double last_annual_sales = 0;
    KeyOrder<OfficeKey> keys;
    /// The office's speciality; none for a type this game does not know (or none at all).
    std::optional<OfficeType> speciality() const { return value_of_key(kOfficeTypeWords, type); }
    bool operator==(const SalesOfficeRecord&) const = default;
};

/// Life states of a company.
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kBankrupt = "bankrupt";
inline constexpr std::string_view kMerged = "merged";

/// One company: directly run, subsidiary or rival. Fields hold the value of a key, or its
/// default when the record does not carry the key.
struct CompanyRecord {
    std::string name;
    double cash = 0;
    double stock_price = 0;
    double last_stock_price = 0;
    std::int64_t total_stocks = 0;
    std::int64_t owned_stocks = 0;
    bool owned_stocks_is_record = false;  // founded subsidiaries carry an empty record here
    OrderedMap<std::int64_t> owned_other_stocks;
    double annual_sales = 0;
    double last_annual_sales = 0;
    std::int64_t start_year = 0;
    std::string color;
    bool is_main = false;
    std::string status;
    LoanRecord loan_data;
    OrderedMap<SalesOfficeRecord> sales_offices;
    OrderedMap<std::int64_t> hq_levels;
    std::string parent_company;
    OrderedMap<double> ownership;
    bool is_investment = false;
    bool is_securities = false;
    bool is_real_estate = false;
    bool is_chain_store = false;
    std::string specialty_brand;
    bool is_joint_venture = false;
    std::int64_t last_takeover_year = 0;
    std::string merged_into;

    KeyOrder<CompanyKey> keys;

    bool active() const { return status == kActive; }
    bool has(CompanyKey key) const { return keys.has(key); }
    /// The previous price; a record without one reads its current price.
    double last_price() const { return keys.has(CompanyKey::last_stock_price) ? last_stock_price : stock_price; }
    /// The year of founding as charts read it (1 when the record has none).
    std::int64_t start_year_or_1() const { return keys.has(CompanyKey::start_year) ? start_year : 1; }

    bool operator==(const CompanyRecord&) const = default;
};

enum class BuildingKey : std::uint8_t {
    name,
    internal_name,
    owner,
    type,
    x,
    y,
    level,
    population,
    products_in_stock,
    supplied_count,
    branch_name,
    extra,
};
std::string_view building_key_name(BuildingKey key);

/// One building on the map.
struct BuildingRecord {
    std::string name;
    std::string internal_name;
    std::string owner;
    std::string type;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t level = 1;
    std::int64_t population = 0;
    std::int64_t products_in_stock = 0;
    std::int64_t supplied_count = 0;
    std::string branch_name;

    KeyOrder<BuildingKey> keys;

    /// The catalogue or brand name by which the building is valued and earns.
    const std::string& kind() const { return keys.has(BuildingKey::internal_name) ? internal_name : name; }
    /// What the building is for, read from its type word (none for an unknown word).
    std::optional<BuildingCategory> category() const { return building_category_of(type); }
    bool has_branch() const { return keys.has(BuildingKey::branch_name) && !branch_name.empty(); }

    bool operator==(const BuildingRecord&) const = default;
};

}  // namespace mg
