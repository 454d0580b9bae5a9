#include "kiln/native/EventConverters.h"

#include "kiln/native/Log.h"

namespace {
bool g_input_inited = false;
}

// Input and window records are not built yet: the pump already offers every
// event here, in its place in the order.
void kiln_event_input(const SDL_Event&) {}
void kiln_event_window(const SDL_Event&) {}

void kiln_input_init() {
    if (g_input_inited) return;
    g_input_inited = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        kiln_log(1, "/ kiln / Could not initialize controller for SDL : %s\n", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        kiln_log(1, "/ kiln / Could not initialize joystick for SDL : %s\n", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        kiln_log(2, "/ kiln / warning only / Could not initialize haptic feedback for SDL. This is not critical. : %s\n",
                 SDL_GetError());
}

void kiln_input_shutdown() { g_input_inited = false; }
