// The stock chart screen's lines: share prices and total assets by class, and the comparison.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game.hpp"
#include "views/view_data.hpp"

namespace mg {

/// The chart screen's tab titles, in order.
inline constexpr std::array<std::string_view, 3> kStockChartTabs{"株価グラフ", "時価総額グラフ", "全企業比較"};

/// Which history a chart reads.
enum class HistoryKind { stock_price, market_cap };
/// The short period shows the last 240 months (20 years), the long one the whole series.
enum class ChartPeriod { short_term, long_term };

/// Values drawn in the short period.
inline constexpr std::size_t kShortPeriodValues = 240;

/// The monthly series of a company as the charts read it (none for a name that is no company).
const std::vector<double>* get_history(const GameData& data, HistoryKind kind, std::string_view name);

/// The company's founding year as the charts place it (the game year for a name that is no company).
std::int64_t get_company_start_year(const GameData& data, std::string_view name);

/// One market button of a chart tab: its label and the key the chart reads.
struct ChartMarket {
    std::string_view label;
    std::string_view key;
};

/// The market buttons of a chart tab, left to right; a tab opens on the first.
inline constexpr std::array<ChartMarket, 3> kPriceMarkets{{{"地方市場", "local"}, {"太陽市場", "sun"}, {"世界市場", "world"}}};
inline constexpr std::array<ChartMarket, 3> kCapMarkets{{{"小規模", "small"}, {"中規模", "mid"}, {"大企業", "large"}}};

/// The market buttons of a kind's tab, left to right.
inline const std::array<ChartMarket, 3>& chart_markets(HistoryKind kind) {
    return kind == HistoryKind::stock_price ? kPriceMarkets : kCapMarkets;
}

/// The market a kind's tab opens on.
inline std::string_view default_chart_market(HistoryKind kind) { return chart_markets(kind).front().key; }

/// True for a market key of the kind: local, sun, world for prices; small, mid, large for totals.
bool is_market_key(HistoryKind kind, std::string_view key);

/// The companies whose peak falls in the key's class, in the chart's order.
std::vector<std::string> filter_companies(const GameData& data, HistoryKind kind, std::string_view key, ChartPeriod period);

/// The price or total-assets chart of one class and period ("長期 株価 (local)").
ChartView stock_chart(const GameData& data, HistoryKind kind, std::string_view key, ChartPeriod period);

/// The comparison tab's two charts: every company's price (left) and total assets (right).
std::array<ChartView, 2> all_companies_charts(const GameData& data, ChartPeriod period);

}  // namespace mg
