/*
 * Installing the fake resets the shared table of window primitives to its bound state and then
 * overwrites entries with lambdas that report to one FakeWindows. Creation answers through its
 * callback with a handle and an id from two counters, while the other replaced entries append a
 * line of text. Tests drive the windowing code and then read `calls`, `named()` or `clears`.
 */
#pragma once
// A stand-in for the native window primitives, so the windowing system and
// the platform core run without a display. Creation succeeds for a positive
// size (placing an undefined position at 0, 0) and fails otherwise; every
// other primitive is written to `calls` as "name handle args...".

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "kiln/window/module/Windowing.h"
#include "kiln/window/native/Window.h"

namespace kilntest {

struct FakeWindows {
    std::vector<std::string> calls;
    std::int64_t next_handle = 100;
    int next_id = 1;
    int clears = 0;

    static std::shared_ptr<FakeWindows> install() {
        auto fake = std::make_shared<FakeWindows>();
        using kiln::core::native::window::Handle;
        using kiln::core::native::window::Windowing;
        kiln::core::native::window::WindowNatives& n = Windowing::natives();
        n = kiln::core::native::window::WindowNatives::bound();
        FakeWindows* f = fake.get();
        // This copy of the shared pointer keeps the fake alive while the logging entries stay in
        // the table, which is what keeps the raw `f` in `create` valid after the caller drops its
        // own pointer.
        const auto log = [fake](std::string what) { fake->calls.push_back(std::move(what)); };
        n.create = [f](const base::Dynamic& render, const base::Dynamic& config,
                       const kiln::window::CreatedCallback& cb) {
            kiln::window::WindowConfig c = kiln::window::WindowConfig::from(config);
            // Failure is reported as handle 0, id -1 and an empty record. The counters don't move,
            // so the next success still gets the next number.
            if (c.width <= 0 || c.height <= 0) {
                cb(0, -1, base::Dynamic());
                return;
            }
            // Each axis is checked alone: an undefined x with y 50 gives 0, 50.
            if (c.x == 0x1FFF0000) c.x = 0;
            if (c.y == 0x1FFF0000) c.y = 0;
            const kiln::window::RenderConfig r = kiln::window::RenderConfig::from(render);
            // The first window gets handle 100 and id 1, the second 101 and 2. The record is built
            // from the parsed config, so it carries the adjusted position.
            cb(f->next_handle++, f->next_id++,
               base::Dynamic::map({{"config", c.to_record()}, {"render_config", r.to_record()}}));
        };
        // `name` is kept as a bare pointer, so pass string literals. one("show") on handle 100
        // records "show 100".
        const auto one = [log](const char* name) {
            return [log, name](Handle h) { log(std::string(name) + " " + std::to_string(h)); };
        };
        const auto two = [log](const char* name) {
            return [log, name](Handle h, int a, int b) {
                log(std::string(name) + " " + std::to_string(h) + " " + std::to_string(a) + " " + std::to_string(b));
            };
        };
        n.close = one("close");
        n.show = one("show");
        n.destroy_window = one("destroy_window");
        n.update = one("update");
        n.render = one("render");
        n.swap = one("swap");
        n.set_size = two("set_size");
        n.set_position = two("set_position");
        n.set_max_size = two("set_max_size");
        n.set_min_size = two("set_min_size");
        n.set_cursor_position = two("set_cursor_position");
        // The text puts the message before the bracketed title, in the order of the parameters.
        n.simple_message = [log](Handle h, const std::string& m, const std::string& t) {
            log("simple_message " + std::to_string(h) + " " + m + " [" + t + "]");
        };
        n.set_title = [log](Handle h, const std::string& t) { log("set_title " + std::to_string(h) + " " + t); };
        // Flags print as 1 or 0: fullscreen on with mode 0 gives "fullscreen 100 1 0".
        n.fullscreen = [log](Handle h, bool e, int mode) {
            log("fullscreen " + std::to_string(h) + " " + std::to_string(e) + " " + std::to_string(mode));
        };
        n.bordered = [log](Handle h, bool e) { log("bordered " + std::to_string(h) + " " + std::to_string(e)); };
        n.grab = [log](Handle h, bool e) { log("grab " + std::to_string(h) + " " + std::to_string(e)); };
        n.show_cursor = [log](bool e) { log("show_cursor " + std::to_string(e)); };
        n.lock_cursor = [log](bool e) { log("lock_cursor " + std::to_string(e)); };
        // "clear" is logged without a trailing space, so `named("clear")` does not match it; count
        // frames with `clears`.
        n.clear_frame = [f, log] {
            ++f->clears;
            log("clear");
        };
        return fake;
    }

    // The calls whose name is `name`.
    std::vector<std::string> named(const std::string& name) const {
        // The space added to the name keeps "show" from also matching "show_cursor 1".
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(name + " ", 0) == 0) out.push_back(c);
        return out;
    }
};

}  // namespace kilntest
