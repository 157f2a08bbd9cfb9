// How a tile looks: background, borders, text, text size and colour, hover text.
#include "views/tile_look.hpp"

#include <string>
#include <unordered_map>

#include "state/tile_fields.hpp"

namespace mg {

namespace {

constexpr std::string_view kResidentsOwner = "住民";
constexpr std::string_view kResidentsBuilding = "住居";

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. The two
// characters of 住民 take six bytes but count as 2, so Japanese text is not measured as three times
// too long.
std::size_t code_points(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

TileLook tile_look(const GameData& data, const MapTile& tile, const GroupCheck& in_group, LookDetail detail) {
    TileLook look;
    // The landmark test comes first, so a landmark part gets its look from here whatever its map
    // type is.
    if (tile.is_landmark_part) {
        look.background = data.current_company().color;
        look.gold_border = true;
        look.text = tile.landmark_name + "\n(" + tile.owner + ")";
    } else if (tile.map_type == TileType::residential) {
        look.background = "lightblue";
        const std::string owner = tile.owner.empty() ? std::string(kResidentsOwner) : tile.owner;
        const std::string building = tile.building_name.empty() ? std::string(kResidentsBuilding) : tile.building_name;
        look.text = building + "\n(" + owner + ")";
    } else if (tile.map_type == TileType::empty) {
        look.background = "green";
    } else if (tile.map_type == TileType::owned) {
        if (const CompanyRecord* direct = data.player_companies.find(tile.owner)) {
            look.background = direct->color;
        } else if (in_group && in_group(tile.owner)) {
            look.background = data.sub_company_color;
        } else {
            look.background = data.rival_color;
        }
        look.text = tile.building_name + "\n";
        // A branch name takes the owner's place, in square brackets instead of round ones.
        // Building A with branch B at level 3 reads "A", then "[B] Lv.3" on the next line; level 1
        // is not shown.
        look.text += tile.branch_name.empty() ? "(" + tile.owner + ")" : "[" + tile.branch_name + "]";
        if (tile.level > 1) look.text += " Lv." + std::to_string(tile.level);
    }

    // Only one border can show, so a tile with several marks takes the first in this order:
    // transfer, acquisition, rename.
    if (tile.is_selected_for_transfer) look.selection_border = "yellow";
    else if (tile.is_selected_for_acquisition) look.selection_border = "red";
    else if (tile.is_selected_for_rename) look.selection_border = "cyan";

    if (!look.text.empty()) {
        // The count covers the whole text with its line break and brackets: 20 characters still
        // get 8 px, 21 get 6.
        look.font_px = tile.is_landmark_part ? 10 : (code_points(look.text) > 20 ? 6 : 8);
        look.text_color = tile.branch_name.empty() ? "white" : "yellow";
    }
    if (detail == LookDetail::full) look.tooltip = get_tooltip(tile);
    return look;
}

std::vector<TileLook> all_tile_looks(const GameData& data, const MapGrid& map, const GroupCheck& in_group,
                                     LookDetail detail) {
    // Remembers answers for this one call only, so a change in group membership shows at the next
    // call. The lambda holds the map and in_group by reference and must not outlive this function.
    std::unordered_map<std::string, bool> membership;
    GroupCheck remembered = [&](std::string_view owner) {
        auto it = membership.find(std::string(owner));
        if (it != membership.end()) return it->second;
        // The wrapper itself is never empty, so a missing in_group has to be caught here, where it
        // counts as not a member.
        const bool member = in_group && in_group(owner);
        membership.emplace(std::string(owner), member);
        return member;
    };
    std::vector<TileLook> looks;
    looks.reserve(map.tiles().size());
    for (const MapTile& tile : map.tiles()) looks.push_back(tile_look(data, tile, remembered, detail));
    return looks;
}

}  // namespace mg
