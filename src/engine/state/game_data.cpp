// GameData: the new state, the current company, rival creation and small queries.
#include "state/game_data.hpp"

#include <algorithm>

#include <string>

#include "state/value_ranges.hpp"

namespace mg {

// Sets up the state of a new game and answers lookups on it. The constructor fills the catalogues,
// creates the main company and gives both histories their first value. Companies live in three
// maps (directly run, subsidiaries, rivals), and name lookups go through them in that order. The
// founding functions draw only names that no map holds, then write the record and its first
// history values together. Each record carries a key list beside its values, so code that fills a
// record must also add its keys in the intended order.
void init_main_company_record(CompanyRecord& rec, std::string_view name) {
    rec = CompanyRecord{};
    rec.name = std::string(name);
    rec.cash = 10000000;
    rec.stock_price = 100.0;
    rec.last_stock_price = 100.0;
    rec.total_stocks = 100000;
    rec.owned_stocks = 100000;
    rec.start_year = 1;
    rec.color = "#336699";
    rec.is_main = true;
    rec.status = std::string(kActive);
    rec.hq_levels.set("hr", 0);
    rec.hq_levels.set("finance", 0);
    rec.hq_levels.set("legal", 0);
    rec.hq_levels.set("strategy", 0);
    using K = CompanyKey;
    rec.keys.add({K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks, K::owned_stocks,
                  K::owned_other_stocks, K::annual_sales, K::last_annual_sales, K::start_year, K::color, K::is_main,
                  K::status, K::loan_data, K::sales_offices, K::hq_levels});
}

GameData::GameData()
    : rival_names(default_rival_names()),
      securities_rival_names(default_securities_rival_names()),
      tech_tree(default_tech_tree()),
      building_data_info(default_building_catalogue()),
      rental_income_rate(default_rental_income_rate()) {
    landmark_data = default_landmark_data();
    // The record is stored under the same constant that current_player_company_name starts with,
    // so current_company() finds it at once.
    init_main_company_record(player_companies[kDefaultCompanyName], kDefaultCompanyName);
    ensure_history_categories();
    stock_price_history[kCategoryPlayer].set(kDefaultCompanyName, {100.0});
    // The first market value is price times shares: 100.0 × 100000 = 10000000. Changing either
    // figure in the main company's record means changing this one too.
    market_cap_history[kCategoryPlayer].set(kDefaultCompanyName, {10000000.0});
}

void GameData::ensure_history_categories() {
    for (HistorySeries* h : {&stock_price_history, &market_cap_history}) {
        // Indexing alone creates a missing category as an empty map and leaves an existing one
        // with its series, so repeated calls lose nothing.
        for (std::string_view cat : {kCategoryPlayer, kCategorySub, kCategoryRival}) (*h)[cat];
    }
}

const CompanyRecord& GameData::current_company() const {
    // One shared blank record stands in when the name is not found, so readers need no null check.
    // It is const; changes go through current_company_record(), which returns null in that case.
    static const CompanyRecord kNone;
    const CompanyRecord* rec = player_companies.find(current_player_company_name);
    return rec ? *rec : kNone;
}

CompanyRecord* GameData::current_company_record() { return player_companies.find(current_player_company_name); }

void GameData::complete_current_company() {
    CompanyRecord* rec = current_company_record();
    if (!rec) return;
    using K = CompanyKey;
    // Both gaps are filled before the keys are added below. Once the keys are in, has() could no
    // longer tell a missing figure from a stored one.
    if (!rec->has(K::last_stock_price)) rec->last_stock_price = rec->stock_price;
    if (!rec->has(K::start_year)) rec->start_year = 1;
    rec->owned_stocks_is_record = false;
    rec->keys.add({K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks, K::owned_stocks,
                   K::annual_sales, K::last_annual_sales, K::start_year, K::color, K::loan_data});
}

void GameData::switch_player_company(std::string_view name) {
    // Only the directly run companies are searched, so the name of a subsidiary or rival is
    // ignored as well as an unknown one.
    if (!player_companies.contains(name)) return;
    current_player_company_name = std::string(name);
}

bool GameData::name_taken(std::string_view name) const {
    return player_companies.contains(name) || sub_companies_data.contains(name) || rival_companies.contains(name);
}

CompanyRecord new_rival_record(const std::string& name, double cash, std::int64_t year, bool securities) {
    using K = CompanyKey;
    CompanyRecord rec;
    rec.name = name;
    rec.cash = cash;
    rec.stock_price = 100.0;
    // At a price of 100 the shares are worth the founding cash: 2000000 gives 20000 shares. The
    // cast drops any fraction of a share.
    rec.total_stocks = static_cast<std::int64_t>(cash / 100);
    rec.last_annual_sales = 0;
    rec.last_stock_price = 100.0;
    rec.start_year = year;
    rec.annual_sales = 0;
    rec.status = std::string(kActive);
    rec.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales, K::last_stock_price,
                  K::start_year, K::annual_sales, K::status});
    // The keys are added in steps because the two securities keys stand apart: is_securities comes
    // before ownership, last_takeover_year after it.
    if (securities) {
        rec.is_securities = true;
        rec.keys.add(K::is_securities);
    }
    rec.keys.add(K::ownership);
    if (securities) {
        rec.last_takeover_year = 0;
        rec.keys.add(K::last_takeover_year);
    }
    rec.keys.add(K::loan_data);
    return rec;
}

BuildingRecord new_building_record(const std::string& kind, const std::string& owner, const std::string& type,
                                   std::int64_t x, std::int64_t y, const std::optional<std::string>& branch) {
    BuildingRecord b;
    b.name = kind;
    b.internal_name = kind;
    b.owner = owner;
    b.type = type;
    b.x = x;
    b.y = y;
    b.level = 1;
    using K = BuildingKey;
    b.keys.add({K::name, K::internal_name, K::owner});
    // The branch key belongs between owner and type, which is why the keys are added in two
    // groups. Without a branch the key is left out altogether.
    if (branch) {
        b.branch_name = *branch;
        b.keys.add(K::branch_name);
    }
    b.keys.add({K::type, K::x, K::y});
    return b;
}

// A game that holds as many companies as a save file does founds no further rival.
std::optional<std::string> GameData::create_rival_company(Random& rng, double initial_cash) {
    if (!room_for_another_company(*this)) return std::nullopt;
    std::vector<const std::string*> candidates;
    for (const std::string& n : rival_names)
        if (!name_taken(n)) candidates.push_back(&n);
    // This must come before the draw, since an empty list has no index to choose. Neither early
    // return uses up a random number.
    if (candidates.empty()) return std::nullopt;
    const std::string name = *candidates[rng.choice(candidates.size())];
    rival_companies.set(name, new_rival_record(name, initial_cash, game_year, false));
    ensure_history_categories();
    stock_price_history[kCategoryRival].set(name, {100.0});
    market_cap_history[kCategoryRival].set(name, {initial_cash});
    return name;
}

std::optional<std::string> GameData::create_hostile_securities_company(Random& rng) {
    if (!room_for_another_company(*this)) return std::nullopt;
    std::vector<const std::string*> candidates;
    for (const std::string& n : securities_rival_names)
        if (!name_taken(n)) candidates.push_back(&n);
    if (candidates.empty()) return std::nullopt;
    const std::string name = *candidates[rng.choice(candidates.size())];
    // The division is between integers, so the cash rises in steps of 30 years: years 1 to 29 give
    // 50000000, year 30 gives 100000000, year 65 gives 150000000.
    const double starting_cash = 50000000.0 * static_cast<double>(1 + game_year / 30);
    rival_companies.set(name, new_rival_record(name, starting_cash, game_year, true));
    ensure_history_categories();
    stock_price_history[kCategoryRival].set(name, {100.0});
    market_cap_history[kCategoryRival].set(name, {starting_cash});
    return name;
}

double GameData::get_stock_ratio() const {
    const CompanyRecord& rec = current_company();
    if (rec.total_stocks <= 0) return 0;
    // The casts keep the fraction that integer division would drop: 30000 of 100000 shares gives
    // 30.
    return static_cast<double>(rec.owned_stocks) / static_cast<double>(rec.total_stocks) * 100;
}

double GameData::get_building_value(std::string_view name) const {
    // A brand that shares its name with a catalogue row hides the row's cost.
    if (const BrandRecord* b = restaurant_brands.find(name)) return b->cost;
    if (const BuildingInfo* info = building_data_info.find(name)) return info->cost;
    return 0;
}

std::string GameData::append_log(std::string_view message) {
    std::string entry;
    entry.reserve(message.size() + 32);
    entry.append("[").append(std::to_string(game_year)).append("年 ").append(std::to_string(game_month)).append("月] ");
    entry.append(message);
    game_log.push_back(entry);
    // The 301st entry pushes out the oldest, at the front. The returned text is a separate copy,
    // so the removal does not touch it.
    if (game_log.size() > kGameLogCap) game_log.erase(game_log.begin());
    return entry;
}

CompanyRecord* GameData::find_company(std::string_view name) {
    if (CompanyRecord* r = player_companies.find(name)) return r;
    if (CompanyRecord* r = sub_companies_data.find(name)) return r;
    return rival_companies.find(name);
}

const CompanyRecord* GameData::find_company(std::string_view name) const {
    if (const CompanyRecord* r = player_companies.find(name)) return r;
    if (const CompanyRecord* r = sub_companies_data.find(name)) return r;
    return rival_companies.find(name);
}

const CompanyRecord* GameData::main_company() const {
    // The first match in map order wins, and the company's status is not looked at.
    for (const auto& [name, rec] : player_companies)
        if (rec.is_main) return &rec;
    return nullptr;
}

bool GameData::is_researched(std::string_view tech) const {
    return std::find(unlocked_techs.begin(), unlocked_techs.end(), tech) != unlocked_techs.end();
}

std::optional<Family> GameData::family_of(std::string_view name) const {
    if (player_companies.contains(name)) return Family::player;
    if (sub_companies_data.contains(name)) return Family::sub;
    if (rival_companies.contains(name)) return Family::rival;
    return std::nullopt;
}

OrderedMap<CompanyRecord>& GameData::companies(Family family) {
    switch (family) {
        case Family::player: return player_companies;
        case Family::sub: return sub_companies_data;
        // Rival leaves the switch and shares the return below it, so every path returns a map.
        case Family::rival: break;
    }
    return rival_companies;
}

const OrderedMap<CompanyRecord>& GameData::companies(Family family) const {
    // The other overload only selects a map and modifies nothing, so casting const away changes no
    // state, and the result is const again for the caller.
    return const_cast<GameData*>(this)->companies(family);
}

// These names must stay the ones ensure_history_categories() creates, because they index both
// histories.
std::string_view GameData::category_of(Family family) {
    switch (family) {
        case Family::player: return kCategoryPlayer;
        case Family::sub: return kCategorySub;
        case Family::rival: break;
    }
    return kCategoryRival;
}

}  // namespace mg
