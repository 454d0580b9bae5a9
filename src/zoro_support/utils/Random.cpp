/*
 * Steps a congruential generator held in a double. The draws all go through get, which advances
 * seed_ once, so the order of calls decides what each returns.
 */
#include "zoro_support/utils/Random.h"

#include <cmath>

#include "base/Numbers.h"

namespace zoro::utils {

namespace {
constexpr double MULTIPLIER = 16807.0;
constexpr double MODULUS = 2147483647.0;
// Keeps a whole-number state's result away from exactly 0.
constexpr double OFFSET = 2.33e-10;
}  // namespace

Random::Random(double initial) : seed_(initial), initial_(initial) {}

double Random::set_initial(double value) {
    seed_ = value;
    initial_ = value;
    return value;
}

double Random::get() {
    // For whole-number states below the modulus the product stays under 2^53, so the remainder is
    // exact. A state of 0 stays 0 for good.
    seed_ = std::fmod(seed_ * MULTIPLIER, MODULUS);
    return seed_ / MODULUS + OFFSET;
}

double Random::float_(double min, std::optional<double> max) {
    double lower = min;
    double upper = 0.0;
    if (max) {
        upper = *max;
    } else {
        upper = min;
        lower = 0.0;
    }
    return get() * (upper - lower) + lower;
}

int Random::int_(double min, std::optional<double> max) { return base::to_int(std::floor(float_(min, max))); }

bool Random::bool_(double chance) { return chance > get(); }

int Random::sign(double chance) { return chance > get() ? 1 : -1; }

int Random::bit(double chance) { return chance > get() ? 1 : 0; }

// Only initial_ changes, so the next draw is unaffected.
void Random::reset() { initial_ = seed_; }

}  // namespace zoro::utils
