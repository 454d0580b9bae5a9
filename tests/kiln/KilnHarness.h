#pragma once
// Runs the platform core on a scripted native loop with a clock of the test's
// own, and a host that records every hook it hears.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "kiln/App.h"
#include "kiln/Core.h"
#include "kiln/Kiln.h"
#include "kiln/Timer.h"
#include "kiln/common/Promise.h"
#include "kiln/fakes/window/WindowFakes.h"
#include "kiln/window/Windowing.h"

namespace kilntest {

using base::Dynamic;
using Trace = std::vector<std::string>;

inline Dynamic record(int type) { return Dynamic::map({{"type", type}}); }

// Stands in for the native loop: init and ready, then one pass per entry of
// `pass_times` (the clock is set to it first, then the pass's extra records
// go out, then the update record), until the core asks to stop.
struct ScriptedLoop {
    double clock = 0;
    double ready_at = 0;
    std::vector<double> pass_times;
    std::map<std::size_t, std::vector<Dynamic>> extra;  // by pass, from 1
    bool stop = false;
    std::size_t passes_run = 0;

    void every(double step, std::size_t count, double from = 0) {
        for (std::size_t i = 1; i <= count; ++i) pass_times.push_back(from + step * static_cast<double>(i));
    }

    std::shared_ptr<FakeWindows> windows;

    void install() {
        windows = FakeWindows::install();  // no display needed
        kiln::core::native::Core& core = *kiln::Kiln::core;
        core.kiln_init = [this](kiln::core::native::EventCallback cb, const Dynamic& rec) {
            cb(record(kiln::sysevent::init));
            clock = ready_at;
            cb(record(kiln::sysevent::ready));
            if (rec.get_bool("has_loop", true)) {
                for (std::size_t i = 0; i < pass_times.size() && !stop; ++i) {
                    passes_run = i + 1;
                    clock = pass_times[i];
                    for (const Dynamic& r : extra[i + 1]) cb(r);
                    cb(record(kiln::sysevent::update));
                }
            }
            cb(record(kiln::sysevent::shutdown));
        };
        core.kiln_shutdown = [this] { stop = true; };
        core.kiln_timestamp = [this] { return clock; };
    }
};

struct RecordingHost : kiln::App {
    Trace trace;
    std::function<Dynamic(Dynamic)> on_config;
    std::function<void()> on_ready_hook;
    std::function<void(double)> on_update_hook;
    std::function<void(const Dynamic&)> on_event_hook;
    bool record_events = true;
    int renders = 0;
    std::vector<double> steps;

    Dynamic config(Dynamic config) override {
        trace.push_back("config runtime=" + base::json::stringify(config.get("runtime")));
        return on_config ? on_config(config) : config;
    }
    void ready() override {
        trace.push_back("ready");
        if (app->window)
            app->window->onrender = [this](kiln::system::window::Window&) {
                ++renders;
                trace.push_back("render");
            };
        if (on_ready_hook) on_ready_hook();
    }
    void update(double dt) override {
        steps.push_back(dt);
        trace.push_back("update " + base::format_number(dt));
        if (on_update_hook) on_update_hook(dt);
    }
    void ondestroy() override { trace.push_back("ondestroy"); }
    void onevent(const Dynamic& event) override {
        if (record_events) trace.push_back("onevent " + std::to_string(event.get_int("type", -1)));
        if (on_event_hook) on_event_hook(event);
    }
    void on_internal_init() override {
        trace.push_back("internal_init");
        kiln::App::on_internal_init();
    }
};

// Absolute paths, so nothing depends on the working directory.
inline Dynamic start_record(const std::string& config_path, const std::string& manifest_path) {
    return Dynamic::map({{"has_loop", true},
                         {"config_runtime_path", config_path},
                         {"config_assets_path", manifest_path},
                         {"app_package", "org.kestlund.tests"}});
}

// Fresh class-level state for every test.
inline void reset_platform_state() {
    kiln::api::Promises::reset();
    kiln::api::Timer::reset();
    kiln::Kiln::next_queue.clear();
}

inline std::string joined(const Trace& t) {
    std::string out;
    for (const auto& s : t) out += s + "\n";
    return out;
}

}  // namespace kilntest
