#pragma once
// The converters the event pump offers every SDL event to before the drop and
// system converters, and the input subsystems' start-up and shutdown.

#include <SDL.h>

#include "base/Dynamic.h"

// Input records (system event 6) from keyboard, text, mouse, touch, joystick
// and controller events.
void kiln_event_input(const SDL_Event& event);
// Window records (system event 5) from window events.
void kiln_event_window(const SDL_Event& event);
// Game-controller, joystick and haptic subsystems, once per run; a failure is
// only logged.
void kiln_input_init();
void kiln_input_shutdown();
// Sends an input record {type: kind, window_id, timestamp, event} as system event 6.
void kiln_input_event_dispatch(int kind, int window_id, double timestamp, const base::Dynamic& event);
