// Save file: exact layout, round trips, defaults, refusals of broken files and safe writing.
// GCC 12 warns falsely about std::string's operator+ with a literal on the left (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"
#include "state/autosave_worker.hpp"
#include "state/save_file.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "random.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using K = CompanyKey;
using B = BuildingKey;

// Verifies that a game survives the way to its save file and back, and that a bad file or a
// failing disk harms neither the running game nor the previous save. Most cases start from
// rich_state, which builds one large valid game; the refusal table then damages its saved text in
// one place at a time and names the reason expected. The disk tests work in a folder of their own
// and use child processes where a limit, a lost permission or a kill must not hit the test program
// itself. Constants, buildings and tiles of rich_state are tied together, so changing one often
// means changing the expectations that quote it.
constexpr std::string_view kMain = kDefaultCompanyName;
constexpr std::string_view kSecond = "第二事業株式会社";
constexpr std::string_view kChain = "まろう食堂チェーン";
constexpr std::string_view kVenture = "共同開発";
// This company name hides the life state mg::kMerged inside the unnamed namespace, so the state
// has to be written with its namespace, as rich_state does.
constexpr std::string_view kMerged = "旧まろう不動産";

/// A full map: natural houses here and there, the rest empty, populations 1 to 10.
std::vector<MapTile> plain_tiles() {
    // The tiles are pushed row by row, which puts (x, y) at index y * kMapSize + x. The helper
    // tile and the tests that address map_data by number depend on this order.
    std::vector<MapTile> tiles;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            MapTile t;
            t.x = x;
            t.y = y;
            // The pattern gives fixed but varied values, so a mix-up of tiles shows. Tile (0, 0)
            // gets 1 and (1, 0) gets 7 % 10 + 1 = 8, the figures the layout test quotes.
            t.population = (x * 7 + y * 3) % 10 + 1;
            if ((x + 2 * y) % 5 == 0) {
                t.map_type = TileType::residential;
                t.owner = "住民";
                t.building_name = "住居";
            }
            tiles.push_back(t);
        }
    }
    return tiles;
}

MapTile& tile(std::vector<MapTile>& tiles, int x, int y) { return tiles[static_cast<std::size_t>(y * kMapSize + x)]; }

// Makes the record and writes the same owner, name and level onto its tile. Both sides must agree,
// because the loader refuses a building whose tile does not show it. What stood on the tile before
// is overwritten, and the caller still has to add the record to the game.
BuildingRecord building(std::string name, std::string owner, std::string type, int x, int y, std::int64_t level,
                        std::vector<MapTile>& tiles) {
    BuildingRecord b;
    b.name = name;
    // The name may be moved from only here, after it has been copied into b.name on the line
    // before.
    b.internal_name = std::move(name);
    b.owner = std::move(owner);
    b.type = std::move(type);
    b.x = x;
    b.y = y;
    b.level = level;
    b.keys.add({B::name, B::internal_name, B::owner, B::type, B::x, B::y, B::level});
    MapTile& t = tile(tiles, x, y);
    t.map_type = TileType::owned;
    t.owner = b.owner;
    t.building_name = b.name;
    t.level = level;
    return b;
}

/// A late game with every kind of record: several companies and holdings, offices, loans,
/// buildings, brands, a built landmark, research, histories, a log and a full map.
GameData rich_state(MapGrid& map) {
    GameData g;
    // A fixed seed gives the same rival companies on each call, so failures can be repeated.
    Random rng(7);
    g.game_year = 37;
    g.game_month = 11;
    g.game_mode = GameMode::oligopoly;

    CompanyRecord& main = *g.player_companies.find(kMain);
    main.cash = 1234567.891;
    main.annual_sales = 250000;
    // This value lies beyond 2^53, where a double no longer holds every whole number. It is there
    // to check that such money is written as a float and read back unchanged.
    main.last_annual_sales = 1e17;
    // The holding equals the 40000 shares the second company has issued. It sits exactly on the
    // limit, and the refusal case with 40001 goes one past it.
    main.owned_other_stocks.set(kSecond, 40000);
    main.loan_data = {5000000, 45};
    main.hq_levels.set("finance", 2);
    SalesOfficeRecord office;
    office.cash = 250000;
    office.type = "residential";
    office.annual_sales = 12345.5;
    office.last_annual_sales = 99;
    office.keys.add({OfficeKey::cash, OfficeKey::type, OfficeKey::annual_sales, OfficeKey::last_annual_sales});
    main.sales_offices.set("北支店", office);

    CompanyRecord second;
    second.name = kSecond;
    second.cash = 3000000;
    second.stock_price = 101.25;
    second.last_stock_price = 99.5;
    second.total_stocks = 40000;
    second.start_year = 30;
    second.color = "#aa5500";
    second.parent_company = kMain;
    second.ownership.set(kMain, 1.0);
    second.status = kActive;
    // The key list decides which members are written and in what order. Members with default
    // values are written too when their key is listed, so leaving one out here changes the saved
    // text.
    second.keys.add({K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks, K::owned_stocks,
                     K::owned_other_stocks, K::annual_sales, K::last_annual_sales, K::start_year, K::color, K::is_main,
                     K::parent_company, K::ownership, K::status, K::loan_data});
    g.player_companies.set(kSecond, second);

    CompanyRecord chain;
    chain.name = kChain;
    chain.cash = 800000.5;
    chain.stock_price = 55.123456789;
    chain.total_stocks = 20000;
    chain.last_stock_price = 54.0;
    chain.start_year = 33;
    chain.parent_company = kMain;
    chain.ownership.set(kMain, 0.75);
    // The two shares add up to exactly 1, the most that is accepted. Refusal cases work from these
    // numbers: raising this one to 0.85 gives the 1.6 quoted in the expected message.
    chain.ownership.set(kSecond, 0.25);
    chain.status = kActive;
    // The flag makes owned_stocks come out as an empty object instead of a number, a form that is
    // accepted for a subsidiary and refused for a directly run company.
    chain.owned_stocks_is_record = true;
    chain.is_chain_store = true;
    chain.specialty_brand = "麺処まろう";
    chain.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales, K::last_stock_price,
                    K::start_year, K::parent_company, K::ownership, K::is_investment, K::is_securities, K::status,
                    K::annual_sales, K::owned_stocks, K::is_real_estate, K::is_chain_store, K::last_takeover_year,
                    K::loan_data, K::specialty_brand});
    // A member the game does not know is carried along as JSON text. It is added last, so the
    // format test can expect it at the end of the record.
    chain.keys.add_extra("memo", Json{{"note", "旧版の項目"}, {"values", {1, 2.5, nullptr}}}.dump());
    g.sub_companies_data.set(kChain, chain);

    auto rival = g.create_rival_company(rng, 2000000);
    auto securities = g.create_hostile_securities_company(rng);
    // A fatal ASSERT cannot be used in a function that returns a value, so this only reports. The
    // names are dereferenced further down and must therefore exist.
    EXPECT_TRUE(rival && securities);
    CompanyRecord venture;
    venture.name = kVenture;
    venture.cash = 1500000;
    venture.stock_price = 100.0;
    venture.total_stocks = 15000;
    venture.last_stock_price = 100.0;
    venture.start_year = 35;
    venture.parent_company = kMain;
    venture.ownership.set(kMain, 0.51);
    venture.ownership.set(*rival, 0.49);
    venture.is_investment = true;
    venture.is_joint_venture = true;
    venture.status = kActive;
    venture.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales, K::last_stock_price,
                      K::start_year, K::parent_company, K::ownership, K::is_investment, K::is_joint_venture, K::status,
                      K::annual_sales, K::loan_data});
    g.sub_companies_data.set(kVenture, venture);

    CompanyRecord merged;
    merged.name = kMerged;
    merged.stock_price = 80.5;
    merged.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::status, K::merged_into});
    merged.status = mg::kMerged;  // the life state, not the company's name
    merged.merged_into = kChain;
    g.sub_companies_data.set(kMerged, merged);

    CompanyRecord& dev = *g.rival_companies.find(*rival);
    dev.ownership.set(*securities, 0.3);
    dev.loan_data = {750000.25, 40};
    g.rival_companies.find(*securities)->last_takeover_year = 36;
    g.rival_companies.find(*securities)->status = kBankrupt;

    std::vector<MapTile> tiles = plain_tiles();
    g.owned_buildings.push_back(building("マンション", std::string(kMain), "residential", 1, 1, 3, tiles));
    g.owned_buildings.back().population = 300;
    g.owned_buildings.back().keys.add(B::population);
    g.owned_buildings.push_back(building("コンビニ", std::string(kMain), "commercial", 2, 1, 1, tiles));
    // The record and its tile get the new name together, while internal_name keeps the kind.
    // Renaming one side alone would make the file one that the loader refuses.
    g.owned_buildings.back().name = "駅前店";
    tile(tiles, 2, 1).building_name = "駅前店";
    g.owned_buildings.back().products_in_stock = 4;
    g.owned_buildings.back().keys.add(B::products_in_stock);
    g.owned_buildings.back().branch_name = "北支店";
    g.owned_buildings.back().keys.add(B::branch_name);
    g.owned_buildings.push_back(building("麺処まろう", std::string(kChain), "commercial", 49, 49, 2, tiles));
    g.owned_buildings.push_back(building("小工場", *rival, "industrial", 0, 49, 1, tiles));
    g.owned_buildings.back().supplied_count = 2;
    g.owned_buildings.back().keys.add(B::supplied_count);

    g.restaurant_brands.set("麺処まろう", {3500000, "commercial"});
    g.restaurant_brands.set("喫茶マロウ", {1250000.5, "commercial"});

    LandmarkInfo& airport = *g.landmark_data.find("国際空港");
    airport.is_built = true;
    airport.pos = std::pair<std::int64_t, std::int64_t>{10, 20};
    for (int y = 20; y < 24; ++y) {
        for (int x = 10; x < 14; ++x) {
            MapTile& t = tile(tiles, x, y);
            // The corner at the landmark's position is an owned tile and the other 15 of the 4 × 4
            // block are marked as covered. All 16 carry the owner and the landmark's name.
            t.map_type = x == 10 && y == 20 ? TileType::owned : TileType::covered_by_landmark;
            t.owner = kMain;
            t.building_name = "国際空港";
            t.is_landmark_part = true;
            t.landmark_name = "国際空港";
        }
    }

    g.research_points = 12;
    g.unlocked_techs = {"global_logistics", "high_rise"};
    // The catalogue is not a member of the file. Loading adds this row again because high_rise is
    // unlocked, so the original needs it as well for the two states to compare equal.
    g.building_data_info.set(tower_mansion_row().first, tower_mansion_row().second);

    g.stock_price_history[kCategoryPlayer][kMain] = {100.0, 101.37, 0.01, 250.0};
    g.stock_price_history[kCategoryPlayer][kSecond] = {99.5};
    g.stock_price_history[kCategorySub][kChain] = {100.0, 55.123456789};
    g.market_cap_history[kCategoryPlayer][kMain] = {10000000.0, 10500000.75, 1e17};
    g.market_cap_history[kCategoryPlayer][kSecond] = {3000000};
    g.market_cap_history[kCategorySub][kChain] = {800000.5};

    g.append_log("本社ビルを売却しました。");
    g.append_log("第二事業株式会社をライバル企業へ売却しました。");

    // Playing a company other than the default one shows that loading restores the current company
    // instead of falling back to the first.
    g.switch_player_company(kSecond);
    map.assign(std::move(tiles));
    refresh_all_tile_fields(g, map);  // the map as a running game keeps it
    return g;
}

// Compares member by member, so a failure tells which part of the state was lost. A new saved
// member of GameData has to be added here, or its loss in a round trip goes unnoticed unless the
// saved text differs too.
void expect_same_saved_state(const GameData& a, const GameData& b) {
    EXPECT_EQ(a.game_year, b.game_year);
    EXPECT_EQ(a.game_month, b.game_month);
    EXPECT_EQ(a.game_mode, b.game_mode);
    EXPECT_EQ(a.current_player_company_name, b.current_player_company_name);
    EXPECT_TRUE(a.player_companies == b.player_companies);
    EXPECT_TRUE(a.sub_companies_data == b.sub_companies_data);
    EXPECT_TRUE(a.rival_companies == b.rival_companies);
    EXPECT_TRUE(a.owned_buildings == b.owned_buildings);
    EXPECT_TRUE(a.restaurant_brands == b.restaurant_brands);
    EXPECT_TRUE(a.landmark_data == b.landmark_data);
    EXPECT_EQ(a.research_points, b.research_points);
    EXPECT_EQ(a.unlocked_techs, b.unlocked_techs);
    EXPECT_TRUE(a.stock_price_history == b.stock_price_history);
    EXPECT_TRUE(a.market_cap_history == b.market_cap_history);
    EXPECT_EQ(a.game_log, b.game_log);
    EXPECT_TRUE(a.building_data_info == b.building_data_info);
}

/// Member names of an object, in file order.
std::vector<std::string> member_names(const Json& obj) {
    std::vector<std::string> names;
    for (auto it = obj.begin(); it != obj.end(); ++it) names.push_back(it.key());
    return names;
}

// The text is compared byte for byte, including member order and the indent of four spaces. Prices
// keep their decimal point even when whole, as in 100.0, while whole amounts of money such as
// 10000000 are written without one.
constexpr std::string_view kNewGameFile = R"({
    "game_year": 1,
    "game_month": 1,
    "game_mode": "normal",
    "current_player_company_name": "プレイヤー株式会社",
    "player_companies": {
        "プレイヤー株式会社": {
            "name": "プレイヤー株式会社",
            "cash": 10000000,
            "stock_price": 100.0,
            "last_stock_price": 100.0,
            "total_stocks": 100000,
            "owned_stocks": 100000,
            "owned_other_stocks": {},
            "annual_sales": 0,
            "last_annual_sales": 0,
            "start_year": 1,
            "color": "#336699",
            "is_main": true,
            "status": "active",
            "loan_data": {
                "amount": 0,
                "due_year": 0
            },
            "sales_offices": {},
            "hq_levels": {
                "hr": 0,
                "finance": 0,
                "legal": 0,
                "strategy": 0
            }
        }
    },
    "sub_companies_data": {},
    "rival_companies": {},
    "owned_buildings": [],
    "restaurant_brands": {},
    "landmark_data": {
        "国際空港": {
            "cost": 500000000,
            "size": [
                4,
                4
            ],
            "research_required": "global_logistics",
            "effect_description": "マップ全体の商業施設の売上が15%上昇する。",
            "is_built": false,
            "pos": null
        },
        "ランドマークタワー": {
            "cost": 300000000,
            "size": [
                2,
                2
            ],
            "research_required": "super_high_rise",
            "effect_description": "建設地の周辺10マスの住宅家賃収入が20%上昇する。",
            "is_built": false,
            "pos": null
        }
    },
    "research_points": 0,
    "unlocked_techs": [],
    "stock_price_history": {
        "player": {
            "プレイヤー株式会社": [
                100.0
            ]
        },
        "sub_companies": {},
        "rival_companies": {}
    },
    "market_cap_history": {
        "player": {
            "プレイヤー株式会社": [
                10000000
            ]
        },
        "sub_companies": {},
        "rival_companies": {}
    },
    "game_log": [],
    "map_data": []
})";

TEST(SaveFileFormat, NewGameIsWrittenExactlyWithUnescapedJapaneseAndNoTrailingNewline) {
    EXPECT_EQ(save_to_string(GameData{}, MapGrid{}), kNewGameFile);
}

TEST(SaveFileFormat, TilesAreWrittenRowByRowWithNullForEmptyTexts) {
    MapGrid map;
    std::vector<MapTile> tiles = plain_tiles();
    // A level other than the default makes sure the expected text really shows the stored level of
    // this tile and not a constant.
    tiles[0].level = 2;
    map.assign(std::move(tiles));
    const std::string text = save_to_string(GameData{}, map);
    EXPECT_NE(text.find(R"(    "map_data": [
        {
            "x": 0,
            "y": 0,
            "map_type": "residential",
            "population": 1,
            "owner": "住民",
            "building_name": "住居",
            "level": 2,
            "is_landmark_part": false,
            "landmark_name": null
        },
        {
            "x": 1,
            "y": 0,
            "map_type": "empty",
            "population": 8,
            "owner": null,
            "building_name": "",
            "level": 1,)"),
              std::string::npos);
    const Json doc = Json::parse(text);
    // Index kMapSize is the first tile of the second row, so x = 0 and y = 1 prove that x runs
    // fastest in the file.
    EXPECT_EQ(doc["map_data"][kMapSize]["x"], 0);
    EXPECT_EQ(doc["map_data"][kMapSize]["y"], 1);
}

TEST(SaveFileFormat, ValueFormsOfARichState) {
    MapGrid map;
    const GameData g = rich_state(map);
    const std::string text = save_to_string(g, map);
    const Json doc = Json::parse(text);
    const Json& main = doc["player_companies"][std::string(kMain)];
    EXPECT_TRUE(main["cash"].is_number_float());            // 1234567.891
    EXPECT_TRUE(main["annual_sales"].is_number_integer());  // 250000
    EXPECT_TRUE(main["last_annual_sales"].is_number_float());  // 1e17 is past exact whole numbers
    EXPECT_EQ(main["loan_data"].dump(), R"({"amount":5000000,"due_year":45})");
    EXPECT_EQ(main["sales_offices"].dump(),
              R"({"北支店":{"cash":250000,"type":"residential","annual_sales":12345.5,"last_annual_sales":99}})");
    const Json& chain = doc["sub_companies_data"][std::string(kChain)];
    EXPECT_EQ(chain["owned_stocks"], Json::object());
    EXPECT_EQ(chain["ownership"].dump(), R"({"プレイヤー株式会社":0.75,"第二事業株式会社":0.25})");
    EXPECT_EQ(member_names(chain).back(), "memo");  // an unknown member stays where it was
    EXPECT_TRUE(doc["sub_companies_data"][std::string(kVenture)]["ownership"][std::string(kMain)].is_number_float());
    EXPECT_TRUE(doc["player_companies"][std::string(kSecond)]["parent_company"].is_string());
    EXPECT_TRUE(doc["rival_companies"].begin().value()["ownership"].is_object());
    EXPECT_EQ(doc["owned_buildings"][1].dump(),
              R"({"name":"駅前店","internal_name":"コンビニ","owner":"プレイヤー株式会社","type":"commercial","x":2,"y":1,)"
              R"("level":1,"products_in_stock":4,"branch_name":"北支店"})");
    EXPECT_FALSE(doc["owned_buildings"][0].contains("branch_name"));
    EXPECT_EQ(doc["landmark_data"]["国際空港"]["pos"].dump(), "[10,20]");
    EXPECT_EQ(doc["restaurant_brands"].dump(),
              R"({"麺処まろう":{"cost":3500000,"type":"commercial"},"喫茶マロウ":{"cost":1250000.5,"type":"commercial"}})");
    EXPECT_EQ(doc["stock_price_history"]["player"][std::string(kMain)].dump(), "[100.0,101.37,0.01,250.0]");
    EXPECT_EQ(doc["market_cap_history"]["player"][std::string(kMain)].dump(), "[10000000,10500000.75,1e+17]");
    EXPECT_EQ(doc["unlocked_techs"].dump(), R"(["global_logistics","high_rise"])");
}

TEST(SaveFileRoundTrip, RichStateLoadsEqualAndSavesByteIdentical) {
    MapGrid map;
    const GameData original = rich_state(map);
    // Saving, loading and saving again are checked in two ways. Equal bytes alone would miss a
    // value that is neither written nor read, and equal states alone would miss a change in form
    // or order.
    const std::string first = save_to_string(original, map);

    GameData loaded;
    MapGrid loaded_map;
    const LoadResult r = load_from_string(first, loaded, loaded_map);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "読み込み成功");
    EXPECT_EQ(save_to_string(loaded, loaded_map), first);
    expect_same_saved_state(original, loaded);
    EXPECT_TRUE(loaded_map == map);
    EXPECT_EQ(loaded.current_player_company_name, kSecond);
    EXPECT_EQ(loaded.current_company().cash, 3000000);
    EXPECT_TRUE(loaded.building_data_info.contains("タワーマンション"));
}

TEST(SaveFileRoundTrip, KeyOrderUnknownMembersAndIntegralFloatsSurvive) {
    const std::string text = R"({"player_companies": {"A社": {"status": "active", "memo": {"a": [1, 2]},
        "name": "A社", "total_stocks": 5.0, "cash": 2.5, "start_year": 3}},
        "current_player_company_name": "A社",
        "owned_buildings": [{"y": 4, "x": 3, "owner": "A社", "name": "集合住宅", "type": "residential", "color": "red"}]})";
    GameData g;
    MapGrid map;
    std::vector<MapTile> tiles = plain_tiles();
    // The building in the text stands on (3, 4), so the map needs a tile there that names the same
    // owner and building. Without it the file would be refused before any key order could be
    // looked at.
    MapTile& site = tile(tiles, 3, 4);
    site.map_type = TileType::owned;
    site.owner = "A社";
    site.building_name = "集合住宅";
    map.assign(std::move(tiles));
    Json with_map = Json::parse(text);
    with_map["map_data"] = Json::parse(save_to_string(GameData{}, map))["map_data"];
    ASSERT_TRUE(load_from_string(with_map.dump(), g, map).ok);
    const CompanyRecord& a = *g.player_companies.find("A社");
    EXPECT_EQ(a.total_stocks, 5);
    // The unknown member takes a place of its own in the order as K::extra, which is how it
    // returns between status and name when the record is saved.
    EXPECT_EQ(a.keys.order(), (std::vector<K>{K::status, K::extra, K::name, K::total_stocks, K::cash, K::start_year}));
    const Json doc = Json::parse(save_to_string(g, map));
    const Json& rec = doc["player_companies"]["A社"];
    EXPECT_EQ(rec.dump(), R"({"status":"active","memo":{"a":[1,2]},"name":"A社","total_stocks":5,"cash":2.5,"start_year":3})");
    EXPECT_EQ(doc["owned_buildings"][0].dump(),
              R"({"y":4,"x":3,"owner":"A社","name":"集合住宅","type":"residential","color":"red"})");
    EXPECT_EQ(g.owned_buildings[0].kind(), "集合住宅");  // internal_name missing reads the name
}

TEST(SaveFileFormat, SetValuesOfKeysARecordDoesNotCarryAreAppendedInKeyOrder) {
    GameData g;
    CompanyRecord r;
    r.name = "B社";
    r.status = kActive;
    r.keys.add({K::status, K::name});
    // The three values are set in the reverse of the order expected in the file. They come out as
    // cash, loan_data, is_securities, so the order follows the keys and not the assignments.
    r.is_securities = true;
    r.loan_data = {1000, 12};
    r.cash = 7;
    g.rival_companies.set("B社", r);
    BuildingRecord b;
    b.name = "小工場";
    b.keys.add(B::name);
    b.level = 4;
    b.branch_name = "南支店";  // not carried: no office runs it
    g.owned_buildings.push_back(b);
    const Json doc = Json::parse(save_to_string(g, MapGrid{}));
    EXPECT_EQ(member_names(doc["rival_companies"]["B社"]),
              (std::vector<std::string>{"status", "name", "cash", "loan_data", "is_securities"}));
    EXPECT_EQ(doc["owned_buildings"][0].dump(), R"({"name":"小工場","level":4})");
}

TEST(SaveFileLoad, MissingMembersReadTheirDefaults) {
    const std::string text = R"({"player_companies": {"プレイヤー株式会社":
        {"name": "プレイヤー株式会社", "status": "active", "cash": 5.0}},
        "unlocked_techs": ["high_rise", "high_rise"],
        "stock_price_history": {"player": {"プレイヤー株式会社": [100.0]}}})";
    GameData g;
    // The caller's state starts out different from the defaults here, and the map is filled below.
    // A missing member must bring the default back and not leave the old value standing.
    g.game_year = 20;
    MapGrid map;
    map.assign(plain_tiles());
    ASSERT_TRUE(load_from_string(text, g, map).ok);
    EXPECT_EQ(g.game_year, 1);
    EXPECT_EQ(g.game_month, 1);
    EXPECT_EQ(g.game_mode, GameMode::normal);
    EXPECT_TRUE(g.landmark_data == default_landmark_data());
    EXPECT_EQ(member_names(Json::parse(save_to_string(g, map))["stock_price_history"]),
              (std::vector<std::string>{"player", "sub_companies", "rival_companies"}));
    EXPECT_EQ(g.market_cap_history.size(), 3u);
    EXPECT_TRUE(g.market_cap_history.find(kCategoryRival)->empty());
    // The file lists the same technology twice, and loading keeps it once.
    EXPECT_EQ(g.unlocked_techs, std::vector<std::string>{"high_rise"});
    EXPECT_TRUE(g.building_data_info.contains("タワーマンション"));
    EXPECT_EQ(g.building_data_info.size(), 14u);
    EXPECT_EQ(g.current_company().cash, 5);
    EXPECT_EQ(g.current_company().start_year_or_1(), 1);
    EXPECT_FALSE(map.has_tiles());
    EXPECT_TRUE(g.owned_buildings.empty());
    // The value 5.0 from the file is written as 5. The line break directly after it shows that
    // cash is still the last member of the record, so nothing was appended for the defaults.
    EXPECT_NE(save_to_string(g, map).find("\"cash\": 5\n"), std::string::npos);
}

TEST(SaveFileLoad, TilesInAnyOrderAreStoredRowByRowAndMissingMembersReadDefaults) {
    MapGrid map;
    const GameData g = rich_state(map);
    Json doc = Json::parse(save_to_string(g, map));
    Json& tiles = doc["map_data"];
    // Reversing puts the tile of (49, 49) first, so the loader must place tiles by their own x and
    // y and not by their position in the array.
    std::reverse(tiles.begin(), tiles.end());
    for (Json& t : tiles) {
        // The members are removed only where they hold the default value, so the loaded map must
        // still equal the original one.
        if (t["level"] == 1) t.erase("level");
        if (t["is_landmark_part"] == false) t.erase("is_landmark_part");
        if (t["landmark_name"].is_null()) t.erase("landmark_name");
    }
    GameData loaded;
    MapGrid loaded_map;
    ASSERT_TRUE(load_from_string(doc.dump(), loaded, loaded_map).ok);
    EXPECT_TRUE(loaded_map == map);
}

// ---------------------------------------------------------------- refusals

struct Refusal {
    // The label names the failing case in the test output; the table is far too long to find a
    // case by its position.
    const char* label;
    // It gets the valid text as well as a parsed copy. Damage that a parsed document cannot hold,
    // such as duplicate keys or bad bytes, is done on the text, the rest on the copy.
    std::function<std::string(const std::string& valid, Json& doc)> make;  // the broken file text
    // Only a part of the message has to match, but a different reason fails the test. A case must
    // therefore trip the check it is meant for and no earlier one.
    const char* reason;  // a piece of the reason the player must see
};

/// Changes the parsed valid file with `edit` and writes it out again.
std::function<std::string(const std::string&, Json&)> edit(std::function<void(Json&)> f) {
    // The function is captured by value because the returned callable outlives this call in the
    // static table. The dump uses the indent of a real save and leaves Japanese text unescaped.
    return [f](const std::string&, Json& doc) {
        f(doc);
        return doc.dump(4, ' ', false);
    };
}

// For cases that build their text from nothing; the valid save and its parsed copy are ignored.
std::function<std::string(const std::string&, Json&)> raw(std::string text) {
    return [text](const std::string&, Json&) { return text; };
}

std::string replace_first(std::string s, std::string_view from, std::string_view to) {
    const auto at = s.find(from);
    // If the wanted text is missing, this reports it and the replace below throws
    // std::out_of_range. A case can therefore not pass on a save that was never damaged, for
    // example after rich_state has changed.
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

// Indexing a JSON object that may be changed creates a missing member as null. A wrong company
// name would thus damage the file in another way than intended, so these helpers use the same
// constants as rich_state.
Json& main_rec(Json& d) { return d["player_companies"][std::string(kMain)]; }
Json& chain_rec(Json& d) { return d["sub_companies_data"][std::string(kChain)]; }
Json& first_empty_tile(Json& d) {
    for (Json& t : d["map_data"])
        if (t["map_type"] == "empty") return t;
    throw std::logic_error("no empty tile");
}

// The table is built once and shared. The damaged texts are made when the test calls make, so the
// very large ones exist one at a time and not all together.
const std::vector<Refusal>& refusals() {
    static const std::vector<Refusal> cases = {
        {"empty file", raw(""), "ファイルが空です"},
        {"blank file", raw(" \n\t"), "ファイルが空です"},
        {"truncated", [](const std::string& v, Json&) { return v.substr(0, v.size() / 2); }, "途中で切れています"},
        {"not an object", raw("[1, 2]"), "オブジェクトではありません"},
        {"bare number", raw("42"), "オブジェクトではありません"},
        {"trailing text", [](const std::string& v, Json&) { return v + "x"; }, "書式が壊れています"},
        {"comment", [](const std::string& v, Json&) { return "// save\n" + v; }, "書式が壊れています"},
        {"NaN literal", raw(R"({"game_year": NaN})"), "書式が壊れています"},
        {"invalid UTF-8",
         [](const std::string& v, Json&) {
             std::string text = v;
             // The member name with its quotes takes 29 bytes, the colon, the blank and the
             // opening quote three more, which makes 32. The byte 0xFF cannot occur in valid
             // UTF-8. The text is changed directly because dumping a JSON value with bad UTF-8
             // throws.
             text[text.find("\"current_player_company_name\": \"") + 32] = '\xFF';  // first byte of the name
             return text;
         },
         "UTF-8"},
        {"overlong UTF-8", raw("{\"game_mode\": \"\xC0\xAF\"}"), "UTF-8"},
        {"number overflow",
         [](const std::string& v, Json&) { return replace_first(v, "\"game_year\": 37", "\"game_year\": 1e400"); },
         "数値が大きすぎます"},
        {"duplicate top-level key",
         [](const std::string& v, Json&) { return replace_first(v, "{", "{\"game_year\": 5,"); }, "「game_year」が 2 回"},
        {"duplicate key in a record",
         [](const std::string& v, Json&) {
             // A JSON object in memory holds one value for a key, so a repeated key can be
             // produced in the text alone.
             return replace_first(v, "\"cash\": 1234567.891,", "\"cash\": 1234567.891, \"cash\": 1,");
         },
         "「cash」が 2 回"},
        {"duplicate key in a large object",
         [](const std::string& v, Json&) {
             std::string names = "{";
             // Forty different keys come first, then k5 again. The object is not one the game
             // knows, so duplicates are refused even inside members whose content is otherwise
             // ignored.
             for (int i = 0; i < 40; ++i) names += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
             return replace_first(v, "{", "{\"hq_names\": " + names + "\"k5\": 0},");
         },
         "「k5」が 2 回"},
        {"game_year text", edit([](Json& d) { d["game_year"] = "37"; }), "game_year が数値ではありません"},
        {"game_year 0", edit([](Json& d) { d["game_year"] = 0; }), "game_year が範囲外です"},
        {"game_year fraction", edit([](Json& d) { d["game_year"] = 1.5; }), "game_year が整数ではありません"},
        {"game_year 1e300", edit([](Json& d) { d["game_year"] = 1e300; }), "game_year が範囲外です"},
        {"game_month 13", edit([](Json& d) { d["game_month"] = 13; }), "game_month が範囲外です"},
        {"game_month 0", edit([](Json& d) { d["game_month"] = 0; }), "game_month が範囲外です"},
        {"game_mode unknown", edit([](Json& d) { d["game_mode"] = "hard"; }), "game_mode が不明なモードです"},
        {"random_state array", edit([](Json& d) { d["random_state"] = Json::array(); }), "random_state がオブジェクトではありません"},
        {"random_state without seed", edit([](Json& d) { d["random_state"] = Json{{"draws", 0}}; }), "random_state が壊れています: seed がありません"},
        {"random seed negative", edit([](Json& d) { d["random_state"] = Json{{"seed", -1}, {"draws", 0}}; }),
         "random_state が壊れています: seed が範囲外です"},
        {"random seed fraction", edit([](Json& d) { d["random_state"] = Json{{"seed", 1.5}, {"draws", 0}}; }),
         "random_state が壊れています: seed が整数ではありません"},
        {"random draws of a whole run", edit([](Json& d) { d["random_state"] = Json{{"seed", 1}, {"draws", 16777216}}; }),
         "random_state が壊れています: draws が範囲外です"},
        {"research_points negative", edit([](Json& d) { d["research_points"] = -1; }), "research_points が範囲外です"},
        {"current company unknown", edit([](Json& d) { d["current_player_company_name"] = "どこにもない社"; }),
         "player_companies にありません"},
        {"current company not text", edit([](Json& d) { d["current_player_company_name"] = 5; }), "文字列ではありません"},
        {"no player companies", edit([](Json& d) { d.erase("player_companies"); }), "player_companies にありません"},
        {"player_companies array", edit([](Json& d) { d["player_companies"] = Json::array(); }),
         "player_companies がオブジェクトではありません"},
        {"record not an object", edit([](Json& d) { main_rec(d) = 5; }), "「プレイヤー株式会社」がオブジェクトではありません"},
        {"record name differs", edit([](Json& d) { main_rec(d)["name"] = "別名"; }), "一覧の名前と違います"},
        {"record without name", edit([](Json& d) { main_rec(d).erase("name"); }), "name がありません"},
        {"record without status", edit([](Json& d) { main_rec(d).erase("status"); }), "status がありません"},
        {"cash text", edit([](Json& d) { main_rec(d)["cash"] = "x"; }),
         "player_companies が壊れています: 「プレイヤー株式会社」の cash が数値ではありません"},
        {"cash boolean", edit([](Json& d) { main_rec(d)["cash"] = true; }), "cash が数値ではありません"},
        {"stock_price negative", edit([](Json& d) { main_rec(d)["stock_price"] = -1.0; }), "stock_price が範囲外です"},
        {"total_stocks negative", edit([](Json& d) { main_rec(d)["total_stocks"] = -1; }), "total_stocks が範囲外です"},
        {"total_stocks fraction", edit([](Json& d) { main_rec(d)["total_stocks"] = 1.5; }), "total_stocks が整数ではありません"},
        {"total_stocks 1e300", edit([](Json& d) { main_rec(d)["total_stocks"] = 1e300; }), "total_stocks が範囲外です"},
        {"total_stocks huge unsigned",
         edit([](Json& d) { main_rec(d)["total_stocks"] = std::numeric_limits<std::uint64_t>::max(); }),
         "total_stocks が範囲外です"},
        {"is_main text", edit([](Json& d) { main_rec(d)["is_main"] = "yes"; }), "is_main が真偽値"},
        {"is_main number", edit([](Json& d) { main_rec(d)["is_main"] = 1; }), "is_main が真偽値"},
        {"loan_data number", edit([](Json& d) { main_rec(d)["loan_data"] = 5; }), "loan_data がオブジェクトではありません"},
        {"loan amount text", edit([](Json& d) { main_rec(d)["loan_data"]["amount"] = "x"; }), "loan_data の amount"},
        {"loan due_year fraction", edit([](Json& d) { main_rec(d)["loan_data"]["due_year"] = 45.5; }),
         "loan_data の due_year が整数ではありません"},
        {"office cash text", edit([](Json& d) { main_rec(d)["sales_offices"]["北支店"]["cash"] = "x"; }),
         "営業所「北支店」の cash が数値ではありません"},
        {"office not an object", edit([](Json& d) { main_rec(d)["sales_offices"]["北支店"] = Json::array(); }),
         "営業所「北支店」がオブジェクトではありません"},
        {"hq level fraction", edit([](Json& d) { main_rec(d)["hq_levels"]["finance"] = 0.5; }), "hq_levels「finance」"},
        {"owned_other_stocks negative", edit([](Json& d) { main_rec(d)["owned_other_stocks"][std::string(kSecond)] = -1; }),
         "owned_other_stocks「第二事業株式会社」が範囲外です"},
        {"owned_stocks non-empty record", edit([](Json& d) { chain_rec(d)["owned_stocks"] = Json{{"a", 1}}; }),
         "owned_stocks が整数でも空のオブジェクトでもありません"},
        {"owned_stocks text", edit([](Json& d) { main_rec(d)["owned_stocks"] = "all"; }), "owned_stocks が数値ではありません"},
        {"ownership above 1", edit([](Json& d) { chain_rec(d)["ownership"][std::string(kMain)] = 1.5; }),
         "ownership「プレイヤー株式会社」が範囲外です"},
        {"ownership negative", edit([](Json& d) { chain_rec(d)["ownership"][std::string(kMain)] = -0.1; }), "が範囲外です"},
        {"ownership text", edit([](Json& d) { chain_rec(d)["ownership"][std::string(kMain)] = "half"; }), "数値ではありません"},
        {"ownership array", edit([](Json& d) { chain_rec(d)["ownership"] = Json::array(); }), "ownership がオブジェクトではありません"},
        {"parent_company number", edit([](Json& d) { chain_rec(d)["parent_company"] = 5; }), "parent_company が文字列でも null でも"},
        {"sub record name differs", edit([](Json& d) { chain_rec(d)["name"] = std::string(kMain); }), "一覧の名前と違います"},
        {"company in two maps",
         edit([](Json& d) { d["rival_companies"][std::string(kMain)] = main_rec(d); }),
         "player_companies と rival_companies の両方にあります"},
        {"buildings object", edit([](Json& d) { d["owned_buildings"] = Json::object(); }), "owned_buildings が配列ではありません"},
        {"building not an object", edit([](Json& d) { d["owned_buildings"][0] = 5; }), "1 番目の建物がオブジェクトではありません"},
        {"building level 0", edit([](Json& d) { d["owned_buildings"][0]["level"] = 0; }), "1 番目の建物の level が範囲外です"},
        {"building population negative", edit([](Json& d) { d["owned_buildings"][0]["population"] = -1; }),
         "population が範囲外です"},
        {"building x 50", edit([](Json& d) { d["owned_buildings"][1]["x"] = 50; }), "2 番目の建物の x が範囲外です"},
        {"building x text", edit([](Json& d) { d["owned_buildings"][1]["x"] = "3"; }), "x が数値ではありません"},
        {"building without owner", edit([](Json& d) { d["owned_buildings"][0].erase("owner"); }), "owner がありません"},
        {"brand cost text", edit([](Json& d) { d["restaurant_brands"]["麺処まろう"]["cost"] = "x"; }),
         "restaurant_brands が壊れています: 「麺処まろう」の cost"},
        {"brand not an object", edit([](Json& d) { d["restaurant_brands"]["麺処まろう"] = 1; }), "オブジェクトではありません"},
        {"landmark size of three", edit([](Json& d) { d["landmark_data"]["国際空港"]["size"] = {4, 4, 4}; }),
         "size が 2 つの数の配列ではありません"},
        {"landmark pos outside", edit([](Json& d) { d["landmark_data"]["国際空港"]["pos"] = {50, 0}; }), "pos が範囲外です"},
        {"landmark is_built text", edit([](Json& d) { d["landmark_data"]["国際空港"]["is_built"] = "true"; }), "is_built が真偽値"},
        {"landmark not an object", edit([](Json& d) { d["landmark_data"]["国際空港"] = 5; }), "「国際空港」がオブジェクト"},
        {"techs text", edit([](Json& d) { d["unlocked_techs"] = "high_rise"; }), "unlocked_techs が配列ではありません"},
        {"tech number", edit([](Json& d) { d["unlocked_techs"][0] = 1; }), "unlocked_techs が壊れています"},
        {"history category array", edit([](Json& d) { d["stock_price_history"]["player"] = Json::array(); }),
         "stock_price_history が壊れています: 「player」がオブジェクトではありません"},
        {"history value text", edit([](Json& d) { d["market_cap_history"]["player"][std::string(kMain)][1] = "x"; }),
         "market_cap_history が壊れています"},
        {"history not an object", edit([](Json& d) { d["market_cap_history"] = 3; }), "market_cap_history がオブジェクト"},
        {"log entry number", edit([](Json& d) { d["game_log"][0] = 1; }), "game_log が壊れています"},
        {"map_data object", edit([](Json& d) { d["map_data"] = Json::object(); }), "map_data が配列ではありません"},
        {"map missing a tile", edit([](Json& d) { d["map_data"].erase(d["map_data"].size() - 1); }), "2499 個"},
        {"map with a tile twice", edit([](Json& d) { d["map_data"][1] = d["map_data"][0]; }), "(0, 0) のタイルが 2 つ"},
        {"tile x 50", edit([](Json& d) { d["map_data"][3]["x"] = 50; }), "4 番目のタイルの x が範囲外です"},
        {"tile y negative", edit([](Json& d) { d["map_data"][3]["y"] = -1; }), "y が範囲外です"},
        {"tile type unknown", edit([](Json& d) { d["map_data"][3]["map_type"] = "lava"; }), "map_type が不明な種類です"},
        {"tile population negative", edit([](Json& d) { d["map_data"][3]["population"] = -1; }), "population が範囲外です"},
        {"tile level 0", edit([](Json& d) { d["map_data"][3]["level"] = 0; }), "level が範囲外です"},
        {"tile without owner", edit([](Json& d) { d["map_data"][3].erase("owner"); }), "owner がありません"},
        {"tile building_name number", edit([](Json& d) { d["map_data"][3]["building_name"] = 5; }),
         "building_name が文字列でも null でもありません"},
        {"tile landmark flag number", edit([](Json& d) { d["map_data"][3]["is_landmark_part"] = 1; }), "真偽値"},
        {"tile not an object", edit([](Json& d) { d["map_data"][3] = "t"; }), "4 番目のタイルがオブジェクトではありません"},
        // a file whose every value has its form but whose game could not have been played
        {"NUL after the object", [](const std::string& v, Json&) { return v + std::string(1, '\0') + "{}"; }, "NUL 文字"},
        {"NUL inside a text", [](const std::string& v, Json&) { return replace_first(v, "北支店", std::string("北\0", 4)); },
         "NUL 文字"},
        {"game_year 2^53", edit([](Json& d) { d["game_year"] = 9007199254740992; }), "game_year が範囲外です"},
        {"cash 1e308", edit([](Json& d) { main_rec(d)["cash"] = 1e308; }), "cash が範囲外です"},
        {"cash -1e308", edit([](Json& d) { main_rec(d)["cash"] = -1e308; }), "cash が範囲外です"},
        {"annual_sales largest double",
         edit([](Json& d) { main_rec(d)["annual_sales"] = std::numeric_limits<double>::max(); }), "annual_sales が範囲外です"},
        {"office cash 1e300", edit([](Json& d) { main_rec(d)["sales_offices"]["北支店"]["cash"] = 1e300; }),
         "営業所「北支店」の cash が範囲外です"},
        {"loan 1e300", edit([](Json& d) { main_rec(d)["loan_data"]["amount"] = 1e300; }), "loan_data の amount が範囲外です"},
        {"total_stocks 2^53", edit([](Json& d) { main_rec(d)["total_stocks"] = 9007199254740992; }), "total_stocks が範囲外です"},
        {"start_year 2^53", edit([](Json& d) { main_rec(d)["start_year"] = 9007199254740992; }), "start_year が範囲外です"},
        {"building level 2^53", edit([](Json& d) { d["owned_buildings"][0]["level"] = 9007199254740992; }),
         "1 番目の建物の level が範囲外です"},
        {"tile population 2^53", edit([](Json& d) { d["map_data"][3]["population"] = 9007199254740992; }),
         "population が範囲外です"},
        {"building population above the most a tile holds",
         edit([](Json& d) { d["owned_buildings"][0]["population"] = kMaxPopulation + 1; }), "1 番目の建物の population が範囲外です"},
        {"research points 2^63", edit([](Json& d) { d["research_points"] = std::numeric_limits<std::int64_t>::max(); }),
         "research_points が範囲外です"},
        {"owned_stocks above total_stocks", edit([](Json& d) { main_rec(d)["owned_stocks"] = 100001; }),
         "「プレイヤー株式会社」の owned_stocks が total_stocks（100000）を超えています: 100001"},
        {"ownership summing above 1", edit([](Json& d) { chain_rec(d)["ownership"][std::string(kSecond)] = 0.85; }),
         "sub_companies_data が壊れています: 「まろう食堂チェーン」の ownership の合計が 1 を超えています: 1.6"},
        {"company holding itself",
         edit([](Json& d) {
             // The shares become 0.5, 0.25 and 0.25. Their sum stays at 1, so the refusal can come
             // only from the company holding itself and not from the check of the sum.
             chain_rec(d)["ownership"][std::string(kMain)] = 0.5;
             chain_rec(d)["ownership"][std::string(kChain)] = 0.25;
         }),
         "「まろう食堂チェーン」の ownership に自分自身の持ち分があります"},
        {"company holding its own shares", edit([](Json& d) { main_rec(d)["owned_other_stocks"][std::string(kMain)] = 1; }),
         "「プレイヤー株式会社」の owned_other_stocks に自分自身の株式があります"},
        {"more shares held than issued", edit([](Json& d) { main_rec(d)["owned_other_stocks"][std::string(kSecond)] = 40001; }),
         "owned_other_stocks「第二事業株式会社」が「第二事業株式会社」の発行済株式数（40000）を超えています: 40001"},
        {"parent itself", edit([](Json& d) { chain_rec(d)["parent_company"] = std::string(kChain); }),
         "parent_company が自分自身です"},
        {"merged into nobody", edit([](Json& d) { d["sub_companies_data"][std::string(kMerged)]["merged_into"] = "幽霊商事"; }),
         "「旧まろう不動産」の merged_into の「幽霊商事」という会社がありません"},
        {"building owner unknown", edit([](Json& d) { d["owned_buildings"][0]["owner"] = "幽霊商事"; }),
         "owned_buildings が壊れています: 1 番目の建物「マンション」の owner の「幽霊商事」という会社がありません"},
        {"building on an empty tile",
         edit([](Json& d) {
             // Index 51 is 1 * 50 + 1, the tile (1, 1) under the first building. Owner and name
             // are cleared along with the type, since an empty tile that still names either is
             // refused for that reason instead.
             d["map_data"][51]["map_type"] = "empty";
             d["map_data"][51]["owner"] = nullptr;
             d["map_data"][51]["building_name"] = "";
         }),
         "1 番目の建物「マンション」の立つ (1, 1) のタイルがこの建物を示していません"},
        {"building on a tile naming another", edit([](Json& d) { d["owned_buildings"][0]["x"] = 6; d["owned_buildings"][0]["y"] = 5; }),
         "(6, 5) のタイルがこの建物を示していません"},
        {"two buildings on one tile", edit([](Json& d) { d["owned_buildings"][3]["x"] = 2; d["owned_buildings"][3]["y"] = 1; }),
         "4 番目の建物「小工場」の立つ (2, 1) には別の建物があります"},
        {"buildings without a map", edit([](Json& d) { d.erase("map_data"); }), "があるのにマップ（map_data）がありません"},
        // sizes beyond what the game makes, refused before the whole file is read
        {"too many companies",
         [](const std::string&, Json&) {
             std::string t = R"({"rival_companies": {)";
             // This makes one company more than the 10000 allowed. The records are empty and would
             // fail for want of a name, so the expected message shows that the count is checked
             // first.
             for (int i = 0; i < 10001; ++i) t += (i ? ",\"" : "\"") + std::to_string(i) + "\": {}";
             return t + "}}";
         },
         "会社が多すぎます"},
        {"too many buildings",
         [](const std::string&, Json&) {
             std::string t = R"({"owned_buildings": [{})";
             // The text already holds one building, so 2500 more make 2501, one above the number
             // of tiles on the map.
             for (int i = 0; i < 2500; ++i) t += ", {}";
             return t + "]}";
         },
         "建物が多すぎます"},
        {"too long a log",
         [](const std::string&, Json&) {
             std::string t = R"({"game_log": ["")";
             // One entry stands in the text already, which makes 100001. A log that is merely
             // longer than the game keeps is not refused but cut, as a later test shows.
             for (int i = 0; i < 100000; ++i) t += ", \"\"";
             return t + "]}";
         },
         "記録が多すぎます"},
        {"larger than the largest game",
         [](const std::string& v, Json&) { return v + std::string(kMaxSaveFileSize + 1 - v.size(), ' '); },
         "大きすぎます（128 MB まで）"},
        // a text, a holder map, a history or a whole file longer than the game ever writes, refused while it is read
        {"name too long", edit([](Json& d) { d["owned_buildings"][1]["name"] = std::string(kMaxTextBytes + 1, 'x'); }),
         "owned_buildings が壊れています: 2 番目の name が長すぎます（1048576 バイトまで）"},
        {"current company name too long", edit([](Json& d) { d["current_player_company_name"] = std::string(kMaxTextBytes + 1, 'x'); }),
         "読み込みエラー: current_player_company_name が長すぎます（1048576 バイトまで）"},
        {"member name too long", edit([](Json& d) { chain_rec(d)["ownership"][std::string(kMaxTextBytes + 1, 'x')] = 0.0; }),
         "sub_companies_data が壊れています: 「まろう食堂チェーン」の ownership が長すぎます（1048576 バイトまで）"},
        {"more holders than companies",
         edit([](Json& d) {
             // The added holders own 0.0 each, so the sum of the shares stays at 1 and the number
             // of holders is what gets refused.
             for (std::size_t i = 0; i < kMaxCompanies; ++i) chain_rec(d)["ownership"]["幽霊" + std::to_string(i)] = 0.0;
         }),
         "sub_companies_data が壊れています: 「まろう食堂チェーン」の ownership の持ち主が多すぎます（ほかの会社の数 9999 まで）"},
        {"more held companies than companies",
         edit([](Json& d) {
             for (std::size_t i = 0; i < kMaxCompanies; ++i) main_rec(d)["owned_other_stocks"]["c" + std::to_string(i)] = 1;
         }),
         "「プレイヤー株式会社」の owned_other_stocks の持ち主が多すぎます"},
        {"series longer than two thousand years",
         edit([](Json& d) { d["stock_price_history"]["player"][std::string(kMain)] = std::vector<double>(kMaxSeriesLength + 1, 1.5); }),
         "stock_price_history が壊れています: 「player」の「プレイヤー株式会社」の値が多すぎます（24000 か月分まで）"},
        {"histories longer than both may be",
         [](const std::string&, Json&) {
             std::string series = "[1";
             // The loop starts at 1 because the opening text already holds the first value. The
             // series ends up exactly as long as is allowed, so no single series can be the reason
             // for the refusal.
             for (std::size_t i = 1; i < kMaxSeriesLength; ++i) series += ",1";
             std::string t = R"({"market_cap_history": {"rival_companies": {)";
             // With limits of 1500000 values in all and 24000 in a series, the division gives 62,
             // and counting from 0 makes 63 series. They hold 1512000 values, while 62 would hold
             // 1488000 and still fit.
             for (std::size_t i = 0; i <= kMaxHistoryValues / kMaxSeriesLength; ++i)
                 t.append(i ? ",\"社" : "\"社").append(std::to_string(i)).append("\": ").append(series).append("]");
             return t + "}}}";
         },
         "株価と時価総額の履歴が長すぎます（2 つの履歴を合わせて 1500000 個の値まで）"},
        {"a tile too many", edit([](Json& d) { d["map_data"].push_back(d["map_data"][0]); }), "map_data のタイルが多すぎます（2500 個まで）"},
        {"more values than the largest game holds",
         [](const std::string&, Json&) {
             std::string t = R"({"memo": [0)";
             t.reserve(2 * kMaxSaveValues + 20);
             // One zero is in the text already, so the list ends one value above the limit.
             for (std::size_t i = 0; i < kMaxSaveValues; ++i) t += ",0";
             return t + "]}";
         },
         "値が多すぎます（3000000 個まで）"},
        {"more members than the largest game holds",
         [](const std::string&, Json&) {
             const std::string ten = R"({"a": 0, "b": 0, "c": 0, "d": 0, "e": 0, "f": 0, "g": 0, "h": 0, "i": 0, "j": 0})";
             std::string t = R"({"memo": [)" + ten;
             // An object brings ten members. With the first object and 60000 more that makes
             // 600010, just above the limit of 600000.
             for (std::size_t i = 0; i < kMaxSaveMembers / 10; ++i) t.append(", ").append(ten);
             return t + "]}";
         },
         "項目が多すぎます（オブジェクトの項目を合わせて 600000 個まで）"},
        {"small but written again larger than a file may be",  // deep lists: each value on a deeply indented line
         [](const std::string&, Json&) {
             // Sixty lists inside the object stay below the nesting limit of 64. The text itself
             // is little more than 1.2 MB, but saved with four spaces a level a value sits behind
             // 244 spaces, and about 600000 such lines come to more than 128 MB.
             std::string t = R"({"memo": )" + std::string(60, '[') + "0";
             for (std::size_t i = 0; i < 600000; ++i) t += ",0";
             return t + std::string(60, ']') + "}";
         },
         "セーブファイルが大きすぎます（保存し直すと 128 MB を超えます）"},
        // values outside the words the game uses
        {"own shares as a subsidiary's empty record", edit([](Json& d) { main_rec(d)["owned_stocks"] = Json::object(); }),
         "player_companies が壊れています: 「プレイヤー株式会社」の owned_stocks が整数ではありません: {}"},
        {"status unknown", edit([](Json& d) { chain_rec(d)["status"] = "x"; }),
         "「まろう食堂チェーン」の status が不明な状態です: 「x」（active / bankrupt / merged）"},
        {"colour not a colour", edit([](Json& d) { main_rec(d)["color"] = "x"; }),
         "「プレイヤー株式会社」の color が色ではありません: 「x」（# と 16 進数 6 桁）"},
        {"colour of five digits", edit([](Json& d) { main_rec(d)["color"] = "#12345"; }), "color が色ではありません"},
        {"colour with a letter past f", edit([](Json& d) { main_rec(d)["color"] = "#12345g"; }), "color が色ではありません"},
        {"empty tile with an owner", edit([](Json& d) { first_empty_tile(d)["owner"] = std::string(kMain); }),
         "番目のタイルの owner が空き地（empty）にあります: 「プレイヤー株式会社」"},
        {"empty tile with a building", edit([](Json& d) { first_empty_tile(d)["building_name"] = "マンション"; }),
         "番目のタイルの building_name が空き地（empty）にあります: 「マンション」"},
        {"building of no kind", edit([](Json& d) { d["owned_buildings"][3]["type"] = "x"; }),
         "4 番目の建物「小工場」の type が不明な種類です: 「x」"},
        {"sales office of no speciality", edit([](Json& d) { main_rec(d)["sales_offices"]["北支店"]["type"] = "x"; }),
         "「プレイヤー株式会社」の営業所「北支店」の type が不明な種類です: 「x」（residential / ind_comm / dining）"},
        {"technology unknown", edit([](Json& d) { d["unlocked_techs"].push_back("time_travel"); }),
         "unlocked_techs が壊れています: 3 番目の技術キーが不明な技術です: 「time_travel」"},
    };
    return cases;
}

TEST(SaveFileLoad, BrokenFilesAreRefusedWithAReasonAndChangeNothing) {
    MapGrid valid_map;
    const std::string valid = save_to_string(rich_state(valid_map), valid_map);

    // The caller's game differs from both a new game and the valid file, with its own year, rival
    // and cash. Whether a refused load resets it or takes over part of the file, the comparison
    // with before would show it.
    GameData caller;
    caller.game_year = 9;
    Random rng(3);
    caller.create_rival_company(rng);
    caller.current_company_record()->cash = 4242;
    MapGrid caller_map;
    caller_map.assign(plain_tiles());
    const std::string before = save_to_string(caller, caller_map);

    const Json parsed = Json::parse(valid);
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case keeps the damage of one case out of the next. The caller's
        // game is deliberately not renewed, so a change that slips through also shows in the cases
        // after it.
        Json doc = parsed;
        const std::string text = c.make(valid, doc);
        const LoadResult r = load_from_string(text, caller, caller_map);
        EXPECT_FALSE(r.ok);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix without scanning the message.
        EXPECT_EQ(r.message.rfind("読み込みエラー: ", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        EXPECT_EQ(save_to_string(caller, caller_map), before);
        EXPECT_EQ(caller.current_company().cash, 4242);
    }
}

TEST(SaveFileLoad, AbsurdNestingIsRefusedWithoutExhaustingTheStack) {
    GameData g;
    MapGrid map;
    // A parser that calls itself for each level could run out of stack on 100000 levels. The texts
    // cover lists left open, lists properly closed, a known member and a case barely over the
    // limit: the object plus 65 lists makes 66 levels.
    const std::string open(100000, '[');
    for (const std::string& text :
         {open, open + std::string(100000, ']'), "{\"game_log\": " + open, "{\"x\": " + std::string(65, '[') + std::string(65, ']') + "}"}) {
        const LoadResult r = load_from_string(text, g, map);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("入れ子が深すぎます"), std::string::npos) << r.message;
    }
    // Nesting of 64 levels is still read (an unknown top-level member is ignored).
    const std::string deep = "{\"x\": " + std::string(63, '[') + std::string(63, ']') + "}";
    // The object and 63 lists make exactly 64 levels. The load still fails, but with the complaint
    // about the missing company, which comes up only once the nesting has been accepted.
    EXPECT_NE(load_from_string(deep, g, map).message.find("player_companies にありません"), std::string::npos);
}

TEST(SaveFileLoad, ALogLongerThanTheGameKeepsIsCutToItsNewestEntries) {
    MapGrid map;
    GameData g = rich_state(map);
    Json doc = Json::parse(save_to_string(g, map));
    doc["game_log"] = Json::array();
    // Of 450 numbered entries the newest 300 remain, so the first one kept is 450 - 300 + 1 = 151.
    for (int i = 1; i <= 450; ++i) doc["game_log"].push_back("記録 " + std::to_string(i));
    GameData loaded;
    MapGrid loaded_map;
    ASSERT_TRUE(load_from_string(doc.dump(), loaded, loaded_map).ok);
    ASSERT_EQ(loaded.game_log.size(), 300u);
    EXPECT_EQ(loaded.game_log.front(), "記録 151");
    EXPECT_EQ(loaded.game_log.back(), "記録 450");
}

TEST(SaveFileLoad, HoldersAndHeldSharesOfCompaniesThatAreGoneAreForgottenAndParentsKept) {
    MapGrid map;
    const std::string valid = save_to_string(rich_state(map), map);
    Json doc = Json::parse(valid);
    const std::string rival = std::next(doc["rival_companies"].begin(), 0).key();
    // The rival already has one holder with 0.3, so the sum becomes 0.7 and stays valid. The load
    // drops the unknown holder and keeps the other, which leaves a size of 1.
    doc["rival_companies"][rival]["ownership"]["清算済み商事"] = 0.4;  // a holder wound up in an older game
    doc["rival_companies"][rival]["parent_company"] = "清算済み商事";
    main_rec(doc)["owned_other_stocks"]["清算済み商事"] = 500;
    doc["player_companies"][std::string(kSecond)]["parent_company"] = "清算済み商事";

    GameData g;
    MapGrid m;
    const LoadResult r = load_from_string(doc.dump(4, ' ', false), g, m);
    ASSERT_TRUE(r.ok) << r.message;
    const CompanyRecord& held = *g.rival_companies.find(rival);
    EXPECT_FALSE(held.ownership.contains("清算済み商事"));  // free float again
    EXPECT_EQ(held.ownership.size(), 1u);
    EXPECT_FALSE(g.player_companies.find(kMain)->owned_other_stocks.contains("清算済み商事"));
    // a parent is kept as the file has it: the December names a rival's parent again from its holders
    EXPECT_EQ(held.parent_company, "清算済み商事");
    EXPECT_EQ(g.player_companies.find(kSecond)->parent_company, "清算済み商事");

    // Saving and loading once more must give the same text, which shows that the clean-up is
    // finished after one load and does not take more away on the next.
    const std::string again = save_to_string(g, m);
    GameData g2;
    MapGrid m2;
    ASSERT_TRUE(load_from_string(again, g2, m2).ok);
    EXPECT_EQ(save_to_string(g2, m2), again);
}

TEST(SaveFileLoad, WordsTheFileItselfDefinesLoad) {
    MapGrid map;
    Json doc = Json::parse(save_to_string(rich_state(map), map));
    doc["restaurant_brands"]["屋台まろう"] = Json{{"cost", 20000}, {"type", "stall"}};
    // This outlet belongs to another brand, whose own type is commercial. The word is accepted
    // because some brand in the file defines it, not because it matches the building's own brand.
    doc["owned_buildings"][2]["type"] = "stall";       // a kind a brand of the file gives its outlets
    main_rec(doc)["color"] = "#ABCDEF";                 // a colour in capitals
    chain_rec(doc)["owned_stocks"] = Json::object();  // a founded subsidiary's empty record
    GameData g;
    MapGrid m;
    const LoadResult r = load_from_string(doc.dump(4, ' ', false), g, m);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(g.owned_buildings[2].type, "stall");
}

// ---------------------------------------------------------------- files

class SaveFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders. Remains of a crashed run with the same id are removed before the folder
        // is made.
        dir_ = fs::temp_directory_path() /
               ("mg_save_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string read(const fs::path& p) {
        // Binary mode keeps the bytes as they are, which the exact comparisons with save_to_string
        // need.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const fs::path& p, std::string_view text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to make them
        // comparable with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(SaveFileOnDisk, SaveReplacesTheFileAndLoadsBack) {
    const fs::path file = get_save_path(dir_);
    EXPECT_EQ(file, dir_ / "savegame.json");
    write(file, "old save");
    MapGrid map;
    const GameData g = rich_state(map);
    const SaveResult s = save_game(g, map, file);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.message, "保存に成功しました。");
    EXPECT_EQ(read(file), save_to_string(g, map));
    // Listing the whole folder, and not just looking for the save, also proves that the temporary
    // file has gone.
    EXPECT_EQ(entries(), std::vector<std::string>{"savegame.json"});

    GameData loaded;
    MapGrid loaded_map;
    const LoadResult r = load_game(file, loaded, loaded_map);
    ASSERT_TRUE(r.ok) << r.message;
    expect_same_saved_state(g, loaded);
    EXPECT_TRUE(loaded_map == map);
}

TEST_F(SaveFileOnDisk, SaveIntoAFolderThatCannotBeUsedFailsAndKeepsTheOldFile) {
    const fs::path not_a_folder = dir_ / "savegame.json";
    write(not_a_folder, "old save");
    // The path uses an ordinary file as if it were a folder, so nothing can be created below it.
    // That file must come through unchanged.
    const SaveResult s = save_game(GameData{}, MapGrid{}, not_a_folder / "savegame.json");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message.rfind("保存エラー: ", 0), 0u) << s.message;
    EXPECT_EQ(read(not_a_folder), "old save");

    const SaveResult missing = save_game(GameData{}, MapGrid{}, dir_ / "no_such_folder" / "savegame.json");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("フォルダが見つかりません"), std::string::npos) << missing.message;
    // The missing folder must not be created as a side effect, so the listing still shows the one
    // old file.
    EXPECT_EQ(entries(), std::vector<std::string>{"savegame.json"});
}

TEST_F(SaveFileOnDisk, FailedReplaceRemovesTheTemporaryFile) {
    const fs::path target = dir_ / "savegame.json";
    // The folder has something in it, so even a rename that could replace an empty folder would
    // have to fail here.
    fs::create_directories(target / "inside");  // a folder where the file should go
    const SaveResult s = save_game(GameData{}, MapGrid{}, target);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message.rfind("保存エラー: ", 0), 0u) << s.message;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(entries(), std::vector<std::string>{"savegame.json"});
}

/// The kind of what stands at `p` (a link not followed), or 0 when nothing is there.
mode_t kind_at(const fs::path& p) {
    struct stat st {};
    // lstat looks at a link itself and not at its target, so the tests can tell a link that was
    // kept from one replaced by a file. Any failure of the call also gives 0.
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

/// Names in /dev/ that a save's temporary file of null would have.
std::vector<std::string> null_temporaries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("/dev"))
        if (e.path().filename().string().rfind("null.tmp-", 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

/// Puts /dev/null back when a save has replaced it, so that a fault found here does not break the
/// machine the tests run on (as root the system would let a save do it).
void restore_dev_null() {
    // Does nothing while the device is intact. Otherwise it creates the character device again
    // with the numbers 1 and 3 of the Linux null device; the mode is set once more afterwards
    // because mknod applies the umask.
    if (kind_at("/dev/null") == S_IFCHR) return;
    ::unlink("/dev/null");
    ::mknod("/dev/null", S_IFCHR | 0666, ::makedev(1, 3));
    ::chmod("/dev/null", 0666);
}

TEST_F(SaveFileOnDisk, SaveNeverReplacesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", dir_ / "link_to_pipe");
    fs::create_symlink("/dev/null", dir_ / "link_to_null");
    fs::create_directories(dir_ / "folder" / "inside");
    ASSERT_EQ(kind_at("/dev/null"), S_IFCHR);
    struct stat null_before {};
    ASSERT_EQ(::stat("/dev/null", &null_before), 0);
    // Names that already exist are recorded first, so leftovers of some other program do not count
    // against the save.
    const std::vector<std::string> dev_temporaries = null_temporaries();
    const std::vector<std::string> before = entries();
    struct Case {
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {dir_ / "pipe", "名前付きパイプ"},         {dir_ / "link_to_pipe", "名前付きパイプ"},
        {"/dev/null", "デバイス"},                 {dir_ / "link_to_null", "デバイス"},
        {dir_ / "folder", "フォルダ"},
    };
    MapGrid map;
    const GameData g = rich_state(map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        const SaveResult s = save_game(g, map, c.target);
        // The repair comes before the checks, because a failing ASSERT leaves the test at once and
        // would otherwise leave the machine with a broken device.
        restore_dev_null();
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.message, std::string("保存エラー: 保存先が普通のファイルではありません（") + c.reason + "）");
        EXPECT_EQ(entries(), before);  // nothing created, no temporary file left
        EXPECT_EQ(kind_at(dir_ / "pipe"), S_IFIFO);
        EXPECT_EQ(kind_at(dir_ / "link_to_pipe"), S_IFLNK);
        EXPECT_EQ(kind_at(dir_ / "link_to_null"), S_IFLNK);
        EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
        struct stat null_after {};
        ASSERT_EQ(::stat("/dev/null", &null_after), 0);
        EXPECT_TRUE(S_ISCHR(null_after.st_mode));
        EXPECT_EQ(null_after.st_rdev, null_before.st_rdev);
        // The same inode shows that the entry is the very one from before, not a device with equal
        // numbers created in its place.
        EXPECT_EQ(null_after.st_ino, null_before.st_ino);
        EXPECT_EQ(null_temporaries(), dev_temporaries);
    }
}

TEST_F(SaveFileOnDisk, AutosaveNeverRenamesOrReplacesWhatIsNotARegularFile) {
    const fs::path save = dir_ / "savegame.json";
    MapGrid map;
    const GameData g = rich_state(map);
    // a FIFO as the autosave, as the previous one or as the previous one's staging name
    for (const char* name : {"autosave.json", "autosave.1.json", "autosave.1.json.tmp"}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* file : {"autosave.json", "autosave.1.json"}) write(dir_ / file, std::string("old ") + file);
        // mkfifo fails when the name exists, so the regular file goes first. For the staging name
        // there is nothing to remove, which fs::remove accepts without an error.
        fs::remove(dir_ / name);
        ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0600), 0);
        const std::vector<std::string> before = entries();
        const SaveResult s = autosave_game(g, map, save);
        EXPECT_FALSE(s.ok);
        EXPECT_NE(s.message.find("保存先が普通のファイルではありません（名前付きパイプ）"), std::string::npos) << s.message;
        EXPECT_EQ(s.message.rfind("保存エラー: ", 0), 0u) << s.message;
        // The three names take turns at being the pipe. In all of them the autosave has to stop
        // before it moves anything: the listing and the old texts stay as they were, so no
        // half-finished rotation is left.
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(kind_at(dir_ / name), S_IFIFO);
        for (const char* file : {"autosave.json", "autosave.1.json"}) {
            if (std::string_view(file) == name) continue;
            ASSERT_EQ(kind_at(dir_ / file), S_IFREG) << file;  // and not a pipe that would block the reading
            EXPECT_EQ(read(dir_ / file), std::string("old ") + file);
        }
    }
}

// The autosave written on a worker holds the game as it stood when it was started, whatever
// happens to the game meanwhile; a failed one reports as an autosave written in place does.
TEST_F(SaveFileOnDisk, AutosaveOnAWorkerWritesTheGameAsItStoodAndReportsAFailure) {
    MapGrid map;
    GameData g = rich_state(map);
    Random rng(77);
    // One draw moves the generator away from its start, so the saved random state has to be the
    // current one and not just the seed.
    rng.fraction();
    const std::string expected = save_to_string(g, map, &rng);
    {
        AutosaveWorker worker;
        EXPECT_FALSE(worker.start(g, map, dir_ / "savegame.json", &rng));
        // The three changes touch the company, the game and the generator after the start. If the
        // worker read any of them from the live objects, the file could differ from the text taken
        // before.
        g.current_company_record()->cash += 1e9;  // play goes on while the worker writes
        g.game_year += 1;
        rng.fraction();
        const std::optional<SaveResult> s = worker.wait();
        ASSERT_TRUE(s && s->ok) << (s ? s->message : "no outcome");
        EXPECT_FALSE(worker.finished()) << "an outcome is collected once";
    }
    // The file may be compared only now, after wait has returned the outcome and the writing is
    // over.
    EXPECT_EQ(read(dir_ / "autosave.json"), expected);

    fs::remove(dir_ / "autosave.json");
    // A folder in place of the autosave makes the write fail whatever user runs the tests.
    fs::create_directory(dir_ / "autosave.json");
    AutosaveWorker worker;
    worker.start(g, map, dir_ / "savegame.json", &rng);
    const std::optional<SaveResult> failed = worker.wait();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(failed->message.rfind("保存エラー: ", 0), 0u) << failed->message;
    // The same autosave is made in place, against the same obstacle, and has to give the same
    // words.
    EXPECT_EQ(failed->message, autosave_game(g, map, dir_ / "savegame.json", &rng).message);
}

TEST_F(SaveFileOnDisk, AutosaveThroughALinkKeepsTheOldTextAsThePreviousOne) {
    write(dir_ / "real.json", "old autosave");
    fs::create_symlink("real.json", dir_ / "autosave.json");
    MapGrid map;
    const GameData g = rich_state(map);
    ASSERT_TRUE(autosave_game(g, map, dir_ / "savegame.json").ok);
    EXPECT_EQ(kind_at(dir_ / "autosave.json"), S_IFLNK);
    EXPECT_EQ(read(dir_ / "real.json"), save_to_string(g, map));
    // The previous autosave is a regular file with the old text. Had the link itself been renamed,
    // both names would lead to real.json and the old text would be lost with the next write.
    EXPECT_EQ(kind_at(dir_ / "autosave.1.json"), S_IFREG);
    EXPECT_EQ(read(dir_ / "autosave.1.json"), "old autosave");
    EXPECT_EQ(entries(), (std::vector<std::string>{"autosave.1.json", "autosave.json", "real.json"}));
}

/// What a save in a child process whose files may grow to `file_size_limit` bytes returned: its
/// exit code (0 saved, 1 refused, anything else the child went wrong) and its message.
struct ChildSave {
    int exit_code = -1;
    std::string message;
};

// The size limit belongs to a whole process, so the save runs in a forked child and the test
// program stays free of it. The child sends the message back through a pipe and tells by its exit
// code whether the save succeeded.
ChildSave save_with_file_size_limit(const GameData& g, const MapGrid& map, const fs::path& file,
                                    rlim_t file_size_limit) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // a write past the limit fails with EFBIG instead of killing the process: a disk that is full
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        if (::getrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
        // Only the soft limit is lowered; the hard limit stays as it was, which needs no special
        // rights. The limit applies to files, so the message can still pass through the pipe.
        small.rlim_cur = file_size_limit;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(4);
        const SaveResult s = save_game(g, map, file);
        // The child leaves through _exit here and below, so it runs no exit handlers and does not
        // flush output buffers copied from the parent a second time.
        if (::write(fds[1], s.message.data(), s.message.size()) < 0) ::_exit(5);
        ::_exit(s.ok ? 0 : 1);
    }
    ::close(fds[1]);
    ChildSave result;
    char buf[512];
    // Reading ends when the last writing end is closed, which is why the parent has closed its own
    // before this. Reading before waiting also means the child cannot get stuck on a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) result.message.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // A child that was killed or could not be started leaves the exit code at -1, so it is not
    // mistaken for a refused save.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

TEST_F(SaveFileOnDisk, WriteCutShortByAFullDiskNeverReplacesTheOldSave) {
    const fs::path file = dir_ / "savegame.json";
    MapGrid map;
    const GameData g = rich_state(map);
    const std::string new_save = save_to_string(g, map);
    const std::string old_save = std::string(100, '{') + "old save";
    // The save has to be clearly larger than 4096 bytes, or the middle case would not cut it
    // short.
    ASSERT_GT(new_save.size(), 8192u);
    struct Case {
        const char* label;
        rlim_t limit;
    };
    // The limits stop the write at the first byte, part of the way through and one byte before the
    // end. The last one catches a save that does not notice a short final write.
    for (const Case& c : {Case{"no room at all", 0}, Case{"room for a few blocks", 4096},
                          Case{"room for all but the last bytes", static_cast<rlim_t>(new_save.size() - 1)}}) {
        SCOPED_TRACE(c.label);
        write(file, old_save);
        const ChildSave s = save_with_file_size_limit(g, map, file, c.limit);
        EXPECT_EQ(s.exit_code, 1) << s.message;
        EXPECT_EQ(s.message.rfind("保存エラー: ", 0), 0u) << s.message;
        EXPECT_NE(s.message.find("ファイルが大きすぎます"), std::string::npos) << s.message;
        EXPECT_EQ(read(file), old_save);
        EXPECT_EQ(entries(), std::vector<std::string>{"savegame.json"});  // no temporary file left
    }
    // with room enough the same child saves, so the refusals above came from the limit
    const ChildSave roomy = save_with_file_size_limit(g, map, file, static_cast<rlim_t>(new_save.size()));
    EXPECT_EQ(roomy.exit_code, 0) << roomy.message;
    EXPECT_EQ(read(file), new_save);
    EXPECT_EQ(entries(), std::vector<std::string>{"savegame.json"});
}

/// Runs `save` in a child process (as an unprivileged user when the tests run as root, so that
/// permissions hold) and returns the message it got.
std::string message_from_child(const std::function<SaveResult()>& save) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Root may write to a read-only folder, so the child gives up its rights first. If that
        // fails it leaves without a message, and the comparison in the caller fails on the empty
        // text.
        if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
        const std::string m = save().message;
        if (::write(fds[1], m.data(), m.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string m;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) m.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return m;
}

TEST_F(SaveFileOnDisk, ReadOnlyFolderFailsInJapaneseAndKeepsTheOldSave) {
    const fs::path ro = dir_ / "ro";
    fs::create_directories(ro);
    write(ro / "savegame.json", "old save");
    // Reading and entering stay allowed, and only writing is taken away. The temporary file is
    // made in the same folder as the save, so the attempt already ends at creating it and the old
    // save is not touched.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
    MapGrid map;
    const GameData g = rich_state(map);
    const std::string m = message_from_child([&] { return save_game(g, map, ro / "savegame.json"); });
    // Writing has to be allowed again before the test ends, or TearDown could not delete the
    // folder's content.
    fs::permissions(ro, fs::perms::owner_all);
    EXPECT_EQ(m.rfind("保存エラー: 一時ファイルを作れません: 書き込む権限がありません [", 0), 0u) << m;
    EXPECT_EQ(read(ro / "savegame.json"), "old save");
    EXPECT_EQ(std::distance(fs::directory_iterator(ro), fs::directory_iterator()), 1);
}

TEST_F(SaveFileOnDisk, LongestFileNameSavesAndItsTemporaryNameFits) {
    std::string name;
    while (name.size() + 3 <= 250) name += "あ";  // 83 characters, 249 bytes
    name += ".json";                               // 254 bytes
    name += "x";                                   // 255: the longest name the system allows
    // A file name may have 255 bytes here. A temporary name made by adding a suffix to it would be
    // too long, so this save succeeds only if the temporary name is shortened.
    ASSERT_EQ(name.size(), 255u);
    MapGrid map;
    const GameData g = rich_state(map);
    const SaveResult s = save_game(g, map, dir_ / name);
    EXPECT_TRUE(s.ok) << s.message;
    EXPECT_EQ(read(dir_ / name), save_to_string(g, map));
    EXPECT_EQ(entries(), std::vector<std::string>{name});
    // one byte more is the system's limit, told in Japanese
    const SaveResult too_long = save_game(g, map, dir_ / (name + "y"));
    EXPECT_FALSE(too_long.ok);
    EXPECT_NE(too_long.message.find("ファイル名が長すぎます"), std::string::npos) << too_long.message;
}

TEST_F(SaveFileOnDisk, SavingThroughALinkReplacesItsFileAndKeepsTheLink) {
    fs::create_directories(dir_ / "saves");
    write(dir_ / "saves" / "real.json", "old save");
    // The link's target is relative and counts from the folder the link is in, not from the
    // working directory of the test.
    fs::create_symlink("saves/real.json", dir_ / "savegame.json");
    MapGrid map;
    const GameData g = rich_state(map);
    ASSERT_TRUE(save_game(g, map, dir_ / "savegame.json").ok);
    EXPECT_TRUE(fs::is_symlink(dir_ / "savegame.json"));
    EXPECT_EQ(read(dir_ / "saves" / "real.json"), save_to_string(g, map));
    // One entry means that the folder of the real file holds no leftover temporary file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "saves"), fs::directory_iterator()), 1);

    // The two links point at each other, so following them never reaches a file. The save has to
    // give up with a message and not loop forever.
    fs::create_symlink("loop_b", dir_ / "loop_a");
    fs::create_symlink("loop_a", dir_ / "loop_b");
    const SaveResult loop = save_game(g, map, dir_ / "loop_a");
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(loop.message.find("シンボリックリンクが循環しているか、多すぎます"), std::string::npos) << loop.message;
}

/// The id of a process that has ended.
pid_t dead_pid() {
    // The parent waits for the child, because a process that has ended but was not waited for
    // still keeps its id. The system could hand the id out again later, so it should be used soon.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(SaveFileOnDisk, TemporaryFilesOfDeadSavesAreRemovedByTheNextSave) {
    // The number after tmp- is the id of the process that wrote the file. A leftover goes only if
    // it belongs to this save, follows that naming and its process is gone; the other three names
    // each break at least one of these conditions and stay.
    const std::string dead = "savegame.json.tmp-" + std::to_string(dead_pid()) + "-0";
    const std::string running = "savegame.json.tmp-1-0";  // process 1 always runs
    for (const std::string& name : {dead, running, std::string("savegame.json.tmp-notes"), std::string("other.json.tmp-1-0")})
        write(dir_ / name, "partial");
    ASSERT_TRUE(save_game(GameData{}, MapGrid{}, dir_ / "savegame.json").ok);
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.json.tmp-1-0", "savegame.json", running, "savegame.json.tmp-notes"}));
}

TEST_F(SaveFileOnDisk, KilledWhileSavingLeavesTheOldOrTheNewSaveWhole) {
    const fs::path file = dir_ / "savegame.json";
    const std::string old_text = save_to_string(GameData{}, MapGrid{});
    write(file, old_text);
    MapGrid map;
    const GameData g = rich_state(map);
    const std::string new_text = save_to_string(g, map);
    // The seed is fixed so that the planned waiting times are the same in each run, though where
    // in a save the kill lands still depends on the machine.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 40; ++trial) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child saves over and over until it is killed, so the kill can land at any step
            // of a save, including between two saves.
            for (;;) save_game(g, map, file);
        }
        // The wait of up to 30 ms spreads the kills over the start of the child, the writing and
        // the replacing.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const std::string now = read(file);
        // A single good result proves little, so the check runs after each kill. Once a child has
        // completed a save, the new text is what later rounds find.
        ASSERT_TRUE(now == old_text || now == new_text) << "trial " << trial << ": " << now.size() << " bytes";
    }
    // The killed children have been waited for, so their ids count as gone and the next save can
    // remove the temporary files they left behind.
    ASSERT_TRUE(save_game(g, map, file).ok);  // and cleans up after the killed ones
    EXPECT_EQ(entries(), std::vector<std::string>{"savegame.json"});
}

TEST_F(SaveFileOnDisk, LoadOfAMissingFileADirectoryOrAFifoChangesNothing) {
    GameData g;
    g.game_year = 5;
    MapGrid map;
    // One snapshot serves all the failed loads below, and the comparison at the end covers them
    // together.
    const std::string before = save_to_string(g, map);

    const LoadResult missing = load_game(dir_ / "savegame.json", g, map);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "セーブファイルが見つかりません。");

    fs::create_directories(dir_ / "folder");
    const LoadResult folder = load_game(dir_ / "folder", g, map);
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.message.rfind("読み込みエラー: ", 0), 0u) << folder.message;

    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer. If the load did that, the test would
    // hang here instead of failing.
    const LoadResult pipe = load_game(fifo, g, map);  // returns at once: nobody writes to it
    EXPECT_FALSE(pipe.ok);
    EXPECT_EQ(pipe.message.rfind("読み込みエラー: ", 0), 0u) << pipe.message;

    // The first 100 bytes end inside the member name current_player_company_name. That part is
    // plain ASCII, so the cut splits no Japanese character and the complaint is about the missing
    // end, not about the encoding.
    write(dir_ / "truncated.json", save_to_string(GameData{}, MapGrid{}).substr(0, 100));
    const LoadResult cut = load_game(dir_ / "truncated.json", g, map);
    EXPECT_EQ(cut.message, "読み込みエラー: ファイルが途中で切れています");

    EXPECT_EQ(save_to_string(g, map), before);
}

}  // namespace
}  // namespace mg
