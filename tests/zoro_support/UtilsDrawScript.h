#pragma once
// Installs a fixed sequence of 32-bit numbers as the unseeded random source
// for the life of the object (then cycles through it), and restores the real
// source afterwards.

#include <cstdint>
#include <memory>
#include <vector>

#include "zoro_support/utils/UnseededRandom.h"

class DrawScript {
public:
    explicit DrawScript(std::vector<std::uint32_t> values)
        : state_(std::make_shared<State>(State{std::move(values), 0})) {
        zoro::utils::UnseededRandom::set_source([s = state_] { return s->values[s->next++ % s->values.size()]; });
    }
    ~DrawScript() { zoro::utils::UnseededRandom::set_source({}); }
    DrawScript(const DrawScript&) = delete;
    DrawScript& operator=(const DrawScript&) = delete;

    // The 32-bit number whose draw is exactly `fraction` (for fractions k/2^32).
    static std::uint32_t of(double fraction) { return static_cast<std::uint32_t>(fraction * 4294967296.0); }
    std::size_t used() const { return state_->next; }

private:
    struct State {
        std::vector<std::uint32_t> values;
        std::size_t next;
    };
    std::shared_ptr<State> state_;
};
