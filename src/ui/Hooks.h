#pragma once
// What the toolkit needs from the game above it, which it cannot include: the
// scale from design pixels to window pixels, window positions given in
// percent, and the playing of a named sound event. The game installs the
// functions once at start-up; until then each answers with a neutral value
// (scale 1, position (0, 0), silence), so the controls also work on their own.

#include <functional>
#include <string>

#include "prism/Vector.h"

namespace ui {

struct Hooks {
    // The whole-number design-to-window scale on each axis.
    std::function<prism::Vector()> resolution_ratio;
    // The window point px percent across and py percent down.
    std::function<prism::Vector(double px, double py)> percentage_to_pos;
    // Plays the sound event of that name; may throw for an unknown one.
    std::function<void(const std::string& event)> play_sound;
};

// The installed hooks, to read or to replace.
Hooks& hooks();

prism::Vector resolution_ratio();
prism::Vector percentage_to_pos(double px, double py);
void play_sound(const std::string& event);

}  // namespace ui
