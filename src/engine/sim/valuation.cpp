// Total assets, look-through ownership, group membership, parents and the monthly share prices.
#include "sim/valuation.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unordered_set>
#include <utility>

#include "sim/holding_web.hpp"

namespace mg {

BuildingTotals::BuildingTotals(const GameData& data) {
    std::unordered_map<std::string_view, double> kind_value;
    for (const BuildingRecord& b : data.owned_buildings) {
        auto [kind, fresh] = kind_value.try_emplace(b.kind(), 0.0);
        if (fresh) kind->second = data.get_building_value(b.kind());
        auto it = totals_.find(b.owner);
        if (it == totals_.end()) it = totals_.emplace(b.owner, 0.0).first;
        it->second += kind->second * static_cast<double>(b.level);
    }
}

double BuildingTotals::of(std::string_view owner) const {
    auto it = totals_.find(owner);
    return it == totals_.end() ? 0.0 : it->second;
}

GroupValuation::GroupValuation(const GameData& data, const BuildingTotals* buildings)
    : data_(data), building_totals_(buildings) {
    for (const OrderedMap<CompanyRecord>* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies}) {
        const bool directly_run = family == &data.player_companies;
        for (const auto& [name, rec] : *family) {
            if (!ids_.try_emplace(name, static_cast<std::uint32_t>(records_.size())).second) continue;
            records_.push_back(&rec);
            directly_run_.push_back(directly_run);
        }
    }
}

namespace {

thread_local CoarseValuation coarse_record;

void note_coarse(const HoldingWeb* web) {
    if (!web || !web->coarsened() || web->coarsest_threshold() <= coarse_record.threshold) return;
    coarse_record = {web->coarsest_threshold(), web->coarsened_group_size()};
}

}  // namespace

CoarseValuation take_coarse_valuation_record() { return std::exchange(coarse_record, CoarseValuation{}); }

namespace {

std::function<void(std::string_view)>& debug_sink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

void set_valuation_debug_log(std::function<void(std::string_view)> sink) { debug_sink() = std::move(sink); }

void valuation_debug_log(std::string_view line) {
    if (debug_sink()) {
        debug_sink()(line);
        return;
    }
    static const bool enabled = std::getenv("MARROWGATE_DEBUG") != nullptr;
    if (enabled) std::clog << line << '\n';
}

GroupValuation::~GroupValuation() {
    note_coarse(assets_web_.get());
    note_coarse(ownership_web_.get());
}

// A company's own value is its cash, its offices' cash and its buildings; it holds T with the
// fraction T's ownership gives it. Inactive companies are worth nothing and hold nothing.
double GroupValuation::own_assets_of(std::uint32_t id) const {
    const CompanyRecord& rec = *record(id);
    if (!rec.active()) return 0.0;
    double cash = rec.cash;
    for (const auto& office : rec.sales_offices) cash += office.second.cash;
    return cash + buildings_[id];
}

std::vector<double> GroupValuation::own_assets() const {
    const std::size_t n = records_.size();
    std::vector<double> base(n, 0.0);
    for (std::uint32_t i = 0; i < n; ++i) base[i] = own_assets_of(i);
    return base;
}

void GroupValuation::build_assets_web() {
    const std::size_t n = records_.size();
    buildings_.assign(n, 0.0);
    if (building_totals_) {
        for (const auto& [name, id] : ids_) buildings_[id] = building_totals_->of(name);
    } else {
        std::unordered_map<std::string_view, double> kind_value;
        for (const BuildingRecord& b : data_.owned_buildings) {
            auto owner = ids_.find(b.owner);
            if (owner == ids_.end() || !record(owner->second)->active()) continue;
            auto [kind, fresh] = kind_value.try_emplace(b.kind(), 0.0);
            if (fresh) kind->second = data_.get_building_value(b.kind());
            buildings_[owner->second] += kind->second * static_cast<double>(b.level);
        }
    }
    assets_web_ = std::make_unique<HoldingWeb>(own_assets());
    for (std::uint32_t held = 0; held < n; ++held) {
        if (!record(held)->active()) continue;
        for (const auto& [holder, fraction] : record(held)->ownership) {
            if (!(fraction > 0)) continue;
            auto it = ids_.find(holder);
            if (it == ids_.end() || it->second == held || !record(it->second)->active()) continue;
            assets_web_->add_edge(it->second, held, fraction);
        }
    }
}

// Upwards through the holders: a directly run company ends a chain with 1.0 whatever its
// status; subsidiaries and rivals pass on their holders' shares.
void GroupValuation::build_ownership_web() {
    const std::size_t n = records_.size();
    std::vector<double> base(n, 0.0);
    for (std::uint32_t i = 0; i < n; ++i) base[i] = directly_run_[i] ? 1.0 : 0.0;
    ownership_web_ = std::make_unique<HoldingWeb>(std::move(base));
    for (std::uint32_t held = 0; held < n; ++held) {
        if (directly_run_[held]) continue;
        for (const auto& [holder, fraction] : record(held)->ownership) {
            auto it = ids_.find(holder);
            if (it == ids_.end() || it->second == held) continue;
            ownership_web_->add_edge(held, it->second, fraction);
        }
    }
}

double GroupValuation::assets(std::string_view name) {
    auto it = ids_.find(name);
    if (it == ids_.end()) return 0;
    if (!assets_web_) build_assets_web();
    return assets_web_->value(it->second);
}

double GroupValuation::player_ownership(std::string_view name) {
    auto it = ids_.find(name);
    if (it == ids_.end()) return 0;
    if (!ownership_web_) build_ownership_web();
    return ownership_web_->value(it->second);
}

void GroupValuation::reread_cash() {
    if (assets_web_) assets_web_->set_base(own_assets());
}

void GroupValuation::reread_cash(std::string_view name) {
    auto it = ids_.find(name);
    if (it == ids_.end() || !assets_web_) return;
    assets_web_->set_base(it->second, own_assets_of(it->second));
}

WebValue GroupValuation::assets_with_bound(std::string_view name) {
    auto it = ids_.find(name);
    if (it == ids_.end()) return {};
    if (!assets_web_) build_assets_web();
    return assets_web_->value_with_bound(it->second);
}

WebValue GroupValuation::player_ownership_with_bound(std::string_view name) {
    auto it = ids_.find(name);
    if (it == ids_.end()) return {};
    if (!ownership_web_) build_ownership_web();
    return ownership_web_->value_with_bound(it->second);
}

bool GroupValuation::in_player_group(std::string_view name) {
    return name == data_.current_player_company_name || player_ownership(name) >= kGroupThreshold;
}

double get_company_assets(const GameData& data, std::string_view name) { return GroupValuation(data).assets(name); }

double main_company_assets(const GameData& data) {
    for (const auto& [name, rec] : data.player_companies)
        if (rec.is_main) return get_company_assets(data, name);
    return 0;
}

namespace {

// The player group's look-through holding in one company from the companies holding it,
// directly or along holdings, alone: the nodes of the whole state's web that the question
// reaches, in the same order, with the same holdings and the whole web's pruning, so the same
// answer at the cost of the holders instead of every company.
double player_ownership_alone(const GameData& data, std::string_view name) {
    const CompanyRecord* start = data.find_company(name);
    if (!start) return 0;
    // The companies reached upwards through the holders; a name is its first list's record.
    std::unordered_set<const CompanyRecord*> reached{start};
    std::vector<const CompanyRecord*> todo{start};
    while (!todo.empty()) {
        const CompanyRecord* rec = todo.back();
        todo.pop_back();
        for (const auto& holding : rec->ownership) {
            const CompanyRecord* holder = data.find_company(holding.first);
            if (holder && reached.insert(holder).second) todo.push_back(holder);
        }
    }
    // Numbered in the order of the lists, as the whole web numbers them.
    std::vector<const CompanyRecord*> nodes;
    std::vector<std::string_view> names;
    nodes.reserve(reached.size());
    for (const OrderedMap<CompanyRecord>* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies})
        for (const auto& [key, rec] : *family)
            if (reached.contains(&rec)) {
                nodes.push_back(&rec);
                names.push_back(key);
            }
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<double> base(nodes.size(), 0.0);
    for (std::uint32_t i = 0; i < nodes.size(); ++i) ids.emplace(names[i], i);
    std::vector<bool> run(nodes.size());
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        run[i] = data.player_companies.find(names[i]) == nodes[i];
        base[i] = run[i] ? 1.0 : 0.0;
    }
    // The whole web's bases are 1 for each directly run company and 0 for the others.
    HoldingWeb web(std::move(base), static_cast<double>(data.player_companies.size()));
    for (std::uint32_t held = 0; held < nodes.size(); ++held) {
        if (run[held]) continue;
        for (const auto& [holder, fraction] : nodes[held]->ownership) {
            auto it = ids.find(holder);
            if (it == ids.end() || it->second == held) continue;
            web.add_edge(held, it->second, fraction);
        }
    }
    const double worth = web.value(ids.at(name));
    note_coarse(&web);
    return worth;
}

}  // namespace

double get_total_player_ownership(const GameData& data, std::string_view name) {
    return player_ownership_alone(data, name);
}

bool is_player_group_company(const GameData& data, std::string_view name) {
    return name == data.current_player_company_name || player_ownership_alone(data, name) >= kGroupThreshold;
}

std::string parent_by_holders(const GameData& data, std::string_view name, const CompanyRecord& rec) {
    // The largest holder; looked up once, and the walk repeated over companies only when it is none.
    auto largest = [&rec](auto&& counts) {
        const std::pair<std::string, double>* top = nullptr;
        for (const auto& entry : rec.ownership)
            if (counts(entry.first) && (!top || entry.second > top->second)) top = &entry;
        return top;
    };
    const std::pair<std::string, double>* top = largest([](const std::string&) { return true; });
    if (top && !data.find_company(top->first))  // a name no company bears is free float
        top = largest([&data](const std::string& holder) { return data.find_company(holder) != nullptr; });
    if (!top || !(top->second > 0.5) || top->first == name) return {};
    return top->first;
}

void update_company_parent(GameData& data, std::string_view name) {
    CompanyRecord* rec = data.sub_companies_data.find(name);
    if (!rec) rec = data.rival_companies.find(name);
    if (!rec || !rec->active()) return;

    std::string parent = parent_by_holders(data, name, *rec);
    if (!parent.empty() && rec->parent_company == parent && rec->has(CompanyKey::parent_company)) return;
    rec->parent_company = std::move(parent);
    rec->keys.add(CompanyKey::parent_company);
}

void revalue_stock_prices(GameData& data) {
    std::vector<CompanyRecord*> records;
    std::vector<double> assets;
    {
        GroupValuation valuation(data);
        for (OrderedMap<CompanyRecord>* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies}) {
            for (const auto& entry : *family) {
                records.push_back(data.find_company(entry.first));
                assets.push_back(valuation.assets(entry.first));
            }
        }
    }
    // Three passes, each valuing every company and then pricing the active ones. Valuing reads
    // no share price, so every pass sees the assets valued above, and after the third pass the
    // previous price equals the new one.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            CompanyRecord& rec = *records[i];
            if (!rec.active()) continue;
            rec.last_stock_price = rec.has(CompanyKey::stock_price) ? rec.stock_price : 0.01;
            rec.stock_price =
                rec.total_stocks > 0 ? std::max(0.01, assets[i] / static_cast<double>(rec.total_stocks)) : 0.01;
            rec.keys.add({CompanyKey::stock_price, CompanyKey::last_stock_price});
        }
    }
}

}  // namespace mg
