#pragma once

#include <string>

// What a named sound event plays.
struct SoundEntry {
    std::string sound;  // the loaded sound's name: its file name without folder and extension
    double volume = 0.0;
};
