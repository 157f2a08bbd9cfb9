// Issuing new shares, selling the company's own shares and buying shares back from the market.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

/// The fixed texts and the information label of one finance dialog.
struct FinanceDialogText {
    std::string title;
    std::string prompt;       // the label above the field; empty when the information ends with it
    std::string placeholder;
    std::string information;  // the information label, its lines joined by "\n"
    std::string button;
};

/// What the "株式発行" dialog shows about the current company.
struct IssueStockQuote {
    FinanceDialogText text;
    std::int64_t total_stocks = 0;
    std::int64_t owned_stocks = 0;
    double owned_ratio_percent = 0;  // 0 without shares in issue
    bool is_main = false;            // only the main company keeps the new shares and the 50 % line
};

/// Fills the issue dialog from the current company's figures; changes nothing.
Request<IssueStockQuote> request_issue_stock(const Game& game);

/// Issues the typed number of new shares: the main company keeps them (refused below 50 %),
/// any other directly run company puts them on the market.
ActionResult issue_stock(Game& game, std::string_view count_text);

/// What the "株式売却" dialog shows about the current company.
struct SellStockQuote {
    FinanceDialogText text;
    std::int64_t owned_stocks = 0;
    std::int64_t total_stocks = 0;
    double stock_price = 0;  // each sold share brings this much cash
};

/// Fills the sell dialog from the current company's figures; changes nothing.
Request<SellStockQuote> request_sell_stock(const Game& game);

/// Sells the typed number of the company's own shares to the market at the current price,
/// never below half of the shares in issue.
ActionResult sell_stock(Game& game, std::string_view count_text);

/// What the "株式切り下げ（自社株買い）" dialog shows about the current company.
struct StockBuybackQuote {
    FinanceDialogText text;
    std::int64_t market_stocks = 0;  // shares in issue not held by the company itself
    double stock_price = 0;          // each bought share costs this much cash
    double max_cost = 0;             // buying back every market share
};

/// Fills the buy-back dialog from the current company's figures; changes nothing.
Request<StockBuybackQuote> request_stock_buyback(const Game& game);

/// Buys the typed number of market shares back at the current price; they cease to exist.
ActionResult buy_back_stock(Game& game, std::string_view count_text);

}  // namespace mg
