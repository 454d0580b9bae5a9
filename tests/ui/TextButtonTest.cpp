/*
 * Checks how a text button measures its label into a hit rectangle in window pixels, and how that
 * rectangle then drives the mouse callbacks. The fixture puts a fixed ratio of 2 by 2 into the
 * toolkit's resolution hook, so the expected bounds are twice the label's position and size.
 * Buttons are built from an options record that the fixture completes. Bounds are measured at
 * construction and again by updateBounds, and the scene must be started before a button hears the
 * mouse.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FontRig.h"
#include "VisualUISupport.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/Hooks.h"
#include "ui/TextButton.h"
#include "zoro/Text.h"

namespace {

using namespace uitest;

// The measuring font: size 10, line height 12; "AB" at size 10 is 10 wide.
struct TextButtonTest : VisualMouseScene {
    std::shared_ptr<prism::BitmapFont> font = prism_test::measure_font();

    void SetUp() override {
        VisualMouseScene::SetUp();
        // The hook outlives the fixture, so TearDown has to clear it or the ratio would stay in
        // force for later tests.
        ui::hooks().resolution_ratio = [] { return prism::Vector(2, 2); };
    }
    void TearDown() override {
        ui::hooks().resolution_ratio = nullptr;
        VisualMouseScene::TearDown();
    }
    // A caller's text, point_size and name are kept, while font and name_unique are overwritten
    // whatever was passed.
    Dynamic button_options(Dynamic extra = Dynamic::map()) {
        Dynamic o = opts(extra);
        o.set("font", Dynamic(font));
        if (!o.has("text")) o.set("text", "AB");
        if (!o.has("point_size")) o.set("point_size", 10);
        if (!o.has("name")) o.set("name", "resolution");
        o.set("name_unique", true);
        return o;
    }
    std::shared_ptr<ui::TextButton> button(Dynamic extra = Dynamic::map()) {
        return zoro::Entity::create<ui::TextButton>(button_options(extra));
    }
    static std::shared_ptr<prism::Vector> vec(double x, double y) { return std::make_shared<prism::Vector>(x, y); }
};

TEST_F(TextButtonTest, TheLabelIsMeasuredIntoWindowPixelsAtConstruction) {
    // The position gives 280 x 2 = 560 and 100 x 2 = 200, and a label of 10 by 12 gives 20 by 24.
    auto b = button(Dynamic::map({{"pos", Dynamic(vec(280, 100))}}));
    EXPECT_TRUE(b->get_bounds()->equal(prism::Rectangle(560, 200, 20, 24)));
    // The label stands at the button's origin, hung on its transform.
    EXPECT_EQ(b->text->get_pos()->x, 0);
    EXPECT_EQ(b->text->get_pos()->y, 0);
    EXPECT_EQ(b->text->get_transform()->get_parent(), b->get_transform());
    EXPECT_EQ(b->get_pos()->x, 280);
    EXPECT_NE(b->text->get_name(), b->get_name());
}

TEST_F(TextButtonTest, UnderAContainerScaledToTheRatioUpdateBoundsGivesTheSameRectangle) {
    auto container = zoro::Entity::create<zoro::Entity>(opts(Dynamic::map({{"scale", Dynamic(vec(2, 2))}})));
    Dynamic options = button_options(Dynamic::map({{"pos", Dynamic(vec(280, 100))}}));
    // The button belongs to the container here, so the scene entry is taken out. The container's
    // scale equals the hook's ratio, and in that setup updateBounds has to agree with what the
    // constructor measured.
    options.remove("scene");
    options.set("parent", Dynamic(container));
    auto b = zoro::Entity::create<ui::TextButton>(options);
    b->updateBounds();
    EXPECT_TRUE(b->get_bounds()->equal(prism::Rectangle(560, 200, 20, 24)));

    // A new text waits for the next measurement.
    b->text->set_text("ABAB");
    EXPECT_EQ(b->get_bounds()->w, 20);
    b->updateBounds();
    EXPECT_GT(b->get_bounds()->w, 20);
}

TEST_F(TextButtonTest, TheHeightCountsEveryLineAndTheWidthMeasuresTheTextAsOneLine) {
    // Heights are before the ratio, and the loop doubles them. A line is (line_spacing + 12) x
    // point_size / 10 high, so two lines at size 10 and one line at size 20 both come to 24.
    const struct {
        const char* text;
        double point_size, line_spacing, height;
    } cases[] = {
        {"", 10, 0, 12},                         // one empty line, no width
        {"AB\n", 10, 0, 24},                     // the empty last piece counts
        {"AB\nAB", 10, 0, 24}, {"AB", 5, 4, 8},  // (4 + 12) x 5 / 10
        {"AB", 20, 0, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto b =
            button(Dynamic::map({{"text", c.text}, {"point_size", c.point_size}, {"line_spacing", c.line_spacing}}));
        EXPECT_EQ(b->get_bounds()->h, c.height * 2);
        EXPECT_EQ(b->get_bounds()->w, font->width_of_line(c.text, c.point_size) * 2);
    }
    // Line breaks are measured like any other code, not as the widest line.
    EXPECT_GT(font->width_of_line("AB\nAB", 10), font->width_of("AB\nAB", 10));
    EXPECT_EQ(button(Dynamic::map({{"text", ""}}))->get_bounds()->w, 0);
}

TEST_F(TextButtonTest, AFontWithoutASizeOfItsOwnMeasuresAsNothing) {
    // Set before the button is built, because construction measures the label. The position is
    // still doubled to (6, 8), while the size must be 0 and not the result of dividing by the
    // font's zero size.
    font->info->point_size = 0;
    auto b = button(Dynamic::map({{"pos", Dynamic(vec(3, 4))}}));
    EXPECT_TRUE(b->get_bounds()->equal(prism::Rectangle(6, 8, 0, 0)));
}

TEST_F(TextButtonTest, MouseReachesTheCallbacksOnceUntilTheButtonIsDestroyed) {
    auto b = button(Dynamic::map({{"pos", Dynamic(vec(10, 10))}}));  // (20, 20) sized 20 by 24
    record(*b);
    // Without a down callback neither press below may log anything, or fail.
    b->set_onDown(nullptr);
    move(25, 25);  // not initialised yet
    EXPECT_EQ(take(), Log{});
    start();
    press();
    move(40, 44);  // the bottom-right corner
    move(30, 30);
    press();
    release();
    // The right edge is at 20 + 20 = 40, so this move leaves the button and the release after it
    // adds no second "up".
    move(41, 30);
    release();
    EXPECT_EQ(take(), (Log{"enter", "up", "exit"}));

    // Held here so that the label can still be looked at once the button is destroyed. Destroying
    // the button leaves the label alive and in its scene.
    const auto label = b->text;
    b->destroy();
    move(30, 30);
    EXPECT_EQ(take(), Log{});
    EXPECT_FALSE(label->destroyed);
    EXPECT_EQ(label->get_scene(), scene);
}

TEST_F(TextButtonTest, ARecordIsRequiredAndMayNotGiveATransform) {
    for (const Dynamic& options :
         {Dynamic(), button_options(Dynamic::map({{"transform", Dynamic(std::make_shared<prism::Transform>())}}))}) {
        EXPECT_THROW(zoro::Entity::create<ui::TextButton>(options), std::runtime_error);
    }
    // Both constructions threw, and neither may leave an entity registered in the scene.
    EXPECT_EQ(scene->get_length(), 0);
}

}  // namespace
