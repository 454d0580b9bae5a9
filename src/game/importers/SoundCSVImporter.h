#pragma once

#include <map>
#include <string>
#include <string_view>

#include "game/SoundEntry.h"

namespace importers {

// Reads the sound table: event name -> the sound it plays and its volume.
class SoundCSVImporter {
public:
    static constexpr int EVENT = 0;
    static constexpr int SOUND = 1;
    static constexpr int VOLUME = 2;

    static std::map<std::string, SoundEntry> LoadFromCSV(const std::string& id);
    static std::map<std::string, SoundEntry> parse(std::string_view text);
};

}  // namespace importers
