#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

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
            r.out.find("Error : windowing(requested default window cannot be created. cannot continue)\n") !=
            std::string::npos;
        if (c.may_fail_creation && failed_creation) {
            EXPECT_EQ(r.status, 255) << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.err.find("/ kiln / the window is gone ("), std::string::npos) << r.err;
    }
    XCloseDisplay(x);
}

}  // namespace
