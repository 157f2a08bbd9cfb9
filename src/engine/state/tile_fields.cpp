// A tile's derived fields kept in step with the records, and the change notices.
#include "state/tile_fields.hpp"

#include <string>
#include <vector>

namespace mg {

namespace {

// Works out the parts of a tile that follow from other data and tells listeners when tiles change.
// The branch name is recomputed on each refresh from the building on the tile, while residents'
// names only fill blanks. A single tile searches the building list and a whole map indexes it
// first, but both take the first building in list order, so they agree. Events are raised after
// the fields are updated.
constexpr std::string_view kResidentsOwner = "住民";
constexpr std::string_view kResidentsBuilding = "住居";

const BuildingRecord* first_building_at(const GameData& data, int x, int y) {
    for (const BuildingRecord& b : data.owned_buildings)
        if (b.x == x && b.y == y) return &b;
    return nullptr;
}

void apply_branch(MapTile& tile, const BuildingRecord* building) {
    // Cleared first, so that a tile whose building or branch is gone does not keep the old name.
    tile.branch_name.clear();
    if (tile.map_type == TileType::owned && building && building->has_branch()) tile.branch_name = building->branch_name;
}

void settle_residents(MapTile& tile) {
    if (tile.map_type != TileType::residential) return;
    if (tile.owner.empty()) tile.owner = std::string(kResidentsOwner);
    if (tile.building_name.empty()) tile.building_name = std::string(kResidentsBuilding);
}

}  // namespace

void refresh_tile_fields(const GameData& data, MapTile& tile) {
    apply_branch(tile, tile.map_type == TileType::owned ? first_building_at(data, tile.x, tile.y) : nullptr);
    settle_residents(tile);
}

void refresh_all_tile_fields(const GameData& data, MapGrid& map) {
    // The first building standing on each tile, row by row.
    std::vector<const BuildingRecord*> first_at(static_cast<std::size_t>(kMapSize) * kMapSize, nullptr);
    for (const BuildingRecord& b : data.owned_buildings) {
        // A building off the map would index outside the vector.
        if (b.x < 0 || b.y < 0 || b.x >= kMapSize || b.y >= kMapSize) continue;
        // A reference to the pointer, so that the assignment below writes into the vector.
        const BuildingRecord*& slot = first_at[static_cast<std::size_t>(b.y * kMapSize + b.x)];
        if (!slot) slot = &b;
    }
    for (MapTile& tile : map.tiles()) {
        const bool on_map = tile.x >= 0 && tile.y >= 0 && tile.x < kMapSize && tile.y < kMapSize;
        apply_branch(tile, on_map ? first_at[static_cast<std::size_t>(tile.y * kMapSize + tile.x)] : nullptr);
        settle_residents(tile);
    }
}

std::string get_tooltip(const MapTile& tile) {
    // Tested before the type, so a landmark tile gets the project text whatever its map_type.
    if (tile.is_landmark_part) return "巨大プロジェクト: " + tile.landmark_name + "\n所有者: " + tile.owner;
    if (tile.map_type == TileType::residential || tile.map_type == TileType::owned) {
        std::string text = "建物: " + tile.building_name + "\n所有者: " + tile.owner + "\nレベル: " + std::to_string(tile.level);
        if (!tile.branch_name.empty()) text += "\n管轄: " + tile.branch_name;
        return text;
    }
    return "タイプ: " + std::string(tile_type_name(tile.map_type));
}

void refresh_tile(Game& game, int x, int y) {
    // Coordinates without a tile change nothing and raise no event.
    if (MapTile* tile = game.map.at(x, y)) {
        refresh_tile_fields(game.data, *tile);
        game.events().tile_changed(x, y);
    }
}

void refresh_all_tiles(Game& game) {
    refresh_all_tile_fields(game.data, game.map);
    game.events().tiles_changed();
}

void place_building(Game& game, MapTile& tile, std::string_view owner, std::string_view building) {
    // Set before the refresh, which looks up a branch only on owned tiles. The refresh finds the
    // tile by its coordinates, so it must be the one in game.map.
    tile.map_type = TileType::owned;
    tile.owner = std::string(owner);
    tile.building_name = std::string(building);
    refresh_tile(game, tile.x, tile.y);
}

}  // namespace mg
