/*
 * Builds the journalists from a table's text, keeping row order. Loading gets the text from
 * TableText or throws. Parsing trims a row before looking at it, passes over the header and
 * nameless rows, and sets name, alignment, suspicion and perks on a new Journalist, whose other
 * values stay as its constructor left them.
 */
#include "game/importers/JournalistCSVImporter.h"

#include <stdexcept>

#include "game/importers/Table.h"

namespace importers {

namespace {

// The empty test matters because readDecimal gives not-a-number for an empty cell. "1,5" becomes
// "1.5" and reads 1.5.
double decimalOrZero(const std::string& cell) { return cell.empty() ? 0.0 : readDecimal(commasToPoints(cell)); }

// Empty pieces are kept: "a: b" gives "a" and "b", "a:" gives "a" and "", and an empty cell gives
// one empty perk.
std::vector<std::string> splitPerks(const std::string& cell) {
    std::vector<std::string> perks;
    std::size_t start = 0;
    while (true) {
        const auto colon = cell.find(':', start);
        perks.push_back(
            trimCell(std::string_view(cell).substr(start, colon == std::string::npos ? colon : colon - start)));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return perks;
}

}  // namespace

std::vector<std::shared_ptr<personality::Journalist>> JournalistCSVImporter::LoadFromCSV(const std::string& id) {
    return parse(TableText::require(id, "Could not find JournalistCSV file " + id + " in JournalistCSVImporter"), id);
}

std::vector<std::shared_ptr<personality::Journalist>> JournalistCSVImporter::parse(std::string_view text,
                                                                                   const std::string& id) {
    std::vector<std::shared_ptr<personality::Journalist>> result;
    for (auto& row : splitTable(text)) {
        row.trim();
        const std::string& name = row.text(NAME);
        if (name == "Name" || name.empty()) continue;
        // An empty perks cell passes; a row that stops before it does not.
        if (!row.has(PERKS))
            throw std::runtime_error("JournalistCSVImporter:: " + where(id, row) + ": the row of " + name + " has " +
                                     std::to_string(row.size()) + " cells, not 4");
        auto journalist = std::make_shared<personality::Journalist>();
        journalist->set_name(name);
        journalist->set_alignment(decimalOrZero(row.text(ALIGNMENT)));
        journalist->set_suspicion(decimalOrZero(row.text(GOVERNMENT_SUSPICION)));
        for (auto& perk : splitPerks(row.text(PERKS))) journalist->get_perks().push_back(std::move(perk));
        result.push_back(journalist);
    }
    return result;
}

}  // namespace importers
