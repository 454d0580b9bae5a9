/*
 * Edits a number field through scene events and soft key calls, and checks its text, its value and
 * what it reports. Text input and keys count while the field is active, and clicks switch that
 * state by testing a rectangle fixed at init. After an edit the text is read back as a number,
 * value and oldValue are updated, and onChange runs. The field's background box, shown while
 * editing, is a separate geometry placed in the frame of the field's parent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontRig.h"
#include "VisualUISupport.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "ui/Hooks.h"
#include "ui/NumField.h"
#include "zoro/Draw.h"
#include "zoro/Zoro.h"

namespace {

using namespace uitest;

constexpr int BACKSPACE = 8;
constexpr int ENTER = 13;
// A different code from ENTER, and the field does not react to it.
constexpr int KP_ENTER = 1073741912;

struct NumFieldTest : VisualMouseScene {
    std::shared_ptr<prism::BitmapFont> font = prism_test::measure_font();
    std::vector<std::string> changes;

    void SetUp() override {
        VisualMouseScene::SetUp();
        zoro::Zoro::draw = std::make_shared<zoro::Draw>(nullptr);
    }
    // The onChange handlers and hooks belong to one test, so the shared draw object and the hooks
    // are cleared before the scene goes.
    void TearDown() override {
        zoro::Zoro::draw.reset();
        ui::hooks() = {};
        VisualMouseScene::TearDown();
    }
    // A field at (200, 120) hit-tested over 40 by 12 design pixels.
    std::shared_ptr<ui::NumField> field(const std::string& text = "0", Dynamic extra = Dynamic::map()) {
        // The text, font and position are fixed here; extra can replace only the two rectangles or
        // add other options.
        Dynamic o = opts(extra);
        o.set("text", text);
        o.set("font", Dynamic(font));
        o.set("pos", std::make_shared<prism::Vector>(200, 120));
        if (!o.has("bounds")) o.set("bounds", std::make_shared<prism::Rectangle>(0, 0, 40, 12));
        if (!o.has("highlight_bounds")) o.set("highlight_bounds", std::make_shared<prism::Rectangle>(5, 2, 30, 8));
        auto f = zoro::Entity::create<ui::NumField>(o);
        // Logs one line per report as "text value/oldValue", so "125 125/12" means the field went
        // from 12 to 125.
        f->onChange = [this](ui::NumField& n) {
            changes.push_back(n.get_text() + " " + base::format_number(n.value) + "/" +
                              base::format_number(n.oldValue));
        };
        return f;
    }
    void type(const std::string& text) {
        auto e = std::make_shared<zoro::EngineTextEvent>();
        e->text = text;
        scene->emit(zoro::EngineEvent::textinput, Dynamic(e));
    }
    void key(int keycode) {
        auto e = std::make_shared<zoro::EngineKeyEvent>();
        e->keycode = keycode;
        scene->emit(zoro::EngineEvent::keyup, Dynamic(e));
    }
    void click(double x, double y) { mouse(zoro::EngineEvent::mouseup, x, y); }
};

// The length is checked before a text event is appended, not after. Five digits therefore accept
// "67" and become seven, and only the following "8" is refused. Appended text is then read as a
// number, so "12" with "5a" turns into "125".
TEST_F(NumFieldTest, EditsReadTheTextBackAsANumberAndReportEachOne) {
    struct Case {
        const char* name;
        const char* start;
        std::function<void(NumFieldTest&)> input;
        const char* text;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"a digit replaces the zero", "0", [](NumFieldTest& t) { t.type("7"); }, "7", {"7 7/0"}},
        {"a zero on a zero stays zero, still reported", "0", [](NumFieldTest& t) { t.type("0"); }, "0", {"0 0/0"}},
        {"a seventh digit is refused", "123456", [](NumFieldTest& t) { t.type("7"); }, "123456", {}},
        {"deleting the last digit gives zero", "5", [](NumFieldTest& t) { t.key(BACKSPACE); }, "0", {"0 0/5"}},
        {"deleting from zero is reported", "0", [](NumFieldTest& t) { t.key(BACKSPACE); }, "0", {"0 0/0"}},
        {"letters, blanks and signs are ignored",
         "12",
         [](NumFieldTest& t) {
             for (const char* s : {"a", " ", "+", "-"}) t.type(s);
         },
         "12",
         {}},
        {"a text event is appended whole", "12", [](NumFieldTest& t) { t.type("5a"); }, "125", {"125 125/12"}},
        {"several digits may pass the limit once",
         "12345",
         [](NumFieldTest& t) {
             t.type("67");
             t.type("8");
         },
         "1234567",
         {"1234567 1234567/12345"}},
        {"other keys and the keypad's enter are ignored",
         "3",
         [](NumFieldTest& t) {
             t.key(KP_ENTER);
             t.key(65);
         },
         "3",
         {}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = field(c.start);
        scene->update(0.016);  // brings the new field up
        // The initial text does not set the value, so it is written here; otherwise oldValue would
        // be reported as 0 in every case.
        f->set_value(std::stod(c.start));
        f->setActive();
        changes.clear();
        c.input(*this);
        EXPECT_EQ(f->get_text(), c.text);
        EXPECT_EQ(changes, c.changes);
        // Text events go to the whole scene, so an active field left over from one case would also
        // edit and report in the next.
        f->destroy();
    }
}

TEST_F(NumFieldTest, ClicksReturnAndVisibilityDriveTheEditState) {
    ui::hooks().resolution_ratio = [] { return prism::Vector(2, 2); };
    auto f = field("0", Dynamic::map({{"depth", 5}}));
    EXPECT_EQ(f->value, 0);
    start();
    ASSERT_TRUE(f->worldBounds());
    // The size is scaled by the ratio but the position is not: 40 by 12 becomes 80 by 24 at (200,
    // 120).
    EXPECT_TRUE(f->worldBounds()->equal(prism::Rectangle(200, 120, 80, 24)));
    ASSERT_TRUE(f->background());
    EXPECT_FALSE(f->isActive());
    EXPECT_FALSE(f->background()->visible);
    // One below the field's depth of 5, which keeps the box behind the text.
    EXPECT_EQ(f->background()->get_depth(), 4);
    EXPECT_EQ(f->background()->color->r, 1);
    EXPECT_EQ(f->background()->color->a, 1);

    type("4");
    EXPECT_EQ(f->get_text(), "0") << "inactive: no text input";
    // 200 + 80 and 120 + 24: the far edges belong to the rectangle, and 281 is the first x
    // outside.
    click(280, 144);  // the corner, inside
    EXPECT_TRUE(f->isActive());
    EXPECT_TRUE(f->background()->visible);
    click(210, 130);
    EXPECT_TRUE(f->isActive()) << "a click inside an active field changes nothing";
    click(281, 144);
    EXPECT_FALSE(f->isActive());
    click(210, 130);
    key(ENTER);
    EXPECT_FALSE(f->isActive());

    click(210, 130);
    // Hiding blocks clicks and keys, so neither the click outside nor the return key below can end
    // the editing. Text input has no such check.
    f->set_visible(false);
    EXPECT_TRUE(f->isActive()) << "hiding neither ends editing";
    EXPECT_TRUE(f->background()->visible) << "nor hides the box";
    click(0, 0);
    key(ENTER);
    EXPECT_TRUE(f->isActive()) << "an invisible field ignores clicks and keys";
    type("9");
    EXPECT_EQ(f->get_text(), "9") << "but takes text input";

    f->get_pos()->set_xy(0, 0);
    EXPECT_TRUE(f->isInside(prism::Vector(210, 130))) << "the hit rectangle stays where init put it";
}

TEST_F(NumFieldTest, TheBoxLiesInTheFrameOfTheFieldsParent) {
    // The parent's (100, 50) plus the highlight's (5, 2) gives (105, 52). The field's own position
    // of (200, 120) plays no part.
    auto holder = zoro::Entity::create(opts(Dynamic::map({{"pos", std::make_shared<prism::Vector>(100, 50)}})));
    auto f = field();
    // Set before start(), so the field already has its parent when it is initialised.
    f->get_transform()->set_parent(holder->get_transform());
    auto alone = field("0", Dynamic::map({{"bg_color", std::make_shared<prism::Color>(0, 0, 1, 0.5)}}));
    start();
    const auto world_of = [](const prism::geometry::QuadGeometry& g) {
        return g.transform->get_world()->decompose().get_pos();
    };
    EXPECT_EQ(world_of(*f->background())->x, 105);
    EXPECT_EQ(world_of(*f->background())->y, 52);
    EXPECT_EQ(world_of(*alone->background())->x, 5) << "no parent: highlight_bounds is in world coordinates";
    EXPECT_EQ(alone->background()->color->b, 1);
    EXPECT_EQ(alone->background()->color->a, 0.5);

    holder->get_pos()->set_x(300);
    f->get_pos()->set_x(0);
    EXPECT_EQ(world_of(*f->background())->x, 305) << "the box follows the parent, not the field";

    // Kept in a local so that the box can still be examined after the field is destroyed.
    const auto box = f->background();
    f->destroy();
    EXPECT_TRUE(box->dropped);
    f->setActive();
    type("5");
    EXPECT_EQ(f->get_text(), "0") << "nothing reaches a destroyed field";
}

TEST_F(NumFieldTest, SoftKeysAndWritingTheValue) {
    auto f = field("42");
    start();
    EXPECT_EQ(f->value, 0) << "the initial text is not read";
    // Soft key codes up to 9 are digits, 12 deletes the last digit and 11 ends the editing. Digits
    // and deletion work without activation.
    f->softKeyboardInput(3);  // inactive, yet edited
    EXPECT_EQ(f->get_text(), "423");
    f->softKeyboardInput(12);
    EXPECT_EQ(f->get_text(), "42");
    f->setActive();
    f->softKeyboardInput(11);
    EXPECT_FALSE(f->isActive());
    EXPECT_EQ(changes, (std::vector<std::string>{"423 423/0", "42 42/423"}));

    changes.clear();
    f->set_value(40);
    EXPECT_EQ(f->get_text(), "40");
    // Writing the value leaves oldValue as the last edit set it, so it is 423 and not 42. It does
    // not call onChange either.
    EXPECT_EQ(f->oldValue, 423);
    EXPECT_TRUE(f->set_field("value", 7.0));
    EXPECT_EQ(f->get_text(), "7");
    EXPECT_TRUE(changes.empty());

    // A handler may correct the field without being called again.
    f->onChange = [](ui::NumField& n) { n.set_value(n.oldValue); };
    f->setActive();
    type("9");
    EXPECT_EQ(f->get_text(), "7");

    f->onChange = nullptr;
    type("1");
    EXPECT_EQ(f->get_text(), "71") << "an edit without a handler still edits";
}

}  // namespace
