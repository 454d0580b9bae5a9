#pragma once
// The enumerations of the engine's input records. Each value also has its
// name as text.

#include <string>

namespace zoro {

enum class InputType : int { mouse = 0, touch = 1, keys = 2, gamepad = 3 };
enum class GamepadEventType : int {
    unknown = 0,
    axis = 1,
    button = 2,
    device_added = 3,
    device_removed = 4,
    device_remapped = 5
};
enum class TextEventType : int { unknown = 0, edit = 1, input = 2 };
enum class InteractState : int { unknown = 0, none = 1, down = 2, up = 3, move = 4, wheel = 5, axis = 6 };

std::string to_string(InputType v);
std::string to_string(GamepadEventType v);
std::string to_string(TextEventType v);
std::string to_string(InteractState v);

}  // namespace zoro
