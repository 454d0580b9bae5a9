/*
 * Compares a gauge's current fill with a target, arranges its two overlays to match, then animates
 * one bar. The main bar's stored fill is the starting point, so the display is set before a tween
 * changes it. The chosen GaugeMove carries the decision from the first step to the second, which
 * lets a caller put other work between them.
 */
#include "game/components/distribution/GaugeChange.h"

#include <utility>

#include "base/Dynamic.h"
#include "prism/Vector.h"
#include "ui/FillBar.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::distribution {

namespace {

void tweenFill(const std::shared_ptr<ui::FillBar>& bar, double target, double duration,
               std::function<void()> onComplete) {
    const auto handle =
        zoro::tween::Animate::tween(base::Dynamic(bar), duration, base::Dynamic::map({{"fillPercentage", target}}));
    // An empty callback is filtered out here, because calling an empty std::function throws.
    if (handle && onComplete) handle->onComplete([done = std::move(onComplete)] { done(); });
}

}  // namespace

GaugeMove showGaugeMove(const GaugeBars& bars, double target) {
    const double from = bars.main->get_fillPercentage();
    if (target > from) {
        bars.loss->hide();
        bars.gain->show();
        bars.gain->set_fillPercentage(from);
        return GaugeMove::gain;
    }
    if (from > target) {
        bars.loss->show();
        bars.gain->hide();
        bars.loss->set_fillPercentage(from);
        return GaugeMove::loss;
    }
    // No change: neither the gain nor the loss is drawn; left as it was
    // built, the loss bar showed as a red box beside an unmoved gauge.
    bars.loss->hide();
    bars.gain->hide();
    return GaugeMove::none;
}

void tweenGaugeMove(const GaugeBars& bars, GaugeMove move, double target, double duration,
                    std::function<void()> onComplete) {
    if (move == GaugeMove::gain)
        tweenFill(bars.gain, target, duration, std::move(onComplete));
    else if (move == GaugeMove::loss)
        tweenFill(bars.main, target, duration, std::move(onComplete));
}

GaugeMove startGaugeMove(const GaugeBars& bars, double target, double duration, std::function<void()> onComplete) {
    // On a loss the tween changes the very fill this reads, so the order matters.
    const GaugeMove move = showGaugeMove(bars, target);
    tweenGaugeMove(bars, move, target, duration, std::move(onComplete));
    return move;
}

double segmentMiddle(const ui::FillBar& bar, double from, double to) {
    const auto pos = bar.get_pos();
    // With x 10, width 200 and fills 0.2 and 0.6, the middle is 10 + 200 * 0.4 = 90. Swapping the
    // two fills gives the same point.
    return (pos ? pos->x : 0.0) + bar.get_maxWidth() * (from + (to - from) * 0.5);
}

}  // namespace game::components::distribution
