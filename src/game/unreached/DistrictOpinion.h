#pragma once
// Unreached: built only by the statistics tab (DistributionTab) of the separate
// print screen (DistributionState), which play never enters: its only way in is
// DeskState::tryTriggerNewWeek, called only by the finish callback the desk
// hands its opinion window (DeskStateSequence.cpp), and OpinionWindow keeps
// that callback without ever calling it; a week goes to print through
// components/distribution/DistributionOverlay instead. The live week's district
// gauges are those of components/distribution/DistrictDistribution and the
// results sheet (Sales).
//
// One district's two small gauges on the distribution screen: the paper's
// popularity there and the district's opinion, each a main bar with a gain and
// a loss overlay, and the change written as a number over the changed part.
// The visuals hang under a sprite given by the owner; "show" and "hide" fired
// on the host entity show and hide the bars.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "game/components/distribution/GaugeChange.h"
#include "zoro/Component.h"

namespace ui {
class FillBar;
class FillBarSkin;
}  // namespace ui
namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace game::components::distribution {

class DistrictOpinion final : public zoro::Component {
public:
    using Skin = std::shared_ptr<ui::FillBarSkin>;
    using Callback = std::function<void()>;

    // Builds the six bars (overlays hidden) and the two texts under `parent`.
    // A missing skin or texture fails as the bar's constructor does; a missing
    // font fails naming it.
    DistrictOpinion(const std::string& name, Skin popSkin, Skin opSkin, Skin popSkinGain, Skin opSkinGain,
                    Skin popSkinLose, Skin opSkinLose, const std::shared_ptr<zoro::Sprite>& parent);

    void onadded() override;

    // The payloads are ignored. `show` brings back the two main bars only;
    // `hide` hides all six bars; neither touches the texts.
    void show(const base::Dynamic& data = {});
    void hide(const base::Dynamic& data = {});
    // Animates the popularity (reputation) or opinion (alignment) bar to
    // `target` over `duration` seconds and writes `delta` over the middle of
    // the changed segment. `onComplete` runs when the tween ends; an unchanged
    // fill starts no tween and never calls it.
    void setReputationTweenFill(double target, double delta, double duration, Callback onComplete);
    void setAlignmentTweenFill(double target, double delta, double duration, Callback onComplete);
    // Sets a main bar without animation and hides both numbers.
    void setReputationInstantFill(double fill);
    void setAlignmentInstantFill(double fill);

    const GaugeBars& popularityBars() const { return m_pop; }
    const GaugeBars& opinionBars() const { return m_op; }
    const std::shared_ptr<zoro::Text>& deltaPopText() const { return m_deltaPopText; }
    const std::shared_ptr<zoro::Text>& deltaOpText() const { return m_deltaOpText; }

private:
    void tweenFill(const GaugeBars& bars, const std::shared_ptr<zoro::Text>& text, double target, double delta,
                   double duration, Callback onComplete);
    void hideTexts();

    Skin m_popSkin, m_popSkinGain, m_popSkinLose;
    Skin m_opSkin, m_opSkinGain, m_opSkinLose;
    GaugeBars m_pop;
    GaugeBars m_op;
    std::shared_ptr<zoro::Text> m_deltaPopText;
    std::shared_ptr<zoro::Text> m_deltaOpText;
};

}  // namespace game::components::distribution
