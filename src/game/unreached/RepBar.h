#pragma once
// Unreached: no screen builds it and nothing calls it; it is the complete
// reputation bar of the game's design. The live desk's score gauges are
// components/desk/OpinionSmall. A screen adding it to a bar sprite would reach
// it.
//
// Turns a percentage into the height of a bar: the sprite of its entity is
// scaled vertically by 0.47 per percent, mirrored, so that with y pointing
// down the screen the bar grows upward from its origin.

#include <memory>

#include "zoro/Component.h"

namespace zoro {
class Sprite;
}

namespace game::components {

class RepBar : public zoro::Component {
public:
    static constexpr int FULL_SIZE = 47;
    static constexpr int EMPTY_SIZE = 0;
    static constexpr double ONE_PERCENT = FULL_SIZE / 100.0;

    RepBar();

    void onadded() override;

    // Sets the sprite's scale y to -(value clamped to 0..100) x ONE_PERCENT;
    // nothing while the component is on no sprite.
    void setFillPercentage(int value);
    static int clampValue(int value);

private:
    std::weak_ptr<zoro::Sprite> m_sprite;
};

}  // namespace game::components
