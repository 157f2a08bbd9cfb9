// Checks of loaded records and of the game they make together.
#include "state/load_checks.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "state/building_category.hpp"
#include "text/colors.hpp"

namespace mg::save {
namespace {

/// Holdings of one company may add up to a whole; sums of fractions carry rounding.
constexpr double kOwnershipTolerance = 1e-6;

constexpr std::array<std::string_view, 3> kStatuses{"active", "bankrupt", "merged"};
/// A sales office's speciality: homes, factories and shops, or restaurants.

std::string fraction_text(double v) { return Json(v).dump(); }

/// The three company lists with their names in the file.
std::array<std::pair<std::string_view, const OrderedMap<CompanyRecord>*>, 3> families_of(const GameData& g) {
    return {{{"player_companies", &g.player_companies},
             {"sub_companies_data", &g.sub_companies_data},
             {"rival_companies", &g.rival_companies}}};
}

/// The entries of `m` whose name passes `keep`, in their order (the same map when every one does).
template <class V, class Keep>
void keep_entries(OrderedMap<V>& m, Keep keep) {
    if (std::all_of(m.begin(), m.end(), [&](const auto& e) { return keep(e.first); })) return;
    OrderedMap<V> kept;
    for (auto& [name, v] : m)
        if (keep(name)) kept.set(name, std::move(v));
    m = std::move(kept);
}

/// A company's references to others: each names a company of the game.
void check_references(const GameData& g, const CompanyRecord& r, const Where& w) {
    const auto unknown = [&](std::string_view key, const std::string& name) {
        w.fail(key, "の" + bracketed(name) + "という会社がありません");
    };
    // A parent may be a company that is gone (a founder merged into the main company stays the
    // parent of the directly run companies it founded); the rules follow it only while it exists,
    // and the December names the parent of every subsidiary and rival again from its holders.
    if (!r.merged_into.empty() && !g.name_taken(r.merged_into)) unknown("merged_into", r.merged_into);
    for (const auto& [target, count] : r.owned_other_stocks) {
        const CompanyRecord* held = g.find_company(target);
        if (!held) unknown("owned_other_stocks", target);
        if (count > held->total_stocks)
            w.fail("owned_other_stocks" + bracketed(target),
                   "が" + bracketed(target) + "の発行済株式数（" + std::to_string(held->total_stocks) + "）を超えています: " +
                       std::to_string(count));
    }
}

std::string tile_text(const MapTile& t) {
    return std::string(tile_type_name(t.map_type)) + "・持ち主" + bracketed(t.owner) + "・建物" + bracketed(t.building_name);
}

/// True when `type` is a kind of building: a catalogue's (residential, commercial, industrial,
/// office) or one a restaurant brand of the file gives its outlets.
bool is_building_type(const GameData& g, const std::string& type) {
    if (building_category_of(type)) return true;
    return std::any_of(g.restaurant_brands.begin(), g.restaurant_brands.end(), [&](const auto& b) { return b.second.type == type; });
}

/// Every building has a known owner and kind and stands alone on a tile that shows it.
void check_buildings(const GameData& g, const MapGrid& map) {
    std::set<std::pair<std::int64_t, std::int64_t>> used;
    for (std::size_t i = 0; i < g.owned_buildings.size(); ++i) {
        const BuildingRecord& b = g.owned_buildings[i];
        const Where w{"owned_buildings", std::to_string(i + 1) + " 番目の建物" + bracketed(b.name)};
        std::string place = "(";
        place += std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
        if (!g.name_taken(b.owner)) w.fail("owner", "の" + bracketed(b.owner) + "という会社がありません");
        if (!is_building_type(g, b.type))
            w.fail("type", "が不明な種類です: " + bracketed(b.type) + "（residential / commercial / industrial / office）");
        if (!used.insert({b.x, b.y}).second) w.fail("", "の立つ " + place + " には別の建物があります");
        if (!map.has_tiles()) w.fail("", "があるのにマップ（map_data）がありません");
        const MapTile* t = map.at(static_cast<int>(b.x), static_cast<int>(b.y));
        if (t->map_type != TileType::owned || t->owner != b.owner || t->building_name != b.name)
            w.fail("", "の立つ " + place + " のタイルがこの建物を示していません（タイル: " + tile_text(*t) + "）");
    }
}

}  // namespace

void check_company(const CompanyRecord& r, const std::string& map_key, const Where& w) {
    using K = CompanyKey;
    if (!r.has(K::name)) w.fail("name", "がありません");
    if (!r.has(K::status)) w.fail("status", "がありません");
    if (r.name != map_key) w.fail("name", "が一覧の名前と違います: " + bracketed(r.name));
    if (r.name.empty()) w.fail("name", "が空です");
    if (std::find(kStatuses.begin(), kStatuses.end(), r.status) == kStatuses.end())
        w.fail("status", "が不明な状態です: " + bracketed(r.status) + "（active / bankrupt / merged）");
    if (!r.color.empty() && !is_color_text(r.color))
        w.fail("color", "が色ではありません: " + bracketed(r.color) + "（# と 16 進数 6 桁）");

    if (r.owned_stocks > r.total_stocks)
        w.fail("owned_stocks", "が total_stocks（" + std::to_string(r.total_stocks) + "）を超えています: " +
                                   std::to_string(r.owned_stocks));
    if (r.parent_company == r.name) w.fail("parent_company", "が自分自身です");
    if (r.merged_into == r.name) w.fail("merged_into", "が自分自身です");
    if (r.ownership.contains(r.name)) w.fail("ownership", "に自分自身の持ち分があります");
    if (r.owned_other_stocks.contains(r.name)) w.fail("owned_other_stocks", "に自分自身の株式があります");
    double held = 0;
    for (const auto& [holder, fraction] : r.ownership) held += fraction;
    if (held > 1 + kOwnershipTolerance) w.fail("ownership", "の合計が 1 を超えています: " + fraction_text(held));
}

void check_office(const SalesOfficeRecord& r, const Where& w) {
    if (r.keys.has(OfficeKey::type) && !r.speciality())
        w.fail("type", "が不明な種類です: " + bracketed(r.type) + "（residential / ind_comm / dining）");
}

void check_building(const BuildingRecord& r, const Where& w) {
    using B = BuildingKey;
    for (B required : {B::name, B::owner, B::type, B::x, B::y})
        if (!r.keys.has(required)) w.fail(building_key_name(required), "がありません");
}

void drop_gone_companies(GameData& g) {
    for (auto* family : {&g.player_companies, &g.sub_companies_data, &g.rival_companies})
        for (auto& [name, rec] : *family) {
            keep_entries(rec.ownership, [&](const std::string& holder) { return g.name_taken(holder); });
            keep_entries(rec.owned_other_stocks, [&](const std::string& held) { return g.name_taken(held); });
        }
}

void check_game(const GameData& g, const MapGrid& map) {
    const auto families = families_of(g);
    for (std::size_t a = 0; a < families.size(); ++a)
        for (std::size_t b = a + 1; b < families.size(); ++b)
            for (const auto& [name, rec] : *families[b].second)
                if (families[a].second->contains(name))
                    throw LoadError("会社" + bracketed(name) + "が " + std::string(families[a].first) + " と " +
                                    std::string(families[b].first) + " の両方にあります");
    if (!g.player_companies.contains(g.current_player_company_name))
        throw LoadError("current_player_company_name の" + bracketed(g.current_player_company_name) +
                        "が player_companies にありません");
    for (const auto& [section, companies] : families)
        for (const auto& [name, rec] : *companies) check_references(g, rec, Where{std::string(section), bracketed(name)});
    check_buildings(g, map);
}

}  // namespace mg::save
