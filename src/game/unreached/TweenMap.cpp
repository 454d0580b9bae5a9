/*
 * Looks up a target vector by name and tweens the entity's own position vector towards it.
 */
#include "game/unreached/TweenMap.h"

#include <stdexcept>

#include "zoro/Entity.h"
#include "zoro_support/tween/Animate.h"

namespace game::components {

TweenMap::TweenMap() : zoro::Component(base::Dynamic::map({{"name", "TweenMap"}})) {}

void TweenMap::set(const std::string& name, std::shared_ptr<prism::Vector> position) {
    m_map[name] = std::move(position);
}

void TweenMap::fire(const std::string& name) {
    const auto found = m_map.find(name);
    // A null vector counts as never set. This test precedes the entity check, so an unknown name
    // throws even without an entity.
    if (found == m_map.end() || !found->second)
        throw std::runtime_error("TweenMap:: Tried to activate tween " + name + ". Tween does not exist");
    const auto e = get_entity();
    if (!e) return;
    const prism::Vector& to = *found->second;
    // The target numbers are copied here, so changing the stored vector mid-slide does not
    // redirect it.
    zoro::tween::Animate::tween(base::Dynamic(e->get_pos()), SLIDE_SECONDS,
                                base::Dynamic::map({{"x", to.x}, {"y", to.y}}));
}

}  // namespace game::components
