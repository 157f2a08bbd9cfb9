// The takeover dialog: targets, slider range, live preview and the confirmed purchase.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "actions/takeover.hpp"
#include "recording_events.hpp"
#include "state/save_file.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using test::Holders;
using test::ownership_of;

constexpr std::string_view kMain = "マロウ本社";
// One text stands for too little cash, too few shares to be had, a bankrupt target and a name that
// does not exist.
constexpr const char* kFailure = "現金不足、または株式が市場・株主から十分に確保できません。";

// Everything a save keeps.
std::string snapshot(const Game& game) {
    // Two equal snapshots stand for "nothing changed" in the tests below. The cash is added as
    // current_company() reports it, written with six decimals.
    return save_to_string(game.data, game.map) + "|" + std::to_string(game.data.current_company().cash);
}

// ---- Targets and the slider's range

TEST(TakeoverQuote, ListsActiveRivalsThenSubsidiariesNotWhollyHeldByTheGroup) {
    // Companies from the builder have 1,000 shares at 100.0, so a fraction turns into a share
    // count by moving the point: 0.75 held leaves 250 to buy.
    StateBuilder b(kMain);
    b.player("第二本社", 0);
    b.sub("子A", 0, kMain).sub("全額子", 0, kMain).sub("孫B", 0, kMain);
    b.rival("ライバル", 0).rival("完全保有", 0).rival("倒産社", 0).rival("九十九", 0);
    b.holds(kMain, "子A", 0.75);                            // 250 shares left
    b.holds("第二本社", "全額子", 1.0);                      // another directly run company holds all
    b.holds(kMain, "孫B", 0.5).holds("子A", "孫B", 0.25);  // 0.5 + 0.25 x 0.75 = 0.6875: 312.5 left
    // 完全保有 has nothing left to buy and 倒産社 is not active, so neither is listed. 九十九 stays a target
    // because of its last 10 shares.
    b.holds(kMain, "完全保有", 1.0).status("倒産社", "bankrupt").holds(kMain, "九十九", 0.99);
    Game game = b.game();

    const Request<TakeoverQuote> q = request_takeover(game);
    // The 312.5 shares left of 孫B come out as 312, since the slider moves in whole shares.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {{"ライバル", 1000}, {"九十九", 10}, {"子A", 250}, {"孫B", 312}};
    // The subsidiaries were added before the rivals, yet the rivals lead the list: the order comes
    // from the families, not from when a company was created. 全額子 is missing although its holder
    // is not the current company, because the other directly run company belongs to the group.
    EXPECT_EQ(q.quote.targets, (std::vector<std::string>{"ライバル", "九十九", "子A", "孫B"}));
    EXPECT_EQ(q.choice, (Choice{"ターゲット:", {}, {"ライバル", "九十九", "子A", "孫B"}, 0}));
    for (const auto& [name, most] : expected)
        EXPECT_EQ(request_takeover(game, name).slider, (SliderRange{0, most, 0})) << name;
    // A name that is no company gives an empty range instead of an error, so a stale selection can
    // be queried.
    EXPECT_EQ(request_takeover(game, "無名").slider, (SliderRange{0, 0, 0}));
}

TEST(TakeoverQuote, WithoutTargetsOnlyThePlaceholderIsListed) {
    StateBuilder b(kMain);
    // 倒産子 has no holders at all, so its status is what keeps it out, while 完全保有 is out because it
    // is wholly held.
    b.rival("完全保有", 0).holds(kMain, "完全保有", 1.0).sub("倒産子", 0).status("倒産子", "bankrupt");
    Game game = b.game();

    const Request<TakeoverQuote> q = request_takeover(game);
    EXPECT_TRUE(q.quote.targets.empty());
    // The placeholder stands among the entries to show but not in quote.targets, so code that asks
    // whether there is a target has to look at the targets.
    EXPECT_EQ(q.choice->entries, (std::vector<std::string>{"買収可能なターゲットがいません"}));
    EXPECT_FALSE(q.enabled);
    EXPECT_EQ(q.slider, (SliderRange{0, 0, 0}));
}

// ---- The live preview

TEST(TakeoverPreview, LabelsAndButtonFollowTheSliderAndTheCash) {
    struct Case {
        const char* label;
        std::int64_t total_stocks;
        Holders holders;  // of the target T, whose price is 100.0
        double cash;
        std::int64_t n;
        const char* shares_label;
        const char* cost_label;
        const char* breakdown_label;
        bool enabled;
    };
    // 0.125 + 0.5 leaves 0.375 free. These fractions are exact in binary, so the share counts
    // below do not depend on rounding.
    const Holders two = {{"北辰", 0.125}, {"南海", 0.5}};  // free float 375 shares
    // Traced for 700 shares: 375 from the market at 100 cost 37,500, then 125 from 北辰 and 200 from
    // 南海 at 200 cost 25,000 and 40,000, together 102,500. Cash of exactly that much enables the
    // button and one yen less does not. With a holder at 0.3335, whole shares give 666 from the
    // market and 333 from the holder, one short of the 1,000 asked for.
    const std::vector<Case> cases = {
        {"nothing chosen", 1000, two, 1e7, 0, "取得株式数: 0株 (0.00%)", "予想コスト: ¥0", "買付元内訳:", false},
        {"market only", 1000, two, 1e7, 300, "取得株式数: 300株 (30.00%)", "予想コスト: ¥30,000 (プレミアム込)",
         "買付元内訳:\n市場から: 300株", true},
        {"market and two holders at twice the price", 1000, two, 1e7, 700, "取得株式数: 700株 (70.00%)",
         "予想コスト: ¥102,500 (プレミアム込)", "買付元内訳:\n市場から: 375株\n北辰から: 125株 (TOB)\n南海から: 200株 (TOB)",
         true},
        {"cash exactly the cost", 1000, two, 102500, 700, "取得株式数: 700株 (70.00%)",
         "予想コスト: ¥102,500 (プレミアム込)", "買付元内訳:\n市場から: 375株\n北辰から: 125株 (TOB)\n南海から: 200株 (TOB)",
         true},
        {"one yen short: shown but disabled", 1000, two, 102499, 700, "取得株式数: 700株 (70.00%)",
         "予想コスト: ¥102,500 (プレミアム込)", "買付元内訳:\n市場から: 375株\n北辰から: 125株 (TOB)\n南海から: 200株 (TOB)",
         false},
        {"no free float: no market line", 1000, {{"北辰", 0.25}, {"南海", 0.75}}, 1e7, 260, "取得株式数: 260株 (26.00%)",
         "予想コスト: ¥52,000 (プレミアム込)", "買付元内訳:\n北辰から: 250株 (TOB)\n南海から: 10株 (TOB)", true},
        {"beyond what market and holders supply", 1000, {{"北辰", 0.3335}}, 1e7, 1000, "取得株式数: 1,000株 (100.00%)",
         "予想コスト: 買付不可", "買付元内訳: 市場と株主から必要数を確保できません。", false},
        {"separators and two decimals", 20000, {}, 1e7, 12346, "取得株式数: 12,346株 (61.73%)",
         "予想コスト: ¥1,234,600 (プレミアム込)", "買付元内訳:\n市場から: 12,346株", true},
        {"no shares in issue", 0, {}, 1e7, 5, "取得株式数: 5株 (0.00%)", "予想コスト: 買付不可",
         "買付元内訳: 市場と株主から必要数を確保できません。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, c.cash);
        b.rival("T", 0).rival("北辰", 0).rival("南海", 0).shares("T", c.total_stocks);
        // Holders are entered in the order of the case, and the purchase takes from them in map
        // order, so this order decides who sells in full and who sells the remainder.
        for (const auto& [holder, fraction] : c.holders) b.holds(holder, "T", fraction);
        // This moves the state out of the builder, so the builder must be finished by now.
        Game game = b.game();

        const Request<TakeoverQuote> p = request_takeover(game, "T", c.n);
        EXPECT_EQ(p.quote.shares_label, c.shares_label);
        EXPECT_EQ(p.quote.cost_label, c.cost_label);
        EXPECT_EQ(p.quote.breakdown_label, c.breakdown_label);
        EXPECT_EQ(p.enabled, c.enabled);
        // A disabled button gives the cost label as its reason, which is "予想コスト: ¥0" when no
        // shares are chosen.
        EXPECT_EQ(p.disabled_reason, c.enabled ? "" : c.cost_label);
    }
}

TEST(TakeoverPreview, QueriesChangeNothingAndTheExecutionChargesThePreviewedCost) {
    StateBuilder b(kMain, 500000);
    b.rival("T", 0).rival("北辰", 100).sub("子", 200, kMain).holds(kMain, "子", 0.5);
    b.holds("子", "T", 0.25).holds("北辰", "T", 0.5);
    // 123.25 and its double 246.50 are exact in binary, so the expected sums carry no rounding
    // error of their own.
    b.company("T").stock_price = 123.25;
    Game game = b.game();
    RecordingEvents events;
    // Attached before the queries, so that the empty trace below proves they reported nothing.
    game.set_events(&events);
    const std::string before = snapshot(game);

    const Request<TakeoverQuote> q = request_takeover(game);
    ASSERT_FALSE(q.quote.targets.empty());
    EXPECT_EQ(q.quote.targets.front(), "T");
    // the half-owned subsidiary's quarter counts as an eighth held
    EXPECT_EQ(request_takeover(game, "T").slider->max, 875);
    const Request<TakeoverQuote> request = request_takeover(game, "T", 600);
    const TakeoverQuote& p = request.quote;
    EXPECT_EQ(snapshot(game), before);
    EXPECT_TRUE(events.trace.empty());

    // 250 from the market at 123.25, then in map order 250 from 子 and 100 from 北辰 at 246.50.
    ASSERT_TRUE(p.purchase.has_value());
    // T has 1,000 - 250 - 500 = 250 free shares. The cost is 30,812.50 for those plus 86,275 for
    // the 350 bought from holders, 117,087.50 in all.
    EXPECT_DOUBLE_EQ(p.purchase->cost, 250 * 123.25 + 350 * 246.5);
    ASSERT_TRUE(request.enabled);
    const ActionResult r = execute_takeover(game, "T", 600);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 500000 - p.purchase->cost);
    // The cash must read the same through current_company() and through the record in
    // player_companies.
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->cash, game.data.current_company().cash);
    // Sellers receive the doubled price, and that includes the buyer's own subsidiary: 200 +
    // 61,625 = 61,825.
    EXPECT_DOUBLE_EQ(game.data.find_company("子")->cash, 200 + 250 * 246.5);
    EXPECT_DOUBLE_EQ(game.data.find_company("北辰")->cash, 100 + 100 * 246.5);
    EXPECT_EQ(events.statuses.front(), "「T」の株式を市場から250株, 子から250株, 北辰から100株買収しました。");
}

// ---- The confirmed purchase

TEST(TakeoverExecution, RefusalsAndStaleDialogsChangeNothing) {
    struct Case {
        const char* label;
        const char* target;
        std::int64_t n;
        // A plain function pointer, so the lambdas below can't capture anything; null means that
        // nothing happened meanwhile.
        void (*meanwhile)(GameData&);  // what a month may change while the dialog is open
        // An empty list means that the refusal is silent, as with no target or a count of 0.
        std::vector<std::string> statuses;
    };
    // 100 shares cost 10,000, so 9,999.99 in cash is just too little. The count of 10 for the
    // unknown name is well within the cash, so it is the missing target that is refused.
    const std::vector<Case> cases = {
        {"no target selected", "", 10, nullptr, {}},
        {"a count of 0", "T", 0, nullptr, {}},
        {"cash spent meanwhile", "T", 100, [](GameData& d) { d.current_company_record()->cash = 9999.99; }, {kFailure}},
        {"target went bankrupt meanwhile", "T", 100, [](GameData& d) { d.find_company("T")->status = "bankrupt"; },
         {kFailure}},
        {"the holder's shares went to the buyer meanwhile", "T", 900,
         [](GameData& d) {
             // Before this change 750 free shares and the holder's 250 would have covered the 900.
             // Shares the buyer already holds are no supply, so 750 remain and the purchase is
             // refused.
             d.find_company("T")->ownership.erase("北辰");
             d.find_company("T")->ownership.set(kMain, 0.25);
         },
         {kFailure}},
        {"the target is gone", "無名", 10, nullptr, {kFailure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1e6);
        b.rival("T", 0).rival("北辰", 0).holds("北辰", "T", 0.25);
        Game game = b.game();
        if (c.meanwhile) c.meanwhile(game.data);
        RecordingEvents events;
        game.set_events(&events);
        // Taken after the meanwhile change, so the comparison shows what execute_takeover did and
        // not what the case set up.
        const std::string before = snapshot(game);

        const ActionResult r = execute_takeover(game, c.target, c.n);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(snapshot(game), before);
        EXPECT_EQ(events.statuses, c.statuses);
    }
}

TEST(TakeoverExecution, ARivalAtExactly049999BecomesASubsidiaryAndStaysATarget) {
    // With 100,000 shares in issue, 49,999 of them are exactly 0.49999. They cost 4,999,900, far
    // below the cash, so the purchase is decided by the shares alone.
    StateBuilder b(kMain, 1e8);
    b.rival("T", 0).shares("T", 100000);
    Game game = b.game();
    RecordingEvents events;
    game.set_events(&events);

    const Request<TakeoverQuote> p = request_takeover(game, "T", 49999);
    // 49.999% is shown as 50.00% after rounding, so the label can't tell this stake from a true
    // half.
    EXPECT_EQ(p.quote.shares_label, "取得株式数: 49,999株 (50.00%)");
    ASSERT_TRUE(p.enabled);
    EXPECT_TRUE(execute_takeover(game, "T", 49999).changed);
    // The message about control comes last, after the one that reports the purchase itself.
    EXPECT_EQ(events.statuses.back(), "「T」の経営権を取得し、子会社化しました！");
    EXPECT_TRUE(game.data.sub_companies_data.contains("T"));
    EXPECT_EQ(game.data.sub_companies_data.find("T")->parent_company, kMain);

    // The new subsidiary is still listed because 50,001 of its shares are outside the group.
    EXPECT_EQ(request_takeover(game).quote.targets, std::vector<std::string>{"T"});
}

}  // namespace
}  // namespace mg
