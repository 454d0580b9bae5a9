/*
 * Builds a loading view from an options record and lets the parcel's events drive it. `build`
 * takes the view size from the camera or else the screen, fills in defaults, makes the backdrop,
 * bar and outline, and subscribes to the parcel. Progress reports then set the bar's width, and
 * completion runs the callback and starts the fade-out. The fades act on the Color objects held in
 * `options`, which are the ones the visuals were made with.
 */
#include "zoro/ParcelProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "base/Numbers.h"
#include "prism/Color.h"
#include "prism/Vector.h"
#include "prism/geometry/RectangleGeometry.h"
#include "zoro/Camera.h"
#include "zoro/Draw.h"
#include "zoro/Options.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro_support/Parcel.h"

namespace zoro {

using base::Dynamic;

namespace {

// The backdrop and the bar share the first depth; the outline has its own.
constexpr double depth_back = 998;
constexpr double depth_border = 998.1;

// A colour already in the record is kept as the same object; anything else is replaced by a new
// one that starts with alpha 1.
void default_color(Dynamic& options, const char* key, std::int32_t rgb) {
    if (options.get(key).as<prism::Color>()) return;
    auto c = std::make_shared<prism::Color>(1, 1, 1, 1);
    c->rgb(rgb);
    options.set(key, Dynamic(c));
}

// An explicit false counts as present, so turning a fade off survives the defaults.
void default_value(Dynamic& options, const char* key, Dynamic value) {
    if (!options::present(options, key)) options.set(key, std::move(value));
}

// floor(factor x size), and 2 when that is 2 or less.
double extent(double factor, double size) { return std::max(2.0, std::floor(factor * size)); }

Dynamic vec(double x, double y) { return Dynamic(std::make_shared<prism::Vector>(x, y)); }

// Changes the alpha of the given object in place, so it reaches whatever shares that colour.
void fade(const std::shared_ptr<prism::Color>& c, double time, double alpha) {
    c->tween(time, Dynamic::map({{"a", alpha}}));
}

}  // namespace

// The shared pointer must own the view before `build` runs, because `build` calls
// `shared_from_this`.
std::shared_ptr<ParcelProgress> ParcelProgress::create(Dynamic options) {
    auto view = std::make_shared<ParcelProgress>(Key{});
    view->build(options);
    return view;
}

void ParcelProgress::build(const Dynamic& given) {
    const auto the_parcel = given.get("parcel").as<Parcel>();
    if (!the_parcel) throw std::runtime_error("ParcelProgress needs a parcel in its options");
    parcel_ = the_parcel;

    double w = 0, h = 0;
    if (Zoro::camera && Zoro::camera->size) {
        w = Zoro::camera->size->x;
        h = Zoro::camera->size->y;
    } else if (const auto screen = Zoro::screen()) {
        w = base::to_int(screen->width);
        h = base::to_int(screen->height);
    }
    // A view of 960 by 640 gives a bar 720 wide; the height, floor(1.28) = 1, is raised to 2. With
    // neither camera nor screen both come out as 2.
    width = extent(0.75, w);
    height = extent(0.002, h);

    Dynamic record = given;
    default_value(record, "no_visuals", false);
    default_color(record, "bar", 0x343434);
    default_color(record, "bar_border", 0x161616);
    default_color(record, "background", 0x090909);
    default_value(record, "fade_in", true);
    default_value(record, "fade_out", true);
    default_value(record, "fade_time", 0.3);
    // Kept without the parcel: the parcel's handlers hold this view.
    options = Dynamic::map();
    for (const auto& [key, value] : record.as_map())
        if (key != "parcel") options.set(key, value);

    // The same objects go to the visuals and are looked up again by `oncomplete`, so replacing one
    // with a copy would cut the fades off.
    const auto bar = options.get("bar").as<prism::Color>();
    const auto border = options.get("bar_border").as<prism::Color>();
    const auto back = options.get("background").as<prism::Color>();
    // Read before the alpha is zeroed below, as the target of the fade-in. The bar and the outline
    // fade to 1 instead.
    const double back_alpha = back->a;
    const bool fade_in = options::truthy(options.get("fade_in"));
    if (fade_in) {
        back->a = 0;
        bar->a = 0;
        border->a = 0;
    }

    if (!options::truthy(options.get("no_visuals"))) {
        // Centred across and 60% down. At 960 by 640, left is 480 - 360 = 120 and top is 384 - 1 =
        // 383; flooring each term keeps the corner on whole units.
        const double left = std::floor(0.5 * w) - std::floor(0.5 * width);
        const double top = std::floor(0.6 * h) - std::floor(0.5 * height);
        background = Entity::create<Sprite>(Dynamic::map({{"no_scene", true},
                                                          {"size", vec(w, h)},
                                                          {"centered", false},
                                                          {"color", Dynamic(back)},
                                                          {"depth", depth_back},
                                                          {"visible", true}}));
        // Starts 2 wide; not being centred, it grows rightwards from the outline's left edge.
        progress_bar = Entity::create<Sprite>(Dynamic::map({{"no_scene", true},
                                                            {"pos", vec(left, top)},
                                                            {"size", vec(2, height)},
                                                            {"centered", false},
                                                            {"color", Dynamic(bar)},
                                                            {"depth", depth_back}}));
        Dynamic outline = Dynamic::map({{"w", width}, {"h", height}, {"depth", depth_border}});
        const auto geometry = Zoro::draw ? Zoro::draw->rectangle(outline) : nullptr;
        // Without the drawing facade the border stays empty rather than a quad.
        progress_border = Entity::create<Visual>(Dynamic::map({{"no_scene", true},
                                                               {"pos", vec(left, top)},
                                                               {"geometry", Dynamic(geometry)},
                                                               {"no_geometry", !geometry},
                                                               {"color", Dynamic(border)},
                                                               {"depth", depth_border}}));
        if (fade_in) {
            const double time = options.get("fade_time").as_float();
            fade(back, time, back_alpha);
            fade(bar, time, 1);
            fade(border, time, 1);
        }
    }

    // Subscribing comes last, once the visuals and `options` that the handlers use are in place.
    const auto self = shared_from_this();
    the_parcel->on(ParcelEvent::progress, EventHandler([self](const Dynamic& report) { self->onprogress(report); }));
    the_parcel->on(ParcelEvent::complete, EventHandler([self](const Dynamic& p) { self->oncomplete(p); }));
}

void ParcelProgress::set_progress(double amount) {
    // There is no bar when no_visuals is set.
    if (!progress_bar) return;
    amount = std::clamp(amount, 0.0, 1.0);
    // Rounded up, so the smallest progress above zero already shows one unit. With a width of 720,
    // 0.25 gives 180 and an amount of 1.2 is clamped to the full 720.
    progress_bar->get_size()->set_x(base::to_int(std::ceil(amount * width)));
}

// The division is done in floating point: index 3 of 4 gives 0.75.
void ParcelProgress::onprogress(const Dynamic& report) {
    set_progress(report.get("index").as_float() / report.get("total").as_float());
}

void ParcelProgress::oncomplete(const Dynamic&) {
    // `build` fills fade_out in, so it is missing only if `options` was changed since.
    if (options::truthy(options.get("no_visuals")) || !options::present(options, "fade_out")) {
        do_complete();
        return;
    }
    // The callback runs before the fade-out starts, and fade_out and fade_time are read only after
    // it returns.
    do_complete();
    if (!options::truthy(options.get("fade_out"))) return;
    const double time = options.get("fade_time").as_float();
    for (const char* key : {"background", "bar", "bar_border"}) fade(options.get(key).as<prism::Color>(), time, 0);
}

// A missing or non-callable oncomplete is ignored. The parcel is held weakly, so the callback gets
// null if it is already gone.
void ParcelProgress::do_complete() {
    const Dynamic callback = options.get("oncomplete");
    if (!callback.is_callable()) return;
    const auto p = parcel_.lock();
    callback.call({p ? Dynamic(p) : Dynamic(nullptr)});
}

}  // namespace zoro
