// Selling holdings: the sale dialog's holdings and labels, a partial sale, selling a whole subsidiary.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "actions/share_sales.hpp"
#include "recording_events.hpp"
#include "state/save_file.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using test::Holders;
using test::ownership_of;

// Runs the sale of shares from both ends: what a request offers and how it labels a choice, and
// what the sale then does to cash, holders, messages and events. A request leaves the game as it
// is, and the sale looks at the state again when it is carried out, because the game can move on
// while a dialog is open. Shares go to the market at the current price, and a subsidiary that the
// group no longer controls becomes a rival. The builder's defaults are again 1,000 shares at 100
// where a test sets nothing else.
constexpr std::string_view kMain = "マロウ本社";
constexpr std::string_view kSecond = "マロウ第二";

// Everything a save keeps.
std::string snapshot(const Game& game) {
    // The current company's cash is appended so that a change in its record shows by itself.
    // std::to_string writes six decimals, so a smaller difference would not show in that part.
    return save_to_string(game.data, game.map) + "|" + std::to_string(game.data.current_company().cash);
}


// Compares names and order exactly but fractions with a small tolerance, since subtracting a sale
// leaves rounding errors. The size is asserted first because the loop indexes both lists. That
// ASSERT only leaves this helper, so the calling test goes on after a failure.
void expect_ownership(const GameData& data, std::string_view name, const Holders& expected) {
    const Holders actual = ownership_of(data, name);
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-12) << actual[i].first;
    }
}

// ---- The sale dialog

TEST(SellOtherStockQuote, OffersWholeSharesOfActiveSubsidiariesThenRivals) {
    StateBuilder b(kMain);
    b.player(kSecond, 0);
    b.rival("ライバル", 0).rival("他人の会社", 0).rival("北辰", 0);
    // Four of these must not be offered. 端株 comes to 0.0005 x 1,000 = half a share, 倒産子 is
    // bankrupt, 無株 has no shares in issue, and 第二の子 is held by the other directly run company and
    // not by the current one.
    b.sub("子", 0, kMain).sub("端株", 0).sub("倒産子", 0).sub("無株", 0).sub("第二の子", 0);
    b.shares("ライバル", 10000).holds(kMain, "ライバル", 0.25);
    b.company("ライバル").stock_price = 1234.5;
    b.holds("北辰", "他人の会社", 0.5);
    b.holds(kMain, "子", 0.6).holds(kMain, "端株", 0.0005).holds(kMain, "倒産子", 0.3).status("倒産子", "bankrupt");
    b.holds(kMain, "無株", 0.3).shares("無株", 0).holds(kSecond, "第二の子", 0.7);
    Game game = b.game();
    const std::string before = snapshot(game);

    const SellOtherStockQuote q = request_sell_other_stock(game).quote;
    // The subsidiary comes first although the rivals were added to the builder before it.
    const std::vector<HoldingForSale> expected = {
        {"子", 600, 100.0, "保有数: 600株 (現在株価: ¥100.00)"},
        {"ライバル", 2500, 1234.5, "保有数: 2,500株 (現在株価: ¥1,234.50)"},
    };
    EXPECT_EQ(q.holdings, expected);
    EXPECT_EQ(snapshot(game), before);
}

// With nothing to sell the request still returns a quote, but it is switched off and carries the
// reason as text.
TEST(SellOtherStockQuote, NothingHeldGivesNoHoldings) {
    StateBuilder b(kMain);
    b.rival("北辰", 0).sub("子", 0).holds("北辰", "子", 1.0);
    Game game = b.game();
    const Request<SellOtherStockQuote> request = request_sell_other_stock(game);
    EXPECT_TRUE(request.quote.holdings.empty());
    EXPECT_FALSE(request.enabled);
    EXPECT_EQ(request.disabled_reason, "売却可能な株式を保有していません。");
}

// The expected proceeds are shown in whole yen: 3 x 123.456 = 370.368 appears as 370. The slider
// runs over the full holding whatever count is picked, and a count of zero keeps the sale
// disabled.
TEST(SellOtherStockPreview, SaleLabelAndSliderFollowTheHoldingPicked) {
    StateBuilder b(kMain);
    b.rival("ライバル", 0).shares("ライバル", 1000).holds(kMain, "ライバル", 1.0);
    b.company("ライバル").stock_price = 123.456;
    Game game = b.game();
    const struct {
        std::int64_t v;
        const char* label;
        bool enabled;
    } cases[] = {
        {0, "売却数: 0株 (予想売却益: ¥0)", false},
        {3, "売却数: 3株 (予想売却益: ¥370)", true},
        {1000, "売却数: 1,000株 (予想売却益: ¥123,456)", true},
    };
    for (const auto& c : cases) {
        const Request<SellOtherStockQuote> p = request_sell_other_stock(game, "ライバル", c.v);
        EXPECT_EQ(p.slider, (SliderRange{0, 1000, 0}));
        EXPECT_EQ(p.quote.sale_label, c.label);
        EXPECT_EQ(p.enabled, c.enabled);
    }
}

// ---- Carrying out the sale

TEST(SellOtherStock, SellsToTheMarketAndDemotesASubsidiaryOutOfControl) {
    struct Case {
        const char* label;
        bool subsidiary;
        std::int64_t total_stocks;
        Holders holders;  // of T (price 100.0); "全額子" is a wholly owned subsidiary
        std::int64_t n;
        Holders left;
        std::vector<std::string> statuses;
        // Also false for the rival cases, where T was never among the subsidiaries.
        bool still_subsidiary;
    };
    const std::string main(kMain);
    // A remainder of 0.00005 survives and one of 0.000005 does not, so the limit is finer than for
    // the sellers in a purchase, who lose a remainder of 0.00004. Control adds up what the group
    // holds: after the last sale 0.2 is held directly and 0.3 through a wholly owned subsidiary,
    // which makes 0.5 and is still enough, while 0.45 is not.
    const std::vector<Case> cases = {
        {"a rival holding sold out", false, 1000, {{main, 0.25}}, 250, {}, {"「T」の株式を250株売却し、¥25,000を得ました。"}, false},
        {"part of a rival holding", false, 1000, {{main, 0.25}, {"北辰", 0.1}}, 100, {{main, 0.15}, {"北辰", 0.1}},
         {"「T」の株式を100株売却し、¥10,000を得ました。"}, false},
        {"a remainder of 0.00005 stays", false, 1000, {{main, 0.25005}}, 250, {{main, 0.00005}},
         {"「T」の株式を250株売却し、¥25,000を得ました。"}, false},
        {"a remainder of 0.000005 is dropped", false, 1000, {{main, 0.250005}}, 250, {},
         {"「T」の株式を250株売却し、¥25,000を得ました。"}, false},
        {"separators", false, 10000, {{main, 0.25}}, 2000, {{main, 0.05}}, {"「T」の株式を2,000株売却し、¥200,000を得ました。"},
         false},
        {"a subsidiary from 60 % down to 45 % is demoted", true, 1000, {{main, 0.6}}, 150, {{main, 0.45}},
         {"「T」の株式を150株売却し、¥15,000を得ました。", "「T」への支配権を失ったため、ライバル企業になりました。"}, false},
        {"a subsidiary down to 50 % stays", true, 1000, {{main, 0.6}}, 100, {{main, 0.5}},
         {"「T」の株式を100株売却し、¥10,000を得ました。"}, true},
        {"the group keeps control through a subsidiary", true, 1000, {{main, 0.3}, {"全額子", 0.3}}, 100,
         {{main, 0.2}, {"全額子", 0.3}}, {"「T」の株式を100株売却し、¥10,000を得ました。"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1000000);
        b.rival("北辰", 0).sub("全額子", 0, kMain).holds(kMain, "全額子", 1.0);
        if (c.subsidiary)
            b.sub("T", 0, kMain);
        else
            b.rival("T", 0);
        b.shares("T", c.total_stocks);
        for (const auto& [holder, fraction] : c.holders) b.holds(holder, "T", fraction);
        Game game = b.game();
        RecordingEvents events;
        game.set_events(&events);

        const ActionResult r = sell_other_stock(game, "T", c.n);
        EXPECT_TRUE(r.changed);
        EXPECT_TRUE(r.boxes.empty());
        const double proceeds = static_cast<double>(c.n) * 100;
        EXPECT_DOUBLE_EQ(game.data.current_company().cash, 1000000 + proceeds);
        EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, 1000000 + proceeds);
        expect_ownership(game.data, "T", c.left);
        EXPECT_EQ(events.statuses, c.statuses);
        EXPECT_EQ(game.data.sub_companies_data.contains("T"), c.still_subsidiary);
        if (c.subsidiary && !c.still_subsidiary) {
            // Demotion is the reverse of a takeover: the record moves to the rivals, its parent is
            // cleared and its price history goes with it.
            const CompanyRecord& demoted = *game.data.rival_companies.find("T");
            EXPECT_EQ(demoted.parent_company, "");
            EXPECT_TRUE(game.data.stock_price_history.find(kCategoryRival)->contains("T"));
        }
    }
}

// The sale checks its input again and does not rely on what the dialog offered. Unlike a refused
// purchase, a refused sale is silent and sends no event. The holding is 250 shares, so 251 is the
// first count that is too high.
TEST(SellOtherStock, RefusedOrStaleSalesChangeNothing) {
    struct Case {
        const char* label;
        const char* company;
        std::int64_t n;
        // Stands for a change in the game between opening the dialog and confirming it. A null
        // pointer means that nothing happened in between.
        void (*meanwhile)(GameData&);
    };
    const std::vector<Case> cases = {
        {"no company", "", 10, nullptr},
        {"a count of 0", "T", 0, nullptr},
        {"a negative count", "T", -5, nullptr},
        {"an unknown company", "無名", 10, nullptr},
        {"a directly run company", kSecond.data(), 10, nullptr},
        {"no shares in issue", "T", 10, [](GameData& d) { d.find_company("T")->total_stocks = 0; }},
        {"more than is held now", "T", 251, nullptr},
        {"holding sold meanwhile", "T", 10, [](GameData& d) { d.find_company("T")->ownership.erase(kMain); }},
        {"bankrupt meanwhile", "T", 10, [](GameData& d) { d.find_company("T")->status = "bankrupt"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1000000);
        // The current company also holds half of the other directly run company, so that case is
        // refused because of the kind of target and not for want of shares.
        b.player(kSecond, 0).rival("T", 0).holds(kMain, "T", 0.25).holds(kMain, kSecond, 0.5);
        Game game = b.game();
        // Has to run before the snapshot is taken, otherwise the change made by the case itself
        // would count as an effect of the sale.
        if (c.meanwhile) c.meanwhile(game.data);
        RecordingEvents events;
        game.set_events(&events);
        const std::string before = snapshot(game);

        EXPECT_FALSE(sell_other_stock(game, c.company, c.n).changed);
        EXPECT_EQ(snapshot(game), before);
        EXPECT_TRUE(events.trace.empty());
    }
}

// The preview shows 10 x 100 = 1,000, but the sale uses the price at the moment it is carried out
// and brings 10 x 150 = 1,500. Only the current company's 500 shares are on offer; the quarter
// held by the main company keeps its place and size, and so does that company's cash.
TEST(SellOtherStock, PaysTodaysPriceIntoTheCurrentCompanysRecord) {
    StateBuilder b(kMain, 1000000);
    b.player(kSecond, 5000).rival("T", 0).holds(kSecond, "T", 0.5).holds(kMain, "T", 0.25);
    GameData& d = b.data();
    d.switch_player_company(kSecond);
    Game game = b.game();
    RecordingEvents events;
    game.set_events(&events);

    const SellOtherStockQuote q = request_sell_other_stock(game).quote;
    ASSERT_EQ(q.holdings.size(), 1u);
    EXPECT_EQ(q.holdings.front().shares, 500);
    EXPECT_EQ(request_sell_other_stock(game, "T", 10).quote.sale_label, "売却数: 10株 (予想売却益: ¥1,000)");

    game.data.find_company("T")->stock_price = 150.0;  // a month passed while the dialog was open
    EXPECT_TRUE(sell_other_stock(game, "T", 10).changed);
    EXPECT_EQ(events.statuses, (std::vector<std::string>{"「T」の株式を10株売却し、¥1,500を得ました。"}));
    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 6500);
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kSecond)->cash, 6500);
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, 1000000);
    expect_ownership(game.data, "T", {{std::string(kSecond), 0.49}, {std::string(kMain), 0.25}});
    // T is a rival before and after the sale, so no company list or map refresh is expected.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"status", "panel"}));
}

// ---- Selling a whole subsidiary

TEST(SellSubsidiaryQuote, CandidatesAreActiveGroupSubsidiariesInMapOrder) {
    StateBuilder b(kMain);
    b.player(kSecond, 0);
    b.sub("子", 0, kMain).sub("倒産子", 0).sub("少数", 0).sub("孫", 0).sub("第二の子", 0);
    b.holds(kMain, "子", 0.6).holds(kMain, "倒産子", 0.6).status("倒産子", "bankrupt").holds(kMain, "少数", 0.3);
    // 孫 is held through 子, and 第二の子 by the other directly run company, and both are listed because
    // control is judged for the whole group. The 0.3 in 少数 is too little. This differs from the
    // dialog for single shares, which looks at the current company's own holdings.
    b.holds("子", "孫", 1.0).holds(kSecond, "第二の子", 0.5);
    Game game = b.game();
    const std::string before = snapshot(game);

    EXPECT_EQ(request_sell_subsidiary(game).choice,
              (Choice{"子会社株式売却", "売却する子会社を選択:", {"子", "孫", "第二の子"}, 0}));
    EXPECT_EQ(snapshot(game), before);

    // Without a candidate the request holds a refusal in place of a choice. The request itself
    // does not post it; the message appears once refuse() is called.
    Game alone = StateBuilder(kMain).game();
    RecordingEvents events;
    alone.set_events(&events);
    const Request<> refused = request_sell_subsidiary(alone);
    EXPECT_FALSE(refused.choice);
    ASSERT_TRUE(refused.refused());
    refuse(alone, *refused.refusal);
    EXPECT_EQ(events.statuses, (std::vector<std::string>{"売却できる子会社がいません。"}));
}

// Each directly run company is paid for its own holding, while shares held through a subsidiary
// stay where they are and can keep the group in control. Fractions of a share are sold too:
// 0.33335 x 1,000 x 100 gives 33,335, where whole shares would give 33,300. The message about lost
// control comes before the one about the proceeds, the opposite of a sale of single shares.
TEST(SellSubsidiary, EveryDirectlyRunHolderSellsItsWholeHolding) {
    struct Case {
        const char* label;
        Holders holders;  // of S (1,000 shares at 100.0); "全額子" is a wholly owned subsidiary
        double main_gain, second_gain;
        Holders left;
        std::vector<std::string> statuses;
        bool still_subsidiary;
    };
    const std::string main(kMain), second(kSecond);
    const std::vector<Case> cases = {
        {"held 60 % and 20 % by two directly run companies", {{"北辰", 0.1}, {main, 0.6}, {second, 0.2}}, 60000, 20000,
         {{"北辰", 0.1}},
         {"「S」への支配権を失ったため、ライバル企業になりました。",
          "「S」の保有株式 (80.0%) をすべて市場に売却し、グループ全体で¥80,000の売却益を得ました。"},
         false},
        {"control stays through a subsidiary", {{main, 0.3}, {"全額子", 0.6}}, 30000, 0, {{"全額子", 0.6}},
         {"「S」の保有株式 (30.0%) をすべて市場に売却し、グループ全体で¥30,000の売却益を得ました。"}, true},
        {"shares are not truncated", {{main, 0.33335}, {"全額子", 0.5}}, 33335, 0, {{"全額子", 0.5}},
         {"「S」の保有株式 (33.3%) をすべて市場に売却し、グループ全体で¥33,335の売却益を得ました。"}, true},
        {"held only through a subsidiary", {{"全額子", 1.0}}, 0, 0, {{"全額子", 1.0}},
         {"「S」の売却可能な株式を保有していません。"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1000000);
        b.player(kSecond, 500).rival("北辰", 0).sub("全額子", 0, kMain).holds(kMain, "全額子", 1.0).sub("S", 0, kMain);
        for (const auto& [holder, fraction] : c.holders) b.holds(holder, "S", fraction);
        Game game = b.game();
        RecordingEvents events;
        game.set_events(&events);
        // S is added after the other subsidiary and the list follows map order, so it must come
        // last. This also shows that the company is on offer in each case, even when no directly
        // run company holds a share of it.
        ASSERT_EQ(request_sell_subsidiary(game).choice->entries.back(), "S");
        const std::string before = snapshot(game);

        const ActionResult r = sell_subsidiary(game, "S");
        // When only a subsidiary holds the shares, there is nothing to sell: the player gets a
        // message, but the result reports no change and the saved state stays the same.
        EXPECT_EQ(r.changed, c.main_gain + c.second_gain > 0);
        EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, 1000000 + c.main_gain);
        EXPECT_DOUBLE_EQ(game.data.current_company().cash, 1000000 + c.main_gain);
        EXPECT_DOUBLE_EQ(game.data.player_companies.find(kSecond)->cash, 500 + c.second_gain);
        expect_ownership(game.data, "S", c.left);
        EXPECT_EQ(events.statuses, c.statuses);
        EXPECT_EQ(game.data.sub_companies_data.contains("S"), c.still_subsidiary);
        if (!r.changed) {
            EXPECT_EQ(snapshot(game), before);
        }
    }
}

// The name is looked up again among the active subsidiaries. 北辰 is a rival although the main
// company holds 60 % of it, so it is not sold here either. These refusals send no message, unlike
// the case where a subsidiary has no shares to sell.
TEST(SellSubsidiary, ACompanyNoLongerAGoingSubsidiaryIsNotSold) {
    struct Case {
        const char* label;
        const char* name;
        void (*meanwhile)(GameData&);
    };
    const std::vector<Case> cases = {
        {"unknown", "無名", nullptr},
        {"a rival", "北辰", nullptr},
        {"bankrupt meanwhile", "S", [](GameData& d) { d.find_company("S")->status = "bankrupt"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1000000);
        b.rival("北辰", 0).holds(kMain, "北辰", 0.6).sub("S", 0, kMain).holds(kMain, "S", 0.6);
        Game game = b.game();
        if (c.meanwhile) c.meanwhile(game.data);
        RecordingEvents events;
        game.set_events(&events);
        const std::string before = snapshot(game);

        EXPECT_FALSE(sell_subsidiary(game, c.name).changed);
        EXPECT_EQ(snapshot(game), before);
        EXPECT_TRUE(events.trace.empty());
    }
}

// With 1,000 shares at 40, the current company gets 0.5 x 40,000 = 20,000 and the main company
// 0.25 x 40,000 = 10,000. The message names the sum for the group, 30,000 for 75 %. Nobody in the
// group holds S afterwards, so it ends up among the rivals.
TEST(SellSubsidiary, TheCurrentCompanySeesItsShareInItsRecord) {
    StateBuilder b(kMain, 1000000);
    b.player(kSecond, 500).sub("S", 0, kMain).holds(kMain, "S", 0.25).holds(kSecond, "S", 0.5);
    b.company("S").stock_price = 40.0;
    // The switch is made on the builder's data before the game is created, so the game starts with
    // the second company as the current one.
    b.data().switch_player_company(kSecond);
    Game game = b.game();
    RecordingEvents events;
    game.set_events(&events);

    EXPECT_TRUE(sell_subsidiary(game, "S").changed);
    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 500 + 20000);
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, 1000000 + 10000);
    EXPECT_TRUE(game.data.rival_companies.contains("S"));
    EXPECT_EQ(events.statuses.back(), "「S」の保有株式 (75.0%) をすべて市場に売却し、グループ全体で¥30,000の売却益を得ました。");
    EXPECT_EQ(events.trace.back(), "panel");
}

}  // namespace
}  // namespace mg
