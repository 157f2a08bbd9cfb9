// What a loaded record or game must be beyond the form of each value; each check refuses the file with the reason.
#pragma once

#include <string>

#include "state/game_data.hpp"
#include "state/guarded_json.hpp"
#include "state/map_grid.hpp"

namespace mg::save {

/// A company read from a list under `map_key`: it has a name and a life state, and its name is the list's.
void check_company(const CompanyRecord& r, const std::string& map_key, const Where& w);

/// A sales office read inside its company.
void check_office(const SalesOfficeRecord& r, const Where& w);

/// A building: it has a name, an owner, a kind and a place.
void check_building(const BuildingRecord& r, const Where& w);

/// The whole game once every section is read: no company is in two lists, and the company
/// being played is one of the player's.
void check_game(const GameData& g, const MapGrid& map);

}  // namespace mg::save
