// Checks of loaded records and of the game they make together.
#include "state/load_checks.hpp"

#include <array>
#include <set>
#include <string_view>
#include <utility>

namespace mg::save {
namespace {

/// Holdings of one company may add up to a whole; sums of fractions carry rounding.
constexpr double kOwnershipTolerance = 1e-6;

std::string fraction_text(double v) { return Json(v).dump(); }

/// The three company lists with their names in the file.
std::array<std::pair<std::string_view, const OrderedMap<CompanyRecord>*>, 3> families_of(const GameData& g) {
    return {{{"player_companies", &g.player_companies},
             {"sub_companies_data", &g.sub_companies_data},
             {"rival_companies", &g.rival_companies}}};
}

/// A company's references to others: each names a company of the game.
void check_references(const GameData& g, const CompanyRecord& r, const Where& w) {
    const auto unknown = [&](std::string_view key, const std::string& name) {
        w.fail(key, "の" + bracketed(name) + "という会社がありません");
    };
    // A parent or a holder may be a company that is gone: a directly run company wound up stays
    // the holder of what it founded and of inactive companies, a founder merged into the main
    // company stays the parent of what it founded, and the rules follow either only while it exists.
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

/// Every building has a known owner and stands alone on a tile that shows it.
void check_buildings(const GameData& g, const MapGrid& map) {
    std::set<std::pair<std::int64_t, std::int64_t>> used;
    for (std::size_t i = 0; i < g.owned_buildings.size(); ++i) {
        const BuildingRecord& b = g.owned_buildings[i];
        const Where w{"owned_buildings", std::to_string(i + 1) + " 番目の建物" + bracketed(b.name)};
        std::string place = "(";
        place += std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
        if (!g.name_taken(b.owner)) w.fail("owner", "の" + bracketed(b.owner) + "という会社がありません");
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

void check_office(const SalesOfficeRecord& /*r*/, const Where& /*w*/) {}

void check_building(const BuildingRecord& r, const Where& w) {
    using B = BuildingKey;
    for (B required : {B::name, B::owner, B::type, B::x, B::y})
        if (!r.keys.has(required)) w.fail(building_key_name(required), "がありません");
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
