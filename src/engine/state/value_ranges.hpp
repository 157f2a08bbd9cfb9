// The ranges a saved value may take: wide enough for any game the rules can play, narrow enough
// that a thousand more years of play keep every amount finite and every count exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "state/game_data.hpp"
#include "state/map_grid.hpp"

namespace mg {

/// Game years (the calendar, founding years, due years): a month a second for thirty years
/// reaches year 30,000,000; beyond 10^9 a file is nonsense.
inline constexpr std::int64_t kMaxYear = 1'000'000'000;
/// Yen amounts and share prices, either sign: far beyond any economy, far below a double's limit.
inline constexpr double kMaxYen = 1e30;
/// Values of the price and asset histories: a group's assets add up many companies' amounts.
inline constexpr double kMaxHistoryValue = 1e34;
/// Share counts, products, research points and other whole counts: exact in a
/// double (below 2^53) with room for every share issue the rules allow.
inline constexpr std::int64_t kMaxCount = 1'000'000'000'000'000;  // 10^15
/// Building and tile levels: one upgrade raises a level by one, so ten thousand is far beyond
/// any game; a month's products go out one unit at a time, so higher levels would make months
/// slow without end (2,500 buildings at this level take seconds).
inline constexpr std::int64_t kMaxLevel = 10'000;
/// Residents of one tile or building: a generated house holds at most ten, the largest building a
/// few hundred. A billion keeps the residents of a whole map at the highest level (population
/// times level, summed over every tile) far inside a 64-bit count.
inline constexpr std::int64_t kMaxPopulation = 1'000'000'000;
static_assert(kMaxPopulation <= std::numeric_limits<std::int64_t>::max() / kMaxLevel / (std::int64_t{kMapSize} * kMapSize),
              "a map of the most crowded tiles at the highest level must still count its residents");

/// Values of one company's price or asset history: two thousand years of months, so that a game
/// of a thousand years keeps every month. Play keeps the newest ones once a series is this long.
inline constexpr std::size_t kMaxSeriesLength = 24'000;
/// Values of both histories together. Once a month's values pass it, the longest series give up
/// their oldest values first, down to one length for all of them that fits (see keep_in_range):
/// a few hundred companies keep a thousand years each, the most companies a file holds a few years.
inline constexpr std::size_t kMaxHistoryValues = 1'500'000;
/// Bytes of one text (a name, a log entry, a member's name): far beyond anything typed into the
/// game's text boxes (32,767 characters) or a log entry quoting a few such names.
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
/// Values in a whole file (numbers, texts, records, lists...), and members of its objects (each
/// record's keys, holders, offices, tiles' keys...): every history value at its limit, the records
/// of the most companies with a few dozen holders each on average, the map and the buildings. They
/// keep the largest file within the loader's time and memory (3 s and 400 MB on a slow machine).
inline constexpr std::size_t kMaxSaveValues = 3'000'000;
inline constexpr std::size_t kMaxSaveMembers = 600'000;
/// A save file larger than this is refused before it is parsed. It holds the largest game the
/// loader takes, played on, as the game writes it (each history value on a line of its own).
inline constexpr std::size_t kMaxSaveFileSize = std::size_t{128} << 20;
/// Companies in all three lists together, and log entries in a file, beyond which a file is refused
/// while it is parsed (the game keeps 300 log entries; a longer log is cut to the newest 300).
inline constexpr std::size_t kMaxCompanies = 10'000;
inline constexpr std::size_t kMaxLogEntries = 100'000;
/// Buildings: one per tile of the 50 × 50 map.
inline constexpr std::size_t kMaxBuildings = 2500;

/// A count after adding n (n ≥ 0), or nothing when it would pass kMaxCount: a share issue
/// that would leave the range is refused.
inline bool count_fits(std::int64_t count, std::int64_t n) { return n <= kMaxCount && count <= kMaxCount - n; }

/// True when the game has room for one more company: a save file holds at most kMaxCompanies
/// in its three lists together, gone companies included.
bool room_for_another_company(const GameData& data);

/// The player's refusal when the game holds as many companies as a save file does.
std::string company_limit_text();

/// A yen amount held at the edge of the range it may take.
double saturated_yen(double amount);

/// Holds every amount, count, year and level of the game at the edge of the range a save file
/// may hold, and the histories within their lengths, so that a game played from the edges still
/// saves a file it loads. Play far from the edges never reaches them, and then nothing changes.
/// Of a history series only the newest value is held: the values before it were held at the
/// month-ends before, or read from a file that holds them within the range.
void keep_in_range(GameData& data, MapGrid& map);

}  // namespace mg
