// A game at the limits a save file holds (the most companies, histories as long as they may be)
// plays a year and still saves a file the loader takes, no larger than a file may be.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"
#include "state/value_ranges.hpp"

namespace mg {
namespace {

using Json = nlohmann::ordered_json;

/// An oligopoly game a year in, as its save file.
Json played_game() {
    Game game(3);
    start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[2].mode});
    for (int m = 0; m < 14; ++m) pass_month(game);
    return Json::parse(save_to_string(game.data, game.map, &game.rng));
}

/// Every history value of the game, and the longest series.
std::pair<std::size_t, std::size_t> history_size(const GameData& d) {
    std::size_t total = 0, longest = 0;
    for (const HistorySeries* h : {&d.stock_price_history, &d.market_cap_history})
        for (const auto& [category, series] : *h)
            for (const auto& [name, values] : series) {
                total += values.size();
                longest = std::max(longest, values.size());
            }
    return {total, longest};
}

/// Loads the file, plays a year, and checks each month that the histories keep within their
/// limits; the year's save is no larger than a file may be and loads back as it was saved.
void play_a_year_from(const Json& doc) {
    const std::string text = doc.dump(4, ' ', false);
    ASSERT_LE(text.size(), kMaxSaveFileSize);
    Game game(1);
    const LoadResult loaded = load_from_string(text, game.data, game.map, &game.rng);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    for (int month = 1; month <= 12; ++month) {
        pass_month(game);
        const auto [total, longest] = history_size(game.data);
        EXPECT_LE(total, kMaxHistoryValues) << "month " << month;
        EXPECT_LE(longest, kMaxSeriesLength) << "month " << month;
    }
    const std::string saved = save_to_string(game.data, game.map, &game.rng);
    EXPECT_LE(saved.size(), kMaxSaveFileSize);
    Game again(2);
    const LoadResult reloaded = load_from_string(saved, again.data, again.map, &again.rng);
    ASSERT_TRUE(reloaded.ok) << reloaded.message;
    EXPECT_EQ(save_to_string(again.data, again.map, &again.rng), saved);
}

TEST(LoadLimits, SeriesAThousandYearsLongKeepTheirNewestMonths) {
    Json doc = played_game();
    const std::string main = doc["current_player_company_name"];
    for (const char* history : {"stock_price_history", "market_cap_history"})
        doc[history]["player"][main] = std::vector<double>(kMaxSeriesLength, 1.5);
    play_a_year_from(doc);

    Game game(1);
    ASSERT_TRUE(load_from_string(doc.dump(), game.data, game.map, &game.rng).ok);
    pass_month(game);
    const std::vector<double>& prices = *game.data.stock_price_history.find("player")->find(main);
    EXPECT_EQ(prices.size(), kMaxSeriesLength);
    EXPECT_EQ(prices.back(), game.data.find_company(main)->stock_price);  // the oldest month gave way
    EXPECT_EQ(prices.front(), 1.5);
}

// The largest file: as many companies as a file holds (most of them gone, so that the year is
// quick), each held by two others, and both histories as long as they may be together, every
// value in its longest written form.
TEST(LoadLimits, TheLargestGameTheLoaderTakesPlaysAYearAndLoadsBack) {
    Json doc = played_game();
    const std::string main = doc["current_player_company_name"];
    Json& rivals = doc["rival_companies"];
    const std::string model_name = rivals.begin().key();
    const Json model = rivals.begin().value();
    std::size_t companies = doc["player_companies"].size() + doc["sub_companies_data"].size() + rivals.size();
    for (std::size_t i = 0; companies < kMaxCompanies; ++i, ++companies) {
        const std::string name = "(株)限界商事" + std::to_string(i);
        Json r = model;
        r["name"] = name;
        r["status"] = i < 100 ? "active" : "bankrupt";
        r["ownership"] = Json{{model_name, 0.125}, {main, 0.25}};
        rivals[name] = std::move(r);
    }
    const std::size_t per_series = kMaxHistoryValues / (2 * companies);
    const std::vector<double> values(per_series, -1.2345678901234567e+33);
    for (const char* history : {"stock_price_history", "market_cap_history"}) {
        for (const auto& [list, category] : {std::pair{"player_companies", "player"}, std::pair{"sub_companies_data", "sub_companies"},
                                             std::pair{"rival_companies", "rival_companies"}})
            for (const auto& [name, rec] : doc[list].items()) doc[history][category][name] = values;
    }
    play_a_year_from(doc);
}

}  // namespace
}  // namespace mg
