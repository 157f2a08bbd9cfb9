// Tools that act on many buildings at once: transfer to a subsidiary, acquisition, renaming
// and demolition of the tiles selected in their map modes, and the bulk transfer by kind.
#include "construction/bulk_tools.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "construction/map_modes.hpp"
#include "sim/valuation.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Applies one operation to many buildings at once, taking its tiles either from the selections
// kept in the game's modes or, for the bulk transfer, from the building records that match given
// criteria. A building exists twice, as a record in owned_buildings and as a map tile, joined only
// by coordinates, so the changes are made to both. Functions that run on a selection look at each
// tile again, since it may have changed hands since it was clicked. They then leave the map mode
// and report the outcome as a status text.
constexpr std::string_view kNoSubsidiary = "譲渡可能な子会社（直系）がありません。";

// The building record of a tile: the first whose coordinates are the tile's.
BuildingRecord* record_at(GameData& data, int x, int y) {
    // The pointer returned leads into owned_buildings, so it must not be kept across a change to
    // that list; the bulk delete reads its record before erasing.
    for (BuildingRecord& b : data.owned_buildings)
        if (b.x == x && b.y == y) return &b;
    return nullptr;
}
const BuildingRecord* record_at(const GameData& data, int x, int y) {
    for (const BuildingRecord& b : data.owned_buildings)
        if (b.x == x && b.y == y) return &b;
    return nullptr;
}

// A tile the current company may still transfer, rename or demolish: its own building, not a
// landmark. Re-checked at execution, since the company may have been switched since the click.
bool still_own_building(const Game& game, const MapTile& tile) {
    return tile.map_type == TileType::owned && tile.owner == game.data.current_player_company_name && !tile.is_landmark_part;
}

// A tile that may still be bought: another company's building outside the player's group.
bool still_for_sale(const Game& game, const MapTile& tile) {
    return tile.map_type == TileType::owned && tile.owner != game.data.current_player_company_name && !tile.is_landmark_part &&
           !is_player_group_company(game.data, tile.owner);
}

// The value of one level of the building on a tile: its record's kind, else the tile's name.
double kind_value(const GameData& data, const MapTile& tile) {
    // Going by the record's kind keeps the value the same after a rename, which changes the shown
    // name. The tile's name is the fallback for a tile without a record.
    const BuildingRecord* b = record_at(data, tile.x, tile.y);
    return data.get_building_value(b ? std::string_view(b->kind()) : std::string_view(tile.building_name));
}

// Moves the building on (x, y) to the subsidiary: record and tile change owner, the sales office
// lets go of it. No money moves.
void move_building(Game& game, int x, int y, const std::string& to) {
    // Record and tile are looked up separately, and each is updated if present, so one without the
    // other is still moved.
    if (BuildingRecord* b = record_at(game.data, x, y)) {
        b->owner = to;
        b->branch_name.clear();
        // The key goes together with the text, so the record no longer counts as having a branch.
        b->keys.remove(BuildingKey::branch_name);
    }
    if (MapTile* tile = game.map.at(x, y)) {
        tile->owner = to;
        tile->branch_name.clear();
        tile->is_selected_for_transfer = false;
        refresh_tile(game, x, y);
    }
}

bool is_candidate(const GameData& data, const std::string& name) {
    const auto c = transfer_candidates(data);
    return std::find(c.begin(), c.end(), name) != c.end();
}

// A typed name without leading and trailing blanks, the ideographic space among them.
std::string trimmed(std::string_view s) {
    // The ideographic space takes more than one char, so it is compared as a string and removed by
    // its full length; a test of single chars would miss it.
    constexpr std::string_view kWide = "\u3000";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Each pass removes one blank of either sort, so mixed runs go as well. On an empty text
    // neither test holds and the loop ends.
    for (;;) {
        if (!s.empty() && blank(s.front())) s.remove_prefix(1);
        else if (s.starts_with(kWide)) s.remove_prefix(kWide.size());
        else break;
    }
    for (;;) {
        if (!s.empty() && blank(s.back())) s.remove_suffix(1);
        else if (s.ends_with(kWide)) s.remove_suffix(kWide.size());
        else break;
    }
    return std::string(s);
}

}  // namespace

std::vector<std::string> transfer_candidates(const GameData& data) {
    std::vector<std::string> names;
    // Only active companies whose parent is the current company count. A subsidiary of a
    // subsidiary is left out, and so is a joint venture whose partner became the parent.
    for (const auto& [name, sub] : data.sub_companies_data)
        if (sub.active() && sub.parent_company == data.current_player_company_name) names.push_back(name);
    return names;
}

// The candidates are worked out anew, so a receiver that has closed or changed parent since the
// dialog is turned down. Each way out leaves the map mode; a missing or unsuitable receiver does
// so without a text.
ActionResult execute_transfer(Game& game, const std::optional<std::string>& to) {
    if (transfer_candidates(game.data).empty()) {
        cleanup_current_mode(game);
        game.events().status(kNoSubsidiary);
        return {};
    }
    if (!to || !is_candidate(game.data, *to)) {
        cleanup_current_mode(game);
        return {};
    }
    // The loop runs on a copy, so it does not depend on the mode's own list staying unchanged.
    const TileCoords selected = game.modes.selected_tiles_for_transfer;
    std::size_t count = 0;
    for (auto [x, y] : selected) {
        MapTile* tile = game.map.at(x, y);
        if (!tile) continue;
        if (!still_own_building(game, *tile)) continue;
        move_building(game, x, y, *to);
        // Counts the buildings really moved, so the text and the changed flag leave out tiles that
        // were skipped.
        ++count;
    }
    cleanup_current_mode(game);
    refresh_all_tiles(game);
    game.events().status(std::to_string(count) + "件を子会社「" + *to + "」に譲渡しました。");
    ActionResult r;
    r.changed = count > 0;
    return r;
}

// One pass over the current company's records collects which types, brand outlets and names occur;
// the list is built afterwards, so groups without a building do not appear.
std::vector<TransferDialogEntry> transfer_dialog_entries(const GameData& data) {
    std::vector<TransferDialogEntry> entries;
    bool any = false, types[3] = {false, false, false}, restaurant = false;
    std::set<std::string> names;  // ascending by character code
    // The position in this array must match the position in kLabels below, as one index reads
    // both.
    static const char* const kTypes[3] = {"residential", "commercial", "industrial"};
    for (const BuildingRecord& b : data.owned_buildings) {
        if (b.owner != data.current_player_company_name) continue;
        any = true;
        for (int i = 0; i < 3; ++i) types[i] = types[i] || b.type == kTypes[i];
        restaurant = restaurant || data.restaurant_brands.contains(b.name);
        names.insert(b.name);
    }
    // An entry without a criterion is only a line of text; the heading before the single names is
    // another.
    if (!any) return {{"譲渡可能な建物がありません。", std::nullopt}};
    static const char* const kLabels[3] = {"住居", "商業", "工業"};
    for (int i = 0; i < 3; ++i)
        if (types[i]) entries.push_back({std::string(kLabels[i]) + " (全種)", TransferCriterion{"category", kTypes[i]}});
    if (restaurant) entries.push_back({"飲食 (全種)", TransferCriterion{"category", "restaurant"}});
    entries.push_back({"--- 個別指定 ---", std::nullopt});
    // The set holds each name once, so twelve buildings of the same name give one entry.
    for (const std::string& n : names) entries.push_back({n, TransferCriterion{"name", n}});
    return entries;
}

TileCoords bulk_transfer_matches(const GameData& data, const std::vector<TransferCriterion>& criteria) {
    TileCoords found;
    for (const BuildingRecord& b : data.owned_buildings) {
        if (b.owner != data.current_player_company_name) continue;
        // A building is taken when at least one criterion fits and is added once even if several
        // do, so choosing both a type and a name within it does not list the building twice.
        const bool match = std::any_of(criteria.begin(), criteria.end(), [&](const TransferCriterion& c) {
            // The category "restaurant" is no building type: it is tested against the brands by
            // name, as in transfer_dialog_entries. Other categories are compared with the record's
            // type.
            if (c.first == "category")
                return c.second == "restaurant" ? data.restaurant_brands.contains(b.name) : b.type == c.second;
            return c.first == "name" && b.name == c.second;
        });
        if (match) found.emplace_back(static_cast<int>(b.x), static_cast<int>(b.y));
    }
    return found;
}

Request<std::vector<TransferDialogEntry>> request_bulk_transfer(const Game& game,
                                                                const std::vector<TransferCriterion>& criteria) {
    Request<std::vector<TransferDialogEntry>> request;
    request.quote = transfer_dialog_entries(game.data);
    // The choice is left unset when nothing matches or no subsidiary can receive;
    // execute_bulk_transfer gives the texts for those cases.
    if (criteria.empty() || bulk_transfer_matches(game.data, criteria).empty()) return request;
    std::vector<std::string> candidates = transfer_candidates(game.data);
    if (!candidates.empty())
        request.choice = Choice{std::string(kTransferChoiceTitle), std::string(kTransferChoiceLabel), std::move(candidates), 0};
    return request;
}

ActionResult execute_bulk_transfer(Game& game, const std::vector<TransferCriterion>& criteria,
                                   const std::optional<std::string>& to) {
    // The mode can be left at once because the tiles come from the criteria and not from a
    // selection.
    cleanup_current_mode(game);
    if (criteria.empty()) return {};
    const TileCoords found = bulk_transfer_matches(game.data, criteria);
    if (found.empty()) {
        game.events().status("譲渡対象の建物が見つかりませんでした。");
        return {};
    }
    if (transfer_candidates(game.data).empty()) {
        game.events().status(kNoSubsidiary);
        return {};
    }
    // A cancelled choice, or a receiver that is no longer a candidate, ends here without a text
    // and before any building moves.
    if (!to || !is_candidate(game.data, *to)) return {};
    for (auto [x, y] : found) {
        // Landmark tiles have no record, so they never match; a record on a tile stays its building.
        if (const MapTile* tile = game.map.at(x, y); tile && tile->is_landmark_part) continue;
        move_building(game, x, y, *to);
    }
    game.events().status(std::to_string(found.size()) + "件の建物を子会社「" + *to + "」に譲渡しました。");
    game.events().panel_changed();
    refresh_all_tiles(game);
    return ActionResult::done();
}

AcquisitionQuote quote_acquisition(const Game& game) {
    const GameData& data = game.data;
    AcquisitionQuote q;
    q.count = game.modes.selected_tiles_for_acquisition.size();
    // Each building is truncated on its own, and the payment later does the same, so the two sums
    // agree while the tiles stay the same. A value of 33,333 costs 49,999.
    for (auto [x, y] : game.modes.selected_tiles_for_acquisition)
        if (const MapTile* tile = game.map.at(x, y)) q.total += std::trunc(1.5 * kind_value(data, *tile));
    q.affordable = data.current_company().cash >= q.total;
    q.text = std::to_string(q.count) + "件の店舗をまとめて買収します。\n合計コスト: " + format_yen(q.total) +
             "\n\n移譲先の会社を選択してください:";
    q.destinations.push_back(data.current_player_company_name);
    // Every active subsidiary is offered here, not just the direct ones that a transfer allows.
    for (const auto& [name, sub] : data.sub_companies_data)
        if (sub.active()) q.destinations.push_back(name);
    return q;
}

ActionResult execute_bulk_acquisition(Game& game, const AcquisitionQuote& quote,
                                      const std::optional<std::string>& destination) {
    GameData& data = game.data;
    CompanyRecord* rec = data.current_company_record();
    // The cash must cover the quoted total, even if fewer buildings turn out to be for sale. This
    // exit leaves the map mode and its selection in place, unlike the one below.
    if (!rec || rec->cash < quote.total) {
        game.events().status("現金が不足しています。必要総額: " + format_yen(quote.total));
        return {};
    }
    const auto& offered = quote.destinations;
    if (!destination || std::find(offered.begin(), offered.end(), *destination) == offered.end()) {
        cleanup_current_mode(game);
        return {};
    }
    // Only the buildings still for sale are bought and paid for at the quoted price: one that
    // joined the group or came down while the dialog was open costs nothing.
    const TileCoords selected = game.modes.selected_tiles_for_acquisition;
    // The price is summed in a pass of its own before anything changes hands, because a building
    // given to its new owner may no longer pass the for-sale test.
    double paid = 0;
    for (auto [x, y] : selected)
        if (const MapTile* tile = game.map.at(x, y); tile && still_for_sale(game, *tile))
            paid += std::trunc(1.5 * kind_value(data, *tile));
    // The current company pays, even when the buildings go to one of the subsidiaries.
    rec->cash -= paid;
    data.complete_current_company();
    std::size_t bought = 0;
    for (auto [x, y] : selected) {
        MapTile* tile = game.map.at(x, y);
        if (!tile) continue;
        // The mark is cleared before the test, so a tile that is no longer for sale loses it as
        // well.
        tile->is_selected_for_acquisition = false;
        if (!still_for_sale(game, *tile)) {
            refresh_tile(game, x, y);
            continue;
        }
        ++bought;
        // The seller receives the plain value while the buyer pays one and a half times as much: a
        // building worth 50,000 costs 75,000 and brings its owner 50,000. An owner found in
        // neither company list receives nothing.
        const double value = kind_value(data, *tile);
        if (CompanyRecord* seller = data.rival_companies.find(tile->owner)) {
            seller->cash = saturated_yen(seller->cash + value);
            seller->keys.add(CompanyKey::cash);
        } else if (CompanyRecord* sub = data.sub_companies_data.find(tile->owner)) {
            sub->cash = saturated_yen(sub->cash + value);
            sub->keys.add(CompanyKey::cash);
        }
        if (BuildingRecord* b = record_at(data, x, y)) b->owner = *destination;
        tile->owner = *destination;
        refresh_tile(game, x, y);
    }
    game.events().panel_changed();
    cleanup_current_mode(game);
    game.events().status(std::to_string(bought) + "件の店舗を「" + *destination + "」へ移譲しました。");
    return ActionResult::done();
}

RenamePrompt rename_prompt(const Game& game) {
    const TileCoords& selected = game.modes.selected_tiles_for_rename;
    RenamePrompt p;
    p.title = "建物名一括変更 (" + std::to_string(selected.size()) + "件)";
    // The first selected tile supplies the suggested name; without a selection, or with that tile
    // off the map, the field keeps its initial value.
    if (!selected.empty())
        if (const MapTile* tile = game.map.at(selected.front().first, selected.front().second)) p.prefill = tile->building_name;
    return p;
}

ActionResult execute_bulk_rename(Game& game, const std::optional<std::string>& name) {
    // No answer and a name made only of blanks are treated alike, as a cancellation.
    const std::string new_name = name ? trimmed(*name) : std::string();
    if (new_name.empty()) {
        cleanup_current_mode(game);
        game.events().status("名前の変更をキャンセルしました。");
        return {};
    }
    const TileCoords selected = game.modes.selected_tiles_for_rename;
    std::size_t count = 0;
    for (auto [x, y] : selected) {
        MapTile* tile = game.map.at(x, y);
        if (!tile) continue;
        tile->is_selected_for_rename = false;
        if (still_own_building(game, *tile)) {
            if (BuildingRecord* b = record_at(game.data, x, y)) {
                // The kind stays with the building: a record without one gets it before the name changes.
                if (!b->keys.has(BuildingKey::internal_name)) {
                    // Copied while the name is still the old one. On a second rename the key is
                    // already there, so the first kind is kept and not replaced by a name the
                    // player made up.
                    b->internal_name = b->name;
                    b->keys.add(BuildingKey::internal_name);
                }
                b->name = new_name;
            }
            tile->building_name = new_name;
            // A tile without a record is renamed and counted too.
            ++count;
        }
        refresh_tile(game, x, y);
    }
    cleanup_current_mode(game);
    game.events().status(std::to_string(count) + "件の建物名を「" + new_name + "」に変更しました。");
    ActionResult r;
    r.changed = count > 0;
    return r;
}

// Counts the transfer selection, because demolition works on the same list of tiles as the
// transfer.
MessageBox delete_question(const Game& game) {
    return {BoxKind::question, "確認",
            std::to_string(game.modes.selected_tiles_for_transfer.size()) + "件の建物を削除しますか？\n（資産価値の50%が戻ります）"};
}

ActionResult execute_bulk_delete(Game& game, bool answer_yes) {
    if (!answer_yes) {
        cleanup_current_mode(game);
        return {};
    }
    GameData& data = game.data;
    const TileCoords selected = game.modes.selected_tiles_for_transfer;
    double refund = 0;
    std::size_t demolished = 0;
    for (auto [x, y] : selected) {
        MapTile* tile = game.map.at(x, y);
        if (!tile) continue;
        tile->is_selected_for_transfer = false;
        if (!still_own_building(game, *tile)) {
            refresh_tile(game, x, y);
            continue;
        }
        // The refund has to be read before the record is erased below. A building worth 50,000 per
        // level at level 3 returns 75,000. A tile without a record adds nothing to the refund but
        // is still cleared and counted.
        if (const BuildingRecord* b = record_at(data, x, y))
            refund += data.get_building_value(b->kind()) * static_cast<double>(b->level) * 0.5;
        ++demolished;
        // Removes every record at these coordinates, so that none is left pointing at a tile that
        // is now empty.
        std::erase_if(data.owned_buildings, [cx = x, cy = y](const BuildingRecord& b) { return b.x == cx && b.y == cy; });
        tile->map_type = TileType::empty;
        tile->owner.clear();
        tile->building_name.clear();
        tile->level = 1;
        refresh_tile(game, x, y);
    }
    // The refund is credited once, as a sum after the loop, to the company that is current now,
    // which is also the one whose ownership the loop tested.
    if (CompanyRecord* rec = data.current_company_record()) rec->cash = saturated_yen(rec->cash + refund);
    data.complete_current_company();
    game.events().panel_changed();
    cleanup_current_mode(game);
    game.events().status(std::to_string(demolished) + "件の建物を削除し、" + format_yen(refund) + "が戻りました。");
    return ActionResult::done();
}

}  // namespace mg
