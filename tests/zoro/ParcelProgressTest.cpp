// The parcel's stock loading view: its layout from the reference size, the
// bar following progress reports, the fades and the completion callback.

#include <gtest/gtest.h>

#include "../zoro_support/TweenSupport.h"
#include "VisualSupport.h"
#include "prism/Color.h"
#include "prism/geometry/RectangleGeometry.h"
#include "zoro/Camera.h"
#include "zoro/Draw.h"
#include "zoro/ParcelProgress.h"
#include "zoro/Sprite.h"
#include "zoro_support/Parcel.h"

using namespace visualtest;
using prism::Vector;
using zoro::ParcelProgress;

namespace {

using Driver = zoro::tween::animators::SimpleAnimator;

// Fixture that drives the loading view by hand. Tests emit the parcel's events themselves, so
// nothing is really loaded, and fades move only when step() advances the fake clock. The parcel,
// the camera and the completion record are fresh for each test, while the tween driver and the
// Zoro globals are shared and have to be put back in TearDown.
struct ParcelProgressTest : VisualFixture {
    std::shared_ptr<zoro::Parcel> parcel = zoro::Parcel::create(Dynamic::map({{"id", "boot"}}));
    std::shared_ptr<zoro::Camera> camera;
    int completions = 0;
    Dynamic completed_with;

    void SetUp() override {
        VisualFixture::SetUp();
        Driver::set_timestamp_source([] { return tween_test::fake_now(); });
        // Tweens left by an earlier test are dropped before this one creates a view, so they
        // cannot change its colours.
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        zoro::Zoro::draw = std::make_shared<zoro::Draw>(nullptr);
        camera = zoro::Entity::create<zoro::Camera>(Dynamic::map({{"no_scene", true}}));
        // Views take their layout from this size: with 960 the bar is 720 wide and starts at (960
        // - 720) / 2 = 120.
        camera->size = std::make_shared<Vector>(960, 640);
        zoro::Zoro::camera = camera;
    }
    void TearDown() override {
        zoro::tween::Animate::reset();
        // Tweens are cleared while the fake clock is still installed, and the globals are released
        // before the base fixture shuts down.
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        zoro::Zoro::camera.reset();
        zoro::Zoro::draw.reset();
        rig.renderer->batcher->empty();
        VisualFixture::TearDown();
    }
    static void step(double dt) {
        // The clock moves first, so the driver already reads the new time during the update.
        tween_test::fake_now() += dt;
        Driver::on_internal_update(dt);
    }
    // Both keys are set after the caller's extras and replace any entries of the same name. The
    // default argument is built anew on each call, so views do not share an options record.
    Dynamic options(Dynamic extra = Dynamic::map()) {
        extra.set("parcel", Dynamic(parcel));
        extra.set("oncomplete", Dynamic::function([this](const base::Array& args) {
                      ++completions;
                      completed_with = args.at(0);
                      return Dynamic();
                  }));
        return extra;
    }
    // Handlers run inside emit, so a test can check the bar straight after this returns.
    void report(int index, int total) {
        const Dynamic r = Dynamic::map({{"load_id", "boot"}, {"index", index}, {"total", total}});
        parcel->emit(zoro::ParcelEvent::progress, r);
    }
    void complete() { parcel->emit(zoro::ParcelEvent::complete, Dynamic(parcel)); }
};

// The key must hold a colour, as the pointer is dereferenced unchecked. For default colours that
// means calling this after create has filled the record in.
double alpha(const Dynamic& o, const char* key) { return o.get(key).as<prism::Color>()->a; }

}  // namespace

TEST_F(ParcelProgressTest, LaysTheBarOutFromTheReferenceSize) {
    Dynamic o = options();
    auto view = ParcelProgress::create(o);
    EXPECT_EQ(view->width, 720);
    EXPECT_EQ(view->height, 2) << "floor(1.28) is below the minimum";
    const auto& bar = *view->progress_bar;
    EXPECT_EQ(bar.get_pos()->x, 120);
    EXPECT_EQ(bar.get_pos()->y, 383);
    EXPECT_EQ(bar.get_size()->x, 2);
    EXPECT_EQ(bar.get_size()->y, 2);
    EXPECT_EQ(bar.get_origin()->x, 0) << "not centred";
    EXPECT_EQ(view->progress_border->get_pos()->x, 120);
    EXPECT_EQ(view->progress_border->get_pos()->y, 383);
    auto outline = std::dynamic_pointer_cast<prism::geometry::RectangleGeometry>(view->progress_border->get_geometry());
    ASSERT_TRUE(outline);
    EXPECT_DOUBLE_EQ(outline->get_depth(), 998.1);
    EXPECT_EQ(view->background->get_size()->x, 960);
    EXPECT_EQ(view->background->get_size()->y, 640);
    EXPECT_FALSE(view->background->get_scene()) << "no scene owns the visuals";

    // The defaults land in the caller's record.
    EXPECT_EQ(o.get("no_visuals"), Dynamic(false));
    EXPECT_EQ(o.get("fade_time"), Dynamic(0.3));
    EXPECT_EQ(o.get("bar").as<prism::Color>()->r, 0x34 / 255.0);

    // Width is three quarters of the reference and height 0.002 of it, both at least 2: 2000 gives
    // 1500 and 4, while 3 gives 2.25, expected as 2.
    struct Row {
        double w, h, width, height;
    } rows[] = {{3, 3, 2, 2}, {2000, 2000, 1500, 4}, {0, 0, 2, 2}};
    for (const Row& r : rows) {
        camera->size = std::make_shared<Vector>(r.w, r.h);
        auto other = ParcelProgress::create(options(Dynamic::map({{"no_visuals", true}})));
        EXPECT_EQ(other->width, r.width) << r.w;
        EXPECT_EQ(other->height, r.height) << r.h;
    }
}

TEST_F(ParcelProgressTest, TheBarFollowsReportsWithoutTheOwnerHoldingTheView) {
    // A weak pointer observes the view without keeping it alive, which would defeat the check
    // after the inner scope ends.
    std::weak_ptr<ParcelProgress> watch;
    std::shared_ptr<zoro::Sprite> bar;
    {
        auto view = ParcelProgress::create(options());
        watch = view;
        bar = view->progress_bar;
    }
    ASSERT_FALSE(watch.expired()) << "the parcel's handlers keep the view";
    // Widths are the reported share of 720, rounded and clamped: 3/7 gives 308.57, so 309, while
    // 9/7 stops at 720 and -1/7 at 0.
    struct Row {
        int index, total;
        double width;
    } rows[] = {{3, 7, 309}, {7, 7, 720}, {0, 7, 0}, {9, 7, 720}, {-1, 7, 0}};
    for (const Row& r : rows) {
        report(r.index, r.total);
        EXPECT_EQ(bar->get_size()->x, r.width) << r.index << "/" << r.total;
        EXPECT_EQ(bar->get_geometry()->vertices[2]->pos->x, r.width) << "the quad follows";
    }
    EXPECT_EQ(bar->get_pos()->x, 120) << "the left edge stays";
}

TEST_F(ParcelProgressTest, FadesInAndOutAroundTheCallback) {
    Dynamic o = options();
    auto view = ParcelProgress::create(o);
    EXPECT_EQ(alpha(o, "background"), 0);
    EXPECT_EQ(alpha(o, "bar"), 0);
    // Half a second outlasts the default fade of 0.3, so the colours are checked at their final
    // values, not midway.
    step(0.5);
    EXPECT_EQ(alpha(o, "background"), 1);
    EXPECT_EQ(alpha(o, "bar"), 1);
    EXPECT_EQ(alpha(o, "bar_border"), 1);

    complete();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completed_with.as<zoro::Parcel>(), parcel);
    EXPECT_EQ(alpha(o, "bar"), 1) << "the callback runs before the fade";
    step(0.5);
    EXPECT_EQ(alpha(o, "background"), 0);
    EXPECT_EQ(alpha(o, "bar_border"), 0);
    EXPECT_TRUE(view->progress_bar->get_geometry()) << "the visuals stay, transparent";

    complete();
    EXPECT_EQ(completions, 2) << "a new loading pass completes the view again";
}

TEST_F(ParcelProgressTest, FadeOptionsAndNoVisuals) {
    // The test keeps its own pointer to this colour, so a fade applied to it would show up in its
    // alpha.
    auto half = std::make_shared<prism::Color>(0, 0, 0, 0.5);
    Dynamic still = options(Dynamic::map({{"fade_in", false}, {"fade_out", false}, {"background", Dynamic(half)}}));
    auto view = ParcelProgress::create(still);
    EXPECT_EQ(half->a, 0.5) << "shown at once in its own alpha";
    complete();
    step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(half->a, 0.5) << "stays visible";

    auto bare = ParcelProgress::create(options(Dynamic::map({{"no_visuals", true}})));
    EXPECT_FALSE(bare->progress_bar);
    EXPECT_FALSE(bare->background);
    EXPECT_FALSE(bare->progress_border);
    report(3, 7);
    complete();
    // The first view still listens to the same parcel, so this completion counts twice: 1 + 2 = 3.
    EXPECT_EQ(completions, 3) << "both views complete";

    // A record without a parcel is refused.
    EXPECT_THROW(ParcelProgress::create(Dynamic::map()), std::runtime_error);
}
