// Forced sales of the main company and of subsidiaries, releases, dissolutions and demotions.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "actions/company_switch.hpp"
#include "actions/group_companies.hpp"
#include "month/monthly_turn.hpp"
#include "recording_events.hpp"
#include "sim/liquidation.hpp"
#include "state/save_file.hpp"
#include "map_fixture.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;
using test::Holders;
using test::ownership_of;

// Passed to the builder and to lookups as the main company's name. The expected messages spell the
// same name out as literals, so the two have to change together.
constexpr std::string_view kMain = "本社";
// Tolerance for cash comparisons. Proceeds are a share count times a double price, such as 4 ×
// 0.3, so exact equality could fail on rounding alone.
constexpr double kYen = 1e-6;

// An empty map on which every building of the state stands on its own owned tile.
void lay_map(Game& game) {
    test::fill_map(game);
    test::stand_buildings(game);
}

// A tile counts as cleared only when its type, owner and building name are all reset; one that
// lost its building but kept its owner still fails. The result of at() is dereferenced unchecked,
// so the coordinates must lie on the map.
bool is_empty_land(const Game& game, std::int64_t x, std::int64_t y) {
    const MapTile& t = *game.map.at(static_cast<int>(x), static_cast<int>(y));
    return t.map_type == TileType::empty && t.owner.empty() && t.building_name.empty();
}

// Names come out in the container's own order, so comparing the list also checks where a moved
// company lands, for example 第二商事 after 既存 among the rivals.
std::vector<std::string> names_of(const OrderedMap<CompanyRecord>& companies) {
    std::vector<std::string> names;
    for (const auto& entry : companies) names.push_back(entry.first);
    return names;
}

// Collects the shown name, which can differ from the building's kind, in the order the state lists
// the buildings.
std::vector<std::string> building_names(const GameData& data) {
    std::vector<std::string> names;
    for (const BuildingRecord& b : data.owned_buildings) names.push_back(b.name);
    return names;
}

// Needs the company in both the price and the market value history, so false means that at least
// one of them lacks it. The category itself must exist, because the result of find() is
// dereferenced.
bool has_series(const GameData& data, std::string_view category, std::string_view name) {
    return data.stock_price_history.find(category)->contains(name) && data.market_cap_history.find(category)->contains(name);
}

// ---- The main company's forced sales

TEST(MainCompanyForcedSaleTest, SellsOwnSharesToCoverTheShortfall) {
    // The debt of 1,000,000 is met with own shares at 100 each: 10,000 of the 100,000 are sold,
    // leaving 90,000 and a cash balance of 0.
    StateBuilder builder(kMain, -1000000);
    builder.data().game_year = 5;
    builder.data().game_month = 12;
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);

    liquidate_assets_for_main_company(game, kMain);

    const CompanyRecord& main = *game.data.player_companies.find(kMain);
    EXPECT_NEAR(main.cash, 0, kYen);
    EXPECT_EQ(main.owned_stocks, 90000);
    const std::string message = "【緊急】「本社」は資産 (自社株 (10000株)) を売却し、¥1,000,000を確保しました。";
    EXPECT_EQ(events.statuses, std::vector<std::string>{message});
    EXPECT_EQ(events.logs, std::vector<std::string>{"[5年 12月] " + message});
    EXPECT_EQ(game.data.game_log.back(), "[5年 12月] " + message);
    // The sale must show both in the record under player_companies and through current_company(),
    // since the main company is also the one being played here.
    EXPECT_EQ(game.data.current_company().cash, main.cash);
    EXPECT_EQ(game.data.current_company().owned_stocks, 90000);
    // The message goes out before the displays are refreshed. No "tiles" entry appears, because
    // selling own shares changes nothing on the map.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"status", "log", "panel", "companies"}));
}

TEST(MainCompanyForcedSaleTest, OwnSharesStopAtHalfAndRoundUp) {
    struct Case {
        const char* label;
        double cash;
        std::int64_t owned, total;
        double price;
        std::int64_t sold;
        double cash_after;
    };
    // At most the shares above half of the total can go: 100,000 − 50,000 = 50,000, which at 100
    // brings 5,000,000. Within that limit the count is rounded up to cover the debt: 1 / 0.3 =
    // 3.33 gives 4 shares, 1.2 in cash and 0.2 left over. For 100,001 shares the excess is
    // 50,000.5, cut to 50,000. A price of 0 must end without a sale, as no number of shares would
    // cover the debt.
    const Case cases[] = {
        {"shortfall needs more than the half allows", -10000000, 100000, 100000, 100, 50000, -5000000},
        {"rounded up at a price of 0.3", -1, 100000, 100000, 0.3, 4, 0.2},
        {"odd total: whole part of the excess", -10000000, 100001, 100001, 100, 50000, -5000000},
        {"exactly half held: nothing to sell", -1000, 50000, 100000, 100, 0, -1000},
        {"price 0: nothing sold", -1000, 100000, 100000, 0, 0, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder(kMain, c.cash);
        CompanyRecord& rec = builder.company(kMain);
        rec.owned_stocks = c.owned;
        rec.total_stocks = c.total;
        rec.stock_price = c.price;
        Game game = builder.game();
        RecordingEvents events;
        game.set_events(&events);

        liquidate_assets_for_main_company(game, kMain);

        const CompanyRecord& main = *game.data.player_companies.find(kMain);
        EXPECT_EQ(main.owned_stocks, c.owned - c.sold);
        EXPECT_NEAR(main.cash, c.cash_after, kYen);
        // A sale of zero shares must stay silent, so the player never sees an emergency message
        // without proceeds.
        EXPECT_EQ(events.statuses.size(), c.sold > 0 ? 1u : 0u);
        if (c.sold > 0) {
            EXPECT_NE(events.statuses[0].find("自社株 (" + std::to_string(c.sold) + "株)"), std::string::npos);
        }
    }
}

TEST(MainCompanyForcedSaleTest, HoldingsSellWholeSharesAndGiveUpTheFraction) {
    struct Case {
        double fraction;
        bool sold;
    };
    // The rival has 1,000 shares at 100. A stake of 0.0127 is 12.7 shares: 12 are paid for, 1,200
    // in all, and the whole entry goes, including the 0.7. A stake of 0.0009 is 0.9 of a share,
    // which rounds down to nothing, so the entry stays and no message appears.
    for (const Case c : {Case{0.0127, true}, Case{0.0009, false}}) {
        SCOPED_TRACE(c.fraction);
        StateBuilder builder(kMain, -10000);
        // Exactly half of the 100,000 own shares, so none of them may be sold and the cash change
        // comes from the holding alone.
        builder.company(kMain).owned_stocks = 50000;
        builder.rival("相手", 0).holds(kMain, "相手", c.fraction);
        Game game = builder.game();
        RecordingEvents events;
        game.set_events(&events);

        liquidate_assets_for_main_company(game, kMain);

        EXPECT_EQ(game.data.rival_companies.find("相手")->ownership.contains(kMain), !c.sold);
        EXPECT_NEAR(game.data.player_companies.find(kMain)->cash, c.sold ? -8800 : -10000, kYen);
        if (c.sold) {
            EXPECT_EQ(events.statuses,
                      std::vector<std::string>{"【緊急】「本社」は資産 (相手 (12株)) を売却し、¥1,200を確保しました。"});
        } else {
            EXPECT_TRUE(events.statuses.empty());
        }
    }
}

TEST(MainCompanyForcedSaleTest, SoldDirectlyRunCompanyBecomesASecuritiesRival) {
    StateBuilder builder(kMain, -100000);
    builder.player("第二商事", 1000000).player("第三商事", 1000000).rival("既存", 0);
    builder.holds(kMain, "第二商事", 1.0).holds(kMain, "第三商事", 1.0);
    builder.company("第二商事").stock_price = 250;
    // owned_other_stocks counts shares, while holds() sets a fraction of ownership. The proceeds
    // come from the count: 2,000 shares at 250 bring 500,000.
    builder.company(kMain).owned_other_stocks.set("第二商事", 2000);
    builder.company(kMain).owned_other_stocks.set("第三商事", 100);
    builder.data().game_year = 7;
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);

    liquidate_assets_for_main_company(game, kMain);

    const CompanyRecord& main = *game.data.player_companies.find(kMain);
    // The block is sold whole even though 400 shares would have covered the debt of 100,000, so
    // cash ends at 400,000. The debt is checked again before the next holding, which is why 第三商事
    // is kept.
    EXPECT_NEAR(main.cash, 400000, kYen);
    ASSERT_EQ(main.owned_other_stocks.size(), 1u);
    EXPECT_TRUE(main.owned_other_stocks.contains("第三商事"));  // the first sale was enough
    EXPECT_EQ(names_of(game.data.player_companies), (std::vector<std::string>{"本社", "第三商事"}));
    EXPECT_EQ(names_of(game.data.rival_companies), (std::vector<std::string>{"既存", "第二商事"}));

    const CompanyRecord& sold = *game.data.rival_companies.find("第二商事");
    // The sold company leaves the group completely: no holders, no parent and no main flag. It
    // keeps its cash and stays active, and the takeover year is the current game year, 7.
    EXPECT_TRUE(sold.is_securities);
    EXPECT_FALSE(sold.is_main);
    EXPECT_TRUE(sold.ownership.empty());
    EXPECT_TRUE(sold.parent_company.empty());
    EXPECT_EQ(sold.last_takeover_year, 7);
    EXPECT_EQ(sold.cash, 1000000);
    EXPECT_EQ(sold.status, "active");
    // Whether a key is present is tracked apart from its value: parent_company and ownership are
    // empty here, yet their keys must exist on the new rival.
    for (CompanyKey k : {CompanyKey::parent_company, CompanyKey::ownership, CompanyKey::is_main, CompanyKey::is_securities,
                         CompanyKey::last_takeover_year})
        EXPECT_TRUE(sold.has(k)) << company_key_name(k);
    // The histories move with the company from the player category to the rival category; a copy
    // left behind would belong to a company no longer in that family.
    EXPECT_FALSE(has_series(game.data, kCategoryPlayer, "第二商事"));
    EXPECT_TRUE(has_series(game.data, kCategoryRival, "第二商事"));

    const std::string demoted = "「第二商事」はグループから売却され、独立したAI証券会社（ライバル）になりました。";
    const std::string sale = "【緊急】「本社」は資産 (第二商事(直営株: 2,000株)) を売却し、¥500,000を確保しました。";
    // The change of family is reported while the sale is running, and the summary with the total
    // proceeds follows once it is finished.
    EXPECT_EQ(events.statuses, (std::vector<std::string>{demoted, sale}));
    EXPECT_EQ(events.logs, (std::vector<std::string>{"[7年 1月] " + demoted, "[7年 1月] " + sale}));
}

TEST(MainCompanyForcedSaleTest, AGameLostAfterSellingTheCurrentCompanyEndsOnTheMainCompany) {
    // A debt of 1e12 is far beyond what the group can raise, so the month sells what it can and
    // still ends in defeat.
    StateBuilder builder(kMain, -1e12);
    builder.player("第二商事", 1000).holds(kMain, "第二商事", 1.0);
    builder.company(kMain).owned_other_stocks.set("第二商事", 10);
    builder.company(kMain).keys.add(CompanyKey::owned_other_stocks);
    // Makes the company about to be sold the current one, so the sale takes away the very company
    // being played.
    builder.data().switch_player_company("第二商事");
    Game game = builder.game();
    lay_map(game);

    const MonthOutcome outcome = pass_month(game);

    ASSERT_EQ(outcome.kind, MonthOutcome::Kind::defeat);
    ASSERT_TRUE(game.data.rival_companies.contains("第二商事"));  // sold in the forced sale
    // The current name must point to a company that is still directly run. With 第二商事 now a rival,
    // the game has to fall back to the main company, and the final state must still save and load.
    EXPECT_EQ(game.data.current_player_company_name, kMain);
    EXPECT_EQ(game.data.current_company().cash, game.data.player_companies.find(kMain)->cash);
    GameData reloaded;
    MapGrid reloaded_map;
    const LoadResult loaded = load_from_string(save_to_string(game.data, game.map), reloaded, reloaded_map);
    EXPECT_TRUE(loaded.ok) << loaded.message;
}

TEST(MainCompanyForcedSaleTest, SubsidiaryOutOfTheGroupAfterTheSaleBecomesARival) {
    // 子会社1 is held 60 % by the main company only; 子会社2 stays in the group through 第二商事's 50 %.
    StateBuilder builder(kMain, -70000);
    // Both subsidiaries have 1,000 shares at 100, so the stakes bring 60,000 and 10,000, exactly
    // the 70,000 owed. Both must therefore be sold before the loop can stop.
    builder.player("第二商事", 0)
        .sub("子会社1", 0, kMain)
        .sub("子会社2", 0, "第二商事")
        .holds(kMain, "子会社1", 0.6)
        .holds("他社", "子会社1", 0.1)
        .holds(kMain, "子会社2", 0.1)
        .holds("第二商事", "子会社2", 0.5);
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);

    liquidate_assets_for_main_company(game, kMain);

    EXPECT_NEAR(game.data.player_companies.find(kMain)->cash, 0, kYen);
    // The own shares are untouched because the holdings are sold first and already cover the debt.
    EXPECT_EQ(game.data.player_companies.find(kMain)->owned_stocks, 100000);
    EXPECT_EQ(names_of(game.data.sub_companies_data), std::vector<std::string>{"子会社2"});
    const CompanyRecord& lost = *game.data.rival_companies.find("子会社1");
    EXPECT_TRUE(lost.parent_company.empty());
    EXPECT_TRUE(lost.has(CompanyKey::parent_company));
    EXPECT_EQ(lost.ownership.size(), 1u);  // the other holders stay
    EXPECT_TRUE(has_series(game.data, kCategoryRival, "子会社1"));
    EXPECT_FALSE(has_series(game.data, kCategorySub, "子会社1"));
    // The loss of control is reported for 子会社1 alone. The stake in 子会社2 is sold too, but 第二商事
    // still holds half of it, so it remains a subsidiary.
    EXPECT_EQ(events.statuses,
              (std::vector<std::string>{"「子会社1」への支配権を失ったため、ライバル企業になりました。",
                                        "【緊急】「本社」は資産 (子会社1 (600株), 子会社2 (100株)) を売却し、¥70,000を確保しました。"}));
}

// ---- A subsidiary's forced sales

TEST(SubsidiaryForcedSaleTest, BuildingsGoCheapestFirstAtFourFifthsOfOneLevel) {
    // kind is what the builder creates and what the sale values; shown is the name put over it
    // afterwards, which the remaining list reports.
    struct Building {
        const char* kind;
        const char* shown;
        std::int64_t level;
    };
    struct Case {
        const char* label;
        double cash;
        std::vector<Building> buildings;
        double cash_after;
        std::vector<std::string> left;
        const char* status;
    };
    // In the second case コンビニ brings 120,000, taking −100,000 to 20,000. In the first, 集合住宅
    // therefore supplies the other 80,000 of the 200,000 owed and スーパー is never reached. アパート
    // shown as 本店 has to be priced by its kind: looked up by its shown name it would seem
    // worthless and be sold first.
    const std::vector<Case> cases = {
        {"stops once cash reaches 0",
         -200000,
         {{"スーパー", "スーパー", 3}, {"集合住宅", "集合住宅", 2}, {"コンビニ", "コンビニ", 1}},
         0,
         {"本社ビル", "スーパー"},
         "子会社はさらに建物 (2件) を売却しました。"},
        {"a renamed building is valued by its kind, not given away first for nothing",
         -100000,
         {{"アパート", "本店", 1}, {"コンビニ", "コンビニ", 1}},
         20000,
         {"本社ビル", "本店"},
         "子会社はさらに建物 (1件) を売却しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder(kMain, 0);
        // The main company's building is there to show that a subsidiary's debt is paid from its
        // own buildings; it must appear in each list of what is left.
        builder.sub("子会社", c.cash, kMain).building(kMain, "本社ビル");
        for (const Building& b : c.buildings) {
            builder.building("子会社", b.kind, b.level);
            // back() is the building just added, so the rename has to happen before the next one
            // is appended.
            builder.data().owned_buildings.back().name = b.shown;
        }
        Game game = builder.game();
        lay_map(game);
        // Copied before the sale, because sold buildings vanish from the state and their
        // coordinates are still needed to check the land.
        const std::vector<BuildingRecord> before = game.data.owned_buildings;
        RecordingEvents events;
        game.set_events(&events);

        liquidate_assets_to_avoid_bankruptcy(game, "子会社");

        EXPECT_NEAR(game.data.sub_companies_data.find("子会社")->cash, c.cash_after, kYen);
        EXPECT_EQ(building_names(game.data), c.left);
        for (const BuildingRecord& b : before) {
            bool kept = false;
            // Buildings are matched by position, not name, since each stands on its own tile. A
            // sold one must leave empty land, and a kept one must still occupy its tile.
            for (const BuildingRecord& after : game.data.owned_buildings) kept = kept || (after.x == b.x && after.y == b.y);
            EXPECT_EQ(is_empty_land(game, b.x, b.y), !kept) << b.name;
        }
        EXPECT_EQ(events.statuses, std::vector<std::string>{c.status});
    }
}

TEST(SubsidiaryForcedSaleTest, SellsHoldingsThenItsOwnSubsidiariesSmallestFirst) {
    // The stake in ライバル (500 shares at 100) brings 50,000 first; then K2 (assets 500,000)
    // before K1 (2,000,000), each at 80 %. K3 is bankrupt and K4 belongs to someone else.
    struct Case {
        double cash;
        double cash_after;
        std::vector<std::string> sold;
    };
    // First case: −1,000,000 rises to −950,000 with the stake, −550,000 with K2 and 1,050,000 with
    // K1. Second case: −350,000 rises to −300,000 and then to 100,000 with K2, so K1 is not sold.
    const Case cases[] = {
        {-1000000, -1000000 + 50000 + 400000 + 1600000, {"K2", "K1"}},
        {-350000, -350000 + 50000 + 400000, {"K2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        StateBuilder builder(kMain, 0);
        // K3 and K4 are smaller than K2 and would go first if size alone decided. K3 is passed
        // over for its status and K4 because its parent is the main company.
        builder.sub("C", c.cash, kMain)
            .sub("K1", 2000000, "C")
            .sub("K2", 500000, "C")
            .sub("K3", 100, "C")
            .status("K3", "bankrupt")
            .sub("K4", 10, kMain)
            .rival("ライバル", 0)
            .holds("C", "ライバル", 0.5);
        Game game = builder.game();
        RecordingEvents events;
        game.set_events(&events);

        liquidate_assets_to_avoid_bankruptcy(game, "C");

        EXPECT_NEAR(game.data.sub_companies_data.find("C")->cash, c.cash_after, kYen);
        std::vector<std::string> expected = {"Cは資金繰りのため、他社株 (1件) を売却し、¥50,000を確保しました。"};
        std::string names;
        // Rebuilds the messages in order: the stake sale, one loss of control for each subsidiary
        // sold, then a summary naming them in the order of sale.
        for (const std::string& s : c.sold) {
            expected.push_back("「" + s + "」への支配権を失ったため、ライバル企業になりました。");
            names += (names.empty() ? "" : ", ") + s;
            EXPECT_TRUE(game.data.rival_companies.contains(s));
        }
        expected.push_back("さらに資金繰りのため、C は子会社 (" + names + ") をライバル企業として売却しました。");
        EXPECT_EQ(events.statuses, expected);
        EXPECT_EQ(game.data.sub_companies_data.contains("K1"), c.sold.size() == 1);
        EXPECT_TRUE(game.data.sub_companies_data.contains("K3"));
        EXPECT_TRUE(game.data.sub_companies_data.contains("K4"));
        // The displays are refreshed at the end, after the last message, and the tiles are
        // included here.
        EXPECT_EQ(std::vector<std::string>(events.trace.end() - 3, events.trace.end()),
                  (std::vector<std::string>{"tiles", "panel", "companies"}));
    }
}

TEST(SubsidiaryForcedSaleTest, NothingHappensWithoutDebtOrRecord) {
    // Cash of exactly 0 is not debt, so the building and the stake must both survive. The second
    // call uses a name without a record, which must be ignored just as quietly.
    StateBuilder builder(kMain, 0);
    builder.sub("子会社", 0, kMain).building("子会社", "コンビニ").rival("ライバル", 0).holds("子会社", "ライバル", 0.5);
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);
    liquidate_assets_to_avoid_bankruptcy(game, "子会社");
    liquidate_assets_to_avoid_bankruptcy(game, "どこにもない");
    EXPECT_EQ(game.data.owned_buildings.size(), 1u);
    EXPECT_TRUE(game.data.rival_companies.find("ライバル")->ownership.contains("子会社"));
    EXPECT_TRUE(events.trace.empty());
}

// ---- Releases and dissolutions

TEST(ReleaseTest, ActiveHeldCompaniesGiveTheSharesBack) {
    StateBuilder builder(kMain, 0);
    // 倒産社 has no record of its own here; the release works purely from its name in other
    // companies' ownership. R1 has 1,000 shares, so a stake of 0.3 is listed as 300.
    builder.player("第二商事", 0)
        .sub("子会社", 0, kMain)
        .rival("R1", 0)
        .rival("R2", 0)
        .status("R2", "bankrupt")
        .holds("倒産社", "子会社", 0.0004)  // less than one share: removed, not listed
        .holds("倒産社", "R1", 0.3)
        .holds("倒産社", "R2", 0.5)
        .holds("倒産社", "第二商事", 0.2);
    Game game = builder.game();
    RecordingEvents events;
    game.set_events(&events);

    release_owned_stocks_to_market(game, "倒産社");

    EXPECT_FALSE(game.data.sub_companies_data.find("子会社")->ownership.contains("倒産社"));
    EXPECT_FALSE(game.data.rival_companies.find("R1")->ownership.contains("倒産社"));
    // Bankrupt companies and directly run ones keep the entry, because the release covers active
    // subsidiaries and rivals. Dissolving a directly run company goes further and clears its
    // stakes everywhere.
    EXPECT_TRUE(game.data.rival_companies.find("R2")->ownership.contains("倒産社"));
    EXPECT_TRUE(game.data.player_companies.find("第二商事")->ownership.contains("倒産社"));
    EXPECT_EQ(events.statuses, std::vector<std::string>{"倒産社が倒産し、保有していた株式 (R1(300株)) を市場に放出しました。"});
}

TEST(DissolutionTest, DirectlyRunCompanyIsDeletedWithItsBuildingsAndSeries) {
    StateBuilder builder(kMain, 0);
    // Buildings take tiles in the order they are added: (0, 0) and (2, 0) belong to the dissolved
    // company and (1, 0) to the main company. The checks on the land below depend on this order.
    builder.player("第二商事", -5).building("第二商事", "コンビニ").building(kMain, "コンビニ").building("第二商事", "小工場");
    builder.rival("R", 0).holds("第二商事", "R", 0.3).holds(kMain, "R", 0.6);
    builder.company("R").parent_company = "第二商事";  // as the last December left it
    builder.company(kMain).owned_other_stocks.set("第二商事", 500);  // the founder's shares
    builder.company(kMain).keys.add(CompanyKey::owned_other_stocks);
    builder.rival("売却済み", 0).company("売却済み").owned_other_stocks.set("第二商事", 5);  // a founder sold off since
    builder.company("売却済み").keys.add(CompanyKey::owned_other_stocks);
    // what it founded and a subsidiary merged away have it as holder and parent
    builder.player("孫商事", 100).holds("第二商事", "孫商事", 1.0);
    builder.company("孫商事").parent_company = "第二商事";
    builder.sub("旧子会社", 0, "第二商事").holds("第二商事", "旧子会社", 0.6).status("旧子会社", "merged");
    builder.company("旧子会社").merged_into = "孫商事";
    builder.company("旧子会社").keys.add(CompanyKey::merged_into);
    builder.data().switch_player_company("第二商事");
    Game game = builder.game();
    lay_map(game);
    RecordingEvents events;
    game.set_events(&events);

    // The company is still the current one during this call, so the test has to switch to the main
    // company itself before it saves.
    dissolve_player_company(game, "第二商事");

    // The founder's shares go with the company, so that the game still saves and loads.
    EXPECT_FALSE(game.data.player_companies.find(kMain)->owned_other_stocks.contains("第二商事"));
    EXPECT_FALSE(game.data.rival_companies.find("売却済み")->owned_other_stocks.contains("第二商事"));
    // Nothing holds for it or has it as parent: its stakes return to the free float everywhere,
    // and the parents are those the remaining holders give, as in December.
    for (const char* held : {"孫商事", "旧子会社", "R"})
        EXPECT_FALSE(game.data.find_company(held)->ownership.contains("第二商事")) << held;
    EXPECT_EQ(game.data.player_companies.find("孫商事")->parent_company, "");
    EXPECT_EQ(game.data.sub_companies_data.find("旧子会社")->parent_company, "");
    EXPECT_EQ(game.data.rival_companies.find("R")->parent_company, kMain);
    GameData reloaded;
    MapGrid reloaded_map;
    game.data.switch_player_company(kMain);  // as the month does after a dissolution
    const std::string saved = save_to_string(game.data, game.map);
    // With the quotes included, the search finds the name only as a complete JSON key or string.
    // Log messages that mention it inside a longer sentence do not match and may stay.
    EXPECT_EQ(saved.find("\"第二商事\""), std::string::npos);  // the save names it nowhere
    const LoadResult loaded = load_from_string(saved, reloaded, reloaded_map);
    ASSERT_TRUE(loaded.ok) << loaded.message << " " << loaded.detail;
    // Saving the reloaded game must give identical text, which shows that loading neither dropped
    // nor altered anything that is saved.
    EXPECT_EQ(save_to_string(reloaded, reloaded_map), saved);

    EXPECT_FALSE(game.data.player_companies.contains("第二商事"));
    EXPECT_FALSE(game.data.stock_price_history.find(kCategoryPlayer)->contains("第二商事"));
    EXPECT_FALSE(game.data.market_cap_history.find(kCategoryPlayer)->contains("第二商事"));
    ASSERT_EQ(game.data.owned_buildings.size(), 1u);
    EXPECT_EQ(game.data.owned_buildings[0].owner, kMain);
    EXPECT_TRUE(is_empty_land(game, 0, 0));
    EXPECT_FALSE(is_empty_land(game, 1, 0));
    EXPECT_TRUE(is_empty_land(game, 2, 0));
    EXPECT_EQ(ownership_of(game.data, "R"), (Holders{{std::string(kMain), 0.6}}));
    // The stakes in 孫商事 and 旧子会社 are removed without being listed: one is directly run and the
    // other merged, so the release message names R alone.
    EXPECT_EQ(events.statuses, (std::vector<std::string>{"直営企業「第二商事」が経営破綻し、清算されました。",
                                                         "第二商事が倒産し、保有していた株式 (R(300株)) を市場に放出しました。"}));
    EXPECT_EQ(std::vector<std::string>(events.trace.end() - 2, events.trace.end()),
              (std::vector<std::string>{"tiles", "companies"}));
}

// A directly run company founded by another that is wound up at the end of a month is left
// held by nobody and parented to nobody, also after the December.
TEST(DissolutionTest, WhatAWoundUpCompanyFoundedIsLeftWithoutItAfterTheYear) {
    Game game = StateBuilder(kMain, 5000000).game();
    lay_map(game);
    // Starting in November makes the first pass_month close that month and the second close
    // December, where the yearly work runs and the year becomes 2.
    game.data.game_month = 11;
    ASSERT_TRUE(create_player_company(game, "第二商事", 1000000).changed);
    ASSERT_TRUE(create_player_company(game, "孫商事", 200000).changed);  // founded by 第二商事
    // Founding a company also moves play to it, which is how 孫商事 came to be founded by 第二商事. Play
    // returns to the main company before the other one is driven into debt.
    switch_company(game, kMain);
    // A debt of 1 is enough: the company has to be gone after the next month.
    game.data.player_companies.find("第二商事")->cash = -1;

    ASSERT_EQ(pass_month(game).kind, MonthOutcome::Kind::running);
    ASSERT_FALSE(game.data.player_companies.contains("第二商事"));
    const CompanyRecord* orphan = game.data.player_companies.find("孫商事");
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(orphan->ownership.empty());
    EXPECT_EQ(orphan->parent_company, "");
    ASSERT_EQ(pass_month(game).kind, MonthOutcome::Kind::running);  // December
    EXPECT_EQ(game.data.game_year, 2);
    EXPECT_EQ(save_to_string(game.data, game.map).find("\"第二商事\""), std::string::npos);
}

TEST(DissolutionTest, SubsidiaryAndRivalKeepTheirRecords) {
    // with_building separates the removal of buildings from the rest, so that the tile refresh can
    // be expected exactly when there was something to remove.
    struct Case {
        const char* label;
        Family family;
        bool with_building;
    };
    const Case cases[] = {
        {"merged subsidiary", Family::sub, true},
        {"merged subsidiary without buildings", Family::sub, false},
        {"bankrupt rival", Family::rival, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder(kMain, 0);
        if (c.family == Family::sub) builder.sub("対象", 300000, kMain);
        if (c.family == Family::rival) builder.rival("対象", 300000);
        // Added first, so it stands at (0, 0) and the target's building, if there is one, at (1,
        // 0).
        builder.building(kMain, "コンビニ");
        if (c.with_building) builder.building("対象", "スーパー");
        builder.rival("R", 0).holds("対象", "R", 0.3);
        Game game = builder.game();
        lay_map(game);
        RecordingEvents events;
        game.set_events(&events);

        if (c.family == Family::sub) {
            dissolve_sub_company(game, "対象", "merged", kMain);
        } else {
            dissolve_rival_company(game, "対象", "bankrupt");
        }

        const CompanyRecord& rec = *game.data.find_company("対象");
        ASSERT_EQ(game.data.family_of("対象"), c.family);
        EXPECT_EQ(rec.status, c.family == Family::sub ? "merged" : "bankrupt");
        // A merged subsidiary is emptied, with cash and shares at 0 and the absorbing company in
        // merged_into. A bankrupt rival keeps its 300,000 and its 1,000 shares, and does not even
        // gain the merged_into key.
        EXPECT_EQ(rec.cash, c.family == Family::sub ? 0 : 300000);
        EXPECT_EQ(rec.total_stocks, c.family == Family::sub ? 0 : 1000);
        EXPECT_EQ(rec.merged_into, c.family == Family::sub ? "本社" : "");
        EXPECT_EQ(rec.has(CompanyKey::merged_into), c.family == Family::sub);
        EXPECT_EQ(building_names(game.data), std::vector<std::string>{"コンビニ"});
        EXPECT_TRUE(is_empty_land(game, 1, 0));
        EXPECT_FALSE(is_empty_land(game, 0, 0));
        EXPECT_TRUE(game.data.rival_companies.find("R")->ownership.empty());
        // The record stays in its family and so do its histories, unlike a directly run company,
        // which loses both.
        EXPECT_TRUE(has_series(game.data, GameData::category_of(c.family), "対象"));
        const bool recoloured = std::find(events.trace.begin(), events.trace.end(), "tiles") != events.trace.end();
        EXPECT_EQ(recoloured, c.with_building);
    }
}

TEST(DissolutionTest, OperationsOnTheWrongKindOfCompanyChangeNothing) {
    using Call = std::function<void(Game&)>;
    // Each call names an existing company that does not qualify, either by family or, in the last
    // case, by having no debt. All of them must return before changing anything.
    const std::vector<std::pair<const char*, Call>> calls = {
        {"dissolve a subsidiary as directly run", [](Game& g) { dissolve_player_company(g, "子会社"); }},
        {"dissolve a rival as subsidiary", [](Game& g) { dissolve_sub_company(g, "ライバル", "bankrupt"); }},
        {"dissolve a subsidiary as rival", [](Game& g) { dissolve_rival_company(g, "子会社", "bankrupt"); }},
        {"demote a rival as directly run", [](Game& g) { demote_player_company_to_rival(g, "ライバル"); }},
        {"demote a directly run company as subsidiary", [](Game& g) { demote_subsidiary_to_rival(g, kMain); }},
        {"forced sale of a subsidiary as main company", [](Game& g) { liquidate_assets_for_main_company(g, "子会社"); }},
        {"forced sale of a main company without debt", [](Game& g) { liquidate_assets_for_main_company(g, "第二商事"); }},
    };
    for (const auto& [label, call] : calls) {
        SCOPED_TRACE(label);
        // The state offers something to lose: 子会社 is in debt and owns both a stake and a building,
        // so a missing family check would show up as a sale.
        StateBuilder builder(kMain, -1000);
        builder.player("第二商事", 0)
            .sub("子会社", -1000, kMain)
            .rival("ライバル", 0)
            .holds("子会社", "ライバル", 0.5)
            .building("子会社", "コンビニ")
            .building("ライバル", "コンビニ");
        Game game = builder.game();
        // A full copy taken before the call, so the company lists and buildings can be compared as
        // a whole instead of field by field.
        const GameData before = game.data;
        RecordingEvents events;
        game.set_events(&events);

        call(game);

        EXPECT_EQ(game.data.player_companies, before.player_companies);
        EXPECT_EQ(game.data.sub_companies_data, before.sub_companies_data);
        EXPECT_EQ(game.data.rival_companies, before.rival_companies);
        EXPECT_EQ(game.data.owned_buildings, before.owned_buildings);
        // An empty trace also rules out messages and display refreshes, which the comparisons of
        // the state would not reveal.
        EXPECT_TRUE(events.trace.empty());
    }
}

}  // namespace
}  // namespace mg
