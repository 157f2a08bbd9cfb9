// The game's one random generator: every draw the rules make goes through it, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace mg {

/// Seeded generator with the three uniform draws the rules use. The draws are computed
/// here from the raw 64-bit output so that a seed gives the same game on every build.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}

    /// A uniform fraction in [0, 1).
    double fraction() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    /// A uniform whole number in the closed range [lo, hi].
    std::int64_t integer(std::int64_t lo, std::int64_t hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
        if (span == 0) return static_cast<std::int64_t>(engine_());  // the full 64-bit range
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t r;
        do r = engine_();
        while (r >= limit);
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + r % span);
    }

    /// A uniform index into a list of n entries (n > 0).
    std::size_t choice(std::size_t n) { return static_cast<std::size_t>(integer(0, static_cast<std::int64_t>(n) - 1)); }

private:
    std::mt19937_64 engine_;
};

}  // namespace mg
