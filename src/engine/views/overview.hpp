// The overview's seven tabs as the player reads them: company table, group tree, top-20 chart,
// market shares, gone companies, the log and the head office. The colour buttons are actions/group_colors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game.hpp"
#include "random.hpp"
#include "state/ordered_map.hpp"
#include "views/view_data.hpp"

namespace mg {

/// The overview's tab titles, in order.
inline constexpr std::array<std::string_view, 7> kOverviewTabs{"会社情報", "組織図",   "全企業比較",  "市場占有率",
                                                              "倒産企業", "重要ログ", "本社事業管理"};
/// The company table's sort orders, in the drop-down's order; the first is the default.
inline constexpr std::array<std::string_view, 6> kCompanySortOrders{
    "デフォルト", "グループ順", "総資産順", "当年売上順", "時価総額順", "会社名順 (昇順)"};

/// The company table under one of the sort orders (an unknown one sorts as the default).
TableView company_info_view(const Game& game, std::string_view sort = kCompanySortOrders[0]);

/// The player's group as a tree under the main company (empty without one).
TableView group_tree_view(const Game& game);

/// The bar colours of securities groups in the comparison chart: each group head gets a colour
/// of a random hue when it is first drawn and keeps it while the overview lives. The hues come
/// from this object's own generator, never from the game's.
class SecuritiesColors {
public:
    explicit SecuritiesColors(std::uint64_t seed) : rng_(seed) {}
    /// The head's colour, drawn now if it has none, never the player colour nor another head's.
    const std::string& color_of(std::string_view head, std::string_view player_color);
    const OrderedMap<std::string>& colors() const { return colors_; }

private:
    OrderedMap<std::string> colors_;
    Random rng_;
};

/// The comparison of the 20 largest active companies: one bar series per company, in order,
/// named by its legend text, coloured by its group.
ChartView all_companies_chart(const Game& game, SecuritiesColors& colors);

/// The three market-share pies (commercial, industrial, residential); a pie without entries
/// has no series.
std::vector<ChartView> market_share_charts(const Game& game);

/// The bankrupt and merged subsidiaries and rivals.
TableView bankrupt_view(const Game& game);

/// The game log, newest first, as a list.
TableView log_view(const Game& game);

/// The current company's head-office summary (labels) and its sales offices (rows).
TableView office_mgmt_view(const Game& game);

}  // namespace mg
