// Forced sales, bankruptcy, dissolution and demotion of companies.
#include "sim/liquidation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/valuation.hpp"
#include "state/share_counts.hpp"
#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Share of a building's value or of a child company's assets that a sale brings in: a building
// valued at 1000 yields 800. Stakes in other companies are sold at their full stock_price instead.
constexpr double kFireSaleRate = 0.8;

// A record without a status counts as active here.
bool active_or_unmarked(const CompanyRecord& rec) { return !rec.has(CompanyKey::status) || rec.active(); }

// Looks among the subsidiaries first, then the rivals, and gives null when neither has the name;
// directly run companies are not searched. A demotion moves the record to the other map, so look
// the company up again afterwards instead of keeping the pointer.
CompanyRecord* find_held_company(GameData& data, std::string_view name) {
    if (CompanyRecord* rec = data.sub_companies_data.find(name)) return rec;
    return data.rival_companies.find(name);
}

// A copy of the names, subsidiaries before rivals, so that callers can demote companies while
// going through it. A subsidiary that becomes a rival midway is still visited once, since the list
// was made before the move.
std::vector<std::string> held_company_names(const GameData& data) {
    std::vector<std::string> names;
    names.reserve(data.sub_companies_data.size() + data.rival_companies.size());
    for (const auto& entry : data.sub_companies_data) names.push_back(entry.first);
    for (const auto& entry : data.rival_companies) names.push_back(entry.first);
    return names;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += items[i];
    }
    return text;
}

// The tile under a building becomes empty land and is redrawn; false when the map has no such tile.
bool clear_tile(Game& game, std::int64_t x, std::int64_t y) {
    MapTile* tile = game.map.at(static_cast<int>(x), static_cast<int>(y));
    // Off the map nothing is touched, and the callers can still drop the building's record.
    if (!tile) return false;
    tile->map_type = TileType::empty;
    tile->owner.clear();
    tile->building_name.clear();
    refresh_tile(game, static_cast<int>(x), static_cast<int>(y));
    return true;
}

// Every building of `owner` vanishes from the map and from the records. Returns whether a tile changed.
bool remove_buildings_of(Game& game, std::string_view owner) {
    bool tile_changed = false;
    // clear_tile stands to the left of the ||, so it runs for each building of the owner; the
    // other way round, the first changed tile would keep the rest from being cleared. The records
    // go afterwards because this loop reads the positions from them.
    for (const BuildingRecord& b : game.data.owned_buildings)
        if (b.owner == owner) tile_changed = clear_tile(game, b.x, b.y) || tile_changed;
    std::erase_if(game.data.owned_buildings, [owner](const BuildingRecord& b) { return b.owner == owner; });
    return tile_changed;
}

// The company's two history series move from one category to another (to the end).
void move_series(GameData& data, std::string_view name, std::string_view from, std::string_view to) {
    // A history without the category or the name is skipped while the other one is still moved.
    // The values are taken out before the erase, which destroys the series they came from, and the
    // target category is touched last, when `source` and `series` are no longer needed.
    for (HistorySeries* history : {&data.stock_price_history, &data.market_cap_history}) {
        OrderedMap<std::vector<double>>* source = history->find(from);
        if (!source) continue;
        std::vector<double>* series = source->find(name);
        if (!series) continue;
        std::vector<double> values = std::move(*series);
        source->erase(name);
        (*history)[to].set(name, std::move(values));
    }
}

// A record leaves one company map and is added at the end of the rivals.
CompanyRecord& move_to_rivals(GameData& data, OrderedMap<CompanyRecord>& from, std::string_view name) {
    // The name must be in `from`, as the lookup is dereferenced unchecked; both callers test that
    // first. It must not be a view of the key erased here either, because it is read again for the
    // insertion. The reference returned is to the record in its new place.
    CompanyRecord rec = std::move(*from.find(name));
    from.erase(name);
    return data.rival_companies.set(name, std::move(rec));
}

// A company that no longer exists holds nothing and is nobody's parent: its entries leave every
// holder map that still has them (directly run companies' and gone companies' included; those
// shares return to the free float), and each company it was parent of takes the parent its
// remaining holders give it, as in December.
void forget_holder(GameData& data, std::string_view name) {
    constexpr Family kAll[] = {Family::player, Family::sub, Family::rival};
    // A full pass of its own: the name has left the holder maps of all three families before the
    // first new parent is worked out below.
    for (Family family : kAll)
        for (auto& [other_name, other] : data.companies(family)) other.ownership.erase(name);
    for (Family family : kAll)
        for (auto& [other_name, other] : data.companies(family))
            if (other.parent_company == name) other.parent_company = parent_by_holders(data, other_name, other);
}

}  // namespace

// Sells in three stages until cash is no longer negative: shares of directly run companies, stakes
// in subsidiaries and rivals, then the company's own shares. Cash may still be negative at the
// end; what follows from that is left to the caller.
void liquidate_assets_for_main_company(Game& game, std::string_view name) {
    GameData& data = game.data;
    const std::string main_name(name);
    // Found by name each time: a sale may move records between the maps.
    auto main = [&]() -> CompanyRecord& { return *data.find_company(main_name); };
    // The membership test must come first, since main() dereferences its lookup.
    if (!data.player_companies.contains(main_name) || !(main().cash < 0)) return;

    std::vector<std::string> sold;
    double proceeds = 0;
    // Books one sale. The cash goes through saturated_yen while `proceeds` adds the plain amount,
    // so the sum in the message is what the sales brought, not the difference in cash.
    auto take = [&](double amount) {
        main().cash = saturated_yen(main().cash + amount);
        main().keys.add(CompanyKey::cash);
        proceeds += amount;
    };

    // A copy, because the loop erases entries from the original as it sells.
    const OrderedMap<std::int64_t> other_stocks = main().owned_other_stocks;
    for (const auto& [target, count] : other_stocks) {
        const CompanyRecord* held = data.player_companies.find(target);
        if (held && active_or_unmarked(*held) && count > 0) {
            // The whole holding goes, not just what the debt needs: with cash at -100, 50 shares
            // at 10 bring 500 and leave 400. However few shares were held, the target then leaves
            // the directly run companies.
            take(static_cast<double>(count) * held->stock_price);
            main().owned_other_stocks.erase(target);
            CompanyRecord& target_rec = *data.player_companies.find(target);
            target_rec.ownership.erase(main_name);
            sold.push_back(target + "(直営株: " + format_count(count) + "株)");
            demote_player_company_to_rival(game, target);
        }
        if (main().cash >= 0) break;
    }

    if (main().cash < 0) {
        for (const std::string& target : held_company_names(data)) {
            CompanyRecord* held = find_held_company(data, target);
            if (!held || !active_or_unmarked(*held) || target == main_name) continue;
            const double* fraction = held->ownership.find(main_name);
            if (!fraction || !(*fraction > 0)) continue;
            // Worked out before the stake is erased, as `fraction` points into the entry that
            // goes. A stake that comes to no whole share is not sold and stays in place.
            const std::int64_t count = whole_shares(held->total_stocks, *fraction);
            if (count <= 0) continue;
            const double price = held->stock_price;
            held->ownership.erase(main_name);
            take(static_cast<double>(count) * price);
            sold.push_back(target + " (" + std::to_string(count) + "株)");
            // Asked after the stake is gone, so the answer reflects the sale: a subsidiary still
            // in the player's group through other holders stays one. `held` must not be used after
            // the demotion, which moves the record.
            if (data.sub_companies_data.contains(target) && !is_player_group_company(data, target))
                demote_subsidiary_to_rival(game, target);
            if (main().cash >= 0) break;
        }
    }

    if (main().cash < 0) {
        CompanyRecord& rec = main();
        // The company keeps half of its total shares: owning 700 of 1000 it can sell 200, and
        // owning 500 or fewer it can sell none.
        const std::int64_t sellable =
            std::max<std::int64_t>(0, whole_shares(static_cast<double>(rec.owned_stocks) - static_cast<double>(rec.total_stocks) * 0.5));
        if (sellable > 0) {
            // Without a recorded price the shares count as worth 0, which makes `required` 0 and
            // skips the sale.
            const double price = rec.has(CompanyKey::stock_price) ? rec.stock_price : 0.0;
            // the shares the debt needs, compared as a number first: a huge debt at a tiny price needs more than any count
            const double required = price != 0 ? std::ceil(-rec.cash / price) : 0.0;
            // Sells just enough to cover the debt: cash of -950 at a price of 100 needs 9.5,
            // rounded up to 10 shares, and leaves 50. The negated comparison also turns NaN into
            // 0, and the cast is reached only for numbers below `sellable`, so it cannot overflow.
            const std::int64_t count = !(required > 0)                              ? 0
                                       : required >= static_cast<double>(sellable) ? sellable
                                                                                    : static_cast<std::int64_t>(required);
            if (count > 0) {
                rec.owned_stocks -= count;
                rec.keys.add(CompanyKey::owned_stocks);
                take(static_cast<double>(count) * price);
                sold.push_back("自社株 (" + std::to_string(count) + "株)");
            }
        }
    }

    if (sold.empty()) return;
    const std::string message = "【緊急】「" + main_name + "」は資産 (" + joined(sold) + ") を売却し、" + format_yen(proceeds) + "を確保しました。";
    game.events().status(message);
    const std::string entry = data.append_log(message);
    game.events().log(entry);
    game.events().panel_changed();
    game.events().companies_changed();
}

// The counterpart for subsidiaries and rivals; a directly run company is not found and nothing
// happens. It sells stakes, then buildings, then child companies, checking the cash before each
// sale so that it stops once the debt is covered.
void liquidate_assets_to_avoid_bankruptcy(Game& game, std::string_view name) {
    GameData& data = game.data;
    const std::string company_name(name);
    // Looked up at each use, since the demotions below move records between the two maps.
    auto company = [&]() -> CompanyRecord& { return *find_held_company(data, company_name); };
    if (!find_held_company(data, company_name) || !(company().cash < 0)) return;

    std::vector<std::string> sold;
    double proceeds = 0;
    for (const std::string& target : held_company_names(data)) {
        if (company().cash >= 0) break;
        CompanyRecord* held = find_held_company(data, target);
        if (!held || !active_or_unmarked(*held)) continue;
        const double* fraction = held->ownership.find(company_name);
        if (!fraction || !(*fraction > 0)) continue;
        const std::int64_t count = whole_shares(held->total_stocks, *fraction);
        if (count <= 0) continue;
        const double amount = static_cast<double>(count) * held->stock_price;
        held->ownership.erase(company_name);
        company().cash = saturated_yen(company().cash + amount);
        company().keys.add(CompanyKey::cash);
        proceeds += amount;
        sold.push_back(target + " (" + std::to_string(count) + "株)");
        if (data.sub_companies_data.contains(target) && !is_player_group_company(data, target))
            demote_subsidiary_to_rival(game, target);
    }
    if (!sold.empty()) {
        game.events().status(company_name + "は資金繰りのため、他社株 (" + std::to_string(sold.size()) + "件) を売却し、" +
                             format_yen(proceeds) + "を確保しました。");
        game.events().panel_changed();
    }

    // Cheapest first by the value of the building's kind; equal values keep their order.
    std::vector<std::pair<double, std::size_t>> buildings;
    // Positions in owned_buildings are kept rather than pointers, because erasing a record shifts
    // those behind it.
    for (std::size_t i = 0; i < data.owned_buildings.size(); ++i) {
        const BuildingRecord& b = data.owned_buildings[i];
        if (b.owner == company_name) buildings.emplace_back(data.get_building_value(b.kind()), i);
    }
    std::stable_sort(buildings.begin(), buildings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t buildings_sold = 0;
    for (std::size_t k = 0; k < buildings.size(); ++k) {
        if (company().cash >= 0) break;
        const auto [value, index] = buildings[k];
        company().cash = saturated_yen(company().cash + kFireSaleRate * value);
        company().keys.add(CompanyKey::cash);
        // Copied before the erase, as the tile is cleared from its coordinates afterwards.
        const BuildingRecord b = data.owned_buildings[index];
        data.owned_buildings.erase(data.owned_buildings.begin() + static_cast<std::ptrdiff_t>(index));
        // Positions behind the erased record move down by one. If 2 is sold while 5 and 1 are
        // still waiting, 5 becomes 4 and 1 stays; without this the next sale would take the wrong
        // building.
        for (std::size_t later = k + 1; later < buildings.size(); ++later)
            if (buildings[later].second > index) --buildings[later].second;
        clear_tile(game, b.x, b.y);
        ++buildings_sold;
    }
    if (buildings_sold > 0) {
        game.events().status(company_name + "はさらに建物 (" + std::to_string(buildings_sold) + "件) を売却しました。");
        game.events().panel_changed();
    }

    if (!(company().cash < 0)) return;
    std::vector<std::pair<double, std::string>> children;
    {
        // The children are all valued before the first is sold, so a sale does not alter the price
        // of the next. The block ends the valuation's life before the records start to move.
        GroupValuation valuation(data);
        for (const auto& [sub_name, sub] : data.sub_companies_data)
            if (sub.active() && sub.parent_company == company_name) children.emplace_back(valuation.assets(sub_name), sub_name);
    }
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> children_sold;
    // Cheapest first, so the most valuable children are the last to go. The company is credited
    // the reduced price and no buyer is charged.
    for (const auto& [assets, child] : children) {
        if (company().cash >= 0) break;
        company().cash = saturated_yen(company().cash + kFireSaleRate * assets);
        company().keys.add(CompanyKey::cash);
        demote_subsidiary_to_rival(game, child);
        children_sold.push_back(child);
    }
    if (children_sold.empty()) return;
    game.events().status("さらに資金繰りのため、" + company_name + " は子会社 (" + joined(children_sold) +
                         ") をライバル企業として売却しました。");
    refresh_all_tiles(game);
    game.events().panel_changed();
    game.events().companies_changed();
}

// The stakes are given up without payment. Only active subsidiaries and rivals are covered, so a
// directly run company keeps its entry for this holder; dissolve_player_company removes that
// through forget_holder.
void release_owned_stocks_to_market(Game& game, std::string_view name) {
    std::vector<std::string> released;
    for (OrderedMap<CompanyRecord>* family : {&game.data.sub_companies_data, &game.data.rival_companies}) {
        for (auto& [held_name, held] : *family) {
            if (!held.active()) continue;
            const double* fraction = held.ownership.find(name);
            if (!fraction) continue;
            const std::int64_t count = whole_shares(held.total_stocks, *fraction);
            held.ownership.erase(name);
            // A stake below one whole share is erased too, but not listed in the message.
            if (count > 0) released.push_back(held_name + "(" + std::to_string(count) + "株)");
        }
    }
    if (released.empty()) return;
    game.events().status(std::string(name) + "が倒産し、保有していた株式 (" + joined(released) + ") を市場に放出しました。");
}

void dissolve_player_company(Game& game, std::string_view name) {
    GameData& data = game.data;
    if (!data.player_companies.contains(name)) return;
    game.events().status("直営企業「" + std::string(name) + "」が経営破綻し、清算されました。");
    remove_buildings_of(game, name);
    // Must run before forget_holder, which erases the same stakes silently and would leave nothing
    // to announce here.
    release_owned_stocks_to_market(game, name);
    // Unlike a dissolved subsidiary or rival, the record itself goes, and its history below.
    // `name` is still read after this, so it must not be a view of the erased key.
    data.player_companies.erase(name);
    // Shares of a company that no longer exists are gone with it (its founder's among them, also
    // when the founder has been sold off as a rival since).
    for (Family family : {Family::player, Family::sub, Family::rival})
        for (auto& [other_name, other] : data.companies(family)) other.owned_other_stocks.erase(name);
    forget_holder(data, name);
    for (HistorySeries* history : {&data.stock_price_history, &data.market_cap_history})
        if (OrderedMap<std::vector<double>>* series = history->find(kCategoryPlayer)) series->erase(name);
    refresh_all_tiles(game);
    game.events().companies_changed();
}

// The record stays in the map under the new status, with no cash and no shares. An empty
// `merged_into` leaves that field as it was. No companies_changed is raised here, so a caller that
// needs it must do so.
void dissolve_sub_company(Game& game, std::string_view name, std::string_view status, std::string_view merged_into) {
    GameData& data = game.data;
    if (!data.sub_companies_data.contains(name)) return;
    release_owned_stocks_to_market(game, name);
    const bool tile_changed = remove_buildings_of(game, name);
    CompanyRecord& rec = *data.sub_companies_data.find(name);
    rec.status = std::string(status);
    rec.cash = 0;
    rec.total_stocks = 0;
    rec.keys.add({CompanyKey::status, CompanyKey::cash, CompanyKey::total_stocks});
    if (!merged_into.empty()) {
        rec.merged_into = std::string(merged_into);
        rec.keys.add(CompanyKey::merged_into);
    }
    if (tile_changed) refresh_all_tiles(game);
}

// Changes the status but, unlike dissolve_sub_company, leaves the record's cash and share total as
// they were.
void dissolve_rival_company(Game& game, std::string_view name, std::string_view status) {
    GameData& data = game.data;
    if (!data.rival_companies.contains(name)) return;
    release_owned_stocks_to_market(game, name);
    const bool tile_changed = remove_buildings_of(game, name);
    CompanyRecord& rec = *data.rival_companies.find(name);
    rec.status = std::string(status);
    rec.keys.add(CompanyKey::status);
    if (tile_changed) refresh_all_tiles(game);
}

// Raises no companies_changed and redraws no tiles, unlike demote_subsidiary_to_rival;
// liquidate_assets_for_main_company raises the event once after all its sales.
void demote_player_company_to_rival(Game& game, std::string_view name) {
    GameData& data = game.data;
    if (!data.player_companies.contains(name)) return;
    CompanyRecord& rec = move_to_rivals(data, data.player_companies, name);
    rec.parent_company.clear();
    // Every holder's stake goes, not just the seller's, so the new rival starts without recorded
    // owners.
    rec.ownership.clear();
    rec.is_main = false;
    rec.is_securities = true;
    rec.last_takeover_year = data.game_year;
    using K = CompanyKey;
    rec.keys.add({K::parent_company, K::ownership, K::is_main, K::is_securities, K::last_takeover_year});
    move_series(data, name, kCategoryPlayer, kCategoryRival);
    const std::string message = "「" + std::string(name) + "」はグループから売却され、独立したAI証券会社（ライバル）になりました。";
    game.events().status(message);
    const std::string entry = data.append_log(message);
    game.events().log(entry);
}

// The holders keep their stakes and only the parent is cleared. A second call for the same name
// does nothing, as the record has left the subsidiaries. Each call redraws the whole map, which
// adds up when several are sold in a row.
void demote_subsidiary_to_rival(Game& game, std::string_view name) {
    GameData& data = game.data;
    if (!data.sub_companies_data.contains(name)) return;
    CompanyRecord& rec = move_to_rivals(data, data.sub_companies_data, name);
    rec.parent_company.clear();
    rec.keys.add(CompanyKey::parent_company);
    move_series(data, name, kCategorySub, kCategoryRival);
    game.events().status("「" + std::string(name) + "」への支配権を失ったため、ライバル企業になりました。");
    refresh_all_tiles(game);
    game.events().companies_changed();
}

}  // namespace mg
