// The stock chart screen's lines: share prices and total assets by class, and the comparison.
#include "views/stock_charts.hpp"

#include <algorithm>

namespace mg {

namespace {

// One row of the class table. The bounds are half-open, so neighbouring classes can share a number
// without overlapping: a peak of exactly 200 is sun, not local.
struct PeakClass {
    MarketClass market;
    double low;   // the class holds peaks from low (inclusive)
    double high;  // up to high (exclusive)
};

// Marks an open end. in_class compares with this exact value and then skips the check on that
// side, so it is a marker rather than a real limit.
constexpr double kNoLimit = 1e308;
// Two separate scales in one table: the first three rows are read against share prices, the last
// three against total assets. Within each scale a row's upper bound must equal the next row's
// lower bound, or some peaks would fall in no class or in two.
constexpr std::array<PeakClass, 6> kClasses{{
    {MarketClass::local, -kNoLimit, 200},
    {MarketClass::sun, 200, 10000},
    {MarketClass::world, 10000, kNoLimit},
    {MarketClass::small, -kNoLimit, 10000000},
    {MarketClass::mid, 10000000, 100000000},
    {MarketClass::large, 100000000, kNoLimit},
}};

/// Peaks counted in the short period's selection.
constexpr std::size_t kShortPeakValues = 20;

// Looks the row up by its class, not by position, so the table's order does not matter here. Each
// enumerator has a row, which leaves the final return for values outside the enum.
const PeakClass& class_of(MarketClass market) {
    for (const PeakClass& c : kClasses)
        if (c.market == market) return c;
    return kClasses[0];
}

bool in_class(const PeakClass& c, double peak) {
    const bool above_low = c.low == -kNoLimit || peak >= c.low;
    const bool below_high = c.high == kNoLimit || peak < c.high;
    return above_low && below_high;
}

const char* period_word(ChartPeriod period) { return period == ChartPeriod::short_term ? "短期" : "長期"; }
const char* kind_word(HistoryKind kind) { return kind == HistoryKind::stock_price ? "株価" : "時価総額"; }

/// The values drawn: the whole series, or its last 240 in the short period.
std::vector<double> drawn_values(const std::vector<double>& series, ChartPeriod period) {
    const std::size_t n = series.size();
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // series. With 300 values the copy starts at index 60; with 240 or fewer it starts at 0.
    const std::size_t from = period == ChartPeriod::short_term && n > kShortPeriodValues ? n - kShortPeriodValues : 0;
    return {series.begin() + static_cast<std::ptrdiff_t>(from), series.end()};
}

/// The positions of a series of n values ending at the current month: s + (offset + i) / 12.
std::vector<double> x_positions(const GameData& data, std::string_view name, std::size_t n) {
    const std::int64_t start = get_company_start_year(data, name);
    // The offset counts months from the start of the founding year to the first value, so that the
    // last value lands on the current month. Founded in year 1, now year 3 month 5, with 29
    // values: 24 + 5 - 29 = 0, so the points run from 1.0 to 1 + 28/12, about 3.33. A shortened
    // series of 12 values gets offset 17 and ends at the same place.
    const std::int64_t offset = (data.game_year - start) * 12 + data.game_month - static_cast<std::int64_t>(n);
    std::vector<double> xs(n);
    for (std::size_t i = 0; i < n; ++i)
        xs[i] = static_cast<double>(start) + static_cast<double>(offset + static_cast<std::int64_t>(i)) / 12.0;
    return xs;
}

// Pairs the two lists by index, so xs must hold at least as many entries as ys.
ChartSeries line(std::string_view name, const std::vector<double>& xs, const std::vector<double>& ys) {
    ChartSeries s;
    s.name = std::string(name);
    s.points.reserve(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) s.points.emplace_back(xs[i], ys[i]);
    return s;
}

}  // namespace

// Goes from the name to its family, from the family to its category in the chosen history, and
// from there to the series. Each step can fail, and the result is then null, so callers test it
// before use. The pointer leads into the game data and is no copy.
const std::vector<double>* get_history(const GameData& data, HistoryKind kind, std::string_view name) {
    const std::optional<Family> family = data.family_of(name);
    if (!family) return nullptr;
    const HistorySeries& history = kind == HistoryKind::stock_price ? data.stock_price_history : data.market_cap_history;
    const auto* category = history.find(GameData::category_of(*family));
    return category ? category->find(name) : nullptr;
}

std::int64_t get_company_start_year(const GameData& data, std::string_view name) {
    const CompanyRecord* rec = data.find_company(name);
    return rec ? rec->start_year_or_1() : data.game_year;
}

HistoryKind history_of(MarketClass market) {
    // The switch names every class and has no default, which lets compilers warn when a new
    // enumerator is left out.
    switch (market) {
        case MarketClass::local:
        case MarketClass::sun:
        case MarketClass::world: return HistoryKind::stock_price;
        case MarketClass::small:
        case MarketClass::mid:
        case MarketClass::large: break;
    }
    return HistoryKind::market_cap;
}

std::array<MarketClass, 3> markets_of(HistoryKind kind) {
    if (kind == HistoryKind::stock_price) return {MarketClass::local, MarketClass::sun, MarketClass::world};
    return {MarketClass::small, MarketClass::mid, MarketClass::large};
}

// Tied to the first entry of markets_of, so reordering the buttons also changes the class shown on
// opening.
MarketClass default_market(HistoryKind kind) { return markets_of(kind)[0]; }

std::optional<MarketClass> market_of_key(HistoryKind kind, std::string_view key) {
    const std::optional<MarketClass> market = value_of_key(kMarketClassWords, key);
    // A valid key of the other chart is refused too: "sun" asked for with market_cap gives
    // nothing, because its history is stock_price.
    if (!market || history_of(*market) != kind) return std::nullopt;
    return market;
}

std::vector<std::string> filter_companies(const GameData& data, MarketClass market, ChartPeriod period) {
    std::vector<std::string> selected;
    const HistoryKind kind = history_of(market);
    const PeakClass* peak_class = &class_of(market);
    // This order, the current company, then active subsidiaries, then rivals, becomes the order of
    // the chart's series.
    std::vector<std::string_view> candidates{data.current_player_company_name};
    for (const auto& [name, rec] : data.sub_companies_data)
        if (rec.active()) candidates.push_back(name);
    for (const auto& [name, rec] : data.rival_companies) candidates.push_back(name);
    for (std::string_view name : candidates) {
        const std::vector<double>* series = get_history(data, kind, name);
        // max_element on an empty range returns the end iterator, which must not be dereferenced,
        // so companies without values are dropped before the peak is taken.
        if (!series || series->empty()) continue;
        const std::size_t n = series->size();
        // The short period judges the peak over the last 20 values, although up to 240 are drawn.
        // A price that reached 12,000 thirty values ago and has stayed near 5,000 since is sun in
        // the short period and world in the long one.
        const std::size_t from = period == ChartPeriod::short_term && n > kShortPeakValues ? n - kShortPeakValues : 0;
        const double peak = *std::max_element(series->begin() + static_cast<std::ptrdiff_t>(from), series->end());
        if (in_class(*peak_class, peak)) selected.emplace_back(name);
    }
    return selected;
}

ChartView stock_chart(const GameData& data, MarketClass market, ChartPeriod period) {
    const HistoryKind kind = history_of(market);
    ChartView chart;
    chart.title = std::string(period_word(period)) + " " + kind_word(kind) + " (" +
                  std::string(words_of(kMarketClassWords, market).key) + ")";
    chart.kind = ChartKind::line;
    chart.axis_label = "年";
    for (const std::string& name : filter_companies(data, market, period)) {
        // The pointer needs no test here: filter_companies has kept only names with a non-empty
        // series in this same history.
        const std::vector<double> ys = drawn_values(*get_history(data, kind, name), period);
        chart.series.push_back(line(name, x_positions(data, name, ys.size()), ys));
    }
    return chart;
}

std::array<ChartView, 2> all_companies_charts(const GameData& data, ChartPeriod period) {
    std::array<ChartView, 2> charts;
    const std::array<HistoryKind, 2> kinds{HistoryKind::stock_price, HistoryKind::market_cap};
    // Index 0 is the price chart and index 1 the total-assets chart; the series pushed below rely
    // on the same order.
    for (std::size_t k = 0; k < 2; ++k) {
        charts[k].title = std::string("全企業の") + kind_word(kinds[k]) + " (" + period_word(period) + ")";
        charts[k].kind = ChartKind::line;
        charts[k].axis_label = "年";
    }
    std::vector<std::string_view> candidates;
    for (const auto& [name, rec] : data.player_companies) candidates.push_back(name);
    for (const auto& [name, rec] : data.sub_companies_data)
        if (rec.active()) candidates.push_back(name);
    for (const auto& [name, rec] : data.rival_companies)
        if (rec.active()) candidates.push_back(name);
    for (std::string_view name : candidates) {
        const std::vector<double>* prices = get_history(data, HistoryKind::stock_price, name);
        const std::vector<double>* totals = get_history(data, HistoryKind::market_cap, name);
        // A company needs values in both histories to appear at all; one with prices only is
        // missing from the price chart as well.
        if (!prices || prices->empty() || !totals || totals->empty()) continue;
        const std::vector<double> price_values = drawn_values(*prices, period);
        const std::vector<double> total_values = drawn_values(*totals, period);
        const std::vector<double> xs = x_positions(data, name, price_values.size());
        charts[0].series.push_back(line(name, xs, price_values));
        // The x positions were computed for the number of price values, so they fit the second
        // series only when it has the same length. With another length the company appears in the
        // price chart alone.
        if (total_values.size() == price_values.size()) charts[1].series.push_back(line(name, xs, total_values));
    }
    return charts;
}

}  // namespace mg
