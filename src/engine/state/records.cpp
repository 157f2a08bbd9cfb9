// Save-file names of record keys.
#include "state/records.hpp"

namespace mg {

// Translates the key enums of the company, office and building records into the member names used
// in the save file. Each function is a plain switch that returns a string literal, so the returned
// view stays valid for the whole run and nothing is allocated. The three functions share no state
// and can be called in any order. A key without a name of its own gives an empty view, so callers
// can test for that instead of handling an error.
std::string_view company_key_name(CompanyKey key) {
    switch (key) {
        case CompanyKey::name: return "name";
        case CompanyKey::cash: return "cash";
        case CompanyKey::stock_price: return "stock_price";
        case CompanyKey::last_stock_price: return "last_stock_price";
        case CompanyKey::total_stocks: return "total_stocks";
        case CompanyKey::owned_stocks: return "owned_stocks";
        case CompanyKey::owned_other_stocks: return "owned_other_stocks";
        case CompanyKey::annual_sales: return "annual_sales";
        case CompanyKey::last_annual_sales: return "last_annual_sales";
        case CompanyKey::start_year: return "start_year";
        case CompanyKey::color: return "color";
        case CompanyKey::is_main: return "is_main";
        case CompanyKey::status: return "status";
        case CompanyKey::loan_data: return "loan_data";
        case CompanyKey::sales_offices: return "sales_offices";
        case CompanyKey::hq_levels: return "hq_levels";
        case CompanyKey::parent_company: return "parent_company";
        case CompanyKey::ownership: return "ownership";
        case CompanyKey::is_investment: return "is_investment";
        case CompanyKey::is_securities: return "is_securities";
        case CompanyKey::is_real_estate: return "is_real_estate";
        case CompanyKey::is_chain_store: return "is_chain_store";
        case CompanyKey::specialty_brand: return "specialty_brand";
        case CompanyKey::is_joint_venture: return "is_joint_venture";
        case CompanyKey::last_takeover_year: return "last_takeover_year";
        case CompanyKey::merged_into: return "merged_into";
        // The marker for unknown members has no fixed name, since one value stands for them all;
        // their real names are kept with the record's keys.
        case CompanyKey::extra: break;
    }
    // Also reached by a number cast to the enum that matches no case, so the function returns a
    // value on every path.
    return "";
}

// Takes its own enum because the same word has a different number in each kind: cash is 0 here but
// 1 among the company keys.
std::string_view office_key_name(OfficeKey key) {
    switch (key) {
        case OfficeKey::cash: return "cash";
        case OfficeKey::type: return "type";
        case OfficeKey::annual_sales: return "annual_sales";
        case OfficeKey::last_annual_sales: return "last_annual_sales";
        case OfficeKey::extra: break;
    }
    return "";
}

// The type key is 3 here and 1 among the office keys, so a raw number must not be carried from one
// kind to another.
std::string_view building_key_name(BuildingKey key) {
    switch (key) {
        case BuildingKey::name: return "name";
        case BuildingKey::internal_name: return "internal_name";
        case BuildingKey::owner: return "owner";
        case BuildingKey::type: return "type";
        case BuildingKey::x: return "x";
        case BuildingKey::y: return "y";
        case BuildingKey::level: return "level";
        case BuildingKey::population: return "population";
        case BuildingKey::products_in_stock: return "products_in_stock";
        case BuildingKey::supplied_count: return "supplied_count";
        case BuildingKey::branch_name: return "branch_name";
        case BuildingKey::extra: break;
    }
    return "";
}

}  // namespace mg
