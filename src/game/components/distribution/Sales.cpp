#include "game/components/distribution/Sales.h"

namespace game::components::distribution {

Sales::Sales(std::shared_ptr<action::ActionList> actions, double /*depth*/) : m_actions(std::move(actions)) {}

void Sales::tween(Callback onComplete) {
    if (onComplete) onComplete();
}

}  // namespace game::components::distribution
