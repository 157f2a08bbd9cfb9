// The overview's seven tabs as the player reads them.
#include "views/overview.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "text/colors.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Builds the tables and charts of the overview from the game's records, as texts and numbers ready
// to show. Each view function reads the game without changing it; those that show consolidated
// assets for many companies create one valuation and pass it to their helpers. The company table
// collects rows, sorts them and only then formats them, while the group tree is filled by
// recursion. Only the company chart keeps something between calls: the colours drawn for
// securities groups, which the caller owns. Rows and counts hold views into the game's own
// strings, so the data must stay unchanged while a view is built.
constexpr std::string_view kResidents = "住民";
constexpr std::array<Family, 3> kFamilies{Family::player, Family::sub, Family::rival};

/// A fraction as a percentage with one decimal ("45.7%").
std::string percent1(double fraction) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", fraction * 100.0);
    return buffer;
}

/// Number of building records per owner.
std::unordered_map<std::string_view, std::int64_t> building_counts(const GameData& data) {
    // Keys are views of the owner texts in the records, so the map is usable only while those
    // records stay in place. An owner without buildings has no entry.
    std::unordered_map<std::string_view, std::int64_t> counts;
    for (const BuildingRecord& b : data.owned_buildings) ++counts[b.owner];
    return counts;
}

// --- the company table ---

/// What a company-table row is sorted by, with the record it shows.
struct SortRow {
    // Both the name and the record pointer refer into the game's data; the row owns neither.
    std::string_view name;
    const CompanyRecord* rec = nullptr;
    bool directly_run = false;
    // Ascending in display order: 0 directly run, 1 in the player's group, 2 a securities company
    // outside it, 3 the remaining ones.
    int group = 0;
    // Used only for ordering and never shown. It stays empty for a company in the player's group
    // with no parent, which therefore sorts first within its group.
    std::string parent_key;
    double assets = 0;
    double sales = 0;
    double market_cap = 0;
};

// Gathers the active companies, directly run ones first and then the subsidiaries and rivals. This
// order matters later, because the stable sort keeps it for rows that compare equal.
std::vector<SortRow> active_company_rows(const GameData& data, GroupValuation& valuation) {
    std::vector<SortRow> rows;
    auto row = [&](std::string_view name, const CompanyRecord& rec) {
        SortRow r;
        r.name = name;
        r.rec = &rec;
        r.assets = valuation.assets(name);
        r.sales = rec.annual_sales;
        r.market_cap = rec.stock_price * static_cast<double>(rec.total_stocks);
        return r;
    };
    for (const auto& [name, rec] : data.player_companies) {
        if (!rec.active()) continue;
        SortRow r = row(name, rec);
        r.directly_run = true;
        r.group = 0;
        r.parent_key = rec.is_main ? "オーナー" : rec.parent_company;
        rows.push_back(std::move(r));
    }
    for (Family family : {Family::sub, Family::rival}) {
        for (const auto& [name, rec] : data.companies(family)) {
            // A name among the player's companies is skipped here even when that record is
            // inactive, so a company cannot appear from two lists.
            if (data.player_companies.contains(name) || !rec.active()) continue;
            SortRow r = row(name, rec);
            const bool in_group = valuation.in_player_group(name);
            // Membership of the player's group is tested first, so a securities company the
            // player's group holds gets 1, not 2.
            r.group = in_group ? 1 : rec.is_securities ? 2 : 3;
            if (!rec.parent_company.empty()) r.parent_key = rec.parent_company;
            else if (!in_group) r.parent_key = "ライバル";
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// Amounts sort from largest to smallest and names from first to last. The sort text must match one
// of the labels exactly; any other text falls through to the last order.
void sort_rows(std::vector<SortRow>& rows, std::string_view sort) {
    auto by = [&](auto less) { std::stable_sort(rows.begin(), rows.end(), less); };
    if (sort == "総資産順") {
        by([](const SortRow& a, const SortRow& b) { return a.assets > b.assets; });
    } else if (sort == "当年売上順") {
        by([](const SortRow& a, const SortRow& b) { return a.sales > b.sales; });
    } else if (sort == "時価総額順") {
        by([](const SortRow& a, const SortRow& b) { return a.market_cap > b.market_cap; });
    } else if (sort == "会社名順 (昇順)") {
        by([](const SortRow& a, const SortRow& b) { return a.name < b.name; });
    } else if (sort == "グループ順") {
        by([](const SortRow& a, const SortRow& b) {
            // Companies under the same parent stand together, the richest first.
            if (a.group != b.group) return a.group < b.group;
            if (a.parent_key != b.parent_key) return a.parent_key < b.parent_key;
            return a.assets > b.assets;
        });
    } else {
        by([](const SortRow& a, const SortRow& b) {
            // The order for any unlisted sort text: by group, then by name.
            if (a.group != b.group) return a.group < b.group;
            return a.name < b.name;
        });
    }
}

// Percent is the player's effective holding on a 0–100 scale, not a fraction. It is ignored for
// directly run companies. For others it is tested before the parent: 60 with no parent gives "子会社
// (支配率 60.00%) / (親会社設定待ち)", while 33 with parent A gives "傘下 (A)".
std::string status_text(const SortRow& r, double percent) {
    const CompanyRecord& rec = *r.rec;
    if (r.directly_run) {
        if (!rec.is_main) return "直営企業";
        const std::string year = rec.has(CompanyKey::start_year) ? format_plain(rec.start_year) : "?";
        return "オーナー (創業年: " + year + ")";
    }
    if (percent >= 50.0) {
        return "子会社 (支配率 " + format_fixed2(percent) + "%)" +
               (rec.parent_company.empty() ? std::string(" / (親会社設定待ち)") : " / 親: " + rec.parent_company);
    }
    if (!rec.parent_company.empty()) return "傘下 (" + rec.parent_company + ")";
    return "ライバル";
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

/// The three largest holders, the rest as "その他", one "{holder}: {percent}" per line. An entry
/// naming no company is free float and counts with the market.
std::string shareholders_text(const GameData& data, std::string_view name, const CompanyRecord& rec, bool directly_run) {
    // Also guards the division by the share total below.
    if (rec.total_stocks <= 0) return "情報なし";
    std::vector<std::pair<std::string, double>> holders;
    for (const auto& [holder, fraction] : rec.ownership)
        if (data.find_company(holder)) holders.emplace_back(holder, fraction);
    // A directly run company's own shares are kept as a count in its record, so they are turned
    // into a fraction and listed under its own name.
    if (directly_run) {
        const double own = static_cast<double>(rec.owned_stocks) / static_cast<double>(rec.total_stocks);
        if (own > 0) holders.emplace_back(std::string(name), own);
    }
    double held = 0;
    for (const auto& h : holders) held += h.second;
    // Whatever the known holders leave over is the market's. Because unknown names were dropped
    // above, their fractions end up here; a remainder of 0.0001 or less is treated as rounding.
    if (1.0 - held > 0.0001) holders.emplace_back("市場", 1.0 - held);
    std::stable_sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // The market competes for a place like any holder. With A 40%, B 30%, C 5% and the market 25%,
    // the lines are A, B, market and then "その他: 5.0%" for C.
    if (holders.size() > 3) {
        double others = 0;
        for (std::size_t i = 3; i < holders.size(); ++i) others += holders[i].second;
        holders.resize(3);
        if (others > 0.001) holders.emplace_back("その他", others);
    }
    std::vector<std::string> lines;
    // Holders at 0.1% or less get no line, even among the first three.
    for (const auto& [holder, fraction] : holders)
        if (fraction > 0.001) lines.push_back(holder + ": " + percent1(fraction));
    return join_lines(lines);
}

/// The shares this company holds in others, "{target}: {shares}株" per line, or "なし".
std::string holdings_text(const GameData& data, std::string_view name, const CompanyRecord& rec, bool directly_run) {
    // Only directly run and securities companies have their holdings listed; the dash sets the
    // others apart from a holder that owns nothing.
    if (!directly_run && !rec.is_securities) return "-";
    std::vector<std::string> lines;
    if (directly_run) {
        for (const auto& [target, shares] : rec.owned_other_stocks)
            if (shares > 0) lines.push_back(target + ": " + format_count(shares) + "株");
    }
    // The second source is the ownership kept in each target's own record, turned from a fraction
    // into whole shares. It runs after the company's own share counts, so a target listed by those
    // keeps its exact number.
    for (Family family : kFamilies) {
        for (const auto& [target, other] : data.companies(family)) {
            if (target == name || !other.active()) continue;
            const double* fraction = other.ownership.find(name);
            if (!fraction || *fraction <= 0.0001) continue;
            const std::int64_t shares = whole_shares(other.total_stocks, *fraction);
            if (shares <= 0) continue;
            const std::string key = target + ":";
            const bool listed =
                std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(key) != std::string::npos; });
            if (!listed) lines.push_back(target + ": " + format_count(shares) + "株");
        }
    }
    return lines.empty() ? "なし" : join_lines(lines);
}

// --- the group tree ---

bool active_or_unset(const CompanyRecord& rec) { return !rec.has(CompanyKey::status) || rec.active(); }

// Adds the rows below one parent, depth first. The caller must already have put the parent into
// placed, which all levels share. Since each child is placed before its own children are sought, a
// ring of parents cannot lead back to a company higher up the same branch, and the recursion ends.
void add_children(const GameData& data, GroupValuation& valuation, std::string_view parent, int depth,
                  std::unordered_set<std::string_view>& placed, TableView& view) {
    std::vector<std::string_view> children;
    for (Family family : {Family::player, Family::sub}) {
        for (const auto& [name, rec] : data.companies(family)) {
            if (name == parent || placed.count(name) || !active_or_unset(rec)) continue;
            const double* held = rec.ownership.find(parent);
            // Either link is enough: the recorded parent name, or a holding above one half.
            // Exactly 50% without the parent name does not make a child.
            if (rec.parent_company == parent || (held && *held > 0.5)) children.push_back(name);
        }
    }
    // Puts player companies and subsidiaries into one name order; without it they would stand list
    // by list.
    std::stable_sort(children.begin(), children.end());
    for (std::string_view child : children) {
        placed.insert(child);
        const CompanyRecord* rec = data.find_company(child);
        // The row goes in before its descendants' rows, so the row order together with the depth
        // is what describes the tree.
        view.rows.push_back({depth, {std::string(child), format_yen(valuation.assets(child)), format_yen(rec->annual_sales)}});
        add_children(data, valuation, child, depth + 1, placed, view);
    }
}

// --- the comparison chart ---

/// The head of a company's group: parents followed upwards while they are known companies.
std::string_view top_level_parent(const GameData& data, std::string_view name) {
    // Remembers the companies passed on the way up, so that a ring of parents ends the climb.
    std::unordered_set<std::string_view> seen{name};
    std::string_view current = name;
    for (;;) {
        const CompanyRecord* rec = data.find_company(current);
        // A parent name that matches no company is not followed; the last known company is then
        // the head.
        if (!rec || rec->parent_company.empty() || !data.find_company(rec->parent_company)) return current;
        std::string_view parent = rec->parent_company;
        // On a ring the first company met twice is the head. If A names B and B names A, starting
        // from A gives A and starting from B gives B.
        if (!seen.insert(parent).second) return parent;
        current = parent;
    }
}

bool same_color(std::string_view a, std::string_view b) {
    // Giving both ends makes texts of different length unequal, so neither is read past its end.
    // The casts matter because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

TableView company_info_view(const Game& game, std::string_view sort) {
    const GameData& data = game.data;
    // One valuation serves sorting, status and ownership for all rows.
    GroupValuation valuation(data);
    std::vector<SortRow> rows = active_company_rows(data, valuation);
    sort_rows(rows, sort);
    const auto buildings = building_counts(data);

    TableView view;
    view.columns = {"会社名",   "状態/親会社", "総資産", "時価総額", "総株式数", "あなたの実質保有率",
                    "前年売上", "当年売上",    "建物数", "株価",     "主な株主", "保有株式"};
    view.labels = {"並び順: " + std::string(sort)};
    for (const SortRow& r : rows) {
        const CompanyRecord& rec = *r.rec;
        // This one number feeds both the status text and the ownership column, so the two cannot
        // disagree.
        const double percent = valuation.player_ownership(r.name) * 100.0;
        const auto count = buildings.find(r.name);
        // Flat tables give their rows depth -1; only the group tree uses depths from 0 up.
        view.rows.push_back({-1,
                             {std::string(r.name), status_text(r, percent), format_yen(r.assets), format_yen(r.market_cap),
                              format_count(rec.total_stocks) + "株", format_fixed2(percent) + "%",
                              format_yen(rec.last_annual_sales), format_yen(rec.annual_sales),
                              format_plain(count == buildings.end() ? 0 : count->second) + "件",
                              "¥" + format_price(rec.stock_price), shareholders_text(data, r.name, rec, r.directly_run),
                              holdings_text(data, r.name, rec, r.directly_run)}});
    }
    return view;
}

TableView group_tree_view(const Game& game) {
    const GameData& data = game.data;
    TableView view;
    view.columns = {"会社名", "総資産", "当年売上"};
    const CompanyRecord* root = data.main_company();
    // Without a main company the view has its columns and no rows.
    if (!root) return view;
    GroupValuation valuation(data);
    // The main company is known only by its record, so its name is found by comparing addresses,
    // not contents. The loop must go by reference, since a copied record would never match.
    std::string_view root_name;
    for (const auto& [name, rec] : data.player_companies)
        if (&rec == root) root_name = name;
    // The root is placed before the search, so a child that names it in turn cannot bring it back
    // as its own descendant.
    std::unordered_set<std::string_view> placed{root_name};
    view.rows.push_back({0, {std::string(root_name), format_yen(valuation.assets(root_name)), format_yen(root->annual_sales)}});
    add_children(data, valuation, root_name, 1, placed, view);
    return view;
}

const std::string& SecuritiesColors::color_of(std::string_view head, std::string_view player_color) {
    // A known head returns before any draw, so showing the chart again keeps its colour and does
    // not advance the random generator.
    if (const std::string* known = colors_.find(head)) return *known;
    constexpr int kMaxDraws = 1000;  // more heads than hues would otherwise never end
    std::string color;
    // Draws until the colour differs from the player's and from those already given. After the
    // last draw the colour is kept even if it is taken, so two groups may then look alike.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        color = hue_color(static_cast<int>(rng_.integer(0, 359)));
        const bool taken = same_color(color, player_color) ||
                           std::any_of(colors_.begin(), colors_.end(), [&](const auto& c) { return same_color(c.second, color); });
        if (!taken) break;
    }
    // Storing the colour is what makes it lasting; later heads are compared against it.
    return colors_.set(head, color);
}

ChartView all_companies_chart(const Game& game, SecuritiesColors& colors) {
    const GameData& data = game.data;
    GroupValuation valuation(data);
    struct Bar {
        std::string_view name;
        double assets;
        std::string color;
    };
    std::vector<Bar> bars;
    for (Family family : kFamilies) {
        for (const auto& [name, rec] : data.companies(family)) {
            if (!rec.active()) continue;
            const double assets = valuation.assets(name);
            // Written as a negation so that a NaN is dropped along with zero and negative assets.
            if (!(assets > 0)) continue;
            const std::string_view head = top_level_parent(data, name);
            const CompanyRecord* head_rec = data.find_company(head);
            std::string color = "#999999";
            // The player's colour comes first, so a securities company run by the player takes it
            // too. Heads that are neither stay grey. Colours are drawn before the cut to twenty,
            // so a group can receive one without reaching the chart.
            if (data.player_companies.contains(head)) color = data.current_company().color;
            else if (head_rec && head_rec->is_securities) color = colors.color_of(head, data.current_company().color);
            bars.push_back({name, assets, std::move(color)});
        }
    }
    // The sort has to come before the cut, or the twenty kept would be the first in list order
    // instead of the largest.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.assets > b.assets; });
    if (bars.size() > 20) bars.resize(20);

    ChartView chart;
    chart.title = "全企業 連結総資産 トップ20 比較";
    chart.kind = ChartKind::bar;
    chart.axis_label = "連結総資産 (円)";
    // Each company is a series of its own with a single item, which lets every bar have its own
    // colour and its amount in the series name.
    for (const Bar& b : bars)
        chart.series.push_back({std::string(b.name) + ": " + format_yen(b.assets), b.color, {}, {{std::string(b.name), b.assets}}});
    return chart;
}

std::vector<ChartView> market_share_charts(const Game& game) {
    const GameData& data = game.data;
    OrderedMap<std::array<std::int64_t, 3>> counts;  // commercial, industrial, residential
    // Naming a key creates it with three zeros. These entries decide whose buildings are counted
    // and the order of the wedges: the current company, active subsidiaries, then rivals whatever
    // their status.
    counts[data.current_player_company_name];
    for (const auto& [name, rec] : data.sub_companies_data)
        if (rec.active()) counts[name];
    for (const auto& [name, rec] : data.rival_companies) counts[name];
    for (const BuildingRecord& b : data.owned_buildings) {
        auto* c = counts.find(b.owner);
        // Buildings of an owner not entered above are left out of all three charts.
        if (!c) continue;
        const auto category = b.category();
        // A restaurant brand counts as commercial whatever its category says. The chain of
        // branches adds a building to one count at most.
        if (category == BuildingCategory::commercial || data.restaurant_brands.contains(b.kind())) ++(*c)[0];
        else if (category == BuildingCategory::industrial) ++(*c)[1];
        else if (category == BuildingCategory::residential) ++(*c)[2];
    }
    // Housing owned by the residents is counted from the map's tiles, not from building records.
    std::int64_t residents = 0;
    for (const MapTile& t : game.map.tiles())
        if (t.map_type == TileType::residential && t.owner == kResidents) ++residents;

    constexpr std::array<std::string_view, 3> kTitles{"商業建物", "工業建物", "住宅"};
    std::vector<ChartView> charts;
    // All three charts are returned even when one has no wedges; it then has a title and no
    // series, so the positions stay fixed.
    for (std::size_t k = 0; k < kTitles.size(); ++k) {
        ChartView chart;
        chart.title = std::string(kTitles[k]);
        chart.kind = ChartKind::pie;
        ChartSeries wedges;
        wedges.name = chart.title;
        for (const auto& [name, c] : counts)
            if (c[k] > 0) wedges.items.emplace_back(name, static_cast<double>(c[k]));
        // Only the housing chart, the third, shows the residents' share.
        if (k == 2 && residents > 0) wedges.items.emplace_back(std::string(kResidents), static_cast<double>(residents));
        if (!wedges.items.empty()) chart.series.push_back(std::move(wedges));
        charts.push_back(std::move(chart));
    }
    return charts;
}

TableView bankrupt_view(const Game& game) {
    const GameData& data = game.data;
    TableView view;
    view.columns = {"会社名", "最終状態"};
    // Only subsidiaries and rivals are searched; the player's own companies are not listed here.
    for (Family family : {Family::sub, Family::rival}) {
        for (const auto& [name, rec] : data.companies(family)) {
            if (rec.status != kBankrupt && rec.status != kMerged) continue;
            const std::string year = rec.has(CompanyKey::start_year) ? format_plain(rec.start_year) : "?";
            // Used only for a merged company. Founded in year 12 and merged into B, it reads "12年
            // - Bに統合"; a bankrupt one reads "12年 - 倒産".
            const std::string target = rec.has(CompanyKey::merged_into) ? rec.merged_into : "不明";
            view.rows.push_back({-1,
                                 {rec.has(CompanyKey::name) ? rec.name : "不明",
                                  year + "年 - " + (rec.status == kBankrupt ? std::string("倒産") : target + "に統合")}});
        }
    }
    return view;
}

TableView log_view(const Game& game) {
    TableView view;
    const auto& log = game.data.game_log;
    // Read from the back, so the entry added last comes first.
    for (auto it = log.rbegin(); it != log.rend(); ++it) view.rows.push_back({-1, {*it}});
    if (view.rows.empty()) view.rows.push_back({-1, {"重要なログはまだありません。"}});
    return view;
}

TableView office_mgmt_view(const Game& game) {
    const GameData& data = game.data;
    const std::string& name = data.current_player_company_name;
    // May be null when the current name is not among the player's companies; the parts below that
    // use it then show no offices and zero amounts.
    const CompanyRecord* rec = data.player_companies.find(name);
    TableView view;
    view.columns = {"営業所名", "方針", "所持金", "建物数", "総資産", "当年売上"};
    const double total = get_company_assets(data, name);
    double offices_total = 0;
    if (rec) {
        // Each office is worth its cash plus the value of its buildings, each multiplied by its
        // level. Cash 500 with one building of value 100 at level 2 and one of value 50 at level 3
        // gives 850.
        for (const auto& [office, o] : rec->sales_offices) {
            std::int64_t count = 0;
            double value = 0;
            for (const BuildingRecord& b : data.owned_buildings) {
                // Only the company's own buildings assigned to this very office count. One without
                // a branch belongs to no office, so its value is not taken out of the head
                // office's figure.
                if (b.owner != name || !b.has_branch() || b.branch_name != office) continue;
                ++count;
                value += data.get_building_value(b.kind()) * static_cast<double>(b.level);
            }
            const double assets = o.cash + value;
            offices_total += assets;
            const std::optional<OfficeType> speciality = o.speciality();
            // An office whose speciality cannot be read shows "不明" as its policy.
            const std::string policy(speciality ? words_of(kOfficeTypeWords, *speciality).name : "不明");
            view.rows.push_back({-1,
                                 {office, policy, format_yen(o.cash), format_plain(count) + "棟", format_yen(assets),
                                  format_yen(o.annual_sales)}});
        }
    }
    const double debt = rec ? rec->loan_data.amount : 0;
    // The head office's assets are not summed but left over: the consolidated total less all
    // offices. A total of 2,000 with offices worth 850 leaves 1,150.
    view.labels = {"【本社財務状況】",
                   "■ 連結総資産: " + format_yen(total) + " (借入金: " + format_yen(debt) + ")",
                   "■ 本社直轄資産: " + format_yen(total - offices_total) + " (課税対象)",
                   "■ 営業所合計資産: " + format_yen(offices_total) + " (営業所にて課税済)",
                   "■ 本社売上 (当年/昨年): " + format_yen(rec ? rec->annual_sales : 0) + " / " +
                       format_yen(rec ? rec->last_annual_sales : 0)};
    return view;
}

}  // namespace mg
