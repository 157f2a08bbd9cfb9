// The takeover dialog's figures and texts, and carrying out the purchase it confirms.
#include "actions/takeover.hpp"

#include <algorithm>

#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Prepares and carries out the purchase of shares in another company by the current company.
// request_takeover lists the possible targets, sizes the slider from the shares the player side
// does not hold, and prices the wanted number; execute_takeover prices the same purchase again on
// the state at acceptance and then hands it to the share purchase code. Targets are searched among
// the rivals first and the subsidiaries second, and an unknown name is treated as a company with
// no shares.
const CompanyRecord* find_target(const GameData& data, std::string_view name) {
    const CompanyRecord* rec = data.rival_companies.find(name);
    return rec ? rec : data.sub_companies_data.find(name);
}

// 1,000 shares held to 25 % leave 750. The lower bound of 0 keeps the slider's range valid should
// the ownership come out above 1.
std::int64_t unheld_shares(std::int64_t total_stocks, double player_ownership) {
    return std::max<std::int64_t>(0, whole_shares(total_stocks, 1.0 - player_ownership));
}

}  // namespace

Request<TakeoverQuote> request_takeover(const Game& game, std::string_view target, std::int64_t n) {
    const GameData& data = game.data;
    Request<TakeoverQuote> request;
    TakeoverQuote& quote = request.quote;
    {
        // One valuation serves the whole listing and ends with this block.
        GroupValuation valuation(data);
        for (const OrderedMap<CompanyRecord>* family : {&data.rival_companies, &data.sub_companies_data})
            for (const auto& [name, rec] : *family)
                if (rec.active() && valuation.player_ownership(name) < 1.0) quote.targets.push_back(name);
    }
    Choice choice{std::string(kTakeoverTargetLabel), {}, quote.targets, 0};
    // The placeholder goes into the choice alone; quote.targets stays empty, which is how a caller
    // can tell that there is no target.
    if (quote.targets.empty()) choice.entries.emplace_back(kTakeoverNoTarget);
    request.choice = std::move(choice);

    const CompanyRecord* rec = find_target(data, target);
    const std::int64_t total = rec ? rec->total_stocks : 0;
    request.slider = SliderRange{0, rec ? unheld_shares(total, get_total_player_ownership(data, target)) : 0, 0};
    // An unknown target has a total of 0, and the test avoids dividing by it. 50 of 1,000 shares
    // show as 5.00%.
    const double pct = total != 0 ? static_cast<double>(n) / static_cast<double>(total) * 100 : 0.0;
    quote.shares_label = "取得株式数: " + format_count(n) + "株 (" + format_fixed2(pct) + "%)";
    request.enabled = false;
    if (n == 0) {
        quote.cost_label = "予想コスト: ¥0";
        quote.breakdown_label = "買付元内訳:";
    } else {
        quote.purchase = calculate_stock_purchase_details(data, target, n, data.current_player_company_name);
        // A missing price and an empty breakdown both mean that the number cannot be gathered, and
        // the button then stays disabled.
        if (quote.purchase && !quote.purchase->breakdown.empty()) {
            const PurchaseBreakdown& breakdown = quote.purchase->breakdown;
            quote.cost_label = "予想コスト: " + format_yen(quote.purchase->cost) + " (プレミアム込)";
            quote.breakdown_label = "買付元内訳:";
            if (breakdown.market > 0) quote.breakdown_label += "\n市場から: " + format_count(breakdown.market) + "株";
            for (const auto& [seller, q] : breakdown.sellers)
                quote.breakdown_label += "\n" + seller + "から: " + format_count(q) + "株 (TOB)";
            request.enabled = data.current_company().cash >= quote.purchase->cost;
        } else {
            quote.cost_label = "予想コスト: 買付不可";
            quote.breakdown_label = "買付元内訳: 市場と株主から必要数を確保できません。";
        }
    }
    if (!request.enabled) request.disabled_reason = quote.cost_label;
    return request;
}

ActionResult execute_takeover(Game& game, std::string_view target, std::int64_t n) {
    ActionResult result;
    if (target.empty() || n <= 0) return result;
    const GameData& data = game.data;
    // Priced before the purchase, because the comparison with the cash below has to see the state
    // from before it.
    const std::optional<PurchaseQuote> quote =
        calculate_stock_purchase_details(data, target, n, data.current_player_company_name);
    result.changed = quote && !quote->breakdown.empty() && data.current_company().cash >= quote->cost;
    execute_player_stock_purchase(game, target, n);
    return result;
}

}  // namespace mg
