/*
 * Draws 32-bit numbers from an installed function or, while that is empty, from a Mersenne Twister
 * seeded once by std::random_device; function-local statics create both on first use.
 */
#include "zoro_support/utils/UnseededRandom.h"

#include <random>

namespace zoro::utils {

namespace {

std::function<std::uint32_t()>& installed() {
    static std::function<std::uint32_t()> source;
    return source;
}

std::uint32_t default_source() {
    static std::mt19937 engine{std::random_device{}()};
    return static_cast<std::uint32_t>(engine());
}

}  // namespace

std::uint32_t UnseededRandom::next_u32() {
    const auto& source = installed();
    return source ? source() : default_source();
}

void UnseededRandom::set_source(std::function<std::uint32_t()> source) { installed() = std::move(source); }

}  // namespace zoro::utils
