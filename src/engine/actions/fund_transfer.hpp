// Moving cash inside the group: between the current company and its subsidiaries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

inline constexpr std::string_view kFundTransferTitle = "グループ内資金移動";
inline constexpr std::string_view kFundTransferFromLabel = "移動元:";
inline constexpr std::string_view kFundTransferToLabel = "移動先:";
inline constexpr std::string_view kFundTransferAmountLabel = "移動金額:";
inline constexpr std::string_view kFundTransferAmountText = "0";
inline constexpr std::string_view kFundTransferButton = "資金移動";

/// The fund-transfer dialog: its choice holds the entries of both lists, the current company
/// first (preselected in both), then every active subsidiary of the player's group in map order
/// (companies a rival controls are not the player's to empty); changes nothing.
Request<> request_fund_transfer(const Game& game);

/// The dialog was accepted: moves the typed amount from source to target, re-checked
/// against the source's cash of this moment.
ActionResult transfer_funds(Game& game, std::string_view from, std::string_view to, std::string_view amount_text);

}  // namespace mg
