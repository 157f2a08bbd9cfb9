// Replays: a game saved at any month and loaded goes on exactly as the one that was not
// interrupted, because the save keeps where the random generator stands.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"

namespace mg {
namespace {

TEST(RandomState, ARestoredGeneratorDrawsWhatTheOriginalDrawsAcrossItsRuns) {
    Random original(99);
    std::uint64_t drawn = 0;
    constexpr std::uint64_t run = Random::kDrawsPerRun;
    for (std::uint64_t at : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{12345}, run - 1, run, run + 7}) {
        for (; drawn < at; ++drawn) original.fraction();
        SCOPED_TRACE(at);
        EXPECT_LT(original.state().draws, run);
        Random restored(1);
        restored.restore(original.state());
        Random ahead = original;
        for (int i = 0; i < 50; ++i) ASSERT_EQ(restored.integer(0, 1'000'000'000), ahead.integer(0, 1'000'000'000));
        EXPECT_EQ(restored.state(), ahead.state());
    }
}

/// The save of a game, generator included.
std::string saved(const Game& game) { return save_to_string(game.data, game.map, &game.rng); }

TEST(Replay, SavingLoadingAndGoingOnEqualsTheUninterruptedGameInEveryMode) {
    for (std::size_t mode = 0; mode < kModeChoices.size(); ++mode) {
        SCOPED_TRACE(std::string(kModeChoices[mode].item));
        Game whole(2024 + mode);
        start_new_game(whole, {"", kCapitalChoices[0].cash, kModeChoices[mode].mode});
        const int save_month = 11 + static_cast<int>(mode);  // on both sides of a December
        std::string at_save;
        for (int m = 0; m < 40; ++m) {
            if (m == save_month) at_save = saved(whole);
            pass_month(whole);
        }

        Game resumed(7);  // another seed: the file's generator must take over
        ASSERT_TRUE(load_from_string(at_save, resumed.data, resumed.map, &resumed.rng).ok);
        EXPECT_EQ(saved(resumed), at_save);
        for (int m = save_month; m < 40; ++m) pass_month(resumed);
        EXPECT_EQ(saved(resumed), saved(whole));
    }
}

TEST(Replay, AFileWithoutTheGeneratorLoadsAndLeavesTheGeneratorAsItWas) {
    Game source(5);
    start_new_game(source, {"", kCapitalChoices[0].cash, kModeChoices[0].mode});
    const std::string old_file = save_to_string(source.data, source.map);
    ASSERT_EQ(old_file.find("random_state"), std::string::npos);

    Game loaded(31);
    loaded.rng.integer(0, 9);
    const Random::State before = loaded.rng.state();
    ASSERT_TRUE(load_from_string(old_file, loaded.data, loaded.map, &loaded.rng).ok);
    EXPECT_EQ(loaded.rng.state(), before);
}

}  // namespace
}  // namespace mg
