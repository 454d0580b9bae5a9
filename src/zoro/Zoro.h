#pragma once
// The static facade through which the game and the engine reach the core and
// its systems. Each system is published by the core in its start-up order
// and is empty before that; only `utils` is dropped at teardown. The core
// clears everything it published when it goes away.

#include <memory>
#include <string>

#include "prism/RendererHost.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/Shared.h"

namespace kiln {
class Kiln;
}

namespace zoro {

class Core;
class Debug;
class IO;
class Draw;
class Audio;
class Timer;
class Events;
class Input;
class Scene;
class Physics;
class Camera;
class Resources;
class Screen;

class Zoro {
public:
    Zoro() = delete;

    static inline Core* core = nullptr;  // not owned
    static inline std::shared_ptr<Debug> debug;
    static inline std::shared_ptr<IO> io;
    static inline std::shared_ptr<Draw> draw;
    static inline std::shared_ptr<Audio> audio;
    static inline std::shared_ptr<Timer> timer;
    static inline std::shared_ptr<Events> events;
    static inline std::shared_ptr<Input> input;
    static inline std::shared_ptr<Scene> scene;
    // utils, resources and renderer are kept by the floors below (zoro::Shared,
    // prism::Shared); the facade names the same pointers.
    static inline std::shared_ptr<utils::Utils>& utils = Shared::utils;
    static inline std::shared_ptr<Physics> physics;
    static inline std::shared_ptr<Camera> camera;
    static inline std::shared_ptr<Resources>& resources = Shared::resources;
    static inline std::shared_ptr<prism::Renderer>& renderer = prism::Shared::renderer;
    static inline std::string version = "dev";
    static inline std::string build = "+0000000000";

    // Bind on and remove from the core's emitter; without a core nothing is bound.
    static void on(int event, const EventHandler& handler, const SourcePos& pos = {});
    static bool off(int event, const EventHandler& handler);
    // An orderly shutdown on the platform's next deferred turn.
    static void shutdown();
    static void showConsole(bool show);

    static kiln::Kiln* kiln();
    static std::shared_ptr<Screen> screen();
    // The platform clock, seconds.
    static double time();

    // The core's timing fields, read and written straight through (0 without a core).
    static double timescale();
    static void set_timescale(double v);
    static double fixed_delta();
    static void set_fixed_delta(double v);
    static double update_rate();
    static void set_update_rate(double v);
    static double max_frame_time();
    static void set_max_frame_time(double v);
    // The core's delta_time (not delta_sim).
    static double dt();
    static void set_dt(double v);
    static double delta_sim();
    static void set_delta_sim(double v);
    static double last_frame_start();
    static void set_last_frame_start(double v);
    static double current_time();
    static void set_current_time(double v);
    static double cur_frame_start();
    static void set_cur_frame_start(double v);
    static double alpha();
    static void set_alpha(double v);

    // Clears every static the core publishes (the version texts excepted).
    static void reset();
};

}  // namespace zoro
