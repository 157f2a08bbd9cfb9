// The map's interaction modes: entering and leaving them, tile clicks and keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/action_result.hpp"

namespace mg {

class Game;

/// What a build mode places: a catalogue building, a restaurant brand or a landmark.
struct BuildSelection {
    std::string name;
    double cost = 0;
    std::string type;             // residential, commercial, industrial or office
    std::int64_t population = 0;  // residents of a residential building
    std::int64_t limit = 0;       // most buildings of this name per company; 0 = no limit
    bool is_brand = false;
    std::int64_t built_count = 0;  // outlets built through this brand selection
};

/// The selection record a build button hands over for a catalogue row.
std::optional<BuildSelection> catalogue_selection(const Game& game, std::string_view name);
/// A fresh selection record for a restaurant brand's build button (outlet count 0).
std::optional<BuildSelection> brand_selection(const Game& game, std::string_view name);

/// The modes: build, build_landmark, transfer, acquire, rename, delete, expand, upgrade.
struct MapModeState {
    std::string current_mode;  // empty: no mode
    std::optional<BuildSelection> selected_building_info;
    std::vector<std::pair<int, int>> selected_tiles_for_transfer;  // shared by transfer and delete
    std::vector<std::pair<int, int>> selected_tiles_for_acquisition;
    std::vector<std::pair<int, int>> selected_tiles_for_rename;
};

/// The four mode buttons whose label changes while their mode is active.
enum class ModeButton { transfer, acquire, rename, remove };
/// A mode button's label for the current mode.
std::string_view mode_button_label(const MapModeState& modes, ModeButton button);

/// Enters a mode (or leaves it when its button is clicked again); writes the mode's entry text.
void set_mode(Game& game, std::string_view mode, std::optional<BuildSelection> building_info = std::nullopt);

/// Leaves the current mode, discarding its selection; writes "メッセージ: なし".
void cleanup_current_mode(Game& game);

/// A click on the map tile (x, y) in the current mode. Question boxes are answered by `answer_yes`.
ActionResult on_tile_clicked(Game& game, int x, int y, bool answer_yes = true);

/// Keys of the gameplay screen that the engine handles.
enum class GameKey { escape, enter, zoom_in, zoom_out };
/// A key press on the gameplay screen.
ActionResult on_key(Game& game, GameKey key);

}  // namespace mg
