#pragma once
// Reads the tuning values of "assets/documents/variables.json" into GlobalVars.
// The menu runs it on every entry, so a new game uses the values read when the
// menu was last entered.

#include <string>

namespace game {

inline const std::string VARIABLES_ID = "assets/documents/variables.json";

// Fails with a std::runtime_error when the document is not loaded or has no
// "variables" object.
void loadVariables();

}  // namespace game
