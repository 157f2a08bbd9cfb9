// The new state, rival creation, the current company and the small queries on the state.
#include <gtest/gtest.h>

#include "state/game_data.hpp"

namespace mg {
namespace {

TEST(GameDataTest, NewStateHoldsOnlyTheMainCompany) {
    GameData data;
    ASSERT_EQ(data.player_companies.size(), 1u);
    const CompanyRecord& main = *data.player_companies.find("プレイヤー株式会社");
    EXPECT_TRUE(main.is_main);
    EXPECT_EQ(main.cash, 10000000);
    EXPECT_EQ(main.total_stocks, 100000);
    EXPECT_EQ(main.owned_stocks, 100000);
    EXPECT_EQ(main.color, "#336699");
    EXPECT_EQ(main.status, "active");
    // A new company's history already holds its opening value, so charts and comparisons have a
    // first entry.
    EXPECT_EQ(data.stock_price_history.find("player")->find("プレイヤー株式会社")->size(), 1u);
    EXPECT_EQ((*data.stock_price_history["player"].find("プレイヤー株式会社"))[0], 100.0);
    // The opening market value is the price times the shares: 100 times 100000.
    EXPECT_EQ((*data.market_cap_history["player"].find("プレイヤー株式会社"))[0], 10000000.0);
    // The group for subsidiaries is looked up the same way as the player's but starts with no
    // companies.
    EXPECT_TRUE(data.stock_price_history["sub_companies"].empty());
    EXPECT_TRUE(data.rival_companies.empty());
    EXPECT_DOUBLE_EQ(data.get_stock_ratio(), 100.0);
    EXPECT_EQ(data.current_player_company_name, "プレイヤー株式会社");
    EXPECT_EQ(data.building_data_info.size(), 13u);
    EXPECT_EQ(data.sub_company_color, "#993366");
    EXPECT_EQ(data.rival_color, "#FF4500");
}

TEST(GameDataTest, CatalogueRowsHaveKnownTypesAndOnlyOfficesHaveLimits) {
    GameData data;
    for (const auto& [name, row] : data.building_data_info) {
        EXPECT_TRUE(row.type == "residential" || row.type == "commercial" || row.type == "industrial" || row.type == "office")
            << name;
        // Only the office type may carry a limit. An office can have 0 as well, as 支社ビル shows
        // below.
        if (row.type != "office") {
            EXPECT_EQ(row.limit, 0) << name;
        }
    }
    EXPECT_EQ(data.building_data_info.find("本社ビル")->limit, 1);
    EXPECT_EQ(data.building_data_info.find("支社ビル")->limit, 0);
    // This row comes from its own function and not from the catalogue of a new state. It is added
    // there later.
    EXPECT_EQ(tower_mansion_row().first, "タワーマンション");
    EXPECT_EQ(tower_mansion_row().second.population, 250);
}

TEST(GameDataTest, MainCompanyKeysStandInSaveOrder) {
    GameData data;
    std::vector<std::string_view> names;
    // The keys are turned into their save names, so a change in either the order or the spelling
    // fails. The main company is the only record here, hence the first.
    for (CompanyKey k : data.player_companies.begin()->second.keys.order()) names.push_back(company_key_name(k));
    const std::vector<std::string_view> expected{"name", "cash", "stock_price", "last_stock_price", "total_stocks",
                                                 "owned_stocks", "owned_other_stocks", "annual_sales",
                                                 "last_annual_sales", "start_year", "color", "is_main", "status",
                                                 "loan_data", "sales_offices", "hq_levels"};
    EXPECT_EQ(names, expected);
}

TEST(GameDataTest, RivalRecordsCarryTheirKeysInOrder) {
    GameData data;
    Random rng(1);
    // The year has to be set before the rivals are created, because it is copied into start_year
    // and also decides the cash of a securities company.
    data.game_year = 90;
    const auto dev = data.create_rival_company(rng, 10000000);
    const auto sec = data.create_hostile_securities_company(rng);
    // Creation returns no name when none is free, so both results are checked before they are
    // dereferenced.
    ASSERT_TRUE(dev && sec);
    // Both records are looked up only after both rivals exist, so no later insertion can disturb
    // these references.
    const CompanyRecord& d = *data.rival_companies.find(*dev);
    const CompanyRecord& s = *data.rival_companies.find(*sec);
    EXPECT_EQ(d.total_stocks, 100000);
    EXPECT_EQ(d.start_year, 90);
    // Year 90 holds three full steps of thirty years: 50000000 plus three times 50000000.
    EXPECT_EQ(s.cash, 200000000);
    EXPECT_EQ(s.total_stocks, 2000000);
    EXPECT_TRUE(s.is_securities);

    auto names = [](const CompanyRecord& r) {
        std::vector<std::string_view> out;
        for (CompanyKey k : r.keys.order()) out.push_back(company_key_name(k));
        return out;
    };
    EXPECT_EQ(names(d), (std::vector<std::string_view>{"name", "cash", "stock_price", "total_stocks", "last_annual_sales",
                                                       "last_stock_price", "start_year", "annual_sales", "status",
                                                       "ownership", "loan_data"}));
    // The same list as for the developer, with is_securities added after the status and
    // last_takeover_year after the ownership.
    EXPECT_EQ(names(s), (std::vector<std::string_view>{"name", "cash", "stock_price", "total_stocks", "last_annual_sales",
                                                       "last_stock_price", "start_year", "annual_sales", "status",
                                                       "is_securities", "ownership", "last_takeover_year", "loan_data"}));
    EXPECT_EQ(*data.market_cap_history["rival_companies"].find(*sec), std::vector<double>{200000000});
    EXPECT_EQ(*data.stock_price_history["rival_companies"].find(*dev), std::vector<double>{100.0});
}

TEST(GameDataTest, SecuritiesCashGrowsEveryThirtyYears) {
    // Cash is 50000000 times one more than the number of full thirty-year steps. Year 29 still
    // counts none, and year 30 is the first to give 100000000.
    const std::pair<int, double> cases[] = {{1, 50000000}, {29, 50000000}, {30, 100000000}, {60, 150000000}, {90, 200000000}};
    for (auto [year, cash] : cases) {
        GameData data;
        Random rng(2);
        data.game_year = year;
        EXPECT_EQ(data.rival_companies.find(*data.create_hostile_securities_company(rng))->cash, cash) << year;
    }
}

TEST(GameDataTest, RivalsDrawOnlyFreeNamesWhateverTheirHoldersStatus) {
    GameData data;
    Random rng(3);
    // The pool holds fifteen names. With four taken, eleven are left to draw.
    const auto pool = default_rival_names();
    // Four names taken: by a bankrupt rival, a merged subsidiary, a directly run company, an active rival.
    data.rival_companies[pool[0]].status = "bankrupt";
    // Indexing creates the record. A merged or bankrupt holder still blocks its name, as the draws
    // below show.
    data.sub_companies_data[pool[1]].status = "merged";
    data.player_companies[pool[2]].status = "active";
    data.rival_companies[pool[3]].status = "active";
    // Exactly as many draws as there are free names, so each must succeed and none may hit a taken
    // one, whatever order the generator gives.
    for (int i = 0; i < 11; ++i) {
        const auto name = data.create_rival_company(rng);
        ASSERT_TRUE(name);
        EXPECT_NE(*name, pool[0]);
        EXPECT_NE(*name, pool[1]);
        EXPECT_NE(*name, pool[2]);
        EXPECT_NE(*name, pool[3]);
    }
    // The pool is used up, and the call reports this with an empty result and adds no rival.
    EXPECT_FALSE(data.create_rival_company(rng));
    // Two of the four holders were rivals already, and eleven were added. The other two stand in
    // different collections.
    EXPECT_EQ(data.rival_companies.size(), 13u);
    // Every free name has been given out, so the fifth in the pool must be among the rivals too.
    EXPECT_EQ(data.rival_companies.find(pool[4]) != nullptr, true);
}

TEST(GameDataTest, StockRatioWithoutSharesIsZero) {
    GameData data;
    // Without shares the ratio would divide by zero. It is defined as 0 instead.
    data.current_company_record()->total_stocks = 0;
    EXPECT_EQ(data.get_stock_ratio(), 0);
    data.current_company_record()->total_stocks = 3;
    data.current_company_record()->owned_stocks = 2;
    EXPECT_NEAR(data.get_stock_ratio(), 66.6667, 1e-3);
}

TEST(GameDataTest, BuildingValueLooksUpBrandsFirst) {
    GameData data;
    // The catalogue has a building with this name too, worth 2000000. The clash shows which of the
    // two tables is asked first.
    data.restaurant_brands.set("研究所", {777, "commercial"});
    data.restaurant_brands.set("ラーメン太郎", {50000, "commercial"});
    EXPECT_EQ(data.get_building_value("ラーメン太郎"), 50000);
    EXPECT_EQ(data.get_building_value("研究所"), 777);
    EXPECT_EQ(data.get_building_value("存在しない"), 0);
    // A second state without brands shows that the same name falls back to the catalogue.
    GameData plain;
    EXPECT_EQ(plain.get_building_value("研究所"), 2000000);
}

TEST(GameDataTest, LogKeepsTheNewest300Entries) {
    GameData data;
    data.game_year = 12;
    data.game_month = 3;
    // The call returns the stored line, stamped with the year and month of that moment.
    EXPECT_EQ(data.append_log("最初"), "[12年 3月] 最初");
    // These 300 entries follow the first one and make 301, so exactly the oldest is dropped and
    // 記録2 moves to the front.
    for (int i = 2; i <= 301; ++i) data.append_log("記録" + std::to_string(i));
    ASSERT_EQ(data.game_log.size(), 300u);
    EXPECT_EQ(data.game_log.front(), "[12年 3月] 記録2");
    EXPECT_EQ(data.game_log.back(), "[12年 3月] 記録301");
}

// A record from an older save may lack figures: completing the current company adds them after
// the keys it has, in a fixed order, the previous price reading the current one.
TEST(GameDataTest, CompletingTheCurrentCompanyAddsItsMissingFigureKeysInOrder) {
    using K = CompanyKey;
    GameData data;
    CompanyRecord& old = data.player_companies["旧社"];
    old.name = "旧社";
    old.cash = 5;
    old.stock_price = 120;
    // Marks the holding as being in the odd form. Completing the record adds the missing holding
    // figure and clears this mark.
    old.owned_stocks_is_record = true;
    old.status = "active";
    // Only these four keys count as present, in an order that differs from a new record, to show
    // that existing keys are not rearranged.
    old.keys.add({K::name, K::status, K::stock_price, K::cash});
    // Completing works on the current company only, so the old record has to be made current
    // first.
    data.switch_player_company("旧社");
    data.complete_current_company();
    EXPECT_EQ(old.keys.order(), (std::vector<K>{K::name, K::status, K::stock_price, K::cash, K::last_stock_price,
                                                K::total_stocks, K::owned_stocks, K::annual_sales, K::last_annual_sales,
                                                K::start_year, K::color, K::loan_data}));
    // The previous price was missing and takes the current 120.
    EXPECT_EQ(old.last_stock_price, 120);
    EXPECT_EQ(old.start_year, 1);
    EXPECT_FALSE(old.owned_stocks_is_record);
    EXPECT_EQ(old.cash, 5);
    // A record that has them keeps its figures.
    old.stock_price = 130;
    // The keys exist now, so completing again must not touch them: the previous price stays at 120
    // although the current one is 130, and the year stays 7.
    old.start_year = 7;
    data.complete_current_company();
    EXPECT_EQ(old.last_stock_price, 120);
    EXPECT_EQ(old.start_year, 7);
}

TEST(GameDataTest, SwitchingIgnoresNamesThatAreNotDirectlyRun) {
    GameData data;
    CompanyRecord& second = data.player_companies["第二"];
    second.name = "第二";
    second.cash = 5;
    second.color = "#112233";
    second.status = "active";
    // The rival is a real company, but it stands in another collection, so its name alone must not
    // be enough to switch to it.
    data.rival_companies["ライバル"].status = "active";
    data.switch_player_company("ライバル");
    EXPECT_EQ(data.current_player_company_name, "プレイヤー株式会社");
    data.switch_player_company("第二");
    EXPECT_EQ(data.current_player_company_name, "第二");
    EXPECT_EQ(data.current_company().cash, 5);
    EXPECT_EQ(data.current_company().color, "#112233");
    // A current company that no longer exists reads as a blank record and is never recreated.
    data.player_companies.erase("第二");
    data.complete_current_company();
    EXPECT_FALSE(data.player_companies.contains("第二"));
    // The two ways to reach the current company differ here: the record pointer is null, while
    // current_company still gives something to read. Code that writes through the pointer has to
    // check it first.
    EXPECT_EQ(data.current_company_record(), nullptr);
    EXPECT_EQ(data.current_company().cash, 0);
}

}  // namespace
}  // namespace mg

namespace mg {
namespace {

TEST(BuildingCategoryWords, EachCategoryHasOneWordThatReadsBack) {
    // Checks the table both ways, so two categories that shared one word would fail when the word
    // is read back.
    for (const auto& [category, word] : kBuildingCategoryNames) {
        EXPECT_EQ(building_category_of(word), category) << word;
        EXPECT_EQ(building_category_name(category), word);
    }
    // Words of no category (a hand-edited save may hold one) read as none and keep their text.
    BuildingRecord odd;
    // Differs from the known word only in its capital letter, which is enough not to match.
    odd.type = "Commercial";
    EXPECT_EQ(odd.category(), std::nullopt);
    EXPECT_EQ(building_category_of(""), std::nullopt);
}

}  // namespace
}  // namespace mg
