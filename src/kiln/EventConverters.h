#pragma once
// The converters the event pump offers every SDL event to before the drop and
// system converters, and the input subsystems' start-up and shutdown. The
// converters only build records; the pump delivers them.

#include <SDL.h>

#include <optional>

#include "base/Dynamic.h"
#include "kiln/input/native/InputRecord.h"

// The input record (carried by system event 6) of a keyboard, text, mouse,
// touch, joystick or controller event; none for any other event.
std::optional<kiln::native::InputRecord> kiln_event_input(const SDL_Event& event);
// The window record (carried by system event 5) of a window event; absent for
// any other event.
base::Dynamic kiln_event_window(const SDL_Event& event);
// Game-controller, joystick and haptic subsystems, once per run; a failure is
// only logged.
void kiln_input_init();
void kiln_input_shutdown();
