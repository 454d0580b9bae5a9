/*
 * Checks that an ActionList works as a stack of callables: triggering removes and runs the newest,
 * popping hands it back without running it, and both are harmless on an empty list.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/action/ActionList.h"

namespace {

using game::action::ActionList;

TEST(ActionList, RunsAndPopsTheLastPushedStepFirst) {
    std::string ran;
    ActionList list;
    list.pushAction([&] { ran += "A"; });
    list.pushAction([&] { ran += "B"; });
    list.pushAction([&] { ran += "C"; });

    const auto c = list.popAction();
    EXPECT_EQ(ran, "") << "popping does not run";
    EXPECT_EQ(list.get_size(), 2);
    list.triggerNextAction();
    EXPECT_EQ(ran, "B");
    list.triggerNextAction();
    EXPECT_EQ(ran, "BA");
    EXPECT_EQ(list.get_size(), 0);
    c();
    EXPECT_EQ(ran, "BAC");

    list.triggerNextAction();  // an empty list runs nothing
    // What comes back from an empty list is an empty callable, which tests false.
    EXPECT_FALSE(list.popAction());
}

TEST(ActionList, AStepMayPushTheNextOneWhileItRuns) {
    std::string ran;
    ActionList list;
    list.pushAction([&] { ran += "2"; });
    list.pushAction([&] {
        ran += "1";
        // Lands on top of "2", so it runs next: 1, 1b, 2.
        list.pushAction([&] { ran += "1b"; });
    });
    list.triggerNextAction();
    list.triggerNextAction();
    list.triggerNextAction();
    EXPECT_EQ(ran, "11b2");
    EXPECT_EQ(list.get_size(), 0);
}

}  // namespace
