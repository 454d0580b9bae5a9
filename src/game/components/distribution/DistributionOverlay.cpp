#include "game/components/distribution/DistributionOverlay.h"

#include <stdexcept>

namespace game::components::distribution {

DistributionOverlay::DistributionOverlay(double /*depth*/, std::shared_ptr<zoro::States> machine)
    : m_machine(std::move(machine)) {
    throw std::runtime_error("the distribution overlay is not built yet");
}

void DistributionOverlay::onmousemove(const base::Dynamic& /*event*/) {}
void DistributionOverlay::onLeftMousePressed(const base::Dynamic& /*event*/) {}

}  // namespace game::components::distribution
