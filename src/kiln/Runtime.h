#pragma once
// The native side of the platform core, over SDL2: the process's main loop,
// which turns everything that happens into system event records and hands
// each to the event callback; the process clock; the application and
// preference directories.
//
// Main thread only. The callback is re-entered from inside SDL's event polling
// when an application lifecycle event is raised there.

#include <SDL.h>

#include <string>

#include "base/Dynamic.h"
#include "kiln/EventCallback.h"

// Registered natives of the core group.
// Keeps the callback, reads {has_loop, log_level} and runs the loop; returns
// when the loop has ended. SDL failing to start ends the process with status 1.
void kiln_init(kiln::native::EventCallback callback, const base::Dynamic& record);
// Ends the loop after the pass that is running.
void kiln_shutdown();
// Whether a quit is waiting (a terminate or interrupt signal, the window
// closed), for work that holds the loop up for long; the quit stays queued for
// the loop's next pass.
bool kiln_quit_requested();
// The native clock in seconds (monotonic, arbitrary origin).
double kiln_timestamp();
// Lets the loop sleep, once the pass that is running ends, until the native
// clock reads `timestamp` (at most a tenth of a second); asked again by each
// pass that has nothing due before then.
void kiln_idle_until(double timestamp);
// Lets the event queue wait, unread, until the native clock reads `timestamp`:
// the next pass reads it only if it begins at or after then. Asked again by
// each pass that wants it; the one after that reads the queue regardless.
void kiln_events_wait_until(double timestamp);
// The application's base directory (with a trailing separator), or "".
std::string kiln_app_path();
// The preference directory, fixed by the first request whatever later
// arguments say; "" when SDL gives none.
std::string kiln_pref_path(const std::string& organisation, const std::string& application);

// Internal steps, exposed for the natives of the other groups.
void kiln_run_loop(bool has_loop);
int kiln_runtime_init();
int kiln_sdl_init();
void kiln_runtime_shutdown();
void kiln_event_pump();
// Whether this pass reads the event queue (see kiln_events_wait_until); takes
// the request.
bool kiln_events_due();
// The sleep asked for by the pass that just ended, if any.
void kiln_idle();
void kiln_event_system(const SDL_Event& event);
int kiln_event_watch_lifecycle(void* user_data, SDL_Event* event);
void kiln_event_drop(SDL_Event& event);
// Acts on what the X server reported since the last pass (DisplayGuard.h): a
// window or connection gone is a quit record, any other error ends the run.
void kiln_event_display();
double kiln_timestamp_now();
std::string kiln_app_path_get();
std::string kiln_pref_path_get(const std::string& organisation, const std::string& application);
// Delivers a record to the event callback (the envelope's `type` set).
void kiln_deliver(const base::Dynamic& record);
// Delivers an input record to the event callback, typed.
void kiln_deliver_input(const kiln::native::InputRecord& record);
// Platform hooks: nothing to do on the desktop.
void kiln_platform_init();
void kiln_platform_update();
void kiln_platform_event(int type);
void kiln_platform_shutdown();
// The native link-up, once per process: the graphics and audio modules'
// start-up hooks when they are registered.
void kiln_native_boot();
