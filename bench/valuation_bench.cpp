// Valuation on a crowded late game: the monthly revaluation, consolidated assets, group membership.
#include <benchmark/benchmark.h>

#include "late_game_state.hpp"
#include "sim/valuation.hpp"
#include "views/tile_look.hpp"

namespace {

constexpr std::uint64_t kSeed = 20240601;

const mg::Game& late_game() {
    static const mg::Game game = mg::bench::make_late_game(kSeed);
    return game;
}

void BM_RevalueStockPrices(benchmark::State& state) {
    mg::GameData data = late_game().data;
    for (auto _ : state) {
        mg::revalue_stock_prices(data);
        benchmark::DoNotOptimize(data.player_companies.begin()->second.stock_price);
    }
}
BENCHMARK(BM_RevalueStockPrices)->Unit(benchmark::kMicrosecond);

void BM_MainCompanyAssets(benchmark::State& state) {
    const mg::GameData& data = late_game().data;
    for (auto _ : state) benchmark::DoNotOptimize(mg::get_company_assets(data, data.current_player_company_name));
}
BENCHMARK(BM_MainCompanyAssets)->Unit(benchmark::kMicrosecond);

// Every building's owner asked once, as the map's colouring does: one batch per question round.
void BM_GroupMembershipOfBuildingOwners(benchmark::State& state) {
    const mg::GameData& data = late_game().data;
    for (auto _ : state) {
        mg::GroupValuation valuation(data);
        int members = 0;
        for (const mg::BuildingRecord& b : data.owned_buildings) members += valuation.in_player_group(b.owner) ? 1 : 0;
        benchmark::DoNotOptimize(members);
    }
}
BENCHMARK(BM_GroupMembershipOfBuildingOwners)->Unit(benchmark::kMicrosecond);

// The same questions through the one-off call, each valuing the web anew.
void BM_GroupMembershipOneByOne(benchmark::State& state) {
    const mg::GameData& data = late_game().data;
    for (auto _ : state) {
        int members = 0;
        for (const mg::BuildingRecord& b : data.owned_buildings) members += mg::is_player_group_company(data, b.owner) ? 1 : 0;
        benchmark::DoNotOptimize(members);
    }
}
BENCHMARK(BM_GroupMembershipOneByOne)->Unit(benchmark::kMicrosecond);

}  // namespace

// Every tile's look on the late game, as a company switch recomputes them.
static void BM_AllTileLooksLateGame(benchmark::State& state) {
    const mg::Game game = mg::bench::make_late_game(7);
    for (auto _ : state) {
        mg::GroupValuation valuation(game.data);
        benchmark::DoNotOptimize(mg::all_tile_looks(
            game.data, game.map, [&valuation](std::string_view owner) { return valuation.in_player_group(owner); }));
    }
}
BENCHMARK(BM_AllTileLooksLateGame)->Unit(benchmark::kMillisecond);
