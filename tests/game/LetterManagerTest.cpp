// The letters' checks and the journalist named by a sender.

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"

namespace {

// The row order fixes the indexes expected below: Edda 0, Olric 1, Ruud 2, Maren 3.
const char* const JOURNALISTS =
    "Name;Alignment;Suspicion;Perks\n"
    "Edda;0;0;a\n"
    "Olric;0;0;b\n"
    "Ruud;0;0;c\n"
    "Maren;0;0;d\n";

// A letter row: id, sender, then the check cells from WEEK_ABSENCE on.
std::string letter(const std::string& id, const std::string& sender, const std::string& checks = ";;;;;;") {
    // The default six semicolons make seven empty cells, one for each column from absence to
    // comfort, so the letter has no check to pass.
    return "letter;" + id + ";" + sender + ";text of " + id + ";" + checks + "\n";
}

std::vector<std::string> ids(const LetterList& letters) {
    std::vector<std::string> out;
    for (const auto& l : letters) out.push_back(l->id);
    return out;
}

}  // namespace

class Letters : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        tables[JournalistManager::TABLE] = JOURNALISTS;
        JournalistManager::Reset(4);
    }
    // Replaces the whole table and has the manager read it again, so callers pass rows without the
    // column line.
    void load(const std::string& rows) {
        tables[LetterManager::TABLE] =
            "kind;id;sender;text;absence;week;rebel;loyalist;employee;idcheck;comfort\n" + rows;
        LetterManager::Reset();
    }
};

// Spaces are trimmed only around the whole sender: " E" after a colon is no code. Case counts, a
// second colon ends the code, and a sender without a colon is itself tried as one.
TEST_F(Letters, SenderNamesAJournalistByTheCodeAfterItsColon) {
    const struct {
        const char* sender;
        int index;
    } cases[] = {
        {"Edda:E", 0},
        {"Olric:O", 1},
        {"Ruud:R", 2},
        {"Maren:M", 3},
        {"  Edda:E \t", 0},
        {"A reader", -1},
        {"Edda: E", -1},
        {":E", -1},
        {"Edda:E:extra", 0},
        {"Edda:e", -1},
        {"E", 0},
        // "R" is both the rebel-letter kind and Ruud's code: a bare "R" names Ruud,
        // a rebel letter from nobody is written "R:" or "R:H", one from Edda "R:E".
        {"R", 2},
        {"R:", -1},
        {"R:H", -1},
        {"R:E", 0},
        {"RI:M", 3},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender);
        EXPECT_EQ(LetterManager::getEmployeeFromSender(c.sender), c.index);
    }
}

TEST_F(Letters, ALetterWithoutChecksComesOnceInTableOrder) {
    // The row of kind "header" yields no letter, hence the size of 3 further down.
    load("header;row\n" + letter("a", "Mayor") + letter("b", "H") + letter("c", "Edda:E"));
    // Fetching takes the letters out of the pool, so the second fetch finds nothing.
    EXPECT_EQ(ids(LetterManager::GetLettersByRequirements()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(LetterManager::Instance()->letters().empty());
    EXPECT_TRUE(LetterManager::GetLettersByRequirements().empty());
    LetterManager::Reset();  // a new run brings every letter back
    EXPECT_EQ(LetterManager::Instance()->letters().size(), 3u);
    EXPECT_EQ(LetterManager::GetLetterByIndex(2)->id, "c");
    EXPECT_EQ(LetterManager::GetLetterByIndex(3), nullptr);
    EXPECT_EQ(LetterManager::GetLetterByRequirements()->id, "a");
}

TEST_F(Letters, ChecksOnWeekScoresAndStoryIds) {
    // Checks, from WEEK_ABSENCE: absence;week;rebel;loyalist;employee;id;comfort
    load(letter("week3", "Mayor", ";3;;;;;") + letter("rebel50", "Mayor", ";;50;;;;") +
         letter("loyal50", "Mayor", ";;;50;;;") + letter("story", "Mayor", ";;;;;seen;") +
         letter("space", "Mayor", ";;;;; ;") + letter("zero", "Mayor", ";;;x;;;"));
    auto& m = *LetterManager::Instance();
    // An id cell holding just a space is no check, while the "x" in the loyalist cell is one and
    // holds its letter back.
    EXPECT_EQ(ids(m.getLettersByRequirements()), (std::vector<std::string>{"space"}));

    Profile::SetRebelScore(50);
    Profile::SetLoyalistScore(50);
    // The rebel check passes at its own number, 50 for 50. The loyalist check needs more, so
    // "loyal50" waits for 51.
    EXPECT_EQ(ids(m.getLettersByRequirements()), (std::vector<std::string>{"rebel50", "zero"}));
    Profile::SetLoyalistScore(51);
    Profile::PushID("seen");
    articletables::goToWeek(3);
    EXPECT_EQ(ids(m.getLettersByRequirements()), (std::vector<std::string>{"week3", "loyal50", "story"}));
}

// The week must be equal, not merely reached. The late letter stays in the pool, where no fetch
// will pick it.
TEST_F(Letters, AWeekCheckMissedNeverComes) {
    load(letter("week1", "Mayor", ";1;;;;;"));
    articletables::goToWeek(2);
    EXPECT_TRUE(LetterManager::GetLettersByRequirements().empty());
    EXPECT_EQ(LetterManager::Instance()->letters().size(), 1u);
}

// The two limits point opposite ways: comfort passes at or below its number (30 but not 30.5),
// suspicion only above it (30.5 but not 30). The Mayor is no journalist, so both of his cells are
// ignored and his letter comes at once.
TEST_F(Letters, JournalistChecksApplyOnlyToTheirOwnLetters) {
    load(letter("comfort", "Edda:E", ";;;;;;30") + letter("suspicion", "Ruud:R", ";;;;30;;") +
         letter("mayor", "Mayor", ";;;;30;;30"));
    auto& m = *LetterManager::Instance();
    auto edda = JournalistManager::Get(0);
    auto ruud = JournalistManager::Get(2);
    EXPECT_EQ(ids(m.getLettersByRequirements()), (std::vector<std::string>{"mayor"}));  // happiness 50, suspicion 0
    edda->set_happiness(30.5);
    ruud->set_suspicion(30);
    EXPECT_TRUE(m.getLettersByRequirements().empty());
    edda->set_happiness(30);
    ruud->set_suspicion(30.5);
    EXPECT_EQ(ids(m.getLettersByRequirements()), (std::vector<std::string>{"comfort", "suspicion"}));
}

// A missing table is an error at Reset, not an empty pool.
TEST_F(Letters, LettersTableMustBeLoaded) {
    tables.erase(LetterManager::TABLE);
    EXPECT_THROW(LetterManager::Reset(), std::runtime_error);
}
