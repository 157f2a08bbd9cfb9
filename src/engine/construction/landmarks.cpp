// Landmark projects: the landmark dialog's list and laying a landmark over its footprint.
#include "construction/landmarks.hpp"

#include <algorithm>

#include "construction/map_modes.hpp"
#include "state/tile_fields.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Lists the landmarks a company may build, previews where one would stand and lays it over the
// map. A landmark is on offer while it is unbuilt and its required research is among the unlocked
// techs. Accepting the dialog stores the landmark's name in the placement mode, and both the
// preview and the click look it up again in landmark_data by that name. They share one test for
// free land, so the preview and the actual build agree on where it fits. The click pays, marks the
// landmark built, claims its tiles and ends the mode.
bool unlocked(const GameData& data, std::string_view key) {
    return std::find(data.unlocked_techs.begin(), data.unlocked_techs.end(), key) != data.unlocked_techs.end();
}

bool listed(const GameData& data, std::string_view name) {
    const LandmarkInfo* l = data.landmark_data.find(name);
    return l && !l->is_built && unlocked(data, l->research_required);
}

// Every tile of the rectangle lies on the map and is empty land (no residents, building or landmark).
bool footprint_is_free(const MapGrid& map, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // A 3x2 landmark at (4,5) covers x 4 to 6 and y 5 to 6. A missing tile counts as occupied, so
    // a rectangle reaching past the edge is rejected at the first such tile.
    for (std::int64_t ty = y; ty < y + h; ++ty) {
        for (std::int64_t tx = x; tx < x + w; ++tx) {
            const MapTile* tile = map.at(static_cast<int>(tx), static_cast<int>(ty));
            if (!tile || tile->map_type != TileType::empty) return false;
        }
    }
    return true;
}

}  // namespace

Request<LandmarkView> request_landmark(const Game& game, std::string_view selected) {
    const GameData& data = game.data;
    Request<LandmarkView> request;
    std::vector<LandmarkEntry>& entries = request.quote.entries;
    Choice names;
    for (const auto& [name, l] : data.landmark_data) {
        if (!listed(data, name)) continue;
        entries.push_back({name, name + " (コスト: " + format_yen(l.cost) + ") - " + std::to_string(l.size.first) + "x" +
                                     std::to_string(l.size.second) + "マス"});
        names.entries.push_back(name);
    }
    // The placeholder goes into the displayed lines only; names stays empty, so it can't be chosen
    // as a landmark.
    if (entries.empty()) entries.push_back({"", std::string(kNoLandmarkEntry)});
    request.choice = std::move(names);
    const LandmarkInfo* l = data.landmark_data.find(selected);
    request.quote.description = l ? "説明: " + l->effect_description : std::string("説明:");
    // listed must come first: it is false for an unknown name, which keeps the null l from being
    // dereferenced for its cost.
    request.enabled = listed(data, selected) && data.current_company().cash >= l->cost;
    if (!request.enabled) request.disabled_reason = "現金不足";
    return request;
}

void start_landmark_placement(Game& game, std::string_view name) {
    const LandmarkInfo* l = game.data.landmark_data.find(name);
    if (!l) return;
    BuildSelection s;
    s.name = std::string(name);
    // The cost is copied for the selection, but handle_build_landmark charges the one in
    // landmark_data.
    s.cost = l->cost;
    set_mode(game, MapMode::build_landmark, std::move(s));
}

std::optional<LandmarkFootprint> landmark_footprint(const Game& game, int x, int y) {
    if (game.modes.current_mode != MapMode::build_landmark || !game.modes.selected_building_info) return std::nullopt;
    const LandmarkInfo* landmark = game.data.landmark_data.find(game.modes.selected_building_info->name);
    if (!landmark || !game.map.at(x, y)) return std::nullopt;
    const auto [w, h] = landmark->size;
    LandmarkFootprint f;
    f.x = x;
    f.y = y;
    // The clamped size only bounds the rectangle reported to the caller; fits is tested against
    // the landmark's full size.
    f.w = static_cast<int>(std::clamp<std::int64_t>(w, 1, kMapSize));
    f.h = static_cast<int>(std::clamp<std::int64_t>(h, 1, kMapSize));
    f.fits = footprint_is_free(game.map, x, y, w, h);
    return f;
}

ActionResult handle_build_landmark(Game& game, int x, int y) {
    GameData& data = game.data;
    if (!game.modes.selected_building_info) return {};
    // A copy is needed because cleanup_current_mode resets the selection before the closing status
    // text uses the name.
    const std::string name = game.modes.selected_building_info->name;
    LandmarkInfo* landmark = data.landmark_data.find(name);
    if (!landmark) return {};
    // Re-checked here: the landmark may have been built since the mode was entered.
    if (landmark->is_built) {
        cleanup_current_mode(game);
        return {};
    }

    const auto [w, h] = landmark->size;
    // Too little land or too little cash leaves the mode on, so the player can try another spot or
    // come back with more money.
    if (!footprint_is_free(game.map, x, y, w, h)) {
        game.events().status("建設するための十分な広さの空き地がありません。");
        return {};
    }
    // None of these pointers is null, as footprint_is_free has just found each tile on the map.
    std::vector<MapTile*> footprint;  // row by row, the clicked tile first
    for (std::int64_t ty = y; ty < y + h; ++ty)
        for (std::int64_t tx = x; tx < x + w; ++tx) footprint.push_back(game.map.at(static_cast<int>(tx), static_cast<int>(ty)));
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return {};
    if (rec->cash < landmark->cost) {
        game.events().status("現金が不足しています。必要額: " + format_yen(landmark->cost));
        return {};
    }

    // Nothing below returns early, so the payment, the built flag and the tiles change together.
    // Any new check belongs above this line.
    rec->cash -= landmark->cost;
    data.complete_current_company();
    landmark->is_built = true;
    landmark->pos = std::make_pair(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
    for (std::size_t i = 0; i < footprint.size(); ++i) {
        MapTile& tile = *footprint[i];
        // Only the clicked corner becomes an owned tile. A 2x2 landmark at (3,4) makes (3,4) owned
        // and (4,4), (3,5) and (4,5) covered. All four carry is_landmark_part, which the selection
        // modes test to leave landmarks out.
        tile.map_type = i == 0 ? TileType::owned : TileType::covered_by_landmark;
        tile.owner = data.current_player_company_name;
        tile.is_landmark_part = true;
        tile.landmark_name = name;
        refresh_tile(game, tile.x, tile.y);
    }
    game.events().tiles_changed();
    game.events().panel_changed();
    cleanup_current_mode(game);
    game.events().status("巨大プロジェクト「" + name + "」が完成しました！");
    return ActionResult::done();
}

}  // namespace mg
