/*
 * Finds table text, cuts it into rows of cells and reads numbers from them. The text comes from
 * one finder shared by the whole process, so it must be set before tables are requested.
 * splitTable leaves cells untrimmed, and callers trim them before comparing text or testing for
 * emptiness. The number readers do not throw on malformed text: they stop at the first character
 * that does not fit and report a missing number by their return value.
 */
#include "game/importers/Table.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace importers {

namespace {

// A static inside the function is built on first use, so a finder can be set even while other
// globals are still being initialised.
TableText::Finder& finder() {
    static TableText::Finder f;
    return f;
}

// The range 9 to 13 includes the carriage return, so lines ending in CR LF lose theirs when the
// last cell is trimmed.
bool isTrimmed(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 also serves as the end test of the hexadecimal loop.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accumulates digits in 64 bits, stopping at a bound just past int's range so
// that no digit string can overflow.
constexpr std::int64_t SATURATION = std::int64_t(1) << 32;

int saturate(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void TableText::setFinder(Finder f) { finder() = std::move(f); }

std::optional<std::string> TableText::find(const std::string& id) {
    const Finder f = finder();  // a copy: the finder may replace itself
    // An empty std::function would throw if called.
    if (!f) return std::nullopt;
    return f(id);
}

std::string TableText::require(const std::string& id, const std::string& missingMessage) {
    auto text = find(id);
    if (!text) throw std::runtime_error(missingMessage);
    return std::move(*text);
}

const std::string& TableRow::text(std::size_t i) const {
    // Static, so that the returned reference outlives the call.
    static const std::string empty;
    return has(i) ? cells[i] : empty;
}

std::optional<std::string> TableRow::optional(std::size_t i) const {
    if (!has(i)) return std::nullopt;
    return cells[i];
}

int TableRow::integer(std::size_t i, int emptyValue) const {
    // The absent case must come first, since the next lines index the cells.
    if (!has(i)) return 0;
    if (cells[i].empty()) return emptyValue;
    return readInt(cells[i]);
}

void TableRow::trim() {
    for (auto& c : cells) c = trimCell(c);
}

// Produces at least one row, and at least one cell in a row: "a;b" and a line feed give {"a", "b"}
// and then {""}, and empty text gives a single {""}.
std::vector<TableRow> splitTable(std::string_view text) {
    std::vector<TableRow> rows;
    std::size_t start = 0;
    std::size_t number = 1;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        TableRow row;
        row.number = number++;
        std::size_t cellStart = 0;
        while (true) {
            const std::size_t sep = line.find(';', cellStart);
            if (sep == std::string_view::npos) {
                row.cells.emplace_back(line.substr(cellStart));
                break;
            }
            row.cells.emplace_back(line.substr(cellStart, sep - cellStart));
            cellStart = sep + 1;
        }
        rows.push_back(std::move(row));
        // Tested after the row is stored, so the text behind the last line feed is kept.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string trimCell(std::string_view cell) {
    std::size_t b = 0, e = cell.size();
    while (b < e && isTrimmed(cell[b])) ++b;
    while (e > b && isTrimmed(cell[e - 1])) --e;
    return std::string(cell.substr(b, e - b));
}

// Moves i past leading blanks and one sign; answers whether the sign was '-'.
static bool skipBlanksAndSign(std::string_view s, std::size_t& i) {
    while (i < s.size() && isTrimmed(s[i])) ++i;
    // Reads the sign and steps past it at once. Only one is taken, so "--5" has no digit where one
    // is expected and holds no number.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
    return false;
}

int readInt(std::string_view s) { return tryReadInt(s).value_or(0); }

std::optional<int> tryReadInt(std::string_view s) {
    // The prefix is looked for before blanks or a sign are skipped, so "-0x10" takes the decimal
    // path and reads 0, while "0x10" reads 16.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::int64_t v = 0;
        std::size_t i = 2;
        for (; i < s.size() && hexValue(s[i]) >= 0; ++i) {
            // Once v reaches the bound, further digits are passed over without being added. The
            // last step starts below 2^32, so v stays below 2^36 and fits. "0xFFFFFFFF" gives
            // 4294967295, which saturate cuts to 2147483647.
            if (v < SATURATION) v = v * 16 + hexValue(s[i]);
        }
        if (i == 2) return std::nullopt;
        return saturate(v);
    }
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(s, i);
    const std::size_t firstDigit = i;
    std::int64_t v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (v < SATURATION) v = v * 10 + (s[i] - '0');
    }
    if (i == firstDigit) return std::nullopt;
    // Negated in 64 bits before clamping, so "-2147483648" comes out exactly.
    return saturate(negative ? -v : v);
}

// Measures how far the number reaches, then lets std::from_chars convert just that stretch.
double readDecimal(std::string_view s) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(s, i);
    const std::size_t begin = i;
    std::size_t digits = 0;
    bool wholeNonZero = false;
    // Remembers whether the whole part has a digit other than 0, for the out-of-range case below.
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) wholeNonZero |= s[i] != '0';
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    }
    if (digits == 0) return nan;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only when digits follow it ("1e" reads 1).
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
            negativeExponent = expNegative;
        }
    }
    // The sign is left out because from_chars does not accept a '+'; it is applied on return.
    std::string number(s.substr(begin, i - begin));
    if (!number.empty() && number[0] == '.') number.insert(number.begin(), '0');
    double value = 0.0;
    const std::errc ec = std::from_chars(number.data(), number.data() + number.size(), value).ec;
    // from_chars leaves `value` unchanged here and does not tell too large from too small. "1e999"
    // becomes infinity and "1e-999" becomes 0.
    if (ec == std::errc::result_out_of_range) {
        const bool tiny = negativeExponent || !wholeNonZero;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return nan;
    }
    return negative ? -value : value;
}

std::string commasToPoints(std::string_view cell) {
    std::string out(cell);
    for (auto& c : out)
        if (c == ',') c = '.';
    return out;
}

std::string where(const std::string& id, const TableRow& row) { return id + " line " + std::to_string(row.number); }

}  // namespace importers
