// Writing the game into its save-file document: every section in its fixed order, records through their field tables.
#include "state/save_writer.hpp"

#include <utility>

#include "state/json_numbers.hpp"
#include "state/record_fields.hpp"

namespace mg::save {
namespace {

// Builds the JSON document of a save from the game, its map and, when given, its random generator,
// without changing any of them. save_document fills the root section by section and calls a small
// converter for each kind of entry. Companies and buildings go through the field tables the reader
// also uses; brands, landmarks and tiles are spelled out key by key, so a key changed here must
// change in the reader too.
Json text_or_null(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

Json pair_json(const std::pair<std::int64_t, std::int64_t>& p) { return Json::array({p.first, p.second}); }

Json companies_json(const OrderedMap<CompanyRecord>& companies) {
    Json o = Json::object();
    for (const auto& [name, rec] : companies) o[name] = write_record(rec, company_fields());
    return o;
}

Json brand_json(const BrandRecord& brand) {
    Json o = Json::object();
    o["cost"] = json_yen(brand.cost);
    o["type"] = brand.type;
    return o;
}

// Writes the descriptive members too, although the reader could take them from its catalogue: a
// value in the file wins over the catalogue's.
Json landmark_json(const LandmarkInfo& l) {
    Json o = Json::object();
    o["cost"] = json_yen(l.cost);
    o["size"] = pair_json(l.size);
    o["research_required"] = l.research_required;
    o["effect_description"] = l.effect_description;
    o["is_built"] = l.is_built;
    // The null matters: without the member, the reader would keep the catalogue's position instead
    // of clearing it.
    o["pos"] = l.pos ? pair_json(*l.pos) : Json(nullptr);
    return o;
}

// Nests category, then name, then an array of values, the shape read_history expects. The caller
// chooses how a number is written: stock prices go in as plain doubles, market caps through
// json_yen.
template <class ValueFn>
Json history_json(const HistorySeries& h, ValueFn value) {
    Json o = Json::object();
    for (const auto& [category, series] : h) {
        Json c = Json::object();
        for (const auto& [name, values] : series) {
            Json a = Json::array();
            for (double v : values) a.push_back(value(v));
            c[name] = std::move(a);
        }
        o[category] = std::move(c);
    }
    return o;
}

// The branch name is left out because it is derived: refresh_all_tile_fields works it out again
// from the buildings after a load.
Json tile_json(const MapTile& t) {
    Json o = Json::object();
    o["x"] = t.x;
    o["y"] = t.y;
    o["map_type"] = tile_type_name(t.map_type);
    o["population"] = t.population;
    o["owner"] = text_or_null(t.owner);
    o["building_name"] = t.building_name;
    o["level"] = t.level;
    o["is_landmark_part"] = t.is_landmark_part;
    o["landmark_name"] = text_or_null(t.landmark_name);
    return o;
}

}  // namespace

Json save_document(const GameData& data, const MapGrid& map, const Random* rng) {
    Json root = Json::object();
    root["game_year"] = data.game_year;
    root["game_month"] = data.game_month;
    root["game_mode"] = words_of(kGameModeWords, data.game_mode).key;
    root["current_player_company_name"] = data.current_player_company_name;
    root["player_companies"] = companies_json(data.player_companies);
    root["sub_companies_data"] = companies_json(data.sub_companies_data);
    root["rival_companies"] = companies_json(data.rival_companies);
    Json buildings = Json::array();
    for (const BuildingRecord& b : data.owned_buildings) buildings.push_back(write_record(b, building_fields()));
    root["owned_buildings"] = std::move(buildings);
    Json brands = Json::object();
    for (const auto& [name, brand] : data.restaurant_brands) brands[name] = brand_json(brand);
    root["restaurant_brands"] = std::move(brands);
    Json landmarks = Json::object();
    for (const auto& [name, landmark] : data.landmark_data) landmarks[name] = landmark_json(landmark);
    root["landmark_data"] = std::move(landmarks);
    root["research_points"] = data.research_points;
    root["unlocked_techs"] = data.unlocked_techs;
    root["stock_price_history"] = history_json(data.stock_price_history, [](double v) { return Json(v); });
    root["market_cap_history"] = history_json(data.market_cap_history, json_yen);
    root["game_log"] = data.game_log;
    Json tiles = Json::array();
    // A map without tiles gives an empty array, which the reader accepts.
    for (const MapTile& t : map.tiles()) tiles.push_back(tile_json(t));
    root["map_data"] = std::move(tiles);
    // nlohmann turns a list of pairs that each start with a text into an object, here with the
    // members seed and draws. Without a generator the section is absent, and a load then leaves
    // the caller's generator as it is.
    if (rng) root["random_state"] = Json{{"seed", rng->state().seed}, {"draws", rng->state().draws}};
    return root;
}

}  // namespace mg::save
