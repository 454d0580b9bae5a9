#pragma once
// The host application: the object the platform core drives. It turns the
// core's once-per-pass calls into frame updates and frame renders at their own
// rates, and declares the hooks the platform calls; every hook is empty here
// (`config` hands its record back) so that a host overrides only what it needs.
//
// Times are seconds of the platform clock (kiln::Kiln::get_timestamp).

#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln {

class Kiln;

class App : public base::Object {
    BASE_REFLECTED(App)
public:
    Kiln* app = nullptr;  // the platform core, set by its init; not owned
    double timescale = 1;
    double fixed_delta = 0;           // when not 0, the step before timescale
    double render_rate = 1.0 / 60.0;  // seconds between renders; 0: never render
    double update_rate = 0;           // seconds between updates; 0: every pass
    double max_frame_time = 0.25;     // cap of the measured step
    double delta_time = 1.0 / 60.0;
    double delta_sim = 1.0 / 60.0;
    double last_frame_start = 0;
    double current_time = 0;
    double cur_frame_start = 0;
    double alpha = 1;
    double next_tick = 0;
    double next_render = 0;

    virtual base::Dynamic config(base::Dynamic config) { return config; }
    virtual void ready() {}
    virtual void update(double /*dt*/) {}
    virtual void ondestroy() {}
    virtual void onevent(const base::Dynamic& /*event*/) {}
    // Whether `onevent` reads input records (system event 6) too. Only for a
    // host that does is an input event's string-keyed record built at all:
    // the hooks below get every input event either way.
    virtual bool reads_input_records() const { return true; }

    // `mod` is the modifier-state record that travels with key events.
    virtual void onkeydown(int /*keycode*/, int /*scancode*/, bool /*repeat*/, const base::Dynamic& /*mod*/,
                           double /*timestamp*/, int /*window_id*/) {}
    virtual void onkeyup(int /*keycode*/, int /*scancode*/, bool /*repeat*/, const base::Dynamic& /*mod*/,
                         double /*timestamp*/, int /*window_id*/) {}
    virtual void ontextinput(const std::string& /*text*/, int /*start*/, int /*length*/, int /*type*/,
                             double /*timestamp*/, int /*window_id*/) {}
    virtual void onmousedown(int /*x*/, int /*y*/, int /*button*/, double /*timestamp*/, int /*window_id*/) {}
    virtual void onmouseup(int /*x*/, int /*y*/, int /*button*/, double /*timestamp*/, int /*window_id*/) {}
    virtual void onmousewheel(int /*x*/, int /*y*/, double /*timestamp*/, int /*window_id*/) {}
    virtual void onmousemove(int /*x*/, int /*y*/, int /*xrel*/, int /*yrel*/, double /*timestamp*/,
                             int /*window_id*/) {}
    virtual void ontouchdown(double /*x*/, double /*y*/, int /*touch_id*/, double /*timestamp*/) {}
    virtual void ontouchup(double /*x*/, double /*y*/, int /*touch_id*/, double /*timestamp*/) {}
    virtual void ontouchmove(double /*x*/, double /*y*/, double /*dx*/, double /*dy*/, int /*touch_id*/,
                             double /*timestamp*/) {}
    virtual void ongamepadaxis(int /*gamepad*/, int /*axis*/, double /*value*/, double /*timestamp*/) {}
    virtual void ongamepaddown(int /*gamepad*/, int /*button*/, double /*value*/, double /*timestamp*/) {}
    virtual void ongamepadup(int /*gamepad*/, int /*button*/, double /*value*/, double /*timestamp*/) {}
    virtual void ongamepaddevice(int /*gamepad*/, int /*type*/, double /*timestamp*/) {}

    // Starts the frame clock (on the init record).
    virtual void on_internal_init();
    // The update gate: the measured step, capped, replaced by fixed_delta and
    // scaled, handed to the platform core's frame update.
    virtual void on_internal_update();
    // The render gate: one render per render_rate, catching up after a stall.
    void on_internal_render();
    // The clock value from which the next pass has a render or a rate-limited
    // update to run; the current time when every pass has work (no render
    // rate and no update rate). An update that runs on every pass does not
    // shorten the wait: it comes with whichever pass the render brings.
    double next_due() const;

protected:
    double now() const;
};

// A host that simulates in fixed steps of frame_time, carrying the remainder.
class AppFixedTimestep : public App {
    BASE_REFLECTED(AppFixedTimestep)
public:
    double frame_time = 0.0167;
    double overflow = 0;

    void on_internal_init() override;
    void on_internal_update() override;
};

}  // namespace kiln
