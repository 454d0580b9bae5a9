#include "game/importers/ArticleCSVImporter.h"

#include <stdexcept>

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
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return out;
}

std::optional<std::string> rebelRequirement(const TableRow& row) {
    if (!row.has(Reader::P)) return std::nullopt;
    return row.text(Reader::P).empty() ? std::string("-1") : row.text(Reader::P);
}

ArticleRef readArticle(const TableRow& row) {
    auto a = std::make_shared<ArticleData>();
    a->title = row.text(Reader::B);
    a->id = row.text(Reader::N);
    a->idReq = row.text(Reader::O);
    a->rebelReq = rebelRequirement(row);
    a->loyalistReq = row.integer(Reader::Q, -1);
    a->weekReq = row.integer(Reader::R, -1);
    return a;
}

std::shared_ptr<ArticleLine> readLine(const TableRow& row) {
    auto l = std::make_shared<ArticleLine>();
    l->type = row.text(Reader::A);
    l->text = undoubleQuotes(row.text(Reader::B));
    l->rebel = readInt(row.text(Reader::C));
    l->loyalist = readInt(row.text(Reader::D));
    l->crime = readInt(row.text(Reader::E));
    l->celebrity = readInt(row.text(Reader::F));
    l->industrial = readInt(row.text(Reader::G));
    l->social = readInt(row.text(Reader::H));
    l->north = readInt(row.text(Reader::I));
    l->south = readInt(row.text(Reader::J));
    l->west = readInt(row.text(Reader::K));
    l->east = readInt(row.text(Reader::L));
    const std::string& sensation = row.text(Reader::M);
    l->sensation = sensation.empty() ? 0.0 : readDecimal(commasToPoints(sensation));
    l->id = row.text(Reader::N);
    l->idReq = row.text(Reader::O);
    l->rebelReq = rebelRequirement(row);
    l->loyalistReq = row.integer(Reader::Q, -1);
    l->weekReq = row.integer(Reader::R, -1);
    l->political = readInt(row.text(Reader::S));
    return l;
}

}  // namespace

ArticleList ArticleCSVImporter::LoadFromCSV(const std::string& id) {
    return parse(TableText::require(id, "Could not find ArticleCSV file " + id + " in ArticleCSVImporter"), id);
}

ArticleList ArticleCSVImporter::parse(std::string_view text, const std::string& id) {
    ArticleList result;
    ArticleRef current;
    for (auto& row : splitTable(text)) {
        row.trim();
        const std::string& kind = row.text(A);
        if (kind == "Title") {
            if (current) result.push_back(current);
            current = readArticle(row);
        } else if (kind == "headline" || kind == "content") {
            if (!current)
                throw std::runtime_error("ArticleCSVImporter:: " + where(id, row) + ": a \"" + kind +
                                         "\" row comes before the first \"Title\" row");
            current->content.push_back(readLine(row));
        }
    }
    if (current) result.push_back(current);

    // An article's alternative headlines start struck out.
    for (const auto& article : result) {
        bool seenHeadline = false;
        for (const auto& line : article->content) {
            if (line->type != "headline") continue;
            if (seenHeadline) line->scratched = true;
            seenHeadline = true;
        }
    }
    return result;
}

std::string ArticleCSVImporter::trimQuotes(const std::string& text) {
    std::string out = text;
    if (!out.empty() && out.front() == '"') out.erase(0, 1);
    if (!out.empty() && out.back() == '"') out.pop_back();
    return out;
}

}  // namespace importers
