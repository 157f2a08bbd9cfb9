// Hostile save files made from a real game: every one is refused with a reason the player can act
// on, and the game that was running stays exactly as it was.
// GCC 12 warns falsely about std::string's operator+ with a literal on the left (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/hostile_corpus.hpp"
#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"

namespace mg {
namespace {

/// A late oligopoly game: rivals with buildings, holdings and histories, saved.
const std::string& real_save() {
    static const std::string text = [] {
        Game game(42);
        start_new_game(game, {"", kCapitalChoices[0].cash, kModeChoices[2].mode});
        for (int m = 0; m < 30; ++m) pass_month(game);
        return save_to_string(game.data, game.map, &game.rng);
    }();
    return text;
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(HostileSaves, EveryOneIsRefusedWithAReasonAndTheRunningGameStaysAsItWas) {
    Game running(7);
    start_new_game(running, {"", kCapitalChoices[1].cash, kModeChoices[0].mode});
    pass_month(running);
    const std::uint64_t before = fnv1a(save_to_string(running.data, running.map, &running.rng));
    const double cash = running.data.current_company().cash;

    const std::vector<hostile::Hostile> files = hostile::hostile_corpus(real_save());
    std::map<std::string, int> reasons;
    for (const hostile::Hostile& f : files) {
        const LoadResult r = load_from_string(f.text, running.data, running.map, &running.rng);
        EXPECT_FALSE(r.ok) << f.label;
        ASSERT_EQ(r.message.rfind("読み込みエラー: ", 0), 0u) << f.label << ": " << r.message;
        EXPECT_GT(r.message.size(), std::string("読み込みエラー: ").size() + 6) << f.label;
        std::string kind = r.message.substr(std::string("読み込みエラー: ").size());
        kind = kind.substr(0, kind.find_first_of(":（"));
        ++reasons[kind];
    }
    EXPECT_EQ(fnv1a(save_to_string(running.data, running.map, &running.rng)), before);
    EXPECT_EQ(running.data.current_company().cash, cash);
    std::cout << files.size() << " hostile files, all refused:\n";
    for (const auto& [kind, n] : reasons) std::cout << "  " << n << " × " << kind << '\n';
}

TEST(HostileSaves, OddButSoundFilesLoadAsTheGameSavedThem) {
    const std::string& valid = real_save();
    for (const std::string& text : {"\xEF\xBB\xBF" + valid, valid + "\n\t \r\n", " \n" + valid}) {
        Game game(1);
        const LoadResult r = load_from_string(text, game.data, game.map, &game.rng);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(save_to_string(game.data, game.map, &game.rng), valid);
    }
}

}  // namespace
}  // namespace mg
