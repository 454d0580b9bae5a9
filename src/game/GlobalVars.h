#pragma once
// The game's tuning values: process-wide statics with built-in defaults, most of
// them loaded over again from "assets/documents/variables.json" every time the
// main menu is entered. They are read where they are used, at the moment of use.

#include <string>
#include <vector>

#include "base/Dynamic.h"

class GlobalVars {
public:
    static inline double TWEEN_SCALE = 1.0;
    static inline double DISTRICT_MULTIPLIER = 1.0;
    static inline int STARTING_PAPERS = 80000;
    static inline int STARTING_WEEK = 0;
    static inline int LOYALIST_SUSPICION = 0;
    static inline std::string START_STATE = "menu";
    static inline double NORTH_REBEL = 0.0;
    static inline double WEST_REBEL = 0.0;
    static inline double EAST_REBEL = 0.0;
    static inline double SOUTH_REBEL = 0.0;
    static inline double LOYALIST_POSITIVE_MULTIPLIER = 0.0;
    static inline double LOYALIST_NEGATIVE_MULTIPLIER = 0.0;
    // List of records {id}: story ids that count as happened from the start of a
    // run. Null until the tuning file is read.
    static inline base::Dynamic IDS = base::Dynamic::null();

    // Copies the members of the document's `variables` object over the statics,
    // with the fallbacks and conversions of each value. Throws when the document
    // has no `variables` object.
    static void LoadVariables(const base::Dynamic& document);
    // The `id` of every record of IDS as text, in list order (none while IDS is
    // not a list).
    static std::vector<std::string> StartIds();
    // Every static back to its built-in default.
    static void RestoreDefaults();
};
