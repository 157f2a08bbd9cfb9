// The chart screen's series: selection by peak class, positions by start year and month, the
// short period's cut, and who is drawn where.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state_builder.hpp"
#include "views/stock_charts.hpp"

namespace mg {
namespace {

using test::StateBuilder;

// Views a whole string literal, so kMain.data() ends in a null character and can initialise the
// std::string entries of the expected lists.
constexpr std::string_view kMain = "プレイヤー株式会社";

// Keeps the drawing order, so the comparisons below check the order of the lines as well as which
// companies appear.
std::vector<std::string> names(const ChartView& chart) {
    std::vector<std::string> out;
    for (const ChartSeries& s : chart.series) out.push_back(s.name);
    return out;
}

// Replaces the series the builder started. The category comes from the family the company is in
// now, and the result of family_of is used unchecked, so the company must have been added first.
void set_series(GameData& data, HistoryKind kind, std::string_view name, std::vector<double> values) {
    HistorySeries& h = kind == HistoryKind::stock_price ? data.stock_price_history : data.market_cap_history;
    h[GameData::category_of(*data.family_of(name))].set(name, std::move(values));
}

// Year 30, month 4: a rival whose price peaked at 250 three years ago and stayed at 150 since,
// a bankrupt rival, a second directly run company, a 300-month rival and a subsidiary whose
// total-assets series is a month short.
GameData chart_fixture() {
    StateBuilder b(kMain, 1000000);
    b.player("直営2", 100).rival("ピーク", 100).rival("倒産", 100).rival("長寿", 100).sub("子会社", 100);
    b.status("倒産", "bankrupt");
    GameData data = b.build();
    // The date is set after the companies were added, so their start years remain those of the
    // builder's new state and do not become 30.
    data.game_year = 30;
    data.game_month = 4;
    std::vector<double> peak(60, 150.0);
    // Index 24 of 60 is the 36th value from the end. By the expected lists below, the long
    // selection still counts this peak of 250 while the short one classes the company by 150.
    peak[60 - 36] = 250.0;
    set_series(data, HistoryKind::stock_price, "ピーク", peak);
    set_series(data, HistoryKind::market_cap, "ピーク", std::vector<double>(60, 5e6));
    std::vector<double> long_life(300);
    // Each value equals its index, so a drawn value tells which month it was taken from.
    for (std::size_t i = 0; i < long_life.size(); ++i) long_life[i] = static_cast<double>(i);
    set_series(data, HistoryKind::stock_price, "長寿", long_life);
    set_series(data, HistoryKind::market_cap, "長寿", long_life);
    // Counting 300 months on from the start of year 5 would end at 5 + 299/12, about 29.92. The
    // tests expect the last point at 30.25, so they show that a line is placed backwards from the
    // current date.
    data.rival_companies.find("長寿")->start_year = 5;
    set_series(data, HistoryKind::stock_price, "倒産", {100, 90, 80});
    set_series(data, HistoryKind::market_cap, "子会社", {});
    // Two totals stand against the three prices set next. That difference of one month is what
    // makes the comparison chart drop this company's totals line.
    set_series(data, HistoryKind::market_cap, "子会社", {1, 2});
    set_series(data, HistoryKind::stock_price, "子会社", {1, 2, 3});
    return data;
}

TEST(StockCharts, SelectionByPeakClassAndPeriod) {
    const GameData data = chart_fixture();
    struct Case {
        HistoryKind kind;
        std::string_view key;
        ChartPeriod period;
        std::vector<std::string> names;
    };
    const auto S = ChartPeriod::short_term;
    const auto L = ChartPeriod::long_term;
    // Traced for prices: 長寿 peaks at 299 and is in sun for both periods. ピーク is in sun with 250 on
    // the long period and in local with 150 on the short one. The companies at 100 or less are in
    // local. Within a list the order is current company, subsidiaries, rivals, the rivals as they
    // were added.
    const std::vector<Case> cases{
        // the current company, the active subsidiaries, every rival; never 直営2
        {HistoryKind::stock_price, "local", L, {kMain.data(), "子会社", "倒産"}},
        {HistoryKind::stock_price, "sun", L, {"ピーク", "長寿"}},
        {HistoryKind::stock_price, "local", S, {kMain.data(), "子会社", "ピーク", "倒産"}},
        {HistoryKind::stock_price, "sun", S, {"長寿"}},
        {HistoryKind::stock_price, "world", L, {}},
        {HistoryKind::market_cap, "small", L, {kMain.data(), "子会社", "ピーク", "倒産", "長寿"}},
        {HistoryKind::market_cap, "mid", L, {}},
    };
    // The result of market_of_key is dereferenced directly, so a new case needs a key that exists
    // for its kind.
    for (const Case& c : cases) EXPECT_EQ(filter_companies(data, *market_of_key(c.kind, c.key), c.period), c.names) << c.key;
    // A class without companies still gives a chart with title and axis label. The class also
    // decides the kind of data: world is titled as a price chart, small as a market value chart,
    // with no kind passed in.
    const ChartView empty = stock_chart(data, MarketClass::world, L);
    EXPECT_TRUE(empty.series.empty());
    EXPECT_EQ(empty.title, "長期 株価 (world)");
    EXPECT_EQ(empty.axis_label, "年");
    EXPECT_EQ(stock_chart(data, MarketClass::small, S).title, "短期 時価総額 (small)");
}

TEST(StockCharts, ShortPeriodDrawsTheLast240ValuesEndingNow) {
    const GameData data = chart_fixture();
    const ChartView chart = stock_chart(data, MarketClass::sun, ChartPeriod::short_term);
    ASSERT_EQ(names(chart), std::vector<std::string>{"長寿"});
    const auto& points = chart.series[0].points;
    ASSERT_EQ(points.size(), 240u);
    // Month m is drawn at year + (m - 1) / 12, so month 4 of year 30 is 30.25. The first of 240
    // points lies 239 months earlier, at 10.33, which is 30 - 20 + 4/12.
    EXPECT_DOUBLE_EQ(points.front().first, 30 - 20 + 4 / 12.0);
    // Of the 300 values the first 60 are cut, so the line starts with the value at index 60.
    EXPECT_EQ(points.front().second, 60.0);
    EXPECT_DOUBLE_EQ(points.back().first, 30 + 3 / 12.0);
    EXPECT_EQ(points.back().second, 299.0);
    // the long period draws all 300, from the same end
    const ChartView all = stock_chart(data, MarketClass::sun, ChartPeriod::long_term);
    // Index 1, because on the long period ピーク is in this class too and comes first.
    EXPECT_EQ(all.series[1].points.size(), 300u);
    EXPECT_DOUBLE_EQ(all.series[1].points.back().first, 30 + 3 / 12.0);
    // a bankrupt rival's line ends at the current date too
    const ChartView local = stock_chart(data, MarketClass::local, ChartPeriod::long_term);
    ASSERT_EQ(local.series[2].name, "倒産");
    EXPECT_DOUBLE_EQ(local.series[2].points.back().first, 30 + 3 / 12.0);
    // The three prices fill months 2, 3 and 4, so the first point is at 30 + 1/12.
    EXPECT_DOUBLE_EQ(local.series[2].points.front().first, 30 + 1 / 12.0);
}

TEST(StockCharts, ComparisonDrawsEveryActiveCompanyWithBothSeries) {
    GameData data = chart_fixture();
    // Both series get the same length, as 子会社 shows what happens otherwise. The three values land
    // on months 2 to 4, with 5 at 30 + 1/12 and 7 at 30 + 3/12.
    set_series(data, HistoryKind::market_cap, "直営2", {5, 6, 7});
    set_series(data, HistoryKind::stock_price, "直営2", {1, 2, 3});
    const auto charts = all_companies_charts(data, ChartPeriod::short_term);
    EXPECT_EQ(charts[0].title, "全企業の株価 (短期)");
    EXPECT_EQ(charts[1].title, "全企業の時価総額 (短期)");
    // 直営2 appears here only; 倒産 never; 子会社's totals are a month short: price line only
    EXPECT_EQ(names(charts[0]), (std::vector<std::string>{kMain.data(), "直営2", "子会社", "ピーク", "長寿"}));
    EXPECT_EQ(names(charts[1]), (std::vector<std::string>{kMain.data(), "直営2", "ピーク", "長寿"}));
    EXPECT_EQ(charts[1].series[3].points.size(), 240u);
    const auto& second = charts[1].series[1].points;
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(second[i].first, 30 + static_cast<double>(i + 1) / 12.0);
        EXPECT_EQ(second[i].second, static_cast<double>(5 + i));
    }
    EXPECT_EQ(all_companies_charts(data, ChartPeriod::long_term)[0].title, "全企業の株価 (長期)");
}

TEST(StockCharts, HistoryLookupFollowsWhereTheNameIsNow) {
    GameData data = chart_fixture();
    EXPECT_EQ(get_history(data, HistoryKind::stock_price, "ない会社"), nullptr);
    // An unknown name answers with the current game year, here 30.
    EXPECT_EQ(get_company_start_year(data, "ない会社"), 30);
    data.rival_companies.find("ピーク")->keys.remove(CompanyKey::start_year);
    // A known company whose record lacks the start_year key answers 1 instead, so the two
    // fallbacks must not be merged.
    EXPECT_EQ(get_company_start_year(data, "ピーク"), 1);
    EXPECT_EQ(get_history(data, HistoryKind::market_cap, "長寿")->size(), 300u);
}

}  // namespace
}  // namespace mg
