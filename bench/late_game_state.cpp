// A crowded late game generated in code, the common ground of the benchmarks.
#include "late_game_state.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "map/map_generation.hpp"
#include "state/value_ranges.hpp"

namespace mg::bench {

namespace {

using K = CompanyKey;

// Builds a synthetic Game from a seed and a LateGameShape. The shape functions only work out
// counts; make_late_game turns them into records through the small builders, first companies, then
// the stakes between them, then map, buildings, histories and log. The order matters, as each
// stage picks from what earlier ones filled: stakes need the full lists, buildings need owners and
// the map. One Random is passed by reference through the builders, so an added or moved draw
// changes what is generated after it.
std::string numbered(std::string_view prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// Whole millions plus a remainder under one million, so amounts are not round; the result can pass
// hi_millions million by up to 999,999 (0 to 50 gives at most 50,999,999).
double yen(Random& rng, std::int64_t lo_millions, std::int64_t hi_millions) {
    return static_cast<double>(rng.integer(lo_millions, hi_millions)) * 1e6 + static_cast<double>(rng.integer(0, 999999));
}

// Cash per share, with a floor of 0.01 that also applies when there are no shares to divide by.
// Call it after cash and total_stocks are set. The last price is made equal, so the record starts
// without a price change.
void set_price(CompanyRecord& rec) {
    rec.stock_price = rec.total_stocks > 0 ? std::max(0.01, rec.cash / static_cast<double>(rec.total_stocks)) : 0.01;
    rec.last_stock_price = rec.stock_price;
}

// Wholly owned by its founder through an ownership of 1.0; make_late_game books the matching
// shares on the founder's side. One share per 100 yen of cash, the fraction dropped, puts the
// price at 100 or a hair above.
CompanyRecord founded_player_company(const std::string& name, const std::string& founder, double cash, Random& rng) {
    CompanyRecord rec;
    rec.name = name;
    rec.cash = cash;
    rec.total_stocks = static_cast<std::int64_t>(cash / 100);
    set_price(rec);
    rec.owned_stocks = 0;
    rec.annual_sales = yen(rng, 0, 50);
    rec.last_annual_sales = yen(rng, 0, 500);
    rec.start_year = rng.integer(5, 35);
    static const char* const kColors[] = {"#3c7a2e", "#7a2e6c", "#2e5f7a", "#a0522d"};
    rec.color = kColors[rng.choice(4)];
    rec.is_main = false;
    rec.parent_company = founder;
    rec.ownership.set(founder, 1.0);
    rec.status = std::string(kActive);
    rec.keys.add({K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks, K::owned_stocks,
                  K::owned_other_stocks, K::annual_sales, K::last_annual_sales, K::start_year, K::color, K::is_main,
                  K::parent_company, K::ownership, K::status, K::loan_data});
    return rec;
}

// kind selects one flag: 0 real estate, 1 investment, 2 securities, 3 chain store. The brand is
// passed for every kind but kept only for a chain store, whose buildings may later take it as
// their kind. The parent gets only its fraction, which leaves room for the 5 % stakes.
CompanyRecord founded_subsidiary(const std::string& name, const std::string& parent, double fraction, double cash,
                                 int kind, const std::string& brand, Random& rng) {
    CompanyRecord rec;
    rec.name = name;
    rec.cash = cash;
    rec.total_stocks = std::max<std::int64_t>(1, static_cast<std::int64_t>(cash / 100));
    set_price(rec);
    rec.last_annual_sales = yen(rng, 0, 300);
    rec.start_year = rng.integer(3, 38);
    rec.parent_company = parent;
    rec.ownership.set(parent, fraction);
    rec.is_investment = kind == 1;
    rec.is_securities = kind == 2;
    rec.status = std::string(kActive);
    rec.annual_sales = yen(rng, 0, 30);
    rec.owned_stocks_is_record = true;
    rec.is_real_estate = kind == 0;
    rec.is_chain_store = kind == 3;
    rec.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales, K::last_stock_price,
                  K::start_year, K::parent_company, K::ownership, K::is_investment, K::is_securities, K::status,
                  K::annual_sales, K::owned_stocks, K::is_real_estate, K::is_chain_store, K::last_takeover_year,
                  K::loan_data});
    if (kind == 3) {
        rec.specialty_brand = brand;
        rec.keys.add(K::specialty_brand);
    }
    return rec;
}

// A rival as the game founds it, with a random past.
CompanyRecord rival(const std::string& name, double cash, bool securities, Random& rng) {
    CompanyRecord rec = new_rival_record(name, cash, 1, securities);
    set_price(rec);
    rec.last_annual_sales = yen(rng, 0, 300);
    rec.start_year = rng.integer(1, 39);
    rec.annual_sales = yen(rng, 0, 30);
    if (securities) rec.last_takeover_year = rng.integer(0, 39);
    if (rng.fraction() < 0.3) rec.loan_data = {static_cast<double>(rng.integer(1, 100)) * 1e6, rng.integer(41, 49)};
    return rec;
}

}  // namespace

LateGameShape scaled_late_game_shape(int factor) {
    LateGameShape shape;
    shape.subsidiaries *= factor;
    shape.developers *= factor;
    shape.securities *= factor;
    // Adds 2 per halving until 1 is reached, so other factors round down to a power of two: 4
    // gives 8 + 2 + 2 = 12, and 178 takes seven steps to 22.
    for (int f = factor; f > 1; f /= 2) shape.stakes_per_securities += 2;
    shape.buildings = kMapSize * kMapSize - 20;  // every tile but a few
    return shape;
}

LateGameShape loader_max_late_game_shape() {
    constexpr int kFactor = 178;
    LateGameShape shape = scaled_late_game_shape(kFactor);
    // A third of the securities companies are already among the subsidiaries, so only the rest are
    // added: 4 + 3,916 + 4,272 + 1,780 = 9,972. For a limit of 10,000 the developers get 28 more;
    // a factor of 179 would already give 10,028 and a negative top-up.
    const int companies = shape.directly_run + shape.subsidiaries + shape.developers + shape.securities - shape.securities / 3;
    shape.developers += static_cast<int>(kMaxCompanies) - companies;
    return shape;
}

// Counts records whatever their status, so bankrupt and merged subsidiaries are included.
std::size_t company_count(const Game& game) {
    const GameData& d = game.data;
    return d.player_companies.size() + d.sub_companies_data.size() + d.rival_companies.size();
}

Game make_late_game(std::uint64_t seed, const LateGameShape& shape) {
    Game game(seed);
    GameData& data = game.data;
    Random rng(seed ^ 0x9e3779b97f4a7c15ull);
    data.game_mode = GameMode::free_play;  // the main company is far past the goal of a normal game
    data.game_year = 40;
    data.game_month = 6;
    data.research_points = 900;
    data.unlocked_techs = {"high_rise", "marketing"};
    auto tower = tower_mansion_row();
    data.building_data_info.set(tower.first, tower.second);
    data.restaurant_brands.set("麺処まろう", {400000, "commercial"});
    data.restaurant_brands.set("珈琲ゲート", {250000, "commercial"});
    // Must name the brands registered above: chain stores draw their specialty from this list.
    const std::vector<std::string> brands{"麺処まろう", "珈琲ゲート"};

    // The main company, rich, with two sales offices and most of its own shares.
    const std::string main_name{kDefaultCompanyName};
    CompanyRecord& main = *data.player_companies.find(main_name);
    main.cash = 4.2e9;
    main.total_stocks = 20000000;
    main.owned_stocks = 12000000;
    set_price(main);
    main.annual_sales = 3.1e8;
    main.last_annual_sales = 6.4e8;
    main.hq_levels.set("finance", 2);
    // The same two names serve as branch names when buildings are placed, so change them together.
    for (const auto& [office, type] : {std::pair{"北支店", "residential"}, std::pair{"南支店", "ind_comm"}}) {
        SalesOfficeRecord rec;
        rec.cash = yen(rng, 10, 200);
        rec.type = type;
        rec.annual_sales = yen(rng, 0, 20);
        rec.last_annual_sales = yen(rng, 0, 80);
        rec.keys.add({OfficeKey::cash, OfficeKey::type, OfficeKey::annual_sales, OfficeKey::last_annual_sales});
        main.sales_offices.set(office, std::move(rec));
    }

    std::vector<std::string> directly_run{main_name};
    for (int i = 1; i < shape.directly_run; ++i) {
        const std::string name = numbered("マロウ事業", i);
        data.player_companies.set(name, founded_player_company(name, main_name, yen(rng, 50, 900), rng));
        main.owned_other_stocks.set(name, data.player_companies.find(name)->total_stocks);
        directly_run.push_back(name);
    }

    // Subsidiaries: the first third of the securities companies, then the other kinds, each
    // held 51–100 % by a directly run company or an earlier subsidiary.
    const int securities_subs = shape.securities / 3;
    std::vector<std::string> subs, securities;
    for (int i = 0; i < shape.subsidiaries; ++i) {
        const bool is_securities = i < securities_subs;
        static constexpr int kOtherKinds[] = {0, 1, 3};  // real estate, general development, chain store
        const int kind = is_securities ? 2 : kOtherKinds[rng.choice(3)];
        const std::string name = numbered(is_securities ? "マロウ証券" : "マロウ開発", i);
        std::string parent = main_name;
        const double pick = rng.fraction();
        // About one in five hangs under an earlier subsidiary, one in five under a directly run
        // company (the main one included), the rest under the main company. The very first has no
        // earlier one, so a pick of 0.9 falls through to the second test. Parents come earlier in
        // the list, so parent links cannot form a loop.
        if (pick > 0.8 && !subs.empty())
            parent = subs[rng.choice(subs.size())];
        else if (pick > 0.6)
            parent = directly_run[rng.choice(directly_run.size())];
        const double fraction = 0.51 + 0.49 * rng.fraction();
        data.sub_companies_data.set(name, founded_subsidiary(name, parent, fraction, yen(rng, 10, 2000), kind,
                                                             brands[rng.choice(brands.size())], rng));
        subs.push_back(name);
        if (is_securities) securities.push_back(name);
    }
    // Taken from the end, alternating: with 22 subsidiaries, number 21 goes bankrupt and number 20
    // is merged into number 5, the first that is not a securities company.
    for (int i = 0; i < shape.inactive_subsidiaries && i < shape.subsidiaries; ++i) {
        CompanyRecord& gone = *data.sub_companies_data.find(subs[subs.size() - 1 - static_cast<std::size_t>(i)]);
        gone.status = std::string(i % 2 == 0 ? kBankrupt : kMerged);
        gone.cash = 0;
        gone.total_stocks = 0;
        if (i % 2 == 1) {
            gone.merged_into = subs[securities_subs];
            gone.keys.add(K::merged_into);
        }
    }

    // Rivals: developers, then securities companies.
    for (int i = 0; i < shape.developers; ++i) {
        const std::string name = i < static_cast<int>(data.rival_names.size()) ? data.rival_names[static_cast<std::size_t>(i)]
                                                                               : numbered("(株)新興開発", i);
        data.rival_companies.set(name, rival(name, yen(rng, 10, 5000), false, rng));
    }
    // Starts where the subsidiaries left off, so both groups together make shape.securities: 5 and
    // 10 by default.
    for (int i = securities_subs; i < shape.securities; ++i) {
        const int k = i - securities_subs;
        const std::string name = k < static_cast<int>(data.securities_rival_names.size())
                                     ? data.securities_rival_names[static_cast<std::size_t>(k)]
                                     : numbered("第一証券", k);
        data.rival_companies.set(name, rival(name, yen(rng, 100, 10000), true, rng));
        securities.push_back(name);
    }

    // 5 % stakes of every securities company in random subsidiaries and rivals, never over-selling.
    std::vector<std::string> targets;
    // Directly run companies are left out, so no stakes are sold in them. Securities companies are
    // in, so two of them can hold each other.
    for (const auto* family : {&data.sub_companies_data, &data.rival_companies})
        for (const auto& [name, rec] : *family)
            if (rec.active()) targets.push_back(name);
    for (const std::string& s : securities) {
        if (!data.find_company(s)->active()) continue;
        int bought = 0;
        // A refused draw still uses up a try, so the loop ends even when nearly all targets are
        // sold out; a company may then hold fewer stakes than asked.
        for (int tries = 0; bought < shape.stakes_per_securities && tries < 100; ++tries) {
            const std::string& t = targets[rng.choice(targets.size())];
            if (t == s) continue;
            CompanyRecord& target = *data.find_company(t);
            double held = 0;
            for (const auto& entry : target.ownership) held += entry.second;
            // The tolerance lets a stake that lands on 1.0 through despite rounding: 0.95 + 0.05
            // passes, while a target held 0.51 by its parent takes nine stakes to 0.96 and refuses
            // the tenth.
            if (held + 0.05 > 1.0 + 1e-12) continue;
            // A target drawn twice by the same company gets one larger holding, 10 %, and counts
            // as two bought.
            target.ownership[s] += 0.05;
            target.keys.add(K::ownership);
            ++bought;
        }
    }

    // The map and the buildings on it, on distinct random tiles.
    generate_map(game);
    std::vector<std::string> owners;
    for (const auto* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies})
        for (const auto& [name, rec] : *family)
            if (rec.active()) owners.push_back(name);
    std::vector<int> cells(static_cast<std::size_t>(kMapSize * kMapSize));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
    // Fisher–Yates shuffle: each position swaps with one at or before it. Reading the first count
    // cells then gives distinct tiles without retries, even on a nearly full map.
    for (std::size_t i = cells.size() - 1; i > 0; --i) std::swap(cells[i], cells[rng.choice(i + 1)]);
    const int count = std::min(shape.buildings, kMapSize * kMapSize);
    data.owned_buildings.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int cell = cells[static_cast<std::size_t>(i)];
        const std::string& owner = owners[rng.choice(owners.size())];
        const CompanyRecord& rec = *data.find_company(owner);
        std::string kind;
        std::string type;
        std::int64_t population = 0;
        // The fraction is drawn only for a chain store. A brand building keeps population 0; the
        // others take type and population from a random row of the building table.
        if (rec.is_chain_store && rng.fraction() < 0.6) {
            kind = rec.specialty_brand;
            type = "commercial";
        } else {
            const auto& row = *(data.building_data_info.begin() + static_cast<std::ptrdiff_t>(rng.choice(data.building_data_info.size())));
            kind = row.first;
            type = row.second.type;
            population = row.second.population;
        }
        BuildingRecord b = new_building_record(kind, owner, type, cell % kMapSize, cell / kMapSize);
        b.level = rng.integer(1, 3);
        b.population = population;
        using BK = BuildingKey;
        b.keys.add({BK::level, BK::population});
        if (type == "commercial") b.keys.add(BK::products_in_stock);
        if (owner == main_name && rng.fraction() < 0.3) {
            b.branch_name = rng.fraction() < 0.5 ? "北支店" : "南支店";
            b.keys.add(BK::branch_name);
        }
        if (rng.fraction() < 0.05) b.name += "・改";  // renamed by the player; valued by its kind

        // The tile repeats the building's owner, name, level, population and branch. It is filled
        // after the renaming, so both show the same name, and before b is moved away.
        MapTile& tile = *game.map.at(cell % kMapSize, cell / kMapSize);
        tile.map_type = TileType::owned;
        tile.owner = owner;
        tile.building_name = b.name;
        tile.level = b.level;
        tile.population = population;
        tile.branch_name = b.has_branch() ? b.branch_name : std::string();
        data.owned_buildings.push_back(std::move(b));
    }

    // Monthly history since each company's founding, and a log.
    data.ensure_history_categories();
    // Full months before the current one: 39 × 12 + 5 = 473. A company founded in year 5 gets 473
    // − 48 = 425 entries, and max keeps at least one.
    const int months = static_cast<int>((data.game_year - 1) * 12 + data.game_month - 1);
    for (Family family : {Family::player, Family::sub, Family::rival}) {
        for (const auto& [name, rec] : data.companies(family)) {
            const int length = std::max(1, months - static_cast<int>((rec.start_year_or_1() - 1) * 12));
            std::vector<double> prices, caps;
            double price = 100.0, cap = std::max(1e6, rec.cash * 0.2);
            for (int m = 0; m < length; ++m) {
                // Each month multiplies by 0.97 up to 1.035, a slight upward drift on average
                // (1.0025). The series start at 100 and at a fifth of cash, so their last values
                // are not tied to the record's present price.
                price = std::max(0.01, price * (0.97 + 0.065 * rng.fraction()));
                cap = std::max(0.0, cap * (0.97 + 0.065 * rng.fraction()));
                prices.push_back(price);
                caps.push_back(cap);
            }
            data.stock_price_history[GameData::category_of(family)].set(name, std::move(prices));
            data.market_cap_history[GameData::category_of(family)].set(name, std::move(caps));
        }
    }
    for (int i = 0; i < 120; ++i) data.append_log(numbered("【市場情報】取引記録 ", i));
    keep_in_range(data, game.map);  // a crowded game keeps the histories a file may hold

    return game;
}

}  // namespace mg::bench
