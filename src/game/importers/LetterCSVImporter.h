/*
 * Fixes the cell positions of a letter row and offers two ways in: by table id, or with text
 * already at hand, where the id serves only for messages.
 */
#pragma once

#include <string>
#include <string_view>

#include "game/LetterData.h"

namespace importers {

// Reads the letters table: every row whose first cell is "letter".
class LetterCSVImporter {
public:
    static constexpr int ID = 1;
    static constexpr int SENDER = 2;
    static constexpr int TEXT = 3;
    // Cells from here on may be empty or absent.
    static constexpr int WEEK_ABSENCE = 4;
    static constexpr int WEEK_CHECK = 5;
    static constexpr int REBEL_CHECK = 6;
    static constexpr int LOYALIST_CHECK = 7;
    static constexpr int EMPLOYEE_LOYALIST_CHECK = 8;
    static constexpr int ID_CHECK = 9;
    static constexpr int COMFORT_CHECK = 10;

    static LetterList LoadFromCSV(const std::string& id);
    static LetterList parse(std::string_view text, const std::string& id);
};

}  // namespace importers
