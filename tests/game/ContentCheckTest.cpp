// Checks the content tables as the game reads them: through the table finder
// and the game's own readers, over the files in assets-src. Every problem is
// reported with its table and row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BuiltAssets.h"
#include "ContentTables.h"
#include "game/ArticleManager.h"
#include "game/ContentCheck.h"
#include "game/DialogManager.h"
#include "game/Districts.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/Sounds.h"
#include "game/importers/ArticleCSVImporter.h"
#include "game/importers/DialogCSVImporter.h"
#include "game/importers/JournalistCSVImporter.h"
#include "game/importers/LetterCSVImporter.h"
#include "game/importers/SoundCSVImporter.h"

namespace {

using importers::TableRow;

// A table with the row kinds it may hold (in `kindColumn`); an empty set
// means every row is data.
struct TableSpec {
    std::string id;
    std::size_t kindColumn;
    std::set<std::string> kinds;
};

const std::vector<TableSpec>& tables() {
    static const std::vector<TableSpec> specs{
        {ArticleManager::TABLE, importers::ArticleCSVImporter::A, {"Title", "headline", "content"}},
        {LetterManager::TABLE, 0, {"letter"}},
        {DialogManager::TABLE, importers::DialogCSVImporter::LINES, {"Dialog", "Line"}},
        {JournalistManager::TABLE, 0, {}},
        {Sounds::TABLE, 0, {}},
    };
    return specs;
}

bool blank(const TableRow& row) {
    for (const auto& cell : row.cells)
        if (!importers::trimCell(cell).empty()) return false;
    return true;
}

// The data rows of a table, trimmed: the header and blank rows left out.
std::vector<TableRow> dataRows(const std::string& id) {
    const auto text = importers::TableText::find(id);
    if (!text) throw std::runtime_error("no table " + id);
    std::vector<TableRow> rows;
    bool header = true;
    for (TableRow row : importers::splitTable(*text)) {
        if (blank(row)) continue;
        row.trim();
        if (header) {
            header = false;
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

std::size_t headerWidth(const std::string& id) {
    return importers::splitTable(*importers::TableText::find(id))[0].size();
}

class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        contenttables::serveAssets();
        GlobalVars::RestoreDefaults();
    }
    void TearDown() override {
        importers::TableText::setFinder({});
        GlobalVars::RestoreDefaults();
    }
};

// Every row has all the columns of its table's header and a kind the reader
// knows: a row the reader skips or cuts short would silently drop content.
// The readers themselves then accept every table.
TEST_F(ContentCheck, EveryRowHasItsColumnsAndAKnownKind) {
    for (const TableSpec& t : tables()) {
        const std::size_t width = headerWidth(t.id);
        for (const TableRow& row : dataRows(t.id)) {
            EXPECT_GE(row.size(), width) << importers::where(t.id, row) << ": missing columns";
            if (!t.kinds.empty()) {
                EXPECT_TRUE(t.kinds.count(row.text(t.kindColumn)))
                    << importers::where(t.id, row) << ": unknown row kind \"" << row.text(t.kindColumn) << "\"";
            }
        }
    }
    EXPECT_NO_THROW(importers::ArticleCSVImporter::LoadFromCSV(ArticleManager::TABLE));
    EXPECT_NO_THROW(importers::LetterCSVImporter::LoadFromCSV(LetterManager::TABLE));
    EXPECT_NO_THROW(importers::DialogCSVImporter::LoadFromCSV(DialogManager::TABLE));
    EXPECT_EQ(importers::JournalistCSVImporter::LoadFromCSV(JournalistManager::TABLE).size(), 4u);
    EXPECT_NO_THROW(importers::SoundCSVImporter::LoadFromCSV(Sounds::TABLE));
}

// Ids of stories, lines, dialogues and dialogue lines share one space (the
// profile's list of what happened); letters have their own, and sound events
// theirs.
TEST_F(ContentCheck, IdsAreUnique) {
    std::map<std::string, std::string> seen;  // id -> where first
    const auto claim = [&](const std::string& id, const std::string& table, const TableRow& row) {
        if (id.empty()) {
            ADD_FAILURE() << importers::where(table, row) << ": no id";
            return;
        }
        const auto [it, fresh] = seen.emplace(id, importers::where(table, row));
        EXPECT_TRUE(fresh) << importers::where(table, row) << ": id " << id << " already used at " << it->second;
    };
    for (const TableRow& row : dataRows(ArticleManager::TABLE))
        claim(row.text(importers::ArticleCSVImporter::N), ArticleManager::TABLE, row);
    for (const TableRow& row : dataRows(DialogManager::TABLE))
        claim(row.text(importers::DialogCSVImporter::ID), DialogManager::TABLE, row);

    for (const auto& [table, column] : {std::pair{LetterManager::TABLE, std::size_t{importers::LetterCSVImporter::ID}},
                                        std::pair{Sounds::TABLE, std::size_t{importers::SoundCSVImporter::EVENT}}}) {
        std::map<std::string, std::size_t> own;
        for (const TableRow& row : dataRows(table)) {
            const auto [it, fresh] = own.emplace(row.text(column), row.number);
            EXPECT_TRUE(fresh) << importers::where(table, row) << ": " << row.text(column) << " already at row "
                               << it->second;
        }
    }
}

// Every sound event names a sound file of a kind the sound loader reads, and
// the built asset container holds it.
TEST_F(ContentCheck, EverySoundRowNamesASoundFile) {
    for (const TableRow& row : dataRows(Sounds::TABLE)) {
        const std::filesystem::path file = row.text(importers::SoundCSVImporter::SOUND);
        const std::string ext = file.extension().string();
        EXPECT_TRUE(ext == ".wav" || ext == ".ogg")
            << importers::where(Sounds::TABLE, row) << ": " << file << " is no sound file";
        EXPECT_FALSE(file.stem().empty()) << importers::where(Sounds::TABLE, row);
        EXPECT_TRUE(builtassets::item(file.generic_string()))
            << importers::where(Sounds::TABLE, row) << ": " << file << " is not in the asset container";
    }
}

// The ids in the requirement parts of story ids ("a && b", "a || b"), the
// reader's requirement expression grammar.
std::vector<std::string> requiredIds(const std::string& expression) {
    for (const std::string op : {"&&", "||"}) {
        const auto at = expression.find(op);
        if (at != std::string::npos)
            return {importers::trimCell(expression.substr(0, at)), importers::trimCell(expression.substr(at + 2))};
    }
    return {importers::trimCell(expression)};
}

// Every id something waits for can be set by something: a story or line that
// went to print (a struck line as "!" + its id), a dialogue or dialogue line
// played (a skipped line as "!" + its id), or the ids a run starts with.
TEST_F(ContentCheck, EveryRequiredIdCanBeSet) {
    using A = importers::ArticleCSVImporter;
    using D = importers::DialogCSVImporter;
    using L = importers::LetterCSVImporter;
    std::set<std::string> settable;
    for (const TableRow& row : dataRows(ArticleManager::TABLE)) {
        settable.insert(row.text(A::N));
        if (row.text(A::A) != "Title") settable.insert("!" + row.text(A::N));
    }
    for (const TableRow& row : dataRows(DialogManager::TABLE)) {
        settable.insert(row.text(D::ID));
        if (row.text(D::LINES) == "Line") settable.insert("!" + row.text(D::ID));
    }
    contenttables::loadVariables();
    for (const std::string& id : GlobalVars::StartIds()) settable.insert(id);

    struct Need {
        std::string table;
        std::size_t column;
        bool expression;
    };
    const std::vector<Need> needs{{ArticleManager::TABLE, A::O, true},
                                  {LetterManager::TABLE, L::ID_CHECK, false},
                                  {DialogManager::TABLE, D::ID_CHECK, false}};
    int checked = 0;
    for (const Need& need : needs) {
        for (const TableRow& row : dataRows(need.table)) {
            const std::string cell = row.text(need.column);
            if (cell.empty()) continue;
            for (const std::string& id : need.expression ? requiredIds(cell) : std::vector<std::string>{cell}) {
                ++checked;
                EXPECT_TRUE(settable.count(id))
                    << importers::where(need.table, row) << ": requires unknown id \"" << id << "\"";
            }
        }
    }
    EXPECT_GT(checked, 0) << "the tables require no id at all";
}

}  // namespace

// The texts that repeat the districts' table: the start check passes the
// shipped tooltip table and refuses one that tells a district otherwise,
// naming the file and row.
TEST_F(ContentCheck, TheTooltipsTellTheDistrictsAsTheirTableDoes) {
    const std::string id = "assets/documents/tooltips_eng.csv";
    const std::string shipped = *importers::TableText::find(id);
    EXPECT_NO_THROW(game::ContentCheck::checkDistrictTexts(id, shipped));
    EXPECT_NO_THROW(game::ContentCheck::checkTables());

    const std::string north = "district_north;The Northern Suburbs read celebrity and industry news.";
    ASSERT_NE(shipped.find(north), std::string::npos);
    const std::size_t line =
        static_cast<std::size_t>(
            std::count(shipped.begin(), shipped.begin() + static_cast<std::ptrdiff_t>(shipped.find(north)), '\n')) +
        1;
    const struct {
        std::string row;
        std::string message;
    } cases[] = {
        {"district_north;The Northern Terraces read celebrity and industry news.",
         id + " line " + std::to_string(line) + ": the district \"north\" is not told as the districts' table has it"},
        {"district_north;The Northern Suburbs read celebrity and crime news.", "the district \"north\" is not told"},
        {"district_north;The Northern Suburbs read celebrity, crime and industry news.",
         "the district \"north\" is not told"},
        {"district_nord;The Northern Suburbs read celebrity and industry news.",
         "ContentCheck:: " + id + ": no row \"district_north\" for the district \"north\""},
    };
    for (const auto& c : cases) {
        std::string text = shipped;
        text.replace(text.find(north), north.size(), c.row);
        try {
            game::ContentCheck::checkDistrictTexts(id, text);
            ADD_FAILURE() << "no error for " << c.row;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The handbook's page is art, drawn at build time, so no start check sees it:
// its sentence on what each district reads is checked here against the table.
TEST_F(ContentCheck, TheHandbookTellsWhatEachDistrictReadsAsTheTableDoes) {
    const auto svg = testsupport::read_file((contenttables::assetRoot() / "art" / "desk.svg").string());
    // The words of each text element, its lines joined: the sentence may
    // break between any two of its words.
    std::string words;
    for (auto open = svg.find("<text"); open != std::string::npos && words.find("The North reads") == std::string::npos;
         open = svg.find("<text", open + 1)) {
        const auto close = svg.find("</text>", open);
        words.clear();
        bool inTag = false;
        for (std::size_t i = open; i < close; ++i) {
            if (svg[i] == '<') inTag = true;
            if (!inTag) words += svg[i];
            if (svg[i] == '>') {
                if (inTag && !words.empty() && words.back() != ' ') words += ' ';
                inTag = false;
            }
        }
    }
    ASSERT_NE(words.find("The North reads"), std::string::npos)
        << "the handbook no longer says what the districts read";
    const auto start = words.find("The North reads");
    const std::string sentence = words.substr(start, words.find('.', start) - start);
    for (std::size_t d = 0; d < game::DISTRICTS.size(); ++d) {
        std::string compass = game::DISTRICTS[d].key;
        compass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(compass[0])));
        const auto at = sentence.find(" " + compass + " ");
        ASSERT_NE(at, std::string::npos) << compass;
        std::string next = d + 1 < game::DISTRICTS.size() ? game::DISTRICTS[d + 1].key : "";
        if (!next.empty()) next[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(next[0])));
        const auto end = next.empty() ? sentence.size() : sentence.find(" " + next + " ");
        const std::string clause = sentence.substr(at, end - at);
        for (int t = 0; t < game::TOPIC_COUNT; ++t)
            EXPECT_EQ(clause.find(game::TOPICS[static_cast<std::size_t>(t)].word) != std::string::npos,
                      game::districtReads(static_cast<int>(d), t))
                << "\"" << clause << "\" and " << game::TOPICS[static_cast<std::size_t>(t)].word;
    }
}
