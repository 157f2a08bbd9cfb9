// Restaurant brands: the creation dialog's texts and slider, the name check and the creation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

/// The fixed texts of the brand dialog.
inline constexpr std::string_view kCreateBrandTitle = "新規飲食ブランド創設";
inline constexpr std::string_view kBrandNameLabel = "ブランド名:";
inline constexpr std::string_view kBrandNamePlaceholder = "例: ジェミニバーガー";
inline constexpr std::string_view kBrandCostLabel = "一店舗あたりの建設費:";
inline constexpr std::string_view kCreateBrandButton = "創設";

/// The cost slider: its range, where it starts and its step; the text field starts as "50000".
inline constexpr std::int64_t kBrandCostMin = 10'000;
inline constexpr std::int64_t kBrandCostMax = 1'000'000;
inline constexpr std::int64_t kBrandCostStart = 50'000;
inline constexpr std::int64_t kBrandCostStep = 10'000;
inline constexpr std::string_view kBrandCostStartText = "50000";

/// The status text for a name that cannot be a brand.
inline constexpr std::string_view kInvalidBrandName = "無効なブランド名か、名前が重複しています。";
/// The status text for a typed cost outside the slider's range.
inline constexpr std::string_view kBrandCostOutOfRange =
    "一店舗あたりの建設費は ¥10,000 から ¥1,000,000 の範囲で入力してください。";

/// The brand dialog with its cost slider; with the name and the cost as typed, what "創設" does
/// instead of creating: an unreadable cost is refused saying nothing, a name that cannot be a
/// brand (empty, a brand already, or the name of a building: a catalogue row, the tower block
/// even before it is researched, or a landmark) or a cost outside the slider's range with its
/// status text. Changes nothing.
Request<> request_create_brand(const Game& game, std::string_view name = {}, std::string_view cost_text = kBrandCostStartText);

/// "創設" pressed: creates the brand with the typed cost, gives it its build button after the
/// buttons added before, and enters build mode for it at once; refused as the request says.
/// Creating a brand costs nothing.
ActionResult create_brand(Game& game, std::string_view name, std::string_view cost_text);

}  // namespace mg
