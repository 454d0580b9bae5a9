/*
 * Turns a table of articles into ArticleData objects, each holding its lines in file order. The
 * first row that is not blank is the header and fixes where each column stands; the rows after it
 * are read through those positions. A "Title" row opens an article, and "headline" and "content"
 * rows join the one last opened. An article enters the result when the next title or the end of
 * the table closes it, and a second pass then marks the surplus headlines.
 */
#include "game/importers/ArticleCSVImporter.h"

#include <array>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "game/Districts.h"
#include "game/Topics.h"
#include "game/importers/Table.h"

namespace importers {

namespace {

using Reader = ArticleCSVImporter;

// Every two consecutive double quotes become one, left to right, no overlap.
std::string undoubleQuotes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skipping the second quote keeps it from starting another pair, so three quotes in a row
        // become two, and so do four.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return out;
}

// Where each column the reader reads stands in this table, from its header.
struct Columns {
    std::size_t kind = 0, text = 0, rebel = 0, loyalist = 0, sensation = 0, political = 0, id = 0, idReq = 0,
                rebelReq = 0, loyalistReq = 0, week = 0;
    std::array<std::size_t, game::TOPIC_COUNT> topics{};
    std::array<std::size_t, DISTRICT_COUNT> districts{};

    Columns(const TableRow& header, const std::string& table) {
        // Columns may stand in any order, but a name must match exactly. If a name occurs twice
        // the first one counts, and a missing one fails here, before any article is read.
        const auto at = [&](const char* name) {
            for (std::size_t i = 0; i < header.size(); ++i)
                if (header.text(i) == name) return i;
            throw std::runtime_error("ArticleCSVImporter:: " + where(table, header) +
                                     ": the header row has no column \"" + name + "\"");
        };
        // This order must be that of Reader::COLUMN_NAMES. The assertion below compares only the
        // lengths, so two swapped entries would compile and read each other's column.
        std::size_t* const named[] = {&kind, &text,  &rebel,    &loyalist,    &sensation, &political,
                                      &id,   &idReq, &rebelReq, &loyalistReq, &week};
        static_assert(std::size(named) == std::size(Reader::COLUMN_NAMES));
        for (std::size_t c = 0; c < std::size(named); ++c) *named[c] = at(Reader::COLUMN_NAMES[c].name);
        for (std::size_t t = 0; t < topics.size(); ++t) topics[t] = at(game::TOPICS[t].column);
        for (std::size_t d = 0; d < districts.size(); ++d) districts[d] = at(game::DISTRICTS[d].column);
    }
};

// Keeps two cases apart: a row without this cell gives no value, while an empty cell gives "-1".
// Any other text is passed on unparsed.
std::optional<std::string> rebelRequirement(const TableRow& row, const Columns& c) {
    if (!row.has(c.rebelReq)) return std::nullopt;
    return row.text(c.rebelReq).empty() ? std::string("-1") : row.text(c.rebelReq);
}

ArticleRef readArticle(const TableRow& row, const Columns& c) {
    auto a = std::make_shared<ArticleData>();
    a->title = row.text(c.text);
    a->id = row.text(c.id);
    a->idReq = row.text(c.idReq);
    a->rebelReq = rebelRequirement(row, c);
    a->loyalistReq = row.integer(c.loyalistReq, -1);
    a->weekReq = row.integer(c.week, -1);
    return a;
}

std::shared_ptr<ArticleLine> readLine(const TableRow& row, const Columns& c) {
    auto l = std::make_shared<ArticleLine>();
    l->type = row.text(c.kind);
    l->text = undoubleQuotes(row.text(c.text));
    l->rebel = readInt(row.text(c.rebel));
    l->loyalist = readInt(row.text(c.loyalist));
    // The table entry holds a pointer to the member that receives the points. Columns filled its
    // array from the same table, so index t means the same topic on both sides.
    for (std::size_t t = 0; t < c.topics.size(); ++t) (*l).*game::TOPICS[t].points = readInt(row.text(c.topics[t]));
    for (std::size_t d = 0; d < c.districts.size(); ++d)
        (*l).*game::DISTRICTS[d].points = readInt(row.text(c.districts[d]));
    const std::string& sensation = row.text(c.sensation);
    // An empty cell is settled as 0 before the decimal reader sees it. A decimal comma is
    // converted first, so "0,5" is read as "0.5".
    l->sensation = sensation.empty() ? 0.0 : readDecimal(commasToPoints(sensation));
    l->id = row.text(c.id);
    l->idReq = row.text(c.idReq);
    l->rebelReq = rebelRequirement(row, c);
    l->loyalistReq = row.integer(c.loyalistReq, -1);
    l->weekReq = row.integer(c.week, -1);
    l->political = readInt(row.text(c.political));
    return l;
}

bool blank(const TableRow& row) {
    for (const auto& cell : row.cells)
        if (!cell.empty()) return false;
    return true;
}

}  // namespace

ArticleList ArticleCSVImporter::LoadFromCSV(const std::string& id) {
    return parse(TableText::require(id, "Could not find ArticleCSV file " + id + " in ArticleCSVImporter"), id);
}

ArticleList ArticleCSVImporter::parse(std::string_view text, const std::string& id) {
    ArticleList result;
    ArticleRef current;
    std::optional<Columns> columns;
    for (auto& row : splitTable(text)) {
        // Trimming comes first because the blank test, the header names and the kinds below are
        // compared with the cells exactly.
        row.trim();
        if (!columns) {
            // Blank rows above the header are skipped. A table with nothing but blank rows yields
            // an empty list without an error.
            if (!blank(row)) columns.emplace(row, id);
            continue;
        }
        const std::string& kind = row.text(columns->kind);
        // The comparison is case-sensitive, and rows of any other kind, blank ones included, are
        // passed over.
        if (kind == "Title") {
            if (current) result.push_back(current);
            current = readArticle(row, *columns);
        } else if (kind == "headline" || kind == "content") {
            if (!current)
                throw std::runtime_error("ArticleCSVImporter:: " + where(id, row) + ": a \"" + kind +
                                         "\" row comes before the first \"Title\" row");
            current->content.push_back(readLine(row, *columns));
        }
    }
    // No further title follows the last article, so it is added here.
    if (current) result.push_back(current);

    // An article's alternative headlines start struck out.
    for (const auto& article : result) {
        // The flag starts afresh for each article. For headline, content, headline, headline, the
        // second and third headlines are struck out and the content line is untouched.
        bool seenHeadline = false;
        for (const auto& line : article->content) {
            if (line->type != "headline") continue;
            if (seenHeadline) line->scratched = true;
            seenHeadline = true;
        }
    }
    return result;
}

// Removes at most one quote from each end, and each end on its own, so an unpaired quote goes too.
// The second emptiness test matters for a text that is a single quote: it is already empty by
// then, and back() would be undefined.
std::string ArticleCSVImporter::trimQuotes(const std::string& text) {
    std::string out = text;
    if (!out.empty() && out.front() == '"') out.erase(0, 1);
    if (!out.empty() && out.back() == '"') out.pop_back();
    return out;
}

}  // namespace importers
