// Dragging papers between token stacks: releases drop the mouse stack's papers
// on the first registered stack within reach, else on the stack of the last
// pick-up. No stack selects papers, so a pick-up needs a stack that does.

#include <gtest/gtest.h>

#include "TokenSupport.h"
#include "game/unreached/TokenStackHandler.h"

using namespace tokentest;
using game::components::TokenStackHandler;

namespace {

// A stack that reports some of its papers selected, as a picking stack would.
struct SelectingStack : TokenStack {
    using TokenStack::TokenStack;
    // Set by a test to the number of papers a press should lift. Setting it moves nothing by
    // itself.
    int selected = 0;
    int get_numSelectedTokens() const override { return selected; }
};

// Sends mouse events to a TokenStackHandler and reads how many papers end up on which stack. A
// press moves the selected papers to the mouse stack, a move carries that stack along, and a
// release hands its papers to a stack within reach or back to where they were lifted. The mouse
// stack exists from the start, but each test has to pass it to the handler itself.
struct TokenStackHandlerTest : TokenFixture {
    std::shared_ptr<TokenStackHandler> handler;
    std::shared_ptr<TokenStack> mouseStack;

    void SetUp() override {
        TokenFixture::SetUp();
        const auto owner = entity("handler");
        handler = std::static_pointer_cast<TokenStackHandler>(owner->add(std::make_shared<TokenStackHandler>()));
        mouseStack = stackOn(entity("mouse_stack"));
        scene->init();
    }
    std::shared_ptr<SelectingStack> stackAt(const std::string& name, double x, double y, int count) {
        const auto print = game::ParcelManager::findTexturePackerBundle("print");
        auto stack = std::static_pointer_cast<SelectingStack>(
            entity(name, x, y)->add(std::make_shared<SelectingStack>(print->texture, print->packData, 0)));
        stack->setTokenCount(count);
        // Order of these calls matters: when several stacks are within reach, the one registered
        // first takes the papers.
        handler->addTokenStack(stack);
        return stack;
    }
    // Loads the mouse stack without a press, so the handler has no pick-up to remember and no
    // stack to send papers back to.
    void carry(int count) { mouseStack->setTokenCount(count); }
};

TEST_F(TokenStackHandlerTest, WithoutAMouseStackTheMouseChangesNothing) {
    const auto a = stackAt("a", 0, 0, 5000);
    // Papers are selected, so the press would lift 2000 of them if there were a mouse stack to put
    // them on.
    a->selected = 2000;
    mouse(zoro::EngineEvent::mousedown, 0, 0);
    mouse(zoro::EngineEvent::mouseup, 0, 0);
    EXPECT_EQ(a->get_tokenCount(), 5000);
}

TEST_F(TokenStackHandlerTest, TheMouseStackFollowsThePointer) {
    handler->setMouseTokenStack(mouseStack);
    mouse(zoro::EngineEvent::mousemove, 30, 45);
    EXPECT_EQ(mouseStack->get_entity()->get_pos()->x, 30);
    EXPECT_EQ(mouseStack->get_entity()->get_pos()->y, 45);
}

TEST_F(TokenStackHandlerTest, AReleaseDropsOnTheFirstStackWithinReach) {
    handler->setMouseTokenStack(mouseStack);
    const auto a = stackAt("a", 100, 0, 1000);
    const auto b = stackAt("b", 100, 10, 1000);
    // Reach is 40 and includes 40 itself. In the first case b is only 30 away and a is 40, yet a
    // takes the papers, so nearness does not decide.
    struct Case {
        double x, y;
        int a, b;
    };
    const Case cases[] = {
        {100, 40, 4000, 1000},     // exactly 40 from a: a, registered first, takes them
        {100, 50.01, 1000, 1000},  // 40.01 from b, farther from a: nobody
        {100, 50, 1000, 4000},     // exactly 40 from b
        {124, 32, 4000, 1000},     // 3-4-5 triangle: 40 from a
    };
    for (const Case& c : cases) {
        // Counts are set afresh for each case, since the previous release may have moved papers.
        a->setTokenCount(1000);
        b->setTokenCount(1000);
        carry(3000);
        mouse(zoro::EngineEvent::mouseup, c.x, c.y);
        EXPECT_EQ(a->get_tokenCount(), c.a) << c.x << "," << c.y;
        EXPECT_EQ(b->get_tokenCount(), c.b) << c.x << "," << c.y;
        // A sum of 2000 means neither stack gained, so the 3000 stay on the mouse. Otherwise the
        // release empties it.
        EXPECT_EQ(mouseStack->get_tokenCount(), c.a + c.b == 2000 ? 3000 : 0) << "kept only when nobody takes them";
    }
    a->clear();
    b->clear();
    mouseStack->clear();
}

TEST_F(TokenStackHandlerTest, APickUpRidesTheMouseAndGoesBackWhenDroppedFarAway) {
    handler->setMouseTokenStack(mouseStack);
    const auto a = stackAt("a", 0, 0, 5000);
    const auto b = stackAt("b", 200, 0, 1000);

    mouse(zoro::EngineEvent::mousedown, 0, 0);
    EXPECT_EQ(a->get_tokenCount(), 5000) << "nothing selected, nothing picked up";
    EXPECT_EQ(mouseStack->get_tokenCount(), 0);

    a->selected = 2000;
    mouse(zoro::EngineEvent::mousedown, 0, 0);
    // The fake count does not drop when papers are lifted, so it is reset by hand.
    a->selected = 0;
    EXPECT_EQ(a->get_tokenCount(), 3000);
    EXPECT_EQ(mouseStack->get_tokenCount(), 2000);

    // Out of reach of both stacks, the 2000 return to a, which remembers the lift: 3000 + 2000 =
    // 5000.
    mouse(zoro::EngineEvent::mouseup, 500, 500);
    EXPECT_EQ(a->get_tokenCount(), 5000);
    EXPECT_EQ(mouseStack->get_tokenCount(), 0);

    a->selected = 1000;
    mouse(zoro::EngineEvent::mousedown, 0, 0);
    a->selected = 0;
    // 10 away from b, so it takes the 1000 and the remembered stack a is not used.
    mouse(zoro::EngineEvent::mouseup, 210, 0);
    EXPECT_EQ(a->get_tokenCount(), 4000);
    EXPECT_EQ(b->get_tokenCount(), 2000);
    a->clear();
    b->clear();
}

TEST_F(TokenStackHandlerTest, AReleaseFarFromEveryStackBeforeAnyPickUpChangesNothing) {
    handler->setMouseTokenStack(mouseStack);
    const auto a = stackAt("a", 0, 0, 5000);
    carry(1000);
    mouse(zoro::EngineEvent::mouseup, 300, 300);
    EXPECT_EQ(a->get_tokenCount(), 5000);
    // The papers stay on the mouse stack and are not lost when there is nowhere to put them.
    EXPECT_EQ(mouseStack->get_tokenCount(), 1000);
    a->clear();
    mouseStack->clear();
}

TEST_F(TokenStackHandlerTest, RemovingTheHandlerEndsItsMouseSubscriptions) {
    // Passed in before the removal, so that a subscription left behind would move the stack to 30
    // and fail the check.
    handler->setMouseTokenStack(mouseStack);
    scene->get("handler")->remove("TokenStackHandler");
    mouse(zoro::EngineEvent::mousemove, 30, 45);
    EXPECT_EQ(mouseStack->get_entity()->get_pos()->x, 0);
}

}  // namespace
