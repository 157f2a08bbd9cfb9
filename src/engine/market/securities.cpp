// Each December every securities company takes over a company, or failing that buys a 5 % stake.
#include "market/securities.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <unordered_map>
#include <utility>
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

// The subsidiaries whose holdings count with the securities company's own are those whose
// parent it is (direct subsidiaries only).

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

// The purchases every securities company weighs this December, priced once for all of them.
// A company that neither the buyer nor its direct subsidiaries hold (nor the buyer sells) costs
// every buyer the same: the table keeps those costs in order, so each buyer looks at the few
// companies its group holds and at the cheapest of the rest. A purchase changes one company's
// holders, which is priced again; a rival taken over moves to the end of the subsidiaries.
class PurchaseTable {
public:
    enum class Family : std::uint8_t { player, sub, rival };
    struct Entry {
        std::string name;
        Family family;
        std::uint64_t order;  // candidate order: the lists in turn, each in its own order
        std::optional<double> full_cost, majority_cost;  // priced for a buyer holding none
    };

    explicit PurchaseTable(const GameData& data) : data_(data) {
        for (Family family : {Family::player, Family::sub, Family::rival})
            for (const auto& [name, rec] : list(family)) add(name, family);
        for (auto& [parent, names] : children_) std::sort(names.begin(), names.end());
    }

    std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
    const Entry& entry(std::uint32_t id) const { return entries_[id]; }
    const CompanyRecord& record(std::uint32_t id) const { return *list(entries_[id].family).find(entries_[id].name); }
    /// The record its shares are bought from: a rival's own, else as the name finds it.
    const CompanyRecord* tradeable(std::uint32_t id) const {
        return entries_[id].family == Family::rival ? &record(id) : tradeable_company(data_, entries_[id].name);
    }

    /// Every company in candidate order.
    std::vector<std::uint32_t> in_order() const {
        std::vector<std::uint32_t> ids(entries_.size());
        for (std::uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
        sort_by_order(ids);
        return ids;
    }

    /// The companies, in candidate order, that the buyer or its direct subsidiaries might hold
    /// or the buyer might sell, and those priced for each buyer anew.
    std::vector<std::uint32_t> touched(std::string_view buyer, const std::vector<std::string>& subs) const {
        std::vector<std::uint32_t> out = always_;
        auto add_held = [&](std::string_view holder) {
            auto it = holdings_.find(holder);
            if (it != holdings_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        };
        add_held(buyer);
        for (const std::string& sub : subs) add_held(sub);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        sort_by_order(out);
        return out;
    }

    /// The direct subsidiaries of a company, sorted.
    std::vector<std::string> children(std::string_view parent) const {
        auto it = children_.find(parent);
        return it == children_.end() ? std::vector<std::string>{} : it->second;
    }

    /// Calls take(id, cost) for the companies priced alike for every buyer, cheapest first (the
    /// earlier candidate among equal costs), while the cost is within `cash`, until it returns true.
    template <class Take>
    void cheapest(bool full, double cash, Take&& take) const {
        for (const auto& [cost, order, id] : full ? by_full_ : by_majority_) {
            if (cash < cost) return;
            if (take(id, cost)) return;
        }
    }

    /// How many lists hold a company of this entry's name.
    std::size_t same_name_count(std::uint32_t id) const { return named(entries_[id].name).size(); }

    /// The buyer bought shares of the company (and sellers may have left it): priced again.
    void holders_changed(std::uint32_t id, std::string_view buyer) {
        note_holder(buyer, id);
        for (std::uint32_t same : named(entries_[id].name)) reprice(same);
    }

    /// The rival became a subsidiary of `parent`, the last in that list.
    void became_subsidiary(std::uint32_t id, std::string_view parent) {
        Entry& e = entries_[id];
        unlist(id);
        e.family = Family::sub;
        e.order = order_of(Family::sub, next_sub_++);
        for (const auto& holding : record(id).ownership) note_holder(holding.first, id);
        std::vector<std::string>& siblings = children_[std::string(parent)];
        siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), e.name), e.name);
        for (std::uint32_t same : named(e.name)) reprice(same);
    }

private:
    static std::uint64_t order_of(Family family, std::uint64_t seq) {
        return (static_cast<std::uint64_t>(family) << 40) | seq;
    }
    const OrderedMap<CompanyRecord>& list(Family family) const {
        return family == Family::player ? data_.player_companies
               : family == Family::sub  ? data_.sub_companies_data
                                        : data_.rival_companies;
    }
    void sort_by_order(std::vector<std::uint32_t>& ids) const {
        std::sort(ids.begin(), ids.end(), [this](std::uint32_t a, std::uint32_t b) { return entries_[a].order < entries_[b].order; });
    }
    const std::vector<std::uint32_t>& named(const std::string& name) const { return names_.find(name)->second; }

    void add(const std::string& name, Family family) {
        const auto id = static_cast<std::uint32_t>(entries_.size());
        std::uint64_t& seq = family == Family::player ? next_player_ : family == Family::sub ? next_sub_ : next_rival_;
        entries_.push_back({name, family, order_of(family, seq++), std::nullopt, std::nullopt});
        names_[name].push_back(id);
        const CompanyRecord& rec = record(id);
        for (const auto& holding : rec.ownership) note_holder(holding.first, id);
        const CompanyRecord* sold = tradeable(id);
        if (sold && sold != &rec)
            for (const auto& holding : sold->ownership) note_holder(holding.first, id);
        if (family == Family::sub) children_[rec.parent_company].push_back(name);
        price(id);
    }

    void note_holder(std::string_view holder, std::uint32_t id) {
        auto it = holdings_.find(holder);
        if (it == holdings_.end()) it = holdings_.emplace(std::string(holder), std::vector<std::uint32_t>{}).first;
        it->second.push_back(id);
    }

    // Prices the whole company and a majority for a buyer that holds none of it. A company whose
    // holders include the empty name (which no buyer check could tell apart) is priced per buyer.
    void price(std::uint32_t id) {
        Entry& e = entries_[id];
        const CompanyRecord& rec = record(id);
        const CompanyRecord* sold = tradeable(id);
        if (!rec.active() || !sold) return;
        if (sold->ownership.contains("") || rec.ownership.contains("")) {
            always_.push_back(id);
            return;
        }
        e.full_cost = purchase_cost(data_, *sold, shares_to_make_up(rec.total_stocks, 1.0), "");
        e.majority_cost = purchase_cost(data_, *sold, shares_to_make_up(rec.total_stocks, kMajority), "");
        if (e.full_cost) by_full_.emplace(*e.full_cost, e.order, id);
        if (e.majority_cost) by_majority_.emplace(*e.majority_cost, e.order, id);
    }

    void unlist(std::uint32_t id) {
        Entry& e = entries_[id];
        if (e.full_cost) by_full_.erase({*e.full_cost, e.order, id});
        if (e.majority_cost) by_majority_.erase({*e.majority_cost, e.order, id});
        e.full_cost = e.majority_cost = std::nullopt;
    }

    void reprice(std::uint32_t id) {
        unlist(id);
        price(id);
    }

    using Names = std::unordered_map<std::string, std::vector<std::uint32_t>, StringHash, std::equal_to<>>;
    const GameData& data_;
    std::vector<Entry> entries_;
    Names names_;     // name → the entries of that name (one per list it appears in)
    Names holdings_;  // holder → the companies it may hold
    std::unordered_map<std::string, std::vector<std::string>, StringHash, std::equal_to<>> children_;
    std::vector<std::uint32_t> always_;
    std::set<std::tuple<double, std::uint64_t, std::uint32_t>> by_full_, by_majority_;
    std::uint64_t next_player_ = 0, next_sub_ = 0, next_rival_ = 0;
};

}  // namespace

void securities_company_actions(Game& game) {
    GameData& data = game.data;
    // Buildings do not change hands here; the holdings are valued once for as long as no
    // purchase changes them.
    std::optional<BuildingTotals> buildings;
    std::optional<GroupValuation> valuation;
    std::optional<PurchaseTable> table;

    for (const std::string& s : acting_securities_companies(data)) {
        const CompanyRecord* self = data.find_company(s);
        if (!self) continue;
        if (!table) table.emplace(data);
        const std::string parent = self->parent_company;
        const std::vector<std::string> subs = table->children(s);
        const std::vector<std::string_view> sub_views(subs.begin(), subs.end());
        auto eligible = [&](std::uint32_t id) {
            const std::string& name = table->entry(id).name;
            return table->record(id).active() && name != s && name != parent;
        };

        // The candidates the group may hold, in candidate order, with the group's holding.
        const std::vector<std::uint32_t> touched = table->touched(s, subs);
        std::vector<Candidate> candidates;
        std::vector<double> holdings;
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id : touched) {
            if (!eligible(id)) continue;
            const CompanyRecord& rec = table->record(id);
            const double h = group_holding(rec, s, sub_views);
            if (h >= kWhollyHeld) continue;
            candidates.push_back({table->entry(id).name, &rec, table->tradeable(id)});
            holdings.push_back(h);
            ids.push_back(id);
        }

        // The cheapest affordable purchase of each kind; the first candidate wins a tie.
        struct Best {
            std::uint32_t id = 0;
            double cost = 0;
            std::int64_t shares = 0;
            std::uint64_t order = 0;
        };
        std::optional<Best> full, majority;
        auto consider = [](std::optional<Best>& best, const Best& b) {
            if (!best || b.cost < best->cost || (b.cost == best->cost && b.order < best->order)) best = b;
        };
        // Every share costs at least its price: a purchase beyond that bound is beyond the cash.
        auto beyond_cash = [&](const CompanyRecord& sold, std::int64_t shares) {
            const double price = sold.stock_price;
            return price > 0 && static_cast<double>(shares) * price > self->cash + 1e-9 * std::abs(self->cash);
        };
        auto note = [&](std::size_t i, std::int64_t shares, std::optional<Best>& best) {
            const Candidate& t = candidates[i];
            if (!t.tradeable || beyond_cash(*t.tradeable, shares)) return;
            const std::optional<double> cost = purchase_cost(data, *t.tradeable, shares, s);
            if (!cost || self->cash < *cost) return;
            consider(best, {ids[i], *cost, shares, table->entry(ids[i]).order});
        };
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::int64_t total = candidates[i].rec->total_stocks;
            note(i, shares_to_make_up(total, 1.0 - holdings[i]), full);
            if (holdings[i] < kMajority) note(i, shares_to_make_up(total, kMajority - holdings[i]), majority);
        }
        // The companies the group holds none of, priced alike for every buyer: the cheapest
        // eligible one within reach.
        auto cheapest_untouched = [&](bool whole, std::optional<Best>& best) {
            table->cheapest(whole, self->cash, [&](std::uint32_t id, double cost) {
                if (std::binary_search(touched.begin(), touched.end(), id,
                                       [&](std::uint32_t a, std::uint32_t b) { return table->entry(a).order < table->entry(b).order; }) ||
                    !eligible(id))
                    return false;
                const std::int64_t shares = shares_to_make_up(table->record(id).total_stocks, whole ? 1.0 : kMajority);
                if (beyond_cash(*table->tradeable(id), shares)) return false;
                consider(best, {id, cost, shares, table->entry(id).order});
                return true;
            });
        };
        cheapest_untouched(true, full);
        cheapest_untouched(false, majority);

        if (const std::optional<Best>& chosen = full ? full : majority) {
            const std::uint32_t id = chosen->id;
            const std::string target = table->entry(id).name;
            const bool directly_run = data.player_companies.contains(target);
            valuation.reset();
            const bool bought = perform_ai_stock_purchase(game, s, target, chosen->shares).has_value();
            if (!directly_run) convert_rival_to_subsidiary(game, target, s);
            const PurchaseTable::Family family = table->entry(id).family;
            if (directly_run || family == PurchaseTable::Family::player || table->same_name_count(id) > 1) {
                table.reset();  // not the usual subsidiary or rival: priced anew from the lists
            } else {
                if (family == PurchaseTable::Family::rival) table->became_subsidiary(id, s);
                if (bought) table->holders_changed(id, s);
            }
            if (CompanyRecord* raider = data.find_company(s)) {
                raider->last_takeover_year = data.game_year;
                raider->keys.add(CompanyKey::last_takeover_year);
            }
            continue;
        }

        // No takeover within reach: a stake, in the companies it already holds most of first.
        // Those are among the companies the group holds; the others follow only when none of
        // those can be bought, and then every candidate is lined up as one list.
        auto assets = [&](const std::vector<Candidate>& list, std::size_t i) {
            if (!buildings) buildings.emplace(data);
            if (!valuation) valuation.emplace(data, &*buildings);
            return valuation->assets(list[i].name);
        };
        auto buy_stake = [&](const Candidate& candidate, std::uint32_t id) {
            const CompanyRecord& t = *candidate.rec;
            if (t.stock_price <= 0 || t.total_stocks <= 0) return false;
            const std::int64_t stake =
                std::max<std::int64_t>(1, whole_shares(t.total_stocks, kStakeFraction));
            const std::string target(candidate.name);
            const std::optional<AiPurchase> bought = perform_ai_stock_purchase(game, s, target, stake);
            if (!bought) return false;
            valuation.reset();
            table->holders_changed(id, s);
            game.events().status("【市場情報】" + s + "が" + target + "の株を" + format_count(bought->qty) + "株取得。");
            return true;
        };
        std::vector<Candidate> held;
        std::vector<std::uint32_t> held_ids;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const double* own = candidates[i].rec->ownership.find(s);
            if (own && *own > 0) {
                held.push_back(candidates[i]);
                held_ids.push_back(ids[i]);
            }
        }
        bool bought = false;
        StakeOrder(held, s).walk([&](std::size_t i) { return assets(held, i); },
                                 [&](std::size_t i) { return bought = buy_stake(held[i], held_ids[i]); });
        if (bought) continue;

        // Every candidate in order: those the group holds as listed above, the others when eligible.
        std::vector<Candidate> all;
        std::vector<std::uint32_t> all_ids;
        std::size_t next = 0;
        for (std::uint32_t id : table->in_order()) {
            if (next < ids.size() && ids[next] == id) {
                all.push_back(candidates[next++]);
            } else if (std::find(touched.begin(), touched.end(), id) != touched.end() || !eligible(id)) {
                continue;
            } else {
                all.push_back({table->entry(id).name, &table->record(id), table->tradeable(id)});
            }
            all_ids.push_back(id);
        }
        StakeOrder(all, s).walk([&](std::size_t i) { return assets(all, i); },
                                [&](std::size_t i) { return buy_stake(all[i], all_ids[i]); });
    }
}

}  // namespace mg
