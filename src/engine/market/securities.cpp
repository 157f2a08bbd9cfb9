// Each December every securities company takes over a company, or failing that buys a 5 % stake.
#include "market/securities.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "market/share_purchase.hpp"
#include "sim/valuation.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// A group holding from which a company is no longer worth raiding.
constexpr double kWhollyHeld = 0.9999;
// The holding a majority takeover aims at.
constexpr double kMajority = 0.51;
constexpr double kStakeFraction = 0.05;

struct Candidate {
    std::string name;
    const CompanyRecord* rec;
};

struct Takeover {
    const Candidate* target = nullptr;
    double cost = 0;
    std::int64_t shares = 0;
};

// The securities companies that act this December: subsidiaries first, then rivals.
std::vector<std::string> acting_securities_companies(const GameData& data) {
    std::vector<std::string> names;
    for (const OrderedMap<CompanyRecord>* family : {&data.sub_companies_data, &data.rival_companies})
        for (const auto& [name, rec] : *family)
            if (rec.is_securities && rec.active()) names.push_back(name);
    return names;
}

// The fraction of a company held by the securities company or its direct subsidiaries.
double group_holding(const GameData& data, const CompanyRecord& target, std::string_view securities) {
    double h = 0;
    for (const auto& [holder, fraction] : target.ownership) {
        if (holder == securities) {
            h += fraction;
        } else if (const CompanyRecord* sub = data.sub_companies_data.find(holder);
                   sub && sub->parent_company == securities) {
            h += fraction;
        }
    }
    return h;
}

std::int64_t shares_needed(std::int64_t total_stocks, double fraction) {
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(total_stocks) * fraction));
}

}  // namespace

void securities_company_actions(Game& game) {
    GameData& data = game.data;
    // Valued once for as long as no purchase changes the state.
    std::optional<GroupValuation> valuation;

    for (const std::string& s : acting_securities_companies(data)) {
        const CompanyRecord* self = data.find_company(s);
        if (!self) continue;
        const std::string parent = self->parent_company;

        std::vector<Candidate> candidates;
        std::vector<double> holdings;
        for (const OrderedMap<CompanyRecord>* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies}) {
            for (const auto& [name, rec] : *family) {
                if (!rec.active() || name == s || name == parent) continue;
                const double h = group_holding(data, rec, s);
                if (h >= kWhollyHeld) continue;
                candidates.push_back({name, &rec});
                holdings.push_back(h);
            }
        }
        if (candidates.empty()) continue;

        // The cheapest affordable purchase of each kind; the first noted wins a tie.
        std::optional<Takeover> full, majority;
        auto note = [&](const Candidate& t, std::int64_t shares, std::optional<Takeover>& best) {
            const std::optional<PurchaseQuote> quote = calculate_stock_purchase_details(data, t.name, shares, s);
            if (!quote || self->cash < quote->cost) return;
            if (!best || quote->cost < best->cost) best = Takeover{&t, quote->cost, shares};
        };
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::int64_t total = candidates[i].rec->total_stocks;
            note(candidates[i], shares_needed(total, 1.0 - holdings[i]), full);
            if (holdings[i] < kMajority) note(candidates[i], shares_needed(total, kMajority - holdings[i]), majority);
        }

        if (const std::optional<Takeover>& chosen = full ? full : majority) {
            const std::string target = chosen->target->name;
            const bool directly_run = data.player_companies.contains(target);
            valuation.reset();
            perform_ai_stock_purchase(game, s, target, chosen->shares);
            if (!directly_run) convert_rival_to_subsidiary(game, target, s);
            if (CompanyRecord* raider = data.find_company(s)) {
                raider->last_takeover_year = data.game_year;
                raider->keys.add(CompanyKey::last_takeover_year);
            }
            continue;
        }

        // No takeover within reach: a stake, in the companies it already holds most of first.
        if (!valuation) valuation.emplace(data);
        std::vector<std::pair<double, double>> keys;  // (own direct fraction, total assets)
        keys.reserve(candidates.size());
        for (const Candidate& t : candidates) {
            const double* own = t.rec->ownership.find(s);
            keys.emplace_back(own ? *own : 0.0, valuation->assets(t.name));
        }
        std::vector<std::size_t> order(candidates.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
            if (keys[a].first != keys[b].first) return keys[a].first > keys[b].first;
            return keys[a].second < keys[b].second;
        });
        for (std::size_t i : order) {
            const CompanyRecord& t = *candidates[i].rec;
            if (t.stock_price <= 0 || t.total_stocks <= 0) continue;
            const std::int64_t stake =
                std::max<std::int64_t>(1, static_cast<std::int64_t>(kStakeFraction * static_cast<double>(t.total_stocks)));
            const std::string& target = candidates[i].name;
            if (const std::optional<AiPurchase> bought = perform_ai_stock_purchase(game, s, target, stake)) {
                valuation.reset();
                game.events().status("【市場情報】" + s + "が" + target + "の株を" + format_count(bought->qty) + "株取得。");
                break;
            }
        }
    }
}

}  // namespace mg
