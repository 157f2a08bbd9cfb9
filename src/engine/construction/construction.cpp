// Erecting buildings for the current company and raising their level.
#include "construction/construction.hpp"

#include <algorithm>
#include <string>

#include "construction/map_modes.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

constexpr std::string_view kOwnBuildingsOnly = "自社物件のみアップグレード可能です。";

std::string cash_short_text(double price) { return "現金が不足しています。必要額: " + format_yen(price); }

// The record of the building standing on (x, y): the first one at those coordinates.
template <class Data>
auto* first_building_at(Data& data, int x, int y) {
    // A const Data yields a read-only record for request_upgrade, a mutable one lets
    // handle_upgrade_mode write the level. Don't keep the pointer across a change to
    // owned_buildings.
    auto& list = data.owned_buildings;
    auto it = std::find_if(list.begin(), list.end(), [&](const BuildingRecord& b) { return b.x == x && b.y == y; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

void handle_build_mode(Game& game, int x, int y) {
    MapTile* tile = game.map.at(x, y);
    if (!tile || !game.modes.selected_building_info) return;
    GameData& data = game.data;
    const BuildSelection& sel = *game.modes.selected_building_info;
    const std::string& builder = data.current_player_company_name;

    // Building over homes costs ten times the listed price: a cost of 5,000,000 becomes
    // 50,000,000. The same figure is used for the cash check and the deduction.
    const double multiplier = tile->map_type == TileType::residential ? 10 : 1;
    const double price = sel.cost * multiplier;

    if (sel.limit > 0) {
        // Only this company's buildings of the same name count, and a limit of 0 or less means no
        // limit. With a limit of 2, the second building passes (1 < 2) and the third is refused (2
        // >= 2).
        const auto count = std::count_if(data.owned_buildings.begin(), data.owned_buildings.end(),
                                         [&](const BuildingRecord& b) { return b.owner == builder && b.name == sel.name; });
        if (count >= sel.limit) {
            game.events().status("「" + sel.name + "」は1社につき" + std::to_string(sel.limit) + "棟までしか建設できません。");
            return;
        }
    }
    if (tile->map_type != TileType::empty && tile->map_type != TileType::residential) return;
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return;
    if (rec->cash < price) {
        game.events().status(cash_short_text(price));
        return;
    }

    rec->cash -= price;
    if (tile->map_type == TileType::residential) {
        // The old records at this spot must go before the new one is added, because
        // first_building_at returns the first match and would otherwise find the replaced home.
        std::erase_if(data.owned_buildings, [&](const BuildingRecord& b) { return b.x == x && b.y == y; });
    }

    BuildingRecord b = new_building_record(sel.name, builder, sel.type, x, y);
    using K = BuildingKey;
    // A field filled in here also gets its key added, as handle_upgrade_mode does for the level;
    // stock applies to commercial buildings only and population to residential ones only.
    b.keys.add(K::level);
    if (sel.category() == BuildingCategory::commercial) {
        b.products_in_stock = 0;
        b.keys.add(K::products_in_stock);
    }
    if (sel.category() == BuildingCategory::residential) {
        b.population = sel.population;
        b.keys.add(K::population);
    }
    data.owned_buildings.push_back(std::move(b));

    tile->level = 1;
    place_building(game, *tile, builder, sel.name);
    data.complete_current_company();
    game.events().panel_changed();

    // Reached only after a successful build, since each refusal returns earlier. Other buildings
    // leave the mode open for further clicks, but a brand leaves it once its count reaches 5. This
    // has to stay last: the cleanup resets the selection that sel and counted refer to.
    BuildSelection& counted = *game.modes.selected_building_info;
    if (counted.is_brand) {
        counted.built_count += 1;
        if (counted.built_count >= 5) cleanup_current_mode(game);
    }
}

Request<UpgradeQuote> request_upgrade(const Game& game, int x, int y) {
    Request<UpgradeQuote> request;
    UpgradeQuote& q = request.quote;
    const MapTile* tile = game.map.at(x, y);
    if (!tile) return request;
    const GameData& data = game.data;
    if (tile->map_type != TileType::owned || tile->owner != data.current_player_company_name)
        return refused_with_status<UpgradeQuote>(std::string(kOwnBuildingsOnly));
    if (tile->level >= kMaxLevel)
        return refused_with_status<UpgradeQuote>("「" + tile->building_name + "」はこれ以上アップグレードできません（最高レベル " +
                                                 format_count(kMaxLevel) + "）。");
    const BuildingRecord* record = first_building_at(data, x, y);
    const double value = record ? data.get_building_value(record->kind()) : 0;
    // Half the building's value for each level already reached: a value of 1,000,000 at level 3
    // costs 1,000,000 × 3 × 0.5 = 1,500,000.
    q.price = value * static_cast<double>(tile->level) * 0.5;
    q.next_level = tile->level + 1;
    q.affordable = data.current_company().cash >= q.price;
    if (q.affordable) {
        request.question = MessageBox{BoxKind::question, "アップグレード確認",
                                      "「" + tile->building_name + "」をレベル" + std::to_string(q.next_level) +
                                          "にアップグレードしますか？\nコスト: " + format_yen(q.price)};
    }
    return request;
}

ActionResult handle_upgrade_mode(Game& game, int x, int y, bool answer_yes) {
    MapTile* tile = game.map.at(x, y);
    if (!tile) return {};
    const Request<UpgradeQuote> request = request_upgrade(game, x, y);
    if (request.refused()) return refuse(game, *request.refusal);
    const UpgradeQuote& q = request.quote;
    // Lack of cash is handled before the answer is looked at, as no question is asked in that
    // case. The cleanup sends its own status text, so the cash message has to follow it.
    if (!q.affordable) {
        cleanup_current_mode(game);
        game.events().status(cash_short_text(q.price));
        return {};
    }
    if (!answer_yes) {
        cleanup_current_mode(game);
        return {};
    }

    GameData& data = game.data;
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return {};
    rec->cash -= q.price;
    data.complete_current_company();
    tile->level += 1;
    if (BuildingRecord* record = first_building_at(data, x, y)) {
        // The tile's level is the one that counts for pricing and the maximum; the record receives
        // a copy so the two agree.
        record->level = tile->level;
        record->keys.add(BuildingKey::level);
    }
    refresh_tile(game, x, y);
    game.events().panel_changed();
    cleanup_current_mode(game);
    game.events().status("「" + tile->building_name + "」をレベル" + std::to_string(tile->level) + "にアップグレードしました。");
    return ActionResult::done();
}

}  // namespace mg
