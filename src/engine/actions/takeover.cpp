// The takeover dialog's figures and texts, and carrying out the purchase it confirms.
#include "actions/takeover.hpp"

#include <algorithm>

#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

const CompanyRecord* find_target(const GameData& data, std::string_view name) {
    const CompanyRecord* rec = data.rival_companies.find(name);
    return rec ? rec : data.sub_companies_data.find(name);
}

std::int64_t unheld_shares(std::int64_t total_stocks, double player_ownership) {
    return std::max<std::int64_t>(0, whole_shares(total_stocks, 1.0 - player_ownership));
}

}  // namespace

TakeoverQuote quote_takeover(const Game& game) {
    const GameData& data = game.data;
    GroupValuation valuation(data);
    TakeoverQuote quote;
    for (const OrderedMap<CompanyRecord>* family : {&data.rival_companies, &data.sub_companies_data}) {
        for (const auto& [name, rec] : *family) {
            if (!rec.active()) continue;
            const double owned = valuation.player_ownership(name);
            if (!(owned < 1.0)) continue;
            quote.targets.push_back({name, unheld_shares(rec.total_stocks, owned)});
        }
    }
    quote.enabled = !quote.targets.empty();
    if (quote.enabled) {
        for (const TakeoverTarget& t : quote.targets) quote.entries.push_back(t.name);
        quote.slider_max = quote.targets.front().slider_max;
    } else {
        quote.entries.emplace_back(kTakeoverNoTarget);
    }
    return quote;
}

std::int64_t takeover_slider_max(const GameData& data, std::string_view target) {
    const CompanyRecord* rec = find_target(data, target);
    if (!rec) return 0;
    return unheld_shares(rec->total_stocks, get_total_player_ownership(data, target));
}

TakeoverPreview preview_takeover(const Game& game, std::string_view target, std::int64_t n) {
    const GameData& data = game.data;
    const CompanyRecord* rec = find_target(data, target);
    const std::int64_t total = rec ? rec->total_stocks : 0;
    const double pct = total != 0 ? static_cast<double>(n) / static_cast<double>(total) * 100 : 0.0;

    TakeoverPreview preview;
    preview.shares_label = "取得株式数: " + format_count(n) + "株 (" + format_fixed2(pct) + "%)";
    if (n == 0) {
        preview.cost_label = "予想コスト: ¥0";
        preview.breakdown_label = "買付元内訳:";
        return preview;
    }
    preview.purchase = calculate_stock_purchase_details(data, target, n, data.current_player_company_name);
    if (preview.purchase && !preview.purchase->breakdown.empty()) {
        const PurchaseBreakdown& breakdown = preview.purchase->breakdown;
        preview.cost_label = "予想コスト: " + format_yen(preview.purchase->cost) + " (プレミアム込)";
        preview.breakdown_label = "買付元内訳:";
        if (breakdown.market > 0) preview.breakdown_label += "\n市場から: " + format_count(breakdown.market) + "株";
        for (const auto& [seller, q] : breakdown.sellers)
            preview.breakdown_label += "\n" + seller + "から: " + format_count(q) + "株 (TOB)";
        preview.button_enabled = data.current_company().cash >= preview.purchase->cost;
    } else {
        preview.cost_label = "予想コスト: 買付不可";
        preview.breakdown_label = "買付元内訳: 市場と株主から必要数を確保できません。";
    }
    return preview;
}

ActionResult execute_takeover(Game& game, std::string_view target, std::int64_t n) {
    ActionResult result;
    if (target.empty() || n <= 0) return result;
    const GameData& data = game.data;
    const std::optional<PurchaseQuote> quote =
        calculate_stock_purchase_details(data, target, n, data.current_player_company_name);
    result.changed = quote && !quote->breakdown.empty() && data.current_company().cash >= quote->cost;
    execute_player_stock_purchase(game, target, n);
    return result;
}

}  // namespace mg
