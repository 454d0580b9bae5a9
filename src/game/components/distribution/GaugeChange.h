#pragma once
// The gain and loss display of a gauge: a main bar with a gain overlay and a
// loss overlay at the same place. On a gain the gain overlay grows from the old
// fill to the new one while the main bar keeps the old fill; on a loss the
// loss overlay holds the old fill while the main bar shrinks. Fills are the
// bars' stored (unclamped) fill percentages.

#include <functional>
#include <memory>

namespace ui {
class FillBar;
}

namespace game::components::distribution {

struct GaugeBars {
    std::shared_ptr<ui::FillBar> main;
    std::shared_ptr<ui::FillBar> gain;
    std::shared_ptr<ui::FillBar> loss;
};

enum class GaugeMove { gain, loss, none };

// Shows the overlays for the move from the main bar's fill to `target`, as it
// stands before anything moves: on a gain the gain overlay at the old fill
// under the main bar, on a loss the loss overlay holding the old fill, neither
// when the fills are equal. Starts nothing.
GaugeMove showGaugeMove(const GaugeBars& bars, double target);

// Tweens the bar that `move` moves to `target` over `duration` seconds, with
// `onComplete` at the tween's end (a duration of 0 finishes at once). No move
// starts nothing and never calls `onComplete`.
void tweenGaugeMove(const GaugeBars& bars, GaugeMove move, double target, double duration,
                    std::function<void()> onComplete);

// Both of the above, one after the other.
GaugeMove startGaugeMove(const GaugeBars& bars, double target, double duration, std::function<void()> onComplete);

// The x, in the bar's parent space, of the middle of the segment between the
// fills `from` and `to` of the bar.
double segmentMiddle(const ui::FillBar& bar, double from, double to);

}  // namespace game::components::distribution
