#pragma once

#include <memory>
#include <string>
#include <vector>

// One line of a coffee-break dialogue. The line checks are the coffee break's:
// see DialogManager::CheckDialogLineRequirements.
struct DialogLine {
    std::string text;
    std::string actors;  // comma-separated speaker codes
    std::string id;      // recorded as happened when the line is shown
    std::string id_check;
    int rebel_check = -1;
    int loyalist_check = -1;
    int week_check = -1;
};

struct DialogData {
    std::string title;
    std::vector<std::shared_ptr<DialogLine>> lines;
    std::string id;
    std::string id_check;     // empty: none
    int rebel_check = -1;     // below 0: none; else rebel score at least this
    int loyalist_check = -1;  // below 0: none; otherwise only makes the dialogue a required one
    int week_check = -1;      // -1: none
    int employee_check = -1;  // -1: none; else exactly this many journalists still employed
};

using DialogRef = std::shared_ptr<DialogData>;
using DialogList = std::vector<DialogRef>;
