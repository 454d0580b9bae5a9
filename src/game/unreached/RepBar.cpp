#include "game/unreached/RepBar.h"

#include <algorithm>

#include "prism/Vector.h"
#include "zoro/Sprite.h"

namespace game::components {

RepBar::RepBar() : zoro::Component(base::Dynamic::map({{"name", "RepBar"}})) {}

void RepBar::onadded() { m_sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity()); }

int RepBar::clampValue(int value) { return std::clamp(value, 0, 100); }

void RepBar::setFillPercentage(int value) {
    const auto sprite = m_sprite.lock();
    if (!sprite) return;
    // Through the setter, so that the transform follows at once.
    sprite->get_scale()->set_y(-(clampValue(value) * ONE_PERCENT));
}

}  // namespace game::components
