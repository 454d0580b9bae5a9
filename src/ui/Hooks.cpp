#include "ui/Hooks.h"

namespace ui {

Hooks& hooks() {
    static Hooks installed;
    return installed;
}

prism::Vector resolution_ratio() {
    const auto& f = hooks().resolution_ratio;
    return f ? f() : prism::Vector(1, 1);
}

prism::Vector percentage_to_pos(double px, double py) {
    const auto& f = hooks().percentage_to_pos;
    return f ? f(px, py) : prism::Vector(0, 0);
}

void play_sound(const std::string& event) {
    // A copy: the sound may be played by a hook that reinstalls the hooks.
    const auto f = hooks().play_sound;
    if (f) f(event);
}

}  // namespace ui
