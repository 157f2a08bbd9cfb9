// Holding the game's numbers inside the ranges its save file may hold.
#include "state/value_ranges.hpp"

#include <algorithm>

#include "text/format.hpp"

namespace mg {
namespace {

void hold(double& v, double lo, double hi) {
    if (v < lo) v = lo;
    else if (v > hi) v = hi;
}

void hold(std::int64_t& v, std::int64_t lo, std::int64_t hi) { v = std::clamp(v, lo, hi); }

/// Each history series keeps its newest values: at most kMaxSeriesLength, and all series together
/// at most kMaxHistoryValues, the longest cut first down to one length that lets them fit.
void hold_histories(GameData& data) {
    std::vector<std::vector<double>*> all;
    std::size_t total = 0;
    for (auto* history : {&data.stock_price_history, &data.market_cap_history})
        for (auto& [category, series] : *history)
            for (auto& [name, values] : series) {
                all.push_back(&values);
                total += std::min(values.size(), kMaxSeriesLength);
            }
    std::size_t length = kMaxSeriesLength;
    if (total > kMaxHistoryValues) {
        // the longest length whose cut series add up to no more than the limit
        const auto kept = [&](std::size_t n) {
            std::size_t sum = 0;
            for (const auto* v : all) sum += std::min(v->size(), n);
            return sum;
        };
        std::size_t lo = 0, hi = kMaxSeriesLength;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo + 1) / 2;
            if (kept(mid) <= kMaxHistoryValues) lo = mid;
            else hi = mid - 1;
        }
        length = lo;
    }
    for (auto* v : all)
        if (v->size() > length) v->erase(v->begin(), v->end() - static_cast<std::ptrdiff_t>(length));
}

void hold_company(CompanyRecord& r) {
    hold(r.cash, -kMaxYen, kMaxYen);
    hold(r.stock_price, 0, kMaxYen);
    hold(r.last_stock_price, 0, kMaxYen);
    hold(r.annual_sales, -kMaxYen, kMaxYen);
    hold(r.last_annual_sales, -kMaxYen, kMaxYen);
    hold(r.total_stocks, 0, kMaxCount);
    hold(r.owned_stocks, 0, kMaxCount);
    for (auto& [name, n] : r.owned_other_stocks) hold(n, 0, kMaxCount);
    for (auto& [name, n] : r.hq_levels) hold(n, 0, kMaxCount);
    hold(r.start_year, 0, kMaxYear);
    hold(r.last_takeover_year, 0, kMaxYear);
    hold(r.loan_data.amount, 0, kMaxYen);
    hold(r.loan_data.due_year, 0, kMaxYear);
    for (auto& [name, office] : r.sales_offices) {
        hold(office.cash, -kMaxYen, kMaxYen);
        hold(office.annual_sales, -kMaxYen, kMaxYen);
        hold(office.last_annual_sales, -kMaxYen, kMaxYen);
    }
}

}  // namespace

bool room_for_another_company(const GameData& data) {
    return data.player_companies.size() + data.sub_companies_data.size() + data.rival_companies.size() < kMaxCompanies;
}

std::string company_limit_text() {
    return "会社の数が上限（" + format_count(static_cast<std::int64_t>(kMaxCompanies)) +
           "社）に達しているため、これ以上会社を設立できません。";
}

double saturated_yen(double amount) {
    hold(amount, -kMaxYen, kMaxYen);
    return amount;
}

void keep_in_range(GameData& data, MapGrid& map) {
    hold(data.game_year, 1, kMaxYear);
    hold(data.research_points, 0, kMaxCount);
    for (auto* list : {&data.player_companies, &data.sub_companies_data, &data.rival_companies})
        for (auto& [name, rec] : *list) hold_company(rec);
    for (BuildingRecord& b : data.owned_buildings) {
        hold(b.level, 1, kMaxLevel);
        hold(b.population, 0, kMaxPopulation);
        hold(b.products_in_stock, 0, kMaxCount);
        hold(b.supplied_count, 0, kMaxCount);
    }
    hold_histories(data);
    // Between two month-ends a series only grows at its end (a month's value, or the first value
    // of a new series) and a file's values are refused outside the range, so only the newest
    // value needs holding: the month costs the same however long the histories have grown.
    for (auto* history : {&data.stock_price_history, &data.market_cap_history})
        for (auto& [category, series] : *history)
            for (auto& [name, values] : series)
                if (!values.empty()) hold(values.back(), -kMaxHistoryValue, kMaxHistoryValue);
    for (MapTile& tile : map.tiles()) {
        hold(tile.population, 0, kMaxPopulation);
        hold(tile.level, 1, kMaxLevel);
    }
}

}  // namespace mg
