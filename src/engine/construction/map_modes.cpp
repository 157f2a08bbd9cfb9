// The map's interaction modes: entering and leaving them, tile clicks and keys.
#include "construction/map_modes.hpp"

#include <algorithm>
#include <string>

#include "construction/construction.hpp"
#include "construction/landmarks.hpp"
#include "game.hpp"
#include "map/zoom.hpp"
#include "sim/valuation.hpp"
#include "state/build_menu.hpp"
#include "state/tile_fields.hpp"

namespace mg {

namespace {

// Runs the map's interaction modes, turning button presses, tile clicks and keys into building,
// selecting or carrying out an action. set_mode enters a mode and cleanup_current_mode leaves it,
// and the state they share is game.modes together with the selection flags on the tiles. Clicks
// either act at once or toggle tiles in the mode's list, and Enter then acts on that list. Where
// the player must be asked something first, request_tile_click and return_key_request work out the
// question without changing anything, and the answer comes back through on_tile_clicked or on_key.
constexpr std::string_view kNoMessage = "メッセージ: なし";

using TileList = std::vector<std::pair<int, int>>;
using SelectionFlag = bool MapTile::*;

// Clears the flag of every listed tile that exists, redraws it and empties the list.
void discard_selection(Game& game, TileList& list, SelectionFlag flag) {
    // The list is only read in this loop and emptied afterwards. Coordinates without a tile are
    // skipped, and each flag is cleared before the redraw so that the tile is refreshed in its
    // unselected state.
    for (auto [x, y] : list) {
        if (MapTile* tile = game.map.at(x, y)) {
            tile->*flag = false;
            refresh_tile(game, x, y);
        }
    }
    list.clear();
}

// Selects an unselected tile (appended to the list) or deselects a selected one.
void toggle_selection(Game& game, MapTile& tile, TileList& list, SelectionFlag flag) {
    const std::pair<int, int> at{tile.x, tile.y};
    // The flag and the list must agree: a tile is flagged exactly while its coordinates are
    // listed. Changing one without the other would leave a marked tile that Enter ignores, or an
    // unmarked one that it acts on.
    if (!(tile.*flag)) {
        tile.*flag = true;
        list.push_back(at);
    } else {
        tile.*flag = false;
        list.erase(std::remove(list.begin(), list.end(), at), list.end());
    }
    refresh_tile(game, tile.x, tile.y);
}

// A tile of the current company's own buildings; a landmark is not one of them.
bool own_building(const Game& game, const MapTile& tile) {
    return tile.map_type == TileType::owned && tile.owner == game.data.current_player_company_name && !tile.is_landmark_part;
}

void handle_transfer_selection(Game& game, MapTile& tile) {
    if (own_building(game, tile))
        toggle_selection(game, tile, game.modes.selected_tiles_for_transfer, &MapTile::is_selected_for_transfer);
}

void handle_acquire_selection(Game& game, MapTile& tile) {
    // A rival's building qualifies, but not one of the player's own group. Unlike the other
    // selection modes, a click on anything else gets a status text.
    if (tile.map_type == TileType::owned && tile.owner != game.data.current_player_company_name && !tile.is_landmark_part &&
        !is_player_group_company(game.data, tile.owner)) {
        toggle_selection(game, tile, game.modes.selected_tiles_for_acquisition, &MapTile::is_selected_for_acquisition);
    } else {
        game.events().status("ライバル企業の建物を選択してください。");
    }
}

void handle_rename_selection(Game& game, MapTile& tile) {
    if (own_building(game, tile))
        toggle_selection(game, tile, game.modes.selected_tiles_for_rename, &MapTile::is_selected_for_rename);
}

void handle_delete_selection(Game& game, MapTile& tile) {
    // Demolition borrows the transfer mode's list and flag. The two can't mix, because set_mode
    // clears the selection whenever one mode replaces the other.
    if (own_building(game, tile))
        toggle_selection(game, tile, game.modes.selected_tiles_for_transfer, &MapTile::is_selected_for_transfer);
}

// The status text on entering a mode (the first of two for a landmark).
std::string entry_text(const Game& game, MapMode mode, const std::optional<BuildSelection>& info) {
    const std::string name = info ? info->name : std::string();
    switch (mode) {
        case MapMode::none: return {};
        case MapMode::build: return "建設モード: " + name + " を選択中。(ESCでキャンセル)";
        case MapMode::build_landmark: {
            // 1x1 stands in when the name has no entry in landmark_data.
            std::pair<std::int64_t, std::int64_t> size{1, 1};
            if (const LandmarkInfo* landmark = game.data.landmark_data.find(name)) size = landmark->size;
            return name + " (" + std::to_string(size.first) + "x" + std::to_string(size.second) +
                   ") の建設場所を選択... (ESCでキャンセル)";
        }
        case MapMode::transfer: return "事業譲渡モード: 譲渡する建物を選択。(ESCでキャンセル)";
        case MapMode::acquire: return "店舗買収モード: 買収する建物を選択。(ESCでキャンセル)";
        case MapMode::rename: return "建物名変更モード: 変更する建物を選択。(ESCでキャンセル)";
        case MapMode::remove: return "建物削除モード: 削除する建物を選択。(ESCでキャンセル)";
        case MapMode::expand: return "増築モード: 建物をクリック。(ESCでキャンセル)";
        case MapMode::upgrade: return "アップグレードモード: 建物をクリック。(ESCでキャンセル)";
    }
    return {};
}

}  // namespace

std::optional<BuildSelection> catalogue_selection(const Game& game, std::string_view name) {
    const BuildingInfo* info = game.data.building_data_info.find(name);
    if (!info) return std::nullopt;
    BuildSelection s;
    s.name = std::string(name);
    s.cost = info->cost;
    s.type = info->type;
    s.population = info->population;
    s.limit = info->limit;
    return s;
}

std::optional<BuildSelection> brand_selection(const Game& game, std::string_view name) {
    const BrandRecord* brand = game.data.restaurant_brands.find(name);
    if (!brand) return std::nullopt;
    BuildSelection s;
    s.name = std::string(name);
    s.cost = brand->cost;
    // A brand has no type of its own in this selection, so it is built as a commercial building.
    // Its limit and population keep the defaults of BuildSelection.
    s.type = building_type(BuildingCategory::commercial);
    s.is_brand = true;
    return s;
}

bool press_build_button(Game& game, std::string_view name) {
    MapModeState& m = game.modes;
    add_missing_build_buttons(game.data, m);
    // Run before the lookup below, so that added_button can also find buttons that were still
    // missing.
    if (std::optional<BuildSelection> row = catalogue_selection(game, name)) {
        // The catalogue is searched first and wins when a brand has the same name. Clearing the
        // active brand keeps on_tile_clicked from crediting later builds to the button pressed
        // before.
        m.active_brand_button.clear();
        set_mode(game, MapMode::build, std::move(row));
        return true;
    }
    const BuildSelection* button = m.added_button(name);
    if (!button || !button->is_brand) return false;
    m.active_brand_button = std::string(name);
    // The mode receives a copy of the button, including its built_count, so a brand's progress
    // carries on from where the button stands.
    set_mode(game, MapMode::build, *button);
    return true;
}

std::string_view mode_button_label(const MapModeState& modes, ModeButton button) {
    const MapMode mode = modes.current_mode;
    switch (button) {
        // The label switches to its execute wording only while the button's own mode is on,
        // telling the player that Enter now carries out the selection.
        case ModeButton::transfer: return mode == MapMode::transfer ? "譲渡を実行(Enter)" : "事業譲渡 (個別選択)";
        case ModeButton::acquire: return mode == MapMode::acquire ? "買収を実行(Enter)" : "店舗買収";
        case ModeButton::rename: return mode == MapMode::rename ? "名前変更を実行(Enter)" : "建物名変更";
        case ModeButton::remove: return mode == MapMode::remove ? "削除を実行(Enter)" : "建物削除";
    }
    return {};
}

void set_mode(Game& game, MapMode mode, std::optional<BuildSelection> building_info) {
    // Choosing the current mode again switches it off. Building and landmark placement are exempt,
    // because a second press may bring a different building, which has to replace the current one.
    if (mode == game.modes.current_mode && mode != MapMode::build && mode != MapMode::build_landmark) {
        cleanup_current_mode(game);
        return;
    }
    // The old mode must be cleaned up while current_mode still names it, since that decides which
    // selection is discarded. building_info is held by value, so resetting the stored selection
    // doesn't touch it. The cleanup also sends the empty message, which the entry text then
    // replaces.
    cleanup_current_mode(game);
    game.modes.current_mode = mode;
    game.modes.selected_building_info = std::move(building_info);
    const std::optional<BuildSelection>& info = game.modes.selected_building_info;
    if (const std::string text = entry_text(game, mode, info); !text.empty()) game.events().status(text);
    if (mode == MapMode::build_landmark)
        game.events().status("ランドマーク建設モード: " + (info ? info->name : std::string()) +
                             " を建設する場所を選んでください。");
}

void cleanup_current_mode(Game& game) {
    MapModeState& m = game.modes;
    // Only the list belonging to the current mode is discarded, so current_mode may be reset only
    // after this. Transfer and demolition share a list and therefore a branch.
    if (m.current_mode == MapMode::transfer || m.current_mode == MapMode::remove)
        discard_selection(game, m.selected_tiles_for_transfer, &MapTile::is_selected_for_transfer);
    else if (m.current_mode == MapMode::acquire)
        discard_selection(game, m.selected_tiles_for_acquisition, &MapTile::is_selected_for_acquisition);
    else if (m.current_mode == MapMode::rename)
        discard_selection(game, m.selected_tiles_for_rename, &MapTile::is_selected_for_rename);
    m.current_mode = MapMode::none;
    m.selected_building_info.reset();
    // Sent on each call, even when no mode was on. Callers with a result to report must send their
    // status text after the cleanup, or this one replaces it.
    game.events().status(kNoMessage);
}

Request<> request_tile_click(const Game& game, int x, int y) {
    Request<> request;
    // Only the question is passed on. A refusal is dropped here and reported when the click itself
    // reaches handle_upgrade_mode, which checks again.
    if (game.modes.current_mode == MapMode::upgrade) request.question = request_upgrade(game, x, y).question;
    return request;
}

ActionResult on_tile_clicked(Game& game, int x, int y, const Answer<>& answer) {
    MapTile* tile = game.map.at(x, y);
    if (!tile) return {};
    const MapMode mode = game.modes.current_mode;
    ActionResult result;
    if (mode == MapMode::build) {
        MapModeState& m = game.modes;
        // Worked out before the build, because the build that brings a brand's count to 5 ends the
        // mode and resets the selection read here.
        const bool counts_for_button = m.selected_building_info && m.selected_building_info->is_brand &&
                                       m.selected_building_info->name == m.active_brand_button;
        const bool was_built_on = tile->map_type == TileType::owned;
        handle_build_mode(game, x, y);
        // handle_build_mode returns nothing, so success is read off the tile: it wasn't owned
        // before the click and is now. A refused build leaves its type unchanged.
        result.changed = !was_built_on && tile->map_type == TileType::owned;
        if (counts_for_button && result.changed)
            if (BuildSelection* button = m.added_button(m.active_brand_button)) button->built_count += 1;
    } else if (mode == MapMode::build_landmark) {
        result = handle_build_landmark(game, x, y);
    } else if (mode == MapMode::transfer) {
        handle_transfer_selection(game, *tile);
    } else if (mode == MapMode::acquire) {
        handle_acquire_selection(game, *tile);
    } else if (mode == MapMode::rename) {
        handle_rename_selection(game, *tile);
    } else if (mode == MapMode::remove) {
        handle_delete_selection(game, *tile);
    } else if (mode == MapMode::upgrade) {
        result = handle_upgrade_mode(game, x, y, answer.yes);
    } else {
        game.events().status(get_tooltip(*tile));
    }
    return result;
}

ReturnRequest return_key_request(const Game& game) {
    const MapModeState& m = game.modes;
    // Returned as it is, with nothing to ask, when the mode has no Enter action or nothing is
    // selected.
    ReturnRequest r;
    switch (m.current_mode) {
        case MapMode::transfer: {
            if (m.selected_tiles_for_transfer.empty()) break;
            std::vector<std::string> candidates = transfer_candidates(game.data);
            if (candidates.empty()) break;  // Return says there is none and leaves the mode
            r.quote.ask = ReturnAsk::subsidiary;
            r.choice = Choice{std::string(kTransferChoiceTitle), std::string(kTransferChoiceLabel), std::move(candidates), 0};
            break;
        }
        case MapMode::acquire:
            if (m.selected_tiles_for_acquisition.empty()) break;
            // The quote is stored even when the cash falls short, but only an affordable one asks
            // for a destination. carry_out_selection uses that difference to tell whether a dialog
            // was shown.
            r.quote.acquisition = quote_acquisition(game);
            if (r.quote.acquisition.affordable) {  // short of cash: said at once
                r.quote.ask = ReturnAsk::destination;
                r.choice = Choice{std::string(kBulkAcquireTitle), {}, r.quote.acquisition.destinations, 0};
            }
            break;
        case MapMode::rename:
            if (m.selected_tiles_for_rename.empty()) break;
            r.quote.ask = ReturnAsk::name;
            r.quote.rename = rename_prompt(game);
            break;
        case MapMode::remove:
            if (m.selected_tiles_for_transfer.empty()) break;
            r.quote.ask = ReturnAsk::confirm;
            r.question = delete_question(game);
            break;
        default:
            break;
    }
    return r;
}

namespace {

// Return: the current mode's execution on its selection, with the answer to what was asked.
ActionResult carry_out_selection(Game& game, const ReturnAnswer& answer) {
    const MapModeState& m = game.modes;
    switch (m.current_mode) {
        case MapMode::transfer:
            // Enter with nothing selected does nothing and keeps the mode on; the other modes
            // below follow the same rule.
            if (m.selected_tiles_for_transfer.empty()) return {};
            return execute_transfer(game, answer.picked);
        case MapMode::acquire: {
            if (m.selected_tiles_for_acquisition.empty()) return {};
            // The price stays the one the dialog showed, though months may have passed under it.
            const bool dialog_shown = answer.asked.quote.ask == ReturnAsk::destination;
            // Without a dialog the selection is priced now and any picked destination is ignored,
            // so a purchase can't go ahead on a choice the player was never offered.
            return execute_bulk_acquisition(game, dialog_shown ? answer.asked.quote.acquisition : quote_acquisition(game),
                                            dialog_shown ? answer.picked : std::nullopt);
        }
        case MapMode::rename:
            if (m.selected_tiles_for_rename.empty()) return {};
            return execute_bulk_rename(game, answer.picked);
        case MapMode::remove:
            if (m.selected_tiles_for_transfer.empty()) return {};
            return execute_bulk_delete(game, answer.yes);
        default:
            return {};
    }
}

}  // namespace

ActionResult on_key(Game& game, GameKey key, const ReturnAnswer& answer) {
    switch (key) {
        case GameKey::escape:
            // Escape drops the selection along with the mode, and the answer passed in is not
            // used.
            cleanup_current_mode(game);
            break;
        case GameKey::enter:
            return carry_out_selection(game, answer);
        case GameKey::zoom_in:
        case GameKey::zoom_out: {
            const double before = game.scale;
            game.scale = key == GameKey::zoom_in ? zoom_in(game.scale) : zoom_out(game.scale);
            // The map is redrawn only when the scale really changed; a zoom step that returns the
            // same value sends no event.
            if (game.scale != before) game.events().tiles_changed();
            break;
        }
    }
    return {};
}

}  // namespace mg
