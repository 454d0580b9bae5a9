#pragma once
// The engine's repeatable random numbers: a multiplicative congruential
// generator (multiplier 16807, modulus 2147483647) kept in double precision.
// The same starting value always gives the same sequence. Every draw advances
// the generator exactly once; `reset` and `set_initial` never do.
//
// `float`, `int` and `bool` are keywords in C++, so those draws carry a
// trailing underscore.

#include <optional>

namespace zoro::utils {

class Random {
public:
    explicit Random(double initial);

    // The generator's state; changed by every draw.
    double seed() const { return seed_; }
    // The value the sequence starts again from when it is assigned.
    double get_initial() const { return initial_; }
    // Restarts the sequence from `value`; returns it.
    double set_initial(double value);

    // One step: a value in (0, 1] for a whole-number state (slightly above 1 is
    // possible for fractional states very close to the modulus).
    double get();
    // A number from `min` to `max`; with one argument, from 0 to that argument.
    double float_(double min, std::optional<double> max = std::nullopt);
    // The floor of the same, as an integer.
    int int_(double min, std::optional<double> max = std::nullopt);
    // True when `chance` is greater than the draw.
    bool bool_(double chance = 0.5);
    // 1 when `chance` is greater than the draw, else -1.
    int sign(double chance = 0.5);
    // 1 when `chance` is greater than the draw, else 0.
    int bit(double chance = 0.5);

    // Makes the current state the one a later assignment of `initial` restarts
    // from; the sequence itself goes on unchanged.
    void reset();

private:
    double seed_;
    double initial_;
};

}  // namespace zoro::utils
