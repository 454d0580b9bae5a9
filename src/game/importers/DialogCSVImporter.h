#pragma once

#include <string>
#include <string_view>

#include "game/DialogData.h"

namespace importers {

// Reads the dialogues table. A row whose cell 1 is "Title" starts a dialogue;
// the "Line" rows after it are its lines.
class DialogCSVImporter {
public:
    static constexpr int LINES = 0;
    static constexpr int TITLE = 1;
    static constexpr int ACTOR = 1;
    static constexpr int TEXT = 2;
    static constexpr int ID = 3;
    static constexpr int ID_CHECK = 4;
    static constexpr int REBEL_CHECK = 5;
    static constexpr int LOYALIST_CHECK = 6;
    static constexpr int WEEK_CHECK = 7;
    static constexpr int EMPLOYEE_CHECK = 8;

    static DialogList LoadFromCSV(const std::string& id);
    static DialogList parse(std::string_view text, const std::string& id);
};

}  // namespace importers
