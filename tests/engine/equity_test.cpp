// Issuing, selling and buying back own shares: dialog figures, every refusal and the changes made.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "actions/equity.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

// The name given to the builder's own first company. The second one is added as a further directly
// run company.
constexpr std::string_view kMain = "本社商事";
constexpr std::string_view kOther = "第二商事";

// The figures of the current company that these actions read and write.
struct Figures {
    std::int64_t total = 0;
    std::int64_t owned = 0;
    double price = 0;
    double cash = 0;
    // Compares every figure exactly, doubles included, so the expected sums in the tables must
    // match to the last digit.
    bool operator==(const Figures&) const = default;
};

// A game whose current company (the main one, or a second directly run one) has the given figures.
Game game_with(bool main, const Figures& f) {
    // Both companies exist in every game, whichever is current, so an action that changed the main
    // company by mistake would miss the figures read back.
    StateBuilder b(kMain, 1000);
    b.player(kOther, 1000);
    CompanyRecord& rec = b.company(main ? kMain : kOther);
    rec.total_stocks = f.total;
    rec.owned_stocks = f.owned;
    rec.stock_price = f.price;
    rec.cash = f.cash;
    rec.keys.add(CompanyKey::owned_stocks);
    Game game = b.game();
    // The builder always starts with the same main company, so the switch has to come after the
    // game is built and before any action.
    game.data.switch_player_company(main ? kMain : kOther);
    return game;
}

// Looks the company up by the current name and not by a fixed one. The result is dereferenced at
// once, so the current company must exist.
Figures record_figures(const GameData& data) {
    const CompanyRecord& rec = *data.player_companies.find(data.current_player_company_name);
    return {rec.total_stocks, rec.owned_stocks, rec.stock_price, rec.cash};
}

constexpr std::string_view kIssueTooLow = "株式発行後、自社株保有率が50%を下回るため発行できません。";

// ---- Issuing shares

TEST(IssueStock, MainCompanyKeepsTheNewSharesAndHoldsTheFiftyPercentLine) {
    // The main company takes up its own new shares, so its total and holding rise together. For
    // another company the new shares go to the market: the holding stays and the 50% line is not
    // applied.
    struct Case {
        bool main;
        Figures before;
        const char* text;
        std::optional<std::string> status;  // the one status text, if any
        bool refused_box;
        // Figures after the call. Price and cash have no expected values because issuing leaves
        // both alone.
        std::int64_t total, owned;
    };
    // 40% held. Issuing 19999 gives 59999 of 119999, just under half, and is refused; 20000 gives
    // 60000 of 120000, exactly half, and passes.
    const Figures main40{100000, 40000, 150.0, 500};
    // Issuing 5000 leaves 600 of 6000, or 10%, and is still accepted, because this is not the main
    // company.
    const Figures other{1000, 600, 100.0, 500};
    // Full-width digits, a plus sign and spaces around the number are read, but commas are not.
    // The upper limit applies to the total after issuing: 1000 plus 999999999999000 is exactly
    // 10^15 and passes, one share more is refused.
    const Case cases[] = {
        {true, main40, "10000", std::nullopt, true, 100000, 40000},
        {true, main40, "19999", std::nullopt, true, 100000, 40000},
        {true, main40, "20000", "「本社商事」が20,000株を発行しました。", false, 120000, 60000},
        {true, {100000, 100000, 150.0, 500}, " ＋１２３４５６７ ", "「本社商事」が1,234,567株を発行しました。", false,
         1334567, 1334567},
        {true, {0, 0, 0.01, 500}, "1", "「本社商事」が1株を発行しました。", false, 1, 1},
        {false, other, "5000", "「第二商事」が5,000株を発行しました。", false, 6000, 600},
        {false, {1000, 0, 100.0, 500}, "1", "「第二商事」が1株を発行しました。", false, 1001, 0},
        {true, main40, "0", "無効な入力です: 発行数は正の整数である必要があります。", false, 100000, 40000},
        {false, other, "-5", "無効な入力です: 発行数は正の整数である必要があります。", false, 1000, 600},
        {true, main40, "", "無効な入力です: 数値が入力されていません。", false, 100000, 40000},
        {true, main40, "1.5", "無効な入力です: 「1.5」は整数ではありません。小数は入力できません。", false, 100000, 40000},
        {true, main40, "20,000", "無効な入力です: 「20,000」は整数ではありません。カンマを付けずに入力してください。",
         false, 100000, 40000},
        {true, main40, "abc", "無効な入力です: 「abc」は整数ではありません。", false, 100000, 40000},
        {true, main40, "99999999999999999999", "無効な入力です: 数値が大きすぎます。", false, 100000, 40000},
        // Fits in a whole number but takes the shares in issue past what a save file holds (10^15).
        {false, other, "9223372036854775807", "無効な入力です: 数値が大きすぎます。", false, 1000, 600},
        {false, other, "999999999999001", "無効な入力です: 数値が大きすぎます。", false, 1000, 600},
        {false, other, "999999999999000", "「第二商事」が999,999,999,999,000株を発行しました。", false,
         1000000000000000, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main ? "main " : "other ") + c.text);
        Game game = game_with(c.main, c.before);
        RecordingEvents events;
        game.set_events(&events);
        const ActionResult r = issue_stock(game, c.text);
        if (c.status) {
            // The whole list is compared, so a second status text would fail too.
            EXPECT_EQ(events.statuses, std::vector<std::string>{*c.status});
        } else {
            EXPECT_TRUE(events.statuses.empty());
        }
        // Only the 50% refusal opens a box. Bad input is reported in the status line, and no case
        // uses both.
        if (c.refused_box) {
            ASSERT_EQ(r.boxes.size(), 1u);
            EXPECT_EQ(r.boxes[0], (MessageBox{BoxKind::warning, "発行不可", std::string(kIssueTooLow)}));
        } else {
            EXPECT_TRUE(r.boxes.empty());
        }
        // The total is enough to tell, because in this table the holding never moves without it.
        const bool changed = c.total != c.before.total;
        EXPECT_EQ(r.changed, changed);
        EXPECT_EQ(record_figures(game.data), (Figures{c.total, c.owned, c.before.price, c.before.cash}));
        if (changed) {
            // The order matters: the panel and the company list are refreshed before the status
            // text is shown. Sales and buybacks do not report the company list.
            EXPECT_EQ(events.trace, (std::vector<std::string>{"panel", "companies", "status"}));
        }
    }
}

TEST(IssueStock, QuoteShowsTotalAndRatioAndChangesNothing) {
    struct Case {
        bool main;
        Figures figures;
        const char* information;
    };
    // The ratio is rounded to two places, so 2000 of 3000 reads 66.67%. A company without shares
    // shows 0.00% and no division by zero.
    const Case cases[] = {
        {true, {100000, 40000, 150.0, 500}, "現在の株式総数: 100,000株\n現在の保有割合: 40.00%"},
        {false, {3000, 2000, 100.0, 500}, "現在の株式総数: 3,000株\n現在の保有割合: 66.67%"},
        {false, {0, 0, 100.0, 500}, "現在の株式総数: 0株\n現在の保有割合: 0.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.information);
        Game game = game_with(c.main, c.figures);
        // A full copy of the record, not just the four figures, so a change to any field by the
        // request would be noticed.
        const CompanyRecord before = *game.data.player_companies.find(game.data.current_player_company_name);
        const IssueStockQuote q = request_issue_stock(game).quote;
        EXPECT_EQ(q.text.title, "株式発行");
        EXPECT_EQ(q.text.prompt, "発行する株式数を入力してください:");
        EXPECT_EQ(q.text.placeholder, "発行数");
        EXPECT_EQ(q.text.information, c.information);
        EXPECT_EQ(q.text.button, "発行");
        EXPECT_EQ(q.is_main, c.main);
        EXPECT_EQ(q.total_stocks, c.figures.total);
        EXPECT_EQ(q.owned_stocks, c.figures.owned);
        EXPECT_EQ(*game.data.player_companies.find(game.data.current_player_company_name), before);
    }
}

// ---- Selling own shares

TEST(SellStock, SellsDownToHalfOfTheSharesForEveryDirectlyRunCompany) {
    struct Case {
        bool main;
        Figures before;
        const char* text;
        const char* status;
        // For a refused sale this repeats the starting figures, which is also how the loop below
        // decides whether a change is expected.
        Figures after;
    };
    // Half of the shares is 50000, so at most 10000 can be sold. That brings in 10000 times 150,
    // or 1500000, and lifts the cash to 2500000.
    const Figures main60{100000, 60000, 150.0, 1000000};
    // At most 100 can go before the holding reaches 500 of 1000. They bring in 100 times 99.5,
    // which is 9950.
    const Figures other{1000, 600, 99.5, 0};
    // Covers unreadable text, zero, negative numbers and more shares than are held.
    constexpr const char* kInvalid = "無効な入力です。";
    // Used when the shares are there but too few would remain. The holding is checked first: 60001
    // of 60000 would break both rules and gets the other text.
    constexpr const char* kHalf = "売却後、保有割合が50%を下回るため売却できません。";
    const Case cases[] = {
        {true, main60, "10000", "10000株売却しました。", {100000, 50000, 150.0, 2500000}},
        {true, main60, "１", "1株売却しました。", {100000, 59999, 150.0, 1000150}},
        {true, main60, "10001", kHalf, main60},
        {true, main60, "60000", kHalf, main60},
        {true, main60, "60001", kInvalid, main60},
        {false, other, "100", "100株売却しました。", {1000, 500, 99.5, 9950}},
        {false, other, "101", kHalf, other},
        {false, {1000, 0, 100.0, 0}, "1", kInvalid, {1000, 0, 100.0, 0}},
        {true, main60, "0", kInvalid, main60},
        {true, main60, "-10", kInvalid, main60},
        {true, main60, "", kInvalid, main60},
        {true, main60, "10,000", kInvalid, main60},
        {true, main60, "99999999999999999999", kInvalid, main60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main ? "main " : "other ") + c.text);
        Game game = game_with(c.main, c.before);
        RecordingEvents events;
        game.set_events(&events);
        const ActionResult r = sell_stock(game, c.text);
        EXPECT_EQ(events.statuses, std::vector<std::string>{c.status});
        EXPECT_TRUE(r.boxes.empty());
        // The changed flag must agree with the figures, so a refusal may not claim a change.
        EXPECT_EQ(r.changed, !(c.after == c.before));
        EXPECT_EQ(record_figures(game.data), c.after);
        if (r.changed) {
            EXPECT_EQ(events.trace, (std::vector<std::string>{"panel", "status"}));
        }
    }
}

TEST(SellStock, QuoteShowsHoldingAndPriceAndItsPriceIsPaid) {
    // The price has a half yen, which a double holds exactly, so the cash comparison at the end
    // needs no tolerance.
    Game game = game_with(true, {100000, 60000, 1234.5, 1000});
    const CompanyRecord before = *game.data.player_companies.find(kMain);
    const SellStockQuote q = request_sell_stock(game).quote;
    EXPECT_EQ(*game.data.player_companies.find(kMain), before);
    EXPECT_EQ(q.text.title, "株式売却");
    EXPECT_EQ(q.text.prompt, "売却する株式数を入力してください:");
    EXPECT_EQ(q.text.placeholder, "売却数");
    EXPECT_EQ(q.text.information, "現在の保有数: 60,000株\n現在の株価: ¥1,234.50");
    EXPECT_EQ(q.text.button, "売却");

    sell_stock(game, "7");
    // Seven shares at 1234.5 bring in 8641.5. The quote's unrounded price is used, not the text
    // shown in the dialog.
    EXPECT_EQ(game.data.current_company().cash - 1000, q.stock_price * 7);
}

// ---- Buying shares back

TEST(BuyBackStock, BuysMarketSharesThatCashCanPayFor) {
    // Bought shares disappear: the total falls while the holding stays the same, so the company's
    // share of itself grows.
    struct Case {
        Figures before;
        const char* text;
        const char* status;
        Figures after;
    };
    // 40000 shares are on the market, and at 150 they cost 6000000, exactly the cash at hand.
    const Figures rich{100000, 60000, 150.0, 6000000};
    // One yen less. Buying all 40000 now fails, while 39999 cost 5999850 and leave 149.
    const Figures short_of_cash{100000, 60000, 150.0, 5999999};
    // For zero, negative numbers and more than the market holds. This is checked before the cash:
    // 40001 shares would also be too dear, yet they get this text. Unreadable input has messages
    // of its own.
    constexpr const char* kInvalid = "エラー: 買い戻し数が無効です。";
    const Case cases[] = {
        {rich, "40000", "40000株を市場から買い戻しました。", {60000, 60000, 150.0, 0}},
        {rich, "  ＋１０ ", "10株を市場から買い戻しました。", {99990, 60000, 150.0, 5998500}},
        {short_of_cash, "40000", "現金が不足しています。", short_of_cash},
        {short_of_cash, "39999", "39999株を市場から買い戻しました。", {60001, 60000, 150.0, 149}},
        {rich, "40001", kInvalid, rich},
        {rich, "0", kInvalid, rich},
        {rich, "-1", kInvalid, rich},
        {{60000, 60000, 150.0, 6000000}, "1", kInvalid, {60000, 60000, 150.0, 6000000}},
        {rich, "", "エラー: 数値が入力されていません。", rich},
        {rich, "abc", "エラー: 「abc」は整数ではありません。", rich},
        {rich, "1.0", "エラー: 「1.0」は整数ではありません。小数は入力できません。", rich},
        {rich, "99999999999999999999", "エラー: 数値が大きすぎます。", rich},
        {rich, "-99999999999999999999", "エラー: 数値が小さすぎます。", rich},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Game game = game_with(true, c.before);
        RecordingEvents events;
        game.set_events(&events);
        const ActionResult r = buy_back_stock(game, c.text);
        EXPECT_EQ(events.statuses, std::vector<std::string>{c.status});
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(r.changed, !(c.after == c.before));
        EXPECT_EQ(record_figures(game.data), c.after);
        if (r.changed) {
            EXPECT_EQ(events.trace, (std::vector<std::string>{"panel", "status"}));
        }
    }
}

TEST(BuyBackStock, QuoteShowsMarketSharesAndMaximumCostThatBuyingAllCharges) {
    // The 40000 market shares at 150.25 cost 6010000, which the cash covers, so the quoted maximum
    // can really be charged.
    Game game = game_with(true, {100000, 60000, 150.25, 7000000});
    const CompanyRecord before = *game.data.player_companies.find(kMain);
    const StockBuybackQuote q = request_stock_buyback(game).quote;
    EXPECT_EQ(*game.data.player_companies.find(kMain), before);
    EXPECT_EQ(q.text.title, "株式切り下げ（自社株買い）");
    EXPECT_EQ(q.text.prompt, "買い戻す株式数を入力してください:");
    EXPECT_EQ(q.text.placeholder, "買い戻し数");
    EXPECT_EQ(q.text.information, "市場の株式数: 40,000株\n現在の株価: ¥150.25\n最大コスト: ¥6,010,000");
    EXPECT_EQ(q.text.button, "実行");

    buy_back_stock(game, "40000");
    EXPECT_EQ(7000000 - game.data.current_company().cash, q.max_cost);
    // With every market share bought back, only the company's own shares remain.
    EXPECT_EQ(game.data.current_company().total_stocks, game.data.current_company().owned_stocks);
}

TEST(BuyBackStock, NegativePriceCountsAsNothingInTheMaximumCost) {
    // Forty shares at -2 would cost -80. The maximum cost stops at zero, while the price is still
    // shown as it is.
    Game game = game_with(true, {100, 60, -2.0, 0});
    EXPECT_EQ(request_stock_buyback(game).quote.text.information, "市場の株式数: 40株\n現在の株価: ¥-2.00\n最大コスト: ¥0");
}

// Shares another directly run company holds are no market shares: buying them back would leave
// the holder with more shares than the company has.
TEST(BuyBackStock, SharesHeldByAnotherDirectlyRunCompanyAreNotOnTheMarket) {
    Game game = game_with(false, {1000, 0, 100.0, 1000000});
    // The holding is recorded on the holder's side. Of the 1000 shares 800 belong to the main
    // company and none to the company itself, which leaves 200 on the market.
    game.data.player_companies.find(kMain)->owned_other_stocks.set(kOther, 800);
    EXPECT_EQ(request_stock_buyback(game).quote.market_stocks, 200);
    RecordingEvents events;
    game.set_events(&events);
    // One share too many. The cash of 1000000 would cover it easily, so the refusal comes from the
    // market count alone.
    EXPECT_FALSE(buy_back_stock(game, "201").changed);
    EXPECT_EQ(events.statuses.back(), "エラー: 買い戻し数が無効です。");
    EXPECT_TRUE(buy_back_stock(game, "200").changed);
    // What remains are exactly the main company's 800 shares, so the holder never owns more than
    // exist.
    EXPECT_EQ(record_figures(game.data).total, 800);
    EXPECT_EQ(request_stock_buyback(game).quote.market_stocks, 0);
}

// A month may pass while a dialog is open: the button acts on the figures of that moment.
TEST(FinanceActions, ExecutionRereadsFiguresChangedWhileTheDialogWasOpen) {
    Game game = game_with(true, {100000, 60000, 150.0, 6000000});
    const StockBuybackQuote buyback = request_stock_buyback(game).quote;
    EXPECT_EQ(buyback.max_cost, 6000000);
    // The quoted 6000000 was just affordable. At 200 a share the same 40000 cost 8000000, so the
    // purchase must be refused.
    game.data.current_company_record()->stock_price = 200.0;
    RecordingEvents events;
    game.set_events(&events);
    buy_back_stock(game, "40000");
    EXPECT_EQ(events.statuses, std::vector<std::string>{"現金が不足しています。"});

    const SellStockQuote sell = request_sell_stock(game).quote;
    EXPECT_EQ(sell.owned_stocks, 60000);
    // From the quoted 60000 a sale of 10000 would end exactly at half. From 55000 it would leave
    // 45000 of 100000, which is too few.
    game.data.current_company_record()->owned_stocks = 55000;
    sell_stock(game, "10000");
    EXPECT_EQ(events.statuses.back(), "売却後、保有割合が50%を下回るため売却できません。");
    // Both actions were refused, so only the two figures changed by hand differ from the start.
    EXPECT_EQ(record_figures(game.data), (Figures{100000, 55000, 200.0, 6000000}));
}

}  // namespace
}  // namespace mg
