// The December settlement: office taxes and failures, company taxes, loans, bankruptcies, dividends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "recording_events.hpp"
#include "sim/settlement.hpp"
#include "map_fixture.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

constexpr std::string_view kMain = "本社";
constexpr double kYen = 1e-6;

// An empty map on which every building of the state stands on its own owned tile.
void lay_map(Game& game) {
    test::fill_map(game);
    test::stand_buildings(game);
}

// The last building added is run by a sales office.
void run_by_office(StateBuilder& builder, std::string_view office) {
    BuildingRecord& b = builder.data().owned_buildings.back();
    b.branch_name = std::string(office);
    b.keys.add(BuildingKey::branch_name);
}

void give_loan(CompanyRecord& rec, double amount, std::int64_t due_year) {
    rec.loan_data = {amount, due_year};
    rec.keys.add(CompanyKey::loan_data);
}

const CompanyRecord& company(const Game& game, std::string_view name) { return *game.data.find_company(name); }

// ---- Taxes

TEST(AnnualFinancesTest, AssetAndSalesTaxByKindOfCompany) {
    struct Case {
        const char* label;
        Family family;
        double cash;
        double sales;
        std::int64_t finance;
        double expected_cash;
    };
    const Case cases[] = {
        {"directly run: 200,000 + 400,000", Family::player, 10000000, 2000000, 0, 9400000},
        {"finance level 10 takes 10 % off", Family::player, 10000000, 2000000, 10, 9460000},
        {"negative assets are paid a tax", Family::player, -1000000, 0, 0, -980000},
        {"subsidiary: no reduction", Family::sub, 10000000, 2000000, 10, 9400000},
        {"rival: no reduction", Family::rival, 10000000, 2000000, 10, 9400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string_view name = c.family == Family::player ? kMain : "対象";
        StateBuilder builder(kMain, c.family == Family::player ? c.cash : 0);
        if (c.family == Family::sub) builder.sub(name, c.cash, kMain);
        if (c.family == Family::rival) builder.rival(name, c.cash);
        CompanyRecord& rec = builder.company(name);
        rec.annual_sales = c.sales;
        rec.hq_levels.set("finance", c.finance);
        Game game = builder.game();

        process_annual_finances(game);

        const CompanyRecord& after = company(game, name);
        EXPECT_NEAR(after.cash, c.expected_cash, kYen);
        EXPECT_EQ(after.last_annual_sales, c.sales);
        EXPECT_EQ(after.annual_sales, 0);
    }
}

TEST(AnnualFinancesTest, LoanChargesInterestEveryYearAndIsRepaidWithPenaltyWhenDue) {
    // Taken in year 3, due in year 13. Only the current company hears of the penalty;
    // held companies pay exactly 5 % interest whatever their finance level.
    StateBuilder builder(kMain, 100000000);
    builder.player("第二商事", 100000000).sub("子会社", 100000000, kMain);
    for (std::string_view name : {kMain, std::string_view("第二商事"), std::string_view("子会社")}) {
        give_loan(builder.company(name), 10000000, 13);
        builder.company(name).hq_levels.set("finance", 0);
    }
    builder.company("子会社").hq_levels.set("finance", 50);
    builder.data().game_year = 3;
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);

    for (std::int64_t year = 3; year <= 13; ++year) {
        SCOPED_TRACE(year);
        game.data.game_year = year;
        events.statuses.clear();
        std::vector<double> expected;
        for (std::string_view name : {kMain, std::string_view("第二商事"), std::string_view("子会社")}) {
            const double cash = company(game, name).cash;
            expected.push_back(cash - 0.02 * cash - 500000 - (year == 13 ? 15000000 : 0));
        }
        process_annual_finances(game);
        int i = 0;
        for (std::string_view name : {kMain, std::string_view("第二商事"), std::string_view("子会社")}) {
            const CompanyRecord& rec = company(game, name);
            EXPECT_NEAR(rec.cash, expected[static_cast<std::size_t>(i++)], kYen) << name;
            EXPECT_EQ(rec.loan_data, (year < 13 ? LoanRecord{10000000, 13} : LoanRecord{})) << name;
        }
        if (year < 13) {
            EXPECT_TRUE(events.statuses.empty());
        } else {
            EXPECT_EQ(events.statuses,
                      std::vector<std::string>{"ローン返済期限超過！ペナルティとして ¥15,000,000 が引き落とされました。"});
        }
    }
}

// ---- Sales offices

TEST(AnnualFinancesTest, OfficesAreTaxedFailAndAreClosedToCoverTheHeadOffice) {
    // Office A: -500,000 + two buildings of 100,000 → tax -6,000 → -494,000: fails.
    // Office B: 300,000 + one building → tax 8,000 → 292,000: emptied and closed.
    // Office C: 1,000,000 → tax 20,000 → 980,000: gives 102,000 and stays.
    StateBuilder builder(kMain, 100000);
    builder.office(kMain, "A", -500000).office(kMain, "B", 300000).office(kMain, "C", 1000000);
    builder.building(kMain, "集合住宅");
    run_by_office(builder, "A");
    builder.building(kMain, "集合住宅");
    run_by_office(builder, "A");
    builder.building(kMain, "集合住宅");
    run_by_office(builder, "B");
    // Another directly run company's office is neither taxed nor failed.
    builder.player("第二商事", 1000000).office("第二商事", "D", -50000);
    Game game = builder.game();
    lay_map(game);
    RecordingEvents events;
    game.set_events(&events);

    process_annual_finances(game);

    const CompanyRecord& main = company(game, kMain);
    ASSERT_EQ(main.sales_offices.size(), 1u);
    EXPECT_NEAR(main.sales_offices.find("C")->cash, 878000, kYen);
    // Cash 0 after the rescue; taxable assets are the three freed buildings: 2 % of 300,000.
    EXPECT_NEAR(main.cash, -6000, kYen);
    EXPECT_EQ(events.statuses, (std::vector<std::string>{
                                   "営業所「A」が経営破綻。本社が負債¥494,000を補填し、建物2棟を回収しました。",
                                   "本社資金難のため、営業所「B」を閉鎖・吸収しました。",
                               }));
    for (const BuildingRecord& b : game.data.owned_buildings) {
        EXPECT_FALSE(b.keys.has(BuildingKey::branch_name));
        EXPECT_EQ(b.owner, kMain);
        EXPECT_TRUE(game.map.at(static_cast<int>(b.x), static_cast<int>(b.y))->branch_name.empty());
    }
    EXPECT_EQ(game.data.owned_buildings.size(), 3u);

    const CompanyRecord& second = company(game, "第二商事");
    EXPECT_EQ(second.sales_offices.find("D")->cash, -50000);
    EXPECT_NEAR(second.cash, 1000000 - 0.02 * 1000000, kYen);  // its office is left out of the taxable assets
}

// ---- Bankruptcy

TEST(AnnualFinancesTest, SubsidiarySellsBeforeBankruptcyRivalDoesNot) {
    // The subsidiary (cash -100,000) holds part of a rival of 1,000 shares at 100; its tax on
    // -100,000 + fraction × 100,000 comes first, then the stake is sold before the test.
    struct Case {
        double fraction;
        bool bankrupt;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {0.5, true,  // -99,000 + 50,000
         {"子会社は資金繰りのため、他社株 (1件) を売却し、¥50,000を確保しました。", "子会社「子会社」が倒産しました！"}},
        {1.0, false,  // -100,000 + 100,000
         {"子会社は資金繰りのため、他社株 (1件) を売却し、¥100,000を確保しました。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        StateBuilder builder(kMain, 0);
        builder.sub("子会社", -100000, kMain).rival("相手", 100000).holds("子会社", "相手", c.fraction);
        Game game = builder.game();
        RecordingEvents events;
        game.set_events(&events);

        process_annual_finances(game);

        const CompanyRecord& sub = company(game, "子会社");
        EXPECT_EQ(events.statuses, c.statuses);
        EXPECT_EQ(sub.status, c.bankrupt ? "bankrupt" : "active");
        EXPECT_FALSE(company(game, "相手").ownership.contains("子会社"));
    }

    // A rival in debt keeps its cash and goes bankrupt; its stake goes back to the market.
    StateBuilder builder(kMain, 0);
    builder.rival("負債", -1000000).rival("相手", 100000).holds("負債", "相手", 0.3);
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);
    process_annual_finances(game);
    const CompanyRecord& debtor = company(game, "負債");
    EXPECT_EQ(debtor.status, "bankrupt");
    // Assets -1,000,000 + 0.3 × 100,000 → tax -19,400.
    EXPECT_NEAR(debtor.cash, -980600, kYen);
    EXPECT_EQ(debtor.total_stocks, 1000);
    EXPECT_EQ(events.statuses, (std::vector<std::string>{
                                   "ライバル「負債」が倒産しました！",
                                   "負債が倒産し、保有していた株式 (相手(300株)) を市場に放出しました。",
                               }));
}

// ---- Dividends

TEST(DividendsTest, ProfitEstimateDecidesTheDividend) {
    // A rival with total assets 10,000,000, held 60 % by the current company.
    struct Case {
        const char* label;
        double last_sales;
        std::int64_t total_stocks;
        const char* status;
        double dividend;
    };
    const Case cases[] = {
        {"sales 1,000,000: profit 500,000, pays a fifth", 1000000, 1000, "active", 100000},
        {"sales 400,000: no profit", 400000, 1000, "active", 0},
        {"no sales", 0, 1000, "active", 0},
        {"no shares", 1000000, 0, "active", 0},
        {"bankrupt pays nothing", 1000000, 1000, "bankrupt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder(kMain, 0);
        builder.rival("相手", 10000000).holds(kMain, "相手", 0.6).status("相手", c.status).shares("相手", c.total_stocks);
        builder.company("相手").last_annual_sales = c.last_sales;
        Game game = builder.game();

        process_dividends(game);

        EXPECT_NEAR(company(game, "相手").cash, 10000000 - c.dividend, kYen);
        EXPECT_NEAR(company(game, kMain).cash, 0.6 * c.dividend, kYen);
        EXPECT_NEAR(game.data.last_dividend_received, 0.6 * c.dividend, kYen);
        EXPECT_NEAR(game.data.current_company().cash, 0.6 * c.dividend, kYen);
    }
}

TEST(DividendsTest, DirectlyRunCompanyPaysOnlyOnSharesItDoesNotHold) {
    // Total assets 10,000,000 and sales 1,000,000: a dividend of 100,000, one per share.
    for (std::int64_t owned : {100000, 80000}) {
        SCOPED_TRACE(owned);
        StateBuilder builder(kMain, 10000000);
        builder.company(kMain).last_annual_sales = 1000000;
        builder.company(kMain).owned_stocks = owned;
        Game game = builder.game();
        game.data.last_dividend_received = 123;

        process_dividends(game);

        EXPECT_NEAR(company(game, kMain).cash, 10000000 - 1.0 * static_cast<double>(100000 - owned), kYen);
        EXPECT_EQ(game.data.last_dividend_received, 0);
    }
}

TEST(DividendsTest, WhoReceivesByKindOfHolder) {
    // A rival paying 100,000 in total; the holder owns 10 % of it.
    struct Case {
        const char* label;
        Family family;
        bool current;
        const char* status;
        double received;
        double shown;
    };
    const Case cases[] = {
        {"the current company", Family::player, true, "active", 10000, 10000},
        {"another directly run company, whatever its status", Family::player, false, "bankrupt", 10000, 0},
        {"an active subsidiary", Family::sub, false, "active", 10000, 0},
        {"a merged subsidiary", Family::sub, false, "merged", 0, 0},
        {"an active rival", Family::rival, false, "active", 10000, 0},
        {"a bankrupt rival", Family::rival, false, "bankrupt", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string_view holder = c.current ? kMain : "株主";
        StateBuilder builder(kMain, 0);
        if (!c.current && c.family == Family::player) builder.player(holder, 0);
        if (c.family == Family::sub) builder.sub(holder, 0, kMain);
        if (c.family == Family::rival) builder.rival(holder, 0);
        builder.status(holder, c.status);
        builder.rival("支払元", 10000000).holds(holder, "支払元", 0.1).holds("名無し", "支払元", 0.2);
        builder.company("支払元").last_annual_sales = 1000000;
        Game game = builder.game();

        process_dividends(game);

        EXPECT_NEAR(company(game, "支払元").cash, 9900000, kYen);
        EXPECT_NEAR(company(game, holder).cash, c.received, kYen);
        EXPECT_NEAR(game.data.last_dividend_received, c.shown, kYen);
        EXPECT_FALSE(game.data.name_taken("名無し"));
    }
}

// ---- One December, figured by hand

TEST(DecemberTest, SettlementAndDividendsOfAWholeGroup) {
    // 本社 (current): cash 20,000,000, sales 3,000,000, 80,000 of 100,000 own shares, an office
    //   with 1,000,000 and sales 200,000 running a small factory (500,000), a loan of 2,000,000
    //   due this year, 60 % of 子会社A.
    // 第二商事: directly run, cash 5,000,000, holds all its shares and 10 % of 子会社A.
    // 子会社A: cash 10,000,000, sales 1,000,000, holds 20 % of ライバルP.
    // ライバルP: cash 5,000,000, sales 2,000,000. ライバルQ: cash 1,000,000, 10 % of 子会社A.
    // ライバル倒産: cash -5,000,000, 30 % of ライバルP.
    StateBuilder builder(kMain, 20000000);
    builder.office(kMain, "北営業所", 1000000).building(kMain, "小工場");
    run_by_office(builder, "北営業所");
    builder.player("第二商事", 5000000)
        .sub("子会社A", 10000000, kMain)
        .rival("ライバルP", 5000000)
        .rival("ライバルQ", 1000000)
        .rival("ライバル倒産", -5000000)
        .holds(kMain, "子会社A", 0.6)
        .holds("第二商事", "子会社A", 0.1)
        .holds("ライバルQ", "子会社A", 0.1)
        .holds("子会社A", "ライバルP", 0.2)
        .holds("ライバル倒産", "ライバルP", 0.3);
    CompanyRecord& main = builder.company(kMain);
    main.annual_sales = 3000000;
    main.owned_stocks = 80000;
    main.sales_offices.find("北営業所")->annual_sales = 200000;
    give_loan(main, 2000000, 5);
    builder.company("第二商事").owned_stocks = 1000;
    builder.company("子会社A").annual_sales = 1000000;
    builder.company("ライバルP").annual_sales = 2000000;
    builder.data().game_year = 5;
    builder.data().game_month = 12;
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);

    process_annual_finances(game);

    // Office: 2 % of 1,500,000 + 20 % of 200,000 = 70,000.
    const SalesOfficeRecord& office = *company(game, kMain).sales_offices.find("北営業所");
    EXPECT_NEAR(office.cash, 930000, kYen);
    EXPECT_EQ(office.last_annual_sales, 200000);
    EXPECT_EQ(office.annual_sales, 0);
    // 本社: assets 20,000,000 + 930,000 + 500,000 + 0.6 × 11,000,000 = 28,030,000, taxable
    // 26,600,000 → tax 532,000 + 600,000; interest 100,000; repayment 3,000,000.
    EXPECT_NEAR(company(game, kMain).cash, 15768000, kYen);
    EXPECT_EQ(company(game, kMain).loan_data, LoanRecord{});
    // 第二商事: 2 % of 5,000,000 + 0.1 × 11,000,000.
    EXPECT_NEAR(company(game, "第二商事").cash, 4878000, kYen);
    EXPECT_NEAR(company(game, "子会社A").cash, 9580000, kYen);   // 2 % of 11,000,000 + 200,000
    EXPECT_NEAR(company(game, "ライバルP").cash, 4500000, kYen);  // 100,000 + 400,000
    // ライバルQ is valued after 子会社A and ライバルP paid: 1,000,000 + 0.1 × 10,480,000.
    EXPECT_NEAR(company(game, "ライバルQ").cash, 959040, kYen);
    // ライバル倒産: -5,000,000 + 0.3 × 4,500,000 → tax -73,000; bankrupt without selling.
    EXPECT_NEAR(company(game, "ライバル倒産").cash, -4927000, kYen);
    EXPECT_EQ(company(game, "ライバル倒産").status, "bankrupt");
    EXPECT_FALSE(company(game, "ライバルP").ownership.contains("ライバル倒産"));
    EXPECT_EQ(events.statuses, (std::vector<std::string>{
                                   "ローン返済期限超過！ペナルティとして ¥3,000,000 が引き落とされました。",
                                   "ライバル「ライバル倒産」が倒産しました！",
                                   "ライバル倒産が倒産し、保有していた株式 (ライバルP(300株)) を市場に放出しました。",
                               }));

    process_dividends(game);

    // 本社: assets 15,768,000 + 930,000 + 500,000 + 0.6 × 10,480,000 = 23,486,000; profit
    // 3,000,000 - 1,174,300 → dividend 365,140, paid on 20,000 shares: 73,028.
    // 子会社A: profit 1,000,000 - 524,000 → 95,200 to 本社 57,120, 第二商事 and ライバルQ 9,520.
    // ライバルP: profit 2,000,000 - 225,000 → 355,000, 71,000 of it to 子会社A.
    EXPECT_NEAR(company(game, kMain).cash, 15768000 - 73028 + 57120, kYen);
    EXPECT_NEAR(company(game, "第二商事").cash, 4878000 + 9520, kYen);
    EXPECT_NEAR(company(game, "子会社A").cash, 9580000 - 95200 + 71000, kYen);
    EXPECT_NEAR(company(game, "ライバルP").cash, 4500000 - 355000, kYen);
    EXPECT_NEAR(company(game, "ライバルQ").cash, 959040 + 9520, kYen);
    EXPECT_NEAR(company(game, "ライバル倒産").cash, -4927000, kYen);
    EXPECT_NEAR(game.data.last_dividend_received, 57120, kYen);
    EXPECT_EQ(company(game, kMain).last_annual_sales, 3000000);
    EXPECT_EQ(company(game, kMain).annual_sales, 0);
    EXPECT_EQ(company(game, kMain).loan_data, LoanRecord{});
}

}  // namespace
}  // namespace mg
