// The map's interaction modes: entering and leaving them, tile clicks and keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "action_result.hpp"
#include "state/map_mode_state.hpp"

namespace mg {

class Game;

/// The selection record a build button hands over for a catalogue row.
std::optional<BuildSelection> catalogue_selection(const Game& game, std::string_view name);
/// A fresh selection record for a restaurant brand's build button (outlet count 0).
std::optional<BuildSelection> brand_selection(const Game& game, std::string_view name);

/// A click on the build button of a catalogue row or of a restaurant brand: enters build mode
/// with the button's own selection record. False when no button has that name.
bool press_build_button(Game& game, std::string_view name);

/// The four mode buttons whose label changes while their mode is active.
enum class ModeButton { transfer, acquire, rename, remove };
/// A mode button's label for the current mode.
std::string_view mode_button_label(const MapModeState& modes, ModeButton button);

/// Enters a mode (or leaves it when its button is clicked again); writes the mode's entry text.
void set_mode(Game& game, MapMode mode, std::optional<BuildSelection> building_info = std::nullopt);

/// Leaves the current mode, discarding its selection; writes "メッセージ: なし".
void cleanup_current_mode(Game& game);

/// A click on the map tile (x, y) in the current mode. Question boxes are answered by `answer_yes`.
ActionResult on_tile_clicked(Game& game, int x, int y, bool answer_yes = true);

/// Keys of the gameplay screen that the engine handles.
enum class GameKey { escape, enter, zoom_in, zoom_out };
/// A key press on the gameplay screen.
ActionResult on_key(Game& game, GameKey key);

}  // namespace mg
