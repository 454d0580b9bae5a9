// 10,000 concurrent tweens, stepped once per frame by the frame driver.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/Object.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace {

using zoro::tween::Animate;
using zoro::tween::animators::SimpleAnimator;

// A tween target reached by name through reflection: x and y as plain fields, alpha through its
// getter and setter, so a step exercises both kinds of access.
class Sprite : public base::Object {
    BASE_REFLECTED(Sprite)
public:
    double x = 0;
    double y = 0;
    double get_alpha() const { return alpha_; }
    void set_alpha(double a) { alpha_ = a; }

private:
    double alpha_ = 1;
};

const base::Reflection& Sprite::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Sprite", &base::Object::static_reflection());
        r.field("x", &Sprite::x).field("y", &Sprite::y).property("alpha", &Sprite::get_alpha, &Sprite::set_alpha);
        return r;
    }();
    return r;
}

// Simulated time in seconds, advanced by the measured loop and not reset between benchmarks.
double now = 0;
constexpr int kTweens = 10000;
constexpr double kFrame = 1.0 / 60;

// Steps the driver frame by frame; each tween repeats without end, so all of
// them stay running for the whole measurement.
template <class MakeTarget>
void run(benchmark::State& state, MakeTarget make_target) {
    SimpleAnimator::set_timestamp_source([] { return now; });
    std::vector<base::Dynamic> targets;
    targets.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        targets.push_back(make_target());
        // Durations run from 1.0 to 2.5 in steps of 0.25 (i = 6 gives 2.5, i = 7 is back to 1.0),
        // so the tweens do not all turn round on the same frame.
        Animate::tween(targets.back(), 1.0 + (i % 7) * 0.25, base::Dynamic::map({{"x", 100}, {"y", -50}, {"alpha", 0}}))
            ->reflect()
            .repeat();
    }
    for (auto _ : state) {
        // The clock moves first, by the same amount the driver is given, so both agree on the
        // elapsed time.
        now += kFrame;
        SimpleAnimator::on_internal_update(kFrame);
    }
    // Counted before the reset below, while the tweens are still registered.
    state.counters["tweens"] = static_cast<double>(SimpleAnimator::animatorsLength());
    state.SetItemsProcessed(state.iterations() * kTweens);
    Animate::reset();
    SimpleAnimator::on_internal_update(0);
    // Cleared last, so the zero-length update above still runs on the simulated clock.
    SimpleAnimator::set_timestamp_source(nullptr);
}

void BM_StepObjectTargets(benchmark::State& state) {
    run(state, [] { return base::Dynamic(std::make_shared<Sprite>()); });
}

// Same starting values as Sprite, but held in a map, so the two results compare map entries with
// reflected members.
void BM_StepRecordTargets(benchmark::State& state) {
    run(state, [] { return base::Dynamic::map({{"x", 0}, {"y", 0}, {"alpha", 1}}); });
}

}  // namespace

BENCHMARK(BM_StepObjectTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepRecordTargets)->Unit(benchmark::kMicrosecond);
