// How a tile looks: background, borders, text, text size and colour, hover text.
#include "map/tile_look.hpp"

#include <string>
#include <unordered_map>

#include "sim/valuation.hpp"

namespace mg {

namespace {

// Turns a tile's fields and the company data into what the view paints. Settling comes first: it
// writes the derived branch and resident names into the tile, which the look and the hover text
// then only read. Single tiles are settled with a direct search of the building list, whole maps
// through an index built once. The functions that take the game settle before they send the redraw
// event, so a listener sees current fields.
constexpr std::string_view kResidentsOwner = "住民";
constexpr std::string_view kResidentsBuilding = "住居";

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "住居" is 6 bytes but counts as
// 2.
std::size_t code_points(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const BuildingRecord* first_building_at(const GameData& data, int x, int y) {
    for (const BuildingRecord& b : data.owned_buildings)
        if (b.x == x && b.y == y) return &b;
    return nullptr;
}

// Clears first, so an old office name does not survive a change of tile type or the loss of the
// branch.
void apply_branch(MapTile& tile, const BuildingRecord* building) {
    tile.branch_name.clear();
    if (tile.map_type == TileType::owned && building && building->has_branch()) tile.branch_name = building->branch_name;
}

void settle_residents(MapTile& tile) {
    if (tile.map_type != TileType::residential) return;
    if (tile.owner.empty()) tile.owner = std::string(kResidentsOwner);
    if (tile.building_name.empty()) tile.building_name = std::string(kResidentsBuilding);
}

}  // namespace

// The building list is searched only for owned tiles, since no other type can show a branch.
void settle_tile_fields(const GameData& data, MapTile& tile) {
    apply_branch(tile, tile.map_type == TileType::owned ? first_building_at(data, tile.x, tile.y) : nullptr);
    settle_residents(tile);
}

std::string get_tooltip(const MapTile& tile) {
    if (tile.is_landmark_part) return "巨大プロジェクト: " + tile.landmark_name + "\n所有者: " + tile.owner;
    if (tile.map_type == TileType::residential || tile.map_type == TileType::owned) {
        std::string text = "建物: " + tile.building_name + "\n所有者: " + tile.owner + "\nレベル: " + std::to_string(tile.level);
        if (!tile.branch_name.empty()) text += "\n管轄: " + tile.branch_name;
        return text;
    }
    return "タイプ: " + std::string(tile_type_name(tile.map_type));
}

// The landmark test comes first and so overrides the map type. An empty `in_group` is allowed:
// owners that are not direct player companies then get the rival colour.
TileLook tile_look(const GameData& data, const MapTile& tile, const GroupCheck& in_group, LookDetail detail) {
    TileLook look;
    const bool full = detail == LookDetail::full;
    std::string style;
    if (tile.is_landmark_part) {
        look.background = data.player_color;
        look.gold_border = true;
        if (full) style = "background-color: " + look.background + "; border: 2px solid gold;";
        look.text = tile.landmark_name + "\n(" + tile.owner + ")";
    } else if (tile.map_type == TileType::residential) {
        look.background = "lightblue";
        if (full) style = "background-color: lightblue;";
        // The tile is const here, so the default names are substituted for display only; this
        // covers a tile not yet settled.
        const std::string owner = tile.owner.empty() ? std::string(kResidentsOwner) : tile.owner;
        const std::string building = tile.building_name.empty() ? std::string(kResidentsBuilding) : tile.building_name;
        look.text = building + "\n(" + owner + ")";
    } else if (tile.map_type == TileType::empty) {
        look.background = "green";
        if (full) style = "background-color: green;";
    } else if (tile.map_type == TileType::owned) {
        // Direct companies use their own colour and are looked up first, so the group check runs
        // only for the remaining owners.
        if (const CompanyRecord* direct = data.player_companies.find(tile.owner)) {
            look.background = direct->color;
        } else if (in_group && in_group(tile.owner)) {
            look.background = data.sub_company_color;
        } else {
            look.background = data.rival_color;
        }
        if (full) style = "background-color: " + look.background + ";";
        look.text = tile.building_name + "\n";
        look.text += tile.branch_name.empty() ? "(" + tile.owner + ")" : "[" + tile.branch_name + "]";
        if (tile.level > 1) look.text += " Lv." + std::to_string(tile.level);
    }

    // One border at most: transfer wins over acquisition, and acquisition over rename.
    if (tile.is_selected_for_transfer) look.selection_border = "yellow";
    else if (tile.is_selected_for_acquisition) look.selection_border = "red";
    else if (tile.is_selected_for_rename) look.selection_border = "cyan";
    // Appended after the landmark's gold border, so in the style sheet this later border takes
    // effect, while `gold_border` stays set.
    if (full && !look.selection_border.empty()) style += " border: 3px solid " + look.selection_border + ";";

    if (!look.text.empty()) {
        // The count covers line break, brackets and level suffix. "住居\n(住民)" is 2 + 1 + 4 = 7
        // characters, so 8 px; from 21 on it drops to 6 px.
        look.font_px = tile.is_landmark_part ? 10 : (code_points(look.text) > 20 ? 6 : 8);
        look.text_color = tile.branch_name.empty() ? "white" : "yellow";
        if (full) style += " font-size: " + std::to_string(look.font_px) + "px; color: " + look.text_color + "; font-weight: bold;";
    }
    if (detail == LookDetail::full) {
        look.style_sheet = std::move(style);
        look.tooltip = get_tooltip(tile);
    }
    return look;
}

std::vector<TileLook> all_tile_looks(const GameData& data, const MapGrid& map, LookDetail detail) {
    GroupValuation valuation(data);
    std::unordered_map<std::string, bool> membership;
    // Remembers the answer per owner, so each name is valued once however many tiles it holds. It
    // captures locals by reference and must not outlive this call.
    GroupCheck in_group = [&](std::string_view owner) {
        auto it = membership.find(std::string(owner));
        if (it != membership.end()) return it->second;
        const bool member = valuation.in_player_group(owner);
        membership.emplace(std::string(owner), member);
        return member;
    };
    std::vector<TileLook> looks;
    looks.reserve(map.tiles().size());
    for (const MapTile& tile : map.tiles()) looks.push_back(tile_look(data, tile, in_group, detail));
    return looks;
}

void settle_all_tiles(const GameData& data, MapGrid& map) {
    std::unordered_map<int, const BuildingRecord*> first_at;
    for (const BuildingRecord& b : data.owned_buildings) {
        // Without this check an outside x would land in another row: with a width of 50, (50, 0)
        // gives index 50, which is tile (0, 1).
        if (b.x < 0 || b.y < 0 || b.x >= kMapSize || b.y >= kMapSize) continue;
        // `emplace` keeps an existing entry, so the earliest building on a tile wins, as in
        // first_building_at.
        first_at.emplace(static_cast<int>(b.y * kMapSize + b.x), &b);
    }
    for (MapTile& tile : map.tiles()) {
        auto it = first_at.find(tile.y * kMapSize + tile.x);
        apply_branch(tile, it == first_at.end() ? nullptr : it->second);
        settle_residents(tile);
    }
}

void update_all_tile_colors(Game& game) {
    settle_all_tiles(game.data, game.map);
    game.events().tiles_changed();
}

// The type is set before update_style because settling depends on it. For the branch name to
// appear, the building's record must already be in the list.
void occupy_tile(Game& game, MapTile& tile, std::string_view owner, std::string_view building) {
    tile.map_type = TileType::owned;
    tile.owner = std::string(owner);
    tile.building_name = std::string(building);
    update_style(game, tile.x, tile.y);
}

// Coordinates without a tile are ignored, and no event is sent.
void update_style(Game& game, int x, int y) {
    if (MapTile* tile = game.map.at(x, y)) {
        settle_tile_fields(game.data, *tile);
        game.events().tile_changed(x, y);
    }
}

}  // namespace mg
