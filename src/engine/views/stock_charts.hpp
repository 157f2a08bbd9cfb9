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

/// A class of companies on a chart: three markets by share price, three sizes by total assets.
enum class MarketClass { local, sun, world, small, mid, large };
/// Each class's key (scripts and the chart's title) and its button text.
inline constexpr std::array<EnumWords<MarketClass>, 6> kMarketClassWords{{
    {MarketClass::local, "local", "地方市場"},
    {MarketClass::sun, "sun", "太陽市場"},
    {MarketClass::world, "world", "世界市場"},
    {MarketClass::small, "small", "小規模"},
    {MarketClass::mid, "mid", "中規模"},
    {MarketClass::large, "large", "大企業"},
}};

/// The chart a class belongs to: the three markets to prices, the three sizes to total assets.
HistoryKind history_of(MarketClass market);
/// A chart's three classes, in the order of their buttons.
std::array<MarketClass, 3> markets_of(HistoryKind kind);
/// The class a chart shows when its tab opens: local for prices, small for total assets.
MarketClass default_market(HistoryKind kind);
/// The class of a key among a chart's classes; nothing for any other text.
std::optional<MarketClass> market_of_key(HistoryKind kind, std::string_view key);

/// The companies whose peak falls in the class, in the chart's order.
std::vector<std::string> filter_companies(const GameData& data, MarketClass market, ChartPeriod period);

/// The price or total-assets chart of one class and period ("長期 株価 (local)").
ChartView stock_chart(const GameData& data, MarketClass market, ChartPeriod period);

/// The comparison tab's two charts: every company's price (left) and total assets (right).
std::array<ChartView, 2> all_companies_charts(const GameData& data, ChartPeriod period);

}  // namespace mg
