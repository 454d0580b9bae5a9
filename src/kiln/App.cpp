/*
 * Decides on each pass of the platform core whether a frame update and a render are due, and how
 * much time the update covers. The plain host measures the time since its last update and hands on
 * one step; the fixed-step host collects that time and hands it on in equal pieces. Both pass the
 * step to the core's `do_internal_update`. The init hook has to run first, since it sets the frame
 * start that the first measurement subtracts.
 */
#include "kiln/App.h"

#include <algorithm>
#include <limits>

#include "kiln/Kiln.h"

namespace kiln {

const base::Reflection& App::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.App", &base::Object::static_reflection());
        r.field("timescale", &App::timescale)
            .field("fixed_delta", &App::fixed_delta)
            .field("render_rate", &App::render_rate)
            .field("update_rate", &App::update_rate)
            .field("max_frame_time", &App::max_frame_time)
            .field("delta_time", &App::delta_time)
            .field("delta_sim", &App::delta_sim)
            .field("last_frame_start", &App::last_frame_start)
            .field("current_time", &App::current_time)
            .field("cur_frame_start", &App::cur_frame_start)
            .field("alpha", &App::alpha)
            .field("next_tick", &App::next_tick)
            .field("next_render", &App::next_render);
        return r;
    }();
    return r;
}

double App::now() const { return Kiln::get_timestamp(); }

void App::on_internal_init() {
    const double t = now();
    cur_frame_start = t;
    last_frame_start = t;
    current_time = 0;
    delta_time = 0.016;
}

void App::on_internal_update() {
    if (update_rate != 0) {
        // Returning before last_frame_start is touched makes the next step cover the whole wait.
        if (now() <= next_tick) return;
        next_tick = now() + update_rate;
    }
    const double t = now();
    cur_frame_start = t;
    delta_time = t - last_frame_start;
    last_frame_start = t;
    if (delta_time > max_frame_time) delta_time = max_frame_time;
    // The cap applies before scaling: after a one-second stall at timescale 2 and the default cap,
    // the step is 0.25 * 2 = 0.5. A fixed_delta bypasses the measured time and so the cap.
    delta_sim = (fixed_delta != 0 ? fixed_delta : delta_time) * timescale;
    current_time += delta_sim;
    if (app) app->do_internal_update(delta_sim);
}

void App::on_internal_render() {
    if (render_rate == 0) return;
    // next_render only ever grows by render_rate, so after a stall every pass
    // renders until it has caught up with the clock.
    if (next_render < now()) {
        if (app) app->render();
        next_render += render_rate;
    }
}

double App::next_due() const {
    if (render_rate == 0 && update_rate == 0) return now();
    // Infinity is only a neutral start for the minimum; at least one rate is set here, so it is
    // always replaced.
    double due = std::numeric_limits<double>::infinity();
    if (render_rate != 0) due = next_render;
    if (update_rate != 0) due = std::min(due, next_tick);
    return due;
}

const base::Reflection& AppFixedTimestep::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.AppFixedTimestep", &App::static_reflection());
        r.field("frame_time", &AppFixedTimestep::frame_time).field("overflow", &AppFixedTimestep::overflow);
        return r;
    }();
    return r;
}

void AppFixedTimestep::on_internal_init() {
    App::on_internal_init();
    // Replaces the member's default and any value a host set before init.
    frame_time = 1.0 / 60.0;
    last_frame_start = now();
}

void AppFixedTimestep::on_internal_update() {
    const double t = now();
    cur_frame_start = t;
    delta_time = t - last_frame_start;
    delta_sim = delta_time * timescale;
    // Here the cap comes after scaling, so it bounds the simulated time one pass can add, and with
    // it the number of steps below.
    if (delta_sim > max_frame_time) delta_sim = max_frame_time;
    last_frame_start = t;
    overflow += delta_sim;
    // Each step takes frame_time * timescale off the remainder; a timescale of
    // 0 or below would never bring it down.
    while (overflow >= frame_time && timescale > 0) {
        if (app) app->do_internal_update(timescale * frame_time);
        current_time += frame_time * timescale;
        overflow -= frame_time * timescale;
    }
    // The part of a step left over. At timescale 1, an overflow of 0.04 runs two steps of 1/60,
    // leaves about 0.0067 and gives an alpha of about 0.4.
    alpha = overflow / frame_time;
}

}  // namespace kiln
