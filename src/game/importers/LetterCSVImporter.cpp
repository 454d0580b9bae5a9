/*
 * Turns the rows marked "letter" into letter records, in table order. Loading fetches the text
 * through TableText or throws. Parsing cleans the cells of a row first, then takes the ID, sender
 * and text through a check that throws when one is missing, and reads the remaining cells
 * leniently.
 */
#include "game/importers/LetterCSVImporter.h"

#include <stdexcept>

#include "game/importers/Table.h"

namespace importers {

namespace {

// A line feed always ends a row, so a cell writes one as a backslash and an 'n'. A backslash
// before another character, or at the cell's end, is copied as it is.
std::string unescapeLineBreaks(const std::string& cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            // Steps over the 'n' as well, since the pair yields one character.
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

// A required cell: an empty one raises the table's own message; a row that ends
// before it names the place.
const std::string& required(const TableRow& row, int cell, const char* name, const std::string& id) {
    if (!row.has(cell))
        throw std::runtime_error("LetterCSVImporter:: " + where(id, row) + ": the letter row ends before its " + name +
                                 " cell");
    if (row.text(cell).empty()) throw std::runtime_error(std::string("Letter has no ") + name);
    // The reference points into the row, so it is good only while the row lives unchanged.
    return row.text(cell);
}

}  // namespace

LetterList LetterCSVImporter::LoadFromCSV(const std::string& id) {
    return parse(TableText::require(id, "Could not find LetterCSV file " + id + " in LetterCSVImporter"), id);
}

LetterList LetterCSVImporter::parse(std::string_view text, const std::string& id) {
    LetterList letters;
    for (auto& row : splitTable(text)) {
        if (row.size() < 2) continue;
        // Unescaping comes first, so an escaped break at either end is trimmed away.
        for (auto& cell : row.cells) cell = trimCell(unescapeLineBreaks(cell));
        if (row.text(0) != "letter") continue;
        auto l = std::make_shared<LetterData>();
        l->id = required(row, ID, "ID", id);
        l->sender = required(row, SENDER, "SENDER", id);
        l->text = required(row, TEXT, "TEXT", id);
        // In these optional numbers an empty cell gives -1 and an absent one 0.
        l->week_absence = row.integer(WEEK_ABSENCE, -1);
        l->week_check = row.integer(WEEK_CHECK, -1);
        l->rebel_check = row.integer(REBEL_CHECK, -1);
        l->loyalist_check = row.integer(LOYALIST_CHECK, -1);
        l->employee_loyalist_check = row.integer(EMPLOYEE_LOYALIST_CHECK, -1);
        l->id_check = row.text(ID_CHECK);
        l->comfort_check = row.integer(COMFORT_CHECK, -1);
        letters.push_back(l);
    }
    return letters;
}

}  // namespace importers
