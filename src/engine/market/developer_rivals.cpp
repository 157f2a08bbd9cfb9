// The yearly building of computer-run developers, real-estate and development subsidiaries, chain stores.
#include "market/developer_rivals.hpp"

#include <functional>
#include <string>
#include <vector>

#include "sim/sales.hpp"
#include "state/tile_fields.hpp"

namespace mg {

namespace {

// A company builds only with more than this in cash.
constexpr double kBuildingCashFloor = 50000;

using Acts = std::function<bool(const CompanyRecord&)>;

// Collects the names first, so the callers can change companies while looping and look each record
// up again by name. Inactive companies are dropped before the predicate is asked, and the names
// keep the map's order.
std::vector<std::string> acting_companies(const OrderedMap<CompanyRecord>& companies, const Acts& acts) {
    std::vector<std::string> names;
    for (const auto& [name, rec] : companies)
        if (rec.active() && acts(rec)) names.push_back(name);
    return names;
}

// The empty tiles of the map, row by row.

// Each acting company with cash to spare puts up one random affordable candidate on a random empty tile.
void develop(Game& game, OrderedMap<CompanyRecord>& companies, const Acts& acts, bool residential_only) {
    GameData& data = game.data;
    for (const std::string& name : acting_companies(companies, acts)) {
        CompanyRecord* rec = companies.find(name);
        // The floor is tested only before building: a company with exactly 50,000 is passed over,
        // while one with 60,000 may spend all of it.
        if (!rec || rec->cash <= kBuildingCashFloor) continue;

        std::vector<const std::pair<std::string, BuildingInfo>*> candidates;
        // A cost equal to the cash qualifies, so the purchase below can bring the cash down to 0
        // but not under it.
        for (const auto& row : data.building_data_info)
            if (row.second.cost <= rec->cash && (!residential_only || row.second.category() == BuildingCategory::residential))
                candidates.push_back(&row);
        if (candidates.empty()) continue;
        // Asked anew for each company, because an earlier one in this loop may have built on a
        // tile since.
        const std::vector<MapTile*> tiles = game.map.empty_tiles();
        if (tiles.empty()) continue;

        // The building is drawn before the tile. Both draws come from the game's one generator, so
        // swapping them would change the outcome for a given random sequence.
        const auto& [building, info] = *candidates[game.rng.choice(candidates.size())];
        MapTile& tile = *tiles[game.rng.choice(tiles.size())];

        rec->cash -= info.cost;
        place_building(game, tile, name, building);

        BuildingRecord b = new_building_record(building, name, info.type, tile.x, tile.y);
        b.population = info.population;
        using K = BuildingKey;
        b.keys.add({K::population, K::level});
        data.owned_buildings.push_back(std::move(b));
    }
}

}  // namespace

void rival_actions(Game& game) {
    // The predicate accepts every rival; the active check and the cash floor still apply inside
    // develop.
    develop(game, game.data.rival_companies, [](const CompanyRecord&) { return true; }, false);
}

void real_estate_company_actions(Game& game) {
    develop(game, game.data.sub_companies_data, [](const CompanyRecord& rec) { return rec.is_real_estate; }, true);
}

void general_developer_actions(Game& game) {
    develop(
        game, game.data.sub_companies_data,
        [](const CompanyRecord& rec) { return rec.is_investment || rec.is_joint_venture; }, false);
}

void chain_store_company_actions(Game& game) {
    GameData& data = game.data;
    // One population object serves the whole loop instead of one for each company.
    const LocalPopulation population(game);
    for (const std::string& name :
         acting_companies(data.sub_companies_data, [](const CompanyRecord& rec) { return rec.is_chain_store; })) {
        CompanyRecord* rec = data.sub_companies_data.find(name);
        if (!rec || rec->cash <= kBuildingCashFloor) continue;
        if (rec->specialty_brand.empty()) continue;
        const BrandRecord* brand = data.restaurant_brands.find(rec->specialty_brand);
        if (!brand) continue;
        const std::vector<MapTile*> tiles = game.map.empty_tiles();
        // The brand's cost is a second gate after the floor: with 60,000 in cash and a brand
        // costing 80,000, nothing is built.
        if (tiles.empty() || rec->cash < brand->cost) continue;

        // The most populated empty tile; the first in map order among equals.
        MapTile* best = nullptr;
        // Starting below zero lets a tile with 0 residents win, so an entirely unpopulated map
        // still yields a tile for the dereference below. Residents of 0, 12 and 12 pick the second
        // tile.
        std::int64_t best_population = -1;
        for (MapTile* tile : tiles) {
            const std::int64_t residents = population.at(tile->x, tile->y);
            if (residents > best_population) {
                best_population = residents;
                best = tile;
            }
        }

        const std::string brand_name = rec->specialty_brand;
        rec->cash -= brand->cost;
        place_building(game, *best, name, brand_name);

        // The record takes the commercial type directly, without consulting the brand's own type,
        // and unlike develop it marks no population.
        BuildingRecord b =
            new_building_record(brand_name, name, building_type(BuildingCategory::commercial), best->x, best->y);
        b.keys.add(BuildingKey::level);
        data.owned_buildings.push_back(std::move(b));
    }
}

}  // namespace mg
