#pragma once

#include <memory>
#include <string>
#include <vector>

// One letter of the letters table. Every check of -1 is no check.
struct LetterData {
    std::string id;
    // A journalist's letter ends its sender with ':' and the journalist's code.
    std::string sender;
    std::string text;  // escaped line breaks already turned into line feeds
    int week_absence = 0;
    int week_check = -1;
    int rebel_check = -1;              // rebel score at least this
    int loyalist_check = -1;           // loyalist score above this
    int employee_loyalist_check = -1;  // the sending journalist's suspicion above this
    std::string id_check;              // empty or " ": none; else a story id that must have happened
    int comfort_check = -1;            // the sending journalist's happiness at most this
};

using LetterRef = std::shared_ptr<LetterData>;
using LetterList = std::vector<LetterRef>;
