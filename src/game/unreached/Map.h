#pragma once
// Unreached: built only by the separate print screen (DistributionState), which
// play never enters: its only way in is DeskState::tryTriggerNewWeek, called
// only by the finish callback the desk hands its opinion window
// (DeskStateSequence.cpp), and OpinionWindow keeps that callback without ever
// calling it; a week goes to print through
// components/distribution/DistributionOverlay instead. The live district
// sliders are components/distribution/DistrictDistribution.
//
// The city map of the distribution screen: the map picture, parented to this
// component's entity, and on it the four district areas ("district_amount_"
// + north, west, east, south), each with its district amount. "show" and
// "hide" on the entity show and hide the picture and the areas, and through
// the areas' own events their fields, captions and token stacks.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace zoro {
class Sprite;
}

namespace game::components::map {

class Map final : public zoro::Component {
public:
    using Sprites = std::vector<std::shared_ptr<zoro::Sprite>>;

    static constexpr double MAP_DEPTH = 53;

    Map();

    // Shows the map picture without the tutorial marks; its size stays.
    void setValuesToWeeklyData();
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);

    // Builds the picture and the four areas.
    void onadded() override;

    // The picture, then the areas of north, west, east and south.
    const Sprites& children() const { return m_children; }

private:
    void setShown(const char* event, bool shown);

    Sprites m_children;
};

}  // namespace game::components::map
