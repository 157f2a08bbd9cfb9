// The map's interaction modes: entering and leaving them, tile clicks and keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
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

/// What a click on the map tile (x, y) asks first in the current mode: in upgrade mode the
/// upgrade's question; changes nothing.
Request<> request_tile_click(const Game& game, int x, int y);

/// A click on the map tile (x, y) in the current mode, with the answer to what request_tile_click asked.
ActionResult on_tile_clicked(Game& game, int x, int y, const Answer<>& answer = {});

/// What Return asks in the current mode before it carries the selection out.
enum class ReturnAsk {
    nothing,      // Return acts at once, or does nothing (an empty selection, a mode without an execution)
    subsidiary,   // transfer: the choice box over `choices`, the first preselected
    destination,  // acquire: the bulk-acquisition dialog over `acquisition`
    name,         // rename: the text box `rename`
    confirm,      // delete: the question box `question`
};

/// Which box or dialog Return's request is shown in, and its figures. The subsidiary box shows
/// the request's choice ("譲渡先を選択", the active direct subsidiaries, the first preselected);
/// the destination dialog its choice and `acquisition`; the name box `rename`; the confirmation
/// the request's question.
struct ReturnQuote {
    ReturnAsk ask = ReturnAsk::nothing;
    AcquisitionQuote acquisition;  // destination: priced now, and the price paid after the dialog
    RenamePrompt rename;           // name
};
using ReturnRequest = Request<ReturnQuote>;

/// What Return would ask now in the current mode; changes nothing.
ReturnRequest return_key_request(const Game& game);

/// The front end's answer to Return's request: the subsidiary or destination picked, or the
/// name typed (nothing: the box or dialog was closed); for the question, yes or no.
using ReturnAnswer = Answer<ReturnQuote>;

/// Keys of the gameplay screen that the engine handles.
enum class GameKey { escape, enter, zoom_in, zoom_out };
/// A key press on the gameplay screen. Return in a selection mode with tiles selected carries
/// the selection out with `answer`, the answer to what return_key_request asked; a Return that
/// asks nothing needs none.
ActionResult on_key(Game& game, GameKey key, const ReturnAnswer& answer = {});

}  // namespace mg
