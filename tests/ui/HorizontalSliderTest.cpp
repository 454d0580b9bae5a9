/*
 * Checks a slider's construction, layout, fill value and dragging. The fixture keeps the options
 * record that the slider writes back to, and replaces the sound hook with a list. DragTest adds a
 * core with a cursor and a slider with round numbers, then presses the knob through its callback
 * and emits mouse moves on the scene. A drag passes from window coordinates to the slider's own,
 * then to a clamped and rounded fraction, and from there to the knob's position and the change
 * callback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BarSupport.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "ui/Hooks.h"
#include "ui/HorizontalSlider.h"
#include "ui/SpriteButton.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Screen.h"

namespace {

using namespace uitest;

struct SliderTest : BarScene {
    // Holds the record of the slider built last, so a test can read what construction wrote into
    // it.
    Dynamic options;
    std::vector<std::string> sounds;

    void SetUp() override {
        BarScene::SetUp();
        ui::hooks().play_sound = [this](const std::string& event) { sounds.push_back(event); };
    }
    // The sound hook captures this fixture, so it has to be gone before the fixture is.
    void TearDown() override {
        ui::hooks() = {};
        BarScene::TearDown();
    }
    // Entries in extra win over the defaults. With a maxWidth of 224 and the default knob the
    // travel comes to 209.
    std::shared_ptr<ui::HorizontalSlider> slider(Dynamic extra = Dynamic::map(), double knob = 13,
                                                 bool repeat = false) {
        options = opts(extra);
        if (!options.has("skin")) options.set("skin", slider_skin(knob, repeat));
        if (!options.has("maxWidth")) options.set("maxWidth", 224);
        return zoro::Entity::create<ui::HorizontalSlider>(options);
    }
};

TEST_F(SliderTest, AMissingSkinOrTextureIsThrown) {
    auto bare = std::make_shared<ui::HorizontalSliderSkin>();
    for (auto [skin, message] : {std::pair{Dynamic::null(), "HorizontalSlider:: Skin is null"},
                                 std::pair{Dynamic(bare), "HorizontalSlider:: Texture is null"}}) {
        Dynamic o = opts(Dynamic::map({{"skin", skin}, {"maxWidth", 224}}));
        try {
            zoro::Entity::create<ui::HorizontalSlider>(o);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // A refused construction must leave the caller's record alone: 224 is still there, not the
        // reduced travel.
        EXPECT_EQ(o.get("maxWidth"), Dynamic(224)) << "nothing written";
    }
}

TEST_F(SliderTest, TheKnobsWidthComesOffTheTravelAndThePiecesStandAtTheirFramesWidths) {
    // A fraction of a pixel in the knob's width makes no difference: 13 and 13.6 both take 15 off
    // 224.
    for (double knob : {13.0, 13.6}) {
        auto s = slider(Dynamic::map(), knob);
        EXPECT_EQ(s->get_maxWidth(), 209) << knob;
        // The record went in with an integer 224. Finding a float shows that the computed travel
        // was written back.
        EXPECT_TRUE(options.get("maxWidth").is_float());
    }
    auto s = slider();
    EXPECT_EQ(options.get("depth"), Dynamic(0));
    EXPECT_EQ(s->barStart()->get_depth(), 0);
    EXPECT_EQ(s->barMid()->get_depth(), 0);
    EXPECT_EQ(s->barEnd()->get_depth(), 1);
    EXPECT_EQ(s->knob()->get_depth(), 3);
    EXPECT_EQ(s->knob()->get_origin()->y, 2);
    EXPECT_EQ(x_of(s->barMid()), 8);
    EXPECT_EQ(x_of(s->barEnd()), 18) << "right after the middle";
    EXPECT_EQ(x_of(s->knob()), 0);
    EXPECT_EQ(s->get_currentWidth(), 0);
    EXPECT_EQ(s->knob()->get_transform()->get_parent(), s->get_transform());

    // Depth reaches the bar pieces, with the end cap 2 above the slider, but the knob keeps its
    // own 3. Visibility does not reach the knob either; hide() is what takes it along.
    s->set_depth(5);
    EXPECT_EQ(s->barEnd()->get_depth(), 7);
    EXPECT_EQ(s->knob()->get_depth(), 3);
    s->set_visible(false);
    EXPECT_FALSE(s->get_visible());
    EXPECT_TRUE(s->knob()->get_visible());
}

TEST_F(SliderTest, SetFillClampsRoundsToHundredthsAndPlacesTheKnob) {
    struct Case {
        // The limit defaults to 1, so a case names it only where it should cut the value, as 0.4
        // does to 0.5.
        double given, stored, limit = 1;
    };
    const Case cases[] = {
        {-0.5, 0}, {1.7, 1}, {0.5, 0.4, 0.4}, {0.125, 0.13}, {0.285, 0.28}, {0.004, 0}, {0.995, 1},
    };
    auto s = slider(Dynamic::map({{"maxWidth", 215}}));  // travel 200
    int changes = 0;
    s->set_onChange([&](ui::HorizontalSlider&) { ++changes; });
    for (const Case& c : cases) {
        s->percentageLimit = c.limit;
        s->setFill(c.given);
        EXPECT_DOUBLE_EQ(s->get_fillPercentage(), c.stored) << c.given;
        EXPECT_DOUBLE_EQ(x_of(s->knob()), 200 * c.stored) << c.given;
        EXPECT_EQ(s->get_currentWidth(), static_cast<int>(c.stored * 200)) << c.given;
    }
    s->percentageLimit = 1;
    // The plain setter stores the value unrounded, yet the knob is placed by the rounded one: 0.25
    // of 200 is 50, not 49.334.
    s->set_fillPercentage(0.24667);
    EXPECT_EQ(s->get_fillPercentage(), 0.24667);
    EXPECT_EQ(x_of(s->knob()), 50);
    EXPECT_EQ(changes, 0) << "only a drag reports";
}

// For a width of 104 the end cap starts at 104 - 8 = 96. The middle starts at 8 and is 95 wide, so
// it ends at 103, which is 7 pixels past the cap's left edge.
TEST_F(SliderTest, TheMiddleReachesSevenPixelsUnderTheEndCap) {
    for (bool repeat : {false, true}) {
        auto s = slider(Dynamic::map(), 13, repeat);
        s->stretchFill(104);
        EXPECT_EQ(width_of(s->barMid()), 95);
        EXPECT_EQ(x_of(s->barEnd()), 96);
        // A repeating texture widens the uv to 104 - 16 = 88, while a stretched one keeps the
        // frame's own 10.
        EXPECT_EQ(s->barMid()->get_uv()->w, repeat ? 88 : 10);
        // At 16 there is no middle at all. One pixel more makes it 8 wide at once, since it again
        // runs from 8 to 7 pixels under the cap at 9.
        s->stretchFill(16);
        EXPECT_EQ(width_of(s->barMid()), 0);
        EXPECT_EQ(x_of(s->barEnd()), 8);
        s->stretchFill(17);
        EXPECT_EQ(width_of(s->barMid()), 8);
        EXPECT_EQ(x_of(s->barEnd()), 9);
    }
}

TEST_F(SliderTest, HideAndShowTakeTheKnobAlong) {
    auto s = slider();
    s->setFill(0.5);
    s->hide();
    EXPECT_FALSE(visualtest::in_batcher(*s->knob()->get_geometry(), rig.renderer->batcher));
    EXPECT_EQ(s->knob()->get_scene(), nullptr);
    s->show();
    // A second show() must not disturb the knob, which ends up in the batcher and the scene at
    // half of the 209 travel.
    s->show();
    EXPECT_TRUE(visualtest::in_batcher(*s->knob()->get_geometry(), rig.renderer->batcher));
    EXPECT_EQ(s->knob()->get_scene(), scene);
    EXPECT_DOUBLE_EQ(x_of(s->knob()), 104.5);
}

// The worked drag: ratio (2, 2), the slider at world x 100, travel 200, the
// value 0.15 before the drag (knob at 30).
struct DragTest : SliderTest {
    std::shared_ptr<zoro::Core> core;
    std::shared_ptr<ui::HorizontalSlider> s;
    std::vector<std::string> changes;

    void SetUp() override {
        SliderTest::SetUp();
        core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
        core->screen = std::make_shared<zoro::Screen>(core.get(), 960, 540);
        zoro::Zoro::scene = scene;  // the core's construction leaves the fixture's scene alone
        ui::hooks().resolution_ratio = [] { return prism::Vector(2, 2); };
        s = slider(Dynamic::map({{"pos", std::make_shared<prism::Vector>(100, 0)}}));
        // Sets the travel itself, with no knob width taken off this time, so a fraction of 0.01 is
        // 2 pixels.
        s->set_maxWidth(200);
        s->setFill(0.15);
        s->set_onChange([this](ui::HorizontalSlider& h) {
            changes.push_back(base::format_number(h.get_fillPercentage()) + "@" + std::to_string(h.get_currentWidth()));
        });
        start();
    }
    // The slider goes first, then the core, and only then do the base fixtures tear down the hooks
    // and the scene.
    void TearDown() override {
        s.reset();
        core.reset();
        SliderTest::TearDown();
    }
    // Calls the knob's own callback instead of emitting a mouse event, so the grab point comes
    // from the cursor, which has to be set beforehand.
    void press_knob(double x, double y) {
        core->screen->cursor->set_internal(std::make_shared<prism::Vector>(x, y));
        const auto pressed = s->knob()->get_onDown();
        ASSERT_TRUE(pressed);
        pressed(*s->knob());
    }
    // Returns the event's position after the emit, because a dragging slider converts that same
    // vector in place.
    std::shared_ptr<prism::Vector> moved(double x, double y) {
        auto e = std::make_shared<zoro::EngineMouseEvent>();
        e->pos = std::make_shared<prism::Vector>(x, y);
        scene->emit(zoro::EngineEvent::mousemove, Dynamic(e));
        return e->pos;
    }
};

TEST_F(DragTest, TheKnobFollowsTheCursorAtItsGrabOffsetAndEveryMoveReports) {
    press_knob(150, 80);
    EXPECT_TRUE(s->isDragging());
    EXPECT_EQ(sounds, std::vector<std::string>{"click_slider"});
    const auto cursor = core->screen->cursor->get_pos();
    // The slider's world x is subtracted before the ratio divides: (150 - 100) / 2 = 25. With the
    // knob at 30, the grab offset is 5.
    EXPECT_EQ(cursor->x, 25) << "the cursor itself is converted";
    EXPECT_EQ(cursor->y, 40);
    EXPECT_EQ(x_of(s->knob()), 30);
    EXPECT_EQ(s->knob()->get_color()->r, 0.5);

    // (170 - 100) / 2 = 35, and the grab offset of 5 puts the knob at 40.
    const auto pos = moved(170, 90);
    EXPECT_EQ(pos->x, 35);
    EXPECT_EQ(pos->y, 45);
    EXPECT_EQ(x_of(s->knob()), 40);
    moved(173, 90);  // 41.5 is 0.2075, shown as 0.21
    EXPECT_EQ(x_of(s->knob()), 42);
    moved(173, 200);  // y only: still reported
    // 250 + 5 is beyond the travel and stops at 200. The next move gives -40 + 5 and stops at 0.
    // The offset survives both, since returning to the grab point gives 30 again.
    moved(600, 90);
    EXPECT_EQ(x_of(s->knob()), 200);
    moved(20, 90);
    EXPECT_EQ(x_of(s->knob()), 0);
    moved(150, 80);
    EXPECT_EQ(x_of(s->knob()), 30);
    EXPECT_EQ(changes, (std::vector<std::string>{"0.2@40", "0.21@42", "0.21@42", "1@200", "0@0", "0.15@30"}));

    // A release of any button anywhere ends the drag; later moves do nothing.
    auto up = std::make_shared<zoro::EngineMouseEvent>();
    up->button = 3;
    up->pos = std::make_shared<prism::Vector>(900, 500);
    scene->emit(zoro::EngineEvent::mouseup, Dynamic(up));
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(s->knob()->get_color()->r, 1);
    EXPECT_EQ(moved(170, 90)->x, 170) << "no drag: the event keeps its window coordinates";
    EXPECT_EQ(changes.size(), 6u);
}

TEST_F(DragTest, AReleaseWithoutADragLeavesTheKnobAloneAndNothingReachesADestroyedSlider) {
    const auto grey = std::make_shared<prism::Color>(0.5, 0.5, 0.5, 1);
    s->knob()->set_color(grey);
    release();
    // Compares the color object itself: a release that ended a drag would have set the knob back
    // to full brightness.
    EXPECT_EQ(s->knob()->get_color(), grey);

    press_knob(150, 80);
    // Destroyed in mid-drag, so the slider must also have let go of the scene's mouse moves.
    s->destroy();
    moved(170, 90);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(s->knob()->get_geometry(), nullptr);
}

}  // namespace
