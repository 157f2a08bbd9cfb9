// Builds a small game state for a test in a few lines: companies, holdings, offices, buildings.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game.hpp"
#include "state/game_data.hpp"

namespace mg::test {

/// A state under construction. It starts from a new state whose main company is `main_name`
/// with the given cash; further companies get 1,000 shares at 100.0; all have their two series.
/// Every method returns the builder so that calls chain.
class StateBuilder {
public:
    explicit StateBuilder(std::string_view main_name = kDefaultCompanyName, double main_cash = 10000000) {
        data_.player_companies.clear();
        init_main_company_record(data_.player_companies[main_name], main_name);
        data_.player_companies.find(main_name)->cash = main_cash;
        data_.current_player_company_name = std::string(main_name);
        data_.stock_price_history = {};
        data_.market_cap_history = {};
        data_.ensure_history_categories();
        start_series(Family::player, main_name, main_cash);
    }

    /// A further directly run company.
    StateBuilder& player(std::string_view name, double cash) {
        add(Family::player, name, cash);
        return *this;
    }
    /// A subsidiary, optionally with its parent set.
    StateBuilder& sub(std::string_view name, double cash, std::string_view parent = {}) {
        CompanyRecord& rec = add(Family::sub, name, cash);
        if (!parent.empty()) {
            rec.parent_company = std::string(parent);
            rec.keys.add(CompanyKey::parent_company);
        }
        return *this;
    }
    /// A rival; `securities` makes it a securities company.
    StateBuilder& rival(std::string_view name, double cash, bool securities = false) {
        CompanyRecord& rec = add(Family::rival, name, cash);
        if (securities) {
            rec.is_securities = true;
            rec.keys.add(CompanyKey::is_securities);
        }
        return *this;
    }
    /// `holder` owns `fraction` of `held` (an entry of held's ownership map).
    StateBuilder& holds(std::string_view holder, std::string_view held, double fraction) {
        CompanyRecord& rec = company(held);
        rec.ownership.set(holder, fraction);
        rec.keys.add(CompanyKey::ownership);
        return *this;
    }
    /// A sales office of `company` with its own cash.
    StateBuilder& office(std::string_view company_name, std::string_view office_name, double cash,
                         std::string_view type = "residential") {
        CompanyRecord& rec = company(company_name);
        SalesOfficeRecord office;
        office.cash = cash;
        office.type = std::string(type);
        office.keys.add({OfficeKey::cash, OfficeKey::type, OfficeKey::annual_sales, OfficeKey::last_annual_sales});
        rec.sales_offices.set(office_name, std::move(office));
        rec.keys.add(CompanyKey::sales_offices);
        return *this;
    }
    /// A building of a catalogue or brand kind on the next free tile (row by row) or at (x, y).
    StateBuilder& building(std::string_view owner, std::string_view kind, std::int64_t level = 1, int x = -1, int y = -1) {
        BuildingRecord b;
        b.name = std::string(kind);
        b.internal_name = std::string(kind);
        b.owner = std::string(owner);
        const BuildingInfo* info = data_.building_data_info.find(kind);
        b.type = info ? info->type : "commercial";
        if (x < 0 || y < 0) {
            x = next_tile_ % kMapSize;
            y = next_tile_ / kMapSize;
            ++next_tile_;
        }
        b.x = x;
        b.y = y;
        b.level = level;
        using K = BuildingKey;
        b.keys.add({K::name, K::internal_name, K::owner, K::type, K::x, K::y, K::level});
        data_.owned_buildings.push_back(std::move(b));
        return *this;
    }
    /// Sets a company's status (active, bankrupt, merged, or anything else).
    StateBuilder& status(std::string_view name, std::string_view status) {
        company(name).status = std::string(status);
        return *this;
    }
    /// Sets a company's shares in issue.
    StateBuilder& shares(std::string_view name, std::int64_t total_stocks) {
        company(name).total_stocks = total_stocks;
        return *this;
    }

    /// The record of a company added so far, for any other change.
    CompanyRecord& company(std::string_view name) {
        CompanyRecord* rec = data_.find_company(name);
        if (!rec) throw std::invalid_argument("no company " + std::string(name));
        return *rec;
    }

    /// The state as built so far.
    GameData& data() {
        return data_;
    }
    GameData build() { return std::move(data()); }

    /// A game around the state (no map tiles unless the caller adds them).
    Game game(std::uint64_t seed = 0) {
        Game g(seed);
        g.data = build();
        return g;
    }

private:
    // A company with 1,000 shares at 100.0 and its two series started, as the creators do.
    CompanyRecord& add(Family family, std::string_view name, double cash) {
        start_series(family, name, cash);
        CompanyRecord& rec = data_.companies(family)[name];
        rec.name = std::string(name);
        rec.cash = cash;
        rec.stock_price = 100.0;
        rec.last_stock_price = 100.0;
        rec.total_stocks = 1000;
        rec.start_year = data_.game_year;
        rec.status = std::string(kActive);
        using K = CompanyKey;
        rec.keys.add({K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks, K::start_year, K::status});
        return rec;
    }

    void start_series(Family family, std::string_view name, double cash) {
        data_.stock_price_history[GameData::category_of(family)].set(name, {100.0});
        data_.market_cap_history[GameData::category_of(family)].set(name, {cash});
    }

    GameData data_;
    int next_tile_ = 0;
};

/// Holders of a company and their fractions, in map order.
using Holders = std::vector<std::pair<std::string, double>>;

/// A company's holders as a list a test can compare (empty for an unknown name).
inline Holders ownership_of(const GameData& data, std::string_view name) {
    const CompanyRecord* rec = data.find_company(name);
    if (!rec) return {};
    return {rec->ownership.begin(), rec->ownership.end()};
}

}  // namespace mg::test
