// The takeover dialog: its targets, the slider's range, the live preview and the purchase.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
#include "game.hpp"
#include "market/share_purchase.hpp"

namespace mg {

/// The fixed texts of the takeover dialog.
inline constexpr std::string_view kTakeoverTitle = "株式買収 (M&A)";
inline constexpr std::string_view kTakeoverPrompt = "買収対象の企業と取得する株式数を選択してください。";
inline constexpr std::string_view kTakeoverTargetLabel = "ターゲット:";
inline constexpr std::string_view kTakeoverNoTarget = "買収可能なターゲットがいません";
inline constexpr std::string_view kTakeoverButton = "買収実行";

/// What the dialog shows for a target and a slider value: the targets it lists, the labels,
/// and the pricing behind them.
struct TakeoverQuote {
    std::vector<std::string> targets;  // rivals, then subsidiaries, each in map order (empty: no target)
    std::string shares_label;          // "取得株式数: {n}株 ({pct}%)"
    std::string cost_label;            // "予想コスト: ¥0", "予想コスト: ¥{cost} (プレミアム込)" or "予想コスト: 買付不可"
    std::string breakdown_label;       // "買付元内訳:" and one line per source
    std::optional<PurchaseQuote> purchase;  // the pricing behind the labels (n > 0 only)
};

/// The takeover dialog for buying n shares of target with the current company, asked again on
/// every edit: the targets as the combo box's choice (the single "no target" entry and disabled
/// without one), the slider's range for the target (the whole shares the player group does not
/// yet hold), the labels, and the button enabled when the purchase is priced, not empty and
/// affordable (else `disabled_reason` is the cost label). Changes nothing.
Request<TakeoverQuote> request_takeover(const Game& game, std::string_view target = {}, std::int64_t n = 0);

/// The dialog was accepted: the current company buys n shares of target, priced and checked again now.
ActionResult execute_takeover(Game& game, std::string_view target, std::int64_t n);

}  // namespace mg
