#pragma once
// Runs the real platform core on the real native loop (SDL under Xvfb) with a
// host whose hooks a test scripts: `on_pass` runs at every frame update with
// the pass number, from 1, and the run ends when it returns false.

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "kiln/App.h"
#include "kiln/Kiln.h"
#include "kiln/Timer.h"
#include "kiln/common/Promise.h"
#include "kiln/window/Windowing.h"
#include "kiln/window/module/Windowing.h"

namespace kilngl {

using base::Dynamic;

struct ScriptHost : kiln::App {
    std::function<Dynamic(Dynamic)> on_config;
    std::function<void()> on_ready;
    std::function<bool(int)> on_pass;
    std::vector<Dynamic> records;  // every record the host heard
    int passes = 0;

    Dynamic config(Dynamic c) override { return on_config ? on_config(c) : c; }
    void ready() override {
        if (on_ready) on_ready();
    }
    void update(double) override {
        ++passes;
        if (passes > 600 || !on_pass || !on_pass(passes)) app->shutdown();
    }
    void onevent(const Dynamic& event) override { records.push_back(event); }

    // The payloads under `key` of the records of that system event type.
    std::vector<Dynamic> payloads(int type, const char* key) const {
        std::vector<Dynamic> out;
        for (const Dynamic& r : records)
            if (r.get_int("type", -1) == type) out.push_back(r.get(key));
        return out;
    }
};

// Runs one platform to its end.
inline std::shared_ptr<kiln::Kiln> run_platform(const std::shared_ptr<ScriptHost>& host) {
    kiln::api::Promises::reset();
    kiln::api::Timer::reset();
    kiln::Kiln::next_queue.clear();
    auto platform = std::make_shared<kiln::Kiln>();
    platform->init(Dynamic::map({{"has_loop", true}, {"config_custom_assets", true}, {"config_custom_runtime", true}}),
                   host);
    return platform;
}

// Pushes an SDL event for the next pump.
inline void push(SDL_Event e) { SDL_PushEvent(&e); }

}  // namespace kilngl
