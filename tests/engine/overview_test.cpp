// The overview's tabs read from a hand-built state: sort orders, status and holder texts, the
// group tree, the top-20 chart and its colours, market shares, gone companies, log, head office.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/group_colors.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"
#include "text/format.hpp"
#include "views/overview.hpp"

namespace mg {
namespace {

using test::StateBuilder;

// Views a string literal, so data() is null-terminated; the expected lists below rely on that when
// they build strings from kMain.data().
constexpr std::string_view kMain = "プレイヤー株式会社";

// Uses at(), so a row with too few cells throws and fails the test instead of reading past the
// end.
std::vector<std::string> column(const TableView& view, std::size_t c) {
    std::vector<std::string> out;
    for (const ViewRow& row : view.rows) out.push_back(row.cells.at(c));
    return out;
}

// Matches on the first cell, the company name. The reference points into the given view, so the
// caller has to keep that view alive. A missing name throws, which names the absent row in the
// test output.
const ViewRow& row_of(const TableView& view, std::string_view name) {
    for (const ViewRow& row : view.rows)
        if (row.cells.at(0) == name) return row;
    throw std::invalid_argument("no row " + std::string(name));
}

// The main company, two directly run companies (one founded by the main company, one by a
// company whose name sorts before "オーナー"), a subsidiary, a company held just under one half,
// a securities rival and two developers of equal assets, one gone.
Game sort_fixture() {
    StateBuilder b(kMain, 5000000);
    b.player("直営B", 3000000).player("直営A", 1000000);
    b.company("直営B").parent_company = std::string(kMain);
    b.company("直営A").parent_company = "アルファ";
    // 0.6 is above one half, which makes the control rate of 60 % in the status text.
    b.sub("子会社X", 2000000, kMain).holds(kMain, "子会社X", 0.6);
    // Just under one half: 49.9995 % is printed as 50.00 % with two decimals, while the status
    // still has to treat it as less than half.
    b.rival("ゼータ", 700000).holds(kMain, "ゼータ", 0.499995);
    b.rival("証券S", 4000000, true);
    // 開発Q is added before 開発P with equal assets, so a sort by assets shows whether ties keep the
    // collected order.
    b.rival("開発Q", 800000).rival("開発P", 800000);
    // Its 9,000,000 would top the assets order if bankrupt companies were not left out.
    b.rival("倒産R", 9000000).status("倒産R", "bankrupt");
    b.company("開発Q").annual_sales = 500;
    b.company("開発P").annual_sales = 900;
    // A price of 1.0 sends it to the end by market value although it is second by assets, so the
    // two orders cannot be confused.
    b.company("証券S").stock_price = 1.0;
    return b.game();
}

TEST(CompanyTable, SortOrdersAreStableAndFollowTheirKeys) {
    const Game game = sort_fixture();
    struct Case {
        std::string_view sort;
        std::vector<std::string> names;
    };
    // The name order follows the UTF-8 bytes: ゼ and プ begin with E3, 子 with E5, 直 with E7, 証 with
    // E8 and 開 with E9. In the sales order 開発P (900) and 開発Q (500) lead, and the others keep their
    // collected order. 倒産R is missing from all the lists.
    const std::vector<Case> cases{
        {"デフォルト", {kMain.data(), "直営A", "直営B", "ゼータ", "子会社X", "証券S", "開発P", "開発Q"}},
        // "アルファ" < "オーナー" < "プレイヤー株式会社"; ゼータ is in the group without a parent
        // (empty key, first); equal keys of the rivals fall back to assets, then collected order
        {"グループ順", {"直営A", kMain.data(), "直営B", "ゼータ", "子会社X", "証券S", "開発Q", "開発P"}},
        // equal assets (開発Q, 開発P) keep the collected order
        {"総資産順", {kMain.data(), "証券S", "直営B", "子会社X", "直営A", "開発Q", "開発P", "ゼータ"}},
        {"当年売上順", {"開発P", "開発Q", kMain.data(), "直営B", "直営A", "子会社X", "ゼータ", "証券S"}},
        {"時価総額順", {kMain.data(), "直営B", "直営A", "子会社X", "ゼータ", "開発Q", "開発P", "証券S"}},
        {"会社名順 (昇順)", {"ゼータ", kMain.data(), "子会社X", "直営A", "直営B", "証券S", "開発P", "開発Q"}},
    };
    for (const Case& c : cases) EXPECT_EQ(column(company_info_view(game, c.sort), 0), c.names) << c.sort;
}

TEST(CompanyTable, StatusShareholderAndHoldingTexts) {
    Game game = sort_fixture();
    // Two more holders that need no more than a name and a status; with them 証券S gets more holders
    // than its cell lists by name.
    for (const char* investor : {"投資家A", "投資家B"}) {
        CompanyRecord rec;
        rec.name = investor;
        rec.status = std::string(kActive);
        game.data.rival_companies.set(investor, rec);
    }
    // five holders of 20 % each in 証券S
    for (std::string_view holder : {"開発P", "開発Q", "倒産R", "投資家A", "投資家B"})
        game.data.rival_companies.find("証券S")->ownership.set(holder, 0.2);
    game.data.player_companies.find(kMain)->owned_stocks = game.data.player_companies.find(kMain)->total_stocks;
    // ゼータ is now recorded twice, as 499 shares here and as a stake of 0.499995 in its own
    // ownership. The holdings cell must show it once.
    game.data.player_companies.find(kMain)->owned_other_stocks.set("ゼータ", 499);
    // ゼータ has 1,000 shares, so a stake of 0.1 becomes the 100株 expected in the holdings of 証券S.
    game.data.rival_companies.find("ゼータ")->ownership.set("証券S", 0.1);
    // a holder entry naming no company is part of the market
    game.data.sub_companies_data.find("子会社X")->ownership.set("幽霊", 0.3);
    const TableView view = company_info_view(game);
    ASSERT_EQ(view.columns.size(), 12u);

    const ViewRow& main = row_of(view, kMain);
    EXPECT_EQ(main.cells[1], "オーナー (創業年: 1)");
    EXPECT_EQ(main.cells[4], "100,000株");
    EXPECT_EQ(main.cells[5], "100.00%");
    EXPECT_EQ(main.cells[10], "プレイヤー株式会社: 100.0%");  // no market line
    EXPECT_EQ(main.cells[11], "ゼータ: 499株\n子会社X: 600株");  // ゼータ only once
    EXPECT_EQ(row_of(view, "直営B").cells[1], "直営企業");

    const ViewRow& sub = row_of(view, "子会社X");
    EXPECT_EQ(sub.cells[1], "子会社 (支配率 60.00%) / 親: プレイヤー株式会社");
    // 幽霊 holds 0.3 on paper, but the market still gets the full remainder, 100 - 60 = 40 %, since
    // no such company exists.
    EXPECT_EQ(sub.cells[10], "プレイヤー株式会社: 60.0%\n市場: 40.0%");
    EXPECT_EQ(sub.cells[11], "-");
    EXPECT_EQ(row_of(view, "ゼータ").cells[1], "ライバル");  // in the group, yet under 50 %
    EXPECT_EQ(row_of(view, "ゼータ").cells[5], "50.00%");

    const ViewRow& securities = row_of(view, "証券S");
    // Three holders are named and the remaining two are summed, 20 + 20 = 40 %. 倒産R is still
    // listed as a holder although it is bankrupt, and equal stakes appear in the order they were
    // set.
    EXPECT_EQ(securities.cells[10], "開発P: 20.0%\n開発Q: 20.0%\n倒産R: 20.0%\nその他: 40.0%");
    EXPECT_EQ(securities.cells[11], "ゼータ: 100株");
    EXPECT_EQ(securities.cells[9], "¥1.00");
    EXPECT_EQ(row_of(view, "開発P").cells[11], "-");
    EXPECT_EQ(row_of(view, "開発P").cells[8], "0件");

    game.data.player_companies.find(kMain)->owned_other_stocks = {};
    // No shares at all: the shareholder cell must fall back to a text, as there is no total to
    // take percentages of.
    game.data.rival_companies.find("開発P")->total_stocks = 0;
    // Without a parent the control rate stays at 60 %, because it comes from the stake and not
    // from parent_company.
    game.data.sub_companies_data.find("子会社X")->parent_company.clear();
    // The first view holds finished texts, so the changed state needs a new one.
    const TableView after = company_info_view(game);
    EXPECT_EQ(row_of(after, "開発P").cells[10], "情報なし");
    EXPECT_EQ(row_of(after, "子会社X").cells[1], "子会社 (支配率 60.00%) / (親会社設定待ち)");
}

TEST(GroupTree, ChildrenByNameDepthFirstWithoutGoneCompanies) {
    StateBuilder b(kMain, 1000000);
    b.player("直営Z", 10).player("直営A", 10);
    b.company("直営Z").parent_company = std::string(kMain);
    // The two subsidiaries join the tree in different ways: 孫会社 through its named parent, 子会社B
    // without one, through the main company's 51 %.
    b.sub("孫会社", 10, "直営Z").sub("子会社B", 10).holds(kMain, "子会社B", 0.51);
    b.sub("倒産子", 10, kMain).status("倒産子", "bankrupt");
    b.sub("状態なし", 10, kMain);
    // A record without a status counts as active, so both the key and the value are removed to
    // build that case.
    b.company("状態なし").keys.remove(CompanyKey::status);
    b.company("状態なし").status.clear();
    // Even a 90 % stake does not bring a rival into the tree.
    b.rival("ライバル", 10).holds(kMain, "ライバル", 0.9);
    Game game = b.game();
    const TableView view = group_tree_view(game);
    std::vector<std::pair<int, std::string>> tree;
    for (const ViewRow& r : view.rows) tree.emplace_back(r.depth, r.cells[0]);
    // Depth first: 孫会社 follows its parent 直営Z directly. Siblings are in name order, so 直営Z comes
    // last although it was added first. 直営A was given no parent and does not appear.
    const std::vector<std::pair<int, std::string>> expected{
        {0, kMain.data()}, {1, "子会社B"}, {1, "状態なし"}, {1, "直営Z"}, {2, "孫会社"}};
    EXPECT_EQ(tree, expected);

    // The main company is the root, so without one there is nothing to hang the tree on and the
    // view is empty.
    game.data.player_companies.find(kMain)->is_main = false;
    EXPECT_TRUE(group_tree_view(game).rows.empty());
}

TEST(ComparisonChart, TopTwentyColoursAndStableOrder) {
    StateBuilder b(kMain, 1000000);
    b.sub("子会社", 500, kMain);
    b.rival("証券会社", 900000, true).rival("証券の子", 800000);
    // The parent link makes 証券の子 take the colour of 証券会社, although it is not created as a
    // securities company itself.
    b.company("証券の子").parent_company = "証券会社";
    for (int i = 0; i < 20; ++i) b.rival("開発" + std::to_string(i), 1000);  // equal assets
    // The bankrupt company has by far the largest assets, so it would stand first if it were not
    // filtered out.
    b.rival("空", 0).rival("倒産", 99999999).status("倒産", "bankrupt");
    Game game = b.game();
    // Keeps the colours it hands out, so the same object has to be passed to later charts for them
    // to stay the same.
    SecuritiesColors colors(7);
    const ChartView chart = all_companies_chart(game, colors);
    EXPECT_EQ(chart.kind, ChartKind::bar);
    EXPECT_EQ(chart.title, "全企業 連結総資産 トップ20 比較");
    EXPECT_EQ(chart.axis_label, "連結総資産 (円)");
    ASSERT_EQ(chart.series.size(), 20u);
    EXPECT_EQ(chart.series[0].name, "プレイヤー株式会社: ¥1,000,000");
    EXPECT_EQ(chart.series[0].color, game.data.current_company().color);
    EXPECT_EQ(chart.series[0].items, (std::vector<std::pair<std::string, double>>{{std::string(kMain), 1000000.0}}));
    const std::string securities_color = chart.series[1].color;
    EXPECT_EQ(chart.series[2].name, "証券の子: ¥800,000");
    EXPECT_EQ(chart.series[2].color, securities_color);  // the group head's colour
    EXPECT_NE(securities_color, game.data.current_company().color);
    EXPECT_EQ(securities_color.size(), 7u);
    // Three larger companies leave 17 of the 20 places, filled by 開発0 to 開発16. They are in the
    // order added; sorting the ties by name would put 開発10 right after 開発1.
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(chart.series[3 + i].name, "開発" + std::to_string(i) + ": ¥1,000");
        EXPECT_EQ(chart.series[3 + i].color, "#999999");
    }
    // the subsidiary (¥500) is 24th and cut; the colour stays for the screen's life
    EXPECT_EQ(all_companies_chart(game, colors).series[1].color, securities_color);
    // One entry for two coloured bars: the colour is stored for the head of the group, not for its
    // member.
    EXPECT_EQ(colors.colors().size(), 1u);
}

TEST(ComparisonChart, SecuritiesColoursAvoidThePlayerAndEachOther) {
    StateBuilder b(kMain, 1000000);
    // Assets rise with i, so there is no tie about who reaches the chart: the main company and the
    // 19 highest of the 30.
    for (int i = 0; i < 30; ++i) b.rival("証券" + std::to_string(i), 1000 + i, true);
    Game game = b.game();
    SecuritiesColors colors(1);
    const ChartView chart = all_companies_chart(game, colors);
    std::vector<std::string> seen;
    for (const ChartSeries& s : chart.series) seen.push_back(s.color);
    // Sorting puts equal colours side by side, so adjacent_find detects any repeated one, the
    // player's colour included.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(colors.colors().size(), 30u);  // also the heads cut from the top 20
}

TEST(MarketShares, CountsByCategoryWithBrandsAndResidentsLast) {
    StateBuilder b(kMain, 1000000);
    b.player("直営", 10).sub("子会社", 10, kMain).rival("開発", 10).status("開発", "bankrupt");
    b.sub("倒産子", 10).status("倒産子", "bankrupt");
    // 直営 and 倒産子 each own a コンビニ yet get no entry in the commercial chart, and the main company's
    // 本社ビル adds to none of its counts.
    b.building(kMain, "コンビニ").building(kMain, "コンビニ").building(kMain, "小工場").building("子会社", "アパート");
    b.building("開発", "アパート").building("直営", "コンビニ").building("倒産子", "コンビニ").building(kMain, "本社ビル");
    Game game = b.game();
    game.data.restaurant_brands.set("ラーメン一番", BrandRecord{1000, "residential"});
    // Copied, not referenced: the push_back below may reallocate the vector, and a reference to
    // its first element would then dangle.
    BuildingRecord shop = game.data.owned_buildings.front();
    shop.name = shop.internal_name = "ラーメン一番";
    // The brand's type is residential, but the main company must not appear in the housing chart
    // because of it.
    shop.type = "residential";
    game.data.owned_buildings.push_back(shop);
    std::vector<MapTile> tiles(4);
    tiles[0].map_type = tiles[1].map_type = TileType::residential;
    tiles[0].owner = tiles[1].owner = "住民";
    // A house tile owned by a company, not by 住民: it must not raise the residents' count above 2,
    // and 開発 still counts 1 with both a building and a tile.
    tiles[2].map_type = TileType::residential;
    tiles[2].owner = "開発";
    game.map.assign(tiles);

    const auto charts = market_share_charts(game);
    ASSERT_EQ(charts.size(), 3u);
    using Items = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(charts[0].title, "商業建物");
    EXPECT_EQ(charts[0].series.at(0).items, (Items{{std::string(kMain), 3}}));
    EXPECT_EQ(charts[1].series.at(0).items, (Items{{std::string(kMain), 1}}));
    EXPECT_EQ(charts[2].title, "住宅");
    // 住民 has the largest count and still comes last, so the residents are placed by rule and not
    // by size.
    EXPECT_EQ(charts[2].series.at(0).items, (Items{{"子会社", 1}, {"開発", 1}, {"住民", 2}}));

    // Both sources have to go: companies are counted from the buildings, residents from the map
    // tiles. The charts themselves remain, each with an empty series list.
    game.data.owned_buildings.clear();
    game.map.clear();
    for (const ChartView& c : market_share_charts(game)) EXPECT_TRUE(c.series.empty()) << c.title;  // "データなし"
}

TEST(GoneCompanies, BankruptAndMergedSubsidiariesThenRivals) {
    StateBuilder b(kMain, 1000000);
    // A bankrupt directly run company; it is missing from the expected rows.
    b.player("直営", 10).status("直営", "bankrupt");
    b.rival("倒産R", 10).status("倒産R", "bankrupt");
    b.company("倒産R").start_year = 3;
    b.sub("統合S", 10).status("統合S", "merged");
    b.company("統合S").merged_into = "プレイヤー株式会社";
    b.company("統合S").keys.add(CompanyKey::merged_into);
    b.rival("統合R", 10).status("統合R", "merged");
    // Covers the gaps in an old record: without a start year the text shows ?年, and since
    // merged_into is not set for this rival, the target is given as 不明.
    b.company("統合R").keys.remove(CompanyKey::start_year);
    b.rival("活動中", 10);
    const TableView view = bankrupt_view(b.game());
    EXPECT_EQ(view.columns, (std::vector<std::string>{"会社名", "最終状態"}));
    std::vector<std::vector<std::string>> rows;
    for (const ViewRow& r : view.rows) rows.push_back(r.cells);
    // 統合S comes before 倒産R although it was added later, because subsidiaries are listed ahead of
    // rivals. 活動中 is still running and left out.
    const std::vector<std::vector<std::string>> expected{
        {"統合S", "1年 - プレイヤー株式会社に統合"}, {"倒産R", "3年 - 倒産"}, {"統合R", "?年 - 不明に統合"}};
    EXPECT_EQ(rows, expected);
}

// An empty log still gives one row, the placeholder text, so the tab is not blank. Entries get the
// game's date in front when shown.
TEST(LogTab, NewestFirstOrTheEmptyLine) {
    Game game = StateBuilder(kMain).game();
    EXPECT_EQ(column(log_view(game), 0), std::vector<std::string>{"重要なログはまだありません。"});
    game.data.append_log("一");
    game.data.append_log("二");
    EXPECT_EQ(column(log_view(game), 0), (std::vector<std::string>{"[1年 1月] 二", "[1年 1月] 一"}));
}

TEST(HeadOffice, SummaryAndOfficeRowsOfTheCurrentCompany) {
    StateBuilder b(kMain, 1000000);
    b.office(kMain, "北営業所", 200000, "dining").office(kMain, "南営業所", 0, "unknown");
    // One アパート of level 2 and one of level 1, so a mix-up between them would change the totals
    // below.
    b.building(kMain, "アパート", 2).building(kMain, "アパート");
    Game game = b.game();
    // Hands the level 2 building to the northern office, leaving the level 1 building with the
    // head office.
    game.data.owned_buildings[0].branch_name = "北営業所";
    game.data.owned_buildings[0].keys.add(BuildingKey::branch_name);
    game.data.player_companies.find(kMain)->loan_data.amount = 50000;
    game.data.player_companies.find(kMain)->annual_sales = 1234;
    game.data.player_companies.find(kMain)->sales_offices.find("北営業所")->annual_sales = 77;
    // Taken from the game's own table, so the expected sums keep working when the price of the
    // building changes.
    const double apartment = game.data.get_building_value("アパート");
    const TableView view = office_mgmt_view(game);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].cells, (std::vector<std::string>{"北営業所", "飲食", "¥200,000", "1棟",
                                                            format_yen(200000 + 2 * apartment), "¥77"}));
    // An unknown speciality is shown as 不明, and an office without buildings still gets its row
    // with 0棟.
    EXPECT_EQ(view.rows[1].cells[1], "不明");
    EXPECT_EQ(view.rows[1].cells[3], "0棟");
    // Value counts once per level, hence 2 + 1 = 3 apartments. The two partial sums below, head
    // office and offices, add up to this total, and the loan of 50,000 is shown beside it without
    // being deducted.
    const double total = 1000000 + 200000 + 3 * apartment;
    EXPECT_EQ(view.labels, (std::vector<std::string>{
                               "【本社財務状況】", "■ 連結総資産: " + format_yen(total) + " (借入金: ¥50,000)",
                               "■ 本社直轄資産: " + format_yen(1000000 + apartment) + " (課税対象)",
                               "■ 営業所合計資産: " + format_yen(200000 + 2 * apartment) + " (営業所にて課税済)",
                               "■ 本社売上 (当年/昨年): ¥1,234 / ¥0"}));
}

TEST(ColourButtons, SetTheColourAndRedrawTheMapOrRefuse) {
    Game game = StateBuilder(kMain).game();
    test::RecordingEvents events;
    game.set_events(&events);
    EXPECT_TRUE(set_group_color(game, GroupColor::player, "#12AB34"));
    // The input is accepted in capitals and stored in lower case.
    EXPECT_EQ(game.data.current_company().color, "#12ab34");
    EXPECT_EQ(game.data.player_companies.find(kMain)->color, "#12ab34");
    EXPECT_TRUE(set_group_color(game, GroupColor::sub, "#00ff00"));
    EXPECT_EQ(game.data.sub_company_color, "#00ff00");
    // One redraw for each accepted colour.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"tiles", "tiles"}));
    // Covers an empty text, five digits, a missing #, a letter outside a to f, and seven digits.
    for (std::string_view bad : {"", "#12345", "123456", "#12345g", "#1234567"})
        EXPECT_FALSE(set_group_color(game, GroupColor::sub, bad)) << bad;
    EXPECT_EQ(game.data.sub_company_color, "#00ff00");
    // Still two events: a refused colour must not redraw the map either.
    EXPECT_EQ(events.trace.size(), 2u);
}

}  // namespace
}  // namespace mg
