// Pricing and carrying out share purchases of subsidiaries and rivals, and the takeover of a rival.
#include "market/share_purchase.hpp"

#include <algorithm>

#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Below this a seller's remaining fraction is dropped; above this sum the fractions are scaled.
constexpr double kDustFraction = 0.0001;
// The slack above 1 keeps mere rounding error in the added fractions from rescaling every holder.
constexpr double kOverfullSum = 1.00001;

// A company whose shares can change hands: rivals first, then subsidiaries.
template <class Data>
auto* find_tradeable(Data& data, std::string_view name) {
    // A name present in both families resolves to the rival. The result points into the map itself
    // and is null when neither family has the name.
    auto* rec = data.rival_companies.find(name);
    return rec ? rec : data.sub_companies_data.find(name);
}

// Counts every entry, including those that name no company, so it can exceed held_by_companies for
// the same map.
double held_sum(const OrderedMap<double>& ownership) {
    double sum = 0;
    for (const auto& entry : ownership) sum += entry.second;
    return sum;
}

// A holder entry naming no company is free float: nobody to sell it or to be paid for it.
bool is_holder(const GameData& data, std::string_view name) { return data.find_company(name) != nullptr; }

// The fraction held by companies that exist.
double held_by_companies(const GameData& data, const OrderedMap<double>& ownership) {
    double sum = 0;
    for (const auto& [holder, fraction] : ownership)
        if (is_holder(data, holder)) sum += fraction;
    return sum;
}

}  // namespace

std::pair<double, OrderedMap<double>> calculate_rival_market_shares(const GameData& data, std::string_view target) {
    const CompanyRecord* rec = find_tradeable(data, target);
    if (!rec) return {0.0, {}};
    OrderedMap<double> holders;
    for (const auto& [holder, fraction] : rec->ownership)
        if (is_holder(data, holder)) holders.set(holder, fraction);
    // The sum is computed before the pair's constructor moves the holders out. The clamp gives a
    // free float of zero when the holders add up to more than 1.
    return {std::max(0.0, 1.0 - held_sum(holders)), std::move(holders)};
}

namespace {

// Prices n shares of an active subsidiary's or rival's record for buyer: the market first at
// the price, then the other holders in map order at twice the price. Lists the sellers into
// `breakdown` when given; nothing when not enough shares can be found.
std::optional<double> price_purchase(const GameData& data, const CompanyRecord& rec, std::int64_t n,
                                     std::string_view buyer, PurchaseBreakdown* breakdown) {
    double cost = 0;
    const double price = rec.stock_price;
    // With holders at 0.6 and a nameless entry at 0.1, this first count offers about 0.3 of the
    // stock, and the recount below offers 0.4. The clamp keeps an overfull ownership map from
    // yielding a negative count.
    std::int64_t free_float = whole_shares(rec.total_stocks, std::max(0.0, 1.0 - held_sum(rec.ownership)));
    // Entries naming no company add to the free float; they matter only when the market falls short.
    if (free_float < n)
        free_float = whole_shares(rec.total_stocks, std::max(0.0, 1.0 - held_by_companies(data, rec.ownership)));
    // For n of zero or less nothing is bought and nothing remains, so the purchase prices at 0
    // with an empty breakdown.
    const std::int64_t market = std::min(n, free_float);
    if (market > 0) {
        cost += static_cast<double>(market) * price;
        if (breakdown) breakdown->market = market;
    }
    std::int64_t remaining = n - market;
    if (remaining > 0) {
        // At price 10, an order for 50 shares with 30 in free float costs 30 * 10 from the market
        // plus 20 * 20 from holders, 700 in all. Map order alone decides who sells first.
        for (const auto& [holder, fraction] : rec.ownership) {
            // The buyer's own shares cannot fill the order, so they do not count towards n.
            if (holder == buyer) continue;
            const std::int64_t shares = whole_shares(rec.total_stocks, fraction);
            if (shares <= 0 || !is_holder(data, holder)) continue;
            const std::int64_t q = std::min(remaining, shares);
            cost += static_cast<double>(q) * price * 2;
            if (breakdown) breakdown->sellers.emplace_back(holder, q);
            remaining -= q;
            if (remaining <= 0) break;
        }
    }
    // The breakdown may already list sellers at this point, so a caller must discard it when no
    // cost comes back.
    if (remaining > 0) return std::nullopt;
    return cost;
}

}  // namespace

std::optional<PurchaseQuote> calculate_stock_purchase_details(const GameData& data, std::string_view target,
                                                              std::int64_t n, std::string_view buyer) {
    const CompanyRecord* rec = find_tradeable(data, target);
    if (!rec || !rec->active()) return std::nullopt;
    PurchaseQuote quote;
    // A failed pricing drops the half-filled quote with it; callers see either a complete
    // breakdown or nothing.
    const std::optional<double> cost = price_purchase(data, *rec, n, buyer, &quote.breakdown);
    if (!cost) return std::nullopt;
    quote.cost = *cost;
    return quote;
}

const CompanyRecord* tradeable_company(const GameData& data, std::string_view name) { return find_tradeable(data, name); }

// Takes the record rather than its name, so repeated comparisons skip the lookup, and the null
// breakdown skips building the seller list.
std::optional<double> purchase_cost(const GameData& data, const CompanyRecord& target, std::int64_t n,
                                    std::string_view buyer) {
    if (!target.active()) return std::nullopt;
    return price_purchase(data, target, n, buyer, nullptr);
}

// The breakdown is applied as given, without checking it against current holdings. It must
// therefore come from a quote made on the same state, with neither price nor ownership changed in
// between.
std::int64_t transfer_stocks_and_cash(Game& game, std::string_view buyer, std::string_view target,
                                      const PurchaseBreakdown& breakdown) {
    GameData& data = game.data;
    CompanyRecord* rec = find_tradeable(data, target);
    // Also guards the divisions by total below.
    if (!rec || rec->total_stocks <= 0) return 0;
    const double total = static_cast<double>(rec->total_stocks);
    const double price = rec->stock_price;
    // Entries naming no company were priced as free float; the market's shares include them.
    std::vector<std::string> ghosts;
    // Names are gathered first so that the map is not erased from while it is being walked.
    for (const auto& entry : rec->ownership)
        if (!is_holder(data, entry.first)) ghosts.push_back(entry.first);
    // The whole entry goes, even if only part of it was bought; the rest is then free float for
    // later purchases too.
    for (const std::string& ghost : ghosts) rec->ownership.erase(ghost);

    std::int64_t moved = breakdown.market;
    for (const auto& seller : breakdown.sellers) moved += seller.second;
    // Buying 50 of 1000 shares adds 0.05. The sellers' fractions fall only in the loop below, so
    // the map may briefly add up to more than 1.
    rec->ownership[buyer] += static_cast<double>(moved) / total;
    rec->keys.add(CompanyKey::ownership);

    for (const auto& [seller, q] : breakdown.sellers) {
        // Must match the doubled rate in price_purchase, so that holders are credited what the
        // buyer was charged for their shares. The market's part is paid to nobody.
        const double payment = static_cast<double>(q) * price * 2;
        // The current company is paid through its own record and then completed; the else keeps it
        // from being paid a second time.
        if (CompanyRecord* current = data.current_company_record(); current && seller == data.current_player_company_name) {
            current->cash = saturated_yen(current->cash + payment);
            data.complete_current_company();
        } else if (CompanyRecord* paid = data.find_company(seller)) {
            paid->cash = saturated_yen(paid->cash + payment);
            paid->keys.add(CompanyKey::cash);
        }
        if (double* left = rec->ownership.find(seller)) {
            *left -= static_cast<double>(q) / total;
            // On 1,000,000 shares a remainder of 100 or fewer is dropped and becomes free float.
            if (*left <= kDustFraction) rec->ownership.erase(seller);
        }
    }

    // Checked only after the sellers have been reduced, since the sum is final only then. At a sum
    // of 1.25, a holder of 0.5 is scaled to 0.4.
    const double sum = held_sum(rec->ownership);
    if (sum > kOverfullSum)
        for (auto& entry : rec->ownership) entry.second /= sum;
    return moved;
}

std::optional<AiPurchase> perform_ai_stock_purchase(Game& game, std::string_view buyer, std::string_view target,
                                                    std::int64_t n) {
    // Only these two families are searched, so a directly run company cannot buy through here.
    CompanyRecord* rec = game.data.sub_companies_data.find(buyer);
    if (!rec) rec = game.data.rival_companies.find(buyer);
    if (!rec) return std::nullopt;
    const std::optional<PurchaseQuote> quote = calculate_stock_purchase_details(game.data, target, n, buyer);
    // Cash exactly equal to the cost is enough. Nothing has been changed before this point, so a
    // refusal leaves the game as it was.
    if (!quote || rec->cash < quote->cost) return std::nullopt;
    rec->cash -= quote->cost;
    rec->keys.add(CompanyKey::cash);
    return AiPurchase{quote->cost, transfer_stocks_and_cash(game, buyer, target, quote->breakdown)};
}

void execute_player_stock_purchase(Game& game, std::string_view target, std::int64_t n) {
    GameData& data = game.data;
    // A copy, so the name stays valid while the calls below change the game data.
    const std::string buyer = data.current_player_company_name;
    const std::optional<PurchaseQuote> quote = calculate_stock_purchase_details(data, target, n, buyer);
    CompanyRecord* rec = data.current_company_record();
    // The empty breakdown catches an n of zero or less, which would otherwise pass as a free
    // purchase.
    if (!quote || quote->breakdown.empty() || !rec || rec->cash < quote->cost) {
        game.events().status("現金不足、または株式が市場・株主から十分に確保できません。");
        return;
    }
    rec->cash -= quote->cost;
    data.complete_current_company();
    transfer_stocks_and_cash(game, buyer, target, quote->breakdown);

    std::string sources;
    auto add_source = [&sources](const std::string& from, std::int64_t q) {
        if (!sources.empty()) sources += ", ";
        sources += from + "から" + format_count(q) + "株";
    };
    if (quote->breakdown.market > 0) add_source("市場", quote->breakdown.market);
    for (const auto& [seller, q] : quote->breakdown.sellers) add_source(seller, q);
    const std::string name(target);
    game.events().status("「" + name + "」の株式を" + sources + "買収しました。");

    // Tested after the transfer so that the new shares count. The holding measured is the whole
    // group's, not the buyer's alone, and a target that is already a subsidiary skips this.
    if (data.rival_companies.contains(target) && get_total_player_ownership(data, target) >= kGroupThreshold) {
        game.events().status("「" + name + "」の経営権を取得し、子会社化しました！");
        convert_rival_to_subsidiary(game, target, buyer);
        game.events().companies_changed();
    }
    game.events().panel_changed();
}

void convert_rival_to_subsidiary(Game& game, std::string_view rival, std::string_view parent) {
    GameData& data = game.data;
    CompanyRecord* found = data.rival_companies.find(rival);
    if (!found) return;
    // Copied before the erase, because the view passed in might refer to the key being removed.
    const std::string name(rival);
    // Taken out and erased before it is stored again, so the name ends up in one family only.
    // Ownership moves along unchanged.
    CompanyRecord rec = std::move(*found);
    data.rival_companies.erase(name);
    rec.status = std::string(kActive);
    rec.parent_company = std::string(parent);
    rec.keys.add({CompanyKey::status, CompanyKey::parent_company});
    data.sub_companies_data.set(name, std::move(rec));

    OrderedMap<std::vector<double>>* price_rivals = data.stock_price_history.find(kCategoryRival);
    OrderedMap<std::vector<double>>* cap_rivals = data.market_cap_history.find(kCategoryRival);
    // Both series must exist under the name or neither moves, which keeps price and total assets
    // in the same category.
    if (price_rivals && cap_rivals && price_rivals->contains(name) && cap_rivals->contains(name)) {
        for (HistorySeries* history : {&data.stock_price_history, &data.market_cap_history}) {
            OrderedMap<std::vector<double>>& rivals = *history->find(kCategoryRival);
            // The series is lifted out before the subsidiary category is accessed, since creating
            // that category could invalidate the reference to the rivals' map.
            std::vector<double> series = std::move(*rivals.find(name));
            rivals.erase(name);
            (*history)[kCategorySub].set(name, std::move(series));
        }
    }
    // Runs whether or not any history was moved, because the company has changed family either
    // way.
    refresh_all_tiles(game);
}

}  // namespace mg
