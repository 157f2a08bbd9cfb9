// Share counts worked out from fractions: a holding that a sum of fractions leaves a hair under a
// whole share is that whole share, wherever shares are counted (the overview, the sale dialog,
// purchases, the takeover slider, forced sales, releases, securities companies).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "views/overview.hpp"
#include "actions/share_sales.hpp"
#include "actions/subsidiaries.hpp"
#include "actions/takeover.hpp"
#include "market/securities.hpp"
#include "market/share_purchase.hpp"
#include "recording_events.hpp"
#include "sim/liquidation.hpp"
#include "state/share_counts.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

constexpr std::string_view kMain = "マロウ本社";
constexpr std::string_view kTarget = "東都物産";

/// 60,000 shares bought and 5,000 sold out of 100,000: 0.5499999999999999, a hair under 55,000 shares.
const double kBoughtThenSold = 60000.0 / 100000 - 5000.0 / 100000;

TEST(ShareCounts, AHairFromAWholeShareIsThatShareElseTheWholePartOrTheShareAbove) {
    const struct {
        double shares;
        std::int64_t whole;
        std::int64_t to_make_up;
    } cases[] = {
        {100000 * kBoughtThenSold, 55000, 55000},          // 54,999.99999999999
        {100000 * (1 - 0.912), 8800, 8800},                 // 8,799.999999999996
        {100000 * (0.51 - 0.3), 21000, 21000},              // 21,000.000000000004
        {8799.9999989, 8799, 8800},                         // just beyond the tolerance
        {8800.0000011, 8800, 8801},
        {8799.5, 8799, 8800},
        {0.0000004, 0, 0},
        {0.9999996, 1, 1},
        {0.3, 0, 1},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shares);
        EXPECT_EQ(whole_shares(c.shares), c.whole);
        EXPECT_EQ(whole_shares(1, c.shares), c.whole);
        EXPECT_EQ(shares_to_make_up(1, c.shares), c.to_make_up);
    }
    EXPECT_EQ(whole_shares(100000, kBoughtThenSold), 55000);
}

// A rival of 100,000 shares at ¥100 held 91.2 % by ベアー・アセット: its free float is 8,800 shares.
Game held_by_bear(double player_fraction = 0) {
    StateBuilder b(kMain, 100000000);
    b.rival("ベアー・アセット", 0).rival(kTarget, 0).shares(kTarget, 100000).holds("ベアー・アセット", kTarget, 0.912);
    if (player_fraction > 0) b.holds(kMain, kTarget, player_fraction);
    return b.game();
}

TEST(ShareCounts, APurchaseTakesTheWholeFreeFloatBeforeTheHolders) {
    Game game = held_by_bear();
    RecordingEvents events;
    game.set_events(&events);
    const TakeoverQuote preview = request_takeover(game, kTarget, 15000).quote;
    EXPECT_EQ(preview.breakdown_label, "買付元内訳:\n市場から: 8,800株\nベアー・アセットから: 6,200株 (TOB)");
    EXPECT_EQ(preview.cost_label, "予想コスト: ¥2,120,000 (プレミアム込)");

    execute_player_stock_purchase(game, kTarget, 15000);
    ASSERT_FALSE(events.statuses.empty());
    EXPECT_EQ(events.statuses.front(), "「東都物産」の株式を市場から8,800株, ベアー・アセットから6,200株買収しました。");
    EXPECT_DOUBLE_EQ(game.data.find_company("ベアー・アセット")->cash, 6200 * 200.0);
    EXPECT_NEAR(*game.data.find_company(kTarget)->ownership.find("ベアー・アセット"), 0.85, 1e-12);
}

TEST(ShareCounts, TheTakeoverSliderReachesEveryShareNotHeld) {
    const Game game = held_by_bear();
    EXPECT_EQ(request_takeover(game, "ベアー・アセット").slider->max, 1000);
    // the player holds 91.2 % of a second company: 8,800 shares are left to buy
    const Game holder = [] {
        StateBuilder b(kMain, 100000000);
        b.rival(kTarget, 0).shares(kTarget, 100000).holds(kMain, kTarget, 0.912);
        return b.game();
    }();
    EXPECT_EQ(request_takeover(holder, kTarget).slider, (SliderRange{0, 8800, 0}));
}

// Bought 60,000 shares of 100,000, sold 5,000: 55,000 are held, listed and sold.
TEST(ShareCounts, BoughtThenPartlySoldHoldingsAreCountedWhole) {
    StateBuilder b(kMain, 100000000);
    b.rival(kTarget, 0).shares(kTarget, 100000);
    Game game = b.game();
    RecordingEvents events;
    game.set_events(&events);
    execute_player_stock_purchase(game, kTarget, 60000);
    ASSERT_TRUE(game.data.sub_companies_data.contains(kTarget));
    ASSERT_TRUE(sell_other_stock(game, kTarget, 5000).changed);

    const TableView view = company_info_view(game);
    const auto main_row = std::find_if(view.rows.begin(), view.rows.end(), [](const ViewRow& r) { return r.cells.at(0) == kMain; });
    ASSERT_NE(main_row, view.rows.end());
    EXPECT_EQ(main_row->cells.at(11), "東都物産: 55,000株");
    const SellOtherStockQuote quote = request_sell_other_stock(game).quote;
    ASSERT_EQ(quote.holdings.size(), 1u);
    EXPECT_EQ(quote.holdings.front().shares, 55000);
    EXPECT_EQ(quote.holdings.front().info_label, "保有数: 55,000株 (現在株価: ¥100.00)");

    ASSERT_TRUE(sell_other_stock(game, kTarget, 55000).changed);
    EXPECT_FALSE(game.data.find_company(kTarget)->ownership.contains(kMain));
    EXPECT_NE(std::find(events.statuses.begin(), events.statuses.end(), "「東都物産」の株式を55,000株売却し、¥5,500,000を得ました。"),
              events.statuses.end());
}

TEST(ShareCounts, ForcedSalesAndReleasesCountTheWholeHolding) {
    {  // the main company in debt sells its holding
        StateBuilder b(kMain, -1000);
        b.rival(kTarget, 0).shares(kTarget, 100000).holds(kMain, kTarget, kBoughtThenSold);
        Game game = b.game();
        RecordingEvents events;
        game.set_events(&events);
        liquidate_assets_for_main_company(game, kMain);
        ASSERT_FALSE(events.statuses.empty());
        EXPECT_NE(events.statuses.back().find("東都物産 (55000株)"), std::string::npos) << events.statuses.back();
        EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, -1000 + 5500000.0);
    }
    {  // a subsidiary in debt sells its holding
        StateBuilder b(kMain, 0);
        b.sub("マロウ商事", -1000, kMain).rival(kTarget, 0).shares(kTarget, 100000).holds("マロウ商事", kTarget, kBoughtThenSold);
        Game game = b.game();
        liquidate_assets_to_avoid_bankruptcy(game, "マロウ商事");
        EXPECT_DOUBLE_EQ(game.data.sub_companies_data.find("マロウ商事")->cash, -1000 + 5500000.0);
    }
    {  // a dissolved company's holding goes back to the market
        StateBuilder b(kMain, 0);
        b.player("マロウ第二", -1000).rival(kTarget, 0).shares(kTarget, 100000).holds("マロウ第二", kTarget, kBoughtThenSold);
        Game game = b.game();
        RecordingEvents events;
        game.set_events(&events);
        release_owned_stocks_to_market(game, "マロウ第二");
        EXPECT_EQ(events.statuses, std::vector<std::string>{"マロウ第二が倒産し、保有していた株式 (東都物産(55000株)) を市場に放出しました。"});
    }
}

// A securities company holding 55 % (bought 60 %, sold 5 %) needs the 45,000 shares of the free
// float for a full takeover, not one share more than there are.
TEST(ShareCounts, ASecuritiesCompanyNeedsOnlyTheSharesItLacks) {
    StateBuilder b(kMain, 0);
    b.rival("黒潮証券", 100000000, true).rival(kTarget, 0).shares(kTarget, 100000).holds("黒潮証券", kTarget, kBoughtThenSold);
    Game game = b.game();
    securities_company_actions(game);
    ASSERT_TRUE(game.data.sub_companies_data.contains(kTarget));
    const CompanyRecord& taken = *game.data.sub_companies_data.find(kTarget);
    EXPECT_EQ(taken.parent_company, "黒潮証券");
    EXPECT_NEAR(*taken.ownership.find("黒潮証券"), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(game.data.find_company("黒潮証券")->cash, 100000000 - 45000 * 100.0);
}

// 7,000,000 yen for 14 %: the partner adds 42,999,999.99999999 yen, a total of 50,000,000 yen in
// 500,000 shares at ¥100.
TEST(ShareCounts, AJointVentureHasTheSharesOfItsWholeCapital) {
    StateBuilder b(kMain, 100000000);
    b.rival("北辰", 100000000);
    Game game = b.game();
    ASSERT_TRUE(create_joint_venture(game, {"北辰", "北辰マロウ開発", 14, "7000000"}).changed);
    EXPECT_EQ(game.data.find_company("北辰マロウ開発")->total_stocks, 500000);
}

}  // namespace
}  // namespace mg
