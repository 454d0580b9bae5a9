// The choice of the coffee-break dialogue and the rules for its lines.

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/DialogManager.h"
#include "game/JournalistManager.h"

namespace {

// Row order sets the index each journalist answers to: 0 Edda, 1 Olric, 2 Ruud, 3 Maren. The tests
// resign them by that index, and the actor letters E, O, R and M stand for them in the same order,
// so reordering the rows breaks both.
const char* const JOURNALISTS =
    "Name;Alignment;Suspicion;Perks\n"
    "Edda;0;0;a\n"
    "Olric;0;0;b\n"
    "Ruud;0;0;c\n"
    "Maren;0;0;d\n";

// A dialogue title row: id, then checks id;rebel;loyalist;week;employees.
std::string title(const std::string& id, const std::string& checks = ";;;;") {
    // title("w2e3", ";;;2;3") gives the cells x, Title, "w2e3 title", w2e3, three empty checks, 2
    // and 3: week 2 with three employees.
    return "x;Title;" + id + " title;" + id + ";" + checks + "\n";
}
// A line has one check cell fewer than a title, as it has no staff check. With ";;;3" the week is
// still the fourth cell.
std::string line(const std::string& actors, const std::string& id, const std::string& checks = ";;;") {
    return "Line;" + actors + ";" + id + " text;" + id + ";" + checks + "\n";
}

// Keeps the list's order, so the comparisons below also pin the order in which dialogues are
// filed.
std::vector<std::string> ids(const DialogList& dialogs) {
    std::vector<std::string> out;
    for (const auto& d : dialogs) out.push_back(d->id);
    return out;
}

}  // namespace

class Dialogs : public GameTest {
protected:
    // The table goes in ahead of the Reset, and 4 is the staff that the priority test starts from.
    void SetUp() override {
        GameTest::SetUp();
        tables[JournalistManager::TABLE] = JOURNALISTS;
        JournalistManager::Reset(4);
    }
    // The table has to be replaced before the Reset that reads it. Dialogues used up earlier in a
    // test come back only through another Reset, after which the manager is fetched anew through
    // Instance().
    DialogManager& load(const std::string& rows) {
        tables[DialogManager::TABLE] = rows;
        DialogManager::Reset();
        return *DialogManager::Instance();
    }
    static void resign(int index) { JournalistManager::Get(index)->set_resigned(true); }
};

TEST_F(Dialogs, FilesDialoguesWithAnyCheckAsRequired) {
    // A rebel check of -5 counts as no check, so "rebel-5" lands among the free dialogues.
    DialogManager& m =
        load(title("free") + title("rebel-5", ";-5;;;") + title("loyal", ";;3;;") + title("id", "seen;;;;") +
             title("week", ";;;1;") + title("staff", ";;;;3") + "x;Title;short title;short\n");
    EXPECT_EQ(ids(m.noReqDialogs()), (std::vector<std::string>{"free", "rebel-5"}));
    // "short" ends before its check cells, which then read 0.
    EXPECT_EQ(ids(m.reqDialogs()), (std::vector<std::string>{"loyal", "id", "week", "staff", "short"}));
}

TEST_F(Dialogs, RequiredDialoguePassesItsWeekRebelIdAndStaffChecks) {
    DialogManager& m = load(title("w2e3", ";;;2;3") + title("rebel40", ";40;;;") + title("seen", "story;;;;"));
    // The staff check is no minimum: a staff of 4 fails the 3 of "w2e3". The rebel check is a
    // threshold, failing at 39 and passing at 40. A dialogue handed out leaves the list, hence the
    // null on the repeated call.
    articletables::goToWeek(2);
    EXPECT_EQ(m.getDialogByRequirements(4), nullptr);
    EXPECT_EQ(m.getDialogByRequirements(3)->id, "w2e3");
    Profile::SetRebelScore(39);
    EXPECT_EQ(m.getDialogByRequirements(3), nullptr);
    Profile::SetRebelScore(40);
    EXPECT_EQ(m.getDialogByRequirements(3)->id, "rebel40");
    EXPECT_EQ(m.getDialogByRequirements(3), nullptr);
    Profile::PushID("story");
    EXPECT_EQ(m.getDialogByRequirements(0)->id, "seen");
    EXPECT_TRUE(m.reqDialogs().empty());
}

TEST_F(Dialogs, PriorityCountsJournalistsStillEmployed) {
    // A required dialogue that passes goes before the free ones. With four employed "three" fails
    // and "free" is handed out.
    load(title("three", ";;;;3") + title("free"));
    articletables::goToWeek(1);
    EXPECT_EQ(DialogManager::GetDialogByPriority()->id, "free");  // four employed
    JournalistManager::Get(1)->set_weekAbsence(2);                // away counts as resigned
    EXPECT_EQ(DialogManager::GetDialogByPriority()->id, "three");
}

TEST_F(Dialogs, NoDialogueLeftAnswersNone) {
    load(title("a") + title("b") + title("never", ";;;9;"));
    // One draw for each of the two free dialogues: 1 picks "b" from {a, b}, then 0 picks "a". The
    // calls that answer none must not draw, since the vector holds no third number.
    std::vector<std::uint32_t> draws = {1, 0};
    GameRandom::setSource([&draws, i = std::size_t(0)]() mutable { return draws[i++]; });
    EXPECT_EQ(DialogManager::GetDialogByPriority()->id, "b");
    EXPECT_EQ(DialogManager::GetDialogByPriority()->id, "a");
    EXPECT_EQ(DialogManager::GetDialogByPriority(), nullptr);  // the coffee break can end
    EXPECT_EQ(DialogManager::GetRandomDialog(), nullptr);
    DialogManager::Reset();  // the next run plays them again
    EXPECT_EQ(DialogManager::Instance()->noReqDialogs().size(), 2u);
}

TEST_F(Dialogs, SpeakerIsTheFirstListedJournalistStillEmployed) {
    // Names are split at commas alone and compared exactly: in "E, O" the second is " O" with its
    // blank, "EO" is one unknown name and "e" is not "E". Empty entries are skipped, and Kervin
    // speaks when nobody matches.
    const struct {
        const char* actors;
        std::vector<int> resigned;
        const char* speaker;
    } cases[] = {
        {"E", {}, "Edda"},       {"O", {}, "Olric"},      {"R", {}, "Ruud"},    {"M", {}, "Maren"},
        {"E,O", {}, "Edda"},     {"E,O", {0}, "Olric"},   {"O,E", {1}, "Edda"}, {"E,O", {0, 1}, "Kervin"},
        {"E, O", {0}, "Kervin"}, {"X,EO,M", {}, "Maren"}, {"", {}, "Kervin"},   {"e", {}, "Kervin"},
        {",R", {}, "Ruud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actors);
        // Brings back whoever the previous case resigned.
        JournalistManager::Reset(4);
        for (int i : c.resigned) resign(i);
        EXPECT_EQ(DialogManager::GetActorFromString(c.actors), c.speaker);
    }
}

TEST_F(Dialogs, LineConditionsAreAlternatives) {
    articletables::goToWeek(2);
    Profile::SetRebelScore(10);
    Profile::PushID("seen");
    // A speaker is needed in any case; after that one met condition is enough. In "rebel reached"
    // week 3 fails in week 2, but the score of 10 meets the 10 asked. -1 and an empty id ask for
    // nothing.
    const struct {
        const char* name;
        const char* actors;
        int week;
        int rebel;
        const char* id;
        bool passes;
    } cases[] = {
        {"no condition", "E", -1, -1, "", true},
        {"no speaker", "X", -1, -1, "", false},
        {"this week", "E", 2, 50, "", true},
        {"other week", "E", 3, -1, "", false},
        {"rebel reached", "E", 3, 10, "", true},
        {"rebel not reached", "E", -1, 11, "", false},
        {"id seen", "E", 5, 99, "seen", true},
        {"id not seen", "E", -1, -1, "other", false},
        {"loyalist is not read", "E", -1, -1, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLine l;
        l.actors = c.actors;
        l.week_check = c.week;
        l.rebel_check = c.rebel;
        l.id_check = c.id;
        l.loyalist_check = 1000;
        EXPECT_EQ(DialogManager::CheckDialogLineRequirements(l), c.passes);
    }
}

TEST_F(Dialogs, PlayableDialogueSkipsDialoguesWithAFailingLine) {
    load(title("first", ";;;1;") + line("E", "f1") + line("O", "f2", ";;;3") +  // its second line fails in week 1
         title("second", ";;;1;") + line("M", "s1") + title("third", ";;;1;") + line("R", "t1"));
    articletables::goToWeek(1);
    const DialogRef d = DialogManager::GetPlayableDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, "second");
    EXPECT_EQ(ids(DialogManager::Instance()->reqDialogs()), (std::vector<std::string>{"third"}));  // "first" is used up

    // Ruud at index 2 resigns, so "R" finds no speaker and the week that matches does not help.
    resign(2);  // the only speaker of "third" is gone
    EXPECT_EQ(DialogManager::GetPlayableDialog(), nullptr);
}

TEST_F(Dialogs, DialoguesTableMustBeLoaded) {
    tables.erase(DialogManager::TABLE);
    // Caught by hand to compare the text, in which "$path" stands literally. FAIL() ends the test
    // if Reset returns normally.
    try {
        DialogManager::Reset();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find DialogCSV file $path in DialogCSVImporter");
    }
}
