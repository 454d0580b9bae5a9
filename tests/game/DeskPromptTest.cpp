// The desk's modal prompts (refusal, yes/no questions, no content) blocking
// the rest of the scene and answering, and the one-shot message notice.

#include <gtest/gtest.h>

#include <stdexcept>

#include "DeskObjects.h"
#include "game/components/MessagePrompt.h"
#include "game/components/MouseEvents.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/desk/DeskParts.h"
#include "game/components/desk/NoContentPrompt.h"
#include "game/components/desk/RefusePrompt.h"
#include "game/components/desk/YesNoPrompt.h"
#include "ui/SpriteButton.h"
#include "zoro/Text.h"

namespace {

using deskobjects::Dynamic;
using deskobjects::Log;
using game::components::MouseEvents;
using namespace game::components::desk;

// False also means that the entity has no MouseEvents component at all, so a false alone does not
// prove that a prompt blocked it. The tests therefore also check for true before or after.
bool takesInput(const std::shared_ptr<zoro::Entity>& e) {
    const auto m = std::dynamic_pointer_cast<MouseEvents>(e->get("MouseEvents"));
    return m && m->get_allowInput();
}

struct DeskPrompts : deskobjects::DeskObjectsTest {
    std::shared_ptr<zoro::Sprite> desk;

    // The button hook has to be set before a test builds a prompt: without MouseEvents on the
    // buttons, takesInput would answer false for them even while the prompt is open.
    void SetUp() override {
        deskobjects::DeskObjectsTest::SetUp();
        ui::SpriteButton::attach_router_components = [](ui::SpriteButton& b) {
            b.add(std::make_shared<MouseEvents>());
            b.add(std::make_shared<game::components::ReturnToOriginDrop>());
        };
        // Stands for the rest of the scene. It is 50 by 50 and centred on (100, 100), the point
        // the notice test presses.
        desk = sprite("handbook", 100, 100, 50, 50);
        desk->add(std::make_shared<MouseEvents>());
    }
    void TearDown() override {
        // The hook is static and outlives the fixture, so it is cleared here to keep it out of
        // other tests.
        ui::SpriteButton::attach_router_components = nullptr;
        deskobjects::DeskObjectsTest::TearDown();
    }
    // Fires the event straight on the button, with no cursor position or hit test. A click on a
    // hidden button must therefore be refused on the button's side.
    static void release(const std::shared_ptr<ui::SpriteButton>& b) {
        b->events->fire("mouse.on_release", Dynamic::null());
    }
};

TEST_F(DeskPrompts, TheRefusalBlocksTheDeskAndAnswersBeforeClosing) {
    auto entity = sprite("refuse_prompt", 480, 270, 200, 110);
    entity->set_depth(30);
    auto prompt = std::make_shared<RefusePrompt>();
    entity->add(prompt);
    scene->init();
    prompt->hide();
    // A name is already set before the first show; show(2) then replaces it.
    EXPECT_EQ(prompt->journalistName()->get_text(), "Olric:");
    EXPECT_EQ(prompt->forceButton()->get_depth(), 31);
    // The force button is placed by its centre, the give-in button by its corner.
    EXPECT_EQ(prompt->forceButton()->get_origin()->x, 28);
    // Both frames are 56 wide in the test atlas, so a centred origin is 56 / 2 = 28 and a corner
    // origin is 0.
    EXPECT_EQ(prompt->giveInButton()->get_origin()->x, 0);
    EXPECT_FALSE(takesInput(prompt->forceButton()));

    prompt->show(2);
    EXPECT_EQ(prompt->journalistName()->get_text(), "Ruud:");
    EXPECT_TRUE(entity->get_visible());
    EXPECT_FALSE(takesInput(desk));
    EXPECT_TRUE(takesInput(prompt->forceButton()));
    EXPECT_TRUE(takesInput(prompt->giveInButton()));

    // Hover tints.
    prompt->forceButton()->events->fire("mouse.on_enter", Dynamic::null());
    EXPECT_EQ(prompt->forceButton()->get_color()->r, 0);
    prompt->forceButton()->events->fire("mouse.on_exit", Dynamic::null());
    EXPECT_DOUBLE_EQ(prompt->forceButton()->get_color()->r, 66.0 / 255);

    // The callback runs while the prompt is still open; then it closes.
    bool visibleInCallback = false;
    int older = 0;
    // The callback is a single slot: the second assignment replaces this one, so older stays 0
    // after the click.
    prompt->onGiveIn = [&] { ++older; };
    prompt->onGiveIn = [&] { visibleInCallback = entity->get_visible(); };
    release(prompt->giveInButton());
    EXPECT_TRUE(visibleInCallback);
    EXPECT_EQ(older, 0);
    EXPECT_FALSE(entity->get_visible());
    EXPECT_FALSE(prompt->giveInButton()->get_visible());
    EXPECT_FALSE(prompt->giveInButton()->get_active());
    EXPECT_TRUE(takesInput(desk));

    // Without a callback force only closes; a hidden button is deaf.
    prompt->show(0);
    release(prompt->forceButton());
    EXPECT_FALSE(entity->get_visible());
    EXPECT_TRUE(takesInput(desk));
    // The callback from the first click is still assigned and left the flag true. Once the flag is
    // cleared, it can only stay false if the hidden button ignores the release.
    visibleInCallback = false;
    release(prompt->giveInButton());
    EXPECT_FALSE(visibleInCallback);
}

TEST_F(DeskPrompts, ARefusalForNoJournalistFailsWithTheBackgroundShown) {
    auto entity = sprite("refuse_prompt");
    auto prompt = std::make_shared<RefusePrompt>();
    entity->add(prompt);
    prompt->hide();
    try {
        prompt->show(4);
        // Reached only when show returns normally. The try block is used instead of EXPECT_THROW
        // so that the message can be compared too.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find journalist!");
    }
    // The error comes after the prompt is made visible but before the name changes, so a caller
    // that catches it is left with an open prompt showing the earlier name.
    EXPECT_TRUE(entity->get_visible());
    EXPECT_TRUE(prompt->journalistName()->get_visible());
    EXPECT_EQ(prompt->journalistName()->get_text(), "Olric:");
}

TEST_F(DeskPrompts, AYesNoPromptClosesBeforeItsCallbackRuns) {
    auto prompt = zoro::Entity::create<NotEveryEmployeePrompt>();
    scene->init();
    prompt->hide();
    EXPECT_EQ(prompt->get_name(), "not_every_employee_prompt");
    EXPECT_EQ(prompt->get_depth(), 500);
    EXPECT_EQ(prompt->get_pos()->x, 480);
    EXPECT_EQ(prompt->get_scale()->x, 2);
    EXPECT_EQ(prompt->get_origin()->x, 100);  // 201 wide: cut to whole pixels
    EXPECT_EQ(prompt->noButton()->get_depth(), 501);

    prompt->show();
    EXPECT_FALSE(takesInput(desk));
    EXPECT_TRUE(takesInput(prompt->yesButton()));
    // Both flags start at the opposite of what is expected, so a callback that never runs fails
    // the test. The order is the reverse of the refusal prompt's: here the desk is awake again by
    // the time the callback runs.
    bool sceneAwake = false, visible = true;
    prompt->onNo = [&] {
        sceneAwake = takesInput(desk);
        visible = prompt->get_visible() || prompt->noButton()->get_visible();
    };
    release(prompt->noButton());
    EXPECT_TRUE(sceneAwake);
    EXPECT_FALSE(visible);

    prompt->show();
    release(prompt->yesButton());  // no onYes: only closes
    EXPECT_FALSE(prompt->get_visible());
    EXPECT_TRUE(takesInput(desk));
}

// The desk wakes every entity whenever an object is put away: a hidden
// prompt's buttons must stay out of the router's reach all the same.
TEST_F(DeskPrompts, AHiddenYesNoPromptTakesNoClickAfterTheDeskWakes) {
    auto prompt = zoro::Entity::create<NotEveryEmployeePrompt>();
    scene->init();
    prompt->hide();
    bool answered = false;
    prompt->onYes = [&] { answered = true; };
    fireOnEveryEntity("activate");
    for (const auto& button : {prompt->noButton(), prompt->yesButton()}) EXPECT_FALSE(button->get_active());
    release(prompt->yesButton());
    EXPECT_FALSE(answered);

    // The same callback now answers, which shows that the silence above came from the hidden state
    // and not from a missing handler.
    prompt->show();
    EXPECT_TRUE(prompt->yesButton()->get_active());
    release(prompt->yesButton());
    EXPECT_TRUE(answered);
    EXPECT_FALSE(prompt->yesButton()->get_active());
}

TEST_F(DeskPrompts, TheLayoutPromptIsBuiltHiddenWithoutTouchingTheScene) {
    scene->init();
    // Recording starts before the prompt is built, so it covers the entities already in the scene,
    // and an event sent to them during construction would appear in the log.
    recordEveryone({"activate", "inactivate"});
    auto prompt = zoro::Entity::create<LayoutNotFullPrompt>();
    scene->handle_delayed_additions();
    EXPECT_EQ(take(), Log{});
    EXPECT_FALSE(prompt->get_visible());
    EXPECT_FALSE(prompt->noButton()->get_visible());
    EXPECT_FALSE(prompt->yesButton()->get_visible());
    EXPECT_FALSE(takesInput(prompt->noButton()));
    EXPECT_EQ(prompt->noButton()->get_pos()->x, 115);
    EXPECT_EQ(prompt->yesButton()->get_pos()->x, 50);
    // The frame is 181 wide: half is 90.5, cut to 90.
    EXPECT_EQ(prompt->get_origin()->x, 90);
}

TEST_F(DeskPrompts, TheNoContentPromptNamesTheJournalistAndOkCloses) {
    auto prompt = zoro::Entity::create<NoContentPrompt>();
    scene->init();
    prompt->hide();
    EXPECT_FALSE(prompt->okButton()->get_active());
    prompt->show(1);
    EXPECT_EQ(prompt->journalistName()->get_text(), "Olric:");
    EXPECT_TRUE(prompt->okButton()->get_active());
    EXPECT_FALSE(takesInput(desk));
    release(prompt->okButton());
    EXPECT_FALSE(prompt->get_visible());
    EXPECT_FALSE(prompt->okButton()->get_active());
    EXPECT_TRUE(takesInput(desk));
    // A negative index throws the same exception type as the refusal prompt does for index 4.
    EXPECT_THROW(prompt->show(-1), std::runtime_error);
}

TEST_F(DeskPrompts, ANoticeHidesOnTheNextPressWhichStillReachesTheDesk) {
    auto notice = sprite("no_papers_prompt", 480, 270, 200, 80);
    notice->add(std::make_shared<game::components::MessagePrompt>());
    notice->set_visible(false);
    recordMouse(desk);
    scene->init();
    scene->reset();
    // Delivers the press by two routes, the scene's mousedown event and the fixture's press(), so
    // one call can both close the notice and reach the handbook.
    const auto pressAt = [&](double x, double y) {
        moveTo(x, y);
        frame();
        auto e = button(1);
        scene->emit(zoro::EngineEvent::mousedown, Dynamic(e));
        press();
    };
    // A press while the notice is hidden must leave it hidden.
    pressAt(100, 100);
    EXPECT_FALSE(notice->get_visible());

    // Hiding a hidden notice does no harm, and two shows in a row, with or without a payload,
    // still need only one press to close.
    notice->events->fire("hide", Dynamic::null());
    notice->events->fire("show", Dynamic(42));
    notice->events->fire("show", Dynamic::null());
    EXPECT_TRUE(notice->get_visible());
    // Drops what the first press logged, so the final check sees the second press alone.
    take();
    pressAt(100, 100);
    EXPECT_FALSE(notice->get_visible());
    EXPECT_EQ(take(), (Log{"handbook mouse.on_press event"}));
}

}  // namespace
