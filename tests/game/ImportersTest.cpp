// The five table readers over small tables.

#include <cmath>

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/importers/ArticleCSVImporter.h"
#include "game/importers/DialogCSVImporter.h"
#include "game/importers/JournalistCSVImporter.h"
#include "game/importers/LetterCSVImporter.h"
#include "game/importers/SoundCSVImporter.h"

using namespace importers;

// Feeds small semicolon-separated tables to the sound, dialog, letter, article and journalist
// readers and checks what each row turns into. LoadFromCSV finds a table by its name in the
// fixture's tables map, while parse takes the text itself, in four of the readers together with a
// name for error messages. The tests pin down three cases that are easily mixed up: a cell that is
// empty, a cell the row ends before, and a cell that holds no number. The readers do not all
// answer these alike, so a rule seen in one must not be assumed in another.
class Importers : public GameTest {};

TEST_F(Importers, SoundTableMapsEventsToSoundNamesAndVolumes) {
    // Seven rows leave three entries: the header, the row with an empty sound and the row with a
    // single cell add nothing, and the two click rows share one key.
    tables["sounds"] =
        "Event ( in-game );Sound;Volume\r\n"
        "click;assets/sounds/click.wav;0.8\r\n"
        "comma;sounds\\ui\\comma.v2.ogg;0,8\r\n"
        "bare;noext\r\n"
        "silent;;1\r\n"
        "single\r\n"
        "click;assets/sounds/click2.wav;0.3\r\n";
    const auto sounds = SoundCSVImporter::LoadFromCSV("sounds");
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds.at("click").sound, "click2");  // a later row replaces an earlier one
    EXPECT_DOUBLE_EQ(sounds.at("click").volume, 0.3);
    // The name is what follows the last slash or backslash, less the last extension only, so the
    // inner dot of comma.v2.ogg survives.
    EXPECT_EQ(sounds.at("comma").sound, "comma.v2");
    // The article's sensation and the journalist's alignment differ here: those readers take 0,5
    // as 0.5 and 0,25 as 0.25.
    EXPECT_DOUBLE_EQ(sounds.at("comma").volume, 0.0);  // a ',' ends the number
    EXPECT_EQ(sounds.at("bare").sound, "noext");
    // NaN compares unequal even to itself, so an equality check could not pass here. It also keeps
    // a missing volume apart from a volume of 0.
    EXPECT_TRUE(std::isnan(sounds.at("bare").volume));  // absent volume
    EXPECT_TRUE(SoundCSVImporter::parse("").empty());
}

TEST_F(Importers, MissingTablesRaiseTheReadersMessages) {
    const struct {
        std::function<void()> load;
        const char* message;
    } cases[] = {
        {[] { SoundCSVImporter::LoadFromCSV("x"); }, "Could not find SoundCSV file in SoundsCSVImporter"},
        {[] { DialogCSVImporter::LoadFromCSV("x"); }, "Could not find DialogCSV file $path in DialogCSVImporter"},
        {[] { LetterCSVImporter::LoadFromCSV("x"); }, "Could not find LetterCSV file x in LetterCSVImporter"},
        {[] { ArticleCSVImporter::LoadFromCSV("x"); }, "Could not find ArticleCSV file x in ArticleCSVImporter"},
        {[] { JournalistCSVImporter::LoadFromCSV("x"); },
         "Could not find JournalistCSV file x in JournalistCSVImporter"},
    };
    // ADD_FAILURE records the failure without leaving the test, so one reader that raises nothing
    // does not keep the others from being tried.
    for (const auto& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Importers, ArticleTableReadsEveryColumn) {
    // The Title row has 9 in all twelve point cells, so a leak into the article's rebelSum would
    // show as something other than 0. The last row stops at its ID, the fifteenth of nineteen
    // cells, which leaves its four requirement cells absent rather than empty.
    tables["articles"] =
        "Type;Text;Rebel;Loyalist;Crime;Celebrity;Industrial;Social;North;South;West;East;Sensation;Political;ID;"
        "ID requirement;Rebel requirement;Loyalist requirement;Week\n"
        "Title;Dock strike;9;9;9;9;9;9;9;9;9;9;9;9;7;3 && 4;>10;5;2\n"
        "headline;He said \"\"no\"\";1;2;3;4;5;6;7;8;9;10;0,5;11;7.1;a;<3;;0x2\n"
        "content;\"\"\"\";;;3x;;;;;;;;;;7.2\n";
    const auto articles = ArticleCSVImporter::LoadFromCSV("articles");
    ASSERT_EQ(articles.size(), 1u);
    const ArticleData& a = *articles[0];
    EXPECT_EQ(a.title, "Dock strike");
    EXPECT_EQ(a.id, "7");
    EXPECT_EQ(a.idReq, "3 && 4");
    // The rebel requirement is kept as text together with its comparison sign, while the loyalist
    // and week requirements are read into integers.
    EXPECT_EQ(a.rebelReq, std::optional<std::string>(">10"));
    EXPECT_EQ(a.loyalistReq, 5);
    EXPECT_EQ(a.weekReq, 2);
    EXPECT_EQ(a.rebelSum, 0);  // the reader leaves the sums alone
    ASSERT_EQ(a.content.size(), 2u);

    const ArticleLine& h = *a.content[0];
    EXPECT_EQ(h.type, "headline");
    EXPECT_EQ(h.text, "He said \"no\"");
    // The fields stand in the header's order without sensation, which is a double and is checked
    // on its own. The cells hold 1 to 11, all different, so two swapped columns would show.
    const int points[] = {h.rebel, h.loyalist, h.crime, h.celebrity, h.industrial, h.social,
                          h.north, h.south,    h.west,  h.east,      h.political};
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_TRUE(std::equal(std::begin(points), std::end(points), std::begin(expected)));
    EXPECT_DOUBLE_EQ(h.sensation, 0.5);
    EXPECT_EQ(h.id, "7.1");
    EXPECT_EQ(h.idReq, "a");
    EXPECT_EQ(h.rebelReq, std::optional<std::string>("<3"));
    // This cell is present but empty, which reads -1. The next row, which ends before the cell,
    // gives 0 instead.
    EXPECT_EQ(h.loyalistReq, -1);
    EXPECT_EQ(h.weekReq, 2);  // hexadecimal
    EXPECT_FALSE(h.scratched);

    const ArticleLine& c = *a.content[1];
    EXPECT_EQ(c.text, "\"\"");  // two pairs of quotes become two quotes
    EXPECT_EQ(c.crime, 3);      // "3x"
    EXPECT_EQ(c.rebel, 0);      // empty
    EXPECT_DOUBLE_EQ(c.sensation, 0.0);
    EXPECT_EQ(c.rebelReq, std::nullopt);  // the row ends before the cell
    EXPECT_EQ(c.loyalistReq, 0);          // absent requirement cells read 0
    EXPECT_EQ(c.weekReq, 0);
}

TEST_F(Importers, ArticleTableStructure) {
    // Kinds are matched with their case, so "title" and "Headline" are skipped like the unknown
    // "note". That row also shows that an unknown kind before the first Title raises nothing,
    // while a content row there does.
    const auto articles = ArticleCSVImporter::parse(articletables::HEADER +
                                                        "note;before any article\n"
                                                        "Title;One;;;;;;;;;;;;;1;;;;\n"
                                                        "content;first content\n"
                                                        "headline;main\n"
                                                        "title;lower case kind is skipped\n"
                                                        "Headline;so is this\n"
                                                        "headline;alternative\n"
                                                        "content;\"quoted\" line\"\n"
                                                        "headline;another alternative\n"
                                                        "\n"
                                                        "Title;Two;;;;;;;;;;;;;2;;;;\n"
                                                        "content;sensation;;;;;;;;;;;abc\n",
                                                    "articles");
    ASSERT_EQ(articles.size(), 2u);  // the last article needs no following Title row
    const ArticleData& one = *articles[0];
    // The row does reach its last column here. An empty rebel requirement becomes the text "-1",
    // where an absent one is nullopt.
    EXPECT_EQ(one.rebelReq, std::optional<std::string>("-1"));  // empty cells: no requirement
    EXPECT_EQ(one.loyalistReq, -1);
    EXPECT_EQ(one.weekReq, -1);
    ASSERT_EQ(one.content.size(), 5u);
    // The first headline of an article stands and the later ones start out scratched. The content
    // row between the second and third headlines does not begin a new group, so the third is
    // scratched too.
    const bool scratched[] = {false, false, true, false, true};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(one.content[i]->text);
        EXPECT_EQ(one.content[i]->scratched, scratched[i]);
    }
    EXPECT_EQ(one.content[3]->text, "\"quoted\" line\"");  // single quotes at the ends stay
    // "abc" gives NaN for this double, whereas an empty sensation cell reads 0.0.
    EXPECT_TRUE(std::isnan(articles[1]->content[0]->sensation));
    // Neither a table without a row of a known kind nor a text without even a header is an error.
    EXPECT_TRUE(ArticleCSVImporter::parse(articletables::withHeader("nothing here"), "articles").empty());
    EXPECT_TRUE(ArticleCSVImporter::parse("", "articles").empty());
}

TEST_F(Importers, ArticleLineBeforeAnyTitleNamesTheRow) {
    try {
        ArticleCSVImporter::parse(articletables::withHeader("content;orphan"), "articles.csv");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "ArticleCSVImporter:: articles.csv line 2: a \"content\" row comes before the first \"Title\" row");
    }
}

// The reader goes by the header's names: a spreadsheet that orders its columns
// otherwise reads the same, and a header that lost a column names it.
TEST_F(Importers, ArticleColumnsAreFoundByTheHeadersNames) {
    // The blank line before the header is passed over, and the header is the first row that
    // follows. Both data rows use the shuffled order, so a reader going by fixed positions would
    // take the week, 3, for the row's type.
    const std::string reordered =
        "\n"
        "Week;Social;Text;East;Type;Political;Crime;ID;North;Rebel requirement;Celebrity;Loyalist;West;Sensation;"
        "Industrial;South;ID requirement;Rebel;Loyalist requirement\n"
        "3;;Strike;;Title;;;g1;;>10;;;;;;;a;;5\n"
        "2;8;A line;4;headline;11;5;g1.h;1;<3;6;2;3;0,5;7;9;b;1;\n";
    const auto articles = ArticleCSVImporter::parse(reordered, "articles.csv");
    ASSERT_EQ(articles.size(), 1u);
    const ArticleData& a = *articles[0];
    EXPECT_EQ(a.title, "Strike");
    EXPECT_EQ(a.id, "g1");
    EXPECT_EQ(a.idReq, "a");
    EXPECT_EQ(a.rebelReq, std::optional<std::string>(">10"));
    EXPECT_EQ(a.loyalistReq, 5);
    EXPECT_EQ(a.weekReq, 3);
    ASSERT_EQ(a.content.size(), 1u);
    const ArticleLine& l = *a.content[0];
    EXPECT_EQ(l.type, "headline");
    EXPECT_EQ(l.text, "A line");
    const int points[] = {l.rebel, l.loyalist, l.crime, l.celebrity, l.industrial, l.social,
                          l.north, l.south,    l.west,  l.east,      l.political};
    // These follow the order of points, not that of the cells: social is 8 from the second cell,
    // south is 9 from the sixteenth.
    const int expected[] = {1, 2, 5, 6, 7, 8, 1, 9, 3, 4, 11};
    EXPECT_TRUE(std::equal(std::begin(points), std::end(points), std::begin(expected)));
    EXPECT_DOUBLE_EQ(l.sensation, 0.5);
    EXPECT_EQ(l.id, "g1.h");
    EXPECT_EQ(l.weekReq, 2);

    // One column is lost at a time, each from a fresh copy of the header: the first, the last, two
    // point columns and a requirement.
    for (const char* lost : {"Type", "Celebrity", "South", "Rebel requirement", "Week"}) {
        std::string header = articletables::HEADER;
        // Searching with the separator matches the name up to the end of its cell. Week is the
        // last column, so a line break follows it instead.
        const auto at = header.find(std::string(lost) + (std::string(lost) == "Week" ? "\n" : ";"));
        // Passing npos on to replace would throw std::out_of_range, so a name absent from HEADER
        // has to end the test here.
        ASSERT_NE(at, std::string::npos) << lost;
        header.replace(at, std::string(lost).size(), "Unnamed");
        try {
            ArticleCSVImporter::parse("\n" + header + "Title;T\n", "articles.csv");
            ADD_FAILURE() << "no error without " << lost;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("ArticleCSVImporter:: articles.csv line 2: the header row has no "
                                  "column \"") +
                          lost + "\"");
        }
    }
}

// The article reader does not apply this to a line's text: the structure test keeps the quotes at
// both ends of its "quoted" line.
TEST_F(Importers, TrimQuotesDropsOneQuoteAtEachEnd) {
    EXPECT_EQ(ArticleCSVImporter::trimQuotes("\"a\""), "a");
    EXPECT_EQ(ArticleCSVImporter::trimQuotes("\"\"a\"\""), "\"a\"");
    // A lone quote is both the first and the last character, and must be removed only once.
    EXPECT_EQ(ArticleCSVImporter::trimQuotes("\""), "");
    EXPECT_EQ(ArticleCSVImporter::trimQuotes("a\"b"), "a\"b");
}

TEST_F(Importers, LetterTableReadsEveryColumn) {
    // The breaks inside the text cells are a backslash followed by an n. A real line break would
    // end the row. The rows of kind "note" and "single" yield no letter.
    const auto letters = LetterCSVImporter::parse(
        "kind;id;sender;text;absence;week;rebel;loyalist;employee;idcheck;comfort\n"
        "letter;L1;Edda:E;Dear editor,\\nwe \\n;2;3;40;50;60;story;30\n"
        "letter;L2;Mayor;\\n Hello\\n;;;;;;;\n"
        "letter;L3;Mayor;Short row;x\n"
        "note;N1;nobody;not a letter\n"
        "single\n",
        "letters");
    ASSERT_EQ(letters.size(), 3u);
    const LetterData& l1 = *letters[0];
    EXPECT_EQ(l1.id, "L1");
    EXPECT_EQ(l1.sender, "Edda:E");
    // Escapes have to become breaks before the text is trimmed. In the other order the final break
    // would stay at the end of the letter.
    EXPECT_EQ(l1.text, "Dear editor,\nwe");  // the escaped break at the end is trimmed away
    EXPECT_EQ(l1.week_absence, 2);
    EXPECT_EQ(l1.week_check, 3);
    EXPECT_EQ(l1.rebel_check, 40);
    EXPECT_EQ(l1.loyalist_check, 50);
    EXPECT_EQ(l1.employee_loyalist_check, 60);
    EXPECT_EQ(l1.id_check, "story");
    EXPECT_EQ(l1.comfort_check, 30);

    const LetterData& l2 = *letters[1];
    EXPECT_EQ(l2.text, "Hello");
    // Empty check cells read -1, while the short third letter gets 0 for the cells it lacks.
    EXPECT_EQ(l2.week_absence, -1);
    EXPECT_EQ(l2.comfort_check, -1);
    EXPECT_EQ(l2.id_check, "");

    const LetterData& l3 = *letters[2];
    EXPECT_EQ(l3.week_absence, 0);  // "x" holds no number
    EXPECT_EQ(l3.week_check, 0);    // absent cells read 0
    EXPECT_EQ(l3.comfort_check, 0);
}

TEST_F(Importers, LetterRowsWithoutRequiredCellsAreRefused) {
    // An empty cell and a missing cell raise different messages, and only the one for a missing
    // cell names the table and line. In the third row the blanks and the escaped break trim away
    // to nothing. In the fourth all three cells are blank or empty, yet only the ID is reported.
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        {"letter;;s;t", "Letter has no ID"},
        {"letter;i;;t", "Letter has no SENDER"},
        {"letter;i;s; \\n ", "Letter has no TEXT"},
        {"letter; ;;", "Letter has no ID"},  // the checks go in this order
        {"letter;i", "LetterCSVImporter:: letters line 2: the letter row ends before its SENDER cell"},
        {"letter;i;s", "LetterCSVImporter:: letters line 2: the letter row ends before its TEXT cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        try {
            LetterCSVImporter::parse(std::string("header\n") + c.row, "letters");
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Importers, DialogTableGroupsLinesUnderTitles) {
    // A second cell of "Title" opens a dialog whatever the first cell holds. Otherwise a first
    // cell of "Line" adds to the dialog opened last. The header and the comment row match neither,
    // and the final "Line" has no further cells, so none of them adds anything.
    const auto dialogs = DialogCSVImporter::parse(
        "Kind;Actor;Text;ID;IDCheck;Rebel;Loyalist;Week;Employees\n"
        "x;Title;First;d1;seen;10;3;2;4\n"
        "Line;E,O;Hello;l1;l0;5;6;7;8\n"
        "Line;M;Bye\n"
        "x;Title;Empty;d2;;;;;\n"
        "Line;Title;Also a title;d3\n"
        "Line;R;Only;l3;;;;;\n"
        "comment;nothing\n"
        "Line\n",
        "dialogs");
    ASSERT_EQ(dialogs.size(), 3u);
    const DialogData& d1 = *dialogs[0];
    EXPECT_EQ(d1.title, "First");
    EXPECT_EQ(d1.id, "d1");
    EXPECT_EQ(d1.id_check, "seen");
    EXPECT_EQ(d1.rebel_check, 10);
    EXPECT_EQ(d1.loyalist_check, 3);
    EXPECT_EQ(d1.week_check, 2);
    EXPECT_EQ(d1.employee_check, 4);
    ASSERT_EQ(d1.lines.size(), 2u);
    const DialogLine& l1 = *d1.lines[0];
    EXPECT_EQ(l1.actors, "E,O");
    EXPECT_EQ(l1.text, "Hello");
    EXPECT_EQ(l1.id, "l1");
    EXPECT_EQ(l1.id_check, "l0");
    EXPECT_EQ(l1.rebel_check, 5);
    EXPECT_EQ(l1.loyalist_check, 6);
    EXPECT_EQ(l1.week_check, 7);
    const DialogLine& short_line = *d1.lines[1];
    EXPECT_EQ(short_line.id, "");
    EXPECT_EQ(short_line.rebel_check, 0);  // absent
    EXPECT_EQ(short_line.week_check, 0);

    EXPECT_TRUE(dialogs[1]->lines.empty());  // two titles in a row
    EXPECT_EQ(dialogs[1]->rebel_check, -1);  // empty
    EXPECT_EQ(dialogs[1]->employee_check, -1);
    EXPECT_EQ(dialogs[2]->title, "Also a title");  // cell 1 "Title" wins over cell 0 "Line"
    ASSERT_EQ(dialogs[2]->lines.size(), 1u);
    // The d3 row ends after its id, so this check is absent and reads 0, where the empty cells of
    // d2 gave -1.
    EXPECT_EQ(dialogs[2]->employee_check, 0);
}

TEST_F(Importers, DialogLineBeforeAnyTitleNamesTheRow) {
    EXPECT_THROW(
        {
            try {
                DialogCSVImporter::parse("Line;E;hi", "dialogs.csv");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(),
                             "DialogCSVImporter:: dialogs.csv line 1: a \"Line\" row comes before the first "
                             "\"Title\" row");
                // EXPECT_THROW needs the exception to leave the block. Without the rethrow it
                // would report that nothing was thrown, even with the right message.
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(Importers, JournalistTableReadsNamesLeaningsAndPerks) {
    // The row with an empty name is dropped although its other cells are filled. The carriage
    // return must not reach the last cell, or the last perk would not equal "c".
    const auto js = JournalistCSVImporter::parse(
        "Name;Alignment;Suspicion;Perks\r\n"
        "Edda;0,25;10;a : b:c\r\n"
        ";1;2;skipped\r\n"
        "Olric;;abc;\r\n",
        "journalists");
    ASSERT_EQ(js.size(), 2u);
    EXPECT_EQ(js[0]->get_name(), "Edda");
    EXPECT_DOUBLE_EQ(js[0]->get_alignment(), 0.25);
    EXPECT_DOUBLE_EQ(js[0]->get_suspicion(), 10.0);
    EXPECT_EQ(js[0]->get_perks(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_DOUBLE_EQ(js[0]->get_happiness(), 50.0);  // the rest keeps the defaults
    EXPECT_DOUBLE_EQ(js[1]->get_alignment(), 0.0);
    // "abc" gives NaN, while the empty alignment cell beside it reads 0.
    EXPECT_TRUE(std::isnan(js[1]->get_suspicion()));
    // Splitting an empty cell leaves one empty perk, not an empty list.
    EXPECT_EQ(js[1]->get_perks(), (std::vector<std::string>{""}));
}

TEST_F(Importers, JournalistRowWithTooFewCellsNamesTheRow) {
    try {
        // Here all four cells are required, whereas the sound reader accepts a row without its
        // volume. The last row needs no line break to be read.
        JournalistCSVImporter::parse("Name;A;S;P\nRuud;1", "journalists.csv");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "JournalistCSVImporter:: journalists.csv line 2: the row of Ruud has 2 cells, not 4");
    }
}
