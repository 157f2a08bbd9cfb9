// Selling part of a holding in another company, and selling a whole subsidiary, to the market.
#include "actions/share_sales.hpp"

#include <algorithm>
#include <cstdio>

#include "sim/liquidation.hpp"
#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// A seller's remaining fraction below this is dropped from the holders.
constexpr double kSoldOutFraction = 0.00001;

// A fraction as a percentage with one decimal and the percent sign ("60.0%").
std::string percent1(double fraction) {
    char buffer[64];
    // One decimal is kept, so 0.12345 becomes "12.3%". The size argument keeps the output within
    // the buffer.
    std::snprintf(buffer, sizeof buffer, "%.1f%%", fraction * 100);
    return buffer;
}

}  // namespace

// Rebuilds the holdings from the game state on each call, so the choice, slider and label reflect
// the current figures. The result grows in stages: no holdings gives only a reason, no match for
// the company gives only the list, and a match adds the slider and label.
Request<SellOtherStockQuote> request_sell_other_stock(const Game& game, std::string_view company, std::int64_t n) {
    const GameData& data = game.data;
    Request<SellOtherStockQuote> request;
    SellOtherStockQuote& quote = request.quote;
    for (const OrderedMap<CompanyRecord>* family : {&data.sub_companies_data, &data.rival_companies}) {
        for (const auto& [name, rec] : *family) {
            // Companies without shares are left out, since a fraction of them stands for nothing
            // that could be sold.
            if (!rec.active() || rec.total_stocks <= 0) continue;
            const double* fraction = rec.ownership.find(data.current_player_company_name);
            // The negated comparison skips NaN as well as zero and negative fractions.
            if (!fraction || !(*fraction > 0)) continue;
            const std::int64_t shares = whole_shares(rec.total_stocks, *fraction);
            // A fraction too small to make one whole share is not offered, so each listed holding
            // has a slider maximum of at least 1.
            if (shares <= 0) continue;
            quote.holdings.push_back({name, shares, rec.stock_price,
                                      "保有数: " + format_count(shares) + "株 (現在株価: ¥" +
                                          format_price(rec.stock_price) + ")"});
        }
    }
    Choice choice{std::string(kSellOtherStockTitle), std::string(kSellOtherStockPrompt), {}, 0};
    for (const HoldingForSale& holding : quote.holdings) choice.entries.push_back(holding.company);
    request.choice = std::move(choice);
    // Stays false through both early returns below; only a picked holding with a positive count
    // turns the button on.
    request.enabled = false;
    if (quote.holdings.empty()) {
        request.disabled_reason = kSellOtherStockNothing;
        return request;
    }
    const auto picked = std::find_if(quote.holdings.begin(), quote.holdings.end(),
                                     [&](const HoldingForSale& h) { return h.company == company; });
    if (picked == quote.holdings.end()) return request;
    request.slider = SliderRange{0, picked->shares, 0};
    // An estimate at the current price: 100 shares at 1,250 show 125,000. The count is not held to
    // the slider range here; sell_other_stock checks it against the holding before selling.
    quote.sale_label = "売却数: " + format_count(n) + "株 (予想売却益: " +
                       format_yen(static_cast<double>(n) * picked->price) + ")";
    request.enabled = n > 0;
    if (!request.enabled) request.disabled_reason = quote.sale_label;
    return request;
}

ActionResult sell_other_stock(Game& game, std::string_view company, std::int64_t n) {
    GameData& data = game.data;
    ActionResult result;
    if (company.empty() || n <= 0) return result;
    // Remembered before the sale, because only a company that started as a subsidiary can be
    // demoted at the end.
    const bool was_subsidiary = data.sub_companies_data.contains(company);
    CompanyRecord* rec = data.sub_companies_data.find(company);
    if (!rec) rec = data.rival_companies.find(company);
    if (!rec || rec->total_stocks <= 0) return result;
    // Months may have passed while the dialog was open: sell only shares still held in a going company.
    double* fraction = rec->ownership.find(data.current_player_company_name);
    // The null test must precede the dereference. A count above the whole shares held rejects the
    // sale outright instead of being reduced to fit.
    if (!rec->active() || !fraction || whole_shares(rec->total_stocks, *fraction) < n) return result;

    CompanyRecord* seller = data.current_company_record();
    // The last exit comes before the first write, so a sale either happens in full or changes
    // nothing.
    if (!seller) return result;
    const double proceeds = static_cast<double>(n) * rec->stock_price;
    seller->cash = saturated_yen(seller->cash + proceeds);
    // Selling 100,000 of 1,000,000 shares from a fraction of 0.3 leaves 0.2. Selling everything
    // can leave a tiny rounding residue instead of 0, which the threshold below catches so that no
    // empty holder stays listed.
    const double left = *fraction - static_cast<double>(n) / static_cast<double>(rec->total_stocks);
    if (left < kSoldOutFraction)
        rec->ownership.erase(data.current_player_company_name);
    else
        *fraction = left;
    data.complete_current_company();
    const std::string name(company);
    game.events().status("「" + name + "」の株式を" + format_count(n) + "株売却し、" + format_yen(proceeds) + "を得ました。");
    game.events().panel_changed();
    result.changed = true;

    // Must follow the ownership update, since the total has to reflect the shares just sold.
    if (was_subsidiary && get_total_player_ownership(data, name) < kGroupThreshold) demote_subsidiary_to_rival(game, name);
    return result;
}

Request<> request_sell_subsidiary(const Game& game) {
    const GameData& data = game.data;
    // Built once and reused for the whole loop instead of once per subsidiary.
    GroupValuation valuation(data);
    Choice choice{std::string(kSellSubsidiaryTitle), std::string(kSellSubsidiaryLabel), {}, 0};
    for (const auto& [name, rec] : data.sub_companies_data)
        if (rec.active() && valuation.in_player_group(name)) choice.entries.push_back(name);
    if (choice.entries.empty()) return refused_with_status("売却できる子会社がいません。");
    Request<> request;
    request.choice = std::move(choice);
    return request;
}

ActionResult sell_subsidiary(Game& game, std::string_view name) {
    GameData& data = game.data;
    ActionResult result;
    // Months may have passed while the selection was open: only a going subsidiary is sold.
    CompanyRecord* sub = data.sub_companies_data.find(name);
    if (!sub || !sub->active()) return result;

    const std::string sub_name(name);
    double sold_fraction = 0;
    double proceeds = 0;
    // Goes through all directly run companies, not just the current one; each is paid for its own
    // fraction and dropped from the holders.
    for (auto& [holder, rec] : data.player_companies) {
        const double* fraction = sub->ownership.find(holder);
        if (!fraction) continue;
        // Copied before the erase, which removes the entry the pointer refers to.
        const double f = *fraction;
        sub->ownership.erase(holder);
        // Uses the exact fraction without rounding to whole shares: 0.4 of 1,000,000 shares at 500
        // pays 200,000,000.
        const double payment = f * static_cast<double>(sub->total_stocks) * sub->stock_price;
        rec.cash = saturated_yen(rec.cash + payment);
        rec.keys.add(CompanyKey::cash);
        sold_fraction += f;
        proceeds += payment;
    }
    // Still zero when no directly run company is among the holders, for example when the shares
    // belong only to other subsidiaries. Nothing has been paid then, so the result stays
    // unchanged.
    if (sold_fraction == 0) {
        game.events().status("「" + sub_name + "」の売却可能な株式を保有していません。");
        return result;
    }
    result.changed = true;
    // Holders outside player_companies keep their shares, so group membership is tested again
    // after the erasures rather than assumed lost.
    if (!is_player_group_company(data, sub_name)) demote_subsidiary_to_rival(game, sub_name);
    game.events().status("「" + sub_name + "」の保有株式 (" + percent1(sold_fraction) +
                         ") をすべて市場に売却し、グループ全体で" + format_yen(proceeds) + "の売却益を得ました。");
    game.events().panel_changed();
    return result;
}

}  // namespace mg
