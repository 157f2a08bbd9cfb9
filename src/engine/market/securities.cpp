// Each December every securities company takes over a company, or failing that buys a 5 % stake.
#include "market/securities.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "market/share_purchase.hpp"
#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// A group holding from which a company is no longer worth raiding.
constexpr double kWhollyHeld = 0.9999;
// The holding a majority takeover aims at.
constexpr double kMajority = 0.51;
constexpr double kStakeFraction = 0.05;

struct Candidate {
    std::string_view name;
    const CompanyRecord* rec;
    const CompanyRecord* tradeable;  // the record its shares are bought from; null when none can be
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

// The subsidiaries whose holdings count with the securities company's own: those whose parent
// it is (direct subsidiaries only), sorted for look-ups.
std::vector<std::string_view> direct_subsidiaries(const GameData& data, std::string_view securities) {
    std::vector<std::string_view> names;
    for (const auto& [name, rec] : data.sub_companies_data)
        if (rec.parent_company == securities) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The fraction of a company held by the securities company or its direct subsidiaries.
double group_holding(const CompanyRecord& target, std::string_view securities, const std::vector<std::string_view>& subs) {
    double h = 0;
    for (const auto& [holder, fraction] : target.ownership) {
        if (holder == securities || (!subs.empty() && std::binary_search(subs.begin(), subs.end(), std::string_view(holder))))
            h += fraction;
    }
    return h;
}

// The stake candidates in buying order: the companies the securities company holds most of
// first, and among equal holdings the smallest by total assets first (equal keys keep the
// candidates' order). Total assets are valued only for a run of equal holdings that is reached,
// which `value` sorts when asked.
class StakeOrder {
public:
    StakeOrder(const std::vector<Candidate>& candidates, std::string_view securities) {
        own_.reserve(candidates.size());
        for (const Candidate& t : candidates) {
            const double* own = t.rec->ownership.find(securities);
            own_.push_back(own ? *own : 0.0);
        }
        order_.resize(candidates.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) { return own_[a] > own_[b]; });
    }

    /// Calls visit(i) for candidate i in buying order until it returns true; `assets(i)` values
    /// a candidate when a run of equal holdings needs its order.
    template <class Assets, class Visit>
    void walk(Assets&& assets, Visit&& visit) {
        for (std::size_t begin = 0; begin < order_.size();) {
            std::size_t end = begin + 1;
            while (end < order_.size() && own_[order_[end]] == own_[order_[begin]]) ++end;
            if (end - begin > 1) {
                std::vector<std::pair<double, std::size_t>> run;
                run.reserve(end - begin);
                for (std::size_t k = begin; k < end; ++k) run.emplace_back(assets(order_[k]), order_[k]);
                std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t k = begin; k < end; ++k) order_[k] = run[k - begin].second;
            }
            for (std::size_t k = begin; k < end; ++k)
                if (visit(order_[k])) return;
            begin = end;
        }
    }

private:
    std::vector<double> own_;
    std::vector<std::size_t> order_;
};

}  // namespace

void securities_company_actions(Game& game) {
    GameData& data = game.data;
    // Buildings do not change hands here; the holdings are valued once for as long as no
    // purchase changes them.
    std::optional<BuildingTotals> buildings;
    std::optional<GroupValuation> valuation;

    for (const std::string& s : acting_securities_companies(data)) {
        const CompanyRecord* self = data.find_company(s);
        if (!self) continue;
        const std::string parent = self->parent_company;
        const std::vector<std::string_view> subs = direct_subsidiaries(data, s);

        std::vector<Candidate> candidates;
        std::vector<double> holdings;
        for (const OrderedMap<CompanyRecord>* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies}) {
            for (const auto& [name, rec] : *family) {
                if (!rec.active() || name == s || name == parent) continue;
                const double h = group_holding(rec, s, subs);
                if (h >= kWhollyHeld) continue;
                // A rival is bought under its own record; for other names the rivals come first.
                const CompanyRecord* tradeable = family == &data.rival_companies ? &rec : tradeable_company(data, name);
                candidates.push_back({name, &rec, tradeable});
                holdings.push_back(h);
            }
        }
        if (candidates.empty()) continue;

        // The cheapest affordable purchase of each kind; the first noted wins a tie.
        std::optional<Takeover> full, majority;
        auto note = [&](const Candidate& t, std::int64_t shares, std::optional<Takeover>& best) {
            if (!t.tradeable) return;
            // Every share costs at least its price: a purchase beyond that bound is beyond the cash.
            const double price = t.tradeable->stock_price;
            if (price > 0 && static_cast<double>(shares) * price > self->cash + 1e-9 * std::abs(self->cash)) return;
            const std::optional<double> cost = purchase_cost(data, *t.tradeable, shares, s);
            if (!cost || self->cash < *cost) return;
            if (!best || *cost < best->cost) best = Takeover{&t, *cost, shares};
        };
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::int64_t total = candidates[i].rec->total_stocks;
            note(candidates[i], shares_to_make_up(total, 1.0 - holdings[i]), full);
            if (holdings[i] < kMajority) note(candidates[i], shares_to_make_up(total, kMajority - holdings[i]), majority);
        }

        if (const std::optional<Takeover>& chosen = full ? full : majority) {
            const std::string target(chosen->target->name);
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
        auto assets = [&](std::size_t i) {
            if (!buildings) buildings.emplace(data);
            if (!valuation) valuation.emplace(data, &*buildings);
            return valuation->assets(candidates[i].name);
        };
        auto buy_stake = [&](std::size_t i) {
            const CompanyRecord& t = *candidates[i].rec;
            if (t.stock_price <= 0 || t.total_stocks <= 0) return false;
            const std::int64_t stake =
                std::max<std::int64_t>(1, whole_shares(t.total_stocks, kStakeFraction));
            const std::string target(candidates[i].name);
            const std::optional<AiPurchase> bought = perform_ai_stock_purchase(game, s, target, stake);
            if (!bought) return false;
            valuation.reset();
            game.events().status("【市場情報】" + s + "が" + target + "の株を" + format_count(bought->qty) + "株取得。");
            return true;
        };
        StakeOrder(candidates, s).walk(assets, buy_stake);
    }
}

}  // namespace mg
