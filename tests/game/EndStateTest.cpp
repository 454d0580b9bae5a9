// The ending screen: which of the four endings the scores and the calendar
// call for, its fade, the freeze and the way back to the menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArticleTables.h"
#include "ScreenSupport.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/screenstates/EndState.h"
#include "kiln/input/Keys.h"
#include "prism/Rectangle.h"

using namespace screentest;
using game::screenstates::EndState;

namespace {

// Every sprite the screen makes, whether or not the scores can choose it. visible() reports names
// in this order.
const std::vector<std::string> ENDINGS = {"bankrupt_ending", "good_ending_1", "good_ending_2", "bad_ending_1",
                                          "bad_ending_2"};

}  // namespace

// Enters the ending screen through the state machine with a chosen calendar and scores, in a game
// shortened to 6 weeks.
struct Ending : ScreenFixture {
    std::shared_ptr<EndState> end;

    void SetUp() override {
        ScreenFixture::SetUp();
        targets({"LoadingState"});
        // The frames lie left to right in this order, each 480 wide, which gives the uv.x values
        // checked below. There is none for the bankrupt ending.
        addAtlas("end", {{"demo_end", 480, 270},
                         {"good_ending_1", 480, 270},
                         {"bad_ending_1", 480, 270},
                         {"good_ending_2", 480, 270},
                         {"bad_ending_2", 480, 270}});
        WeekManager::MAX_NUM_WEEKS = 6;
        end = add<EndState>();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        // The week limit is static and would carry over into later tests, so it is put back.
        WeekManager::MAX_NUM_WEEKS = 10;
        WeekManager::Reset();
    }
    // Weeks left become a week number: with 6 weeks, 1 left is week 5, and -1 left is week 7, past
    // the end. Calendar and scores must be set before the machine enters the state, as the ending
    // is expected right after.
    void enter(int weeksLeft, int rebel, int loyalist) {
        articletables::goToWeek(WeekManager::MAX_NUM_WEEKS - weeksLeft);
        Profile::SetRebelScore(rebel);
        Profile::SetLoyalistScore(loyalist);
        machine->set("EndState", Dynamic::map({{"data", Dynamic::null()}, {"new_game", false}}));
    }
    std::vector<std::string> visible() const {
        std::vector<std::string> out;
        for (const auto& name : ENDINGS)
            if (sprite(name) && sprite(name)->get_visible()) out.push_back(name);
        return out;
    }
};

TEST_F(Ending, ScoresAndCalendarChooseTheEnding) {
    // The rows sit on the edges of the rules. With no week left, 190 rebel points divide good from
    // bad, whatever the loyalist score. With a week left the game ends only from 199 loyalist
    // points on, and 190 rebel points again choose between good and bad.
    const struct {
        int weeksLeft, rebel, loyalist;
        const char* ending;  // empty: none
    } cases[] = {
        {0, 190, 0, "good_ending_1"},
        {0, 189, 0, "bad_ending_1"},
        {0, 0, 250, "bad_ending_1"},
        {-1, 250, 0, "good_ending_1"},
        {1, 190, 199, "good_ending_2"},
        {1, 189, 199, "bad_ending_2"},
        {1, 250, 198, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.weeksLeft) + " " + std::to_string(c.rebel) + " " + std::to_string(c.loyalist));
        // Sprites of the previous row would otherwise still be found by name.
        scene->empty();
        enter(c.weeksLeft, c.rebel, c.loyalist);
        // All five sprites must exist on each entry, since visible() silently skips a missing one.
        for (const auto& name : ENDINGS) ASSERT_TRUE(sprite(name)) << name;
        EXPECT_EQ(visible(), c.ending[0] ? std::vector<std::string>{c.ending} : std::vector<std::string>{});
        EXPECT_EQ(end->checkWinConditions(), c.ending[0] != 0);
    }
}

TEST_F(Ending, EndingsShowTheirPicturesAndFadeIn) {
    // No week left and no points: bad_ending_1 is the one shown.
    enter(0, 0, 0);
    // Each ending shows the frame named after it, so the player sees which
    // one the scores chose; the bankrupt one, never chosen, the plain edition.
    const struct {
        const char* sprite;
        double x;
    } pictures[] = {{"bankrupt_ending", 0},
                    {"good_ending_1", 480},
                    {"bad_ending_1", 960},
                    {"good_ending_2", 1440},
                    {"bad_ending_2", 1920}};
    for (const auto& p : pictures) EXPECT_EQ(sprite(p.sprite)->get_uv()->x, p.x) << p.sprite;
    const auto shown = sprite("bad_ending_1");
    // At scale 2 the 480 wide picture spans 960, and centred on 480 it runs from 0 to 960.
    EXPECT_EQ(shown->get_pos()->x, 480);
    EXPECT_EQ(shown->get_origin()->x, 240);
    EXPECT_EQ(shown->get_scale()->x, 2);
    EXPECT_EQ(shown->get_depth(), 50);
    EXPECT_EQ(alpha(shown), 0);
    run(1);
    EXPECT_GT(alpha(shown), 0);
    EXPECT_LT(alpha(shown), 1);
    // The fade is still under way after 1 second and complete by 2.05.
    run(1.05);
    EXPECT_EQ(alpha(shown), 1);
}

TEST_F(Ending, ThePictureFollowsTheWindowToFullScreen) {
    enter(0, 200, 0);
    // The window changes first, then the state is told. The scale becomes 1920 / 480 = 1080 / 270
    // = 4.
    resize(1920, 1080);
    end->onWindowSized(sized(1920, 1080));
    const auto shown = sprite("good_ending_1");
    EXPECT_EQ(shown->get_pos()->x, 960);
    EXPECT_EQ(shown->get_pos()->y, 540);
    EXPECT_EQ(shown->get_scale()->x, 4);
    EXPECT_EQ(shown->get_scale()->y, 4);
}

TEST_F(Ending, AnyButtonAfterTheFreezeReturnsToTheMenu) {
    enter(0, 200, 0);
    // The freeze ends between 1.9 and 2.05 seconds: these clicks are ignored, the later mouse-up
    // is not.
    run(1.9);
    click(*end, 3);
    click(*end);
    EXPECT_TRUE(log.empty());
    end->onkeyup(key(kiln::system::input::Keycodes::f12));  // keys do nothing here
    EXPECT_TRUE(log.empty());
    run(0.15);
    end->onmouseup(button(3));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(R"("to_load":"MenuState")"), std::string::npos);

    // A new entry freezes again.
    take();
    scene->empty();
    enter(0, 200, 0);
    // No time has passed since this entry, so the wait served by the earlier one must not count.
    click(*end);
    EXPECT_TRUE(log.empty());
}
