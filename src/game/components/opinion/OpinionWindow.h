#pragma once
// The sheet that shows, at the start of a week on the desk, how the rebel and
// the loyalist standings moved during the week just played: a large bar for
// each with a gain or loss overlay, a bracket under the changed segment and
// the signed change. Built on the host entity when it is added; the sheet
// (entity "opinion") starts parked just beyond the right edge of the window,
// and the screen slides it in and out.

#include <functional>
#include <memory>

#include "game/components/distribution/GaugeChange.h"
#include "zoro/Component.h"

namespace ui {
class FillBar;
}
struct WeekData;
namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace game::components::opinion {

class OpinionWindow final : public zoro::Component {
public:
    using Callback = std::function<void()>;

    // Named "OpinionWindow". The callback is kept; the end of the weekly
    // animation is reported through the one given to `TweenInOut`.
    explicit OpinionWindow(Callback onFinished = {});

    // Builds the sheet, its eight bars and two texts. Missing assets fail
    // naming what is missing.
    void onadded() override;
    // Keeps the host entity on whole units.
    void entity_pos_change(const std::shared_ptr<prism::Vector>& v) override;

    void onChangePos(const std::shared_ptr<prism::Vector>& v);
    // Set the rebel, respectively loyalist, main bar; nothing else changes.
    void setPopFillbar(double fill);
    void setOpFillbar(double fill);
    // Animates both standings from the main bars' current fills to the fills
    // after the week, with the changes of the current weekly record; the fills
    // before the week are not read. `onComplete` runs once, when the rebel
    // animation ends (at once when the rebel standing did not move, or its bar
    // already shows the fill after the week). Fails when there is no weekly
    // record.
    void TweenInOut(double rebelBefore, double rebelAfter, double loyalistBefore, double loyalistAfter,
                    Callback onComplete);
    // Draws both standings as `TweenInOut` with these fills after the week will
    // start them, from the main bars' current fills and the changes of the
    // current weekly record: the overlays, the brackets and the signed
    // changes, nothing moving yet. The desk calls it before the sheet slides
    // in, so the sheet never shows the bars as built. Fails when there is no
    // weekly record.
    void showWeek(double rebelAfter, double loyalistAfter);
    // Animate the rebel, respectively loyalist, bars to `target`, write `delta`
    // signed and call `onComplete` when the tween ends; an unchanged fill
    // starts nothing and never calls it.
    void prepReputationTweenFill(double target, int delta, double duration, Callback onComplete);
    void prepAlignmentTweenFill(double target, int delta, double duration, Callback onComplete);

    struct Standing {
        distribution::GaugeBars bars;
        std::shared_ptr<ui::FillBar> bracket;
        std::shared_ptr<zoro::Text> text;
    };
    const std::shared_ptr<zoro::Sprite>& sheet() const { return m_sprite; }
    const Standing& rebel() const { return m_rebel; }
    const Standing& loyalist() const { return m_loyalist; }

private:
    // Where the rebel bar goes: nowhere when the week did not move it.
    double rebelTarget(const WeekData& week, double rebelAfter) const;
    // The overlays, bracket and text of a move to `target`; starts nothing.
    distribution::GaugeMove showChange(const Standing& standing, double target, int delta);
    void prepTweenFill(const Standing& standing, double target, int delta, double duration, Callback onComplete);

    std::shared_ptr<zoro::Sprite> m_sprite;
    Standing m_rebel;
    Standing m_loyalist;
    Callback m_onFinished;
    bool m_snapping = false;
};

}  // namespace game::components::opinion
