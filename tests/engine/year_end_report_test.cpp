// The year-end report: written by the December settlement itself, so its figures add up to the
// change in each directly run company's cash.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "map_fixture.hpp"
#include "month/monthly_turn.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::StateBuilder;

constexpr std::string_view kMain = "本社";
constexpr double kYen = 1e-6;

TEST(YearEndReportTest, DecemberReportsWhatTheSettlementBookedPerDirectlyRunCompany) {
    // 本社 with a loan of 2,000,000 due this year, 80 % of its own shares and 60 % of 子会社A; 第二商事
    // directly run with 10 % of 子会社A; two research labs.
    StateBuilder builder(kMain, 20000000);
    builder.building(kMain, "研究所").building(kMain, "研究所");
    builder.player("第二商事", 5000000)
        .sub("子会社A", 10000000, kMain)
        .holds(kMain, "子会社A", 0.6)
        .holds("第二商事", "子会社A", 0.1);
    CompanyRecord& main = builder.company(kMain);
    main.annual_sales = 3000000;
    main.owned_stocks = 80000;
    main.loan_data = {2000000, 5};
    main.keys.add(CompanyKey::loan_data);
    builder.company("第二商事").owned_stocks = 1000;
    builder.company("子会社A").annual_sales = 1000000;
    builder.data().game_year = 5;
    builder.data().game_month = 11;
    Game game = builder.game(3);
    test::fill_map(game);
    test::stand_buildings(game);

    // November closes nothing.
    EXPECT_FALSE(pass_month(game).year_closed);
    EXPECT_FALSE(game.year_end_report.has_value());

    const MonthOutcome outcome = pass_month(game);
    ASSERT_TRUE(outcome.year_closed);
    ASSERT_TRUE(game.year_end_report.has_value());
    const YearEndReport& report = *game.year_end_report;
    EXPECT_EQ(report.year, 5);
    EXPECT_EQ(report.research_points, 10);  // two labs
    ASSERT_EQ(report.companies.size(), 2u);
    EXPECT_EQ(report.companies[0].name, kMain);
    EXPECT_EQ(report.companies[1].name, "第二商事");

    const YearEndCompany& hq = report.companies[0];
    EXPECT_NEAR(hq.interest, 100000, kYen);     // 5 % of 2,000,000
    EXPECT_NEAR(hq.repayment, 3000000, kYen);   // due this year: 1.5 × 2,000,000
    EXPECT_EQ(hq.sales, game.data.find_company(kMain)->last_annual_sales);
    EXPECT_GT(hq.tax, 0);
    EXPECT_GT(hq.dividends_received, 0);        // 60 % of 子会社A's dividend
    EXPECT_NEAR(hq.dividends_received, game.data.last_dividend_received, kYen);
    EXPECT_EQ(hq.office_tax, 0);
    EXPECT_EQ(report.companies[1].interest, 0);
    EXPECT_EQ(report.companies[1].dividends_paid, 0);  // it holds all its own shares

    // Every change of cash in the settlement is in the report.
    for (const YearEndCompany& c : report.companies) {
        EXPECT_NEAR(c.cash_after - c.cash_before,
                    -c.tax - c.interest - c.repayment - c.dividends_paid + c.dividends_received, kYen)
            << c.name;
        EXPECT_NEAR(c.cash_after, game.data.find_company(c.name)->cash, kYen) << c.name;
    }

    // The report stays until the next December replaces it.
    for (int month = 1; month <= 11; ++month) EXPECT_FALSE(pass_month(game).year_closed);
    EXPECT_EQ(game.year_end_report->year, 5);
    EXPECT_TRUE(pass_month(game).year_closed);
    EXPECT_EQ(game.year_end_report->year, 6);
}

TEST(YearEndReportTest, OfficeTaxesAreCountedForTheCurrentCompany) {
    StateBuilder builder(kMain, 20000000);
    builder.office(kMain, "北営業所", 1000000);
    builder.company(kMain).sales_offices.find("北営業所")->annual_sales = 200000;
    builder.data().game_month = 12;
    Game game = builder.game(3);
    test::fill_map(game);
    test::stand_buildings(game);
    pass_month(game);
    ASSERT_TRUE(game.year_end_report.has_value());
    // 2 % of the office's 1,000,000 + 20 % of its 200,000 sales.
    EXPECT_NEAR(game.year_end_report->companies.at(0).office_tax, 60000, kYen);
}

}  // namespace
}  // namespace mg
