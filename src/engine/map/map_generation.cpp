// A new random map, the oligopoly rivals' starting buildings, and a company's buildings.
#include "map/map_generation.hpp"

#include <string>

#include "state/tile_fields.hpp"

namespace mg {

// Lays out a random map and gives the rivals their first buildings. Tiles are built row by row, x
// fastest, from the game's own generator, so the order of draws decides which map a seed gives.
// The building setup then works on that finished map and on rivals that already exist, changing
// their cash, the shared building list and the tiles together.
void generate_map(Game& game) {
    std::vector<MapTile> tiles;
    tiles.reserve(kMapSize * kMapSize);
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            MapTile tile;
            tile.x = x;
            tile.y = y;
            tile.map_type = game.rng.fraction() < 0.2 ? TileType::residential : TileType::empty;
            tile.population = game.rng.integer(1, 10);
            refresh_tile_fields(game.data, tile);
            tiles.push_back(std::move(tile));
        }
    }
    game.map.assign(std::move(tiles));
    game.events().tiles_changed();
}

void setup_oligopoly_buildings(Game& game) {
    GameData& data = game.data;
    // Collected once and shared by all rivals; each picked tile is erased from it, so no tile is
    // built on twice.
    std::vector<MapTile*> empty_tiles = game.map.empty_tiles();

    for (auto& [rival_name, rival] : data.rival_companies) {
        for (int i = 0; i < 20; ++i) {
            if (empty_tiles.empty()) break;
            // Rebuilt every round because the last purchase lowered the rival's cash. Both
            // emptiness checks come before the draws, so there is always something to choose from.
            std::vector<const std::pair<std::string, BuildingInfo>*> affordable;
            for (const auto& row : data.building_data_info)
                if (row.second.cost <= rival.cash) affordable.push_back(&row);
            if (affordable.empty()) break;
            const auto& [building, info] = *affordable[game.rng.choice(affordable.size())];
            const std::size_t pick = game.rng.choice(empty_tiles.size());
            MapTile& tile = *empty_tiles[pick];
            // Removes only the pointer from the list; the reference taken just above still names
            // the tile in the map.
            empty_tiles.erase(empty_tiles.begin() + static_cast<std::ptrdiff_t>(pick));

            rival.cash -= info.cost;
            BuildingRecord rec = new_building_record(building, rival_name, info.type, tile.x, tile.y);
            // Only residential buildings start with the catalogue's population; others start at 0.
            rec.population = info.category() == BuildingCategory::residential ? info.population : 0;
            using K = BuildingKey;
            rec.keys.add({K::level, K::population});
            data.owned_buildings.push_back(std::move(rec));

            place_building(game, tile, rival_name, building);
        }
    }
}

std::vector<const BuildingRecord*> get_owner_buildings(const GameData& data, std::string_view owner) {
    std::vector<const BuildingRecord*> out;
    for (const BuildingRecord& b : data.owned_buildings)
        if (b.owner == owner) out.push_back(&b);
    return out;
}

// The pointers lead into the building list itself, so use them before buildings are added or
// removed.
std::vector<BuildingRecord*> get_owner_buildings(GameData& data, std::string_view owner) {
    std::vector<BuildingRecord*> out;
    for (BuildingRecord& b : data.owned_buildings)
        if (b.owner == owner) out.push_back(&b);
    return out;
}

}  // namespace mg
