/*
 * Goes through the game's content and throws a std::runtime_error at the first fault, with a
 * message that names the file and, where it can, the row, glyph or frame. Run takes the tables
 * first, then the tuning values, fonts, polygons and atlases; if it returns, every check has
 * passed. Tables get a general test of row widths and text lengths before their readers parse
 * them, and the checks that compare content with the game's own lists come last. Low-level checks
 * throw short messages, and callers that know the file or reader put its name in front.
 */
#include "game/ContentCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/Json.h"
#include "game/ArticleManager.h"
#include "game/DialogManager.h"
#include "game/Districts.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/NewGame.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/TuningValues.h"
#include "game/importers/ArticleCSVImporter.h"
#include "game/importers/DialogCSVImporter.h"
#include "game/importers/JournalistCSVImporter.h"
#include "game/importers/LetterCSVImporter.h"
#include "game/importers/SoundCSVImporter.h"
#include "game/importers/Table.h"
#include "game/screenstates/MenuStarts.h"
#include "game/utility/PolygonImporter.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace game {

using base::Dynamic;

namespace {

// Being noreturn, it lets callers use a pointer or optional right after the test that fails on an
// empty one.
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// A row without cells counts as blank too.
bool blank(const importers::TableRow& row) {
    for (const auto& cell : row.cells)
        if (!importers::trimCell(cell).empty()) return false;
    return true;
}

// The tables the game ships, with the readers' names for their messages and
// the readers themselves (none: the check's own).
struct TableFile {
    // Held by reference, so the string must live as long as kTables does.
    const std::string& id;
    const char* reader;
    // Called only when the table is missing, to get the reader's own message; the loads of tables
    // that are present come at the end of checkTables.
    void (*read)(const std::string& id) = nullptr;
};
const std::string kTooltips = "assets/documents/tooltips_eng.csv";
const std::string kPerks = "assets/documents/perks_eng.csv";
const TableFile kTables[] = {
    {ArticleManager::TABLE, "ArticleCSVImporter",
     [](const std::string& id) { importers::ArticleCSVImporter::LoadFromCSV(id); }},
    {LetterManager::TABLE, "LetterCSVImporter",
     [](const std::string& id) { importers::LetterCSVImporter::LoadFromCSV(id); }},
    {DialogManager::TABLE, "DialogCSVImporter",
     [](const std::string& id) { importers::DialogCSVImporter::LoadFromCSV(id); }},
    {JournalistManager::TABLE, "JournalistCSVImporter",
     [](const std::string& id) { importers::JournalistCSVImporter::LoadFromCSV(id); }},
    {Sounds::TABLE, "SoundCSVImporter", [](const std::string& id) { importers::SoundCSVImporter::LoadFromCSV(id); }},
    {kTooltips, "ContentCheck"},
    {kPerks, "ContentCheck"},
};

// The ids of one kind ("text" or "json") below `folder` in every load list.
std::set<std::string> listed(const char* kind, const std::string& folder) {
    // A set, so an id named in several load lists is checked once.
    std::set<std::string> ids;
    for (const std::string* list :
         {&ParcelManager::SPLASH_LOAD_LIST, &ParcelManager::LOADING_LOAD_LIST, &ParcelManager::PRINT_LOAD_LIST,
          &ParcelManager::MENU_LOAD_LIST, &ParcelManager::DESK_LOAD_LIST}) {
        const Dynamic entries = base::json::parse(*list).get(kind);
        // A load list without this kind has no array here and adds nothing.
        for (std::size_t i = 0; entries.is_array() && i < entries.size(); ++i) {
            const std::string id = entries.at(i).get_string("id", "");
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: the folder's name further inside an id does not count.
            if (id.rfind(folder, 0) == 0) ids.insert(id);
        }
    }
    return ids;
}

// An article that is due in `week` and waits for nothing else.
bool dueOnlyIn(const ArticleData& a, int week) {
    return a.weekReq == week && a.loyalistReq < 0 && a.idReq.empty() && (!a.rebelReq || *a.rebelReq == "-1");
}

// Each week lays out its articles from those due in it when nothing else is,
// by the article manager's slot plan (the first week any kind, every later
// one a story of each topic and more of any). A table that cannot fill a week
// would end the run in that week.
void checkWeeks() {
    // A manager of its own, so the pools of the shared one are not touched. Every article with a
    // week from 0 up is filed in its required pool, so looking there finds all that are due.
    const ArticleManager articles;
    for (int week = 0; week < NewGame::NUM_WEEKS; ++week) {
        std::vector<ArticleRef> due;
        for (const auto& a : articles.reqArticles())
            if (dueOnlyIn(*a, week)) due.push_back(a);
        const auto slots = ArticleManager::slotPlan(week, ArticleManager::articlesOfWeek(week));
        // Weeks count from 0 but are reported from 1: five articles due in week 2 give "week 3 has
        // 5 articles due, not the 7".
        if (due.size() < slots.size())
            fail("ArticleManager:: " + ArticleManager::TABLE + ": week " + std::to_string(week + 1) + " has " +
                 std::to_string(due.size()) + " articles due, not the " + std::to_string(slots.size()) +
                 " it lays out (is the table cut short?)");
        for (const ArticleSlot& slot : slots) {
            // Open slots take any article, so the count above already covers them.
            if (!slot.types.any()) continue;
            bool found = false;
            for (const auto& a : due) found = found || ArticleManager::passesTypes(*a, slot.types);
            if (!found)
                fail("ArticleManager:: " + ArticleManager::TABLE + ": week " + std::to_string(week + 1) + " has no " +
                     slot.name + " article due (is the table cut short?)");
        }
    }
}

// The text passed in follows the table's name directly, so it brings its own leading colon.
[[noreturn]] void soundFault(const std::string& what) {
    std::string message = "SoundCSVImporter:: ";
    message += Sounds::TABLE;
    message += what;
    fail(message);
}

bool finite_at_least_zero(double v) { return std::isfinite(v) && v >= 0; }

// Streaming writes 8 as "8" and 1.5 as "1.5", where std::to_string would add trailing zeros.
std::string number_text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The tuning values a new game reads as numbers: a JSON number, or a text
// that begins with one (the reader takes its leading number).
const char* const kTuningNumbers[] = {"district_multiplier",
                                      "starting_papers",
                                      "north_rebel",
                                      "west_rebel",
                                      "east_rebel",
                                      "south_rebel",
                                      "loyalist_positive_multiplier",
                                      "loyalist_negative_multiplier",
                                      "starting_week",
                                      "loyalist_suspicion"};

// How many times a font's size its line height and glyph boxes may be, or
// its line height its size, before the font lays texts out unreadably (at
// 0 px, or off the window); the shipped fonts stay within 1.2.
constexpr double kFontSpread = 8;

// Whether `text` holds `word`, whatever the case of either.
bool mentions(const std::string& text, const std::string& word) {
    const auto lower = [](std::string s) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the cast.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // A plain substring search: "Crimes" mentions "crime".
    return lower(text).find(lower(word)) != std::string::npos;
}

}  // namespace

// The numbers and the id list may be missing and are checked only when present, but the starting
// screen must be there.
void ContentCheck::checkVariables(const Dynamic& document) {
    const std::string at = "ContentCheck: the tuning values " + VARIABLES_ID + ": ";
    const Dynamic vars = document.get("variables");
    if (!vars.is_map()) fail(at + "there is no \"variables\" object");
    for (const char* key : kTuningNumbers) {
        const Dynamic v = vars.get(key);
        if (v.is_nothing()) continue;
        // Booleans are ruled out explicitly, so true cannot pass as a number. Infinity and
        // not-a-number are refused in both forms.
        const bool number = v.is_number() && !v.is_bool()
                                ? std::isfinite(v.as_float())
                                : v.is_string() && std::isfinite(importers::readDecimal(v.as_string()));
        if (!number) fail(at + "variables." + key + " must be a number, not " + base::json::stringify(v));
    }
    // Any other start leaves New game doing nothing.
    std::vector<std::string> starts;
    starts.reserve(screenstates::MENU_STARTS.size());
    for (const auto& start : screenstates::MENU_STARTS) starts.emplace_back(start.state);
    const Dynamic state = vars.get("state");
    if (!state.is_string() || std::find(starts.begin(), starts.end(), state.as_string()) == starts.end()) {
        std::string names;
        // Joins the names as a sentence would: two give "a or b", three give "a, b or c".
        for (std::size_t i = 0; i < starts.size(); ++i)
            names += (i == 0 ? "" : i + 1 == starts.size() ? " or " : ", ") + starts[i];
        fail(at + "variables.state must name the screen a new game starts on (" + names + "), not " +
             (state.is_nothing() ? std::string("nothing") : base::json::stringify(state)));
    }
    const Dynamic ids = vars.get("ids");
    bool listed_ids = ids.is_nothing() || ids.is_array();
    // The flag in the loop condition stops the walk at the first record that is not a map with a
    // text id. An empty list passes.
    for (std::size_t i = 0; listed_ids && ids.is_array() && i < ids.size(); ++i)
        listed_ids = ids.at(i).is_map() && ids.at(i).get("id").is_string();
    if (!listed_ids)
        fail(at + "variables.ids must be a list of records with a text \"id\", not " + base::json::stringify(ids));
}

// The size is checked first because the line height is measured against it, and the line height
// next because the glyph limits are multiples of it.
void ContentCheck::checkFont(const std::string& id, const prism::BitmapFontInfo& info) {
    const std::string at = "ContentCheck: the font " + id + ": ";
    const double size = info.point_size, line = info.line_height;
    if (!(std::isfinite(size) && size >= 1)) fail(at + "its size must be a number from 1 up, not " + number_text(size));
    // A size of 16 allows line heights from 2 to 128.
    if (!(std::isfinite(line) && line >= size / kFontSpread && line <= size * kFontSpread))
        fail(at + "its line height of " + number_text(line) + " is not within " + number_text(kFontSpread) +
             " times its size of " + number_text(size) + " either way");
    const double reach = line * kFontSpread;
    for (const auto& [code, g] : info.chars) {
        const std::pair<const char*, double> lengths[] = {{"x", g.x},
                                                          {"y", g.y},
                                                          {"width", g.width},
                                                          {"height", g.height},
                                                          {"xoffset", g.xoffset},
                                                          {"yoffset", g.yoffset},
                                                          {"xadvance", g.xadvance}};
        for (const auto& [name, v] : lengths) {
            // Made a std::string so that the comparisons below compare text and not pointers.
            const std::string key = name;
            const bool place = key == "x" || key == "y", offset = key == "xoffset" || key == "yoffset";
            // With a line height of 20, reach is 160: offsets may run from -160 to 160, and
            // widths, heights and advances from 0 to 160. The position in the font's page has no
            // upper limit here, but the isfinite test still refuses infinity.
            const double least = offset ? -reach : 0, most = place ? HUGE_VAL : reach;
            if (std::isfinite(v) && v >= least && v <= most) continue;
            std::string message = at;
            message += "the glyph " + std::to_string(code);
            message += " has " + key;
            message += " " + number_text(v);
            if (place) {
                message += ", not from 0 up";
            } else {
                message += offset ? ", not from " + number_text(-reach) : std::string(", not from 0");
                message += " to " + number_text(reach);
                message += " (" + number_text(kFontSpread) + " line heights)";
            }
            fail(message);
        }
    }
}

// The first row sets the width that every other row must match, except blank ones, which are
// skipped. The test for no rows comes first, so that rows[0] exists when it is read.
void ContentCheck::checkTableShape(const std::string& id, std::string_view text) {
    const auto rows = importers::splitTable(text);
    if (rows.empty() || blank(rows[0])) fail(id + " line 1: the table has no header row");
    const std::size_t width = rows[0].size();
    for (const auto& row : rows) {
        if (blank(row) || row.size() == width) continue;
        fail(importers::where(id, row) + ": the row has " + std::to_string(row.size()) + " cells, the header " +
             std::to_string(width) + " (a ';' too many or too few, or the file cut short)");
    }
}

// Ties the header's constant to the batcher's: changing MAX_VERTS stops the build until
// MAX_TEXT_CHARACTERS follows.
static_assert(ContentCheck::MAX_TEXT_CHARACTERS == prism::Batcher::MAX_VERTS / 6, "six vertices a character");

void ContentCheck::checkTextSizes(const std::string& id, std::string_view text) {
    const auto rows = importers::splitTable(text);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Each drawn character (a code point above the blank) is one quad.
            std::size_t drawn = 0;
            for (const char c : row.cells[i]) {
                const auto b = static_cast<unsigned char>(c);
                // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each code
                // point counts once, by its first byte. "é x" is the bytes C3 A9 20 78: C3 and 78
                // count, A9 continues and 20 is a blank, which makes 2.
                if ((b & 0xC0) != 0x80 && b > 32) ++drawn;
            }
            if (drawn <= MAX_TEXT_CHARACTERS) continue;
            // A row can have more cells than the header, so the column's name is looked up only if
            // it exists; otherwise the message says "cell".
            const std::string column = rows[0].has(i) ? importers::trimCell(rows[0].cells[i]) : std::string();
            fail(importers::where(id, row) + ": the " + (column.empty() ? std::string("cell") : "\"" + column + "\"") +
                 " text has " + std::to_string(drawn) + " characters, more than the " +
                 std::to_string(MAX_TEXT_CHARACTERS) + " one text can draw (its geometry holds at most " +
                 std::to_string(prism::Batcher::MAX_VERTS) + " vertices, six a character)");
        }
    }
}

// Every table passes the shape and size tests before any present one is parsed, so a file cut
// short is reported by row and cell count, not by whatever its reader would trip over.
void ContentCheck::checkTables() {
    for (const TableFile& t : kTables) {
        const auto text = importers::TableText::find(t.id);
        // Tables without a reader have no one else to report them missing, so that is done here.
        if (!text && !t.read) fail("ContentCheck: the table " + t.id + " is not in the asset container");
        if (!text) {
            // A missing table is reported in its reader's own words; where
            // those name no file (the sound and dialogue readers'), the
            // table's name follows them.
            try {
                t.read(t.id);
            } catch (const std::exception& e) {
                const std::string words = e.what();
                // The bare throw passes on the reader's original exception unchanged, since it
                // already names the table.
                if (words.find(t.id) != std::string::npos) throw;
                fail(words + " (" + t.id + " is not in the asset container)");
            }
            continue;
        }
        try {
            checkTableShape(t.id, *text);
            checkTextSizes(t.id, *text);
        } catch (const std::exception& e) {
            // Puts the reader's name in front, since the shape and size messages begin with the
            // table and row.
            fail(std::string(t.reader) + ":: " + e.what());
        }
    }
    // The results of these three loads are dropped; they run so that anything a reader throws
    // comes out here.
    importers::ArticleCSVImporter::LoadFromCSV(ArticleManager::TABLE);
    importers::LetterCSVImporter::LoadFromCSV(LetterManager::TABLE);
    importers::DialogCSVImporter::LoadFromCSV(DialogManager::TABLE);
    const auto staff = importers::JournalistCSVImporter::LoadFromCSV(JournalistManager::TABLE);
    // More journalists than the staff needs are accepted; only too few fail.
    if (staff.size() < static_cast<std::size_t>(JournalistManager::JOURNALIST_COUNT))
        fail("JournalistCSVImporter:: " + JournalistManager::TABLE + ": " + std::to_string(staff.size()) +
             " journalists, not the " + std::to_string(JournalistManager::JOURNALIST_COUNT) + " of the staff");
    // The reader lets a volume that is no number through as not-a-number; played,
    // it would reach the audio device as such, so the row is refused here.
    const auto sounds = importers::SoundCSVImporter::LoadFromCSV(Sounds::TABLE);
    for (const auto& [event, entry] : sounds) {
        // Not-a-number is not below 0 either, so the comparison alone would let it through.
        if (!std::isfinite(entry.volume) || entry.volume < 0)
            soundFault(": the row of \"" + event + "\" has no volume from 0 up");
    }
    // Works in one direction: each event the game lists needs a row, while a row for some other
    // event is accepted.
    for (const std::string& event : Sounds::Events()) {
        if (!sounds.count(event)) soundFault(": no row for the sound event \"" + event + "\", which the game plays");
    }
    // Builds a manager from the article table, so it waits until that table has been loaded once
    // without an exception.
    checkWeeks();
    // The loop above has already failed if this table is missing, so the test here just unwraps
    // the text.
    if (const auto tooltips = importers::TableText::find(kTooltips)) checkDistrictTexts(kTooltips, *tooltips);
}

// Compares each district's tooltip with the district table in both directions: it must name the
// district and every topic read there, and must not name a topic that is not.
void ContentCheck::checkDistrictTexts(const std::string& id, std::string_view text) {
    const auto rows = importers::splitTable(text);
    for (const DistrictRow& d : DISTRICTS) {
        const std::string key = std::string("district_") + d.key;
        const importers::TableRow* found = nullptr;
        // The search does not stop at a match, so of several rows with the same key the last one
        // is checked.
        for (const auto& row : rows)
            if (importers::trimCell(row.text(0)) == key) found = &row;
        if (!found) {
            std::string message = "ContentCheck:: ";
            message += id;
            message += ": no row \"" + key + "\" for the district \"";
            message += d.key;
            fail(message + '"');
        }
        const std::string said = found->text(1);
        std::string wanted = "\"" + std::string(d.name) + "\"";
        bool right = mentions(said, d.name);
        for (int t = 0; t < TOPIC_COUNT; ++t) {
            const TopicRow& topic = TOPICS[static_cast<std::size_t>(t)];
            // The district's index comes from its address within DISTRICTS, so the loop variable
            // must stay a reference; a copy would have an unrelated address.
            const bool reads = districtReads(static_cast<int>(&d - DISTRICTS.data()), t);
            if (reads) {
                wanted += " and \"";
                wanted += topic.word;
                wanted += '"';
            }
            // Equality tests both sides at once: a topic that is read but not mentioned fails, and
            // so does one that is mentioned but not read.
            right = right && mentions(said, topic.word) == reads;
        }
        if (!right)
            fail("ContentCheck:: " + importers::where(id, *found) + ": the district \"" + d.key +
                 "\" is not told as the districts' table has it (it names " + wanted + " and no other topic)");
    }
}

// A polygon may be loaded as text or as JSON; the text is looked up first and the JSON only when
// there is none. The points themselves are dropped, as reading them is the test.
void ContentCheck::checkPolygon(const std::string& id) {
    const auto text = ParcelManager::findText(id);
    const auto json = text ? nullptr : ParcelManager::findJson(id);
    if (json) {
        utility::PolygonImporter::readPoints(id, json->json());
        return;
    }
    // Neither resource found, and a text resource without content, both end in the "not loaded"
    // message.
    const auto content = text ? text->text() : std::nullopt;
    if (!content) fail("PolygonImporter: the polygon " + id + " is not loaded");
    utility::PolygonImporter::readPoints(id, *content);
}

void ContentCheck::checkAtlas(const std::string& id, const Dynamic& json) {
    using zoro::importers::texturepacker::TexturePackerJSON;
    // The fail calls inside this block are caught below as well, which is how their short messages
    // get the atlas's name in front.
    try {
        const auto atlas = TexturePackerJSON::parse(json);
        // The page size is optional. Without it the frames are still checked for valid numbers,
        // but not against the page's edges.
        const bool sized = atlas->meta && atlas->meta->size;
        const double page_w = sized ? atlas->meta->size->w : 0, page_h = sized ? atlas->meta->size->h : 0;
        if (sized && (!finite_at_least_zero(page_w) || !finite_at_least_zero(page_h)))
            fail("the page size in \"meta\" is no size");
        for (const auto& frame : atlas->frames) {
            const std::string name = frame->filename ? "\"" + *frame->filename + "\"" : std::string("without a name");
            const auto& r = frame->frame;
            if (!finite_at_least_zero(r.x) || !finite_at_least_zero(r.y) || !finite_at_least_zero(r.w) ||
                !finite_at_least_zero(r.h))
                fail("the frame " + name + " has no place on the page (x, y, w and h must be numbers from 0 up)");
            // Touching the edge is allowed: on a page 100 wide, a frame at x 90 may be 10 wide but
            // not 11.
            if (sized && (r.x + r.w > page_w || r.y + r.h > page_h))
                fail("the frame " + name + " reaches outside the page of " + number_text(page_w) + "x" +
                     number_text(page_h));
        }
        // Run for its exceptions alone; a fault in the animations is reported under the atlas's
        // name too.
        ParcelManager::parseAnimations(json);
    } catch (const std::exception& e) {
        fail("ContentCheck: the atlas " + id + " does not read: " + e.what());
    }
}

void ContentCheck::Run() {
    checkTables();
    const auto variables = ParcelManager::findJson(VARIABLES_ID);
    if (!variables) fail("ContentCheck: the tuning values " + VARIABLES_ID + " are not in the asset container");
    checkVariables(variables->json());
    for (const std::string& id : listed("fonts", "assets/fonts/")) {
        const auto font = zoro::Zoro::resources ? zoro::Zoro::resources->font(id) : nullptr;
        // A cast of null gives null, so no resources, a missing font, a font of another class and
        // one without info all end in the same message. The pointer stays valid because font is
        // held until the end of the round.
        const auto* bitmap = dynamic_cast<const prism::BitmapFont*>(font.get());
        if (!bitmap || !bitmap->info) fail("ContentCheck: the font " + id + " is not in the asset container");
        checkFont(id, *bitmap->info);
    }
    // Polygons may be listed under either kind, so both are walked; checkPolygon finds out for
    // itself which form is loaded.
    for (const char* kind : {"text", "json"})
        for (const std::string& id : listed(kind, "assets/polygons/")) checkPolygon(id);
    for (const std::string& id : listed("json", "assets/textures/packs/")) {
        const auto json = ParcelManager::findJson(id);
        if (!json) fail("ContentCheck: the atlas " + id + " is not in the asset container");
        checkAtlas(id, json->json());
    }
}

}  // namespace game
