// Selling holdings in other companies to the market: part of a holding, or a whole subsidiary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

/// The fixed texts of the dialog that sells shares of another company.
inline constexpr std::string_view kSellOtherStockTitle = "他社株式の売却";
inline constexpr std::string_view kSellOtherStockNothing = "売却可能な株式を保有していません。";
inline constexpr std::string_view kSellOtherStockPrompt = "売却する会社を選択してください:";
inline constexpr std::string_view kSellOtherStockButton = "売却実行";

/// The fixed texts of the subsidiary selection.
inline constexpr std::string_view kSellSubsidiaryTitle = "子会社株式売却";
inline constexpr std::string_view kSellSubsidiaryLabel = "売却する子会社を選択:";

/// One holding of the current company as the sale dialog keeps it when it opens.
struct HoldingForSale {
    std::string company;
    std::int64_t shares = 0;  // whole shares held: the slider's maximum
    double price = 0;         // the share price when the dialog opened
    std::string info_label;   // "保有数: {shares}株 (現在株価: ¥{price})"
    bool operator==(const HoldingForSale&) const = default;
};

/// What the sale dialog shows: the holdings (subsidiaries, then rivals), and the sale label
/// for the holding picked and the slider value.
struct SellOtherStockQuote {
    std::vector<HoldingForSale> holdings;
    std::string sale_label;  // "売却数: {v}株 (予想売却益: ¥{proceeds})"; empty without a holding picked
};

/// The sale dialog for selling n shares of company, asked again on every edit: the holdings as
/// its choice (only the "nothing to sell" label and no button without one), the slider's range
/// for the holding picked, its sale label, and the button enabled for a positive count.
/// Changes nothing.
Request<SellOtherStockQuote> request_sell_other_stock(const Game& game, std::string_view company = {},
                                                      std::int64_t n = 0);

/// The dialog was accepted: the current company sells n shares of company to the market at
/// today's price; a subsidiary the group no longer controls becomes a rival.
ActionResult sell_other_stock(Game& game, std::string_view company, std::int64_t n);

/// The "子会社売却" button: the selection of the active group subsidiaries (map order, the first
/// preselected), or refused with a status text when there is none; changes nothing.
Request<> request_sell_subsidiary(const Game& game);

/// Every directly run company sells its whole holding in the chosen subsidiary to the market.
ActionResult sell_subsidiary(Game& game, std::string_view name);

}  // namespace mg
