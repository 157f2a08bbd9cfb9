// Centuries of headless play from new games, checking after every month what must always hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"

namespace mg {
namespace {

/// Years to play: a short run by default; MG_SOAK_YEARS sets the long run.
int soak_years() {
    // A value such as "abc" reads as 0, and max raises it to 1 as it does a negative one, so the
    // play loop still covers at least twelve months.
    if (const char* env = std::getenv("MG_SOAK_YEARS")) return std::max(1, std::atoi(env));
    return 25;
}

/// Family and length of both series per active company, to compare across a month.
struct SeriesSnapshot {
    // Kept because the histories are filed by family: a company that moved to another family
    // during the month has its lengths read from a different category, and the two numbers can't
    // be compared.
    Family family;
    std::size_t prices;
    std::size_t caps;
};

// Looks up both series of an active company under the category of the family it is in now. A
// missing category or series counts as length 0, so a series that gets its first value during the
// month still passes the growth check, going from 0 to 1.
std::map<std::string, SeriesSnapshot> snapshot_series(const GameData& data) {
    std::map<std::string, SeriesSnapshot> out;
    for (Family f : {Family::player, Family::sub, Family::rival}) {
        const auto* prices = data.stock_price_history.find(GameData::category_of(f));
        const auto* caps = data.market_cap_history.find(GameData::category_of(f));
        for (const auto& [name, rec] : data.companies(f)) {
            if (!rec.active()) continue;
            const auto* p = prices ? prices->find(name) : nullptr;
            const auto* c = caps ? caps->find(name) : nullptr;
            // The key is the name alone. Two families sharing a name would overwrite one entry,
            // which is why check_invariants rejects duplicate names before it takes its own
            // snapshot.
            out[name] = {f, p ? p->size() : 0, c ? c->size() : 0};
        }
    }
    return out;
}

// Catches NaN and both infinities. The failure is not fatal, so the walk goes on and one run can
// report several bad values.
void expect_finite(double v, const std::string& where) {
    if (!std::isfinite(v)) ADD_FAILURE() << "not finite: " << where;
}

// Compares the state after a month with the lengths noted just before it. A failed ASSERT leaves
// this function only, not the test, so the caller has to look for failures itself before it plays
// on.
void check_invariants(const Game& game, const std::map<std::string, SeriesSnapshot>& before, const std::string& when) {
    const GameData& data = game.data;
    std::set<std::string> names;
    for (Family f : {Family::player, Family::sub, Family::rival}) {
        for (const auto& [name, rec] : data.companies(f)) {
            // One set serves all three families, so a rival and a subsidiary with the same name
            // fail here. Lookups such as find_company take nothing but the name and could not tell
            // the two apart.
            ASSERT_TRUE(names.insert(name).second) << when << ": name used twice: " << name;
            expect_finite(rec.cash, when + " cash of " + name);
            expect_finite(rec.stock_price, when + " price of " + name);
            expect_finite(rec.last_stock_price, when + " last price of " + name);
            expect_finite(rec.annual_sales, when + " sales of " + name);
            expect_finite(rec.last_annual_sales, when + " last sales of " + name);
            expect_finite(rec.loan_data.amount, when + " loan of " + name);
            for (const auto& [office, o] : rec.sales_offices) {
                expect_finite(o.cash, when + " office cash " + office);
                expect_finite(o.annual_sales, when + " office sales " + office);
            }
            if (!rec.parent_company.empty()) {
                EXPECT_NE(data.find_company(rec.parent_company), nullptr) << when << ": parent of " << name;
            }
            double sum = 0;
            // A holder must itself be a company in the state, and its entry must be above 0: a
            // stake that has been sold completely has to leave the map instead of staying behind
            // as 0.
            for (const auto& [holder, fraction] : rec.ownership) {
                EXPECT_NE(data.find_company(holder), nullptr) << when << ": " << holder << " in " << name;
                expect_finite(fraction, when + " stake in " + name);
                EXPECT_GT(fraction, 0) << when << ": " << holder << " in " << name;
                EXPECT_LE(fraction, 1) << when << ": " << holder << " in " << name;
                sum += fraction;
            }
            // Fractions are doubles, so a fully held company may sum to slightly more than 1. The
            // slack of 0.00001 is a hundredth of a share when 1,000 are in issue. A sum below 1 is
            // fine: the rest is free float.
            EXPECT_LE(sum, 1.00001) << when << ": holders of " << name;
        }
    }
    for (const auto& [category, series] : data.stock_price_history)
        for (const auto& [name, values] : series)
            for (double v : values) expect_finite(v, when + " price history of " + name);
    for (const auto& [category, series] : data.market_cap_history)
        for (const auto& [name, values] : series)
            for (double v : values) expect_finite(v, when + " asset history of " + name);

    std::set<std::pair<std::int64_t, std::int64_t>> used;
    for (const BuildingRecord& b : data.owned_buildings) {
        ASSERT_TRUE(used.insert({b.x, b.y}).second) << when << ": two buildings on " << b.x << "," << b.y;
        const MapTile* tile = game.map.at(static_cast<int>(b.x), static_cast<int>(b.y));
        ASSERT_NE(tile, nullptr);
        // Owner and building name are stored twice, in the building's record and on its map tile.
        // Code that sells, renames or removes a building has to change both, or the next month's
        // check fails here.
        EXPECT_EQ(tile->owner, b.owner) << when << " at " << b.x << "," << b.y;
        EXPECT_EQ(tile->building_name, b.name) << when << " at " << b.x << "," << b.y;
    }
    EXPECT_LE(data.game_log.size(), 300u);

    const auto after = snapshot_series(data);
    for (const auto& [name, was] : before) {
        auto it = after.find(name);
        // Companies that stopped being active are absent from the new snapshot, and those that
        // changed family are not comparable, so both are skipped. Companies founded during the
        // month are not in the old snapshot and are not looked at.
        if (it == after.end() || it->second.family != was.family) continue;
        // A month appends exactly one value: 25 prices before must be 26 after. A month that
        // appends twice, skips a company or trims old values breaks the equality.
        EXPECT_EQ(it->second.prices, was.prices + 1) << when << ": price series of " << name;
        EXPECT_EQ(it->second.caps, was.caps + 1) << when << ": asset series of " << name;
    }
}

class SoakTest : public ::testing::TestWithParam<std::tuple<GameMode, std::uint64_t>> {};

TEST_P(SoakTest, InvariantsHoldEveryMonth) {
    const auto [mode, seed] = GetParam();
    Game game(seed);
    start_new_game(game, {"", kCapitalChoices[0].cash, mode});
    const int months = soak_years() * 12;
    for (int m = 0; m < months; ++m) {
        const auto before = snapshot_series(game.data);
        const MonthOutcome outcome = pass_month(game);
        check_invariants(game, before,
                         "year " + std::to_string(game.data.game_year) + " month " + std::to_string(game.data.game_month));
        // Stops at the first bad month. Without this the broken state would be played on, and the
        // first cause would be buried under the failures that follow from it.
        if (::testing::Test::HasFailure()) return;
        if (game.data.game_month == 1) {  // every year's state must come back from its save file
            GameData loaded;
            MapGrid loaded_map;
            const LoadResult r = load_from_string(save_to_string(game.data, game.map), loaded, loaded_map);
            ASSERT_TRUE(r.ok) << "year " << game.data.game_year << ": " << r.message;
        }
        // A won or lost game is played on: the rivals' world must stay sound for centuries.
        static_cast<void>(outcome);
    }
}

// Three modes times two seeds make six separate tests. At the default 25 years each plays 300
// months, 1,800 in all.
INSTANTIATE_TEST_SUITE_P(Modes, SoakTest,
                         ::testing::Combine(::testing::Values(GameMode::normal, GameMode::free_play, GameMode::oligopoly),
                                            ::testing::Values(std::uint64_t{1}, std::uint64_t{2})));

}  // namespace
}  // namespace mg
