/*
 * Parses both settings with the C number readers and installs them in GameRandom's source and the
 * global tween scale. An unset or empty variable is skipped without a message.
 */
#include "autoplay/Seams.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>

#include "game/GameRandom.h"
#include "game/GlobalVars.h"

namespace game::autoplay {

void ApplySeamsFromEnvironment() {
    if (const char* seed = std::getenv("KESTLUND_SEED"); seed && *seed) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(seed, &end, 10);
        // strtoull wraps a negative number round instead of refusing it, hence the look at the
        // sign; overflow shows only in errno.
        if (errno != 0 || *end != '\0' || *seed == '-') {
            std::cerr << "KESTLUND_SEED is not a whole number: " << seed << std::endl;
        } else {
            // Copies of the callback share this one engine, so its sequence carries on.
            auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(value));
            GameRandom::setSource([engine] { return static_cast<std::uint32_t>((*engine)()); });
        }
    }
    if (const char* scale = std::getenv("KESTLUND_TWEEN_SCALE"); scale && *scale) {
        char* end = nullptr;
        const double value = std::strtod(scale, &end);
        if (*end != '\0' || !std::isfinite(value) || value <= 0)
            std::cerr << "KESTLUND_TWEEN_SCALE is not a positive number: " << scale << std::endl;
        else
            GlobalVars::TWEEN_SCALE = value;
    }
}

}  // namespace game::autoplay
