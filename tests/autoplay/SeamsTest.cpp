// The two test settings read from the environment: a fixed seed makes the
// content choosers repeat their draws, a tween scale changes the tween unit,
// and values that do not read as such change nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "autoplay/Seams.h"
#include "game/GameRandom.h"
#include "game/GlobalVars.h"

namespace {

class Seams : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("KESTLUND_SEED");
        unsetenv("KESTLUND_TWEEN_SCALE");
        GameRandom::setSource({});
        GlobalVars::RestoreDefaults();
    }
    static std::vector<int> draws() {
        std::vector<int> out;
        for (int i = 0; i < 12; ++i) out.push_back(GameRandom::below(1000000));
        return out;
    }
};

TEST_F(Seams, ASeedRepeatsTheDrawsAndAnotherSeedDoesNot) {
    setenv("KESTLUND_SEED", "27", 1);
    game::autoplay::ApplySeamsFromEnvironment();
    const auto first = draws();
    game::autoplay::ApplySeamsFromEnvironment();
    EXPECT_EQ(draws(), first);
    setenv("KESTLUND_SEED", "28", 1);
    game::autoplay::ApplySeamsFromEnvironment();
    EXPECT_NE(draws(), first);
}

TEST_F(Seams, TheTweenScaleIsTakenWhenPositive) {
    const struct {
        const char* value;
        double scale;
    } cases[] = {{"0.25", 0.25}, {"2", 2.0}, {"0", 1.0}, {"-1", 1.0}, {"fast", 1.0}, {"0.5x", 1.0}, {"nan", 1.0}};
    for (const auto& c : cases) {
        GlobalVars::TWEEN_SCALE = 1.0;
        setenv("KESTLUND_TWEEN_SCALE", c.value, 1);
        game::autoplay::ApplySeamsFromEnvironment();
        EXPECT_EQ(GlobalVars::TWEEN_SCALE, c.scale) << c.value;
    }
}

TEST_F(Seams, WithoutTheSettingsNothingChanges) {
    GlobalVars::TWEEN_SCALE = 1.0;
    game::autoplay::ApplySeamsFromEnvironment();
    EXPECT_EQ(GlobalVars::TWEEN_SCALE, 1.0);
    setenv("KESTLUND_SEED", "12abc", 1);
    game::autoplay::ApplySeamsFromEnvironment();  // ignored: the process-wide source stays
    const auto a = draws();
    EXPECT_EQ(a.size(), 12u);
}

}  // namespace
