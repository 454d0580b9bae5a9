/*
 * Wraps SDL's text input and game controllers, keeping the opened controllers in one map keyed by
 * instance id.
 */
#include "kiln/input/native/Input.h"

#include <SDL.h>

#include <map>

namespace {

std::map<int, SDL_GameController*>& controllers() {
    static std::map<int, SDL_GameController*> map;
    return map;
}

}  // namespace

void kiln_gamepad_open(int instance_id) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // SDL opens by device index, which can shift as devices come and go, so the stable
        // instance id is searched for first.
        if (SDL_JoystickGetDeviceInstanceID(index) != instance_id) continue;
        // A failed open stores nothing, so the map holds no null handles.
        if (SDL_GameController* c = SDL_GameControllerOpen(index)) controllers()[instance_id] = c;
        return;
    }
}

void kiln_gamepad_close(int instance_id) {
    auto it = controllers().find(instance_id);
    // An id that was not opened is ignored.
    if (it == controllers().end()) return;
    SDL_GameControllerClose(it->second);
    controllers().erase(it);
}

void kiln_input_text_start() { SDL_StartTextInput(); }
void kiln_input_text_stop() { SDL_StopTextInput(); }

void kiln_input_text_rect(int x, int y, int w, int h) {
    SDL_Rect r{x, y, w, h};
    SDL_SetTextInputRect(&r);
}

std::size_t kiln::native::open_gamepad_count() { return controllers().size(); }

void kiln::native::forget_gamepads() { controllers().clear(); }
bool kiln::native::gamepad_is_open(int instance_id) { return controllers().count(instance_id) > 0; }
