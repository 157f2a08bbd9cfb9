// What a loaded record or game must be beyond the form of each value; each check refuses the file with the reason.
#pragma once

#include <string>

#include "state/game_data.hpp"
#include "state/guarded_json.hpp"
#include "state/map_grid.hpp"

namespace mg::save {

/// A company read from a list under `map_key`: it has a name and a life state of the game's, its
/// name is the list's, and its colour, unless empty, is a colour.
void check_company(const CompanyRecord& r, const std::string& map_key, const Where& w);

/// A sales office read inside its company: its speciality is one the game has.
void check_office(const SalesOfficeRecord& r, const Where& w);

/// A building: it has a name, an owner, a kind and a place.
void check_building(const BuildingRecord& r, const Where& w);

/// Forgets what names no company of the game: a holder's stake is free float again, and shares
/// held in a company that is gone are shares of nothing. Older games left such entries behind
/// when a company was wound up; the rules skip them.
void drop_gone_companies(GameData& g);

/// The whole game once every section is read: no company is in two lists, the company being
/// played is one of the player's, and every building is of a known kind on its own tile.
void check_game(const GameData& g, const MapGrid& map);

}  // namespace mg::save
