// A crowded late game generated in code, the common ground of the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game.hpp"

namespace mg::bench {

/// How many of each thing a generated late game holds.
struct LateGameShape {
    int directly_run = 4;   // the main company and the companies it founded
    int subsidiaries = 22;  // held 51–100 % by a directly run company or an earlier subsidiary
    int developers = 24;    // developer rivals
    int securities = 15;    // securities companies: a third subsidiaries of the main company, the rest rivals
    int stakes_per_securities = 8;  // 5 % stakes of each securities company in random others
    int buildings = 2000;
    int inactive_subsidiaries = 2;  // one bankrupt, one merged
};

/// A free-play game in year 40 (the main company is past the goal of a normal game): the main company with offices, further directly run companies,
/// subsidiaries, developers and securities companies whose stakes form cycles, a full map
/// with the buildings on it, restaurant brands, history series and a log. The same seed
/// gives the same game.
Game make_late_game(std::uint64_t seed, const LateGameShape& shape = {});

/// The benchmark's late game grown by `factor` (1, 2, 4, …): that many times the subsidiaries,
/// developers and securities companies, two more 5 % stakes per securities company at every
/// doubling (8, 10, 12, …), and every tile of the map built.
LateGameShape scaled_late_game_shape(int factor);

/// The largest game the loader takes: the late game grown to kMaxCompanies companies in its three
/// lists (×178, the developers topped up), its histories cut to what a file may hold.
LateGameShape loader_max_late_game_shape();

/// Companies in the three lists of a generated game.
std::size_t company_count(const Game& game);

}  // namespace mg::bench
