// The December raids of securities companies: which purchase each one makes, and on whose behalf.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "market/securities.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using test::Holders;
using test::ownership_of;

constexpr std::string_view kMain = "マロウ本社";


// Runs the December raids with events recorded.
RecordingEvents run_raids(Game& game) {
    RecordingEvents events;
    game.set_events(&events);
    securities_company_actions(game);
    game.set_events(nullptr);
    return events;
}

// Worked case: 東都物産 has 8,000 shares at 150.00, 25 % held by 北辰開発 and 12.5 % by the
// player's main company. 兜証券 (2,000,000 yen) can afford the majority (4,080 shares from the
// market, 612,000) but prefers the full takeover: 5,000 from the market at 150 (750,000), 2,000
// from 北辰開発 at 300 (600,000), 1,000 from the main company at 300 (300,000): 1,650,000.
TEST(SecuritiesActions, WorkedFullTakeover) {
    StateBuilder b(kMain, 1000000);
    b.rival("北辰開発", 100000).rival("東都物産", 500000).rival("兜証券", 2000000, true);
    b.shares("東都物産", 8000).holds("北辰開発", "東都物産", 0.25).holds(kMain, "東都物産", 0.125);
    b.company("東都物産").stock_price = 150.0;
    b.company("北辰開発").stock_price = 5000.0;  // beyond reach: 5,000,000 in all, 2,550,000 for a majority
    Game game = b.game();
    game.data.game_year = 12;

    const RecordingEvents events = run_raids(game);

    const GameData& d = game.data;
    const CompanyRecord& raider = *d.find_company("兜証券");
    EXPECT_DOUBLE_EQ(raider.cash, 2000000 - 1650000);
    EXPECT_EQ(raider.last_takeover_year, 12);
    EXPECT_TRUE(raider.has(CompanyKey::last_takeover_year));
    EXPECT_DOUBLE_EQ(d.find_company("北辰開発")->cash, 100000 + 600000);
    EXPECT_DOUBLE_EQ(d.player_companies.find(kMain)->cash, 1300000);
    EXPECT_EQ(ownership_of(d, "東都物産"), (Holders{{"兜証券", 1.0}}));
    ASSERT_TRUE(d.sub_companies_data.contains("東都物産"));
    EXPECT_EQ(d.sub_companies_data.find("東都物産")->parent_company, "兜証券");
    EXPECT_TRUE(d.stock_price_history.find(kCategorySub)->contains("東都物産"));
    EXPECT_TRUE(events.statuses.empty());
    EXPECT_EQ(events.trace, std::vector<std::string>{"tiles"});
}

TEST(SecuritiesActions, WithoutAnAffordablePurchaseNothingHappens) {
    StateBuilder b(kMain);
    b.rival("A", 0).sub("B", 0, kMain).holds(kMain, "B", 1.0).rival("S", 4999, true);  // a stake costs 5,000
    Game game = b.game();
    const GameData before = game.data;

    const RecordingEvents events = run_raids(game);
    EXPECT_TRUE(events.trace.empty());
    EXPECT_EQ(game.data.rival_companies, before.rival_companies);
    EXPECT_EQ(game.data.sub_companies_data, before.sub_companies_data);
    EXPECT_EQ(game.data.player_companies, before.player_companies);
}

// A takes 100,000 for a full takeover (51,000 for a majority), B twice that.
TEST(SecuritiesActions, FullTakeoverFirstThenMajorityThenStake) {
    const struct {
        const char* label;
        double cash;
        double fraction_of_a;
        bool a_converted;
        std::vector<std::string> statuses;
    } cases[] = {
        {"cheapest full takeover", 150000, 1.0, true, {}},
        {"a dearer full takeover is not taken", 250000, 1.0, true, {}},
        {"a majority when no full takeover is affordable", 60000, 0.51, true, {}},
        {"a stake when no takeover is affordable", 6000, 0.05, false, {"【市場情報】SがAの株を50株取得。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain);
        b.rival("A", 0).rival("B", 0).shares("B", 2000).rival("S", c.cash, true);
        Game game = b.game();
        game.data.game_year = 30;

        const RecordingEvents events = run_raids(game);
        EXPECT_EQ(ownership_of(game.data, "A"), (Holders{{"S", c.fraction_of_a}}));
        EXPECT_TRUE(game.data.find_company("B")->ownership.empty());
        EXPECT_EQ(game.data.sub_companies_data.contains("A"), c.a_converted);
        const CompanyRecord& s = *game.data.find_company("S");
        EXPECT_EQ(s.has(CompanyKey::last_takeover_year), c.a_converted);
        EXPECT_EQ(s.last_takeover_year, c.a_converted ? 30 : 0);
        EXPECT_EQ(events.statuses, c.statuses);
    }
}

TEST(SecuritiesActions, EqualCostsGoToTheEarlierCandidate) {
    const struct {
        const char* label;
        std::function<void(StateBuilder&)> setup;
        const char* taken;
    } cases[] = {
        {"map order among rivals", [](StateBuilder& b) { b.rival("R1", 0).rival("R2", 0); }, "R1"},
        {"subsidiaries before rivals", [](StateBuilder& b) { b.rival("R1", 0).sub("U", 0); }, "U"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain);
        c.setup(b);
        b.rival("S", 150000, true);
        Game game = b.game();

        run_raids(game);
        EXPECT_EQ(ownership_of(game.data, c.taken), (Holders{{"S", 1.0}}));
        EXPECT_DOUBLE_EQ(game.data.find_company("S")->cash, 50000);
        EXPECT_TRUE(game.data.sub_companies_data.contains(c.taken));
    }
}

// T is held 50 % by S and the rest by SS; U is beyond a takeover (200,000 / 102,000) but not a stake.
TEST(SecuritiesActions, CompaniesHeldAt09999ByTheGroupAreNoTargets) {
    const struct {
        const char* label;
        double held_by_ss;
        const char* parent_of_ss;
        Holders t_after;
        double u_after;
    } cases[] = {
        {"0.5 + 0.4999 through a direct subsidiary: excluded, a stake in U", 0.4999, "S", {{"S", 0.5}, {"SS", 0.4999}},
         0.05},
        {"0.9998: one share from SS at 200", 0.4998, "S", {{"S", 0.5 + 0.001}, {"SS", 0.4998 - 0.001}}, 0},
        {"SS belongs to another parent: h is 0.5, a majority of 10 shares (0.01 of 1,000, not 11)", 0.4999, "P",
         {{"S", 0.5 + 0.010}, {"SS", 0.4999 - 0.010}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain);
        if (std::string_view(c.parent_of_ss) == "P") b.player("P", 0);  // a parent that no raid can buy
        b.rival("S", 100000, true).sub("SS", 0, c.parent_of_ss).holds(c.parent_of_ss, "SS", 1.0);
        b.rival("T", 0).holds("S", "T", 0.5).holds("SS", "T", c.held_by_ss).rival("U", 0).shares("U", 2000);
        Game game = b.game();

        run_raids(game);
        const Holders t = ownership_of(game.data, "T");
        ASSERT_EQ(t.size(), c.t_after.size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].first, c.t_after[i].first);
            EXPECT_DOUBLE_EQ(t[i].second, c.t_after[i].second);
        }
        const double* u = game.data.find_company("U")->ownership.find("S");
        EXPECT_DOUBLE_EQ(u ? *u : 0.0, c.u_after);
    }
}

TEST(SecuritiesActions, StakeIsFivePercentRoundedDownAtLeastOneShare) {
    const struct {
        std::int64_t total_stocks;
        double cash;  // enough for the stake, not for a majority
        std::int64_t stake;
        const char* status;
    } cases[] = {
        {50, 250, 2, "【市場情報】兜証券が東都物産の株を2株取得。"},
        {10, 150, 1, "【市場情報】兜証券が東都物産の株を1株取得。"},
        {100000, 600000, 5000, "【市場情報】兜証券が東都物産の株を5,000株取得。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total_stocks);
        StateBuilder b(kMain);
        b.rival("東都物産", 0).shares("東都物産", c.total_stocks).rival("兜証券", c.cash, true);
        Game game = b.game();

        const RecordingEvents events = run_raids(game);
        EXPECT_EQ(events.statuses, std::vector<std::string>{c.status});
        EXPECT_DOUBLE_EQ(*game.data.find_company("東都物産")->ownership.find("兜証券"),
                         static_cast<double>(c.stake) / static_cast<double>(c.total_stocks));
        EXPECT_DOUBLE_EQ(game.data.find_company("兜証券")->cash, c.cash - static_cast<double>(c.stake) * 100);
        EXPECT_TRUE(game.data.rival_companies.contains("東都物産"));
        EXPECT_FALSE(game.data.find_company("兜証券")->has(CompanyKey::last_takeover_year));
    }
}

// S (6,000 yen) holds 10 % of B; A is worth 5,000,000, C 1,000, the main company 10,000,000.
TEST(SecuritiesActions, StakeGoesToTheLargestOwnHoldingThenTheSmallestCompany) {
    const struct {
        const char* label;
        double b_price;
        double c_cash;
        const char* bought;
    } cases[] = {
        {"the company it already holds most of", 100, 1000, "B"},
        {"an unaffordable stake is passed over for the smallest company", 1000, 1000, "C"},
        {"equal assets keep the candidate order", 1000, 5000000, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain);
        b.rival("A", 5000000).rival("B", 0).rival("C", c.c_cash).rival("S", 6000, true).holds("S", "B", 0.1);
        b.company("B").stock_price = c.b_price;
        Game game = b.game();

        const RecordingEvents events = run_raids(game);
        EXPECT_EQ(events.statuses, std::vector<std::string>{std::string("【市場情報】Sが") + c.bought + "の株を50株取得。"});
    }
}

// The player's securities subsidiary SS (parent P, itself held by the main company) raids the
// player's group: P would be the cheapest full takeover (200,000) but is its parent; O costs
// 800 shares from the market (80,000) and 1,200 from the main company at 200 (240,000).
TEST(SecuritiesActions, PlayerSecuritiesSubsidiaryRaidsTheGroupButNotItsParent) {
    StateBuilder b(kMain, 1000000);
    b.sub("P", 0, kMain).holds(kMain, "P", 1.0);
    b.sub("SS", 400000, "P").holds("P", "SS", 1.0);
    b.company("SS").is_securities = true;
    b.company("SS").keys.add(CompanyKey::is_securities);
    b.sub("O", 0, kMain).shares("O", 2000).holds(kMain, "O", 0.6);
    Game game = b.game();
    game.data.game_year = 5;
    const CompanyRecord parent_before = *game.data.find_company("P");

    run_raids(game);
    const GameData& d = game.data;
    EXPECT_EQ(*d.find_company("P"), parent_before);
    EXPECT_EQ(ownership_of(d, "O"), (Holders{{"SS", 1.0}}));
    EXPECT_EQ(d.find_company("O")->parent_company, kMain);  // re-assigned only in the December pass
    EXPECT_TRUE(d.sub_companies_data.contains("O"));
    EXPECT_DOUBLE_EQ(d.find_company("SS")->cash, 400000 - 320000);
    EXPECT_EQ(d.find_company("SS")->last_takeover_year, 5);
    EXPECT_DOUBLE_EQ(d.player_companies.find(kMain)->cash, 1240000);
}

// S1 takes over S2 (100,000, cheaper than T's 200,000); S2 then acts as S1's subsidiary and
// leaves its new parent alone (which would cost it only 100,000).
TEST(SecuritiesActions, ACompanyTakenOverThisDecemberStillActs) {
    StateBuilder b(kMain);
    b.rival("S1", 1000000, true).rival("S2", 200000, true).rival("T", 0).shares("T", 2000);
    Game game = b.game();
    game.data.game_year = 9;

    run_raids(game);
    const GameData& d = game.data;
    ASSERT_TRUE(d.sub_companies_data.contains("S2"));
    EXPECT_EQ(d.find_company("S2")->parent_company, "S1");
    EXPECT_EQ(d.find_company("S2")->last_takeover_year, 9);
    EXPECT_DOUBLE_EQ(d.find_company("S2")->cash, 0);
    ASSERT_TRUE(d.sub_companies_data.contains("T"));
    EXPECT_EQ(d.find_company("T")->parent_company, "S2");
    EXPECT_EQ(ownership_of(d, "T"), (Holders{{"S2", 1.0}}));
    EXPECT_TRUE(d.rival_companies.contains("S1"));
    EXPECT_TRUE(d.find_company("S1")->ownership.empty());
    EXPECT_DOUBLE_EQ(d.find_company("S1")->cash, 900000);
}

// The companies nobody's group holds are priced once for every buyer: a purchase prices its
// company again for the buyers after it. S1 takes over T (100,000 from the market); for S2, T
// now costs twice that from S1, so S2 takes over U (150,000) instead, and a stake S1 takes in a
// rival after the takeovers leaves it priced for the next.
TEST(SecuritiesActions, APurchaseIsPricedAgainForTheBuyersAfterIt) {
    StateBuilder b(kMain);
    b.rival("S1", 1000000, true).rival("S2", 1000000, true).rival("T", 0).rival("U", 0).shares("U", 1500);
    b.company("S1").stock_price = 1e6;
    b.company("S2").stock_price = 1e6;
    Game game = b.game();
    game.data.game_year = 7;

    run_raids(game);
    const GameData& d = game.data;
    EXPECT_EQ(d.find_company("T")->parent_company, "S1");
    EXPECT_EQ(ownership_of(d, "T"), (Holders{{"S1", 1.0}}));
    EXPECT_EQ(d.find_company("U")->parent_company, "S2");
    EXPECT_EQ(ownership_of(d, "U"), (Holders{{"S2", 1.0}}));
    EXPECT_DOUBLE_EQ(d.find_company("S1")->cash, 900000);
    EXPECT_DOUBLE_EQ(d.find_company("S2")->cash, 850000);
}

}  // namespace
}  // namespace mg
