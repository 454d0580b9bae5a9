#pragma once
// An engine core over a platform core with io, assets (and optionally audio)
// but no native loop: the test owns the clock, steps the platform timers and
// the promise queue itself, and reads the files it wrote to a temporary folder.
// The resource cache is the engine's (`Zoro::resources`), with every event it
// announces written to `events` as "<event> <id>".

#include <memory>
#include <string>
#include <vector>

#include "kiln/AudioRig.h"
#include "kiln/Core.h"
#include "kiln/Timer.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Zoro.h"
#include "zoro_support/Parcel.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/Resource.h"

namespace resourcetest {

using base::Dynamic;

inline std::string event_label(const Dynamic& data) {
    if (auto r = data.as<zoro::resource::Resource>()) return r->id;
    if (auto p = data.as<zoro::Parcel>()) return "parcel " + p->id;
    return data.to_string();
}

struct Engine {
    audiotest::Rig rig;
    std::shared_ptr<zoro::Core> core;
    std::shared_ptr<zoro::Resources> cache = std::make_shared<zoro::Resources>();
    std::vector<std::string> events;
    double clock = 0;

    explicit Engine(bool with_audio = false) : rig(with_audio) {
        kiln::api::Timer::reset();
        kiln::Kiln::core->kiln_timestamp = [this] { return clock; };
        core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
        core->app = &rig.app;
        zoro::Zoro::resources = cache;
        for (int e = 2; e <= 12; ++e) {
            cache->on(e, zoro::EventHandler([this, e](const Dynamic& d) {
                          events.push_back(std::to_string(e) + " " + event_label(d));
                      }));
        }
    }
    ~Engine() {
        kiln::api::Timer::reset();
        core.reset();
        kiln::Kiln::core->kiln_timestamp = [] { return 0.0; };  // the test clock goes with the test
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::string file(const std::string& name, const std::string& content) {
        testsupport::write_file(rig.dir + name, content);
        return rig.dir + name;
    }
    std::string path(const std::string& name) const { return rig.dir + name; }

    // One pass of the loop at time t: the platform timers, then the promise queue.
    void frame(double t) {
        clock = t;
        kiln::api::Timer::update();
        rig.steps(8);
    }
    std::vector<std::string> take_events() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

}  // namespace resourcetest
