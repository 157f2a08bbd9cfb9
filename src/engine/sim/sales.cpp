// Monthly production and sales: factories supply shops, every building earns or costs.
#include "sim/sales.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace mg {

namespace {

// Turns the map and the building records into a month's stock movements and profits. One pass
// hands factory output to shops of the same owner and leaves the counts on the building records;
// the other reads those counts, so it reflects a month's deliveries only when it runs after them.
// Shop income also depends on the residents nearby, which are counted per tile and summed over a
// clipped square. Profits end up in a breakdown per company, or in a sales office's cash when a
// directly run company has given the building to one. The lookup tables hold views and pointers
// into the game data, so names and catalogues must stay put while they live.
constexpr std::string_view kCommercialBuilding = "商業ビル";
constexpr std::string_view kHeadOffice = "本社ビル";
constexpr std::string_view kBranchOffice = "支社ビル";
constexpr std::string_view kAirport = "国際空港";
constexpr std::string_view kLandmarkTower = "ランドマークタワー";

// Base monthly sales of a stocked shop at full stock and a crowd of 50 residents.
double base_sales(std::string_view kind) {
    // A kind that isn't listed sells nothing, so such a shop is left with its upkeep alone.
    if (kind == "コンビニ") return 8000;
    if (kind == "スーパー") return 40000;
    if (kind == "モール") return 150000;
    return 0;
}

// A quick hash of a name from its length and its first and last eight bytes: company and
// building names differ there, and the maps below are asked once or twice per building.
struct NameHash {
    std::size_t operator()(std::string_view s) const noexcept {
        std::uint64_t head = 0, tail = 0;
        // Names shorter than eight bytes are copied whole into both words and the rest stays zero.
        // A 12-byte name gives bytes 0-7 as head and 4-11 as tail. Long names that differ only in
        // the middle share a hash; the map still tells them apart by comparing the full text.
        const std::size_t n = std::min<std::size_t>(8, s.size());
        if (n > 0) {
            std::memcpy(&head, s.data(), n);
            std::memcpy(&tail, s.data() + (s.size() - n), n);
        }
        std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + s.size()) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<std::size_t>(h);
    }
};

// Keys are views, not copies: the string behind each key must outlive the map and must not be
// changed or moved.
template <class V>
using NameMap = std::unordered_map<std::string_view, V, NameHash>;

// The catalogue looked up by name without building a string for every question.
class Catalogue {
public:
    explicit Catalogue(const GameData& data) {
        // Stores the addresses of the catalogue rows, so a Catalogue must not be used after
        // building_data_info changes.
        for (const auto& [name, info] : data.building_data_info) rows_.emplace(name, &info);
        for (const auto& entry : data.restaurant_brands) brands_.insert(entry.first);
    }
    const BuildingInfo* find(std::string_view name) const {
        auto it = rows_.find(name);
        return it == rows_.end() ? nullptr : it->second;
    }
    std::int64_t production(std::string_view name) const {
        const BuildingInfo* info = find(name);
        return info ? info->production : 0;
    }
    // A shop without a capacity reads 1.
    std::int64_t capacity(std::string_view name) const {
        const BuildingInfo* info = find(name);
        return info && info->has_capacity ? info->capacity : 1;
    }
    bool is_brand(std::string_view name) const { return brands_.count(name) != 0; }

private:
    NameMap<const BuildingInfo*> rows_;
    std::unordered_set<std::string_view, NameHash> brands_;
};

// Residents per tile of a map that stays as it is while the month's sales are computed.
class ResidentsGrid {
public:
    explicit ResidentsGrid(const Game& game) {
        // The counter lives only during construction; afterwards the grid is a plain copy and
        // doesn't notice tile changes.
        const LocalPopulation count(game);
        if (!game.map.has_tiles()) return;
        // Tiles are appended row by row, which is what makes y * kMapSize + x the right index in
        // around().
        residents_.reserve(static_cast<std::size_t>(kMapSize * kMapSize));
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x) residents_.push_back(count.on_tile(*game.map.at(x, y)));
    }
    std::int64_t around(std::int64_t x, std::int64_t y) const {
        // Without map tiles the grid stays empty, and indexing it would read out of bounds.
        if (residents_.empty()) return 0;
        const LocalPopulation::Square sq = LocalPopulation::square(x, y, 3);
        std::int64_t total = 0;
        for (std::int64_t ty = sq.y0; ty <= sq.y1; ++ty)
            for (std::int64_t tx = sq.x0; tx <= sq.x1; ++tx) total += residents_[static_cast<std::size_t>(ty * kMapSize + tx)];
        return total;
    }

private:
    std::vector<std::int64_t> residents_;
};

// What a month's sales need to know about one company.
struct OwnerFacts {
    // Points into the map that calculate_monthly_sales returns, so no company may be added to that
    // map once these are set.
    SalesBreakdown* breakdown = nullptr;
    CompanyRecord* directly_run = nullptr;  // null for subsidiaries and rivals
    bool head_office = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> branches;
};

// What a month's sales need to know about one catalogue or brand name.
struct KindFacts {
    // Gathered once per kind because the same few lookups would otherwise be repeated for each
    // building.
    double value = 0;
    double rent_rate = 0;
    double base_sales = 0;
    std::int64_t capacity = 1;
    std::int64_t production = 0;
    bool brand = false;
};

}  // namespace

LocalPopulation::LocalPopulation(const Game& game) : map_(game.map) {
    // Only names with a rental rate are considered as housing; one that has no catalogue row
    // counts zero residents.
    for (const auto& entry : game.data.rental_income_rate) {
        const BuildingInfo* info = game.data.building_data_info.find(entry.first);
        residents_by_name_.emplace_back(entry.first, info ? info->population : 0);
    }
    // A renamed building still houses the residents of its kind; the first record of a tile speaks for it.
    std::vector<bool> seen;
    for (const BuildingRecord& b : game.data.owned_buildings) {
        // Records off the map are skipped because their index would fall outside the per-tile
        // vectors.
        if (b.x < 0 || b.y < 0 || b.x >= kMapSize || b.y >= kMapSize) continue;
        const std::size_t i = static_cast<std::size_t>(b.y * kMapSize + b.x);
        if (seen.empty()) seen.assign(static_cast<std::size_t>(kMapSize) * kMapSize, false);
        // The tile is marked before the names are compared, so a first record without a new name
        // also blocks later records on that tile from supplying a kind.
        if (seen[i]) continue;
        seen[i] = true;
        if (b.kind() == b.name) continue;
        // Allocated at the first renamed building; on_tile() takes an empty vector to mean that
        // the shown names are enough.
        if (renamed_kind_.empty()) renamed_kind_.assign(seen.size(), std::string_view{});
        renamed_kind_[i] = b.kind();
    }
}

std::int64_t LocalPopulation::on_tile(const MapTile& tile) const {
    if (tile.map_type == TileType::residential) return tile.population * tile.level;
    if (tile.map_type == TileType::owned) {
        // The tile shows the building's own name, which for a renamed building isn't in the
        // residents list, so the recorded kind replaces it before the search.
        std::string_view kind = tile.building_name;
        if (!renamed_kind_.empty() && tile.x >= 0 && tile.y >= 0 && tile.x < kMapSize && tile.y < kMapSize) {
            const std::string_view renamed = renamed_kind_[static_cast<std::size_t>(tile.y * kMapSize + tile.x)];
            if (!renamed.empty()) kind = renamed;
        }
        for (const auto& [name, residents] : residents_by_name_)
            if (kind == name) return residents * tile.level;
    }
    return 0;
}

std::int64_t LocalPopulation::at(std::int64_t x, std::int64_t y, int radius) const {
    if (!map_.has_tiles()) return 0;
    const Square sq = square(x, y, radius);
    // A centre far off the map gives a square whose start lies past its end, so the loops don't
    // run and the result is 0.
    std::int64_t total = 0;
    for (std::int64_t ty = sq.y0; ty <= sq.y1; ++ty)
        for (std::int64_t tx = sq.x0; tx <= sq.x1; ++tx) total += on_tile(*map_.at(static_cast<int>(tx), static_cast<int>(ty)));
    return total;
}

LocalPopulation::Square LocalPopulation::square(std::int64_t x, std::int64_t y, int radius) {
    const std::int64_t last = kMapSize - 1;
    // Both ends are included: radius 3 around x = 10 covers 7 to 13, seven tiles, while x = 1 is
    // cut to 0 to 4.
    return {std::max<std::int64_t>(0, x - radius), std::min<std::int64_t>(last, x + radius),
            std::max<std::int64_t>(0, y - radius), std::min<std::int64_t>(last, y + radius)};
}

std::int64_t get_local_population(const Game& game, int x, int y, int radius) {
    // Builds the lookup anew, scanning the building records on each call; for many places keep one
    // LocalPopulation instead.
    return LocalPopulation(game).at(x, y, radius);
}

void produce_and_supply_products(Game& game) {
    GameData& data = game.data;
    const Catalogue catalogue(data);

    // Holds pointers into owned_buildings, so no record may be added or removed until the
    // deliveries are done.
    NameMap<std::vector<BuildingRecord*>> by_owner;
    for (BuildingRecord& b : data.owned_buildings) by_owner[b.owner].push_back(&b);

    // Of the directly run companies only the current one is served; the others keep the counts
    // they had.
    std::vector<std::string_view> served{data.current_player_company_name};
    for (const auto& entry : data.sub_companies_data) served.push_back(entry.first);
    for (const auto& entry : data.rival_companies) served.push_back(entry.first);

    std::vector<BuildingRecord*> factories, shops;
    std::vector<std::int64_t> output, room;
    std::vector<std::size_t> open;
    for (std::string_view owner : served) {
        auto it = by_owner.find(owner);
        if (it == by_owner.end()) continue;
        factories.clear();
        shops.clear();
        for (BuildingRecord* b : it->second) {
            const std::optional<BuildingCategory> category = b->category();
            if (category == BuildingCategory::industrial) {
                // Plain commercial buildings and brand restaurants stay out of the shops because
                // their income doesn't depend on stock.
                factories.push_back(b);
            } else if (category == BuildingCategory::commercial && b->kind() != kCommercialBuilding &&
                       !catalogue.is_brand(b->kind())) {
                shops.push_back(b);
            }
        }

        output.clear();
        std::int64_t total = 0;
        for (BuildingRecord* f : factories) {
            // Reset even when the owner has no shops, so an idle factory reads as supplying
            // nothing rather than keeping last month's count.
            f->supplied_count = 0;
            f->keys.add(BuildingKey::supplied_count);
            // output runs parallel to factories, and room below runs parallel to shops; both are
            // indexed by the same positions.
            output.push_back(catalogue.production(f->kind()) * f->level);
            total += output.back();
        }
        room.clear();
        open.clear();
        for (std::size_t i = 0; i < shops.size(); ++i) {
            shops[i]->products_in_stock = 0;
            shops[i]->keys.add(BuildingKey::products_in_stock);
            room.push_back(catalogue.capacity(shops[i]->kind()) * shops[i]->level);
            // open holds positions in shops, not shops themselves. A shop with no room is left
            // out, since the loop below adds a unit before it checks the limit.
            if (room.back() > 0) open.push_back(i);
        }
        if (shops.empty()) continue;

        // One unit at a time to a random shop with room; the first factory with output left delivers it.
        std::size_t next_factory = 0;
        // Stops when the output is used up or the shops are full. With two factories of 10 and
        // room for 15, the first delivers 10 and the second 5, which calculate_monthly_sales later
        // reads as supply rates of 1.0 and 0.5.
        for (std::int64_t unit = 0; unit < total && !open.empty(); ++unit) {
            // One draw per unit, so changing the number or order of draws changes the random
            // results that follow.
            const std::size_t pick = game.rng.choice(open.size());
            BuildingRecord& shop = *shops[open[pick]];
            shop.products_in_stock += 1;
            // erase keeps the remaining shops in order; swapping in the last one would make the
            // same draws pick different shops.
            if (shop.products_in_stock >= room[open[pick]]) open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
            while (next_factory < factories.size() && factories[next_factory]->supplied_count >= output[next_factory])
                ++next_factory;
            if (next_factory < factories.size()) factories[next_factory]->supplied_count += 1;
        }
    }
}

OrderedMap<SalesBreakdown> calculate_monthly_sales(Game& game) {
    GameData& data = game.data;
    OrderedMap<SalesBreakdown> sales;
    for (const auto* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies})
        for (const auto& entry : *family) sales[entry.first];

    NameMap<OwnerFacts> owners;
    owners.reserve(sales.size());
    for (auto& [name, breakdown] : sales) owners.emplace(name, OwnerFacts{&breakdown, data.player_companies.find(name), false, {}});

    // Offices need a pass of their own: a head or branch office may come later in the list than
    // the buildings it lifts.
    for (const BuildingRecord& b : data.owned_buildings) {
        if (b.category() != BuildingCategory::office) continue;
        auto it = owners.find(b.owner);
        if (it == owners.end()) continue;
        if (b.kind() == kHeadOffice) it->second.head_office = true;
        if (b.kind() == kBranchOffice) it->second.branches.emplace_back(b.x, b.y);
    }

    const Catalogue catalogue(data);
    NameMap<KindFacts> kinds;
    auto facts_of = [&](const std::string& kind) -> const KindFacts& {
        auto it = kinds.find(kind);
        if (it != kinds.end()) return it->second;
        KindFacts f;
        f.value = data.get_building_value(kind);
        const double* rate = data.rental_income_rate.find(kind);
        f.rent_rate = rate ? *rate : 0;
        f.base_sales = base_sales(kind);
        f.capacity = catalogue.capacity(kind);
        f.production = catalogue.production(kind);
        f.brand = catalogue.is_brand(kind);
        // The key is a view of the caller's string, which must outlive kinds. The returned
        // reference survives later insertions, because an unordered_map doesn't move its elements
        // when it grows.
        return kinds.emplace(kind, f).first->second;
    };

    const bool marketing = data.is_researched("marketing");
    const bool logistics = data.is_researched("logistics");
    const LandmarkInfo* airport = data.landmark_data.find(kAirport);
    const bool airport_built = airport && airport->is_built;
    const LandmarkInfo* tower = data.landmark_data.find(kLandmarkTower);
    // Includes the position check, so the rent code below can read tower->pos without testing it
    // again.
    const bool tower_built = tower && tower->is_built && tower->pos.has_value();
    const ResidentsGrid population(game);

    for (const BuildingRecord& b : data.owned_buildings) {
        auto it = owners.find(b.owner);
        if (it == owners.end()) continue;
        OwnerFacts& owner = it->second;
        const std::string& kind = b.kind();
        const KindFacts& k = facts_of(kind);
        const double value = k.value;
        const double level = static_cast<double>(b.level);

        const std::optional<BuildingCategory> category = b.category();
        double profit = 0;
        if (category == BuildingCategory::office) {
            profit = -(value * 0.01 * level);
        } else {
            // Upkeep is taken before the bonuses and isn't scaled by them; they raise income only.
            profit = -(value * 0.005 * level);
            double bonus = 1.0;
            if (owner.head_office) bonus += 0.1;
            for (const auto& [bx, by] : owner.branches) {
                // Distance is counted in steps along both axes: from a branch at (10, 10), (12,
                // 12) is 4 away and qualifies, (13, 12) is not. The break keeps several branches
                // from adding up, so bonus is at most 1.3.
                if (std::llabs(bx - b.x) + std::llabs(by - b.y) <= 4) {
                    bonus += 0.2;
                    break;
                }
            }
            if (category == BuildingCategory::commercial) {
                const double residents = static_cast<double>(population.around(b.x, b.y));
                double revenue = 0;
                if (kind == kCommercialBuilding) {
                    revenue = value * 0.0002 * residents;
                } else if (k.brand) {
                    // The cap is reached at 15 residents, where 1% of the value per resident
                    // equals 15%.
                    revenue = std::min(value * 0.15, value * 0.01 * residents);
                } else {
                    const std::int64_t capacity = k.capacity * b.level;
                    // Stock is measured against the capacity at this level, and a capacity of zero
                    // would otherwise divide by zero. A full level 2 スーパー among 75 residents earns
                    // 40000 * 1.5 * 1.0, doubled by the level to 120000, before bonuses.
                    const double stock_factor =
                        capacity == 0 ? 0.0 : static_cast<double>(b.products_in_stock) / static_cast<double>(capacity);
                    const double crowd_factor = std::min(2.0, residents / 50.0);
                    revenue = k.base_sales * crowd_factor * stock_factor;
                }
                revenue *= level;
                // The factors multiply: with marketing, the airport and the full office bonus,
                // revenue grows by 1.1 * 1.15 * 1.3, about 1.64.
                if (marketing && owner.directly_run) revenue *= 1.1;
                if (airport_built) revenue *= 1.15;
                revenue *= bonus;
                profit += revenue;
            } else if (category == BuildingCategory::residential) {
                // The rate is yearly, hence the division by 12.
                double rent = k.rent_rate * static_cast<double>(b.population) / 12 * level;
                if (tower_built && std::llabs(b.x - tower->pos->first) <= 10 && std::llabs(b.y - tower->pos->second) <= 10)
                    rent *= 1.2;
                rent *= bonus;
                profit += rent;
            } else if (category == BuildingCategory::industrial) {
                const std::int64_t full = k.production * b.level;
                const double supply_rate =
                    full == 0 ? 0.0 : static_cast<double>(b.supplied_count) / static_cast<double>(full);
                double yearly = 0;
                // The exact comparison works because equal whole numbers divide to exactly 1.0.
                // With a full output of 10, supplying 10 earns 20% of the value a year, 5 to 9
                // earn 8%, and fewer earn nothing.
                if (supply_rate == 1.0)
                    yearly = value * 0.2;
                else if (supply_rate >= 0.5)
                    yearly = value * 0.08;
                yearly *= level;
                if (logistics && owner.directly_run) yearly *= 1.1;
                yearly *= bonus;
                // A fully supplied level 1 factory worth 1200000 makes 240000 a year, so 20000
                // this month, less 6000 upkeep.
                profit += yearly / 12;
            }
        }

        if (b.has_branch() && owner.directly_run) {
            if (SalesOfficeRecord* office = owner.directly_run->sales_offices.find(b.branch_name)) {
                office->cash += profit;
                office->keys.add(OfficeKey::cash);
                // Losses lower the cash but not the sales: buildings making +500 and -200 leave
                // cash up 300 and annual_sales up 500, and the sales tax is later taken on the
                // 500.
                if (profit > 0) {
                    office->annual_sales += profit;
                    office->keys.add(OfficeKey::annual_sales);
                }
            }
            // Skips the breakdown, so the company's own figures don't count this building a second
            // time.
            continue;
        }
        if (category == BuildingCategory::residential)
            owner.breakdown->residential += profit;
        else if (category == BuildingCategory::commercial || category == BuildingCategory::office)
            owner.breakdown->commercial += profit;
        else if (category == BuildingCategory::industrial)
            owner.breakdown->industrial += profit;
    }
    return sales;
}

}  // namespace mg
