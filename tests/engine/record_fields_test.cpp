// Field tables: every member of every record kind reads into its own field and is written back as it was read.
#include "state/record_fields.hpp"

#include <gtest/gtest.h>

namespace mg::save {
namespace {

/// A record with every known key, each holding a value no other key holds, plus an unknown member.
Json full_company() {
    return Json::parse(R"({
        "name": "甲社", "cash": 1.5, "stock_price": 2.5, "last_stock_price": 3.5, "total_stocks": 4,
        "owned_stocks": 5, "owned_other_stocks": {"乙社": 6}, "annual_sales": 7.5, "last_annual_sales": 8.5,
        "start_year": 9, "color": "#102030", "is_main": true, "status": "active",
        "loan_data": {"amount": 10, "due_year": 11},
        "sales_offices": {"北支店": {"cash": 12, "type": "dining", "annual_sales": 13.5, "last_annual_sales": 14.5}},
        "hq_levels": {"finance": 15}, "parent_company": "丙社", "ownership": {"丙社": 0.25},
        "is_investment": true, "is_securities": false, "is_real_estate": true, "is_chain_store": false,
        "specialty_brand": "麺処", "is_joint_venture": true, "last_takeover_year": 16, "merged_into": "丁社",
        "future_member": [1, 2]
    })");
}

Json full_building() {
    return Json::parse(R"({
        "name": "店", "internal_name": "コンビニ", "owner": "甲社", "type": "store", "x": 17, "y": 18,
        "level": 19, "population": 20, "products_in_stock": 21, "supplied_count": 22, "branch_name": "北支店",
        "future_member": {"a": 1}
    })");
}

/// The same members in the opposite order.
Json reversed(const Json& j) {
    Json r = Json::object();
    for (auto it = j.rbegin(); it != j.rend(); ++it) r[it.key()] = it.value();
    return r;
}

template <class Rec, class Key>
void expect_round_trip(const Json& j, const FieldTable<Rec, Key>& table) {
    const Rec r = read_record(j, Where{"テスト", {}}, table);
    EXPECT_EQ(write_record(r, table).dump(), j.dump());
    EXPECT_EQ(r.keys.order().size(), j.size());
}

TEST(RecordFields, EveryMemberReadsIntoItsOwnFieldAndIsWrittenBackInTheFilesOrder) {
    for (const Json& company : {full_company(), reversed(full_company())}) expect_round_trip(company, company_fields());
    for (const Json& building : {full_building(), reversed(full_building())}) expect_round_trip(building, building_fields());
    const Json office = full_company()["sales_offices"]["北支店"];
    expect_round_trip(reversed(office), office_fields());

    EXPECT_EQ(read_record(full_company(), Where{}, company_fields()).last_annual_sales, 8.5);
    EXPECT_EQ(read_record(full_building(), Where{}, building_fields()).supplied_count, 22);
}

}  // namespace
}  // namespace mg::save
