// Share purchases: pricing, moving shares and money, the player's purchase and the takeover of a rival.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "market/securities.hpp"
#include "market/share_purchase.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using test::Holders;
using test::ownership_of;
using Sellers = std::vector<std::pair<std::string, std::int64_t>>;

// Builds a small game state for each test, runs one purchase step on it and compares what is left:
// cash, the ordered list of holders, the messages and the sequence of screen events. The steps
// build on each other: a quote splits an order between free float and holders, the transfer
// applies such a split, and a purchase by the player may end by turning a rival into a subsidiary.
// Amounts rest on the builder's defaults where a test sets nothing else, which are 1,000 shares at
// a price of 100. Holder lists are compared in order, so the order in which companies and holdings
// are added to the builder is part of each expectation.
constexpr std::string_view kMain = "マロウ本社";


// ---- Pricing

struct PricingCase {
    const char* label;
    std::int64_t total_stocks;
    Holders holders;  // in map order; "B" is the buyer
    std::int64_t n;
    std::optional<std::int64_t> market;  // nothing: the purchase is impossible
    Sellers sellers;
    // Ignored when market holds nothing, because an impossible purchase gives no quote to compare
    // it with.
    double cost;
};

// Free float is used up first at the plain price of 100, and the rest comes from other holders at
// 200 a share. With A at 0.125 and C at 0.75 the float is 125 shares, so an order for 200 takes
// 125 x 100 + 75 x 200 = 27,500, all 75 from A although C holds more. The upper limit follows from
// the same split: with B at 0.5 and A at 0.2 there are 300 free and 200 from A, so B can get 500
// shares and is refused 501.
TEST(SharePurchasePricing, SplitsBetweenMarketAndHoldersInMapOrder) {
    const std::vector<PricingCase> cases = {
        {"empty ownership: all from the market", 1000, {}, 300, 300, {}, 30000},
        {"wholly held: every share from holders at twice the price", 1000, {{"A", 0.6}, {"C", 0.4}}, 700, 0,
         {{"A", 600}, {"C", 100}}, 140000},
        {"free float is truncated: 20,000 x (1 - 0.33333) gives 13,333", 20000, {{"A", 0.33333}}, 13333, 13333, {},
         1333300},
        {"one share past the truncated free float comes from the holder", 20000, {{"A", 0.33333}}, 13334, 13333,
         {{"A", 1}}, 1333500},
        {"holders are tapped in map order, not by size", 1000, {{"A", 0.125}, {"C", 0.75}}, 200, 125, {{"A", 75}}, 27500},
        {"the buyer's own holding is never offered", 1000, {{"B", 0.5}, {"A", 0.2}}, 400, 300, {{"A", 100}}, 50000},
        {"a holder of less than one whole share is not offered", 1000, {{"A", 0.9995}, {"D", 0.0005}}, 999, 0,
         {{"A", 999}}, 199800},
        {"zero shares: cost 0 and an empty breakdown", 1000, {{"A", 1.0}}, 0, 0, {}, 0},
        {"more than free float plus others' whole shares", 1000, {{"B", 0.5}, {"A", 0.2}}, 501, std::nullopt, {}, 0},
        {"sub-share holder cannot complete a purchase", 1000, {{"A", 0.9995}, {"D", 0.0005}}, 1000, std::nullopt, {},
         0},
    };
    for (const PricingCase& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain);
        // Each name that appears as a holder is also created as a company. An entry that names no
        // company counts as free float, which would shift the split and the cost.
        b.rival("T", 0).rival("A", 0).rival("B", 0).rival("C", 0).rival("D", 0).shares("T", c.total_stocks);
        for (const auto& [holder, fraction] : c.holders) b.holds(holder, "T", fraction);
        const GameData data = b.build();

        const std::optional<PurchaseQuote> quote = calculate_stock_purchase_details(data, "T", c.n, "B");
        // This has to come before quote and c.market are dereferenced below. A failing ASSERT
        // leaves the whole test function, so the cases after it do not run.
        ASSERT_EQ(quote.has_value(), c.market.has_value());
        if (!quote) continue;
        EXPECT_EQ(quote->breakdown.market, *c.market);
        EXPECT_EQ(quote->breakdown.sellers, c.sellers);
        EXPECT_DOUBLE_EQ(quote->cost, c.cost);
    }
}

// The target must be listed as a rival or a subsidiary and still be active. The bankrupt company
// is a rival and the merged one a subsidiary, so the status is checked on both kinds; a directly
// run company and an unknown name are refused as well.
TEST(SharePurchasePricing, OnlyActiveSubsidiariesAndRivalsCanBeBought) {
    const struct {
        const char* target;
        bool possible;
    } cases[] = {{"子会社", true}, {"ライバル", true}, {"第二本社", false}, {"倒産社", false}, {"合併社", false}, {"無名", false}};
    StateBuilder b(kMain);
    b.sub("子会社", 0, kMain).rival("ライバル", 0).player("第二本社", 0).rival("倒産社", 0).sub("合併社", 0);
    b.status("倒産社", kBankrupt).status("合併社", kMerged);
    const GameData data = b.build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Nobody holds shares in these companies, and the two accepted ones show that ten shares
        // can then be found. A refusal therefore comes from the kind or status of the target and
        // not from a lack of shares.
        EXPECT_EQ(calculate_stock_purchase_details(data, c.target, 10, kMain).has_value(), c.possible);
    }
}

// Free float is one minus the holdings of companies that exist. For T that is 1 - (0.25 + 0.5) =
// 0.25, with the 0.125 of the gone name left out of the sum. For O the holdings add up to 1.3, and
// the result stops at 0 where the plain difference would be -0.3.
TEST(SharePurchasePricing, MarketSharesReportFreeFloatAndHolders) {
    StateBuilder b(kMain);
    b.rival("T", 0).rival("O", 0).player("第二本社", 0).rival("A", 0).rival("C", 0);
    b.holds("A", "T", 0.25).holds("幽霊", "T", 0.125).holds("C", "T", 0.5);
    b.holds("A", "O", 0.7).holds("C", "O", 0.6);
    const GameData data = b.build();

    const auto [free_float, holders] = calculate_rival_market_shares(data, "T");
    EXPECT_DOUBLE_EQ(free_float, 0.25);  // an entry naming no company is free float
    // The entry for the gone name stood between A and C. It is missing from the returned holders
    // too, so a purchase cannot pick it as a seller.
    EXPECT_EQ(Holders(holders.begin(), holders.end()), (Holders{{"A", 0.25}, {"C", 0.5}}));
    EXPECT_EQ(calculate_rival_market_shares(data, "O").first, 0.0);  // over-held: no free float, not negative
    // A directly run company and an unknown name give zero and no holders, so a caller gets an
    // empty result and not a failure.
    for (const char* other : {"第二本社", "無名"}) {
        const auto [ff, map] = calculate_rival_market_shares(data, other);
        EXPECT_EQ(ff, 0.0);
        EXPECT_TRUE(map.empty());
    }
}

// A holder entry naming no company (a company that no longer exists) is free float: every path
// of the purchase buys it from the market at the plain price and pays nobody double for it.
// T: 1,000 shares at 100, 60 % under a gone name, 10 % held by 北辰 (priced high, so that a
// securities company does not raid it instead).
StateBuilder ghost_held_target(double buyer_cash) {
    // The player and the securities company start with the same cash, so this one set-up serves
    // the purchases by either of them.
    StateBuilder b(kMain, buyer_cash);
    b.rival("北辰", 0).rival("T", 0).rival("証券", buyer_cash, true).holds("幽霊", "T", 0.6).holds("北辰", "T", 0.1);
    b.company("北辰").stock_price = 1000;
    return b;
}

// The quote, the player's purchase, the computer's purchase and the takeover must agree on who
// sells what. Each block builds a fresh game, since a purchase changes the holders that the next
// block starts from. The free float is 1 - 0.1 = 0.9, or 900 shares.
TEST(SharePurchaseGhostHolders, EveryPathBuysTheirSharesFromTheMarket) {
    // 950 shares: 900 from the market at 100, 50 from 北辰 at 200 (not 300 + 600 from the gone
    // name at 200 and 50 from 北辰: 160,000).
    {
        SCOPED_TRACE("the player's purchase");
        Game game = ghost_held_target(1000000).game();
        RecordingEvents events;
        game.set_events(&events);
        const std::optional<PurchaseQuote> quote = calculate_stock_purchase_details(game.data, "T", 950, kMain);
        ASSERT_TRUE(quote.has_value());
        EXPECT_EQ(quote->breakdown, (PurchaseBreakdown{900, {{"北辰", 50}}}));
        EXPECT_DOUBLE_EQ(quote->cost, 100000);
        execute_player_stock_purchase(game, "T", 950);
        // Only the first message is compared. With 95 % in the player's hands T also becomes a
        // subsidiary, which adds a second message.
        EXPECT_EQ(events.statuses.at(0), "「T」の株式を市場から900株, 北辰から50株買収しました。");
        EXPECT_DOUBLE_EQ(game.data.current_company().cash, 900000);
        EXPECT_DOUBLE_EQ(game.data.find_company("北辰")->cash, 10000);
        // The gone name has to disappear from the list once its shares are bought. If its 0.6
        // stayed beside 0.05 and 0.95, the sum would be 1.6 and scaling back to a whole would
        // shrink both real holdings.
        EXPECT_EQ(ownership_of(game.data, "T"), (Holders{{"北辰", 0.05}, {std::string(kMain), 0.95}}));
    }
    {
        SCOPED_TRACE("a computer purchase");
        Game game = ghost_held_target(1000000).game();
        const std::optional<AiPurchase> bought = perform_ai_stock_purchase(game, "証券", "T", 950);
        ASSERT_TRUE(bought.has_value());
        EXPECT_DOUBLE_EQ(bought->cost, 100000);
        EXPECT_EQ(bought->qty, 950);
        EXPECT_DOUBLE_EQ(game.data.find_company("証券")->cash, 900000);
        EXPECT_DOUBLE_EQ(game.data.find_company("北辰")->cash, 10000);
        EXPECT_EQ(ownership_of(game.data, "T"), (Holders{{"北辰", 0.05}, {"証券", 0.95}}));
    }
    {
        // The whole of T costs 90,000 + 100 x 200 = 110,000, within 120,000 (priced with the
        // gone name as a seller it cost 170,000, and only a majority was within reach).
        SCOPED_TRACE("a securities company's December takeover");
        Game game = ghost_held_target(120000).game();
        // The call is given neither a target nor a share count: the securities company has to pick
        // T and the size of the purchase itself. It pays 110,000 of its 120,000, and 北辰 gets 100 x
        // 200 = 20,000 for its tenth.
        securities_company_actions(game);
        EXPECT_DOUBLE_EQ(game.data.find_company("証券")->cash, 10000);
        EXPECT_DOUBLE_EQ(game.data.find_company("北辰")->cash, 20000);
        EXPECT_EQ(ownership_of(game.data, "T"), (Holders{{"証券", 1.0}}));
        EXPECT_EQ(game.data.sub_companies_data.find("T")->parent_company, "証券");
    }
}

// ---- Moving shares and money

TEST(SharePurchaseTransfer, SellersKeepARemainderAboveOneTenThousandth) {
    const struct {
        const char* label;
        std::int64_t total_stocks;
        double held;
        std::int64_t sold;
        // Nothing here means that the seller's entry must be gone. The remainders are written as
        // the subtraction itself, because taking 0.1 from 0.10015 leaves a rounding error that is
        // large beside 0.00015, and a plain literal could miss the narrow tolerance of
        // EXPECT_DOUBLE_EQ.
        std::optional<double> left;
    } cases[] = {
        {"5,000 shares, 0.10015 held, 500 sold: 0.00015 stays", 5000, 0.10015, 500, 0.10015 - 500.0 / 5000},
        {"20,000 shares, 0.10004 held, 2,000 sold: 0.00004 is dropped", 20000, 0.10004, 2000, std::nullopt},
        {"1,000 shares, 0.3 held, 100 sold", 1000, 0.3, 100, 0.3 - 100.0 / 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain);
        b.rival("T", 0).rival("S", 0).rival("B", 1e9).shares("T", c.total_stocks).holds("S", "T", c.held);
        b.rival("X", 0).holds("X", "T", 1.0 - c.held);  // no free float: every share comes from the holders
        Game game = b.game();

        // S was entered before X and is asked first. It can offer 500, 2,000 and 300 whole shares
        // in the three cases, which covers each order, so X sells nothing and the cash of S shows
        // the full price.
        const auto bought = perform_ai_stock_purchase(game, "B", "T", c.sold);
        ASSERT_TRUE(bought.has_value());
        EXPECT_EQ(bought->qty, c.sold);
        const OrderedMap<double>& own = game.data.rival_companies.find("T")->ownership;
        ASSERT_EQ(own.contains("S"), c.left.has_value());
        if (c.left) {
            EXPECT_DOUBLE_EQ(*own.find("S"), *c.left);
        }
        // The buyer is credited with exactly the shares bought, even when the seller's small
        // remainder is dropped. In the second case B gets 2,000 / 20,000 = 0.1, and the dropped
        // 0.00004 is not added to it.
        EXPECT_DOUBLE_EQ(*own.find("B"), static_cast<double>(c.sold) / static_cast<double>(c.total_stocks));
        EXPECT_DOUBLE_EQ(game.data.rival_companies.find("S")->cash, static_cast<double>(c.sold) * 200);
    }
}

// The transfer is handed a finished split and does not weigh it against the buyer's money: N and B
// have no cash and still receive their shares. Checking the price is up to the callers. The return
// value is the number of shares moved.
TEST(SharePurchaseTransfer, BuyerEntryGoesToTheEndOrGrowsInPlace) {
    StateBuilder b(kMain);
    b.rival("T", 0).rival("A", 0).rival("B", 0).rival("C", 0).rival("N", 0);
    b.holds("A", "T", 0.2).holds("B", "T", 0.1).holds("C", "T", 0.3);
    Game game = b.game();

    EXPECT_EQ(transfer_stocks_and_cash(game, "N", "T", {100, {}}), 100);
    EXPECT_EQ(transfer_stocks_and_cash(game, "B", "T", {50, {}}), 50);
    // The holders are compared for exact equality, so the grown entry is written as the sum 0.1 +
    // 0.05. In binary floating point that sum differs slightly from the literal 0.15.
    const Holders expected = {{"A", 0.2}, {"B", 0.1 + 0.05}, {"C", 0.3}, {"N", 0.1}};
    EXPECT_EQ(ownership_of(game.data, "T"), expected);
}

TEST(SharePurchaseTransfer, HoldingsAboveTheWholeAreScaledBack) {
    StateBuilder b(kMain);
    b.sub("T", 0).rival("A", 0).rival("C", 0).rival("N", 0).holds("A", "T", 0.6).holds("C", "T", 0.4);
    Game game = b.game();

    // 200 shares "from the market" of a company without free float: the sum becomes 1.2.
    EXPECT_EQ(transfer_stocks_and_cash(game, "N", "T", {200, {}}), 200);
    const auto own = ownership_of(game.data, "T");
    ASSERT_EQ(own.size(), 3u);
    EXPECT_DOUBLE_EQ(own[0].second, 0.5);
    EXPECT_DOUBLE_EQ(own[1].second, 0.4 / 1.2);
    EXPECT_DOUBLE_EQ(own[2].second, 0.2 / 1.2);
}

// A count of 0 means that nothing was done: T has no shares in issue to take a fraction of, the
// second name is unknown, and the third is a directly run company. Both company maps are compared
// with a copy taken earlier, so a payment to a seller would show as well.
TEST(SharePurchaseTransfer, NothingMovesWithoutATargetOrShares) {
    StateBuilder b(kMain);
    b.rival("T", 0).shares("T", 0).holds("A", "T", 0.5);
    Game game = b.game();
    const GameData before = game.data;

    EXPECT_EQ(transfer_stocks_and_cash(game, "N", "T", {10, {{"A", 5}}}), 0);
    EXPECT_EQ(transfer_stocks_and_cash(game, "N", "無名", {10, {}}), 0);
    EXPECT_EQ(transfer_stocks_and_cash(game, "N", std::string(kMain), {10, {}}), 0);
    EXPECT_EQ(game.data.rival_companies, before.rival_companies);
    EXPECT_EQ(game.data.player_companies, before.player_companies);
}

// The price is 100 x 100 = 10,000, and cash equal to the cost is enough while 9,999.99 is not. The
// buyer may be a rival or a subsidiary. The player's directly run company is turned down here even
// with 1e9 in cash, so the refusal is about the kind of buyer and not its money.
TEST(SharePurchaseAi, BuysOnlyWhenTheBuyerExistsAndCanPay) {
    const struct {
        const char* buyer;
        double cash;
        bool bought;
    } cases[] = {{"証券", 10000, true}, {"子証券", 10000, true}, {"証券", 9999.99, false},
                 {kMain.data(), 1e9, false}, {"無名", 1e9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.buyer) + " " + std::to_string(c.cash));
        StateBuilder b(kMain, c.cash);
        b.rival("T", 0).rival("証券", c.cash, true).sub("子証券", c.cash, kMain);
        Game game = b.game();
        // A copy and not a pointer, because the comparison after a refusal needs the record as it
        // was before the call.
        const CompanyRecord target_before = *game.data.find_company("T");

        const std::optional<AiPurchase> result = perform_ai_stock_purchase(game, c.buyer, "T", 100);
        ASSERT_EQ(result.has_value(), c.bought);
        if (c.bought) {
            EXPECT_DOUBLE_EQ(result->cost, 10000);
            EXPECT_EQ(result->qty, 100);
            EXPECT_DOUBLE_EQ(game.data.find_company(c.buyer)->cash, c.cash - 10000);
        } else {
            EXPECT_EQ(*game.data.find_company("T"), target_before);
        }
    }
}

// ---- The player's purchase

// Worked case: 東都物産 has 10,000 shares at 250.00, held 25 % by the player's wholly owned
// subsidiary マロウ商事, 12.5 % by the player's other directly run company マロウ第二 and 12.5 %
// by the rival 北辰開発. Buying 8,000: 5,000 from the market at 250 (1,250,000), 2,500 from
// マロウ商事 at 500 (1,250,000), 500 from マロウ第二 at 500 (250,000): 2,750,000 in all. The
// player then holds 80 % directly and 7.5 % through マロウ第二: 87.5 %, a takeover.
TEST(SharePurchasePlayer, WorkedTakeoverOfARival) {
    StateBuilder b(kMain, 10000000);
    b.player("マロウ第二", 1000000).sub("マロウ商事", 300000, kMain).rival("北辰開発", 400000).rival("東都物産", 2000000);
    b.holds(kMain, "マロウ商事", 1.0).shares("東都物産", 10000);
    b.holds("マロウ商事", "東都物産", 0.25).holds("マロウ第二", "東都物産", 0.125).holds("北辰開発", "東都物産", 0.125);
    b.company("東都物産").stock_price = 250.0;
    Game game = b.game();
    RecordingEvents events;
    game.set_events(&events);
    // Copied before the purchase, because the takeover moves the series from the rival category to
    // the subsidiary category and it must arrive unchanged.
    const std::vector<double> price_series = *game.data.stock_price_history[kCategoryRival].find("東都物産");

    const std::optional<PurchaseQuote> preview = calculate_stock_purchase_details(game.data, "東都物産", 8000, kMain);
    ASSERT_TRUE(preview.has_value());
    EXPECT_DOUBLE_EQ(preview->cost, 2750000);
    execute_player_stock_purchase(game, "東都物産", 8000);

    const GameData& d = game.data;
    // The money is read both through current_company() and through the entry in player_companies,
    // as the two have to agree after a purchase.
    EXPECT_DOUBLE_EQ(d.current_company().cash, 10000000 - preview->cost);
    EXPECT_DOUBLE_EQ(d.player_companies.find(kMain)->cash, 7250000);
    EXPECT_DOUBLE_EQ(d.find_company("マロウ商事")->cash, 300000 + 1250000);
    EXPECT_DOUBLE_EQ(d.find_company("マロウ第二")->cash, 1000000 + 250000);
    EXPECT_DOUBLE_EQ(d.find_company("北辰開発")->cash, 400000);
    // マロウ商事 sold its whole quarter and drops out, 北辰開発 comes last in the order and is never
    // reached, and the new holder is added at the end.
    const Holders expected_ownership = {{"マロウ第二", 0.125 - 0.05}, {"北辰開発", 0.125}, {std::string(kMain), 0.8}};
    EXPECT_EQ(ownership_of(d, "東都物産"), expected_ownership);

    EXPECT_EQ(events.statuses,
              (std::vector<std::string>{
                  "「東都物産」の株式を市場から5,000株, マロウ商事から2,500株, マロウ第二から500株買収しました。",
                  "「東都物産」の経営権を取得し、子会社化しました！"}));
    // The order matters: the message about the shares comes before the one about control, and the
    // refreshes follow once the company has changed sides.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"status", "status", "tiles", "companies", "panel"}));

    EXPECT_FALSE(d.rival_companies.contains("東都物産"));
    const CompanyRecord& taken = *d.sub_companies_data.find("東都物産");
    // The company taken over is appended after the existing subsidiaries, so it has to be the last
    // entry.
    EXPECT_EQ((d.sub_companies_data.end() - 1)->first, "東都物産");
    EXPECT_EQ(taken.parent_company, kMain);
    EXPECT_TRUE(taken.has(CompanyKey::parent_company));
    // The purchase price goes to the sellers and not to the company being bought, so its own cash
    // stays the same.
    EXPECT_DOUBLE_EQ(taken.cash, 2000000);
    EXPECT_EQ(*d.stock_price_history.find(kCategorySub)->find("東都物産"), price_series);
    EXPECT_FALSE(d.stock_price_history.find(kCategoryRival)->contains("東都物産"));
    EXPECT_TRUE(d.market_cap_history.find(kCategorySub)->contains("東都物産"));
    EXPECT_FALSE(d.market_cap_history.find(kCategoryRival)->contains("東都物産"));
}

// One share of 100,000 is 0.00001, which lets the cases sit directly on either side of the limit.
// A company that already is a subsidiary keeps its parent even when the player buys 60 % of it.
TEST(SharePurchasePlayer, ControlStartsAtExactly049999LookThrough) {
    const struct {
        const char* label;
        bool target_is_rival;
        std::int64_t shares;
        bool converted;
    } cases[] = {
        {"rival at 0.49999", true, 49999, true},
        {"rival at 0.49998", true, 49998, false},
        {"a subsidiary of a securities company is not converted", false, 60000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1e8);
        b.rival("証券", 0, true);
        if (c.target_is_rival)
            b.rival("T", 0);
        else
            b.sub("T", 0, "証券");
        b.shares("T", 100000);
        Game game = b.game();
        RecordingEvents events;
        game.set_events(&events);

        execute_player_stock_purchase(game, "T", c.shares);
        ASSERT_EQ(events.statuses.size(), c.converted ? 2u : 1u);
        EXPECT_EQ(game.data.sub_companies_data.contains("T"), c.converted || !c.target_is_rival);
        // A converted company belongs to the buyer, an unconverted rival has an empty parent, and
        // a subsidiary keeps the parent it had.
        EXPECT_EQ(game.data.find_company("T")->parent_company,
                  c.converted ? std::string(kMain) : c.target_is_rival ? "" : "証券");
        EXPECT_EQ(events.trace.back(), "panel");
    }
}

// One message covers the different reasons for a refusal, and no refresh follows it. T has 900
// free shares beside the player's own 100, so 901 is one too many. A count of zero is refused here
// although the pricing gives a quote of cost 0 for it.
TEST(SharePurchasePlayer, RefusedPurchasesChangeNothing) {
    const struct {
        const char* label;
        const char* target;
        std::int64_t n;
        double cash;
    } cases[] = {
        {"more shares than can be found", "T", 901, 1e9},
        {"cash below the cost", "T", 100, 9999},
        {"zero shares", "T", 0, 1e9},
        {"a directly run company", "第二本社", 10, 1e9},
        {"a bankrupt company", "倒産社", 10, 1e9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, c.cash);
        b.player("第二本社", 0).rival("T", 0).rival("倒産社", 0).status("倒産社", kBankrupt);
        b.holds(kMain, "T", 0.1);  // the buyer's own 100 shares are not for sale to itself
        Game game = b.game();
        RecordingEvents events;
        game.set_events(&events);
        const GameData before = game.data;

        execute_player_stock_purchase(game, c.target, c.n);
        EXPECT_EQ(events.statuses,
                  std::vector<std::string>{"現金不足、または株式が市場・株主から十分に確保できません。"});
        EXPECT_EQ(events.trace, std::vector<std::string>{"status"});
        EXPECT_EQ(game.data.current_company().cash, before.current_company().cash);
        EXPECT_EQ(game.data.player_companies, before.player_companies);
        EXPECT_EQ(game.data.rival_companies, before.rival_companies);
    }
}

// The two holders sell 500 shares each at twice the price of 100, so each receives 100,000. A
// payment that reached only the list entry or only the current company's record would leave the
// other at 700,000.
TEST(SharePurchasePlayer, PaysTheCurrentCompanysRecord) {
    // The current company is the second directly run company; the main company and the
    // current one both sell to a rival buyer.
    StateBuilder b(kMain, 500000);
    b.player("第二本社", 700000).rival("買手", 1e7).rival("T", 0).holds(kMain, "T", 0.5).holds("第二本社", "T", 0.5);
    GameData data = b.build();
    data.switch_player_company("第二本社");
    Game game;
    game.data = std::move(data);

    const auto bought = perform_ai_stock_purchase(game, "買手", "T", 1000);
    ASSERT_TRUE(bought.has_value());
    EXPECT_DOUBLE_EQ(bought->cost, 200000);
    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 700000 + 100000);
    EXPECT_DOUBLE_EQ(game.data.player_companies.find("第二本社")->cash, 800000);
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, 600000);
    EXPECT_EQ(ownership_of(game.data, "T"), (Holders{{"買手", 1.0}}));
}

// Buying 500 of the 800 free shares gives 50 %, enough for control. The conversion has to carry
// the whole record over, including fields that matter only to securities companies, and change
// just the parent.
TEST(SharePurchaseConversion, SecuritiesRivalKeepsItsFlagAndSeries) {
    StateBuilder b(kMain, 1e8);
    b.rival("前", 0).rival("兜証券", 5000000, true).rival("後", 0).holds("後", "兜証券", 0.2);
    CompanyRecord& rec = b.company("兜証券");
    rec.last_takeover_year = 7;
    rec.keys.add(CompanyKey::last_takeover_year);
    Game game = b.game();
    // The extra point gives the series a value that a new series started from the price of 100
    // would not contain, so losing the history during the move would be noticed.
    game.data.stock_price_history[kCategoryRival].find("兜証券")->push_back(120.0);
    const CompanyRecord before = *game.data.rival_companies.find("兜証券");
    const std::vector<double> prices = *game.data.stock_price_history[kCategoryRival].find("兜証券");
    const std::vector<double> caps = *game.data.market_cap_history[kCategoryRival].find("兜証券");

    execute_player_stock_purchase(game, "兜証券", 500);

    const CompanyRecord* taken = game.data.sub_companies_data.find("兜証券");
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->is_securities);
    EXPECT_EQ(taken->last_takeover_year, 7);
    EXPECT_DOUBLE_EQ(taken->cash, before.cash);
    EXPECT_EQ(taken->parent_company, kMain);
    EXPECT_EQ(*game.data.stock_price_history[kCategorySub].find("兜証券"), prices);
    EXPECT_EQ(*game.data.market_cap_history[kCategorySub].find("兜証券"), caps);
    EXPECT_FALSE(game.data.stock_price_history[kCategoryRival].contains("兜証券"));
    // Taking an entry out of the middle must leave the other rivals in their old order.
    std::vector<std::string> rivals;
    for (const auto& entry : game.data.rival_companies) rivals.push_back(entry.first);
    EXPECT_EQ(rivals, (std::vector<std::string>{"前", "後"}));
}

// The price and market cap series move together or not at all. R has lost its market cap series,
// so its price series stays under the rivals while the company itself still changes sides. For S,
// which is a subsidiary already, the call does nothing and sends no event. The conversion itself
// posts no message.
TEST(SharePurchaseConversion, SeriesMoveOnlyAsAPairAndOnlyRivalsConvert) {
    StateBuilder b(kMain);
    b.rival("R", 0).sub("S", 0, "X");
    Game game = b.game();
    game.data.market_cap_history[kCategoryRival].erase("R");
    RecordingEvents events;
    game.set_events(&events);

    convert_rival_to_subsidiary(game, "S", kMain);
    EXPECT_EQ(game.data.sub_companies_data.find("S")->parent_company, "X");
    EXPECT_TRUE(events.trace.empty());

    convert_rival_to_subsidiary(game, "R", kMain);
    EXPECT_TRUE(game.data.sub_companies_data.contains("R"));
    EXPECT_TRUE(game.data.stock_price_history[kCategoryRival].contains("R"));
    EXPECT_FALSE(game.data.stock_price_history[kCategorySub].contains("R"));
    EXPECT_EQ(events.trace, std::vector<std::string>{"tiles"});
}

}  // namespace
}  // namespace mg
