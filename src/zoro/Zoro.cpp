/*
 * Passes static calls on to the object `core` points at, testing that pointer on each call, so
 * that without a core a call does nothing or gives false, null or 0. The platform clock is the
 * exception: it is read without a core.
 */
#include "zoro/Zoro.h"

#include "kiln/Kiln.h"
#include "zoro/Core.h"

namespace zoro {

void Zoro::on(int event, const EventHandler& handler, const SourcePos& pos) {
    if (core) core->on(event, handler, pos);
}

bool Zoro::off(int event, const EventHandler& handler) { return core ? core->off(event, handler) : false; }

void Zoro::shutdown() {
    if (core) core->shutdown();
}

void Zoro::showConsole(bool show) {
    if (core) core->show_console(show);
}

kiln::Kiln* Zoro::kiln() { return core ? core->app : nullptr; }
std::shared_ptr<Screen> Zoro::screen() { return core ? core->screen : nullptr; }
double Zoro::time() { return kiln::Kiln::get_timestamp(); }

// The two arguments differ where the public name does: `dt` reads and writes `core->delta_time`. A
// value set without a core is lost, not kept for the next one.
#define ZORO_TIMING(name, field)                           \
    double Zoro::name() { return core ? core->field : 0; } \
    void Zoro::set_##name(double v) {                      \
        if (core) core->field = v;                         \
    }
ZORO_TIMING(timescale, timescale)
ZORO_TIMING(fixed_delta, fixed_delta)
ZORO_TIMING(update_rate, update_rate)
ZORO_TIMING(max_frame_time, max_frame_time)
ZORO_TIMING(dt, delta_time)
ZORO_TIMING(delta_sim, delta_sim)
ZORO_TIMING(last_frame_start, last_frame_start)
ZORO_TIMING(current_time, current_time)
ZORO_TIMING(cur_frame_start, cur_frame_start)
ZORO_TIMING(alpha, alpha)
#undef ZORO_TIMING

void Zoro::reset() {
    // Cleared first, so that a system destroyed by a reset below and calling back through the
    // facade finds no core.
    core = nullptr;
    Shared::app = nullptr;
    debug.reset();
    io.reset();
    draw.reset();
    audio.reset();
    timer.reset();
    events.reset();
    input.reset();
    scene.reset();
    utils.reset();
    physics.reset();
    camera.reset();
    resources.reset();
    renderer.reset();
}

}  // namespace zoro
