// Tools that act on many buildings at once: transfer to a subsidiary, acquisition, renaming
// and demolition of the tiles selected in their map modes, and the bulk transfer by kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

using TileCoords = std::vector<std::pair<int, int>>;

/// The box that asks where a transfer goes.
inline constexpr std::string_view kTransferChoiceTitle = "譲渡先を選択";
inline constexpr std::string_view kTransferChoiceLabel = "譲渡先の子会社を選択:";
/// The bulk-acquisition dialog's title and button.
inline constexpr std::string_view kBulkAcquireTitle = "複数店舗の一括買収";
inline constexpr std::string_view kBulkAcquireButton = "買収確定";

/// The current company's active direct subsidiaries, which a transfer may go to, in order.
std::vector<std::string> transfer_candidates(const GameData& data);

/// Return in transfer mode: moves the selected buildings to `to` (nothing: the choice was
/// cancelled) and leaves the mode. Without a candidate, says so and moves nothing.
ActionResult execute_transfer(Game& game, const std::optional<std::string>& to);

/// One ticked line of the bulk-transfer dialog: ("category", residential/commercial/industrial/
/// restaurant) or ("name", a building name).
using TransferCriterion = std::pair<std::string, std::string>;

/// One line of the bulk-transfer dialog's list.
struct TransferDialogEntry {
    std::string text;
    std::optional<TransferCriterion> criterion;  // nothing on the separator and the "none" line
};

/// The bulk-transfer dialog's list for the current company's buildings.
std::vector<TransferDialogEntry> transfer_dialog_entries(const GameData& data);

/// The "事業譲渡 (一括選択)" dialog (its list as the quote) and, once lines are ticked, whether the
/// subsidiary is asked next: the choice "譲渡先を選択" is there when a building matches and a
/// subsidiary can take it (without, the transfer only says so). Changes nothing.
Request<std::vector<TransferDialogEntry>> request_bulk_transfer(const Game& game,
                                                                const std::vector<TransferCriterion>& criteria = {});

/// The coordinates of the current company's buildings that any criterion matches, in list order.
TileCoords bulk_transfer_matches(const GameData& data, const std::vector<TransferCriterion>& criteria);

/// The bulk transfer after its dialog: moves every matching building to `to` (nothing: the
/// subsidiary choice was cancelled).
ActionResult execute_bulk_transfer(Game& game, const std::vector<TransferCriterion>& criteria,
                                   const std::optional<std::string>& to);

/// What Return in acquire mode asks: the price of the selection and where it may go.
struct AcquisitionQuote {
    double total = 0;                       // each building 1.5 × its kind's value, cut to whole yen
    std::size_t count = 0;
    bool affordable = false;
    std::string text;                       // the dialog's text
    std::vector<std::string> destinations;  // the current company, then active subsidiaries
};

/// Prices the acquisition of the selected tiles; changes nothing.
AcquisitionQuote quote_acquisition(const Game& game);

/// Return in acquire mode with the destination picked (nothing: the dialog was cancelled). Short
/// of cash it says so and keeps the mode and the selection; the price is the one quoted.
ActionResult execute_bulk_acquisition(Game& game, const AcquisitionQuote& quote,
                                      const std::optional<std::string>& destination);

/// The rename box's title and its prefilled name.
struct RenamePrompt {
    std::string title;  // "建物名一括変更 ({n}件)"
    std::string label = "新しい名前（全てに適用されます）:";
    std::string prefill;
};
RenamePrompt rename_prompt(const Game& game);

/// Return in rename mode with the typed name (nothing: cancelled); the shown name only changes.
ActionResult execute_bulk_rename(Game& game, const std::optional<std::string>& name);

/// The demolition question for the selected tiles.
MessageBox delete_question(const Game& game);

/// Return in delete mode, the question answered: demolishes for half the asset value.
ActionResult execute_bulk_delete(Game& game, bool answer_yes);

}  // namespace mg
