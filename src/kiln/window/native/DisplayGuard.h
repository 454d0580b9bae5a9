#pragma once
// Keeps the X server's reports inside the run loop.
//
// Xlib's own handlers end the process with exit() from inside whichever call
// noticed the trouble: a window destroyed from outside is first seen as a
// BadDrawable error in the middle of a buffer swap, so the program's statics
// were torn down under the frames still running on the stack. Once a window
// is watched, the guard's handlers take over: an error is recorded and the
// call returns, and the run loop ends the run through its ordinary shutdown.
//
// The handlers go in before SDL opens its connection (`install`): Xlib's
// default ones end the process from inside SDL's start, with the program's
// threads still running. Only windows of SDL's X11 driver are watched; on any
// other driver every function but `install` does nothing. Main thread only.

#include <SDL.h>

#include <optional>
#include <string>

namespace kiln::native::display {

// Puts the handlers in place for every connection the process opens; once.
void install();

// Starts watching the X window behind `window`.
void watch(SDL_Window* window);
// Stops watching it: errors about it after its own destruction are expected.
void unwatch(SDL_Window* window);

// Whether the X window behind `window` has been destroyed (asks the server).
bool gone(SDL_Window* window);

// While one lives, the GL driver is setting up on SDL's connection: the
// driver goes on with a connection that broke under it and crashes, so a
// loss of the server then ends the program at once, saying why, as a loss
// does before SDL's connection is watched.
struct DriverSetUp {
    DriverSetUp();
    ~DriverSetUp();
    DriverSetUp(const DriverSetUp&) = delete;
    DriverSetUp& operator=(const DriverSetUp&) = delete;
};

// Whether a window manager runs on the X server of `window` (one that names
// itself on the root window, as managers that keep to the desktop conventions
// do). True on any driver but X11: there the system takes care of windows.
bool has_window_manager(SDL_Window* window);

// What the loop has to act on, each reported once.
enum class Trouble {
    none,
    window_gone,   // a watched window no longer exists on the server
    display_gone,  // the connection to the X server was lost
    error,         // any other error the server reported
};
struct Report {
    Trouble trouble = Trouble::none;
    std::string text;  // the error as Xlib describes it
};
Report take_report();

// Asks the server, at most twice a second, whether the watched windows are
// still there: a window destroyed by another client is otherwise noticed only
// by the next drawing call, and a screen with nothing new to draw makes none.
void check();

// Whether the connection broke or a window was destroyed under the program.
// Nothing more is then asked of the windows or of SDL's connection: SDL waits
// for the server's answer to a window's hiding or destruction, which never
// comes from a server that is gone (or about a window that is), and closing
// the connection makes the server answer with errors about what went away.
// The process's end closes it quietly.
bool leave_open();

// Waits for the server to answer everything sent so far, so that late
// errors reach the guard rather than Xlib's handlers; then gives the
// handlers back. Called once the windows are destroyed, before SDL closes
// the connection.
void release();

}  // namespace kiln::native::display
