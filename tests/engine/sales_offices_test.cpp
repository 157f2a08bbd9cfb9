// Sales offices: the opening dialog's figures, opening, integrating and the yearly construction.
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "market/sales_offices.hpp"
#include "recording_events.hpp"
#include "map_fixture.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

constexpr std::string_view kMain = "本社商事";

// A full map of natural houses with the given tiles left empty.
void houses_with_gaps(Game& game, const std::vector<std::pair<int, int>>& gaps) {
    test::fill_map(game, TileType::residential, 3);
    test::clear_tiles(game, gaps);
}

// The next draw of a generator, to tell whether a step drew anything.
std::int64_t next_draw(Random rng) { return rng.integer(0, 1000000000); }

// ---- The opening dialog

TEST(SalesOfficeQuote, FundsAndSliderFollowTheHeadOfficeCash) {
    struct Case {
        double cash;
        bool opens;
        std::int64_t funds, max, start;
    };
    const Case cases[] = {
        {99999, false, 99999, 0, 0},
        {100000, true, 100000, 100000, 100000},
        {100000.9, true, 100000, 100000, 100000},
        {600000, true, 600000, 600000, 600000},
        {5000000000.0, true, 5000000000, 1000000000, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        Game game = StateBuilder(kMain, c.cash).game();
        const CompanyRecord before = *game.data.player_companies.find(kMain);
        const Request<SalesOfficeQuote> q = request_create_sales_office(game);
        EXPECT_EQ(q.refused(), !c.opens);
        EXPECT_EQ(q.quote.funds, c.funds);
        if (c.opens) {
            EXPECT_EQ(q.slider, (SliderRange{100000, c.max, c.start}));
        } else {
            EXPECT_EQ(q.refusal, (Refusal{{{BoxKind::warning, "資金不足",
                                            "資金が足りません。\n営業所を設立するには最低 100,000円 必要です。"}}, {}}));
        }
        EXPECT_EQ(*game.data.player_companies.find(kMain), before);
        EXPECT_EQ(game.data.current_company().cash, c.cash);
    }
}

TEST(SalesOfficeQuote, TypedAmountIsKeptWithinTheSlider) {
    struct Case {
        const char* text;
        std::int64_t max, slider, expected;
    };
    const Case cases[] = {
        {"2,000,000,000", 1000000000, 1000000, 1000000000},
        {"50,000", 1000000000, 1000000, 100000},
        {"abc", 1000000000, 3000000, 3000000},
        {"", 1000000000, 3000000, 3000000},
        {"1.5", 1000000000, 3000000, 3000000},
        {"1,234,567", 1000000000, 1000000, 1234567},
        {"99999", 1000000000, 1000000, 100000},
        {"100000", 100000, 100000, 100000},
        {"-5", 1000000000, 1000000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sales_office_amount_from_text(c.text, c.max, c.slider), c.expected);
    }
}

// ---- Opening an office

TEST(CreateSalesOffice, MovesTheAmountFromTheHeadOfficeIntoANewOffice) {
    StateBuilder sb(kMain, 10000000);
    sb.player("別会社", 3000000);
    Game game = sb.game();
    game.data.switch_player_company("別会社");  // a company whose record carries no office map yet
    RecordingEvents rec;
    game.set_events(&rec);

    const ActionResult r = create_sales_office(game, "東京第一営業所", OfficeType::ind_comm, 1250000.4);

    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.boxes.empty());
    const CompanyRecord& company = *game.data.player_companies.find("別会社");
    EXPECT_DOUBLE_EQ(company.cash, 1749999.6);
    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 1749999.6);
    EXPECT_EQ(company.keys.order().back(), CompanyKey::sales_offices);
    ASSERT_EQ(company.sales_offices.size(), 1u);
    const SalesOfficeRecord& office = *company.sales_offices.find("東京第一営業所");
    EXPECT_DOUBLE_EQ(office.cash, 1250000.4);
    EXPECT_EQ(office.type, "ind_comm");
    EXPECT_EQ(office.annual_sales, 0);
    EXPECT_EQ(office.last_annual_sales, 0);
    EXPECT_EQ(office.keys.order(), (std::vector<OfficeKey>{OfficeKey::cash, OfficeKey::type, OfficeKey::annual_sales,
                                                           OfficeKey::last_annual_sales}));
    EXPECT_TRUE(game.data.player_companies.find(kMain)->sales_offices.empty());
    EXPECT_EQ(rec.trace, (std::vector<std::string>{"panel", "status"}));
    EXPECT_EQ(rec.statuses,
              std::vector<std::string>{"営業所「東京第一営業所」を設立し、運営資金として¥1,250,000を振り込みました。"});
}

TEST(CreateSalesOffice, RefusalsReadTheStateAtTheMomentOfTheButton) {
    struct Case {
        const char* what;
        const char* name;
        double amount;
        MessageBox box;
    };
    const Case cases[] = {
        {"same name", "既存営業所", 100000, {BoxKind::warning, "エラー", "同名の営業所が既に存在します。"}},
        {"cash spent meanwhile", "新営業所", 400000.5, {BoxKind::warning, "資金不足", "本社の資金が不足しています。"}},
        {"empty name", "", 100000, {BoxKind::warning, "エラー", "名前が無効か、すでに存在します。"}},
        {"only spaces", " \u3000\t", 100000, {BoxKind::warning, "エラー", "名前が無効か、すでに存在します。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game = StateBuilder(kMain, 1000000).office(kMain, "既存営業所", 5000).game();
        ASSERT_FALSE(request_create_sales_office(game).refused());
        // Months pass while the dialog is open and the head office's cash falls.
        game.data.player_companies.find(kMain)->cash = 400000;
        const CompanyRecord before = *game.data.player_companies.find(kMain);
        RecordingEvents rec;
        game.set_events(&rec);

        const ActionResult r = create_sales_office(game, c.name, OfficeType::residential, c.amount);

        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.boxes, std::vector<MessageBox>{c.box});
        EXPECT_EQ(*game.data.player_companies.find(kMain), before);
        EXPECT_TRUE(rec.trace.empty());
    }
}

TEST(CreateSalesOffice, AllOfTheCashAndANameWithSpacesInsideAreAccepted) {
    Game game = StateBuilder(kMain, 100000).game();
    const ActionResult r = create_sales_office(game, " 北\u3000営業所 ", OfficeType::dining, 100000);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(game.data.current_company().cash, 0);
    EXPECT_TRUE(game.data.player_companies.find(kMain)->sales_offices.contains(" 北\u3000営業所 "));
}

// ---- Integrating an office

/// The office picked from the selection and the question answered.
ActionResult integrate(Game& game, const std::string& office, bool yes) {
    return integrate_sales_office(game, {request_integrate_sales_office(game, office), office, yes});
}

TEST(IntegrateSalesOffice, WithoutOfficesOnlyTheInformationBoxIsShown) {
    Game game = StateBuilder(kMain, 1000000).player("他社", 0).office("他社", "他社営業所", 500).game();
    const MessageBox info{BoxKind::information, "情報", "統合可能な営業所がありません。"};
    EXPECT_EQ(request_integrate_sales_office(game).refusal, (Refusal{{info}, {}}));
    const ActionResult r = integrate(game, "他社営業所", true);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.boxes, std::vector<MessageBox>{info});
    EXPECT_EQ(game.data.current_company().cash, 1000000);
}

// Main company with 1,000,000; office 赤字営業所 at −20,000 running two of its buildings; another
// office 黒字営業所; a building of another company carrying the same office name.
Game integration_game() {
    StateBuilder sb(kMain, 1000000);
    sb.player("他社", 0)
        .office(kMain, "黒字営業所", 300000)
        .office(kMain, "赤字営業所", -20000)
        .building(kMain, "集合住宅", 1, 1, 1)
        .building(kMain, "コンビニ", 1, 2, 1)
        .building(kMain, "アパート", 1, 3, 1)
        .building("他社", "アパート", 1, 4, 1);
    GameData& d = sb.data();
    const char* marks[] = {"赤字営業所", "赤字営業所", "黒字営業所", "赤字営業所"};
    for (std::size_t i = 0; i < 4; ++i) {
        d.owned_buildings[i].branch_name = marks[i];
        d.owned_buildings[i].keys.add(BuildingKey::branch_name);
    }
    Game game = sb.game();
    houses_with_gaps(game, {});
    for (const BuildingRecord& b : game.data.owned_buildings) {
        MapTile* t = game.map.at(static_cast<int>(b.x), static_cast<int>(b.y));
        t->map_type = TileType::owned;
        t->owner = b.owner;
        t->building_name = b.name;
        t->branch_name = b.branch_name;
    }
    return game;
}

TEST(IntegrateSalesOffice, QuestionAndAnswerNoChangeNothing) {
    Game game = integration_game();
    EXPECT_EQ(request_integrate_sales_office(game).choice,
              (Choice{"営業所統合", "統合（閉鎖）する営業所を選択:", {"黒字営業所", "赤字営業所"}, 0}));
    EXPECT_EQ(request_integrate_sales_office(game, "赤字営業所").question,
              (MessageBox{BoxKind::question, "確認",
                          "営業所「赤字営業所」を本社に統合しますか？\n\n・現金 ¥-20,000 は本社が回収します。\n"
                          "・所有建物はすべて本社の直轄になります。\n・営業所は廃止されます。"}));
    const std::vector<BuildingRecord> buildings = game.data.owned_buildings;
    const CompanyRecord company = *game.data.player_companies.find(kMain);
    RecordingEvents rec;
    game.set_events(&rec);

    const ActionResult r = integrate(game, "赤字営業所", false);

    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(game.data.owned_buildings, buildings);
    EXPECT_EQ(*game.data.player_companies.find(kMain), company);
    EXPECT_TRUE(rec.trace.empty());
}

TEST(IntegrateSalesOffice, NegativeOfficeCashReducesTheHeadOfficeAndItsBuildingsReturn) {
    Game game = integration_game();
    RecordingEvents rec;
    game.set_events(&rec);

    const ActionResult r = integrate(game, "赤字営業所", true);

    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.boxes.empty());
    const CompanyRecord& company = *game.data.player_companies.find(kMain);
    EXPECT_DOUBLE_EQ(company.cash, 980000);
    EXPECT_DOUBLE_EQ(game.data.current_company().cash, 980000);
    EXPECT_EQ(request_integrate_sales_office(game).choice->entries, std::vector<std::string>{"黒字営業所"});
    const auto& b = game.data.owned_buildings;
    for (std::size_t i : {0u, 1u}) {
        EXPECT_FALSE(b[i].keys.has(BuildingKey::branch_name)) << i;
        EXPECT_EQ(b[i].branch_name, "") << i;
        EXPECT_EQ(game.map.at(static_cast<int>(b[i].x), 1)->branch_name, "") << i;
    }
    EXPECT_EQ(b[2].branch_name, "黒字営業所");
    EXPECT_EQ(b[3].branch_name, "赤字営業所");  // another company's building keeps its mark
    EXPECT_EQ(game.map.at(4, 1)->branch_name, "赤字営業所");
    EXPECT_EQ(rec.trace, (std::vector<std::string>{"tile", "tile", "panel", "status"}));
    EXPECT_EQ(rec.statuses, std::vector<std::string>{"営業所「赤字営業所」を統合しました。(回収: ¥-20,000, 建物: 2棟)"});
}

TEST(IntegrateSalesOffice, AnOfficeGoneWhileTheDialogWasOpenChangesNothing) {
    Game game = integration_game();
    const ActionResult r = integrate(game, "消えた営業所", true);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(request_integrate_sales_office(game).choice->entries.size(), 2u);
}

// ---- What an office builds

TEST(SalesOfficeConstruction, CandidatesFollowSpecialityCashAndResearch) {
    struct Case {
        const char* what;
        const char* type;
        double cash;
        bool high_rise;
        bool brands;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"tower above the threshold", "residential", 600000000, true, false,
         {"集合住宅", "アパート", "マンション", "タワーマンション"}},
        {"tower at the threshold", "residential", 500000000, true, false, {"集合住宅", "アパート", "マンション"}},
        {"tower not researched", "residential", 600000000, false, false, {"集合住宅", "アパート", "マンション"}},
        {"residential 120,000", "residential", 120000, false, false, {"集合住宅"}},
        {"residential 49,999", "residential", 49999, false, false, {}},
        {"ind_comm at 10,000,000", "ind_comm", 10000000, false, false, {"コンビニ", "スーパー", "小工場", "中工場"}},
        {"ind_comm above 10,000,000", "ind_comm", 10000001, false, false,
         {"コンビニ", "スーパー", "小工場", "中工場", "モール", "大工場", "商業ビル"}},
        {"ind_comm 120,000", "ind_comm", 120000, false, false, {}},
        {"ind_comm 2,500,000", "ind_comm", 2500000, false, false, {"コンビニ", "スーパー", "小工場", "中工場"}},
        {"dining without brands", "dining", 900000000, false, false, {}},
        {"dining with brands", "dining", 2000000, false, true, {"麺処いろは", "珈琲小路"}},
        {"unknown speciality", "hotel", 900000000, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData data = StateBuilder(kMain).build();
        if (c.high_rise) {
            data.unlocked_techs.push_back("high_rise");
            auto [name, row] = tower_mansion_row();
            data.building_data_info.set(name, row);
        }
        if (c.brands) {
            data.restaurant_brands.set("麺処いろは", {1500000, "commercial"});
            data.restaurant_brands.set("高級鮨", {2000001, "commercial"});
            data.restaurant_brands.set("珈琲小路", {2000000, "commercial"});
        }
        SalesOfficeRecord office;
        office.type = c.type;
        office.cash = c.cash;
        EXPECT_EQ(affordable_office_buildings(data, office), c.expected);
    }
}

TEST(SalesOfficeConstruction, OfficesThatCannotBuildDrawNothing) {
    struct Case {
        const char* type;
        double cash;
    };
    const Case cases[] = {{"residential", 49999}, {"ind_comm", 120000}, {"dining", 5000000}, {"hotel", 5000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Game game = StateBuilder(kMain).office(kMain, "支店", c.cash, c.type).game(7);
        houses_with_gaps(game, {{0, 0}, {5, 5}});
        const std::int64_t draw = next_draw(game.rng);
        RecordingEvents rec;
        game.set_events(&rec);

        process_sales_office_ai(game);

        EXPECT_TRUE(game.data.owned_buildings.empty());
        EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->sales_offices.find("支店")->cash, c.cash);
        EXPECT_EQ(next_draw(game.rng), draw);
        EXPECT_TRUE(rec.trace.empty());
    }
}

// Worked year: three empty tiles; 北 (residential, 1,200,000) may build 集合住宅 or アパート,
// 南 (ind_comm, 200,000) only a コンビニ, 西 (10,000) nothing; another directly run company's
// office stays idle.
TEST(SalesOfficeConstruction, EachOfficeBuildsOnceOnItsOwnEmptyTile) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        StateBuilder sb(kMain, 3000000);
        sb.player("他社", 0)
            .office(kMain, "北", 1200000, "residential")
            .office(kMain, "南", 200000, "ind_comm")
            .office(kMain, "西", 10000, "residential")
            .office("他社", "他社営業所", 5000000, "residential");
        Game game = sb.game(seed);
        const std::vector<std::pair<int, int>> gaps = {{3, 0}, {10, 2}, {5, 7}};
        houses_with_gaps(game, gaps);
        RecordingEvents rec;
        game.set_events(&rec);

        // The draws in order: 北's building, 北's tile, 南's tile (one candidate draws nothing).
        Random replay(seed);
        const std::size_t north_pick = replay.choice(2);
        const std::size_t north_tile = replay.choice(3);
        std::vector<std::pair<int, int>> left = gaps;
        const auto north_xy = left[north_tile];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(north_tile));
        const auto south_xy = left[replay.choice(2)];

        process_sales_office_ai(game);

        const std::string north_building = north_pick == 0 ? "集合住宅" : "アパート";
        const double north_cash = north_pick == 0 ? 1100000 : 200000;
        const std::int64_t north_population = north_pick == 0 ? 4 : 20;
        const CompanyRecord& company = *game.data.player_companies.find(kMain);
        EXPECT_DOUBLE_EQ(company.sales_offices.find("北")->cash, north_cash);
        EXPECT_DOUBLE_EQ(company.sales_offices.find("南")->cash, 50000);
        EXPECT_DOUBLE_EQ(company.sales_offices.find("西")->cash, 10000);
        EXPECT_DOUBLE_EQ(game.data.player_companies.find("他社")->sales_offices.find("他社営業所")->cash, 5000000);
        EXPECT_DOUBLE_EQ(company.cash, 3000000);
        EXPECT_DOUBLE_EQ(game.data.current_company().cash, 3000000);

        ASSERT_EQ(game.data.owned_buildings.size(), 2u);
        using K = BuildingKey;
        const BuildingRecord& n = game.data.owned_buildings[0];
        EXPECT_EQ(n.keys.order(), (std::vector<K>{K::name, K::internal_name, K::owner, K::branch_name, K::type, K::x, K::y,
                                                  K::level, K::population}));
        EXPECT_EQ(n.name, north_building);
        EXPECT_EQ(n.internal_name, north_building);
        EXPECT_EQ(n.owner, kMain);
        EXPECT_EQ(n.branch_name, "北");
        EXPECT_EQ(n.type, "residential");
        EXPECT_EQ(std::make_pair(static_cast<int>(n.x), static_cast<int>(n.y)), north_xy);
        EXPECT_EQ(n.level, 1);
        EXPECT_EQ(n.population, north_population);
        const BuildingRecord& s = game.data.owned_buildings[1];
        EXPECT_EQ(s.keys.order(), (std::vector<K>{K::name, K::internal_name, K::owner, K::branch_name, K::type, K::x, K::y,
                                                  K::level, K::products_in_stock}));
        EXPECT_EQ(s.name, "コンビニ");
        EXPECT_EQ(s.branch_name, "南");
        EXPECT_EQ(s.type, "commercial");
        EXPECT_EQ(std::make_pair(static_cast<int>(s.x), static_cast<int>(s.y)), south_xy);

        for (auto [xy, name, office] : {std::tuple{north_xy, north_building, "北"}, std::tuple{south_xy, std::string("コンビニ"), "南"}}) {
            const MapTile* t = game.map.at(xy.first, xy.second);
            EXPECT_EQ(t->map_type, TileType::owned);
            EXPECT_EQ(t->owner, kMain);
            EXPECT_EQ(t->building_name, name);
            EXPECT_EQ(t->branch_name, office);
        }
        EXPECT_EQ(rec.trace, (std::vector<std::string>{"tile", "status", "tile", "status"}));
        EXPECT_EQ(rec.statuses, (std::vector<std::string>{
                                    "営業所「北」が「" + north_building + "」を建設しました。(残高: ¥" +
                                        (north_pick == 0 ? "1,100,000" : "200,000") + ")",
                                    "営業所「南」が「コンビニ」を建設しました。(残高: ¥50,000)"}));
    }
}

TEST(SalesOfficeConstruction, BrandOutletsAndTheLastEmptyTile) {
    StateBuilder sb(kMain);
    sb.office(kMain, "飲食", 3000000, "dining").office(kMain, "住居", 3000000, "residential");
    Game game = sb.game();
    game.data.restaurant_brands.set("麺処いろは", {2999999.5, "commercial"});
    houses_with_gaps(game, {{49, 49}});
    RecordingEvents rec;
    game.set_events(&rec);

    process_sales_office_ai(game);

    ASSERT_EQ(game.data.owned_buildings.size(), 1u);
    const BuildingRecord& b = game.data.owned_buildings[0];
    EXPECT_EQ(b.name, "麺処いろは");
    EXPECT_EQ(b.type, "commercial");
    EXPECT_TRUE(b.keys.has(BuildingKey::products_in_stock));
    EXPECT_EQ(std::make_pair(b.x, b.y), std::make_pair(std::int64_t{49}, std::int64_t{49}));
    const CompanyRecord& company = *game.data.player_companies.find(kMain);
    EXPECT_DOUBLE_EQ(company.sales_offices.find("飲食")->cash, 0.5);
    EXPECT_DOUBLE_EQ(company.sales_offices.find("住居")->cash, 3000000);  // no empty tile left
    EXPECT_EQ(rec.statuses, std::vector<std::string>{"営業所「飲食」が「麺処いろは」を建設しました。(残高: ¥0)"});
}

TEST(SalesOfficeConstruction, AMapWithoutTilesBuildsNothing) {
    Game game = StateBuilder(kMain).office(kMain, "北", 1200000).game();
    process_sales_office_ai(game);
    EXPECT_TRUE(game.data.owned_buildings.empty());
    EXPECT_DOUBLE_EQ(game.data.player_companies.find(kMain)->sales_offices.find("北")->cash, 1200000);
}

}  // namespace
}  // namespace mg
