// Reading a save file's document into a fresh game: every section, record and tile checked as untrusted input.
#include "state/save_reader.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "state/load_checks.hpp"
#include "state/record_fields.hpp"
#include "state/value_ranges.hpp"

namespace mg::save {
namespace {

// Builds a game and its map out of a parsed JSON document, throwing at the first value that fails
// a check. read_game walks the root's sections and hands the larger ones to helpers, which return
// finished records made of range-checked values. A Where is passed down with the calls, so that an
// error can name the section and entry it came from. Rules that span sections are left to
// check_game, once everything is in. The game and map are filled in place, so after a throw they
// are half read and the caller has to discard them.
constexpr std::int64_t kLastCell = kMapSize - 1;

// The key the company is filed under labels its errors and also goes to check_company, together
// with the finished record.
CompanyRecord read_company(const std::string& map_key, const Json& j, const Where& where, bool directly_run) {
    const Where w = where.inner(bracketed(map_key));
    CompanyRecord r = read_record(j, w, company_fields());
    check_company(r, map_key, w);
    // only a founded subsidiary carries an empty record in place of its share count
    if (directly_run && r.owned_stocks_is_record) w.fail("owned_stocks", "が整数ではありません: {}");
    return r;
}

OrderedMap<CompanyRecord> read_companies(const Json& j, std::string_view section) {
    const Where w{std::string(section), {}};
    object(j, {}, section);
    OrderedMap<CompanyRecord> companies;
    // Only companies under player_companies are refused a record in owned_stocks; the other two
    // sections are not held to that here.
    const bool directly_run = section == "player_companies";
    for (auto it = j.begin(); it != j.end(); ++it) companies.set(it.key(), read_company(it.key(), it.value(), w, directly_run));
    return companies;
}

BuildingRecord read_building(const Json& j, const Where& w) {
    BuildingRecord r = read_record(j, w, building_fields());
    check_building(r, w);
    return r;
}

BrandRecord read_brand(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    BrandRecord brand;
    // A member the file leaves out keeps the default of BrandRecord.
    if (const Json* c = member(j, "cost")) brand.cost = number(*c, w, "cost", 0, kMaxYen);
    if (const Json* t = member(j, "type")) brand.type = text(*t, w, "type");
    return brand;
}

LandmarkInfo read_landmark(const std::string& name, const Json& j, const Where& where) {
    const Where w = where.inner(bracketed(name));
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    // Built on the first call and shared by later ones. A known landmark starts from its catalogue
    // entry, so members missing from the file keep the catalogue's values; an unknown name is
    // accepted and starts from an empty LandmarkInfo.
    static const OrderedMap<LandmarkInfo> catalogue = default_landmark_data();
    const LandmarkInfo* known = catalogue.find(name);
    LandmarkInfo l = known ? *known : LandmarkInfo{};
    if (const Json* v = member(j, "cost")) l.cost = number(*v, w, "cost", 0, kMaxYen);
    if (const Json* v = member(j, "size")) l.size = read_pair(*v, w, "size", 1, kMapSize);
    if (const Json* v = member(j, "research_required")) l.research_required = text_or_empty(*v, w, "research_required");
    if (const Json* v = member(j, "effect_description")) l.effect_description = text_or_empty(*v, w, "effect_description");
    if (const Json* v = member(j, "is_built")) l.is_built = boolean(*v, w, "is_built");
    // Three cases: no "pos" keeps the position the landmark started with, null clears it, and a
    // pair must have both numbers between 0 and kLastCell.
    if (const Json* v = member(j, "pos")) {
        if (v->is_null())
            l.pos.reset();
        else
            l.pos = read_pair(*v, w, "pos", 0, kLastCell);
    }
    return l;
}

HistorySeries read_history(const Json& j, std::string_view section) {
    const Where top{};
    object(j, top, section);
    HistorySeries h;
    for (auto c = j.begin(); c != j.end(); ++c) {
        const Where w{std::string(section), bracketed(c.key())};
        if (!c.value().is_object()) w.fail("", "がオブジェクトではありません");
        // Taken by reference, so that the series set below land in the result itself and not in a
        // copy.
        auto& category = h[c.key()];
        for (auto s = c.value().begin(); s != c.value().end(); ++s) {
            array(s.value(), w, bracketed(s.key()));
            std::vector<double> values;
            values.reserve(s.value().size());
            for (const Json& v : s.value()) {
                // the reason is put into words only for a value that is refused
                const double d = v.is_number() ? v.get<double>() : kInf;
                // A value that is no number became kInf above and fails this test just like one
                // out of range. Both then go to number(), which refuses them with the right
                // message.
                if (d >= -kMaxHistoryValue && d <= kMaxHistoryValue) values.push_back(d);
                else values.push_back(number(v, w, bracketed(s.key()) + "の値", -kMaxHistoryValue, kMaxHistoryValue));
            }
            category.set(s.key(), std::move(values));
        }
    }
    return h;
}

MapTile read_tile(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    // Once this loop has passed, the member() results for these six names can be dereferenced
    // without a test. The level and the landmark members are optional and keep the defaults of
    // MapTile.
    for (std::string_view required : {"x", "y", "map_type", "population", "owner", "building_name"})
        if (!member(j, required)) w.fail(required, "がありません");
    MapTile t;
    t.x = static_cast<int>(whole(*member(j, "x"), w, "x", 0, kLastCell));
    t.y = static_cast<int>(whole(*member(j, "y"), w, "y", 0, kLastCell));
    const std::string type = text(*member(j, "map_type"), w, "map_type");
    if (!parse_tile_type(type, t.map_type)) w.fail("map_type", "が不明な種類です: " + bracketed(type));
    t.population = whole(*member(j, "population"), w, "population", 0, kMaxPopulation);
    // The writer stores an empty owner as null, so null has to be accepted here as well as a text.
    t.owner = text_or_empty(*member(j, "owner"), w, "owner");
    t.building_name = text_or_empty(*member(j, "building_name"), w, "building_name");
    if (const Json* v = member(j, "level")) t.level = whole(*v, w, "level", 1, kMaxLevel);
    if (const Json* v = member(j, "is_landmark_part")) t.is_landmark_part = boolean(*v, w, "is_landmark_part");
    if (const Json* v = member(j, "landmark_name")) t.landmark_name = text_or_empty(*v, w, "landmark_name");
    // vacant land belongs to nobody and holds no building
    if (t.map_type == TileType::empty && !t.owner.empty()) w.fail("owner", "が空き地（empty）にあります: " + bracketed(t.owner));
    if (t.map_type == TileType::empty && !t.building_name.empty())
        w.fail("building_name", "が空き地（empty）にあります: " + bracketed(t.building_name));
    return t;
}

void read_map(const Json& j, MapGrid& map) {
    const Where top{};
    array(j, top, "map_data");
    map.clear();
    // An empty array is a valid map without tiles; any other count must fill the whole square.
    if (j.empty()) return;
    constexpr std::size_t cells = static_cast<std::size_t>(kMapSize) * kMapSize;
    if (j.size() != cells)
        throw LoadError("map_data が壊れています: タイルが " + std::to_string(j.size()) + " 個あります（" +
                        std::to_string(cells) + " 個必要）");
    std::vector<MapTile> tiles(cells);
    // With exactly as many tiles as cells and no cell taken twice, every cell must be filled, so
    // no search for gaps is needed.
    std::vector<bool> seen(cells, false);
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Messages count tiles from 1: a fault in j[0] is reported as tile 1.
        MapTile t = read_tile(j[i], Where{"map_data", std::to_string(i + 1) + " 番目のタイル"});
        // Cells lie row by row, so the tile at x 3, y 2 goes to index 2 * kMapSize + 3. The file
        // may list tiles in any order, and read_tile has already kept both coordinates on the map,
        // which keeps the index inside the vectors.
        const auto cell = static_cast<std::size_t>(t.y * kMapSize + t.x);
        if (seen[cell])
            throw LoadError("map_data が壊れています: (" + std::to_string(t.x) + ", " + std::to_string(t.y) +
                            ") のタイルが 2 つあります");
        seen[cell] = true;
        tiles[cell] = std::move(t);
    }
    map.assign(std::move(tiles));
}

/// The generator's run seed and draws: a seed is any unsigned 64-bit number.
Random::State read_random_state(const Json& j) {
    const Where top{};
    object(j, top, "random_state");
    const Where w{"random_state", {}};
    const Json* seed = member(j, "seed");
    const Json* draws = member(j, "draws");
    // fail() has to throw here and on the next line, because both pointers are dereferenced below.
    if (!seed) w.fail("seed", "がありません");
    if (!draws) w.fail("draws", "がありません");
    // Separates two faults: -5 is a signed integer and is reported as out of range, while 1.5 or a
    // text falls through to the next test and is reported as not an integer.
    if (seed->is_number_integer() && !seed->is_number_unsigned())
        w.fail("seed", "が範囲外です: " + seed->dump() + "（0〜18446744073709551615）");
    if (!seed->is_number_unsigned()) w.fail("seed", "が整数ではありません");
    // The seed is taken directly because it may exceed the signed 64-bit limits that whole() is
    // given. The draws must stay below kDrawsPerRun, so a count equal to it is refused.
    return {seed->get<std::uint64_t>(),
            static_cast<std::uint64_t>(whole(*draws, w, "draws", 0, static_cast<std::int64_t>(Random::kDrawsPerRun) - 1))};
}

}  // namespace

void read_game(const Json& root, GameData& g, MapGrid& map, std::optional<Random::State>* random) {
    if (!root.is_object()) throw LoadError("ファイルの中身が JSON のオブジェクトではありません");
    const Where top{};
    // These three end up empty when the file has no such section. Other sections missing from the
    // file leave in place what g came with.
    g.player_companies.clear();
    g.stock_price_history.clear();
    g.market_cap_history.clear();

    if (const Json* v = member(root, "game_year")) g.game_year = whole(*v, top, "game_year", 1, kMaxYear);
    if (const Json* v = member(root, "game_month")) g.game_month = whole(*v, top, "game_month", 1, 12);
    if (const Json* v = member(root, "game_mode")) {
        const std::string key = text(*v, top, "game_mode");
        // The same word table serves the writer, so each mode key it saves is found again here.
        const std::optional<GameMode> mode = value_of_key(kGameModeWords, key);
        if (!mode) top.fail("game_mode", "が不明なモードです: " + bracketed(key) + "（normal / free_play / oligopoly）");
        g.game_mode = *mode;
    }
    if (const Json* v = member(root, "current_player_company_name"))
        g.current_player_company_name = text(*v, top, "current_player_company_name");
    if (const Json* v = member(root, "player_companies")) g.player_companies = read_companies(*v, "player_companies");
    if (const Json* v = member(root, "sub_companies_data")) g.sub_companies_data = read_companies(*v, "sub_companies_data");
    if (const Json* v = member(root, "rival_companies")) g.rival_companies = read_companies(*v, "rival_companies");
    if (const Json* v = member(root, "owned_buildings")) {
        array(*v, top, "owned_buildings");
        // Buildings are appended, as are technologies and log entries below, so g must be a fresh
        // game or old entries would stay in front of the loaded ones.
        for (std::size_t i = 0; i < v->size(); ++i)
            g.owned_buildings.push_back(read_building((*v)[i], Where{"owned_buildings", std::to_string(i + 1) + " 番目の建物"}));
    }
    if (const Json* v = member(root, "restaurant_brands")) {
        object(*v, top, "restaurant_brands");
        // The brands are not cleared first: one that g already holds stays unless the file has an
        // entry of that name.
        for (auto it = v->begin(); it != v->end(); ++it)
            g.restaurant_brands.set(it.key(), read_brand(it.value(), Where{"restaurant_brands", bracketed(it.key())}));
    }
    if (const Json* v = member(root, "landmark_data")) {
        object(*v, top, "landmark_data");
        // Unlike the brands, the landmarks are replaced as a whole, so one the file does not list
        // is gone after the load.
        g.landmark_data.clear();
        const Where w{"landmark_data", {}};
        for (auto it = v->begin(); it != v->end(); ++it) g.landmark_data.set(it.key(), read_landmark(it.key(), it.value(), w));
    }
    if (const Json* v = member(root, "research_points")) g.research_points = whole(*v, top, "research_points", 0, kMaxCount);
    if (const Json* v = member(root, "unlocked_techs")) {
        array(*v, top, "unlocked_techs");
        const Where w{"unlocked_techs", {}};
        for (std::size_t i = 0; i < v->size(); ++i) {
            std::string tech = text((*v)[i], w, std::to_string(i + 1) + " 番目の技術キー");
            // The technology tree is not read from the file; it comes with g and decides which
            // keys are known.
            if (!g.tech_tree.contains(tech)) w.fail(std::to_string(i + 1) + " 番目の技術キー", "が不明な技術です: " + bracketed(tech));
            // A repeated key is dropped without an error and the first one keeps its place: a, b,
            // a loads as a, b.
            if (std::find(g.unlocked_techs.begin(), g.unlocked_techs.end(), tech) == g.unlocked_techs.end())
                g.unlocked_techs.push_back(std::move(tech));
        }
    }
    if (const Json* v = member(root, "stock_price_history")) g.stock_price_history = read_history(*v, "stock_price_history");
    if (const Json* v = member(root, "market_cap_history")) g.market_cap_history = read_history(*v, "market_cap_history");
    if (const Json* v = member(root, "game_log")) {
        array(*v, top, "game_log");
        const Where w{"game_log", {}};
        for (std::size_t i = 0; i < v->size(); ++i) g.game_log.push_back(text((*v)[i], w, std::to_string(i + 1) + " 番目の記録"));
        // the game keeps the newest entries; an older or edited file may hold more
        if (g.game_log.size() > kGameLogCap)
            g.game_log.erase(g.game_log.begin(), g.game_log.end() - static_cast<std::ptrdiff_t>(kGameLogCap));
    }
    if (const Json* v = member(root, "map_data")) read_map(*v, map);
    // The state is checked even when the caller passes no place for it, so a broken one fails the
    // load either way.
    if (const Json* v = member(root, "random_state")) {
        const Random::State state = read_random_state(*v);
        if (random) *random = state;
    }

    // Runs once all sections are in and before check_game, so the final check sees the game as it
    // stands after the removal.
    drop_gone_companies(g);
    check_game(g, map);

    // Must follow the reading of the histories, since those assignments replace each history whole
    // and would lose categories added earlier.
    g.ensure_history_categories();
    // The building table is not part of the save, so the row that goes with this technology is
    // added again here. That needs unlocked_techs to be read already; a row that is already
    // present is left alone.
    if (g.is_researched("high_rise")) {
        auto [name, row] = tower_mansion_row();
        if (!g.building_data_info.contains(name)) g.building_data_info.set(name, std::move(row));
    }
}

}  // namespace mg::save
