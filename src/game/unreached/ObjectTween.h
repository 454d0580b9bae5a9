#pragma once
// Unreached: put only on the print button of the separate print screen
// (DistributionState), which play never enters: its only way in is
// DeskState::tryTriggerNewWeek, called only by the finish callback the desk
// hands its opinion window (DeskStateSequence.cpp), and OpinionWindow keeps
// that callback without ever calling it; a week goes to print through
// components/distribution/DistributionOverlay instead. Any screen adding it to
// a sprite with a MouseEvents target would reach it.
//
// Slides its entity to a hover position while the mouse is over it and back
// to where it stood when the component was added once the mouse leaves. The
// entity also needs a MouseEvents target to receive the router's enter and
// exit events.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Vector.h"
#include "zoro/Component.h"
#include "zoro_support/tween/Animate.h"

namespace game::components {

class ObjectTween final : public zoro::Component {
    BASE_REFLECTED(ObjectTween)
public:
    static constexpr double SLIDE_SECONDS = 0.5;

    ObjectTween();

    // Takes the origin from the entity's position; the hover position starts at (0, 0).
    void onadded() override;
    // Listens to "mouse.on_enter" and "mouse.on_exit" on the entity.
    void init() override;
    void ondestroy() override;

    const std::shared_ptr<prism::Vector>& get_hoverTween() const { return m_hoverTween; }
    // Copies x and y into the vector made when the component was added.
    const std::shared_ptr<prism::Vector>& set_hoverTween(const std::shared_ptr<prism::Vector>& v);
    const std::shared_ptr<prism::Vector>& get_originTween() const { return m_originTween; }
    // Kept for the owner; the component never reads it.
    const std::string& get_triggerFrom() const { return m_triggerFrom; }
    const std::string& set_triggerFrom(std::string v) { return m_triggerFrom = std::move(v); }

    // The payloads are ignored.
    void onEnter(const base::Dynamic& payload);
    void onExit(const base::Dynamic& payload);

    // The slide under way, or null.
    const zoro::tween::Animate::Handle& tween() const { return m_tween; }

private:
    void slideTo(const prism::Vector& to);
    void stopSlide();

    std::shared_ptr<prism::Vector> m_hoverTween = std::make_shared<prism::Vector>();
    std::shared_ptr<prism::Vector> m_originTween = std::make_shared<prism::Vector>();
    std::string m_triggerFrom;
    zoro::tween::Animate::Handle m_tween;
};

}  // namespace game::components
