// Starting a new game from the title screen's three inputs.
#include "map/new_game.hpp"

#include "map/map_generation.hpp"

namespace mg {

// Resets a game to its opening position for the chosen name, capital and mode. The steps build on
// each other: default data first, then the main company, the rivals, the map, and in oligopoly the
// rivals' buildings. Share counts come from cash at one per 100, so 1,000,000 gives 10,000, with a
// minimum of 1.
std::int64_t starting_shares_of(double cash) { return cash > 100 ? static_cast<std::int64_t>(cash / 100) : 1; }

void start_new_game(Game& game, const NewGameOptions& options) {
    const std::string name = options.company_name.empty() ? std::string(kDefaultCompanyName) : options.company_name;
    const double cash = options.capital;
    const GameMode mode = options.mode;

    game.data = GameData{};
    game.map.clear();
    GameData& data = game.data;

    // Company and histories are keyed by name, so all are renamed together.
    if (name != kDefaultCompanyName) {
        data.player_companies.rename(kDefaultCompanyName, name);
        for (HistorySeries* h : {&data.stock_price_history, &data.market_cap_history})
            (*h)[kCategoryPlayer].rename(kDefaultCompanyName, name);
    }
    CompanyRecord& main = data.player_companies[name];
    main.name = name;
    main.cash = cash;
    main.total_stocks = starting_shares_of(cash);
    main.owned_stocks = main.total_stocks;

    // Overwrites an existing first point, so the history opens with the starting cash exactly
    // once.
    std::vector<double>& caps = data.market_cap_history[kCategoryPlayer][name];
    if (caps.empty()) caps.push_back(cash);
    else caps.front() = cash;

    data.current_player_company_name = name;
    data.game_mode = mode;

    data.rival_companies.clear();
    data.stock_price_history[kCategoryRival].clear();
    data.market_cap_history[kCategoryRival].clear();
    const bool oligopoly = mode == GameMode::oligopoly;
    for (int i = 0; i < (oligopoly ? 10 : 4); ++i) data.create_rival_company(game.rng, oligopoly ? 10000000 : 2000000);

    // Must follow the rivals' creation and precede the building setup, which needs both rivals and
    // empty tiles.
    generate_map(game);
    if (oligopoly) setup_oligopoly_buildings(game);
}

}  // namespace mg
