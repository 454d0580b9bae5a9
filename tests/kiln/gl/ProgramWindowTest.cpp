#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "kiln/ProgramSupport.h"
#include "support/Support.h"

// Last: Xlib's macros (Bool, Status, ...) would rename the project's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

double seconds_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long pid_of(Display* x, Window w) {
    const Atom pid_atom = XInternAtom(x, "_NET_WM_PID", True);
    if (pid_atom == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(x, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The top-level window of process `pid` (its _NET_WM_PID): other tests may run
// the program on the same display at the same time.
Window window_of(Display* x, int pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (pid_of(x, children[i]) == pid) found = children[i];
    if (children) XFree(children);
    return found;
}

// Closing a window "from outside" destroys it on the server, as a window
// manager's kill or `xdotool windowclose` does; the program learns of it only
// when its next drawing call fails.
TEST(ProgramWindow, DestroyedFromOutsideEndsTheRunCleanly) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "needs a display (run under xvfb-run)";
    // Windows of programs that other tests run on the same display come and
    // go while this one looks through the tree: a window gone between the
    // listing and the look at its property is skipped, not fatal.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    struct Case {
        const char* name;
        double after;  // seconds after the window appeared
        // A window gone before its GL context was made is a window that could
        // not be made: the start-up's error line, status -1. Later it is a quit.
        bool may_fail_creation;
    };
    const Case cases[] = {
        {"as soon as it appears", 0.0, true},
        {"while the screens draw", 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programtest::ProgramFolder folder(programtest::good_files());
        Window window = 0;
        double seen_at = 0;
        const auto r = testsupport::run_process_watching(
            {folder.program}, testsupport::temp_dir(), programtest::program_env(folder.dir),
            [&](int pid) {
                if (!window) {
                    window = window_of(x, pid);
                    seen_at = seconds_now();
                    return false;
                }
                if (seconds_now() - seen_at < c.after) return false;
                XDestroyWindow(x, window);
                XSync(x, False);
                return true;  // the "signal" is 0: nothing more is sent
            },
            0, 60);
        ASSERT_NE(window, 0u) << r.err;
        // Neither a signal nor Xlib's own exit(1) from inside a drawing call.
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
        const bool failed_creation =
            r.out.find(
                "Error : windowing(requested default window cannot be created. cannot continue (the window "
                "was destroyed before its GL context was made))\n") != std::string::npos;
        if (c.may_fail_creation && failed_creation) {
            EXPECT_EQ(r.status, 255) << r.out << r.err;
            continue;
        }
        // On a loaded machine the sanitized program's orderly ending can take
        // longer than the watchdog gives it; the watchdog then ends it with a
        // line of its own, as it would a player's, and the status of a run
        // cut short.
        const bool cut =
            r.err.find("/ kiln / the run did not end within 3 s of the window's destruction") != std::string::npos;
        EXPECT_EQ(r.status, cut ? 3 : 0) << r.out << r.err;
        EXPECT_TRUE(cut || r.err.find("/ kiln / the window is gone (") != std::string::npos) << r.err;
    }
    XCloseDisplay(x);
}

// Where there is no display the program says so and ends, rather than run
// unseen on a driver that draws nowhere.
TEST(ProgramWindow, NoDisplayIsAnErrorNamingDisplay) {
    struct Case {
        const char* name;
        const char* display;  // nullptr: this one's, which works
        const char* video_driver;
        const char* why;
    };
    const Case cases[] = {
        {"DISPLAY not set", "", "", "no display to open the window on: DISPLAY is not set"},
        {"DISPLAY naming no server", ":4093", "",
         "no display to open the window on: the X server that DISPLAY names (:4093) cannot be reached"},
        // A working display, but SDL is told to use a driver that draws nowhere.
        {"SDL_VIDEODRIVER naming a driver that draws nowhere", nullptr, "offscreen",
         "no display to open the window on: SDL_VIDEODRIVER names the video driver \"offscreen\", which draws "
         "nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programtest::ProgramFolder folder(programtest::good_files());
        auto env = programtest::program_env(folder.dir);
        if (c.display) env["DISPLAY"] = c.display;
        env["SDL_VIDEODRIVER"] = c.video_driver;
        env["WAYLAND_DISPLAY"] = "";
        const auto r = testsupport::run_process({folder.program}, testsupport::temp_dir(), env, 60);
        EXPECT_EQ(r.status, 255) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("Error : windowing(requested default window cannot be created. cannot "
                                         "continue (") +
                             c.why + "))\n"),
                  std::string::npos)
            << r.out;
    }
}

// A GL driver that cannot be loaded: the error says what was asked and what
// came back (the player sees this line and nothing else), and the thread that
// loaded the driver ahead does not end the process with std::terminate.
TEST(ProgramWindow, NoGLDriverIsAnErrorSayingWhatTheDriverAnswered) {
    programtest::ProgramFolder folder(programtest::good_files());
    auto env = programtest::program_env(folder.dir);
    env["LIBGL_DRIVERS_PATH"] = "/nonexistent";
    const auto r = testsupport::run_process({folder.program}, testsupport::temp_dir(), env, 60);
    EXPECT_EQ(r.status, 255) << r.out << r.err;
    // The test configuration asks for 2.1.
    EXPECT_NE(r.out.find("Error : windowing(requested default window cannot be created. cannot continue (the GL "
                         "driver gave no OpenGL 2.1 compatibility context; it answered: "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
}

// The X server going away while the program starts (while SDL connects, makes
// the window, the GL context): Xlib's own handlers would end the process with
// status 1 and no word, or with std::terminate. The program ends within
// seconds either way, with a line: status 0 and the loss named, or the error
// of a window that could not be made.
TEST(ProgramWindow, XServerGoneDuringTheStartEndsTheProgramWithALine) {
    std::mt19937 random{std::random_device{}()};
    for (const double after : {0.05, 0.1, 0.2, 0.4, 0.8}) {
        SCOPED_TRACE("X server killed " + std::to_string(after) + " s after the start");
        const int number = std::uniform_int_distribution<int>(4100, 8999)(random);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string name = ":" + std::to_string(number);
        char xvfb[] = "/usr/bin/Xvfb";
        char screen[] = "-screen";
        char zero[] = "0";
        char size[] = "640x480x24";
        char nolisten[] = "-nolisten";
        char tcp[] = "tcp";
        std::string display = name;
        char* argv[] = {xvfb, display.data(), screen, zero, size, nolisten, tcp, nullptr};
        pid_t server = 0;
        ASSERT_EQ(posix_spawn(&server, xvfb, nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "no X server on " << name;

        programtest::ProgramFolder folder(programtest::good_files());
        auto env = programtest::program_env(folder.dir);
        env["DISPLAY"] = name;
        double started = 0, killed = 0;
        const auto r = testsupport::run_process_watching(
            {folder.program}, testsupport::temp_dir(), env,
            [&](int) {
                if (started == 0) started = seconds_now();
                if (seconds_now() - started < after) return false;
                kill(server, SIGKILL);
                killed = seconds_now();
                return true;
            },
            0, 60);
        const double ended_in = seconds_now() - killed;
        int server_status = 0;
        waitpid(server, &server_status, 0);
        std::filesystem::remove(socket);
        EXPECT_LT(ended_in, 15) << "the end took too long";
        EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
        if (r.status == 255) {
            EXPECT_NE(r.out.find("Error : "), std::string::npos) << r.out;
        } else {
            const bool cut = r.err.find("/ kiln / the run did not end within") != std::string::npos;
            EXPECT_EQ(r.status, cut ? 3 : 0) << r.out << r.err;
            EXPECT_TRUE(cut || r.err.find("/ kiln / the connection to the X server was lost") != std::string::npos ||
                        r.err.find("/ kiln / the window is gone (") != std::string::npos)
                << r.err;
        }
    }
}

}  // namespace
