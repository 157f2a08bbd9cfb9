// The takeover dialog: its targets, the slider's range, the live preview and the purchase.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "game.hpp"
#include "market/share_purchase.hpp"

namespace mg {

/// The fixed texts of the takeover dialog.
inline constexpr std::string_view kTakeoverTitle = "株式買収 (M&A)";
inline constexpr std::string_view kTakeoverPrompt = "買収対象の企業と取得する株式数を選択してください。";
inline constexpr std::string_view kTakeoverTargetLabel = "ターゲット:";
inline constexpr std::string_view kTakeoverNoTarget = "買収可能なターゲットがいません";
inline constexpr std::string_view kTakeoverButton = "買収実行";

/// A company the player may buy into, with the most shares the slider offers for it.
struct TakeoverTarget {
    std::string name;
    std::int64_t slider_max = 0;  // the shares the player group does not hold yet, look-through
    bool operator==(const TakeoverTarget&) const = default;
};

/// What the dialog shows when it opens.
struct TakeoverQuote {
    std::vector<TakeoverTarget> targets;  // rivals, then subsidiaries, each in map order
    /// The combo box's entries: the target names, or the single "no target" entry.
    std::vector<std::string> entries;
    /// False when there is no target: the slider and the button are disabled.
    bool enabled = false;
    /// The slider's range for the first target (0 without one).
    std::int64_t slider_max = 0;
};

/// The labels and the button of the dialog for a target and a slider value.
struct TakeoverPreview {
    std::string shares_label;     // "取得株式数: {n}株 ({pct}%)"
    std::string cost_label;       // "予想コスト: ¥0", "予想コスト: ¥{cost} (プレミアム込)" or "予想コスト: 買付不可"
    std::string breakdown_label;  // "買付元内訳:" and one line per source
    bool button_enabled = false;  // priced, not empty and affordable by the current company
    std::optional<PurchaseQuote> purchase;  // the pricing behind the labels (n > 0 only)
};

/// The takeover dialog as it opens: the targets and the first target's slider range; changes nothing.
TakeoverQuote quote_takeover(const Game& game);

/// The slider's maximum for a target: the whole shares the player group does not yet hold.
std::int64_t takeover_slider_max(const GameData& data, std::string_view target);

/// The preview for buying n shares of target with the current company; changes nothing.
TakeoverPreview preview_takeover(const Game& game, std::string_view target, std::int64_t n);

/// The dialog was accepted: the current company buys n shares of target, priced and checked again now.
ActionResult execute_takeover(Game& game, std::string_view target, std::int64_t n);

}  // namespace mg
