// The click-to-advance screens: the splash's three logos and the intro's
// five pictures, their cooldowns, their final fades and where they lead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "ScreenSupport.h"
#include "autoplay/GameView.h"
#include "game/GameRandom.h"
#include "game/ParcelManager.h"
#include "game/screenstates/IntroState.h"
#include "game/screenstates/SplashState.h"
#include "kiln/input/Keys.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"

using namespace screentest;
using game::autoplay::pressCooldown;
using game::screenstates::IntroState;
using game::screenstates::SplashState;

namespace {

// Compared as whole text, so the key order and the spacing count as much as the values.
constexpr const char* MENU_ENTRY =
    R"(LoadingState enter {"bundle":"MENU","enter_with":{"data":null,"new_game":true},"to_load":"MenuState"})";

// Records the change of screen asked for, with the bundle by its name.
struct Loading : Target {
    using Target::Target;
    // Stands in the machine under the name of the loading screen, so a request ends as a line in
    // the log. The bundle is an opaque handle and has to become a word before the data can be
    // compared as text.
    void onenter(const Dynamic& data) override {
        Dynamic copy = Dynamic::map();
        // Fills a separate map, so that replacing the bundle below leaves the caller's data as it
        // was.
        for (const auto& [k, v] : data.as_map()) copy.set(k, v);
        const auto b = data.get("bundle").as<game::Bundle>();
        using PM = game::ParcelManager;
        // A bundle that is neither of the two becomes "other", which makes the comparison in the
        // test fail visibly.
        copy.set("bundle", b == PM::MENU_BUNDLE ? "MENU" : b == PM::DESK_BUNDLE ? "DESK" : "other");
        log.push_back(name + " enter " + base::json::stringify(copy));
    }
};

struct ClickScreens : ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        machine->add(std::make_shared<Loading>(log, "LoadingState"));
    }
};

// The atlas has to be in place before the state is entered, as entry builds the logos from its
// frames. The tests therefore start with the splash already showing and its first cooldown
// running.
struct SplashTest : ClickScreens {
    std::shared_ptr<SplashState> splash;
    void SetUp() override {
        ClickScreens::SetUp();
        addAtlas("splash", {{"1", 100, 40}, {"2", 160, 30}, {"3", 160, 30}});
        splash = add<SplashState>();
        machine->set("SplashState");
    }
    // The opacity of the three logos in percent, in order: "0 100 0" means that the second alone
    // is visible.
    std::string shown() {
        return std::to_string(base::to_int(alpha(splash->m_introSprite) * 100)) + " " +
               std::to_string(base::to_int(alpha(splash->m_secondSprite) * 100)) + " " +
               std::to_string(base::to_int(alpha(splash->m_thirdSprite) * 100));
    }
};

TEST_F(SplashTest, EntryLaysTheLogosOutAndFadesTheFirstIn) {
    const auto first = sprite("intro_sprite");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, splash->m_introSprite);
    // The centre of the 960 x 540 window; the origin below is half of the 100 x 40 frame, so the
    // logo is centred on it.
    EXPECT_EQ(first->get_pos()->x, 480);
    EXPECT_EQ(first->get_pos()->y, 270);
    EXPECT_EQ(first->get_origin()->x, 50);
    EXPECT_EQ(first->get_origin()->y, 20);
    EXPECT_EQ(first->get_scale()->x, 2);
    EXPECT_EQ(first->get_uv()->x, 0);
    // Frames lie side by side in the order given: 100 + 160 puts the third at 260.
    EXPECT_EQ(sprite("third_sprite")->get_uv()->x, 260);
    EXPECT_EQ(sprite("third_sprite")->get_size()->x, 160);
    EXPECT_EQ(shown(), "100 0 0");

    const auto fade = sprite("fade_sprite");
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->get_depth(), 500);
    EXPECT_FALSE(fade->get_texture());
    EXPECT_EQ(fade->get_size()->x, 1920) << "the window width times the ratio 2";
    EXPECT_EQ(fade->get_size()->y, 1080);
    EXPECT_DOUBLE_EQ(fade->get_color()->r * 255, 25);
    EXPECT_EQ(alpha(fade), 1);
    // Halfway through the 2 s fade. The 1.05 s that follow bring the total to 2.05, a little past
    // the end, so that frame steps can't leave it just short.
    run(1);
    EXPECT_GT(alpha(fade), 0);
    run(1.05);
    EXPECT_EQ(alpha(fade), 0) << "2 s times the tween scale";
}

TEST_F(SplashTest, ClicksRunTheStepsOnlyAfterTheCooldownThenFadeToTheMenu) {
    // The scripted player reads the cooldown through the screen machine.
    EXPECT_DOUBLE_EQ(pressCooldown(machine), 0.7);
    // Pressed while locked but released once the cooldown is spent: the count stays 0 because the
    // lock is judged at the press, not at the release.
    splash->onmousedown(button(1));
    run(0.72);
    EXPECT_EQ(pressCooldown(machine), 0) << "spent, and never below zero";
    splash->onmouseup(button(1));
    EXPECT_EQ(splash->numActionList, 0) << "a press in the first 0.7 s is forgotten, and so is its release";
    for (int other : {2, 3}) {
        click(*splash, other);
        EXPECT_EQ(splash->numActionList, 0) << "button " << other;
    }
    splash->onmousedown(button(1));
    splash->onmouseup(button(3));
    EXPECT_EQ(splash->numActionList, 0) << "the release of another button leaves the press waiting";
    splash->onmouseup(button(1));
    EXPECT_EQ(splash->numActionList, 1);
    EXPECT_DOUBLE_EQ(pressCooldown(machine), 0.7) << "a step locks the next press";

    click(*splash);
    EXPECT_EQ(splash->numActionList, 1) << "within 0.7 s of a step";
    run(0.8);
    click(*splash);
    EXPECT_EQ(splash->numActionList, 1) << "step 1 is still running: nothing waits";
    // 0.8 + 1.25 = 2.05 s into the step: the first logo's 2 s fade out is over and the second's
    // fade in has barely begun. The next 2.05 s complete it, 4.1 s in all.
    run(1.25);
    EXPECT_EQ(alpha(splash->m_introSprite), 0);
    EXPECT_LT(alpha(splash->m_secondSprite), 0.2);
    run(2.05);
    EXPECT_EQ(shown(), "0 100 0");

    click(*splash);
    EXPECT_EQ(splash->numActionList, 2);
    run(4.1);
    EXPECT_EQ(shown(), "0 0 100");
    click(*splash);  // step 3 changes nothing
    EXPECT_EQ(splash->numActionList, 3);
    EXPECT_EQ(shown(), "0 0 100");
    // Step 3 locked the next press too, so this wait is needed before the click that begins the
    // fade.
    run(0.8);

    click(*splash);
    run(1);
    const double half = alpha(sprite("fade_sprite"));
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 1);
    click(*splash);  // no cooldown after the fade began: it starts again
    EXPECT_TRUE(take().empty());
    // Counted from the second click. The first fade would have ended about 1 s into this wait, so
    // a single entry shows that the restart replaced it.
    run(2.05);
    EXPECT_EQ(take(), (Log{MENU_ENTRY})) << "requested once, when the last fade completes";
    run(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(SplashTest, AClickDuringTheSecondStepFadesOutToTheMenu) {
    // Halves the tweens: a step takes 2 s instead of 4, the final fade 1 s instead of 2.
    GlobalVars::TWEEN_SCALE = 0.5;
    run(0.72);
    click(*splash);
    run(2.05);  // step 1 takes 2 x 2 s x 0.5
    EXPECT_EQ(shown(), "0 100 0");
    click(*splash);
    run(0.8);
    // 0.8 s into step 2, past the cooldown but with the step still running. During step 1 such a
    // click is dropped; here it begins the final fade. That ends by 0.8 + 1.05 = 1.85 s, before
    // the step's 2 s are up.
    click(*splash);
    run(1.05);
    EXPECT_EQ(take(), (Log{MENU_ENTRY}));
    EXPECT_LT(alpha(splash->m_thirdSprite), 1) << "the third logo never finished fading in";
    // Keys do nothing.
    splash->onkeyup(key(kiln::system::input::Keycodes::f12));
    EXPECT_TRUE(take().empty());
}

// Enters no state in SetUp, since the tests differ in the entry data and one must set the random
// source first. The order of the frames matters: five pictures 30 wide take 0 to 149, so the noise
// frames start at 150.
struct IntroTest : ClickScreens {
    std::shared_ptr<IntroState> intro;
    void SetUp() override {
        ClickScreens::SetUp();
        std::vector<FrameSpec> frames;
        for (const char* n : {"1", "2", "3", "4", "5"}) frames.push_back({n, 30, 18});
        for (const char* n : {"noise/0", "noise/1", "noise/2", "noise/3"}) frames.push_back({n, 30, 18});
        frames.push_back({"dark_frame", 48, 27});
        addAtlas("intro", frames);
        intro = add<IntroState>();
    }
    // Tells which picture is showing: 0 for the first, 30 for the second, up to 120 for the fifth.
    double pictureX() const { return intro->m_introSprite->get_uv()->x; }
};

TEST_F(IntroTest, ClicksShowTheNextPicturesThenTheFadeStartsTheDeskOnce) {
    machine->set("IntroState", Dynamic::map({{"data", Dynamic::null()}, {"new_game", true}}));
    EXPECT_EQ(player->played, (Log{"volume projector 0.5", "projector"}));
    EXPECT_EQ(pictureX(), 0);
    const auto root = scene->get("root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->get_scale()->x, 2);
    EXPECT_EQ(sprite("dark_frame")->get_transform()->get_parent(), root->get_transform());

    click(*intro);
    EXPECT_EQ(pictureX(), 0) << "the first 0.7 s";
    run(0.72);
    // If the second click counted, the first pass would already read 60.
    for (double x : {30, 60, 90, 120}) {
        click(*intro);
        click(*intro);  // a second click within the cooldown
        EXPECT_EQ(pictureX(), x);
        EXPECT_DOUBLE_EQ(pressCooldown(machine), 0.7);
        run(0.72);
    }
    // The fifth picture is showing, so with none left to turn to this click begins the fade.
    click(*intro);
    run(1);
    click(*intro);  // restarts the fade
    run(2.05);
    EXPECT_EQ(take(), (Log{R"(LoadingState enter {"bundle":"DESK","enter_with":{"data":null,"new_game":true},)"
                           R"("show_load":false,"to_load":"DeskState"})"}));
    run(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(IntroTest, F12GoesToTheMenuAndAFadeUnderWayNoLongerStartsTheDesk) {
    machine->set("IntroState");
    run(0.72);
    for (int i = 0; i < 4; ++i) {
        click(*intro);
        run(0.72);
    }
    click(*intro);  // the final fade
    intro->onkeyup(key(kiln::system::input::Keycodes::f11));
    EXPECT_TRUE(take().empty());
    intro->onkeyup(key(kiln::system::input::Keycodes::f12));
    EXPECT_EQ(take(), (Log{R"(LoadingState enter {"bundle":"MENU","to_load":"MenuState"})"}));
    // Longer than the 2 s fade, so one still alive would have asked for the desk by now.
    run(3);
    EXPECT_TRUE(take().empty());

    // A later visit goes on with the timers left: the first click counts at once.
    scene->empty();
    machine->set("IntroState");
    click(*intro);
    // The pictures start over on entry, although the cooldown doesn't: the earlier visit had
    // reached 120.
    EXPECT_EQ(pictureX(), 30);
}

TEST_F(IntroTest, NoiseAndShakeNeverRepeatTheirLastDrawNorDrawOnTheContentSource) {
    // Over 200 draws of 16 noise indices and 25 shake pairs, a plain random
    // source repeats itself often enough for the screen to have to draw again.
    // The draws come from the intro's own source: how many a run makes depends
    // on its frame rate, and the content chooser's draws must not.
    int contentDraws = 0;
    // A fixed seed keeps the run repeatable. The counter goes up with a draw from the content
    // source, and it is installed before entry so that draws made on entering count as well.
    std::mt19937 source(7);
    GameRandom::setSource([&] { return ++contentDraws, static_cast<std::uint32_t>(source()); });
    machine->set("IntroState");
    std::set<int> xs;
    int noises = 0, hidden = 0;
    for (int i = 0; i < 200; ++i) {
        // Taken before the frame, to compare with what the 0.1 s step draws anew.
        const int last_noise = intro->m_lastNoiseIndex;
        const std::pair<int, int> last_shake = {intro->m_lastShakeX, intro->m_lastShakeY};
        frame(0.1);
        EXPECT_NE(intro->m_lastNoiseIndex, last_noise);
        EXPECT_NE(std::make_pair(intro->m_lastShakeX, intro->m_lastShakeY), last_shake);
        EXPECT_NE(intro->m_lastShakeX, -1);
        EXPECT_LE(std::abs(intro->m_lastShakeY), 2);
        xs.insert(intro->m_lastShakeX);
        // The shake is an offset from the resting centre, not from the last position, so the
        // picture can't drift away.
        EXPECT_EQ(intro->m_introSprite->get_pos()->x, 480 + intro->m_lastShakeX);
        EXPECT_EQ(intro->m_introSprite->get_pos()->y, 270 + intro->m_lastShakeY);
        const auto& noise = *intro->m_noiseSprite;
        // Just indices 0 to 3 have a frame; the other twelve hide the noise. Index 2, for example,
        // shows the frame at 150 + 60 = 210.
        if (intro->m_lastNoiseIndex < 4) {
            ++noises;
            EXPECT_TRUE(noise.get_visible());
            EXPECT_EQ(noise.get_uv()->x, 150 + 30 * intro->m_lastNoiseIndex);
            EXPECT_GE(noise.get_pos()->x, 0);
            EXPECT_LE(noise.get_pos()->x, 20);
        } else {
            ++hidden;
            EXPECT_FALSE(noise.get_visible());
        }
    }
    // Both branches must have been taken, or the checks inside them would have proved nothing.
    EXPECT_GT(noises, 0);
    EXPECT_GT(hidden, 0);
    // The sideways shake reaches all of these values, and -1 is not among them.
    EXPECT_EQ(xs, (std::set<int>{-2, 0, 1, 2}));
    EXPECT_EQ(contentDraws, 0);
}

}  // namespace
