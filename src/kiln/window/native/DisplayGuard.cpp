#include "kiln/window/native/DisplayGuard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "kiln/Ending.h"
#include "kiln/common/Log.h"
#include "kiln/gl/native/GLEntryPoints.h"

namespace kiln::native::display {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

struct Guard {
    Display* display = nullptr;  // SDL's connection; not owned
    ErrorHandler previous = nullptr;
    std::set<unsigned long> watched;
    std::set<unsigned long> former;  // destroyed by us: the server may still answer about them
    Report pending;
    bool leave_open = false;  // until a window is watched on a new connection
    bool installed = false;
    int driver_set_up = 0;  // DriverSetUp scopes alive
    std::chrono::steady_clock::time_point checked{};
};

Guard& guard() {
    static Guard g;
    return g;
}

void note(Trouble trouble, std::string text) {
    // The first report stands: whatever follows a lost window or connection
    // is its consequence, and the run is ending anyway.
    Guard& g = guard();
    if (trouble == Trouble::display_gone) kiln::native::ending::arm("the loss of the X server");
    if (trouble == Trouble::window_gone) kiln::native::ending::arm("the window's destruction from outside");
    if (trouble != Trouble::error) {
        g.leave_open = true;
        kiln::native::gl::silence();
    }
    if (g.pending.trouble == Trouble::none) g.pending = Report{trouble, std::move(text)};
}

int on_error(Display* display, XErrorEvent* e) {
    Guard& g = guard();
    if (g.former.count(e->resourceid)) return 0;
    char name[256] = {};
    XGetErrorText(display, e->error_code, name, sizeof name);
    char text[400];
    std::snprintf(text, sizeof text, "%s (request %d.%d, resource 0x%lx)", name, e->request_code, e->minor_code,
                  e->resourceid);
    note(g.watched.count(e->resourceid) ? Trouble::window_gone : Trouble::error, text);
    return 0;
}

// Xlib ends the process after the handler below unless this one is set on
// the connection: once it returns, every later call on the dead connection
// returns at once.
void on_io_exit(Display*, void*) {}

int on_io_error(Display* display) {
    note(Trouble::display_gone, "the connection to the X server was lost");
    if (display != guard().display || guard().driver_set_up > 0) {
        // Not SDL's watched connection (the server went while SDL was still
        // starting, or one of the other connections noticed first): Xlib
        // reads the connection's exit handler before this one runs, and ends
        // the process with status 1 when this returns. Nothing is left to
        // show the game on, so it ends here, saying why. The same while the
        // GL driver sets up on the watched one: it would go on with the
        // broken connection and crash.
        kiln_log(1, "/ kiln / the connection to the X server was lost; ending the program\n");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    return 0;
}

bool x11_of(SDL_Window* window, Display** display, unsigned long* id) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *id = info.info.x11.window;
    return *display != nullptr;
}

}  // namespace

DriverSetUp::DriverSetUp() { ++guard().driver_set_up; }
DriverSetUp::~DriverSetUp() { --guard().driver_set_up; }

void install() {
    Guard& g = guard();
    if (g.installed) return;
    g.installed = true;
    XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
}

void watch(SDL_Window* window) {
    Display* display = nullptr;
    unsigned long id = 0;
    if (!x11_of(window, &display, &id)) return;
    Guard& g = guard();
    install();
    if (g.display != display) {
        g.display = display;
        g.leave_open = false;
        kiln::native::gl::unsilence();
        // SDL wraps the handler it found in one of its own meanwhile.
        g.previous = XSetErrorHandler(on_error);
        XSetIOErrorExitHandler(display, on_io_exit, nullptr);
    }
    g.former.erase(id);
    g.watched.insert(id);
}

void unwatch(SDL_Window* window) {
    Display* display = nullptr;
    unsigned long id = 0;
    if (!x11_of(window, &display, &id)) return;
    Guard& g = guard();
    if (g.watched.erase(id)) g.former.insert(id);
}

bool has_window_manager(SDL_Window* window) {
    Display* display = nullptr;
    unsigned long id = 0;
    if (!x11_of(window, &display, &id)) return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &left, &data);
    const bool named = status == Success && type != None && count > 0;
    if (data) XFree(data);
    return named;
}

bool gone(SDL_Window* window) {
    Display* display = nullptr;
    unsigned long id = 0;
    if (!x11_of(window, &display, &id) || guard().display != display) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, id, &attributes) == 0;
}

Report take_report() {
    Guard& g = guard();
    Report r = std::move(g.pending);
    g.pending = Report{};
    return r;
}

void check() {
    Guard& g = guard();
    if (!g.display || g.leave_open || g.watched.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - g.checked < std::chrono::milliseconds(500)) return;
    g.checked = now;
    // A window that is gone answers with an error about it (on_error); a
    // server that is gone breaks the connection (on_io_error).
    XWindowAttributes attributes;
    for (const unsigned long id : std::set<unsigned long>(g.watched))
        if (!g.leave_open) XGetWindowAttributes(g.display, id, &attributes);
}

bool leave_open() { return guard().leave_open; }

void release() {
    Guard& g = guard();
    if (!g.display) return;
    XSync(g.display, False);
    XSetErrorHandler(g.previous);
    // The connection keeps the quiet exit handler: SDL closes it next.
    g.display = nullptr;
    g.previous = nullptr;
    g.watched.clear();
    g.former.clear();
    g.pending = Report{};
}

}  // namespace kiln::native::display
