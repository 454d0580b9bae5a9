#include "kiln/window/native/Window.h"

#include <GL/glew.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "base/Numbers.h"
#include "kiln/Runtime.h"
#include "kiln/common/Handles.h"
#include "kiln/common/Log.h"
#include "kiln/gl/native/GLContextAttributes.h"
#include "kiln/window/native/DisplayGuard.h"

namespace kiln::window {

namespace {

using base::Dynamic;

// The GL driver, loaded on a thread of its own while SDL starts its video
// and makes the first window. Loading it (mostly the relocation and the
// static set-up of the shader compiler it carries) is a good share of the
// time to the first frame, and needs nothing from the display, so it need
// not wait for SDL to reach it. The thread only loads libraries, with the
// flags their own loaders use: the GL dispatch library's for the vendor
// library, the vendor library's for the driver. When those loaders come to
// them, they find them loaded (or wait for the loading to finish). Mesa's
// drivers are one file under many names, so the software one's name loads
// whichever Mesa takes; with another vendor the libraries are let go again.
class DriverAhead {
public:
    // The process can end on any road while the thread runs or before it is
    // waited for (an error on the way out, exit() from a library): a thread
    // still joinable then would end it by std::terminate. Its work is bounded,
    // so it is waited for.
    ~DriverAhead() {
        if (thread_.joinable()) thread_.join();
    }

    void start() {
        if (thread_.joinable()) return;
        const std::string driver = driver_path();
        thread_ = std::thread([this, driver] {
            vendor_ = dlopen("libGLX_mesa.so.0", RTLD_LAZY);
            if (!driver.empty()) driver_ = dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
        });
    }

    // Waits for the loading; the loaders that took the libraries keep them.
    void finish() {
        if (!thread_.joinable()) return;
        thread_.join();
        for (void** handle : {&driver_, &vendor_})
            if (*handle) dlclose(std::exchange(*handle, nullptr));
    }

private:
    // Where Mesa looks first: the first folder of LIBGL_DRIVERS_PATH, else the
    // "dri" folder beside the GL library.
    static std::string driver_path() {
        constexpr const char* file = "/swrast_dri.so";
        if (const char* dirs = std::getenv("LIBGL_DRIVERS_PATH"); dirs && *dirs)
            return std::string(dirs, std::strcspn(dirs, ":")) + file;
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!gl) return "";
        const link_map* map = nullptr;
        const std::string lib = dlinfo(gl, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name ? map->l_name : "";
        dlclose(gl);
        const std::size_t slash = lib.rfind('/');
        return slash == std::string::npos ? "" : lib.substr(0, slash) + "/dri" + file;
    }

    std::thread thread_;
    // Written by the thread, read after the join.
    void* vendor_ = nullptr;
    void* driver_ = nullptr;
};

struct Shared {
    SDL_GLContext context = nullptr;
    Window* current = nullptr;  // the window the context was last made current on; not owned
    bool video_inited = false;
    DriverAhead driver;
    std::string failure;  // why the last window could not be made, for the player
    CreationStep failed_at = CreationStep::none;
};

Shared& shared() {
    static Shared s;
    return s;
}

native::decoders::HandleTable<Window>& windows() {
    static native::decoders::HandleTable<Window> table;
    return table;
}

Window* live(std::int64_t handle) { return windows().find(Dynamic(handle)); }

// A window that is open: the target of every operation but show, close and
// destroy. None is once the window or the server went away under the
// program: nothing more is asked of them (DisplayGuard.h).
Window* open(std::int64_t handle) {
    Window* w = live(handle);
    return w && !w->closed && !native::display::leave_open() ? w : nullptr;
}

// Takes the SDL window down, unless the window or the server is gone: SDL
// would wait for an answer that never comes.
void destroy_sdl_window(SDL_Window* window) {
    native::display::unwatch(window);
    if (!native::display::leave_open()) SDL_DestroyWindow(window);
}

bool draws_nowhere(const std::string& driver);

// No display to open a window on: SDL fell back to a driver that draws
// nowhere, or found none at all. A driver SDL_VIDEODRIVER names is the one
// SDL tried, whatever DISPLAY says.
std::string no_display(const char* sdl_error) {
    const char* display = std::getenv("DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string why = "no display to open the window on: ";
    if (asked && *asked)
        why += std::string("SDL_VIDEODRIVER names the video driver \"") + asked + "\", which " +
               (draws_nowhere(asked) ? "draws nowhere" : "did not start");
    else if (display && *display)
        why += std::string("the X server that DISPLAY names (") + display + ") cannot be reached";
    else
        why += "DISPLAY is not set";
    if (sdl_error && *sdl_error) why += std::string(" (") + sdl_error + ")";
    return why;
}

std::string video_driver() { return SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : ""; }

// Without a display SDL falls back to drivers that draw nowhere: the game
// would run unseen for ever.
bool draws_nowhere(const std::string& driver) { return driver.empty() || driver == "offscreen" || driver == "dummy"; }

// Starts SDL's video. An X server that DISPLAY names and that is busy
// accepting many clients at once can turn a connection away for a moment, so
// a start that found no display is tried again a few times, a fifth of a
// second apart, before the display counts as missing.
bool start_video() {
    const char* display = std::getenv("DISPLAY");
    const int attempts = display && *display ? 5 : 1;
    for (int attempt = 1;; ++attempt) {
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (started && !draws_nowhere(video_driver())) return true;
        if (attempt == attempts) return started;
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        kiln_log(2, "/ kiln / no display yet (attempt %d of %d); trying again\n", attempt, attempts);
        SDL_Delay(200);
    }
}

// The context asked for, as the player reads it.
std::string context_asked(const RenderConfig& r) {
    std::string text = "OpenGL ";
    if (r.major != 0) text += std::to_string(r.major) + "." + std::to_string(r.minor) + " ";
    if (r.profile == 0) text += "compatibility ";
    if (r.profile == 1) text += "core ";
    return text + "context";
}

int int_of(const Dynamic& record, const char* key, int fallback) {
    const Dynamic v = record.get(key);
    if (v.is_int()) return base::to_int(static_cast<double>(v.as_int()));
    if (v.is_float()) return base::to_int(v.as_float());
    return fallback;
}

bool bool_of(const Dynamic& record, const char* key, bool fallback) {
    const Dynamic v = record.get(key);
    return v.is_bool() ? v.as_bool() : fallback;
}

Dynamic mode_record(const SDL_DisplayMode& m) {
    return Dynamic::map({{"width", m.w},
                         {"height", m.h},
                         {"refresh_rate", m.refresh_rate},
                         {"format", static_cast<std::int64_t>(m.format)}});
}

int gl_attribute(SDL_GLattr attr) {
    int value = 0;
    SDL_GL_GetAttribute(attr, &value);
    return value;
}

}  // namespace

WindowConfig WindowConfig::from(const Dynamic& record) {
    WindowConfig c;
    if (!record.is_map()) return c;
    const Dynamic title = record.get("title");
    if (title.is_string()) c.title = title.as_string();
    c.fullscreen = bool_of(record, "fullscreen", c.fullscreen);
    c.fullscreen_desktop = bool_of(record, "fullscreen_desktop", c.fullscreen_desktop);
    c.resizable = bool_of(record, "resizable", c.resizable);
    c.borderless = bool_of(record, "borderless", c.borderless);
    c.x = int_of(record, "x", c.x);
    c.y = int_of(record, "y", c.y);
    c.width = int_of(record, "width", c.width);
    c.height = int_of(record, "height", c.height);
    return c;
}

Dynamic WindowConfig::to_record() const {
    return Dynamic::map({{"title", title},
                         {"fullscreen", fullscreen},
                         {"fullscreen_desktop", fullscreen_desktop},
                         {"resizable", resizable},
                         {"borderless", borderless},
                         {"x", x},
                         {"y", y},
                         {"width", width},
                         {"height", height}});
}

RenderConfig RenderConfig::from(const Dynamic& record) {
    RenderConfig c;
    if (record.is_nothing()) return c;
    const Dynamic gl = record.get("opengl");
    if (!gl.is_map()) throw std::invalid_argument("render config without its opengl entry");
    c.depth = bool_of(record, "depth", c.depth);
    c.stencil = bool_of(record, "stencil", c.stencil);
    c.red_bits = int_of(record, "red_bits", c.red_bits);
    c.green_bits = int_of(record, "green_bits", c.green_bits);
    c.blue_bits = int_of(record, "blue_bits", c.blue_bits);
    c.alpha_bits = int_of(record, "alpha_bits", c.alpha_bits);
    c.depth_bits = int_of(record, "depth_bits", c.depth_bits);
    c.stencil_bits = int_of(record, "stencil_bits", c.stencil_bits);
    c.antialiasing = int_of(record, "antialiasing", c.antialiasing);
    c.major = int_of(gl, "major", c.major);
    c.minor = int_of(gl, "minor", c.minor);
    c.profile = int_of(gl, "profile", c.profile);
    return c;
}

Dynamic RenderConfig::to_record() const {
    return Dynamic::map({{"depth", depth},
                         {"stencil", stencil},
                         {"red_bits", red_bits},
                         {"green_bits", green_bits},
                         {"blue_bits", blue_bits},
                         {"alpha_bits", alpha_bits},
                         {"depth_bits", depth_bits},
                         {"stencil_bits", stencil_bits},
                         {"antialiasing", antialiasing},
                         {"opengl", Dynamic::map({{"major", major}, {"minor", minor}, {"profile", profile}})}});
}

WindowSDL2::~WindowSDL2() {
    if (shared().current == this) shared().current = nullptr;
    if (window_) destroy_sdl_window(window_);
}

void WindowSDL2::create(std::int64_t handle, const RenderConfig& render, const WindowConfig& window_config,
                        CreatedCallback callback) {
    created = std::move(callback);
    config = window_config;
    render_config = render;
    Shared& s = shared();
    // The first window makes the context: its driver loads meanwhile, and is
    // waited for however the creation ends.
    if (!s.context) s.driver.start();
    struct DriverSettled {
        ~DriverSettled() { shared().driver.finish(); }
    } driver_settled;

    s.failure.clear();
    s.failed_at = CreationStep::none;
    if (!s.video_inited) {
        s.video_inited = true;
        native::display::install();
        if (!start_video()) {
            kiln_log(1, "/ kiln / could not initialize Video for SDL : %s\n", SDL_GetError());
            s.failure = no_display(SDL_GetError());
            s.failed_at = CreationStep::display;
            fail();
            return;
        }
        const std::string driver = video_driver();
        if (draws_nowhere(driver)) {
            kiln_log(1, "/ kiln / SDL found no display (video driver \"%s\")\n", driver.c_str());
            s.failure = no_display(nullptr);
            s.failed_at = CreationStep::display;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            s.video_inited = false;
            fail();
            return;
        }
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (config.fullscreen && config.fullscreen_desktop) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    const RenderConfig& r = render_config;
    kiln_log(3, "x:%d y:%d width:%d height:%d", config.x, config.y, config.width, config.height);
    kiln_log(3, "red:%d green:%d blue:%d alpha:%d depth:%d stencil:%d major:%d minor:%d profile:%d aa:%d", r.red_bits,
             r.green_bits, r.blue_bits, r.alpha_bits, r.depth_bits, r.stencil_bits, r.major, r.minor, r.profile,
             r.antialiasing);

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r.red_bits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, r.green_bits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, r.blue_bits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, r.alpha_bits);
    if (r.depth_bits > 0) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, r.depth_bits);
    if (r.stencil_bits > 0) SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, r.stencil_bits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (r.major != 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
    }
    if (r.profile == 1) {
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    } else if (r.profile == 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
    if (r.antialiasing > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, r.antialiasing);
    }

    window_ = SDL_CreateWindow(config.title.c_str(), config.x, config.y, config.width, config.height, flags);
    if (!window_) {
        kiln_log(1, "/ kiln / window failed to create for platform, cannot recover : %s\n", SDL_GetError());
        s.failure = "SDL could not make a window of " + std::to_string(config.width) + "x" +
                    std::to_string(config.height) + ": " + SDL_GetError();
        s.failed_at = CreationStep::window;
        fail();
        return;
    }
    native::display::watch(window_);
    SDL_GetWindowPosition(window_, &config.x, &config.y);
    SDL_GetWindowSize(window_, &config.width, &config.height);
    id = static_cast<int>(SDL_GetWindowID(window_));

    if (!s.context && !create_context()) {
        fail();
        return;
    }

    closed = false;
    if (created) {
        const CreatedCallback cb = created;
        cb(handle, id, Dynamic::map({{"render_config", render_config.to_record()}, {"config", config.to_record()}}));
    }
}

bool WindowSDL2::create_context() {
    Shared& s = shared();
    RenderConfig& r = render_config;
    kiln_log(2, "/ kiln / attempting to create a GL context...");
    const native::display::DriverSetUp driver_set_up;
    s.context = SDL_GL_CreateContext(window_);
    // A window destroyed from outside meanwhile fails every attempt, and SDL
    // does not survive a second one on it.
    if (!s.context && native::display::gone(window_)) {
        kiln_log(1, "/ kiln / failed to create GL context: the window was destroyed meanwhile\n");
        s.failure = "the window was destroyed before its GL context was made";
        return false;
    }
    // The driver's answer to what was asked, before the retries ask for less.
    if (!s.context) {
        s.failure = "the GL driver gave no " + context_asked(r) + "; it answered: " + SDL_GetError();
        s.failed_at = CreationStep::context;
    }
    if (!s.context) {
        kiln_log(1, "/ kiln / failed to create GL context for windowing (window id %d): %s\n", id, SDL_GetError());
        kiln_log(1, "/ kiln / trying again in a safer mode (no AA)");
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        r.antialiasing = 0;
        s.context = SDL_GL_CreateContext(window_);
    }
    if (!s.context) {
        kiln_log(1, "/ kiln / failed to create GL context without AA (window id  %d): %s\n", id, SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        s.context = SDL_GL_CreateContext(window_);
        if (s.context) {
            kiln_log(1,
                     "/ kiln / diagnostic test with no stencil/depth passed, meaning your stencil/depth bit combo is "
                     "invalid (requested stencil:%d, depth:%d)\n",
                     r.stencil_bits, r.depth_bits);
            // The context stays the shared one, and is current on this window.
            s.current = this;
        } else {
            kiln_log(1, "/ kiln / diagnostic test with no stencil/depth failed as well %s\n", SDL_GetError());
        }
        return false;
    }
    s.current = this;  // creating a context makes it current on its window

    if (config.fullscreen && !config.fullscreen_desktop) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
    r.antialiasing = gl_attribute(SDL_GL_MULTISAMPLESAMPLES);
    r.red_bits = gl_attribute(SDL_GL_RED_SIZE);
    r.green_bits = gl_attribute(SDL_GL_GREEN_SIZE);
    r.blue_bits = gl_attribute(SDL_GL_BLUE_SIZE);
    r.alpha_bits = gl_attribute(SDL_GL_ALPHA_SIZE);
    r.depth_bits = gl_attribute(SDL_GL_DEPTH_SIZE);
    r.stencil_bits = gl_attribute(SDL_GL_STENCIL_SIZE);
    r.major = gl_attribute(SDL_GL_CONTEXT_MAJOR_VERSION);
    r.minor = gl_attribute(SDL_GL_CONTEXT_MINOR_VERSION);
    const int mask = gl_attribute(SDL_GL_CONTEXT_PROFILE_MASK);
    if (mask == SDL_GL_CONTEXT_PROFILE_CORE) r.profile = 1;
    if (mask == SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) r.profile = 0;
    // The GL binding's record of what the context really got (read back
    // above, not what was asked for).
    kiln::native::gl::kiln_gl_context_attributes_set(r.alpha_bits, r.depth_bits, r.stencil_bits, r.antialiasing, 0, 0);
    kiln_log(2, "/ kiln / success in creating GL context for window %d\n", id);
    s.failure.clear();  // a retry got it
    s.failed_at = CreationStep::none;

    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    // A GLX build of GLEW cannot tell a missing display connection from a
    // failure; SDL may run on another video driver, so that one answer passes.
    if (status != GLEW_OK
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
        && status != GLEW_ERROR_NO_GLX_DISPLAY
#endif
    ) {
        kiln_log(1, "/ kiln / failed to init glew?! %s\n", reinterpret_cast<const char*>(glewGetErrorString(status)));
        s.failure = std::string("GLEW could not read the GL entry points: ") +
                    reinterpret_cast<const char*>(glewGetErrorString(status));
        return false;
    }
    kiln_log(2, "/ kiln / GLEW init ok");
    return true;
}

void WindowSDL2::fail() {
    closed = true;
    // The host never learns of a window that failed, so none is left behind.
    if (window_) {
        if (shared().current == this) shared().current = nullptr;
        destroy_sdl_window(window_);
        window_ = nullptr;
    }
    if (created) {
        const CreatedCallback cb = created;
        cb(0, id, Dynamic());
    }
}

void WindowSDL2::simple_message(const std::string& message, const std::string& title) {
    if (closed) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window_);
}

void WindowSDL2::update() {}

void WindowSDL2::render() {
    if (closed) return;
    Shared& s = shared();
    if (s.current == this) return;
    s.current = this;
    SDL_GL_MakeCurrent(window_, s.context);
}

void WindowSDL2::swap() {
    if (!closed) SDL_GL_SwapWindow(window_);
}

void WindowSDL2::close() {
    closed = true;
    if (window_ && !native::display::leave_open()) SDL_HideWindow(window_);
}

void WindowSDL2::show() {
    // Destroyed or never made, or gone with its server: nothing to show.
    if (!window_ || native::display::leave_open()) return;
    closed = false;
    SDL_ShowWindow(window_);
}

void WindowSDL2::destroy() {
    closed = true;
    if (!window_) return;
    if (shared().current == this) shared().current = nullptr;
    destroy_sdl_window(window_);
    window_ = nullptr;
    kiln_deliver(Dynamic::map(
        {{"type", 5},
         {"window", Dynamic::map({{"type", 16}, {"window_id", id}, {"timestamp", kiln_timestamp_now()}})}}));
}

void WindowSDL2::set_size(int w, int h) {
    if (!closed) SDL_SetWindowSize(window_, w, h);
}
void WindowSDL2::set_position(int x, int y) {
    if (!closed) SDL_SetWindowPosition(window_, x, y);
}
void WindowSDL2::set_title(const std::string& title) {
    if (!closed) SDL_SetWindowTitle(window_, title.c_str());
}
void WindowSDL2::set_max_size(int w, int h) {
    if (!closed) SDL_SetWindowMaximumSize(window_, w, h);
}
void WindowSDL2::set_min_size(int w, int h) {
    if (!closed) SDL_SetWindowMinimumSize(window_, w, h);
}
void WindowSDL2::fullscreen(bool enable, int mode) {
    if (closed) return;
    // Full screen on X is a request to the window manager: with none running,
    // SDL reports the display's size while the window keeps its own, and
    // everything is laid out for a window that is not there. The window is
    // then stretched over its display by hand, and its size events say so.
    if (windowed_ || !native::display::has_window_manager(window_)) {
        cover_display(enable);
        return;
    }
    const Uint32 flag = mode == 1 ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, enable ? flag : 0);
}

void WindowSDL2::cover_display(bool enable) {
    if (enable == windowed_.has_value()) return;
    if (enable) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
        SDL_Rect before;
        SDL_GetWindowPosition(window_, &before.x, &before.y);
        SDL_GetWindowSize(window_, &before.w, &before.h);
        windowed_ = before;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else {
        const SDL_Rect before = *windowed_;
        windowed_.reset();
        SDL_SetWindowSize(window_, before.w, before.h);
        SDL_SetWindowPosition(window_, before.x, before.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    }
}
void WindowSDL2::bordered(bool enable) {
    if (!closed) SDL_SetWindowBordered(window_, enable ? SDL_TRUE : SDL_FALSE);
}
void WindowSDL2::grab(bool enable) {
    if (!closed) SDL_SetWindowGrab(window_, enable ? SDL_TRUE : SDL_FALSE);
}
void WindowSDL2::set_cursor_position(int x, int y) {
    if (!closed) SDL_WarpMouseInWindow(window_, x, y);
}

std::string creation_failure() { return shared().failure; }

CreationStep creation_failure_step() { return shared().failed_at; }

std::size_t open_window_count() { return windows().size(); }

void shutdown_windows() {
    Shared& s = shared();
    s.driver.finish();
    windows().clear();
    // The driver's context teardown talks to the server too.
    if (s.context && !native::display::leave_open()) SDL_GL_DeleteContext(s.context);
    native::display::release();
    s.context = nullptr;
    s.current = nullptr;
    s.video_inited = false;
}

}  // namespace kiln::window

using kiln::window::live;
using kiln::window::open;

void kiln_window_create(const base::Dynamic& render_config, const base::Dynamic& window_config,
                        const kiln::window::CreatedCallback& callback) {
    const kiln::window::RenderConfig render = kiln::window::RenderConfig::from(render_config);
    const kiln::window::WindowConfig config = kiln::window::WindowConfig::from(window_config);
    auto& table = kiln::window::windows();
    const std::int64_t handle = table.add(std::make_unique<kiln::window::WindowSDL2>());
    table.find(base::Dynamic(handle))->create(handle, render, config, callback);
    // A window that failed was never handed out. Looked up again: the
    // callback may have destroyed it.
    const kiln::window::Window* w = table.find(base::Dynamic(handle));
    if (w && w->closed && !w->sdl_window()) table.take(base::Dynamic(handle));
}

void kiln_window_close(std::int64_t handle) {
    if (auto* w = live(handle)) w->close();
}
void kiln_window_show(std::int64_t handle) {
    if (auto* w = live(handle)) w->show();
}
void kiln_window_destroy_window(std::int64_t handle) {
    auto* w = live(handle);
    if (!w) return;
    w->destroy();
    // Taken only now: the destroyed record went out while the entry was live.
    kiln::window::windows().take(base::Dynamic(handle));
}
void kiln_window_update(std::int64_t handle) {
    if (auto* w = open(handle)) w->update();
}
void kiln_window_render(std::int64_t handle) {
    if (auto* w = open(handle)) w->render();
}
void kiln_window_swap(std::int64_t handle) {
    if (auto* w = open(handle)) w->swap();
}
void kiln_window_simple_message(std::int64_t handle, const std::string& message, const std::string& title) {
    if (auto* w = open(handle)) w->simple_message(message, title);
}
void kiln_window_set_size(std::int64_t handle, int w, int h) {
    if (auto* win = open(handle)) win->set_size(w, h);
}
void kiln_window_set_position(std::int64_t handle, int x, int y) {
    if (auto* w = open(handle)) w->set_position(x, y);
}
void kiln_window_set_title(std::int64_t handle, const std::string& title) {
    if (auto* w = open(handle)) w->set_title(title);
}
void kiln_window_set_max_size(std::int64_t handle, int w, int h) {
    if (auto* win = open(handle)) win->set_max_size(w, h);
}
void kiln_window_set_min_size(std::int64_t handle, int w, int h) {
    if (auto* win = open(handle)) win->set_min_size(w, h);
}
void kiln_window_fullscreen(std::int64_t handle, bool enable, int mode) {
    if (auto* w = open(handle)) w->fullscreen(enable, mode);
}
void kiln_window_bordered(std::int64_t handle, bool enable) {
    if (auto* w = open(handle)) w->bordered(enable);
}
void kiln_window_grab(std::int64_t handle, bool enable) {
    if (auto* w = open(handle)) w->grab(enable);
}
void kiln_window_set_cursor_position(std::int64_t handle, int x, int y) {
    if (auto* w = open(handle)) w->set_cursor_position(x, y);
}

void kiln_system_show_cursor(bool enable) { SDL_ShowCursor(enable ? SDL_ENABLE : SDL_DISABLE); }
void kiln_system_lock_cursor(bool enable) { SDL_SetRelativeMouseMode(enable ? SDL_TRUE : SDL_FALSE); }
int kiln_system_enable_vsync(bool enable) { return SDL_GL_SetSwapInterval(enable ? 1 : 0); }

int kiln_desktop_get_display_count() { return SDL_GetNumVideoDisplays(); }
int kiln_desktop_get_display_mode_count(int display) { return SDL_GetNumDisplayModes(display); }

base::Dynamic kiln_desktop_get_display_native_mode(int display) {
    SDL_DisplayMode m{};
    SDL_GetDesktopDisplayMode(display, &m);
    return kiln::window::mode_record(m);
}
base::Dynamic kiln_desktop_get_display_current_mode(int display) {
    SDL_DisplayMode m{};
    SDL_GetCurrentDisplayMode(display, &m);
    return kiln::window::mode_record(m);
}
base::Dynamic kiln_desktop_get_display_mode(int display, int index) {
    SDL_DisplayMode m{};
    SDL_GetDisplayMode(display, index, &m);
    return kiln::window::mode_record(m);
}
base::Dynamic kiln_desktop_get_display_bounds(int display) {
    SDL_Rect r{};
    SDL_GetDisplayBounds(display, &r);
    return base::Dynamic::map({{"x", r.x}, {"y", r.y}, {"width", r.w}, {"height", r.h}});
}
std::string kiln_desktop_get_display_name(int display) {
    const char* name = SDL_GetDisplayName(display);
    return name ? name : "";
}
