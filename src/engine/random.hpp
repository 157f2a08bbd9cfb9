// The game's one random generator: every draw the rules make goes through it, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace mg {

/// Seeded generator with the three uniform draws the rules use. The draws are computed
/// here from the raw 64-bit output so that a seed gives the same game on every build.
///
/// Where the generator stands is its run's seed and the raw numbers drawn since; every
/// kDrawsPerRun numbers it starts a new run seeded from its own next number, so that a saved
/// game restores it in a few milliseconds however long the game has run.
class Random {
public:
    /// Raw numbers drawn in one run before the next run starts (2^24).
    static constexpr std::uint64_t kDrawsPerRun = std::uint64_t{1} << 24;

    /// What the save file keeps: the current run's seed and how many numbers it has given.
    struct State {
        std::uint64_t seed = 0;
        std::uint64_t draws = 0;
        bool operator==(const State&) const = default;
    };

    explicit Random(std::uint64_t seed = 0) : engine_(seed), state_{seed, 0} {}

    State state() const { return state_; }

    /// Puts the generator where a saved game left it (draws below kDrawsPerRun).
    void restore(State s) {
        engine_.seed(s.seed);
        engine_.discard(s.draws);
        state_ = s;
    }

    /// A uniform fraction in [0, 1).
    double fraction() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    /// A uniform whole number in the closed range [lo, hi].
    std::int64_t integer(std::int64_t lo, std::int64_t hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
        if (span == 0) return static_cast<std::int64_t>(next());  // the full 64-bit range
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t r;
        do r = next();
        while (r >= limit);
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + r % span);
    }

    /// A uniform index into a list of n entries (n > 0).
    std::size_t choice(std::size_t n) { return static_cast<std::size_t>(integer(0, static_cast<std::int64_t>(n) - 1)); }

private:
    std::uint64_t next() {
        const std::uint64_t r = engine_();
        if (++state_.draws == kDrawsPerRun) {
            state_ = {engine_(), 0};
            engine_.seed(state_.seed);
        }
        return r;
    }

    std::mt19937_64 engine_;
    State state_;
};

}  // namespace mg
