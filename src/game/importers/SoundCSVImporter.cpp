/*
 * Builds a map from event name to sound entry. Loading throws when TableText has no such table;
 * parsing skips the header and rows that name no sound.
 */
#include "game/importers/SoundCSVImporter.h"

#include <limits>

#include "game/importers/Table.h"

namespace importers {

namespace {

// The file name without its folders and its extension.
std::string soundName(const std::string& path) {
    // Folders go first, so a dot in a folder name cannot pass for the extension. "a.b/c.d.ogg"
    // becomes "c.d.ogg", then "c.d".
    std::string name = path;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

std::map<std::string, SoundEntry> SoundCSVImporter::LoadFromCSV(const std::string& id) {
    return parse(TableText::require(id, "Could not find SoundCSV file in SoundsCSVImporter"));
}

std::map<std::string, SoundEntry> SoundCSVImporter::parse(std::string_view text) {
    std::map<std::string, SoundEntry> sounds;
    for (auto& row : splitTable(text)) {
        if (row.size() < 2) continue;
        row.trim();
        if (row.text(EVENT) == "Event ( in-game )") continue;
        if (row.text(SOUND).empty()) continue;
        // The volume is not-a-number when its cell is absent or holds no number, which keeps 0
        // distinct.
        SoundEntry entry;
        entry.sound = soundName(row.text(SOUND));
        // A plain decimal point: a ',' ends the number.
        entry.volume = row.has(VOLUME) ? readDecimal(row.text(VOLUME)) : std::numeric_limits<double>::quiet_NaN();
        // A later row for the same event replaces the earlier one.
        sounds[row.text(EVENT)] = entry;
    }
    return sounds;
}

}  // namespace importers
