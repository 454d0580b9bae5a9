/*
 * Fires the mouse router's named events on a sprite button's own bus and checks which callbacks
 * follow. The button listens only after start(), and stays silent while inactive or where a
 * callback is cleared. A static hook lets the game attach its router components to the buttons
 * that are built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VisualUISupport.h"
#include "ui/SpriteButton.h"
#include "zoro/Events.h"

namespace {

using namespace uitest;

struct SpriteButtonTest : VisualMouseScene {
    void TearDown() override {
        // The hook is static and one test stores a lambda there that refers to its local list, so
        // it must not survive that test.
        ui::SpriteButton::attach_router_components = nullptr;
        VisualMouseScene::TearDown();
    }
    std::shared_ptr<ui::SpriteButton> button() {
        auto b = zoro::Entity::create<ui::SpriteButton>(
            opts(Dynamic::map({{"name", "ok"},
                               {"texture", Dynamic(texture("ok.png", 32, 16))},
                               {"size", Dynamic(std::make_shared<prism::Vector>(32, 16))}})));
        // Recording starts before init, so the log would also show a callback that came too early.
        record(*b);
        return b;
    }
    // What the router fires on the button's bus.
    void fire(ui::SpriteButton& b, const std::string& name) { b.events->fire(name, Dynamic::map()); }
};

TEST_F(SpriteButtonTest, RouterEventsBecomeCallbacksOnceInitialised) {
    auto b = button();
    fire(*b, "mouse.on_enter");  // before init: nobody listens yet
    EXPECT_EQ(take(), Log{});
    start();
    // Five events give four entries, because a drag has no callback. No position is tested here
    // either: a press after an exit would still count.
    for (const char* name : {"mouse.on_enter", "mouse.on_press", "mouse.on_drag", "mouse.on_exit", "mouse.on_release"})
        fire(*b, name);
    EXPECT_EQ(take(), (Log{"enter", "down", "exit", "up"}));
}

TEST_F(SpriteButtonTest, AnInactiveButtonOrAClearedCallbackStaysSilent) {
    auto b = button();
    start();
    b->set_active(false);
    fire(*b, "mouse.on_exit");
    fire(*b, "mouse.on_press");
    EXPECT_EQ(take(), Log{});
    b->set_active(true);
    // Only the release callback is cleared. The "enter" that follows shows that the others still
    // work.
    b->set_onUp(nullptr);
    fire(*b, "mouse.on_release");
    fire(*b, "mouse.on_enter");
    EXPECT_EQ(take(), Log{"enter"});
}

TEST_F(SpriteButtonTest, TheGamesRouterComponentsAreAttachedToEveryBuiltButton) {
    std::vector<std::string> seen;
    // Set before the button is built, since the hook runs while a button is being brought up.
    ui::SpriteButton::attach_router_components = [&](ui::SpriteButton& b) {
        // The sprite is complete by then: the router tests its quad.
        seen.push_back(b.get_name() + (b.get_geometry() ? " with quad" : " without quad"));
    };
    auto b = button();
    start();
    // A single entry also shows that the hook ran once for the button, not again at a later step.
    EXPECT_EQ(seen, std::vector<std::string>{"ok with quad"});
}

TEST_F(SpriteButtonTest, ASpriteButtonNeedsOptions) {
    // Only the failure itself is fixed here, not its message or its exact type.
    EXPECT_THROW(zoro::Entity::create<ui::SpriteButton>(Dynamic()), std::exception);
}

}  // namespace
