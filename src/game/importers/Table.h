#pragma once
// The text format shared by the content tables: ';'-separated cells, one row a
// line, no quoting and no escapes. Every line feed ends a row and every ';' ends
// a cell; empty cells count, and the text after the last line feed is a row too.
//
// A cell can be empty (it exists and holds nothing once trimmed) or absent (the
// row is shorter than the position asked for); the readers tell the two apart.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace importers {

// Where the tables' text comes from. The game shell installs a finder over its
// loaded text resources; tests install one over fixture text. Without a finder
// no table is loaded.
class TableText {
public:
    using Finder = std::function<std::optional<std::string>(const std::string& id)>;

    static void setFinder(Finder finder);
    // The table's whole text, or nothing when no table of that id is loaded.
    static std::optional<std::string> find(const std::string& id);
    // The text, or a std::runtime_error with `missingMessage`.
    static std::string require(const std::string& id, const std::string& missingMessage);
};

struct TableRow {
    std::size_t number = 0;  // 1-based row number in the table, for messages
    std::vector<std::string> cells;

    std::size_t size() const { return cells.size(); }
    bool has(std::size_t i) const { return i < cells.size(); }
    // The cell's text; "" for an absent cell.
    const std::string& text(std::size_t i) const;
    // The cell's text; nothing for an absent cell.
    std::optional<std::string> optional(std::size_t i) const;
    // An integer cell: `emptyValue` when empty, 0 when absent, else readInt.
    int integer(std::size_t i, int emptyValue) const;
    void trim();
};

// Cuts the text into rows and cells, untrimmed.
std::vector<TableRow> splitTable(std::string_view text);

// Removes characters 9 to 13 and 32 from both ends.
std::string trimCell(std::string_view cell);

// Optional white space, an optional sign and decimal digits up to the first
// non-digit ("12abc" is 12, "1,5" is 1); a cell that begins "0x" or "0X" is
// hexadecimal after those two characters. No number reads 0; values beyond the
// 32-bit range saturate.
int readInt(std::string_view cell);
// The same reading, but nothing when the cell holds no number.
std::optional<int> tryReadInt(std::string_view cell);

// A decimal number up to the first character that cannot continue it ("1e3",
// ".5", "-2"); '.' is the decimal point. No number reads as not-a-number.
double readDecimal(std::string_view cell);

// Every ',' replaced by '.', for cells that allow a decimal comma.
std::string commasToPoints(std::string_view cell);

// "<id> line <n>", the place named by the readers' messages (a row is a line).
std::string where(const std::string& id, const TableRow& row);

}  // namespace importers
