// Checks the game's content tables as shipped: every row has all its cells,
// the numbers read as numbers, ids are unique, every week can be filled with
// articles, letters and a dialogue whatever the player does, and every story id
// that something waits for is produced by something else.
//
// The tables are read here with a small splitter of their own format (rows at
// line feeds, cells at ';', no quoting), independent of the game's readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "game/components/desk/JournalistFolders.h"
#include "support/Support.h"

namespace {

using Row = std::vector<std::string>;

std::string trim(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The tables sit in the source tree. When the test environment does not name
// it, the tree is found from this file's own path.
std::string document_path(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path root = testsupport::source_dir();
    if (!fs::exists(root / "assets-src")) root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    return (root / "assets-src/assets/documents" / name).string();
}

// The rows of a table with their cells trimmed; the empty row after the final
// line feed is dropped.
std::vector<Row> read_table(const std::string& name) {
    const std::string text = testsupport::read_file(document_path(name));
    std::vector<Row> rows;
    for (const std::string& line : split(text, '\n')) {
        Row row;
        for (const std::string& cell : split(line, ';')) row.push_back(trim(cell));
        rows.push_back(row);
    }
    if (!rows.empty() && rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
    return rows;
}

bool is_int(const std::string& s) {
    static const std::regex pattern("-?[0-9]+");
    return std::regex_match(s, pattern);
}
bool is_int_or_empty(const std::string& s) { return s.empty() || is_int(s); }
bool is_decimal(const std::string& s) {
    static const std::regex pattern("-?[0-9]+([.,][0-9]+)?");
    return std::regex_match(s, pattern);
}
int to_int_or(const std::string& s, int fallback) { return s.empty() ? fallback : std::atoi(s.c_str()); }

const std::set<std::string> kJournalistCodes{"E", "O", "R", "M"};

// --- Articles -----------------------------------------------------------------

constexpr std::size_t kArticleCells = 19;
enum ArticleCell {
    A_KIND,
    A_TEXT,
    A_REBEL,
    A_LOYALIST,
    A_CRIME,
    A_CELEBRITY,
    A_INDUSTRIAL,
    A_SOCIAL,
    A_NORTH,
    A_SOUTH,
    A_WEST,
    A_EAST,
    A_SENSATION,
    A_POLITICAL,
    A_ID,
    A_ID_REQ,
    A_REBEL_REQ,
    A_LOYALIST_REQ,
    A_WEEK
};

struct ArticleRows {
    Row title;
    std::vector<Row> lines;
    std::array<int, 4> sums{};     // social, crime, industrial, celebrity of the lines that count at filing
    int rebel = 0, political = 0;  // the same lines' rebel and political points
    int week() const { return to_int_or(title[A_WEEK], -1); }
    bool unconditional() const { return title[A_ID_REQ].empty() && title[A_REBEL_REQ].empty(); }
    // The one story type whose sum beats every other, or -1 on a tie.
    int clear_type() const {
        const int best = *std::max_element(sums.begin(), sums.end());
        if (std::count(sums.begin(), sums.end(), best) != 1) return -1;
        return static_cast<int>(std::max_element(sums.begin(), sums.end()) - sums.begin());
    }
};
const char* const kTypeNames[] = {"social", "crime", "industrial", "celebrity"};

// A line whose id has "b" as its second piece starts struck out, as does every
// headline after the first; neither counts towards the article's type.
bool is_b_variant(const std::string& id) {
    const auto pieces = split(id, '.');
    return pieces.size() >= 2 && pieces[1] == "b";
}

std::vector<ArticleRows> read_articles() {
    std::vector<ArticleRows> articles;
    for (const Row& row : read_table("articles/articles_eng.csv")) {
        if (row[0] == "Title") {
            articles.push_back(ArticleRows{row, {}, {}});
        } else if (row[0] == "headline" || row[0] == "content") {
            if (articles.empty()) {
                ADD_FAILURE() << "line before the first article: " << row[A_TEXT];
                continue;
            }
            articles.back().lines.push_back(row);
        }
    }
    for (ArticleRows& a : articles) {
        bool headline_seen = false;
        for (const Row& line : a.lines) {
            if (line.size() != kArticleCells) continue;
            if (line[A_KIND] == "headline") {
                if (headline_seen) continue;
                headline_seen = true;
            }
            if (is_b_variant(line[A_ID])) continue;
            a.sums[0] += std::atoi(line[A_SOCIAL].c_str());
            a.sums[1] += std::atoi(line[A_CRIME].c_str());
            a.sums[2] += std::atoi(line[A_INDUSTRIAL].c_str());
            a.sums[3] += std::atoi(line[A_CELEBRITY].c_str());
            a.rebel += std::atoi(line[A_REBEL].c_str());
            a.political += std::atoi(line[A_POLITICAL].c_str());
        }
    }
    return articles;
}

TEST(ContentArticles, EveryRowIsCompleteAndReadsAsIntended) {
    const auto rows = read_table("articles/articles_eng.csv");
    ASSERT_GT(rows.size(), 1u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), kArticleCells) << "row " << i + 1;
    }
    for (const ArticleRows& a : read_articles()) {
        const std::string& id = a.title[A_ID];
        SCOPED_TRACE(id);
        EXPECT_FALSE(id.empty());
        EXPECT_FALSE(a.title[A_TEXT].empty());
        // Requirements: a week number, a rebel limit ">N" or "<N", nothing else.
        EXPECT_TRUE(is_int_or_empty(a.title[A_WEEK]));
        EXPECT_TRUE(a.title[A_REBEL_REQ].empty() || std::regex_match(a.title[A_REBEL_REQ], std::regex("[<>][0-9]+")))
            << a.title[A_REBEL_REQ];
        // No finder tests an article's loyalist requirement: one would only make
        // the article due in every week.
        EXPECT_TRUE(a.title[A_LOYALIST_REQ].empty());

        int headlines = 0, contents = 0;
        for (const Row& line : a.lines) {
            if (line.size() != kArticleCells) continue;
            (line[A_KIND] == "headline" ? headlines : contents)++;
            EXPECT_FALSE(line[A_TEXT].empty());
            EXPECT_EQ(line[A_TEXT].find('"'), std::string::npos) << line[A_TEXT];
            // A point cell that is not a whole number would silently read as its
            // leading digits ("1.5" as 1).
            for (int c = A_REBEL; c <= A_EAST; ++c) EXPECT_TRUE(is_int(line[c])) << line[A_ID] << " cell " << c;
            EXPECT_TRUE(is_int(line[A_POLITICAL])) << line[A_ID];
            EXPECT_TRUE(is_decimal(line[A_SENSATION])) << line[A_ID];
            EXPECT_TRUE(line[A_ID].rfind(id + ".", 0) == 0) << line[A_ID];
            for (int c = A_ID_REQ; c <= A_WEEK; ++c) EXPECT_TRUE(line[c].empty()) << line[A_ID];
        }
        EXPECT_EQ(headlines, 2);
        EXPECT_GE(contents, 3);
        EXPECT_LE(contents, 6);
    }
}

// Week 0 lays out 4 articles of any type; later weeks a social, a crime, an
// industrial and a celebrity article and three of any type. The articles due in
// a week with no other condition must fill it alone, so a run never hits a slot
// without an article. Articles due in no week and without conditions are the
// pool the game draws from when nothing is due.
TEST(ContentArticles, EveryWeekCanBeFilledWhateverThePlayerDoes) {
    const auto articles = read_articles();
    for (int week = 0; week < 6; ++week) {
        SCOPED_TRACE("week " + std::to_string(week));
        std::array<int, 4> typed{};
        int due = 0;
        for (const ArticleRows& a : articles) {
            if (a.week() != week || !a.unconditional()) continue;
            ++due;
            const int t = a.clear_type();
            EXPECT_NE(t, -1) << a.title[A_ID] << " has no clear story type";
            if (t >= 0) ++typed[t];
        }
        EXPECT_GE(due, week == 0 ? 4 : 7);
        if (week > 0) {
            for (int t = 0; t < 4; ++t) EXPECT_GE(typed[t], 1) << kTypeNames[t];
        }
    }
    std::array<int, 4> pool{};
    for (const ArticleRows& a : articles) {
        if (a.week() >= 0 || !a.unconditional()) continue;
        const int t = a.clear_type();
        EXPECT_NE(t, -1) << a.title[A_ID];
        if (t >= 0) ++pool[t];
    }
    for (int t = 0; t < 4; ++t) EXPECT_GE(pool[t], 5) << "fallback " << kTypeNames[t];
}

// A journalist refuses a story whose leaning lies too far from theirs, weighed
// by how political it is; alignments and rebel sums stand on one scale, so a
// journalist refuses the other side's strong stories and never one that leans
// her own way. Content whose political points are too low never lets a
// refusal happen: every week after the first must offer the editor at least
// one story, as filed, that one of the staff refuses, and no journalist may
// refuse every story of a week.
TEST(ContentArticles, RefusalsFollowAJournalistsSide) {
    std::vector<std::pair<std::string, double>> staff;
    for (const Row& j : read_table("journalists.csv")) {
        if (j[0] == "Name") continue;
        std::string a = j[1];
        std::replace(a.begin(), a.end(), ',', '.');
        staff.emplace_back(j[0], std::atof(a.c_str()));
    }
    ASSERT_EQ(staff.size(), 4u);
    const double threshold = game::components::desk::JournalistFolders::OPINION_THRESHOLD;
    const auto refuses = [threshold](double alignment, const ArticleRows& a) {
        return std::abs(alignment - a.rebel) * (a.political / 10.0) > threshold;
    };
    const auto articles = read_articles();
    for (const ArticleRows& a : articles) {
        for (const auto& [name, alignment] : staff) {
            if (alignment * a.rebel <= 0) continue;
            EXPECT_FALSE(refuses(alignment, a)) << name << " refuses " << a.title[A_ID] << ", which leans her way";
        }
    }
    for (int week = 1; week < 6; ++week) {
        SCOPED_TRACE("week " + std::to_string(week));
        int refused = 0, due = 0;
        std::vector<int> refusedBy(staff.size());
        for (const ArticleRows& a : articles) {
            if (a.week() != week || !a.unconditional()) continue;
            ++due;
            bool any = false;
            for (std::size_t j = 0; j < staff.size(); ++j) {
                if (!refuses(staff[j].second, a)) continue;
                any = true;
                ++refusedBy[j];
            }
            refused += any;
        }
        EXPECT_GE(refused, 1);
        for (std::size_t j = 0; j < staff.size(); ++j) EXPECT_LT(refusedBy[j], due) << staff[j].first;
    }
}

// --- Letters ------------------------------------------------------------------

enum LetterCell {
    L_KIND,
    L_ID,
    L_SENDER,
    L_TEXT,
    L_ABSENCE,
    L_WEEK,
    L_REBEL,
    L_LOYALIST,
    L_SUSPICION,
    L_ID_CHECK,
    L_COMFORT
};

std::vector<Row> read_letters() {
    std::vector<Row> letters;
    for (const Row& row : read_table("letters_eng.csv")) {
        if (row[0] == "letter") letters.push_back(row);
    }
    return letters;
}

TEST(ContentLetters, EveryLetterIsCompleteAndEveryWeekHasPost) {
    for (const Row& row : read_table("letters_eng.csv")) EXPECT_EQ(row.size(), 11u) << row[0] << ";" << row[1];
    std::map<int, int> per_week;
    const std::set<std::string> kinds{"H", "L", "R", "RI", "PROP", "N"};
    for (const Row& l : read_letters()) {
        if (l.size() != 11) continue;
        SCOPED_TRACE(l[L_ID]);
        EXPECT_FALSE(l[L_ID].empty());
        EXPECT_FALSE(l[L_TEXT].empty());
        for (int c : {L_ABSENCE, L_WEEK, L_REBEL, L_LOYALIST, L_SUSPICION, L_COMFORT})
            EXPECT_TRUE(is_int_or_empty(l[c]));
        // A bare journalist code sets that journalist's absence when the letter is
        // built, so the absence must be a real count; "kind:code" letters only
        // name the journalist whose checks apply. Ruud's code doubles as the
        // rebel kind, so he can only write in the "kind:code" form.
        const std::string& sender = l[L_SENDER];
        const auto colon = sender.find(':');
        if (colon != std::string::npos && colon > 0) {
            EXPECT_TRUE(kinds.count(sender.substr(0, colon))) << sender;
            EXPECT_TRUE(kJournalistCodes.count(sender.substr(colon + 1))) << sender;
        } else if (sender == "E" || sender == "O" || sender == "M") {
            EXPECT_TRUE(is_int(l[L_ABSENCE]) && std::atoi(l[L_ABSENCE].c_str()) >= 0);
        } else {
            EXPECT_TRUE(kinds.count(sender)) << sender;
        }
        // A poster's text names its picture.
        if (sender == "PROP") {
            EXPECT_TRUE(std::regex_match(l[L_TEXT], std::regex("[a-z_]+"))) << l[L_TEXT];
        }
        const bool unconditional = l[L_REBEL].empty() && l[L_LOYALIST].empty() && l[L_SUSPICION].empty() &&
                                   l[L_ID_CHECK].empty() && l[L_COMFORT].empty();
        // A letter without any check would arrive in the first week.
        if (to_int_or(l[L_WEEK], -1) < 0) {
            EXPECT_FALSE(unconditional) << "arrives at once";
        }
        if (unconditional) ++per_week[to_int_or(l[L_WEEK], -1)];
    }
    for (int week = 0; week < 6; ++week) {
        EXPECT_GE(per_week[week], 2) << "week " << week;
        EXPECT_LE(per_week[week], 4) << "week " << week;
    }
}

// --- Dialogues ----------------------------------------------------------------

enum DialogCell { D_KIND, D_TITLE_OR_ACTORS, D_TEXT, D_ID, D_ID_CHECK, D_REBEL, D_LOYALIST, D_WEEK, D_EMPLOYEES };

struct Dialog {
    Row title;
    std::vector<Row> lines;
    bool has_requirements() const {
        return !title[D_ID_CHECK].empty() || !title[D_REBEL].empty() || !title[D_LOYALIST].empty() ||
               !title[D_WEEK].empty() || !title[D_EMPLOYEES].empty();
    }
};

std::vector<Dialog> read_dialogs() {
    std::vector<Dialog> dialogs;
    for (const Row& row : read_table("dialogs_eng.csv")) {
        if (row.size() < 2) continue;
        if (row[1] == "Title") {
            dialogs.push_back(Dialog{row, {}});
        } else if (row[0] == "Line" && !dialogs.empty()) {
            dialogs.back().lines.push_back(row);
        }
    }
    return dialogs;
}

TEST(ContentDialogs, EveryCoffeeBreakHasADialogueThatCanBePlayed) {
    for (const Row& row : read_table("dialogs_eng.csv")) EXPECT_EQ(row.size(), 9u) << row[0] << ";" << row[1];
    std::map<int, int> standard_per_week;
    int fallbacks = 0;
    std::set<int> employee_variants;
    for (const Dialog& d : read_dialogs()) {
        if (d.title.size() != 9) continue;
        SCOPED_TRACE(d.title[D_ID]);
        EXPECT_FALSE(d.title[D_ID].empty());
        EXPECT_FALSE(d.lines.empty());
        for (int c : {D_REBEL, D_WEEK, D_EMPLOYEES}) EXPECT_TRUE(is_int_or_empty(d.title[c]));
        // The loyalist check is not tested when a dialogue is chosen: a dialogue
        // carrying one would play at the first coffee break.
        EXPECT_TRUE(d.title[D_LOYALIST].empty());
        if (!d.has_requirements()) ++fallbacks;
        if (!d.title[D_WEEK].empty() && d.title[D_ID_CHECK].empty() && d.title[D_REBEL].empty() &&
            d.title[D_EMPLOYEES].empty()) {
            ++standard_per_week[std::atoi(d.title[D_WEEK].c_str())];
        }
        if (!d.title[D_EMPLOYEES].empty()) employee_variants.insert(std::atoi(d.title[D_EMPLOYEES].c_str()));
        for (const Row& line : d.lines) {
            if (line.size() != 9) continue;
            EXPECT_FALSE(line[D_TEXT].empty());
            // One failing line throws the whole dialogue away, so lines carry no
            // conditions, and every line can fall back on each of the four
            // journalists in case some have left.
            for (int c = D_ID_CHECK; c <= D_EMPLOYEES; ++c) EXPECT_TRUE(line[c].empty()) << line[D_ID];
            const auto codes = split(line[D_TITLE_OR_ACTORS], ',');
            EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()), kJournalistCodes) << line[D_ID];
        }
    }
    for (int week = 0; week < 6; ++week) EXPECT_EQ(standard_per_week[week], 1) << "week " << week;
    EXPECT_GE(fallbacks, 6);
    EXPECT_EQ(employee_variants, (std::set<int>{1, 2, 3}));
}

// --- Ids across the tables ------------------------------------------------------

TEST(ContentIds, IdsAreUniqueAndEveryAwaitedIdIsProduced) {
    std::multiset<std::string> produced;
    for (const ArticleRows& a : read_articles()) {
        produced.insert(a.title[A_ID]);
        for (const Row& line : a.lines) produced.insert(line[A_ID]);
    }
    for (const Dialog& d : read_dialogs()) {
        produced.insert(d.title[D_ID]);
        for (const Row& line : d.lines) produced.insert(line[D_ID]);
    }
    for (const std::string& id : produced) EXPECT_EQ(produced.count(id), 1u) << "duplicate id " << id;
    std::set<std::string> letter_ids;
    for (const Row& l : read_letters())
        EXPECT_TRUE(letter_ids.insert(l[L_ID]).second) << "duplicate letter " << l[L_ID];

    // What can happen: every story and line id, a line struck out as "!" + id,
    // and the ids a new game starts with.
    std::set<std::string> happens;
    for (const std::string& id : produced) {
        happens.insert(id);
        happens.insert("!" + id);
    }
    const base::Dynamic vars = base::json::parse(testsupport::read_file(document_path("variables.json")));
    for (const base::Dynamic& entry : vars.get("variables").get("ids").as_array()) {
        happens.insert(entry.get("id").as_string());
    }

    std::vector<std::pair<std::string, std::string>> awaited;  // (who waits, id)
    for (const ArticleRows& a : read_articles()) {
        const std::string& expr = a.title[A_ID_REQ];
        if (expr.empty()) continue;
        std::vector<std::string> pieces{expr};
        if (expr.find("&&") != std::string::npos) {
            pieces = {expr.substr(0, expr.find("&&")), expr.substr(expr.find("&&") + 2)};
            EXPECT_EQ(expr.find("&&", expr.find("&&") + 2), std::string::npos) << "only two ids are read";
        } else if (expr.find("||") != std::string::npos) {
            pieces = {expr.substr(0, expr.find("||")), expr.substr(expr.find("||") + 2)};
            EXPECT_EQ(expr.find("||", expr.find("||") + 2), std::string::npos) << "only two ids are read";
        }
        for (const std::string& p : pieces) awaited.emplace_back(a.title[A_ID], trim(p));
    }
    for (const Row& l : read_letters()) {
        if (!l[L_ID_CHECK].empty()) awaited.emplace_back(l[L_ID], l[L_ID_CHECK]);
    }
    for (const Dialog& d : read_dialogs()) {
        if (!d.title[D_ID_CHECK].empty()) awaited.emplace_back(d.title[D_ID], d.title[D_ID_CHECK]);
    }
    ASSERT_FALSE(awaited.empty());
    for (const auto& [who, id] : awaited) EXPECT_TRUE(happens.count(id)) << who << " waits for " << id;
}

// --- Journalists, sounds, tuning and the desk's small tables --------------------

TEST(ContentTables, JournalistsSoundsAndTuningAreComplete) {
    const auto journalists = read_table("journalists.csv");
    ASSERT_EQ(journalists.size(), 5u);
    const std::vector<std::string> names{"Edda", "Olric", "Ruud", "Maren"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Row& j = journalists[i + 1];
        ASSERT_EQ(j.size(), 4u);
        EXPECT_EQ(j[0], names[i]);
        EXPECT_TRUE(is_decimal(j[1])) << j[1];
        EXPECT_TRUE(is_decimal(j[2])) << j[2];
        for (const std::string& perk : split(j[3], ':')) EXPECT_FALSE(trim(perk).empty()) << names[i];
    }

    // Every event the game plays, each on a sound the desk and menu load.
    const std::set<std::string> events{"hover_button",
                                       "press_button",
                                       "turn_page",
                                       "hover_over_letters",
                                       "pick_up_notes",
                                       "put_down_notes",
                                       "pick_up_letter",
                                       "put_down_letter",
                                       "pick_up_article_from_desk",
                                       "pick_up_article_from_articles_folder",
                                       "put_article_in_article_folder",
                                       "put_article_on_desk",
                                       "put_article_in_employee_folder",
                                       "put_article_in_denied_articles",
                                       "hover_over_employees_folder",
                                       "hover_send_to_print",
                                       "press_send_to_print",
                                       "article_drawer_open",
                                       "article_drawer_close",
                                       "click_slider",
                                       "slide_slider",
                                       "hover_district",
                                       "tween_in_last_week",
                                       "tween_out_last_week",
                                       "hover_over_articles_folder",
                                       "hover_over_different_employees_folder",
                                       "sales_enter",
                                       "sales_leave",
                                       "toggle_layout_page",
                                       "swap_headline",
                                       "strike_line",
                                       "erase_line",
                                       "raise_article",
                                       "drop_on_employee_folder",
                                       "take_article_from_employee_folder",
                                       "place_article_on_page",
                                       "pick_up_layout_paper",
                                       "show_layout_paper",
                                       "hide_layout_paper",
                                       "send_to_stores",
                                       "stack_in_letter_tray",
                                       "drag_from_letter_tray",
                                       "open_handbook",
                                       "close_handbook"};
    const std::set<std::string> loaded{"close_handbook", "envelope_sound",    "erase",
                                       "open_handbook",  "paper_in_envelope", "paper_sound",
                                       "paper_sound_2",  "red_line_long",     "red_line_short"};
    std::set<std::string> listed;
    for (const Row& s : read_table("sounds.csv")) {
        ASSERT_EQ(s.size(), 3u) << s[0];
        if (s[0] == "Event ( in-game )") continue;
        EXPECT_TRUE(listed.insert(s[0]).second) << "twice: " << s[0];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s[1], m, std::regex("assets/sounds/([a-z_0-9]+)\\.wav"))) << s[1];
        EXPECT_TRUE(loaded.count(m[1].str())) << s[1];
        // The volume is read with '.' only: "0,5" would read as 0.
        ASSERT_TRUE(std::regex_match(s[2], std::regex("[01](\\.[0-9]+)?"))) << s[2];
        EXPECT_LE(std::atof(s[2].c_str()), 1.0);
    }
    EXPECT_EQ(listed, events);

    const base::Dynamic v = base::json::parse(testsupport::read_file(document_path("variables.json"))).get("variables");
    for (const char* key :
         {"district_multiplier", "starting_papers", "starting_week", "loyalist_suspicion", "north_rebel", "west_rebel",
          "east_rebel", "south_rebel", "loyalist_positive_multiplier", "loyalist_negative_multiplier"}) {
        EXPECT_TRUE(v.get(key).is_number()) << key;
    }
    const std::set<std::string> screens{"intro", "desk", "coffee", "end", "test"};
    EXPECT_TRUE(v.get("state").is_string() && screens.count(v.get("state").as_string()));
    ASSERT_TRUE(v.get("ids").is_array());
    for (const base::Dynamic& entry : v.get("ids").as_array()) EXPECT_TRUE(entry.get("id").is_string());

    for (const char* table : {"perks_eng.csv", "tooltips_eng.csv"}) {
        const auto rows = read_table(table);
        EXPECT_GT(rows.size(), 1u) << table;
        for (const Row& r : rows) {
            EXPECT_EQ(r.size(), 2u) << table << ": " << r[0];
            EXPECT_FALSE(r.back().empty()) << table << ": " << r[0];
        }
    }
}

}  // namespace
