#pragma once
// The process-wide unseeded random source: the draws of the engine that are
// not meant to repeat (unique ids, the maths and geometry helpers). It is not
// seeded by the game. Main thread only. Tests may install a source of their own.

#include <cstdint>
#include <functional>

namespace zoro::utils {

struct UnseededRandom {
    // A 32-bit random number.
    static std::uint32_t next_u32();
    // A uniform double in [0, 1) with 32 bits of resolution.
    static double draw() { return next_u32() / 4294967296.0; }
    // A 32-bit random number modulo n; 0 when n is 0 or less.
    static int below(int n) { return n <= 0 ? 0 : static_cast<int>(next_u32() % static_cast<std::uint32_t>(n)); }

    // Replaces the source (an empty function restores the default one).
    static void set_source(std::function<std::uint32_t()> source);
};

}  // namespace zoro::utils
