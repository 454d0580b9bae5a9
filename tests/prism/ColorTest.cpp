/*
 * Tests colour arithmetic between RGB, HSV and HSL first, then the tweens that drive it. The
 * arithmetic tests use a table of known triples, each serving as input in one model and as
 * expected result in another. The fixture tests replace the function that starts a tween with one
 * that logs the request and writes its values by name at once, so they see both what was asked for
 * and what the setters made of it. The last test runs the real tween engine on a hand-driven
 * clock. Starter and clock are shared static state, so whoever installs one takes it out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "prism/Color.h"
#include "prism/ColorTween.h"
#include "prism/HueColor.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"
#include "zoro_support/tween/easing/Linear.h"

using prism::Color;
using prism::ColorHSL;
using prism::ColorHSV;

namespace {

// Thirds and sixtieths have no exact binary form, so converted components are compared within this
// margin. Values merely passed on, such as alpha, are compared exactly.
constexpr double TOL = 1e-12;

// Takes the base class, so HSV and HSL colours can be handed in as they are: what is read is the
// r, g and b they carry beside their own model. Alpha is left to the caller.
void expect_rgb(const Color& c, double r, double g, double b) {
    EXPECT_NEAR(c.r, r, TOL);
    EXPECT_NEAR(c.g, g, TOL);
    EXPECT_NEAR(c.b, b, TOL);
}

// One colour in three models. Hues are in degrees, everything else runs from 0 to 1.
struct Conversion {
    const char* name;
    double r, g, b;
    double hsv_h, hsv_s, hsv_v;
    double hsl_h, hsl_s, hsl_l;
};

// Steel blue worked through: the largest component is 0.6 and the smallest 0.2, so v is 0.6, HSV
// saturation 0.4 / 0.6 = 2/3, lightness 0.8 / 2 = 0.4 and HSL saturation 0.4 / 0.8 = 0.5. Blue
// leads, so the hue is 60 * (4 + (0.2 - 0.4) / 0.4) = 210. Greys have no hue and must report 0.
const Conversion conversions[] = {
    {"red", 1, 0, 0, 0, 1, 1, 0, 1, 0.5},
    {"orange", 1, 0.5, 0, 30, 1, 1, 30, 1, 0.5},
    {"yellow", 1, 1, 0, 60, 1, 1, 60, 1, 0.5},
    {"light green", 0.8, 0.9, 0.6, 80, 1.0 / 3, 0.9, 80, 0.6, 0.75},
    {"green", 0, 1, 0, 120, 1, 1, 120, 1, 0.5},
    {"cyan", 0, 1, 1, 180, 1, 1, 180, 1, 0.5},
    {"steel blue", 0.2, 0.4, 0.6, 210, 2.0 / 3, 0.6, 210, 0.5, 0.4},
    {"blue", 0, 0, 1, 240, 1, 1, 240, 1, 0.5},
    {"magenta", 1, 0, 1, 300, 1, 1, 300, 1, 0.5},
    {"dark red", 0.4, 0.2, 0.2, 0, 0.5, 0.4, 0, 1.0 / 3, 0.3},
    {"grey", 0.5, 0.5, 0.5, 0, 0, 0.5, 0, 0, 0.5},
    {"black", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"white", 1, 1, 1, 0, 0, 1, 0, 0, 1},
};

}  // namespace

TEST(Color, ConversionsBetweenRgbHsvAndHsl) {
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(c.name);
        // An alpha other than the default 1 shows whether a conversion carries it over.
        const Color rgb(c.r, c.g, c.b, 0.25);

        const auto hsv = rgb.clone()->toColorHSV();
        EXPECT_NEAR(hsv->h, c.hsv_h, TOL);
        EXPECT_NEAR(hsv->s, c.hsv_s, TOL);
        EXPECT_NEAR(hsv->v, c.hsv_v, TOL);
        EXPECT_EQ(hsv->a, 0.25);
        expect_rgb(*hsv, c.r, c.g, c.b);

        const auto hsl = rgb.clone()->toColorHSL();
        EXPECT_NEAR(hsl->h, c.hsl_h, TOL);
        EXPECT_NEAR(hsl->s, c.hsl_s, TOL);
        EXPECT_NEAR(hsl->l, c.hsl_l, TOL);
        expect_rgb(*hsl, c.r, c.g, c.b);

        // The constructors must fill r, g and b from the model values straight away, with no
        // conversion call in between.
        expect_rgb(ColorHSV(c.hsv_h, c.hsv_s, c.hsv_v), c.r, c.g, c.b);
        expect_rgb(ColorHSL(c.hsl_h, c.hsl_s, c.hsl_l), c.r, c.g, c.b);

        // Between the two other models, in both directions.
        ColorHSV from_hsl_model;
        ColorHSL source(c.hsl_h, c.hsl_s, c.hsl_l);
        from_hsl_model.fromColorHSL(source);
        EXPECT_NEAR(from_hsl_model.h, c.hsv_h, TOL);
        EXPECT_NEAR(from_hsl_model.s, c.hsv_s, TOL);
        EXPECT_NEAR(from_hsl_model.v, c.hsv_v, TOL);
        const auto to_hsl = ColorHSV(c.hsv_h, c.hsv_s, c.hsv_v).toColorHSL();
        EXPECT_NEAR(to_hsl->h, c.hsl_h, TOL);
        EXPECT_NEAR(to_hsl->s, c.hsl_s, TOL);
        EXPECT_NEAR(to_hsl->l, c.hsl_l, TOL);
    }
}

// A hue is taken modulo 360 and brought to the positive side: -60 + 360 = 300, and 840 - 720 =
// 120.
TEST(Color, HuesOutsideOneTurnWrapInBothModels) {
    const struct {
        double hue, same_as;
    } hues[] = {{360, 0}, {-60, 300}, {-90, 270}, {-240, 120}, {-300, 60}, {-359, 1}, {840, 120}};
    for (const auto& h : hues) {
        SCOPED_TRACE(h.hue);
        const ColorHSV hsv(h.hue, 0.8, 0.9), hsv_ref(h.same_as, 0.8, 0.9);
        expect_rgb(hsv, hsv_ref.r, hsv_ref.g, hsv_ref.b);
        const ColorHSL hsl(h.hue, 1, 0.5), hsl_ref(h.same_as, 1, 0.5);
        expect_rgb(hsl, hsl_ref.r, hsl_ref.g, hsl_ref.b);
        // The range check does not lean on the reference colour, so it also catches a mistake that
        // both hues share.
        for (double v : {hsl.r, hsl.g, hsl.b}) {
            EXPECT_GE(v, -TOL);
            EXPECT_LE(v, 1 + TOL);
        }
    }
    // Saturation 0 gives grey in both.
    expect_rgb(ColorHSV(200, 0, 0.3), 0.3, 0.3, 0.3);
    expect_rgb(ColorHSL(200, 0, 0.3), 0.3, 0.3, 0.3);
}

// A NaN hue falls in no sector of the colour circle: r, g and b keep what they held, while alpha
// is still taken from the source.
TEST(Color, NonFiniteHueLeavesTheComponents) {
    Color c(0.1, 0.2, 0.3);
    const ColorHSV nan_hue(std::numeric_limits<double>::quiet_NaN(), 1, 1, 0.5);
    c.fromColorHSV(nan_hue);
    expect_rgb(c, 0.1, 0.2, 0.3);
    EXPECT_EQ(c.a, 0.5);

    // A NaN component makes the maximum NaN, yet the hue computed from it must come out as 0.
    Color nan_rgb(std::nan(""), 0.5, 0.5);
    EXPECT_TRUE(std::isnan(nan_rgb.maxRGB()));
    EXPECT_EQ(nan_rgb.toColorHSV()->h, 0);
}

TEST(Color, ComponentWritesKeepTheOtherModelInStep) {
    ColorHSV hsv(0, 1, 1);  // red
    hsv.set_r(0.25);
    EXPECT_NEAR(hsv.r, 0.25, TOL);
    EXPECT_NEAR(hsv.v, 0.25, TOL);  // max of (0.25, 0, 0)
    // The colour is now (0.25, 0.25, 0), a dark yellow: hue 60, and saturation 0.25 / 0.25 = 1.
    hsv.set_g(0.25);
    EXPECT_NEAR(hsv.h, 60, TOL);
    EXPECT_NEAR(hsv.s, 1, TOL);

    ColorHSL hsl(0, 1, 0.5);
    hsl.set_b(1);  // magenta
    EXPECT_NEAR(hsl.h, 300, TOL);
    // Hue 300 at full saturation and lightness 0.75 has a chroma of 1 - |2 * 0.75 - 1| = 0.5 on a
    // base of 0.5, hence (1, 0.5, 1).
    hsl.set_l(0.75);
    expect_rgb(hsl, 1, 0.5, 1);

    ColorHSV yellow;
    yellow.a = 0.4;
    yellow.set(60, 1, 1);
    expect_rgb(yellow, 1, 1, 0);
    EXPECT_EQ(yellow.a, 0.4);

    // Equal addresses: the conversion to a plain colour hands back the object itself, not a copy.
    EXPECT_EQ(&yellow.toColor(), &yellow);

    // By-name writes (what the tween engine makes) pass through the setters.
    auto shared = std::make_shared<ColorHSV>(120, 1, 1);
    std::shared_ptr<base::Object> o = shared;
    // Green (0, 1, 0) becomes yellow (1, 1, 0), so the hue moves from 120 to 60.
    EXPECT_TRUE(o->set_field("r", 1.0));
    EXPECT_NEAR(shared->h, 60, TOL);
    EXPECT_TRUE(o->set_field("v", 0.5));
    expect_rgb(*shared, 0.5, 0.5, 0);
    EXPECT_TRUE(o->get_field("is_hsv").as_bool());
    EXPECT_FALSE(o->set_field("is_hsv", false));
}

TEST(Color, IntegersTextClonesAndRandom) {
    // Red is what is left after shifting 16 bits and is not masked, unlike green and blue. So
    // 0x1FFFFFF gives 0x1FF = 511 for red, and -1 stays -1 through the shift.
    const struct {
        std::int32_t value;
        double r, g, b;
    } ints[] = {{0x336699, 0.2, 0.4, 0.6}, {0x1FFFFFF, 511 / 255.0, 1, 1}, {-1, -1 / 255.0, 1, 1}, {0, 0, 0, 0}};
    for (const auto& c : ints) {
        Color col;
        col.a = 0.5;
        col.from_int(c.value);
        EXPECT_DOUBLE_EQ(col.r, c.r) << c.value;
        EXPECT_DOUBLE_EQ(col.g, c.g) << c.value;
        EXPECT_DOUBLE_EQ(col.b, c.b) << c.value;
        EXPECT_EQ(col.a, 0.5);
    }
    Color white(0, 0, 0, 0.3);
    white.rgb();
    expect_rgb(white, 1, 1, 1);
    EXPECT_EQ(white.a, 0.3);

    EXPECT_EQ(Color().toString(), "{ r:1 , g:1 , b:1 , a:1 }");
    EXPECT_EQ(ColorHSV(120, 0.5, 1).toString(), "{ h:120 , s:0.5 , v:1 , a:1 }");
    EXPECT_EQ(ColorHSL(240, 1, 0.5, 0.5).toString(), "{ h:240 , s:1 , l:0.5 , a:0.5 }");
    Color partial(0.1, 0.2, 0.3, 0.4);
    // An empty argument leaves its component alone, and so do the ones left out at the end.
    partial.set({}, 0.9);
    EXPECT_EQ(partial.toString(), "{ r:0.1 , g:0.9 , b:0.3 , a:0.4 }");

    const ColorHSV hsv(200, 0.5, 0.7, 0.9);
    // Copying through the base type must keep the derived type, or the copy would lose its model
    // values.
    const std::shared_ptr<Color> copy = hsv.clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<ColorHSV>(copy));
    EXPECT_TRUE(copy->is_hsv());
    EXPECT_EQ(copy->toString(), hsv.toString());
    expect_rgb(*copy, hsv.r, hsv.g, hsv.b);
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorHSL>(ColorHSL(10, 0.5, 0.5).clone()));
    Color plain(0.1, 0.2, 0.3);
    auto plain_copy = plain.clone();
    plain_copy->set_r(0.9);
    EXPECT_EQ(plain.r, 0.1);

    for (int i = 0; i < 20; ++i) {
        const auto c = Color::random();
        for (double v : {c->r, c->g, c->b}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 1);
        }
        EXPECT_EQ(c->a, 1);
        EXPECT_LT(Color::random(true)->a, 1);
    }
}

namespace {

struct TweenCall {
    std::shared_ptr<base::Object> target;
    double duration;
    base::Dynamic record;
    bool overwrite;
};

// Records every request and applies its values at once through the target's
// by-name writes, as the engine does for a duration of 0.
class TweenEngineFake : public ::testing::Test {
protected:
    std::vector<TweenCall> calls;
    // One animator answers each request, so a tween's return value can be compared with it.
    prism::color_tween::Animator animator = zoro::tween::Animate::timer(1);

    void SetUp() override {
        prism::color_tween::set_starter([this](const std::shared_ptr<base::Object>& target, double duration,
                                               const base::Dynamic& record, bool overwrite) {
            // The record is cloned before the values are applied, so the log keeps what was asked
            // for.
            calls.push_back({target, duration, record.clone(), overwrite});
            for (const auto& [name, value] : record.as_map()) target->set_field(name, value);
            return animator;
        });
    }
    // The installed lambda holds this fixture's address and must go before the fixture does.
    void TearDown() override { prism::color_tween::set_starter({}); }

    static std::vector<std::string> names(const base::Dynamic& record) {
        std::vector<std::string> out;
        for (const auto& entry : record.as_map()) out.push_back(entry.first);
        return out;
    }
};

}  // namespace

TEST_F(TweenEngineFake, ColourTweenAsksForTheNamedComponents) {
    auto c = std::make_shared<Color>(1, 1, 1, 1);
    // An empty duration becomes 0.5 seconds, and overwrite defaults to true.
    EXPECT_EQ(c->tween({}, base::Dynamic(std::make_shared<Color>(0.1, 0.2, 0.3, 0.4))), animator);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, c);
    EXPECT_EQ(calls[0].duration, 0.5);
    EXPECT_TRUE(calls[0].overwrite);
    EXPECT_EQ(names(calls[0].record), (std::vector<std::string>{"a", "b", "g", "r"}));
    EXPECT_EQ(c->toString(), "{ r:0.1 , g:0.2 , b:0.3 , a:0.4 }");

    c->tween(2.0, base::Dynamic::map({{"a", 0.5}, {"x", 3}}), false);
    EXPECT_EQ(calls[1].duration, 2.0);
    EXPECT_FALSE(calls[1].overwrite);
    EXPECT_EQ(calls[1].record, base::Dynamic::map({{"a", 0.5}}));

    // A destination without any known component still makes a request, with an empty record.
    c->tween(1.0, base::Dynamic::map({{"nothing", 1}}));
    EXPECT_EQ(calls[2].record, base::Dynamic::map());

    try {
        c->tween(1.0, base::Dynamic());
        FAIL() << "a tween without a destination started";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), " Warning: Color.tween passed a null destination ");
    }
    EXPECT_EQ(calls.size(), 3u);

    // The engine needs a shared pointer to its target, which an object on the stack cannot give.
    Color unshared;
    EXPECT_THROW(unshared.tween(1.0, base::Dynamic::map({{"a", 0.5}})), std::runtime_error);
}

TEST_F(TweenEngineFake, ModelTweensAskTwiceAndReturnTheSecondAnimator) {
    auto hsv = std::make_shared<ColorHSV>(0, 1, 1);
    hsv->tween(1.0, base::Dynamic(std::make_shared<Color>(0, 0, 1, 0.5)));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(names(calls[0].record), (std::vector<std::string>{"a", "b", "g", "r"}));
    // A plain colour names no h, s or v: the second animation moves only a.
    EXPECT_EQ(calls[1].record, base::Dynamic::map({{"a", 0.5}}));
    EXPECT_NEAR(hsv->h, 240, TOL);  // the writes by name kept the model in step

    calls.clear();
    // An HSV destination is also an RGB colour, so the first request carries r, g, b and a. The
    // second then writes h, s and v directly, which is why the text below matches exactly.
    hsv->tween(1.0, base::Dynamic(std::make_shared<ColorHSV>(120, 0.5, 0.8, 1)));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].record, base::Dynamic::map({{"h", 120}, {"s", 0.5}, {"v", 0.8}, {"a", 1}}));
    EXPECT_EQ(hsv->toString(), "{ h:120 , s:0.5 , v:0.8 , a:1 }");

    calls.clear();
    auto hsl = std::make_shared<ColorHSL>(0, 1, 0.5);
    hsl->tween(1.0, base::Dynamic::map({{"l", 0.25}, {"h", 240}}));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].record, base::Dynamic::map());
    EXPECT_EQ(calls[1].record, base::Dynamic::map({{"h", 240}, {"l", 0.25}}));
    expect_rgb(*hsl, 0, 0, 0.5);
}

TEST(ColorTween, TheTweenEngineMovesTheComponents) {
    using Driver = zoro::tween::animators::SimpleAnimator;
    double now = 50;
    Driver::set_timestamp_source([&now] { return now; });
    auto c = std::make_shared<Color>(0, 0, 0, 1);
    auto animator = c->tween(1.0, base::Dynamic(std::make_shared<Color>(1, 0.5, 0, 0)));
    ASSERT_NE(animator, nullptr);
    animator->ease(zoro::tween::easing::Linear::get_easeNone());
    // Four steps of 0.25 add up to the duration of 1 with no rounding. The clock moves before each
    // update, which reads it.
    for (int i = 0; i < 4; ++i) {
        now += 0.25;
        Driver::on_internal_update(0.25);
    }
    EXPECT_NEAR(c->r, 1, TOL);
    EXPECT_NEAR(c->g, 0.5, TOL);
    EXPECT_NEAR(c->a, 0, TOL);
    zoro::tween::Animate::reset();
    Driver::on_internal_update(0);
    // The source refers to a local variable, so it must not outlast the test.
    Driver::set_timestamp_source(nullptr);
}
