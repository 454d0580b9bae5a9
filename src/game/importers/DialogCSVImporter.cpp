/*
 * Turns the text of a dialogue table into a list of dialogues in row order. Loading fetches the
 * text through TableText, which throws when there is none, and hands it to the parser. The parser
 * walks the rows once, filling the dialogue held in `current` and adding it to the result when the
 * next title row or the end of the table closes it.
 */
#include "game/importers/DialogCSVImporter.h"

#include <stdexcept>

#include "game/importers/Table.h"

namespace importers {

DialogList DialogCSVImporter::LoadFromCSV(const std::string& id) {
    // "$path" is part of the message as it stands.
    return parse(TableText::require(id, "Could not find DialogCSV file $path in DialogCSVImporter"), id);
}

DialogList DialogCSVImporter::parse(std::string_view text, const std::string& id) {
    DialogList result;
    DialogRef current;
    for (auto& row : splitTable(text)) {
        // A blank line comes out of splitTable as a row with one empty cell, so it is dropped
        // here.
        if (row.size() < 2) continue;
        row.trim();
        if (row.text(TITLE) == "Title") {
            if (current) result.push_back(current);
            current = std::make_shared<DialogData>();
            current->title = row.text(TEXT);
            current->id = row.text(ID);
            current->id_check = row.text(ID_CHECK);
            // An empty cell gives -1, but a row that ends before the cell gives 0.
            current->rebel_check = row.integer(REBEL_CHECK, -1);
            current->loyalist_check = row.integer(LOYALIST_CHECK, -1);
            current->week_check = row.integer(WEEK_CHECK, -1);
            current->employee_check = row.integer(EMPLOYEE_CHECK, -1);
        } else if (row.text(LINES) == "Line") {
            if (!current)
                throw std::runtime_error("DialogCSVImporter:: " + where(id, row) +
                                         ": a \"Line\" row comes before the first \"Title\" row");
            auto line = std::make_shared<DialogLine>();
            line->text = row.text(TEXT);
            line->actors = row.text(ACTOR);
            line->id = row.text(ID);
            line->id_check = row.text(ID_CHECK);
            line->rebel_check = row.integer(REBEL_CHECK, -1);
            line->loyalist_check = row.integer(LOYALIST_CHECK, -1);
            line->week_check = row.integer(WEEK_CHECK, -1);
            current->lines.push_back(line);
        }
    }
    // The last dialogue has no title row after it to close it. Without any title row `current` is
    // still null and the list stays empty.
    if (current) result.push_back(current);
    return result;
}

}  // namespace importers
