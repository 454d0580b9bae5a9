#pragma once
// The unseeded random source the content choosers draw from: one process-wide
// generator of 32-bit numbers. A run can be made repeatable by installing a
// seeded source (for example one over zoro::utils::Random).

#include <cstdint>
#include <functional>

class GameRandom {
public:
    using Source = std::function<std::uint32_t()>;

    // A random integer from 0 up to but not including n: a 32-bit draw modulo n;
    // 0 when n is 0 or less.
    static int below(int n);
    // Replaces the source; an empty source restores the process-wide generator.
    static void setSource(Source source);
};
