// Fuzzes the simulator's script reader on a game in progress: any script either plays or stops at
// a line with an error, and the game it leaves still saves a file that loads back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "script_runner.hpp"
#include "state/save_file.hpp"

namespace {

/// A game two years in, with rivals and buildings: made once, copied for every input.
const mg::Game& game_in_progress() {
    static const mg::Game game = [] {
        mg::Game g(11);
        mg::start_new_game(g, {"", mg::kCapitalChoices[0].cash, mg::kModeChoices[2].mode});
        for (int m = 0; m < 24; ++m) mg::pass_month(g);
        return g;
    }();
    return game;
}

/// Scripts that would only take long (many months) or touch files (the save action) are left out:
/// the month cap and saving have their own tests.
bool worth_running(std::string_view script) {
    std::istringstream lines{std::string(script)};
    std::string line;
    std::int64_t months = 0;
    int count = 0;
    while (std::getline(lines, line)) {
        if (++count > 64) return false;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        const auto what = j.find("do");
        if (what == j.end() || !what->is_string()) continue;
        if (*what == "save") return false;
        if (*what == "month") {
            const auto n = j.find("n");
            if (n == j.end()) months += 1;
            else if (n->is_number_unsigned()) months += static_cast<std::int64_t>(std::min<std::uint64_t>(n->get<std::uint64_t>(), 1000));
            else if (n->is_number()) months += 1000;
            if (months > 24) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // the events the simulator prints are not what is checked here
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    game_in_progress();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    if (!worth_running(input)) return 0;
    mg::Game game = game_in_progress();
    mg::sim::SimEvents events(false);
    game.set_events(&events);
    std::istringstream script{std::string(input)};
    mg::sim::run_script(game, events, script);

    const std::string text = mg::save_to_string(game.data, game.map);
    mg::Game again(0);
    const mg::LoadResult r = mg::load_from_string(text, again.data, again.map);
    if (!r.ok) {
        std::cerr << "script reader fuzz: the game's own save is refused: " << r.message << '\n';
        std::abort();
    }
    return 0;
}
