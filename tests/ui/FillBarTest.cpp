/*
 * Checks the horizontal and the vertical fill bar: where their start, middle and end pieces stand
 * for a given fill, and how depth, hiding, snapping and destruction reach those pieces. Each
 * fixture builds its bars from a hand-made skin, and the expected numbers follow from that skin's
 * frame sizes, so a changed default there changes the values below. Cases about snapping call
 * start() first and then advance the scene by hand with update().
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "BarSupport.h"
#include "prism/Batcher.h"
#include "prism/Rectangle.h"
#include "ui/FillBar.h"
#include "ui/VerticalFillBar.h"
#include "zoro/Scene.h"

namespace {

using namespace uitest;
using visualtest::in_batcher;

struct FillBarTest : BarScene {
    // The record the last bar was built from, kept so that a case can read back the defaults
    // construction wrote into it.
    Dynamic options;
    // A skin or maxWidth given in `extra` is kept, and with a skin of its own `cap` and `repeat`
    // have no effect. Otherwise the caps are `cap` by 8 pixels, the middle is 10 wide and the full
    // width is 100.
    std::shared_ptr<ui::FillBar> bar(Dynamic extra = Dynamic::map(), double cap = 6, bool repeat = false) {
        options = opts(extra);
        if (!options.has("skin")) options.set("skin", fill_skin(cap, 8, repeat));
        if (!options.has("maxWidth")) options.set("maxWidth", 100);
        return zoro::Entity::create<ui::FillBar>(options);
    }
    bool shown(const std::shared_ptr<zoro::Sprite>& s) { return s->get_visible(); }
};

TEST_F(FillBarTest, AMissingSkinOrTextureIsThrownBeforeAnythingChanges) {
    auto bare = std::make_shared<ui::FillBarSkin>();
    for (auto [skin, message] : {std::pair{Dynamic::null(), "FillBar:: Skin is null"},
                                 std::pair{Dynamic(bare), "FillBar:: Texture is null"}}) {
        // A fresh record for each skin, so a default left by one round cannot hide in the next.
        Dynamic o = opts(Dynamic::map({{"skin", skin}, {"maxWidth", 100}}));
        try {
            zoro::Entity::create<ui::FillBar>(o);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_FALSE(o.has("depth")) << "no default written";
    }
    auto vertical = std::make_shared<ui::FillBarSkin>();
    EXPECT_THROW(zoro::Entity::create<ui::VerticalFillBar>(opts(Dynamic::map({{"skin", vertical}}))),
                 std::runtime_error);
}

TEST_F(FillBarTest, ConstructionWritesDefaultsIntoTheCallersRecordAndStandsThePiecesUnfilled) {
    auto b = bar(Dynamic::map({{"depth", 5}}));
    EXPECT_EQ(options.get("invert"), Dynamic(false));
    ASSERT_TRUE(options.get("startOffset").as<prism::Vector>());
    EXPECT_EQ(page->clamp_s, 10497);
    EXPECT_EQ(page->clamp_t, 10497);

    // Before the first fill the middle has its frame's own width of 10, right after the 6 pixel
    // cap, and the end cap stands at the full 100, not at 100 - 6. All three show although the
    // current width is 0.
    EXPECT_EQ(x_of(b->barStart()), 0);
    EXPECT_EQ(x_of(b->barMid()), 6);
    EXPECT_EQ(width_of(b->barMid()), 10);
    EXPECT_EQ(x_of(b->barEnd()), 100);
    EXPECT_TRUE(shown(b->barStart()) && shown(b->barMid()) && shown(b->barEnd()));
    EXPECT_EQ(b->get_currentWidth(), 0);
    EXPECT_EQ(b->get_fillPercentage(), 0);
    EXPECT_EQ(b->size->x, 100);
    EXPECT_EQ(b->size->y, 8);
    // The pieces hang under the bar's transform and carry unique names.
    EXPECT_EQ(b->barMid()->get_transform()->get_parent(), b->get_transform());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(b->barStart()->get_name().rfind("bar_start.", 0), 0u);

    // Construction puts both caps one above the middle. Setting the same depth again through the
    // setter moves the end cap on to 7, while the bar itself still answers 5.
    EXPECT_EQ(b->barStart()->get_depth(), 6);
    EXPECT_EQ(b->barMid()->get_depth(), 5);
    EXPECT_EQ(b->barEnd()->get_depth(), 6);
    b->set_depth(5);
    EXPECT_EQ(b->barEnd()->get_depth(), 7);
    EXPECT_EQ(b->get_depth(), 5);
}

TEST_F(FillBarTest, PlainFillsLayTheCapsAndTheMiddleOutByWidth) {
    // A width of 50 leaves 50 - 6 - 6 = 38 for the middle and puts the end cap at 50 - 6 = 44.
    // From 12 down to 7 only the caps show, the end cap staying at 6; at 6, the width of one cap,
    // nothing shows and it goes to 0.
    struct Case {
        int width;
        bool caps, mid;
        double mid_width, end_x;
    };
    // Caps 6 pixels wide each.
    const Case cases[] = {
        {50, true, true, 38, 44}, {13, true, true, 1, 7},  {12, true, false, 0, 6},  // up to S + E both caps end to end
        {7, true, false, 0, 6},   {6, false, false, 0, 0}, {0, false, false, 0, 0},
    };
    // One bar goes through all the rows, so each row also checks that what the row before left
    // behind is overwritten.
    auto b = bar();
    for (const Case& c : cases) {
        b->stretchFill(c.width);
        EXPECT_EQ(b->get_currentWidth(), c.width);
        EXPECT_EQ(shown(b->barStart()), c.caps) << c.width;
        EXPECT_EQ(shown(b->barEnd()), c.caps) << c.width;
        EXPECT_EQ(shown(b->barMid()), c.mid) << c.width;
        EXPECT_EQ(width_of(b->barMid()), c.mid_width) << c.width;
        EXPECT_EQ(x_of(b->barEnd()), c.end_x) << c.width;
        EXPECT_EQ(x_of(b->barMid()), 6) << "a plain fill never moves the middle";
    }
}

TEST_F(FillBarTest, TheFractionIsClampedForDrawingButTheSetterKeepsWhatItWasGiven) {
    auto b = bar(Dynamic::map({{"maxWidth", 137}}));
    // Half of 137 is 68.5, chosen to show the rounding: the fraction is dropped toward zero,
    // giving 68 here and -68 for the negative half below.
    b->setFill(0.5);
    EXPECT_EQ(b->get_currentWidth(), 68);
    b->setFill(-0.5);
    EXPECT_EQ(b->get_fillPercentage(), 0);
    EXPECT_EQ(b->get_currentWidth(), 0);
    b->setFill(1.5);
    EXPECT_EQ(b->get_fillPercentage(), 1);
    EXPECT_EQ(b->get_currentWidth(), 137);
    // A tween writes the property by name, which runs the setter.
    ASSERT_TRUE(b->set_field("fillPercentage", 1.5));
    EXPECT_EQ(b->get_currentWidth(), 137);
    EXPECT_EQ(b->get_fillPercentage(), 1.5);
    // This calculation does not clamp its argument, unlike the fills above.
    EXPECT_EQ(b->getSizeAtPercentage(-0.5), -68);

    b->set_maxWidth(200);
    EXPECT_EQ(x_of(b->barEnd()), 137 - 6) << "nothing moves until the next fill";
    b->setFill(1);
    EXPECT_EQ(b->get_currentWidth(), 200);
}

TEST_F(FillBarTest, InvertedFillsGrowLeftwardWithANegativeMiddle) {
    auto b = bar(Dynamic::map({{"invert", true}}));
    // The fill is 50 pixels wide: the end cap lies just left of the origin at -6, and the middle
    // runs 50 - 12 = 38 pixels leftward from there, which its negative width expresses.
    b->setFill(0.5);
    EXPECT_EQ(x_of(b->barEnd()), -6);
    EXPECT_EQ(x_of(b->barMid()), -6);
    EXPECT_EQ(width_of(b->barMid()), -38);
    EXPECT_EQ(x_of(b->barStart()), -56);
    EXPECT_TRUE(shown(b->barStart()) && shown(b->barMid()) && shown(b->barEnd()));

    // Between one cap and two, an inverted fill keeps only its end cap, where a plain fill of 10
    // would show both. Below one cap that goes too.
    b->invertStretchFill(10);
    EXPECT_FALSE(shown(b->barStart()));
    EXPECT_TRUE(shown(b->barEnd()));
    EXPECT_FALSE(shown(b->barMid()));
    EXPECT_EQ(x_of(b->barEnd()), -6);
    b->invertStretchFill(3);
    EXPECT_FALSE(shown(b->barEnd()));
}

TEST_F(FillBarTest, ARepeatingMiddleSamplesAsWideATextureRectangleAsItIs) {
    for (bool repeat : {false, true}) {
        auto b = bar(Dynamic::map(), 6, repeat);
        b->setFill(0.5);
        // At 50 pixels the middle is 38 wide. A repeating one samples 38 pixels of texture to
        // match, a plain one stretches its frame's 10.
        EXPECT_EQ(b->barMid()->get_uv()->w, repeat ? 38 : 10);
        b->setFill(0.1);  // the caps alone: the uv is left as it was
        EXPECT_EQ(b->barMid()->get_uv()->w, repeat ? 38 : 10);
    }
}

TEST_F(FillBarTest, VisibilityHidingAndSnapping) {
    auto b = bar();
    start();
    b->setFill(0.03);  // hides every piece
    EXPECT_FALSE(b->get_visible());
    // Showing the bar shows every piece, whatever the fill: 3 pixels alone would have left them
    // all hidden.
    b->set_visible(true);
    EXPECT_TRUE(shown(b->barStart()) && shown(b->barMid()) && shown(b->barEnd()));

    const auto& batcher = rig.renderer->batcher;
    // Hiding is more than a flag: the pieces must leave both the batcher and the scene, and
    // showing must bring them back to both.
    b->hide();
    for (const auto& p : {b->barStart(), b->barMid(), b->barEnd()}) {
        EXPECT_FALSE(in_batcher(*p->get_geometry(), batcher));
        EXPECT_EQ(p->get_scene(), nullptr);
    }
    b->setFill(0.5);  // a hidden bar still takes fills
    b->show();
    // A second show in a row must do no harm.
    b->show();
    for (const auto& p : {b->barStart(), b->barMid(), b->barEnd()}) {
        EXPECT_TRUE(in_batcher(*p->get_geometry(), batcher));
        EXPECT_EQ(p->get_scene(), scene);
    }
    // 50 - 6 = 44 proves that the fill made while hidden was laid out.
    EXPECT_EQ(x_of(b->barEnd()), 44);

    // A negative coordinate tells truncation from rounding down: -2.5 must become -2, not -3.
    b->barEnd()->get_pos()->set_xy(-2.5, 3.7);
    // The snap runs every frame; only a coordinate it changes may tell the
    // piece's transform.
    auto& end = *b->barEnd()->get_pos();
    // Shared by the copies of the listener, which may outlive this scope, so that all of them
    // count in one place.
    const auto told = std::make_shared<int>(0);
    // Wraps the listener already in place and passes each value on, so the piece's transform still
    // hears of changes while they are counted.
    const auto counted = [told](const prism::Listener& inner) {
        return prism::Listener([told, inner](double v) {
            ++*told;
            if (inner) inner(v);
        });
    };
    // Put in place after the position was set, so that only the snap's own writes are counted.
    end.set_listen_x(counted(end.listen_x()));
    end.set_listen_y(counted(end.listen_y()));
    scene->update(0.016);
    EXPECT_EQ(x_of(b->barEnd()), -2);
    EXPECT_EQ(y_of(b->barEnd()), 3);
    EXPECT_GT(*told, 0);
    const int snapped = *told;
    scene->update(0.016);
    scene->update(0.016);
    EXPECT_EQ(*told, snapped) << "a bar at rest tells nothing";
    EXPECT_EQ(x_of(b->barEnd()), -2);

    b->destroy();
    EXPECT_EQ(b->barMid()->get_geometry(), nullptr) << "the pieces vanish with the bar";
}

// ---- the vertical bar ----

struct VerticalFillBarTest : BarScene {
    // The skin is set last and replaces one given in `extra`; other entries, such as maxHeight,
    // pass through.
    std::shared_ptr<ui::VerticalFillBar> bar(Dynamic extra = Dynamic::map(), bool repeat = false) {
        Dynamic o = opts(extra);
        o.set("skin", fill_skin(6, 4, repeat));  // caps 4 high, a middle 4 high
        return zoro::Entity::create<ui::VerticalFillBar>(o);
    }
};

TEST_F(VerticalFillBarTest, ThePiecesStackUpwardFromTheOriginAndTheMiddleIsNeverUnderOnePixel) {
    auto b = bar(Dynamic::map({{"maxHeight", 65}, {"depth", 5}}));
    // Up is negative y, so each piece stands 4 pixels, one frame height, above the one before it.
    EXPECT_EQ(y_of(b->barStart()), 0);
    EXPECT_EQ(y_of(b->barMid()), -4);
    EXPECT_EQ(y_of(b->barEnd()), -8);
    // Here the start piece keeps the bar's own depth and the end piece lies one above it, unlike
    // the horizontal bar, whose two caps share a depth.
    EXPECT_EQ(b->barStart()->get_depth(), 5);
    EXPECT_EQ(b->barEnd()->get_depth(), 6);

    // The middle gets the height less two caps of 4: 65 - 8 = 57, with the end piece at -4 - 57 =
    // -61. At 8 / 65 nothing is left for it, yet it keeps one pixel. Fractions beyond 0 and 1 are
    // clamped.
    struct Case {
        double p, height, mid;
    };
    const Case cases[] = {
        {0, 0, 1},   {8.0 / 65, 8, 1},  // exactly the caps
        {1, 65, 57}, {2, 65, 57},      {-0.5, 0, 1},
    };
    for (const Case& c : cases) {
        b->setFillPercentage(c.p);
        EXPECT_DOUBLE_EQ(b->get_currentHeight(), c.height) << c.p;
        EXPECT_DOUBLE_EQ(b->barMid()->get_size()->y, c.mid) << c.p;
        EXPECT_DOUBLE_EQ(y_of(b->barEnd()), -4 - c.mid) << c.p;
        EXPECT_EQ(b->barMid()->get_origin()->y, c.mid) << "pivot on the bottom-left corner";
    }
    // The last row's -0.5 was stored clamped; the property's setter stores 2 as given and clamps
    // only the height.
    EXPECT_EQ(b->get_fillPercentage(), 0);
    b->set_fillPercentage(2);
    EXPECT_EQ(b->get_fillPercentage(), 2);
    EXPECT_EQ(b->get_currentHeight(), 65);
}

TEST_F(VerticalFillBarTest, RepeatSnappingColourAndHiding) {
    auto b = bar(Dynamic::map({{"maxHeight", 30}}), true);
    // The repeating middle samples its own height: 30 - 8 = 22 when full, and the one pixel
    // minimum when empty.
    b->setFillPercentage(1);
    EXPECT_EQ(b->barMid()->get_uv()->h, 22);
    b->setFillPercentage(0);
    EXPECT_EQ(b->barMid()->get_uv()->h, 1);
    EXPECT_EQ(b->get_maxHeight(), 30);

    start();
    // Only y is snapped on this bar, again toward zero: -30.6 becomes -30, while x keeps its 1.5.
    b->barEnd()->get_pos()->set_xy(1.5, -30.6);
    b->barMid()->get_pos()->set_y(12.7);
    scene->update(0.016);
    EXPECT_EQ(y_of(b->barEnd()), -30);
    EXPECT_EQ(x_of(b->barEnd()), 1.5);
    EXPECT_EQ(y_of(b->barMid()), 12);

    auto c = std::make_shared<prism::Color>(1, 0, 0, 1);
    b->set_color(c);
    // These compare pointers: the piece and the bar hold the very colour object they were given,
    // not an equal copy.
    EXPECT_EQ(b->barEnd()->get_color(), c);
    EXPECT_EQ(b->get_color(), c);

    b->hide();
    EXPECT_FALSE(b->barMid()->get_visible() || b->barMid()->get_active());
    b->show();
    EXPECT_TRUE(b->barMid()->get_visible() && b->barMid()->get_active());

    // The test's own pointer keeps the bar alive past its destruction, so its pieces can still be
    // asked for their flags.
    b->destroy();
    EXPECT_TRUE(b->barStart()->destroyed && b->barEnd()->destroyed);
    scene->destroy();  // destroys the pieces once more, harmlessly
}

}  // namespace
