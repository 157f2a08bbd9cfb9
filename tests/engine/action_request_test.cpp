// Asking and doing: a refused request changes nothing and its execution refuses alike; an
// answer that went stale while the player was asked is checked again and changes nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "action_request.hpp"
#include "actions/company_switch.hpp"
#include "actions/fund_transfer.hpp"
#include "actions/group_companies.hpp"
#include "actions/loans.hpp"
#include "actions/research.hpp"
#include "actions/share_sales.hpp"
#include "actions/subsidiaries.hpp"
#include "actions/takeover.hpp"
#include "construction/brands.hpp"
#include "market/sales_offices.hpp"
#include "recording_events.hpp"
#include "state/save_file.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

// Checks the split between asking whether an action is possible and carrying it out. Two tables
// drive the tests, each row pairing a request with the execution that belongs to it. In the first
// the request is refused from the start, and the execution must give the same boxes and status. In
// the second the request is allowed, the state changes before the answer arrives, and the
// execution must notice by itself. In both, the game's text before and after must be identical,
// while a recording listener shows what was reported.
constexpr std::string_view kMain = "マロウ本社";

// Turns the game into text so that two states can be compared whole. It sees what the save format
// holds, with the current company's cash appended, so a new field is covered as soon as it is
// saved.
std::string snapshot(const Game& game) { return save_to_string(game.data, game.map) + "|" + std::to_string(game.data.current_company().cash); }

// Every refusal a request gives is what its execution reports when the player acts anyway.
TEST(ActionRequest, ARefusedRequestChangesNothingAndTheExecutionRefusesAlike) {
    const struct {
        const char* label;
        // A function rather than a finished state, so each row builds its own game when its turn
        // comes.
        std::function<StateBuilder()> state;
        // Takes the game as const, so a request that tried to modify it directly would not
        // compile; the execution below gets a mutable one.
        std::function<std::optional<Refusal>(const Game&)> request;
        std::function<ActionResult(Game&)> execute;
    } cases[] = {
        {"a second loan",
         [] {
             StateBuilder b(kMain, 1000000);
             // A loan is already outstanding, so even an amount as small as "1" has to be refused.
             b.company(kMain).loan_data = {500000, 12};
             return b;
         },
         [](const Game& g) { return request_loan(g).refusal; }, [](Game& g) { return take_loan(g, "1"); }},
        {"the main company merged into itself", [] { return StateBuilder(kMain, 1000000); },
         [](const Game& g) { return request_merge_into_main(g).refusal; },
         [](Game& g) { return merge_into_main(g, {{}, std::nullopt, true}); }},
        {"one subsidiary merged",
         [] {
             StateBuilder b(kMain, 1000000);
             // Merging needs two subsidiaries and there is just one, so the 乙 named in the
             // execution does not exist.
             b.sub("甲", 100, kMain).holds(kMain, "甲", 1.0);
             return b;
         },
         [](const Game& g) { return request_merge_sub_companies(g).refusal; },
         [](Game& g) { return merge_sub_companies(g, "甲", "乙"); }},
        {"a chain store without brands", [] { return StateBuilder(kMain, 1000000); },
         [](const Game& g) { return request_create_subsidiary(g, SubsidiaryKind::chain_store).refusal; },
         [](Game& g) { return create_subsidiary(g, SubsidiaryKind::chain_store, "鎖", "100", "1", "麺屋"); }},
        {"an office under a taken name",
         [] {
             StateBuilder b(kMain, 1000000);
             b.office(kMain, "駅前", 10);
             return b;
         },
         [](const Game& g) { return request_create_sales_office(g, "駅前").refusal; },
         [](Game& g) { return create_sales_office(g, "駅前", OfficeType::dining, 100000); }},
        {"an office integrated without offices", [] { return StateBuilder(kMain, 1000000); },
         [](const Game& g) { return request_integrate_sales_office(g).refusal; },
         [](Game& g) { return integrate_sales_office(g, {{}, "駅前", true}); }},
        {"a brand named after a building", [] { return StateBuilder(kMain, 1000000); },
         [](const Game& g) { return request_create_brand(g, "アパート", "50000").refusal; },
         [](Game& g) { return create_brand(g, "アパート", "50000"); }},
        {"a brand costing too much", [] { return StateBuilder(kMain, 1000000); },
         [](const Game& g) { return request_create_brand(g, "麺屋", "1,000,001").refusal; },
         [](Game& g) { return create_brand(g, "麺屋", "1,000,001"); }},
        {"a joint venture under the partner's name",
         [] {
             // Both sides have ample cash, so the refusal comes from the venture bearing its
             // partner's name and not from the 1000000 to be invested.
             StateBuilder b(kMain, 1e8);
             b.rival("大手", 1e8);
             return b;
         },
         [](const Game& g) { return request_joint_venture(g, {"大手", "大手", 50, "1000000"}).refusal; },
         [](Game& g) { return create_joint_venture(g, {"大手", "大手", 50, "1000000"}); }},
    };
    // The amounts are chosen tightly as well: the brand priced at "1,000,001" is one more than the
    // 1000000 the company holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Game game = c.state().game();
        RecordingEvents events;
        // Attached before the request, so the empty trace checked below proves that asking reports
        // nothing.
        game.set_events(&events);
        const std::string before = snapshot(game);
        const std::optional<Refusal> refusal = c.request(game);
        // Must stop the test here, because the refusal is dereferenced from now on.
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(events.trace.empty());

        const ActionResult r = c.execute(game);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.boxes, refusal->boxes);
        // An empty status in the refusal stands for no report at all, so the expected list is then
        // empty and not a list with one empty string.
        EXPECT_EQ(events.statuses, refusal->status.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{refusal->status});
        EXPECT_EQ(snapshot(game), before);

        // Showing the refusal is exactly that, too.
        RecordingEvents shown;
        // A fresh recorder keeps the statuses of refuse() apart from those of the execution, with
        // which they are compared.
        game.set_events(&shown);
        EXPECT_EQ(refuse(game, *refusal).boxes, refusal->boxes);
        EXPECT_EQ(shown.statuses, events.statuses);
        EXPECT_EQ(snapshot(game), before);
    }
}

// Months pass while a dialog or box is open: what the request allowed then is checked again.
TEST(ActionRequest, AStaleAnswerIsCheckedAgainAndChangesNothing) {
    const struct {
        const char* label;
        std::function<bool(const Game&)> allowed;  // what the request said when the player was asked
        // Changes the one fact the request relied on, such as cash, a holding or a company's
        // existence, as passing months could.
        std::function<void(Game&)> meanwhile;
        std::function<ActionResult(Game&)> execute;
    } cases[] = {
        {"a takeover the cash no longer covers", [](const Game& g) { return request_takeover(g, "北辰", 500).enabled; },
         [](Game& g) { g.data.current_company_record()->cash = 1; }, [](Game& g) { return execute_takeover(g, "北辰", 500); }},
        {"shares sold that are no longer held",
         [](const Game& g) { return request_sell_other_stock(g, "北辰", 100).enabled; },
         [](Game& g) { g.data.rival_companies.find("北辰")->ownership.erase(std::string(kMain)); },
         [](Game& g) { return sell_other_stock(g, "北辰", 100); }},
        {"a merger into a company gone meanwhile",
         [](const Game& g) { return request_merge_sub_companies(g, "甲").choice->offers("乙"); },
         [](Game& g) { g.data.sub_companies_data.find("乙")->status = "bankrupt"; },
         [](Game& g) { return merge_sub_companies(g, "甲", "乙"); }},
        {"funds moved from a subsidiary no longer in the group",
         [](const Game& g) { return request_fund_transfer(g).choice->offers("甲"); },
         [](Game& g) { g.data.sub_companies_data.find("甲")->ownership.set(std::string(kMain), 0.1); },
         [](Game& g) { return transfer_funds(g, "甲", std::string(kMain), "100"); }},
        {"a joint venture whose partner spent its cash",
         [](const Game& g) { return request_joint_venture(g, {"北辰", "合弁", 50, "1000000"}).enabled; },
         [](Game& g) { g.data.rival_companies.find("北辰")->cash = 0; },
         [](Game& g) { return create_joint_venture(g, {"北辰", "合弁", 50, "1000000"}); }},
        {"research whose points were spent", [](const Game& g) { return request_research(g, "logistics").enabled; },
         [](Game& g) { g.data.research_points = 0; }, [](Game& g) { return research(g, "logistics"); }},
        {"a switch to a company merged meanwhile",
         [](const Game& g) { return request_switch_company(g).choice->offers("第二"); },
         [](Game& g) { g.data.player_companies.erase("第二"); }, [](Game& g) { return switch_company(g, "第二"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder b(kMain, 1e8);
        // One starting state serves all rows, so it must let every request through: the 20% stake
        // gives shares to sell, the two wholly owned subsidiaries can be merged or moved funds
        // from, and the second player company can be switched to.
        b.player("第二", 1000).rival("北辰", 1e8).holds(kMain, "北辰", 0.2);
        b.sub("甲", 5000, kMain).sub("乙", 100, kMain).holds(kMain, "甲", 1.0).holds(kMain, "乙", 1.0);
        b.data().research_points = 1000;
        Game game = b.game();
        // Without this check a row whose request was refused from the beginning would pass while
        // testing nothing about stale answers.
        ASSERT_TRUE(c.allowed(game));
        c.meanwhile(game);
        // Taken after the meanwhile step, so that its deliberate change is not counted against the
        // execution.
        const std::string before = snapshot(game);
        RecordingEvents events;
        game.set_events(&events);

        const ActionResult r = c.execute(game);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(snapshot(game), before);
        // A refused execution may still report a status, so the trace need not be empty; it just
        // must not contain "panel".
        EXPECT_TRUE(std::find(events.trace.begin(), events.trace.end(), "panel") == events.trace.end());
    }
}

}  // namespace
}  // namespace mg
