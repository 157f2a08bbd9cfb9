// Directly run companies, renaming and the two kinds of merger.
#include "actions/group_companies.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "actions/company_switch.hpp"
#include "actions/subsidiaries.hpp"
#include "sim/liquidation.hpp"
#include "sim/valuation.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "text/colors.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Founds and renames directly run companies, and merges one into the main company or one
// subsidiary into another. Companies refer to each other by name, so a rename or merger has to
// carry the name through buildings, tiles, ownership, parents and, for directly run companies,
// share counts as well. The helpers each handle one kind of reference across the three company
// maps. The mergers build their request again before changing anything, and events go out after
// the records are consistent.
constexpr std::int64_t kSliderCap = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinCapital = 100000;
constexpr std::int64_t kStartCapital = 1000000;

MessageBox bad_name_box() { return {BoxKind::warning, "エラー", "名前が無効か、すでに存在します。"}; }

// Returns a pointer to the map's own key, or null when no record is main. It is only good while
// that entry stays in place, so merge_into_main copies the name before it edits the map.
const std::string* main_company_name(const GameData& data) {
    for (const auto& [name, rec] : data.player_companies)
        if (rec.is_main) return &name;
    return nullptr;
}

/// Every company record of the three maps, directly run first.
template <class F>
void for_each_company(GameData& data, F&& f) {
    for (Family family : {Family::player, Family::sub, Family::rival})
        for (auto& [name, rec] : data.companies(family)) f(name, rec);
}

/// Adds a fraction to a holder's entry, creating it at the end of the map when absent.
void add_holding(CompanyRecord& rec, std::string_view holder, double fraction) {
    if (double* f = rec.ownership.find(holder))
        *f += fraction;
    else
        rec.ownership.set(holder, fraction);
    rec.keys.add(CompanyKey::ownership);
}

/// The loan of an absorbed company becomes the survivor's: amounts add up, the earlier due year counts.
void carry_loan(CompanyRecord& survivor, CompanyRecord& absorbed) {
    if (!(absorbed.loan_data.amount > 0)) return;
    // This must run before the amounts are added, because it asks whether the survivor had a loan
    // of its own; without one, its due year does not count. A loan of 300 due in 1995 joined by
    // 200 due in 1992 becomes 500 due in 1992.
    if (survivor.loan_data.amount > 0)
        survivor.loan_data.due_year = std::min(survivor.loan_data.due_year, absorbed.loan_data.due_year);
    else
        survivor.loan_data.due_year = absorbed.loan_data.due_year;
    survivor.loan_data.amount = saturated_yen(survivor.loan_data.amount + absorbed.loan_data.amount);
    survivor.keys.add(CompanyKey::loan_data);
    // Cleared so that the debt exists once, even while the absorbed record is still in its map.
    absorbed.loan_data = {};
}

/// Buildings and tiles of one owner pass to another; true when any did.
bool move_buildings(Game& game, std::string_view from, std::string_view to) {
    // Ownership is written both in the building list and on the map tiles, so both are changed.
    // The result lets merge_sub_companies skip the redraw when nothing changed hands.
    bool moved = false;
    for (BuildingRecord& b : game.data.owned_buildings)
        if (b.owner == from) {
            b.owner = std::string(to);
            moved = true;
        }
    for (MapTile& t : game.map.tiles())
        if (t.owner == from) {
            t.owner = std::string(to);
            moved = true;
        }
    return moved;
}

/// Companies whose parent names `from` get `to` as parent (`to` itself gets none).
void reparent(GameData& data, std::string_view from, std::string_view to) {
    for_each_company(data, [&](const std::string& name, CompanyRecord& rec) {
        if (rec.parent_company == from) rec.parent_company = name == to ? std::string() : std::string(to);
    });
}

/// True when `from` is `name`'s parent, or its parent's parent, and so on up the chain.
bool parented_by(const GameData& data, std::string_view name, std::string_view from) {
    // Remembers the parents already visited, so a chain that loops back on itself ends the walk
    // instead of running forever.
    std::set<std::string> seen;
    const CompanyRecord* rec = data.find_company(name);
    while (rec && !rec->parent_company.empty() && seen.insert(rec->parent_company).second) {
        // The name is compared before its record is looked up, so a parent without a record of its
        // own still matches.
        if (rec->parent_company == from) return true;
        rec = data.find_company(rec->parent_company);
    }
    return false;
}

}  // namespace

Request<> request_create_player_company(const Game& game) {
    const GameData& data = game.data;
    // The founder is the current company: its cash is the one the panel shows.
    const CompanyRecord* founder = data.player_companies.find(data.current_player_company_name);
    const double cash = founder ? founder->cash : 0;
    // Rounded down and clamped while still a double, because converting a double outside the
    // integer's range is undefined. Cash of 2500000.75 becomes 2500000, giving a slider from
    // 100000 to 2500000 that starts at 1000000.
    const std::int64_t whole = static_cast<std::int64_t>(
        std::clamp(std::floor(cash), static_cast<double>(std::numeric_limits<std::int32_t>::min()), static_cast<double>(kSliderCap)));
    Request<> request;
    // Below the minimum capital the slider is pinned to one value: cash of 40000 gives 40000 as
    // minimum, maximum and start.
    if (whole < kMinCapital)
        request.slider = SliderRange{whole, whole, whole};
    else
        request.slider = SliderRange{kMinCapital, whole, std::min(kStartCapital, whole)};
    return request;
}

std::string player_company_capital_label(std::int64_t value) { return format_yen(static_cast<double>(value)); }

ActionResult create_player_company(Game& game, std::string_view name, std::int64_t capital) {
    GameData& data = game.data;
    data.complete_current_company();
    const std::string founder_name = data.current_player_company_name;
    CompanyRecord* founder = data.player_companies.find(founder_name);
    if (!room_for_another_company(data)) return ActionResult::box(BoxKind::warning, "エラー", company_limit_text());
    if (!founder || name.empty() || capital <= 0 || data.name_taken(name)) return ActionResult::box(
        bad_name_box().kind, bad_name_box().title, bad_name_box().text);

    const double amount = static_cast<double>(capital);
    founder->cash -= amount;
    CompanyRecord rec;
    rec.name = std::string(name);
    rec.cash = amount;
    rec.stock_price = 100.0;
    rec.last_stock_price = 100.0;
    // At the starting price of 100 the shares are worth the capital paid in: 1000000 makes 10000
    // shares. The division drops the remainder, so 250 makes 2, and a capital of 100 or less still
    // gets one share.
    rec.total_stocks = capital > 100 ? capital / 100 : 1;
    // The company owns none of itself; the founder holds the whole issue, entered as ownership 1.0
    // here and as a share count in the founder's record below. Both entries have to agree.
    rec.owned_stocks = 0;
    rec.start_year = data.game_year;
    // Drawn after the checks, so a refused founding does not use up a random number.
    rec.color = hue_color(static_cast<int>(game.rng.integer(0, 359)));
    rec.is_main = false;
    rec.parent_company = founder_name;
    rec.ownership.set(founder_name, 1.0);
    rec.status = std::string(kActive);
    using K = CompanyKey;
    rec.keys.add({K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks, K::owned_stocks,
                  K::owned_other_stocks, K::annual_sales, K::last_annual_sales, K::start_year, K::color, K::is_main,
                  K::parent_company, K::ownership, K::status, K::loan_data});
    // Read out now, because the record is moved into the map on the next line.
    const std::int64_t shares = rec.total_stocks;
    data.player_companies.set(name, std::move(rec));
    // A gone company of the same name leaves no history to the new one; the month starts its series.
    drop_series(data, name);
    // Looked up again after the insertion, so the code does not depend on the map keeping its
    // records in place.
    founder = data.player_companies.find(founder_name);
    founder->owned_other_stocks.set(name, shares);
    founder->keys.add(CompanyKey::owned_other_stocks);

    // The new record must already be in the map, since make_company_current ignores names it does
    // not find there.
    make_company_current(game, name);
    game.events().companies_changed();
    return ActionResult::done();
}

Request<std::string> request_rename_company(const Game& game) {
    Request<std::string> request;
    request.quote = game.data.current_player_company_name;
    return request;
}

ActionResult rename_company(Game& game, std::string_view new_name) {
    GameData& data = game.data;
    if (new_name.empty() || data.name_taken(new_name))
        return ActionResult::box(BoxKind::warning, "エラー", bad_name_box().text);
    data.complete_current_company();
    // A copy, because the field it comes from is overwritten below while the old name is still
    // needed to find references.
    const std::string old_name = data.current_player_company_name;
    const std::string name(new_name);
    CompanyRecord* current = data.player_companies.find(old_name);
    if (!current) return {};

    // The record is taken out before its entry is erased; `current` must not be used after that.
    // It goes back in under the new key, so the loop over all companies below visits it too.
    CompanyRecord rec = std::move(*current);
    data.player_companies.erase(old_name);
    rec.name = name;
    data.player_companies.set(name, std::move(rec));
    data.current_player_company_name = name;

    for (BuildingRecord& b : data.owned_buildings)
        if (b.owner == old_name) b.owner = name;
    for (MapTile& t : game.map.tiles())
        if (t.owner == old_name) t.owner = name;
    for_each_company(data, [&](const std::string&, CompanyRecord& other) {
        if (const double* f = other.ownership.find(old_name)) {
            // Copied before the erase, which ends the life of the value `f` points to. The share
            // count below is handled the same way.
            const double fraction = *f;
            other.ownership.erase(old_name);
            other.ownership.set(name, fraction);
        }
        if (other.parent_company == old_name) other.parent_company = name;
        // Records of companies merged into this one earlier also follow the new name.
        if (other.merged_into == old_name) other.merged_into = name;
        if (const std::int64_t* n = other.owned_other_stocks.find(old_name)) {
            const std::int64_t count = *n;
            other.owned_other_stocks.erase(old_name);
            other.owned_other_stocks.set(name, count);
        }
    });
    // The company's whole history follows its name, to the end of its category as the record
    // goes to the end of its map; a gone company's series of that name go.
    drop_series(data, name);
    for (HistorySeries* series : {&data.stock_price_history, &data.market_cap_history})
        for (auto& [category, companies] : *series) {
            std::vector<double>* values = companies.find(old_name);
            if (!values) continue;
            // Moved out first, as erasing the old entry destroys the vector. Categories without
            // the old name are skipped.
            std::vector<double> moved = std::move(*values);
            companies.erase(old_name);
            companies.set(name, std::move(moved));
        }

    game.events().panel_changed();
    refresh_all_tiles(game);
    game.events().companies_changed();
    return ActionResult::done();
}

Request<> request_merge_into_main(const Game& game) {
    const GameData& data = game.data;
    const std::string* main = main_company_name(data);
    const std::string& current = data.current_player_company_name;
    if (!main || *main == current) return refused_with({{BoxKind::information, "情報", "メインの親会社は統合できません。"}});
    Request<> request;
    request.question = MessageBox{BoxKind::question, "確認",
                                  "「" + current + "」を親会社「" + *main + "」に統合しますか？\nすべての資産と建物、保有株式が引き継がれます。"};
    return request;
}

ActionResult merge_into_main(Game& game, const Answer<>& answer) {
    GameData& data = game.data;
    if (!answer.yes) return {};
    // Asked again because the current company or the main one may have changed since the question
    // was shown.
    const Request<> now = request_merge_into_main(game);
    if (now.refused()) return refuse(game, *now.refusal);
    const std::string main_name = *main_company_name(data);
    const std::string absorbed = data.current_player_company_name;
    data.complete_current_company();
    CompanyRecord* c = data.player_companies.find(absorbed);
    CompanyRecord* m = data.player_companies.find(main_name);
    if (!c || !m) return {};

    m->cash = saturated_yen(m->cash + c->cash);
    for (const auto& [held, count] : c->owned_other_stocks) {
        // Shares the absorbed company held in the main company are not carried over, as a company
        // is not entered as a holder of itself. Other counts add up: 200 joining 300 makes 500.
        if (count <= 0 || held == main_name) continue;
        if (std::int64_t* mine = m->owned_other_stocks.find(held))
            *mine += count;
        else
            m->owned_other_stocks.set(held, count);
        m->keys.add(CompanyKey::owned_other_stocks);
    }
    carry_loan(*m, *c);
    // Sales offices go with their cash and buildings; a name the main company already uses gets the old company's name added.
    for (auto& [office_name, office] : c->sales_offices) {
        std::string name = office_name;
        // The first clash adds the absorbed company's name, and further ones a number starting at
        // 3. If office X is taken, company A's office becomes X（A）, then X（A3）, then X（A4）.
        for (int n = 2; m->sales_offices.contains(name); ++n)
            name = office_name + "（" + absorbed + (n > 2 ? std::to_string(n) : std::string()) + "）";
        // Relies on the buildings still carrying the absorbed owner, so it must run before
        // move_buildings. Afterwards the main company's own buildings at a branch of the same name
        // would match as well.
        for (BuildingRecord& b : data.owned_buildings)
            if (b.owner == absorbed && b.branch_name == office_name) b.branch_name = name;
        m->sales_offices.set(name, office);
        m->keys.add(CompanyKey::sales_offices);
    }
    for_each_company(data, [&](const std::string& name, CompanyRecord& rec) {
        if (name == absorbed) return;
        const double* f = rec.ownership.find(absorbed);
        if (!f) return;
        const double fraction = *f;
        rec.ownership.erase(absorbed);
        // For the main company itself the stake is only erased; elsewhere it joins what the main
        // company already holds, so 0.2 added to 0.3 gives 0.5.
        if (name != main_name) add_holding(rec, main_name, fraction);
    });
    move_buildings(game, absorbed, main_name);
    reparent(data, absorbed, main_name);
    // The absorbed company's shares are gone with it, whoever founded it.
    for_each_company(data, [&](const std::string&, CompanyRecord& rec) { rec.owned_other_stocks.erase(absorbed); });
    // Erased once everything has been handed over, because `c` points into this entry. Until the
    // switch below, the current name has no record behind it, so nothing in between may look it
    // up.
    data.player_companies.erase(absorbed);

    make_company_current(game, main_name);
    game.events().companies_changed();
    return ActionResult::done();
}

namespace {

/// The subsidiaries the player may merge: active group subsidiaries in map order.
std::vector<std::string> mergeable_sub_companies(const Game& game) {
    GroupValuation valuation(game.data);
    std::vector<std::string> names;
    for (const auto& [name, rec] : game.data.sub_companies_data)
        if (rec.active() && valuation.in_player_group(name)) names.push_back(name);
    return names;
}

}  // namespace

Request<> request_merge_sub_companies(const Game& game, std::optional<std::string_view> from) {
    std::vector<std::string> candidates = mergeable_sub_companies(game);
    if (candidates.size() < 2) return refused_with_status("統合するには活動中の子会社が2社以上必要です。");
    Request<> request;
    // The same function serves both steps: without `from` it lists the companies that can be
    // absorbed, with it the possible survivors.
    if (!from) {
        request.choice = Choice{std::string(kMergeFromTitle), std::string(kMergeFromLabel), std::move(candidates), 0};
        return request;
    }
    Choice into{std::string(kMergeIntoTitle), std::string(kMergeIntoLabel), {}, 0};
    // Descendants of `from` are left out to keep the parent chain free of loops. If B's parent is
    // C and C's parent is A, merging A into B would make B the parent of C while C is still the
    // parent of B. The list can end up empty without the request being refused.
    for (std::string& name : candidates)
        if (name != *from && !parented_by(game.data, name, *from)) into.entries.push_back(std::move(name));
    request.choice = std::move(into);
    return request;
}

ActionResult merge_sub_companies(Game& game, std::string_view from, std::string_view into) {
    GameData& data = game.data;
    ActionResult result;
    // The selections may be stale: both must still be offered at this moment.
    const Request<> first = request_merge_sub_companies(game);
    if (first.refused()) return refuse(game, *first.refusal);
    // Nothing has changed since the first request, so the second one cannot be refused either and
    // its choice is present.
    if (!first.choice->offers(from) || !request_merge_sub_companies(game, from).choice->offers(into)) return result;

    // Own copies of the names, used in the message and the calls after the records have changed.
    const std::string f_name(from), t_name(into);
    CompanyRecord& f = *data.sub_companies_data.find(from);
    CompanyRecord& t = *data.sub_companies_data.find(into);
    t.cash = saturated_yen(t.cash + f.cash);
    carry_loan(t, f);
    // These facts are read before the records are altered, because they decide who inherits the
    // stakes and what the message says.
    const bool securities = f.is_securities;
    const std::string parent = t.parent_company;
    const bool parent_direct = data.player_companies.contains(parent);
    // A securities company's stakes go to the survivor's parent if that parent is directly run;
    // otherwise they go to the survivor. If the parent already holds 0.4 of a company and the
    // absorbed one 0.3, the parent ends with 0.7.
    const bool to_parent = securities && parent_direct;

    for_each_company(data, [&](const std::string& name, CompanyRecord& x) {
        if (name == f_name) return;
        const double* held = x.ownership.find(f_name);
        if (!held) return;
        const double fraction = *held;
        x.ownership.erase(f_name);
        const std::string& heir = to_parent ? parent : t_name;
        if (name == heir) return;  // a company's own shares return to its free float
        add_holding(x, heir, fraction);
    });
    const bool moved = move_buildings(game, f_name, t_name);
    reparent(data, f_name, t_name);

    std::string message = "「" + f_name + "」を「" + t_name + "」に統合しました。";
    if (securities) {
        if (!t.is_securities) {
            t.is_securities = true;
            t.keys.add(CompanyKey::is_securities);
            message += "\n「" + t_name + "」は証券会社機能を引き継ぎました！";
        }
        // Testing parent_direct alone is enough here: inside this branch `securities` is true, so
        // it equals to_parent and names the same heir as the loop above.
        message += parent_direct ? "\n「" + f_name + "」の保有株式は親会社「" + parent + "」が引き継ぎました。"
                                 : "\n「" + f_name + "」の保有株式は「" + t_name + "」が引き継ぎました。";
    }
    // Comes after cash, loan, stakes, buildings and children have passed on; `f` is not used from
    // here on.
    dissolve_sub_company(game, f_name, kMerged, t_name);
    if (moved) refresh_all_tiles(game);

    game.events().status(message);
    game.events().panel_changed();
    game.events().companies_changed();
    result.changed = true;
    return result;
}

}  // namespace mg
