#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "WindowGLHarness.h"
#include "kiln/Entry.h"
#include "kiln/gl/GL_FFI.h"
#include "kiln/window/native/DisplayGuard.h"
#include "kiln/window/native/Window.h"
#include "support/LeakCheck.h"

// Last: Xlib defines macros (None, Status, ...) that other headers use as names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using base::Dynamic;
using kilngl::ScriptHost;
using Natives = kiln::core::native::window::Windowing;

struct WindowGL : ::testing::Test {
    std::shared_ptr<ScriptHost> host = std::make_shared<ScriptHost>();
    int set_position_calls = 0;
    int set_size_calls = 0;

    void SetUp() override {
        Natives::reset_natives();
        // Counting shims around the real primitives.
        auto& n = Natives::natives();
        n.set_position = [this, real = n.set_position](kiln::core::native::window::Handle h, int x, int y) {
            ++set_position_calls;
            real(h, x, y);
        };
        n.set_size = [this, real = n.set_size](kiln::core::native::window::Handle h, int w, int hh) {
            ++set_size_calls;
            real(h, w, hh);
        };
        host->on_config = [](Dynamic c) {
            c.get("window").set("width", 320).set("height", 200).set("title", "kestlund gl test");
            return c;
        };
    }
    void TearDown() override { Natives::reset_natives(); }
};

SDL_Event window_event(Uint32 id, Uint8 what, int a, int b) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

TEST_F(WindowGL, OpensAtTheConfiguredSizeAndTitleAndReportsItsContext) {
    std::string title;
    int w = 0, h = 0;
    host->on_pass = [&](int) {
        SDL_Window* sdl = SDL_GetWindowFromID(static_cast<Uint32>(host->app->window->id));
        if (!sdl) return false;
        title = SDL_GetWindowTitle(sdl);
        SDL_GetWindowSize(sdl, &w, &h);
        return false;
    };
    auto platform = kilngl::run_platform(host);
    ASSERT_NE(platform->window, nullptr);
    EXPECT_EQ(title, "kestlund gl test");
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(platform->window->width, 320);
    EXPECT_EQ(platform->window->height, 200);
    // The undefined position asked for was replaced by the real one.
    EXPECT_NE(platform->window->config.get_int("x", 0x1FFF0000), 0x1FFF0000);
    // The render config now holds what the context really got: a
    // compatibility context with at least the asked colour bits.
    const Dynamic render = platform->config.get("render");
    EXPECT_EQ(render.get("opengl").get_int("profile", -1), 0);
    EXPECT_GE(render.get_int("red_bits", 0), 8);
    // The GL binding answers what the window's context was made with (the
    // sizes read back from it), as one record for every asker.
    using GL = kiln::modules::opengl::native::GL_FFI;
    const Dynamic attributes = GL::getContextAttributes();
    ASSERT_TRUE(attributes.is_map());
    EXPECT_EQ(attributes.to_string(), Dynamic::map({{"alpha", render.get_int("alpha_bits", 0) > 0},
                                                    {"depth", render.get_int("depth_bits", 0) > 0},
                                                    {"stencil", render.get_int("stencil_bits", 0) > 0},
                                                    {"antialias", render.get_int("antialiasing", 0) > 0},
                                                    {"premultipliedAlpha", false},
                                                    {"preserveDrawingBuffer", false}})
                                          .to_string());
    EXPECT_GT(render.get_int("depth_bits", 0), 0);  // asked for by the default config
    EXPECT_EQ(&GL::getContextAttributes().as_map(), &attributes.as_map());
    // The windowing system's destroy leaves windows alone; the native side
    // releases what is left before SDL quits, so a later run starts afresh.
    EXPECT_EQ(kiln::window::open_window_count(), 0u);
}

TEST_F(WindowGL, TheRenderCallbackDrawsIntoTheSharedContext) {
    std::array<unsigned char, 4> drawn{}, cleared{};
    host->on_ready = [&] {
        auto& w = *host->app->window;
        w.auto_swap = false;  // read the back buffer before it is swapped
    };
    host->on_pass = [&](int pass) {
        auto& w = *host->app->window;
        if (pass == 1) {
            w.onrender = [&](kiln::system::window::Window&) {
                glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            };
            w.render();
            glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
            w.onrender = nullptr;  // the frame of a window nobody draws yet
            w.render();
            glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, cleared.data());
        }
        return pass < 2;
    };
    kilngl::run_platform(host);
    EXPECT_EQ(drawn, (std::array<unsigned char, 4>{0, 255, 0, 255}));
    EXPECT_EQ(cleared, (std::array<unsigned char, 4>{0, 0, 0, 255}));
}

TEST_F(WindowGL, MovesAndResizesFromSdlReachTheHostWithoutBeingSentBack) {
    std::vector<Dynamic> window_records;
    host->on_ready = [&] { host->app->window->onevent = [&](const Dynamic& r) { window_records.push_back(r); }; };
    host->on_pass = [&](int pass) {
        const auto id = static_cast<Uint32>(host->app->window->id);
        if (pass == 1) {
            kilngl::push(window_event(id, SDL_WINDOWEVENT_MOVED, 40, 30));
            kilngl::push(window_event(id, SDL_WINDOWEVENT_RESIZED, 400, 300));
            kilngl::push(window_event(id, SDL_WINDOWEVENT_SHOWN, 7, 7));
        }
        return pass < 3;
    };
    const int calls_before = set_position_calls + set_size_calls;
    auto platform = kilngl::run_platform(host);
    auto& w = *platform->window;
    EXPECT_EQ(set_position_calls + set_size_calls, calls_before);
    EXPECT_EQ(w.x, 40);
    EXPECT_EQ(w.y, 30);
    EXPECT_EQ(w.width, 400);
    EXPECT_EQ(w.height, 300);

    auto find = [&](int type) {
        for (const Dynamic& r : window_records)
            if (r.get_int("type", -1) == type) return r;
        return Dynamic();
    };
    const Dynamic moved = find(5), resized = find(6), shown = find(2);
    ASSERT_TRUE(moved.is_map());
    EXPECT_EQ(moved.get_int("window_id", 0), w.id);
    EXPECT_EQ(moved.get("event").get_int("type", -1), SDL_WINDOWEVENT_MOVED);
    EXPECT_EQ(moved.get("event").get_int("x", 0), 40);
    ASSERT_TRUE(resized.is_map());
    EXPECT_EQ(resized.get("event").get_int("x", 0), 400);
    EXPECT_EQ(resized.get("event").get_int("y", 0), 300);
    ASSERT_TRUE(shown.is_map());
    EXPECT_FALSE(shown.get("event").has("x"));  // only moves and sizes carry a position
    EXPECT_GT(moved.get_float("timestamp", 0), 0);

    // Setting the position by hand afterwards is one native call with both values.
    // (The platform is shut down, so the call only reaches the counting shim.)
    set_position_calls = 0;
    w.set_x(100);
    EXPECT_EQ(set_position_calls, 1);
}

// The window as the X server has it, which is what the player sees; SDL's
// own record of the size can differ from it.
SDL_Rect x_geometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return SDL_Rect{};
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return SDL_Rect{};
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(info.info.x11.display, info.info.x11.window, a.root, 0, 0, &x, &y, &child);
    return SDL_Rect{x, y, a.width, a.height};
}

TEST_F(WindowGL, FullScreenWithoutAWindowManagerCoversTheDisplayAndGoesBack) {
    SDL_Window* sdl = nullptr;
    SDL_Rect display{}, before{}, full{}, after{};
    std::vector<int> sized;
    host->on_ready = [&] {
        host->app->window->onevent = [&](const Dynamic& r) {
            if (r.get("event").get_int("type", -1) == SDL_WINDOWEVENT_SIZE_CHANGED)
                sized.push_back(r.get("event").get_int("x", 0));
        };
    };
    host->on_pass = [&](int pass) {
        sdl = SDL_GetWindowFromID(static_cast<Uint32>(host->app->window->id));
        if (!sdl) return false;
        if (pass == 2) {
            if (kiln::native::display::has_window_manager(sdl)) return false;  // the manager's business
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &display);
            before = x_geometry(sdl);
            host->app->window->set_fullscreen(true);
        }
        if (pass == 12) {
            full = x_geometry(sdl);
            host->app->window->set_fullscreen(false);
        }
        if (pass == 22) after = x_geometry(sdl);
        return pass < 22;
    };
    auto platform = kilngl::run_platform(host);
    if (display.w == 0) GTEST_SKIP() << "a window manager runs here";
    EXPECT_EQ(full.x, display.x);
    EXPECT_EQ(full.y, display.y);
    EXPECT_EQ(full.w, display.w);
    EXPECT_EQ(full.h, display.h);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    // The host hears both sizes, so it lays out for the window that is there.
    EXPECT_NE(std::find(sized.begin(), sized.end(), display.w), sized.end());
    EXPECT_NE(std::find(sized.begin(), sized.end(), before.w), sized.end());
    EXPECT_FALSE(platform->window->get_fullscreen());
}

TEST_F(WindowGL, DestroyingAWindowSendsItsDestroyedRecordAtOnce) {
    std::vector<int> during;
    host->on_pass = [&](int) {
        auto& windowing = *host->app->windowing;
        auto second = windowing.create(Dynamic::map({{"width", 64}, {"height", 64}, {"no_input", true}}));
        EXPECT_NE(second->handle, 0);
        const std::size_t before = host->records.size();
        second->destroy();
        for (std::size_t i = before; i < host->records.size(); ++i)
            during.push_back(static_cast<int>(host->records[i].get("window").get_int("type", -1)));
        EXPECT_EQ(windowing.window_from_id(second->id), nullptr);
        EXPECT_EQ(second->handle, 0);
        return false;
    };
    kilngl::run_platform(host);
    EXPECT_EQ(during, std::vector<int>{16});
}

// A required attribute the driver cannot give ends the program with the
// platform's message, after the native side has said why.
TEST(WindowGLDeath, ARefusedContextEndsTheProgramWithTheWindowingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        Dynamic render_change;
        const char* native_message;
        const char* reason;  // in the error line: the player sees no other
    };
    const std::vector<Case> cases = {
        {"context version no driver has", Dynamic::map({{"major", 9}, {"minor", 9}}),
         "failed to create GL context without AA .*diagnostic test with no stencil/depth failed as well",
         "the GL driver gave no OpenGL 9.9 compatibility context; it answered: "},
        {"depth buffer no visual has", Dynamic::map({{"depth_bits", 200}}), "window failed to create for platform",
         "SDL could not make a window of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the entry's error line, where the death test reads
                auto host = std::make_shared<ScriptHost>();
                host->on_config = [&c](Dynamic config) {
                    Dynamic render = config.get("render");
                    for (const auto& [key, value] : c.render_change.as_map()) {
                        if (key == "major" || key == "minor")
                            render.get("opengl").set(key, value);
                        else
                            render.set(key, value);
                    }
                    return config;
                };
                std::exit(kiln::run_entry([&] {
                    kilngl::run_platform(host);
                    return 0;
                }));
            },
            ::testing::ExitedWithCode(255),
            std::string(c.native_message) +
                ".*Error : windowing\\(requested default window cannot be created. cannot continue \\(" + c.reason +
                ".*\\)\\)");
    }
}

#if KESTLUND_LEAK_CHECKED
// A block of our own, allocated with no pointer to it kept (the address is
// kept scrambled, so that the allocation is not optimised away).
std::uintptr_t scrambled_leak = 0;
[[gnu::noinline]] void leak_a_block_of_our_own() {
    auto* block = static_cast<char*>(std::malloc(4242));
    block[0] = 1;
    scrambled_leak = reinterpret_cast<std::uintptr_t>(block) ^ 0x5a5a5a5a5a5a5a5a;
}

// The driver's blocks are left alone by the leak check; a leak of our own in
// a program that opened a window and drew is still reported, with our frame,
// and fails the program.
TEST(WindowGLDeath, ALeakOfOurOwnBesideTheDriverIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto host = std::make_shared<ScriptHost>();
            host->on_pass = [](int pass) {
                if (pass == 1) leak_a_block_of_our_own();
                glClear(GL_COLOR_BUFFER_BIT);
                return pass < 3;
            };
            kilngl::run_platform(host);
            std::exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "LeakSanitizer: detected memory leaks.*Direct leak of 4242 byte\\(s\\) in 1 object\\(s\\) allocated "
        "from:.*leak_a_block_of_our_own.*SUMMARY: AddressSanitizer: 4242 byte\\(s\\) leaked in 1 allocation");
}
#endif

}  // namespace
