#include "game/GameRandom.h"

#include <chrono>
#include <memory>
#include <random>

namespace {

// Held by a shared pointer so that a call survives the source being replaced
// meanwhile, while a stateful source keeps its state between calls.
std::shared_ptr<GameRandom::Source>& installed() {
    static std::shared_ptr<GameRandom::Source> s;
    return s;
}

std::uint32_t processDraw() {
    static std::mt19937 engine(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                                          std::random_device{}()));
    return static_cast<std::uint32_t>(engine());
}

}  // namespace

int GameRandom::below(int n) {
    if (n <= 0) return 0;
    const std::shared_ptr<Source> source = installed();
    const std::uint32_t draw = source ? (*source)() : processDraw();
    return static_cast<int>(draw % static_cast<std::uint32_t>(n));
}

void GameRandom::setSource(Source source) {
    installed() = source ? std::make_shared<Source>(std::move(source)) : nullptr;
}
