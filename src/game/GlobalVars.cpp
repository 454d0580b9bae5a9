/*
 * Copies tuning values from a parsed document into the process-wide statics, turning text into
 * numbers on the way. What a missing value does depends on the reader: readIfPresent keeps the
 * current value, while readInteger gives 0.
 */
#include "game/GlobalVars.h"

#include <limits>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/importers/Table.h"

namespace {

// A value's text form read as a decimal number: numbers stand for themselves,
// anything else is read from its text ("abc" gives NaN).
double asNumber(const base::Dynamic& v) {
    if (v.is_number()) return v.as_float();
    return importers::readDecimal(v.to_string());
}

// A missing key keeps what the target holds now, which after an earlier load is that load's number
// and not the built-in default.
void readIfPresent(const base::Dynamic& vars, const char* key, double& target) {
    const base::Dynamic v = vars.get(key);
    if (!v.is_nothing()) target = asNumber(v);
}

// A document without "starting_papers" therefore sets STARTING_PAPERS to 0, not to its default of
// 80000.
int readInteger(const base::Dynamic& vars, const char* key) {
    const base::Dynamic v = vars.get(key);
    if (v.is_nothing()) return 0;
    return base::to_int(asNumber(v));
}

}  // namespace

void GlobalVars::LoadVariables(const base::Dynamic& document) {
    const base::Dynamic vars = document.get("variables");
    // Checked before the first assignment, so this throw leaves every static as it was.
    if (!vars.is_map()) throw std::runtime_error("GlobalVars:: the tuning values have no \"variables\" object");
    readIfPresent(vars, "district_multiplier", DISTRICT_MULTIPLIER);
    STARTING_PAPERS = readInteger(vars, "starting_papers");
    readIfPresent(vars, "north_rebel", NORTH_REBEL);
    readIfPresent(vars, "west_rebel", WEST_REBEL);
    readIfPresent(vars, "east_rebel", EAST_REBEL);
    readIfPresent(vars, "south_rebel", SOUTH_REBEL);
    readIfPresent(vars, "loyalist_positive_multiplier", LOYALIST_POSITIVE_MULTIPLIER);
    readIfPresent(vars, "loyalist_negative_multiplier", LOYALIST_NEGATIVE_MULTIPLIER);
    STARTING_WEEK = readInteger(vars, "starting_week");
    LOYALIST_SUSPICION = readInteger(vars, "loyalist_suspicion");
    START_STATE = vars.get("state").to_string();  // a missing value reads "null"
    const base::Dynamic ids = vars.get("ids");
    IDS = ids.is_absent() ? base::Dynamic::null() : ids;
}

std::vector<std::string> GlobalVars::StartIds() {
    std::vector<std::string> out;
    if (!IDS.is_array()) return out;
    // A record without an id adds the text "null", as with START_STATE above.
    for (const auto& record : IDS.as_array()) out.push_back(record.get("id").to_string());
    return out;
}

// Repeats the initial values in the class declaration, so a changed default must be changed in
// both places. TWEEN_SCALE is reset here too, though LoadVariables does not touch it.
void GlobalVars::RestoreDefaults() {
    TWEEN_SCALE = 1.0;
    DISTRICT_MULTIPLIER = 1.0;
    STARTING_PAPERS = 80000;
    STARTING_WEEK = 0;
    LOYALIST_SUSPICION = 0;
    START_STATE = "menu";
    NORTH_REBEL = WEST_REBEL = EAST_REBEL = SOUTH_REBEL = 0.0;
    LOYALIST_POSITIVE_MULTIPLIER = LOYALIST_NEGATIVE_MULTIPLIER = 0.0;
    IDS = base::Dynamic::null();
}
