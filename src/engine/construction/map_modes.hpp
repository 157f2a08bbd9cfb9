// The map's interaction modes: entering and leaving them, tile clicks and keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "construction/bulk_tools.hpp"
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

/// What Return asks in the current mode before it carries the selection out.
enum class ReturnAsk {
    nothing,      // Return acts at once, or does nothing (an empty selection, a mode without an execution)
    subsidiary,   // transfer: the choice box over `choices`, the first preselected
    destination,  // acquire: the bulk-acquisition dialog over `acquisition`
    name,         // rename: the text box `rename`
    confirm,      // delete: the question box `question`
};

/// Return's request as the front end shows it; quoted without changing anything.
struct ReturnRequest {
    ReturnAsk ask = ReturnAsk::nothing;
    std::string title;                 // subsidiary: "譲渡先を選択"
    std::string label;                 // subsidiary: "譲渡先の子会社を選択:"
    std::vector<std::string> choices;  // subsidiary: the active direct subsidiaries
    AcquisitionQuote acquisition;      // destination: priced now, and the price paid after the dialog
    RenamePrompt rename;               // name
    MessageBox question;               // confirm
};

/// What Return would ask now in the current mode; changes nothing.
ReturnRequest return_key_request(const Game& game);

/// The front end's answer to Return's request: the subsidiary or destination picked, or the
/// name typed (nothing: the box or dialog was closed); for the question, yes or no.
struct ReturnAnswer {
    ReturnRequest asked;
    std::optional<std::string> picked;
    bool yes = false;
};

/// Keys of the gameplay screen that the engine handles.
enum class GameKey { escape, enter, zoom_in, zoom_out };
/// A key press on the gameplay screen. Return in a selection mode with tiles selected carries
/// the selection out with `answer`, the answer to what return_key_request asked; a Return that
/// asks nothing needs none.
ActionResult on_key(Game& game, GameKey key, const ReturnAnswer& answer = {});

}  // namespace mg
