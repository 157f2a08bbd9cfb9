// The one way shares of a subsidiary or rival change hands: market first, then holders at twice the price.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game.hpp"

namespace mg {

/// Who sells how many shares in one purchase: the market, then holders in the order tapped.
struct PurchaseBreakdown {
    std::int64_t market = 0;
    std::vector<std::pair<std::string, std::int64_t>> sellers;
    bool empty() const { return market == 0 && sellers.empty(); }
    bool operator==(const PurchaseBreakdown&) const = default;
};

/// A priced purchase.
struct PurchaseQuote {
    double cost = 0;
    PurchaseBreakdown breakdown;
};

/// What a computer-run purchase paid and moved.
struct AiPurchase {
    double cost = 0;
    std::int64_t qty = 0;
};

/// The free-float fraction of a subsidiary or rival and its holders; (0, empty) for other names.
/// A holder entry naming no company is free float and not listed.
std::pair<double, OrderedMap<double>> calculate_rival_market_shares(const GameData& data, std::string_view target);

/// Prices buying n shares of target for buyer; nothing when not enough shares can be found.
std::optional<PurchaseQuote> calculate_stock_purchase_details(const GameData& data, std::string_view target,
                                                              std::int64_t n, std::string_view buyer);

/// The record whose shares are bought under a name: a rival's, else a subsidiary's; null for
/// any other name.
const CompanyRecord* tradeable_company(const GameData& data, std::string_view name);

/// The cost alone of buying n shares of that record for buyer, priced as
/// calculate_stock_purchase_details prices it (nothing when impossible): for comparing many
/// purchases without listing their sellers.
std::optional<double> purchase_cost(const GameData& data, const CompanyRecord& target, std::int64_t n,
                                    std::string_view buyer);

/// Moves the shares of a priced purchase to the buyer and pays the selling holders; returns
/// the shares moved. The buyer's money is taken by the caller.
std::int64_t transfer_stocks_and_cash(Game& game, std::string_view buyer, std::string_view target,
                                      const PurchaseBreakdown& breakdown);

/// A subsidiary or rival buys n shares of target when it can pay.
std::optional<AiPurchase> perform_ai_stock_purchase(Game& game, std::string_view buyer, std::string_view target,
                                                    std::int64_t n);

/// The current company buys n shares of target; a rival the group now controls becomes a subsidiary.
void execute_player_stock_purchase(Game& game, std::string_view target, std::int64_t n);

/// A rival becomes a subsidiary of parent, with its history series.
void convert_rival_to_subsidiary(Game& game, std::string_view rival, std::string_view parent);

}  // namespace mg
