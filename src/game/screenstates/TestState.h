#pragma once
// A developer's screen for trying the rebel and loyalist opinion window
// without playing a week: it hands the week's articles to the journalists,
// sets fixed results for the week and plays the window's animation once. It
// has no way out; the program is left by closing its window.

#include "base/Dynamic.h"
#include "game/screenstates/ScreenState.h"

namespace game::screenstates {

class TestState final : public ScreenState {
    BASE_REFLECTED(TestState)
public:
    static constexpr int REBEL_DELTA = 100;
    static constexpr int LOYALIST_DELTA = 200;
    static constexpr double OPINION_FILL = 0.3215;

    // Options: machine (unused: the screen requests no other).
    explicit TestState(const base::Dynamic& options);

    void onenter(const base::Dynamic& data) override;
    void onleave(const base::Dynamic& /*data*/) override {}
    void update(double /*dt*/) override {}
    void onkeyup(const zoro::EngineKeyEvent& /*event*/) override {}
    void onCompleteLoad(const base::Dynamic& data);
    // The finish callback of the animation.
    void dummyFunction() {}
};

}  // namespace game::screenstates
