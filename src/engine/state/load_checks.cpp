// Checks of loaded records and of the game they make together.
#include "state/load_checks.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace mg::save {

void check_company(const CompanyRecord& r, const std::string& map_key, const Where& w) {
    using K = CompanyKey;
    if (!r.has(K::name)) w.fail("name", "がありません");
    if (!r.has(K::status)) w.fail("status", "がありません");
    if (r.name != map_key) w.fail("name", "が一覧の名前と違います: " + bracketed(r.name));
    if (r.name.empty()) w.fail("name", "が空です");
}

void check_office(const SalesOfficeRecord& /*r*/, const Where& /*w*/) {}

void check_building(const BuildingRecord& r, const Where& w) {
    using B = BuildingKey;
    for (B required : {B::name, B::owner, B::type, B::x, B::y})
        if (!r.keys.has(required)) w.fail(building_key_name(required), "がありません");
}

void check_game(const GameData& g, const MapGrid& /*map*/) {
    const std::array<std::pair<std::string_view, const OrderedMap<CompanyRecord>*>, 3> families{
        {{"player_companies", &g.player_companies},
         {"sub_companies_data", &g.sub_companies_data},
         {"rival_companies", &g.rival_companies}}};
    for (std::size_t a = 0; a < families.size(); ++a)
        for (std::size_t b = a + 1; b < families.size(); ++b)
            for (const auto& [name, rec] : *families[b].second)
                if (families[a].second->contains(name))
                    throw LoadError("会社" + bracketed(name) + "が " + std::string(families[a].first) + " と " +
                                    std::string(families[b].first) + " の両方にあります");
    if (!g.player_companies.contains(g.current_player_company_name))
        throw LoadError("current_player_company_name の" + bracketed(g.current_player_company_name) +
                        "が player_companies にありません");

}

}  // namespace mg::save
