// Factories supplying shops, the residents around a tile, and every building's monthly profit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sales.hpp"
#include "map_fixture.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::StateBuilder;

// Checks the monthly economy against figures worked out by hand. A test fills a StateBuilder with
// companies, technologies, brands or landmarks, turns it into a Game with a map through new_game,
// places houses and buildings, and then asks the engine for the residents near a tile, the supply
// of goods or the profit per company. Supply has to come before sales where both run, because
// sales read the stock and delivered counts that supply writes; other tests set those counts by
// hand. literal_supply is a slow second model of the supply step, run on a copy of the state and
// compared with the engine.
constexpr std::string_view kMain = kDefaultCompanyName;

void give_empty_map(Game& game) { test::fill_map(game); }

// Makes natural housing without a BuildingRecord, so it adds residents around a shop but no rent
// to a company's profit. The point must lie on the map, because the pointer from at is used
// directly.
void put_house(Game& game, int x, int y, std::int64_t population, std::int64_t level = 1) {
    MapTile& t = *game.map.at(x, y);
    t.map_type = TileType::residential;
    t.population = population;
    t.level = level;
    t.owner = "住民";
    t.building_name = "住居";
}

// Changes the tile alone and leaves its owner and population as they were. With no record behind
// it, the tile can be recognised by its shown name and nothing else, which the population tests
// rely on.
void put_owned_tile(Game& game, int x, int y, std::string_view shown_name, std::int64_t level = 1) {
    MapTile& t = *game.map.at(x, y);
    t.map_type = TileType::owned;
    t.building_name = std::string(shown_name);
    t.level = level;
}

// A building of a catalogue or brand kind at (x, y), standing on its tile.
BuildingRecord& build(Game& game, std::string_view owner, std::string_view kind, int x, int y, std::int64_t level = 1) {
    BuildingRecord b;
    b.name = std::string(kind);
    b.internal_name = std::string(kind);
    b.owner = std::string(owner);
    // A restaurant brand is not in this catalogue, so it falls back to a commercial building with
    // no residents. A misspelt kind takes the same path without any error.
    const BuildingInfo* info = game.data.building_data_info.find(kind);
    b.type = info ? info->type : "commercial";
    b.population = info ? info->population : 0;
    b.x = x;
    b.y = y;
    b.level = level;
    using K = BuildingKey;
    b.keys.add({K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level, K::population});
    if (game.map.has_tiles()) put_owned_tile(game, x, y, kind, level);
    game.data.owned_buildings.push_back(std::move(b));
    // The reference points into the vector, so the next call of build may invalidate it. Callers
    // finish with it, or look the record up again by index, before they add another building.
    return game.data.owned_buildings.back();
}

Game new_game(StateBuilder& builder, std::uint64_t seed = 0) {
    Game game = builder.game(seed);
    give_empty_map(game);
    return game;
}

// ---- Local population

TEST(LocalPopulation, CountsHousesAndRentedBuildingsInTheSquare) {
    StateBuilder builder;
    Game game = new_game(builder);
    put_house(game, 13, 13, 5);     // corner of the 7 × 7 square
    put_house(game, 10, 7, 3, 2);   // level 2 doubles
    put_house(game, 14, 10, 100);   // one column too far
    put_house(game, 10, 14, 100);   // one row too far
    put_owned_tile(game, 9, 9, "集合住宅", 3);            // 4 residents × level 3
    put_owned_tile(game, 11, 11, "コンビニ");             // no residents
    put_owned_tile(game, 8, 11, "タワーマンション");      // rented, but not in the catalogue yet
    game.map.at(11, 11)->population = 99;                // an owned tile's own figure is not read
    EXPECT_EQ(get_local_population(game, 10, 10), 5 + 6 + 12);
    // With radius 1 the square covers 9 to 11 both ways. The level 3 flats at (9, 9) give 4 × 3 =
    // 12, the shop at (11, 11) gives nothing, and the two nearer houses already lie outside.
    EXPECT_EQ(get_local_population(game, 10, 10, 1), 12);

    // The tile at (8, 11) has not changed; adding its catalogue row is enough to make its 250
    // residents count.
    const auto tower = tower_mansion_row();
    game.data.building_data_info.set(tower.first, tower.second);
    EXPECT_EQ(get_local_population(game, 10, 10), 5 + 6 + 12 + 250);
}

TEST(LocalPopulation, IsCutOffAtTheEdgesAndZeroWithoutTiles) {
    StateBuilder builder;
    Game game = new_game(builder);
    put_house(game, 0, 0, 2);
    put_house(game, 3, 3, 7);
    put_house(game, 49, 49, 11);
    EXPECT_EQ(get_local_population(game, 0, 0), 9);
    EXPECT_EQ(get_local_population(game, 49, 49), 11);
    // The centre may lie off the map: radius 3 around 52 spans 49 to 55, and (49, 49) is the one
    // tile of that square that exists.
    EXPECT_EQ(get_local_population(game, 52, 52), 11);  // the square still reaches the corner

    game.map.clear();
    EXPECT_EQ(get_local_population(game, 0, 0), 0);
}

// ---- Monthly profit of one building

struct ShopCase {
    const char* label;
    const char* kind;
    std::int64_t level;
    std::int64_t stock;
    std::int64_t residents;
    double profit;
};

TEST(MonthlySales, ShopsEarnByResidentsAndStock) {
    // The convenience store rows fit 8000 × residents / 50 less 750 of upkeep, with the factor
    // stopping at 2: 25 residents give 4000 - 750 = 3250, and both 100 and 400 give 16000 - 750 =
    // 15250. Without stock the upkeep alone remains. The brand rows fit 10000 for a resident less
    // 5000, up to 15 residents: 10 give 95000, 15 and 40 give 145000.
    const ShopCase cases[] = {
        {"convenience store, full, crowd", "コンビニ", 1, 1, 100, 15250},
        {"convenience store, full, 25 residents", "コンビニ", 1, 1, 25, 3250},
        {"convenience store, empty", "コンビニ", 1, 0, 100, -750},
        {"crowd factor capped at 2", "コンビニ", 1, 1, 400, 15250},
        {"supermarket level 2, half stocked", "スーパー", 2, 2, 50, 32000},
        {"commercial building", "商業ビル", 1, 0, 100, 150000},
        {"brand outlet, 10 residents", "麺処まろう", 1, 0, 10, 95000},
        {"brand outlet, capped at 15", "麺処まろう", 1, 0, 15, 145000},
        {"brand outlet, capped beyond", "麺処まろう", 1, 0, 40, 145000},
    };
    for (const ShopCase& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder;
        builder.data().restaurant_brands.set("麺処まろう", {1000000, "commercial"});
        Game game = new_game(builder);
        put_house(game, 11, 10, c.residents);
        BuildingRecord& shop = build(game, kMain, c.kind, 10, 10, c.level);
        shop.products_in_stock = c.stock;
        const auto sales = calculate_monthly_sales(game);
        EXPECT_DOUBLE_EQ(sales.find(kMain)->commercial, c.profit);
        EXPECT_EQ(sales.find(kMain)->residential, 0);
        EXPECT_EQ(sales.find(kMain)->industrial, 0);
    }
}

TEST(MonthlySales, HousingEarnsRentAndFactoriesTheirSupplyRate) {
    struct Case {
        const char* label;
        const char* kind;
        std::int64_t level;
        std::int64_t supplied;
        double residential;
        double industrial;
    };
    // A small factory needs 2 units per level. Full supply earns the 20 % rate, at least half
    // earns 8 %, and less than half earns nothing, so at level 2 three of four units still count
    // as 8 % while one of four leaves the upkeep of 5000. The yearly rate is divided by 12 before
    // upkeep is taken off.
    const Case cases[] = {
        {"flats with 4 residents", "集合住宅", 1, 0, 4500, 0},
        {"flats level 2", "集合住宅", 2, 0, 9000, 0},
        {"small factory, half supplied", "小工場", 1, 1, 0, 500000 * 0.08 / 12 - 2500},
        {"small factory, fully supplied", "小工場", 1, 2, 0, 500000 * 0.2 / 12 - 2500},
        {"small factory, nothing delivered", "小工場", 1, 0, 0, -2500},
        {"small factory level 2, three of four", "小工場", 2, 3, 0, 500000 * 0.08 * 2 / 12 - 5000},
        {"small factory level 2, full", "小工場", 2, 4, 0, 500000 * 0.2 * 2 / 12 - 5000},
        {"small factory level 2, one of four", "小工場", 2, 1, 0, -5000},
        {"laboratory", "研究所", 1, 0, 0, -10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder;
        Game game = new_game(builder);
        build(game, kMain, c.kind, 10, 10, c.level).supplied_count = c.supplied;
        const auto sales = calculate_monthly_sales(game);
        EXPECT_DOUBLE_EQ(sales.find(kMain)->residential, c.residential);
        EXPECT_NEAR(sales.find(kMain)->industrial, c.industrial, 1e-9);
        EXPECT_EQ(sales.find(kMain)->commercial, 0);
    }
}

TEST(MonthlySales, OfficesCostUpkeepAndRaiseTheOwnersOtherBuildings) {
    struct Case {
        const char* label;
        bool head_office;
        std::vector<int> branch_columns;  // branch offices on row 10
        double flats_profit;
        double office_upkeep;
    };
    // The flats bring 5000 in rent less 500 of upkeep, and a bonus touches the rent alone. A head
    // office adds 10 % anywhere on the map, a branch 20 % up to distance 4. The bonuses are added,
    // not multiplied: both together give 5000 × 1.3 - 500 = 6000, where 1.1 × 1.2 would give 6100.
    // Upkeep is charged for both branches although their bonus counts once.
    const Case cases[] = {
        {"no office", false, {}, 4500, 0},
        {"head office", true, {}, 5500 - 500, 1000000},
        {"branch at distance 4", false, {14}, 6000 - 500, 200000},
        {"branch at distance 5", false, {15}, 4500, 200000},
        {"two branches near count once", false, {14, 7}, 6000 - 500, 400000},
        {"head office and branch", true, {14}, 5000 * 1.3000000000000003 - 500, 1200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder;
        builder.sub("子会社", 0);
        Game game = new_game(builder);
        build(game, kMain, "集合住宅", 10, 10);
        if (c.head_office) build(game, kMain, "本社ビル", 40, 40);
        for (int x : c.branch_columns) build(game, kMain, "支社ビル", x, 10);
        build(game, "子会社", "集合住宅", 11, 10);  // another owner's offices never help
        const auto sales = calculate_monthly_sales(game);
        EXPECT_NEAR(sales.find(kMain)->residential, c.flats_profit, 1e-9);
        EXPECT_DOUBLE_EQ(sales.find(kMain)->commercial, -c.office_upkeep);
        EXPECT_DOUBLE_EQ(sales.find("子会社")->residential, 4500);
    }
}

// Research helps directly run companies only, while the airport lifts a subsidiary's shop as well
// and leaves factories alone. On a shop the two multiply, 1.1 × 1.15, and both act on the 16000 of
// revenue before the 750 of upkeep is subtracted.
TEST(MonthlySales, ResearchAndLandmarksRaiseRevenue) {
    struct Case {
        const char* label;
        bool marketing_and_logistics;
        bool airport;
        bool directly_run;
        double shop;
        double factory;
    };
    const Case cases[] = {
        {"nothing", false, false, true, 15250, 500000 * 0.2 / 12 - 2500},
        {"research, directly run", true, false, true, 16000 * 1.1 - 750, 500000 * 0.2 * 1.1 / 12 - 2500},
        {"research, subsidiary", true, false, false, 15250, 500000 * 0.2 / 12 - 2500},
        {"airport, subsidiary", false, true, false, 16000 * 1.15 - 750, 500000 * 0.2 / 12 - 2500},
        {"research and airport", true, true, true, 16000 * 1.1 * 1.15 - 750, 500000 * 0.2 * 1.1 / 12 - 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StateBuilder builder;
        builder.sub("子会社", 0);
        if (c.marketing_and_logistics) builder.data().unlocked_techs = {"marketing", "logistics"};
        if (c.airport) builder.data().landmark_data.find("国際空港")->is_built = true;
        Game game = new_game(builder);
        const std::string owner(c.directly_run ? kMain : "子会社");
        put_house(game, 11, 10, 100);
        build(game, owner, "コンビニ", 10, 10).products_in_stock = 1;
        build(game, owner, "小工場", 30, 30).supplied_count = 2;
        const auto sales = calculate_monthly_sales(game);
        EXPECT_NEAR(sales.find(owner)->commercial, c.shop, 1e-9);
        EXPECT_NEAR(sales.find(owner)->industrial, c.factory, 1e-9);
    }
}

// The distance is taken separately by column and row. From (10, 10), the flats at (20, 0) are 10
// away both ways and get 5000 × 1.2, while (21, 10) is 11 columns away and gets nothing. Two
// owners keep the two results apart.
TEST(MonthlySales, LandmarkTowerRaisesRentWithinTenColumnsAndRows) {
    StateBuilder builder;
    builder.player("隣の会社", 0).player("遠い会社", 0);
    LandmarkInfo& tower = *builder.data().landmark_data.find("ランドマークタワー");
    tower.is_built = true;
    tower.pos = std::pair<std::int64_t, std::int64_t>{10, 10};
    Game game = new_game(builder);
    build(game, "隣の会社", "集合住宅", 20, 0);
    build(game, "遠い会社", "集合住宅", 21, 10);
    const auto sales = calculate_monthly_sales(game);
    EXPECT_DOUBLE_EQ(sales.find("隣の会社")->residential, 6000 - 500);
    EXPECT_DOUBLE_EQ(sales.find("遠い会社")->residential, 4500);
}

// A renamed building keeps its kind: it is stocked, earns and counts as the catalogue entry it was built as.
TEST(MonthlySales, RenamedBuildingsKeepTheirKind) {
    StateBuilder builder;
    Game game = new_game(builder);
    put_house(game, 11, 10, 100);
    BuildingRecord& mall = build(game, kMain, "モール", 10, 10);
    mall.name = "モール・駅前";
    game.map.at(10, 10)->building_name = "モール・駅前";
    build(game, kMain, "大工場", 30, 30).name = "第一工場";
    game.map.at(30, 30)->building_name = "第一工場";
    build(game, kMain, "本社ビル", 40, 40).name = "本店";
    // The factory makes 8 units but the mall has room for 4, so delivery stops at half. That is
    // exactly enough for the factory's 8 % rate in the sales below.
    produce_and_supply_products(game);
    EXPECT_EQ(game.data.owned_buildings[0].products_in_stock, 4);  // the mall's capacity of 4
    EXPECT_EQ(game.data.owned_buildings[1].supplied_count, 4);     // the large factory's 8 by kind
    const auto sales = calculate_monthly_sales(game);
    // The renamed head office still raises the other buildings by 10 %; its upkeep is booked as commercial.
    EXPECT_DOUBLE_EQ(sales.find(kMain)->commercial, 150000 * 2.0 * 1.0 * 1.1 - 15000 - 1000000);
    EXPECT_DOUBLE_EQ(sales.find(kMain)->industrial, 8000000 * 0.08 * 1.1 / 12 - 40000);  // 4 of 8: 8 %
}

// Residents of a renamed residential building still count around it.
TEST(LocalPopulation, RenamedHousingKeepsItsResidents) {
    StateBuilder builder;
    Game game = new_game(builder);
    build(game, kMain, "アパート", 9, 9, 2).name = "寮";
    game.map.at(9, 9)->building_name = "寮";
    put_owned_tile(game, 11, 11, "アパート");  // a tile without a record goes by its shown name
    EXPECT_EQ(get_local_population(game, 10, 10), 20 * 2 + 20);
}

// The expected order is the directly run companies, then subsidiaries, then rivals. Within a group
// the order of adding holds, which is why B is added before A. The owner found in no group gets no
// entry.
TEST(MonthlySales, EveryCompanyHasAnEntryInOrderAndStrangersAreSkipped) {
    StateBuilder builder;
    builder.sub("子会社B", 0).sub("子会社A", 0).rival("ライバル", 0).player("第二会社", 0);
    builder.status("子会社B", kBankrupt).status("ライバル", kMerged);
    Game game = new_game(builder);
    build(game, "子会社B", "集合住宅", 1, 1);
    build(game, "ライバル", "本社ビル", 2, 2);
    build(game, "消えた会社", "集合住宅", 3, 3);
    const auto sales = calculate_monthly_sales(game);
    std::vector<std::string> names;
    for (const auto& entry : sales) names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{std::string(kMain), "第二会社", "子会社B", "子会社A", "ライバル"}));
    EXPECT_DOUBLE_EQ(sales.find("子会社B")->residential, 4500);     // whatever the status
    EXPECT_DOUBLE_EQ(sales.find("ライバル")->commercial, -1000000);  // an office counts as commercial
}

TEST(MonthlySales, OfficeRunBuildingsBookIntoTheirOffice) {
    StateBuilder builder;
    builder.sub("子会社", 0).office(kMain, "北支店", 1000000);
    // Starting from 100 instead of 0 shows that the month is added to the yearly figure and does
    // not overwrite it.
    builder.company(kMain).sales_offices.find("北支店")->annual_sales = 100;
    Game game = new_game(builder);
    auto run_by = [](BuildingRecord& b, std::string_view office) -> BuildingRecord& {
        b.branch_name = std::string(office);
        b.keys.add(BuildingKey::branch_name);
        return b;
    };
    run_by(build(game, kMain, "集合住宅", 1, 1), "北支店");                      // +4,500
    run_by(build(game, kMain, "小工場", 2, 2), "北支店");                        // -2,500
    run_by(build(game, kMain, "アパート", 3, 3), "無い支店");                    // booked nowhere
    run_by(build(game, "子会社", "集合住宅", 4, 4), "北支店");                   // not directly run
    build(game, kMain, "集合住宅", 5, 5);
    const auto sales = calculate_monthly_sales(game);
    // calculate_monthly_sales also changes the game: it pays the profit of these buildings into
    // the office's cash. A second call would therefore book the month twice. The company's own
    // entry holds just the building that no office runs.
    const SalesOfficeRecord& office = *game.data.player_companies.find(kMain)->sales_offices.find("北支店");
    EXPECT_DOUBLE_EQ(office.cash, 1000000 + 4500 - 2500);
    EXPECT_DOUBLE_EQ(office.annual_sales, 100 + 4500);  // the loss is not counted as sales
    EXPECT_EQ(*sales.find(kMain), (SalesBreakdown{4500, 0, 0}));
    EXPECT_EQ(*sales.find("子会社"), (SalesBreakdown{4500, 0, 0}));
}

// ---- Supply

// The supply step read literally: the shops with room listed afresh for every unit.
void literal_supply(GameData& d, Random& rng) {
    auto production = [&](const BuildingRecord& b) {
        const BuildingInfo* info = d.building_data_info.find(b.kind());
        return (info ? info->production : 0) * b.level;
    };
    auto capacity = [&](const BuildingRecord& b) {
        const BuildingInfo* info = d.building_data_info.find(b.kind());
        return (info && info->has_capacity ? info->capacity : 1) * b.level;
    };
    // The other directly run companies are left out on purpose, so their figures from the month
    // before stay untouched.
    std::vector<std::string> owners{d.current_player_company_name};
    for (const auto& e : d.sub_companies_data) owners.push_back(e.first);
    for (const auto& e : d.rival_companies) owners.push_back(e.first);
    for (const std::string& owner : owners) {
        std::vector<BuildingRecord*> factories, shops;
        for (BuildingRecord& b : d.owned_buildings) {
            if (b.owner != owner) continue;
            if (b.type == "industrial") factories.push_back(&b);
            if (b.type == "commercial" && b.kind() != "商業ビル" && !d.restaurant_brands.contains(b.kind())) shops.push_back(&b);
        }
        // The counters are cleared before the check for shops, so a company with factories and no
        // shop ends at 0 instead of keeping old deliveries.
        for (BuildingRecord* f : factories) f->supplied_count = 0;
        for (BuildingRecord* s : shops) s->products_in_stock = 0;
        std::int64_t total = 0;
        for (BuildingRecord* f : factories) total += production(*f);
        if (shops.empty()) continue;
        // One draw is made for a delivered unit, over the shops that still have room at that
        // moment. A full shop drops out of the list and shifts the indexes of those after it. Any
        // faster method must keep the same order and number of draws.
        for (std::int64_t unit = 0; unit < total; ++unit) {
            std::vector<BuildingRecord*> with_room;
            for (BuildingRecord* s : shops)
                if (s->products_in_stock < capacity(*s)) with_room.push_back(s);
            if (with_room.empty()) break;
            with_room[rng.choice(with_room.size())]->products_in_stock += 1;
            // The unit is credited to the first factory with production left, so factories fill in
            // building order and shortages fall on the later ones.
            for (BuildingRecord* f : factories) {
                if (f->supplied_count < production(*f)) {
                    f->supplied_count += 1;
                    break;
                }
            }
        }
    }
}

// The factories make 2 + 8 = 10 units and the shops hold 1 + 2 = 3. All shops end full whatever
// the seed draws; the small factory is credited with the first two units and the large one with
// the third.
TEST(Supply, FillsShopsUntilFullAndLeavesLateFactoriesShort) {
    StateBuilder builder;
    Game game = new_game(builder, 7);
    build(game, kMain, "小工場", 0, 0);
    build(game, kMain, "大工場", 1, 0);
    build(game, kMain, "コンビニ", 2, 0);
    build(game, kMain, "スーパー", 3, 0);
    build(game, kMain, "商業ビル", 4, 0);
    produce_and_supply_products(game);
    const auto& b = game.data.owned_buildings;
    EXPECT_EQ(b[0].supplied_count, 2);  // full: earns the whole rate
    EXPECT_EQ(b[1].supplied_count, 1);  // 1 of 8: nothing
    EXPECT_EQ(b[2].products_in_stock, 1);
    EXPECT_EQ(b[3].products_in_stock, 2);
    EXPECT_FALSE(b[4].keys.has(BuildingKey::products_in_stock));  // the commercial building gets none
    const auto sales = calculate_monthly_sales(game);
    EXPECT_NEAR(sales.find(kMain)->industrial, 500000 * 0.2 / 12 - 2500 - 40000, 1e-9);
}

TEST(Supply, ServesTheCurrentCompanySubsidiariesAndRivalsOnly) {
    StateBuilder builder;
    builder.player("第二会社", 0).sub("子会社", 0).rival("倒産ライバル", 0).status("倒産ライバル", kBankrupt);
    builder.rival("工場だけ", 0);
    Game game = new_game(builder, 3);
    int x = 0;
    for (std::string_view owner : {std::string_view("第二会社"), std::string_view("子会社"), std::string_view("倒産ライバル")}) {
        // The impossible count of 5 marks records that supply did not touch. A served pair ends at
        // 1 and 1, since the store has room for one of the factory's 2 units.
        build(game, owner, "小工場", x++, 0).supplied_count = 5;
        build(game, owner, "コンビニ", x++, 0).products_in_stock = 5;
    }
    build(game, "工場だけ", "小工場", x, 0).supplied_count = 5;
    produce_and_supply_products(game);
    const auto& b = game.data.owned_buildings;
    EXPECT_EQ(b[0].supplied_count, 5);  // another directly run company keeps last month's figures
    EXPECT_EQ(b[1].products_in_stock, 5);
    EXPECT_EQ(b[2].supplied_count, 1);
    EXPECT_EQ(b[3].products_in_stock, 1);
    EXPECT_EQ(b[4].supplied_count, 1);  // whatever the status
    EXPECT_EQ(b[5].products_in_stock, 1);
    EXPECT_EQ(b[6].supplied_count, 0);  // no shop: nothing delivered
    EXPECT_TRUE(b[6].keys.has(BuildingKey::supplied_count));
    const auto sales = calculate_monthly_sales(game);
    EXPECT_DOUBLE_EQ(sales.find("工場だけ")->industrial, -2500);
}

TEST(Supply, DrawsLikeTheLiteralReadingOnRandomOwners) {
    const char* const kinds[] = {"小工場", "中工場", "大工場", "研究所", "コンビニ", "スーパー", "モール", "商業ビル", "珈琲ゲート"};
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        StateBuilder builder;
        builder.sub("子会社", 0).rival("ライバル", 0).player("第二会社", 0);
        builder.data().restaurant_brands.set("珈琲ゲート", {250000, "commercial"});
        Game game = new_game(builder, seed);
        Random layout(seed * 31);
        const char* const owners[] = {"プレイヤー株式会社", "子会社", "ライバル", "第二会社"};
        for (int i = 0; i < 60; ++i) {
            BuildingRecord& b = build(game, owners[layout.choice(4)], kinds[layout.choice(9)], i % kMapSize, i / kMapSize,
                                      layout.integer(1, 3));
            // Changing the name alone leaves internal_name in place, so about one building in ten
            // checks that supply goes by kind.
            if (layout.fraction() < 0.1) b.name += "・改";
        }
        // Both copies have to be taken before the engine runs, so that the two versions start from
        // the same records and the same point in the random sequence.
        GameData expected = game.data;
        Random expected_rng = game.rng;
        literal_supply(expected, expected_rng);
        produce_and_supply_products(game);
        for (std::size_t i = 0; i < expected.owned_buildings.size(); ++i) {
            EXPECT_EQ(game.data.owned_buildings[i].products_in_stock, expected.owned_buildings[i].products_in_stock) << i;
            EXPECT_EQ(game.data.owned_buildings[i].supplied_count, expected.owned_buildings[i].supplied_count) << i;
        }
        // Equal next draws show that both versions used up the same amount of randomness. Equal
        // stock alone would not prove that, and later random events would drift apart.
        EXPECT_EQ(game.rng.fraction(), expected_rng.fraction());
    }
}

}  // namespace
}  // namespace mg
