// The desk's small panels that play never builds: the reputation bar, the
// tutorial overlay and the tooltip.

#include <gtest/gtest.h>

#include <stdexcept>

#include "../DeskObjectsSupport.h"
#include "game/ParcelManager.h"
#include "game/unreached/RepBar.h"
#include "game/unreached/Tooltip.h"
#include "game/unreached/TutorialOverlay.h"
#include "kiln/input/Keys.h"
#include "ui/FillBar.h"
#include "ui/Window.h"
#include "zoro/Scene.h"
#include "zoro/Text.h"

namespace {

using desktest::Dynamic;
using game::ParcelManager;
using game::components::RepBar;
using game::components::Tooltip;
using game::components::TutorialOverlay;

using DeskPanels = desktest::AssetDeskFixture;

// The vertical scale is -0.47 for each percent, with the value held to 0..100: 50 gives -23.5,
// while 150 gives the same -47 as 100 and -3 gives 0. The minus sign makes the bar grow upward.
TEST_F(DeskPanels, ReputationBarScalesItsSpriteUpwardByPercent) {
    auto bar = sprite("rep", 0, 0, 4, 1);
    // A horizontal scale other than 1 makes it visible if the bar were to overwrite it.
    bar->get_scale()->set_xy(3, 1);
    auto rep = std::static_pointer_cast<RepBar>(bar->add(std::make_shared<RepBar>()));
    struct Case {
        int value;
        double scaleY;
    } cases[] = {{0, 0}, {1, -0.47}, {50, -23.5}, {100, -47}, {150, -47}, {-3, 0}};
    for (const Case& c : cases) {
        rep->setFillPercentage(c.value);
        EXPECT_NEAR(bar->get_scale()->y, c.scaleY, 1e-9) << c.value;
    }
    EXPECT_DOUBLE_EQ(bar->get_scale()->x, 3);

    // Off its sprite it changes nothing.
    bar->remove("RepBar");
    auto loose = std::make_shared<RepBar>();
    // The last case left the sprite at 0, and 80 percent would have moved it to -37.6.
    loose->setFillPercentage(80);
    EXPECT_NEAR(bar->get_scale()->y, 0, 1e-9);
}

// Builds the overlay from the desk bundle and sends it key events through the scene, the way it
// hears them in the tests below. The component is kept in `overlay`, so it can still be asked
// about its image after it is removed from the holder.
struct Overlay : DeskPanels {
    std::shared_ptr<zoro::Entity> holder;
    std::shared_ptr<TutorialOverlay> overlay;

    void make() {
        holder = sprite("desk_holder");
        const auto desk = ParcelManager::findTexturePackerBundle("desk");
        // The offset (10, -5) is in unscaled units; the overlay doubles it to (20, -10) when it
        // places the image.
        overlay = std::static_pointer_cast<TutorialOverlay>(holder->add(std::make_shared<TutorialOverlay>(
            desk->packData, desk->texture, "tutorials/tutorial_articles", std::make_shared<prism::Vector>(10, -5))));
        scene->init();
    }
    // The keycode travels inside an event object wrapped in a Dynamic, and `event` tells key down
    // from key up.
    void key(int event, int keycode) {
        auto e = std::make_shared<zoro::EngineKeyEvent>();
        e->keycode = keycode;
        scene->emit(event, Dynamic(e));
    }
    void press(int keycode = kiln::system::input::Keycodes::tab) { key(zoro::EngineEvent::keydown, keycode); }
    void release(int keycode = kiln::system::input::Keycodes::tab) { key(zoro::EngineEvent::keyup, keycode); }
    bool shown() const { return overlay->sprite()->get_visible(); }
};

TEST_F(Overlay, TabHoldsTheImageUpCentredAndShiftedByTheScaledOffset) {
    make();
    const auto& image = overlay->sprite();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_scene(), scene);
    EXPECT_EQ(image->get_name(), "tutorials/tutorial_articles");
    // Half of the 960 x 540 window plus the doubled offset gives (500, 260). With the origin at
    // half the image's size, that point is the image's middle.
    EXPECT_DOUBLE_EQ(image->get_pos()->x, 480 + 20);
    EXPECT_DOUBLE_EQ(image->get_pos()->y, 270 - 10);
    EXPECT_DOUBLE_EQ(image->get_scale()->x, 2);
    EXPECT_DOUBLE_EQ(image->get_origin()->x, image->get_size()->x / 2);
    EXPECT_DOUBLE_EQ(image->get_depth(), 1000);
    EXPECT_FALSE(shown());

    press(kiln::system::input::Keycodes::space);
    EXPECT_FALSE(shown());
    press();
    EXPECT_TRUE(shown());
    // Other keys are ignored in both directions: letting go of space must not take down an image
    // that tab is holding up.
    release(kiln::system::input::Keycodes::space);
    EXPECT_TRUE(shown());
    release();
    EXPECT_FALSE(shown());
}

// "hide" blocks only the key down. The key up is still obeyed, otherwise an image that was up at
// that moment would stay up with no key to close it. "show" lets presses work again.
TEST_F(Overlay, HideStopsLaterPressesButLeavesAShownImageUpUntilRelease) {
    make();
    press();
    game::components::fireOn(holder, "hide");
    EXPECT_TRUE(shown());
    release();
    EXPECT_FALSE(shown());
    press();
    EXPECT_FALSE(shown());
    release();
    game::components::fireOn(holder, "show");
    press();
    EXPECT_TRUE(shown());
    // Takes the image down before the removal, so that the last check can only fail if the removed
    // overlay still hears the press.
    release();

    // Once removed it no longer hears the keys.
    holder->remove("TutorialOverlay");
    press();
    EXPECT_FALSE(shown());
}

struct TooltipTest : DeskPanels {
    std::shared_ptr<zoro::Sprite> target;
    std::shared_ptr<Tooltip> tip;

    // Numbers the targets, district_0 and district_1, because one test makes two tooltips in the
    // same scene.
    int made = 0;

    // Fills in a font when the options have none, since the tooltip cannot be built without one.
    // With `init` false the scene is not initialised, which is enough for reading the text and the
    // box's size.
    void make(Dynamic options, bool init = true) {
        if (!options.has("font")) options.set("font", Dynamic(ParcelManager::findFont("pagenumber")));
        target = sprite("district_" + std::to_string(made++));
        tip = std::static_pointer_cast<Tooltip>(target->add(std::make_shared<Tooltip>(options)));
        if (init) scene->init();
    }
    std::shared_ptr<ui::Window> box() const { return tip->get_window(); }
    // The box's size is in unscaled units and is drawn doubled, while its position is in window
    // pixels, so the size is doubled before the two are added.
    double boxW() const { return box()->get_size()->x * 2; }
    double boxH() const { return box()->get_size()->y * 2; }
    // Sends the mouse event straight to the target, so a test has to call moveTo as well if the
    // cursor's place matters.
    void enter() { game::components::fireOn(target, "mouse.on_enter"); }
    void exit() { game::components::fireOn(target, "mouse.on_exit"); }
};

TEST_F(TooltipTest, AFontIsRequired) {
    try {
        // Built directly, as make() would supply the missing font. The error comes from the
        // constructor, before any entity is involved.
        Tooltip tooltip(Dynamic::map({{"text", "x"}}));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tooltip:: Font is null");
    }
}

TEST_F(TooltipTest, ShowsBetweenEnterAndExitAtTheGivenPlaceWhenNotFollowing) {
    const auto pos = std::make_shared<prism::Vector>(30, 40);
    make(Dynamic::map({{"text", "Kestlund Harbour"}, {"pos", Dynamic(pos)}, {"follow_mouse", false}}));
    // A vector shared between two tooltips would be doubled a second time.
    EXPECT_DOUBLE_EQ(pos->x, 60);  // the caller's vector, scaled in place
    EXPECT_DOUBLE_EQ(pos->y, 80);
    EXPECT_FALSE(box()->get_visible());
    EXPECT_FALSE(box()->get_active());
    EXPECT_DOUBLE_EQ(box()->get_depth(), 499);

    // The cursor is far from (60, 80), so a box that followed it would show up in the position
    // checks after the update.
    moveTo(300, 300);
    enter();
    EXPECT_TRUE(tip->isShowing());
    EXPECT_TRUE(box()->get_visible());
    scene->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(box()->get_pos()->x, 60);
    EXPECT_DOUBLE_EQ(box()->get_pos()->y, 80);
    exit();
    EXPECT_FALSE(box()->get_visible());
    EXPECT_FALSE(box()->get_active());
    EXPECT_FALSE(tip->isShowing());
}

TEST_F(TooltipTest, LongTextWrapsAndTheBoxGrowsToFitIt) {
    make(Dynamic::map({{"text", "Short"}}), false);
    const double oneLine = box()->get_size()->y;
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "harbour ";
    make(Dynamic::map({{"text", longText}}), false);
    // Wrapping puts line breaks into the text itself. The input has none, only 12 words of 8
    // characters with their spaces.
    EXPECT_NE(tip->text().find('\n'), std::string::npos);
    EXPECT_GT(box()->get_size()->y, oneLine);
    EXPECT_LE(box()->get_size()->x, Tooltip::TOOLTIP_WIDTH + 6 + 1);
}

TEST_F(TooltipTest, FollowsTheMouseAndStaysInsideTheWindow) {
    make(Dynamic::map({{"text", "Kestlund Harbour"}}));
    moveTo(100, 120);
    enter();
    // The box sits 10 pixels right of and below the cursor, and is already there on enter, before
    // any update.
    EXPECT_DOUBLE_EQ(box()->get_pos()->x, 110);
    EXPECT_DOUBLE_EQ(box()->get_pos()->y, 130);

    // 955 + 10 would put even the left edge past 960, so the box is moved back until its right and
    // bottom edges touch the window's.
    moveTo(955, 535);  // near the bottom-right corner: pushed back inside
    scene->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(box()->get_pos()->x + boxW(), 960);
    EXPECT_DOUBLE_EQ(box()->get_pos()->y + boxH(), 540);

    exit();
    moveTo(10, 10);
    scene->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(box()->get_pos()->x + boxW(), 960);  // hidden boxes stay put
}

}  // namespace
