// The run state, the tuning values it starts from, and a new game.

#include <cmath>

#include "GameTestSupport.h"
#include "base/Json.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/NewGame.h"

// Checks the state of a run, the static tuning values it is built from, and the start of a new
// game. Values flow one way: LoadVariables fills the GlobalVars statics, a forced Profile::Reset
// builds the run state from them, and NewGame then sets up money, scores, calendar and staff.
// Changing a static therefore does nothing to a profile that already exists. Profile and
// GlobalVars are shared by the whole program, so the order of setting and resetting matters in
// each test.
class Profiles : public GameTest {};

TEST_F(Profiles, NewRunStateFromTheDefaultTuningValues) {
    const ProfileData& p = Profile::Instance()->profileData;
    EXPECT_EQ(p.rebelScore, 0);
    EXPECT_EQ(p.loyalistScore, 0);
    EXPECT_EQ(p.currency, 0);
    EXPECT_DOUBLE_EQ(p.sensationScore, 1.0);
    EXPECT_TRUE(p.ids.empty());
    EXPECT_EQ(p.currentWeek, 0);
    EXPECT_EQ(p.paperTokens, 80000);
    ASSERT_EQ(p.districtsData.size(), 8u);
    for (const auto& d : p.districtsData) {
        EXPECT_DOUBLE_EQ(d.popularity, 0.0);
        EXPECT_DOUBLE_EQ(d.opinion, 0.0);
    }
    // The current week starts with four zeros in each list, while last week's lists are empty. The
    // two must be separate records, or writing this week's figures would change last week's.
    EXPECT_EQ(p.weeklyData->districtsPop, std::vector<double>(4, 0.0));
    EXPECT_EQ(p.weeklyData->districtsOp, std::vector<double>(4, 0.0));
    EXPECT_TRUE(p.lastWeekData->districtsPop.empty());
    EXPECT_TRUE(p.lastWeekData->districtsOp.empty());
    EXPECT_NE(p.weeklyData, p.lastWeekData);
}

TEST_F(Profiles, RunStateTakesTheTuningValuesCurrentWhenBuilt) {
    GlobalVars::NORTH_REBEL = 0.1;
    GlobalVars::WEST_REBEL = 0.2;
    GlobalVars::EAST_REBEL = 0.3;
    GlobalVars::SOUTH_REBEL = 0.4;
    GlobalVars::STARTING_PAPERS = 500;
    GlobalVars::LOYALIST_SUSPICION = 12;
    EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(0), 0.0);  // built before the values changed
    Profile::Reset(true);
    // Eight districts share four tuning values in the order north, west, east, south, then the
    // same again, so district 5 takes the value of district 1, 0.2.
    const double expected[] = {0.1, 0.2, 0.3, 0.4, 0.1, 0.2, 0.3, 0.4};
    for (int d = 0; d < 8; ++d) EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(d), expected[d]) << d;
    EXPECT_EQ(Profile::GetPaperTokenCount(), 500);
    EXPECT_EQ(Profile::GetLoyalistScore(), 12);
}

TEST_F(Profiles, IdsAreKeptUntilAForcedReset) {
    Profile::PushID("a");
    Profile::PushID("a");
    Profile::PushID("");
    EXPECT_TRUE(Profile::FindID("a"));
    EXPECT_TRUE(Profile::FindID(""));
    EXPECT_FALSE(Profile::FindID("A"));
    EXPECT_FALSE(Profile::FindID("a "));
    // Ids are kept as pushed: the second "a" and the empty one both count, which makes three.
    EXPECT_EQ(Profile::Instance()->profileData.ids.size(), 3u);
    // Without the force flag an existing profile is left as it is; only Reset(true) builds a new
    // one.
    Profile::Reset();
    EXPECT_TRUE(Profile::FindID("a"));
    Profile::Reset(true);
    EXPECT_FALSE(Profile::FindID("a"));
    EXPECT_FALSE(Profile::FindID(""));
}

TEST_F(Profiles, DistrictValuesAndWeeklyRecordsAreShared) {
    Profile::SetDistrictPopularity(7, 0.5);
    Profile::SetDistrictOpinion(3, -2.5);
    EXPECT_DOUBLE_EQ(Profile::GetDistrictPopularity(7), 0.5);
    EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(3), -2.5);
    // Districts run from 0 to 7. An index outside that range raises an error both when reading and
    // when writing.
    EXPECT_THROW(Profile::GetDistrictOpinion(8), std::out_of_range);
    EXPECT_THROW(Profile::SetDistrictPopularity(-1, 1.0), std::out_of_range);

    Profile::GetWeeklyData()->rebelDelta = 7;
    EXPECT_EQ(Profile::GetWeeklyData()->rebelDelta, 7);
    auto next = std::make_shared<WeekData>();
    // The records are held by shared reference, so the old week can be handed on as last week's
    // before the new one takes its place, and the checks below compare identity and not content.
    const WeekRef previous = Profile::GetWeeklyData();
    Profile::SetLastWeekData(previous);
    Profile::SetWeeklyData(next);
    EXPECT_EQ(Profile::GetWeeklyData(), next);
    EXPECT_EQ(Profile::GetLastWeekData(), previous);
}

TEST_F(Profiles, TuningFileOverwritesTheStatics) {
    // Set beforehand so that a missing value shows its effect: the fractional north_rebel keeps
    // its 0.7, while the integer loyalist_suspicion falls from 9 to 0.
    GlobalVars::NORTH_REBEL = 0.7;
    GlobalVars::LOYALIST_SUSPICION = 9;
    GlobalVars::LoadVariables(base::json::parse(R"({"variables": {
        "district_multiplier": "1.5", "west_rebel": 0.25, "east_rebel": null, "south_rebel": "abc",
        "loyalist_positive_multiplier": 2, "loyalist_negative_multiplier": " 3.5x",
        "starting_week": 2.9, "ids": [{"id": "s1"}, {"id": 42}]}})"));
    EXPECT_DOUBLE_EQ(GlobalVars::DISTRICT_MULTIPLIER, 1.5);
    EXPECT_EQ(GlobalVars::STARTING_PAPERS, 0);       // missing integer value
    EXPECT_DOUBLE_EQ(GlobalVars::NORTH_REBEL, 0.7);  // missing: unchanged
    EXPECT_DOUBLE_EQ(GlobalVars::WEST_REBEL, 0.25);
    EXPECT_DOUBLE_EQ(GlobalVars::EAST_REBEL, 0.0);  // null: unchanged
    // Text without a number becomes NaN in a fractional value. In an integer value the same "abc"
    // gives 0, as the second load shows.
    EXPECT_TRUE(std::isnan(GlobalVars::SOUTH_REBEL));
    EXPECT_DOUBLE_EQ(GlobalVars::LOYALIST_POSITIVE_MULTIPLIER, 2.0);
    // Leading spaces and whatever follows the number are ignored, so " 3.5x" reads as 3.5.
    EXPECT_DOUBLE_EQ(GlobalVars::LOYALIST_NEGATIVE_MULTIPLIER, 3.5);
    EXPECT_EQ(GlobalVars::STARTING_WEEK, 2);
    EXPECT_EQ(GlobalVars::LOYALIST_SUSPICION, 0);
    // A missing state becomes the text "null", not an empty string.
    EXPECT_EQ(GlobalVars::START_STATE, "null");
    // An id given as a number is turned into text, 42 into "42".
    EXPECT_EQ(GlobalVars::StartIds(), (std::vector<std::string>{"s1", "42"}));

    GlobalVars::LoadVariables(base::json::parse(
        R"({"variables": {"district_multiplier": 1.5, "starting_papers": "1200.7", "state": "intro",
            "loyalist_suspicion": "abc"}})"));
    EXPECT_DOUBLE_EQ(GlobalVars::DISTRICT_MULTIPLIER, 1.5);
    EXPECT_EQ(GlobalVars::STARTING_PAPERS, 1200);
    EXPECT_EQ(GlobalVars::LOYALIST_SUSPICION, 0);
    EXPECT_EQ(GlobalVars::START_STATE, "intro");
    // Unlike a missing fractional value, missing ids do not keep those of the load before: the
    // list is cleared, and StartIds gives an empty list for it.
    EXPECT_TRUE(GlobalVars::IDS.is_null());
    EXPECT_TRUE(GlobalVars::StartIds().empty());

    // The record "variables" is required at the top; without it the load raises an error instead
    // of falling back on defaults.
    EXPECT_THROW(GlobalVars::LoadVariables(base::json::parse(R"({"vars": {}})")), std::runtime_error);
}

// Fixture with small tables for articles, letters and journalists and with known tuning values,
// from which each test starts its game.
class NewGames : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        tables[ArticleManager::TABLE] = "";
        tables[LetterManager::TABLE] = "letter;l1;Mayor;hello\n";
        tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;1;2;x\nOlric;0;0;y\nRuud;0;0;z\nMaren;0;0;w\n";
        GlobalVars::NORTH_REBEL = 0.1;
        GlobalVars::WEST_REBEL = 0.2;
        GlobalVars::EAST_REBEL = 0.3;
        GlobalVars::SOUTH_REBEL = 0.45;
        GlobalVars::LOYALIST_SUSPICION = 20;
        GlobalVars::IDS = base::json::parse(R"([{"id": "start"}])");
        // This must come last: the profile copies the tuning values when it is built, so a reset
        // before the assignments above would miss them.
        Profile::Reset(true);  // the run's profile, made with these tuning values
    }
    // Both steps of a new game in the order these tests use, BeginRun first and SetUp after it.
    static void start() {
        NewGame::BeginRun();
        NewGame::SetUp();
    }
};

TEST_F(NewGames, SetsUpMoneyScoresCalendarAndStaff) {
    start();
    const ProfileData& p = Profile::Instance()->profileData;
    EXPECT_EQ(p.currency, 100000);
    EXPECT_EQ(p.rebelScore, 52);  // (0.1 + 0.2 + 0.3 + 0.45) x 0.25 x 200 = 52.5, truncated
    EXPECT_EQ(p.loyalistScore, 20);
    EXPECT_DOUBLE_EQ(p.sensationScore, 1.0);
    EXPECT_EQ(p.ids, (std::vector<std::string>{"start"}));
    EXPECT_EQ(WeekManager::MAX_NUM_WEEKS, 6);
    // No week has passed yet, so all six are left.
    EXPECT_EQ(WeekManager::getWeeksLeft(), 6);
    EXPECT_EQ(JournalistManager::Get(0)->get_name(), "Edda");
    EXPECT_EQ(LetterManager::Instance()->letters().size(), 1u);
}

TEST_F(NewGames, ASecondNewGameStartsFromTheNewGameStateAgain) {
    start();
    // From here on the first run is changed in every part the second start has to restore: ids,
    // districts, stock, weekly record, calendar, scores and a journalist.
    Profile::PushID("story of run one");
    Profile::SetDistrictOpinion(2, 0.9);
    Profile::SetDistrictPopularity(6, 0.4);
    Profile::SetPaperTokenCount(3);
    Profile::GetWeeklyData()->soldEast = 0.5;
    WeekManager::endWeek();
    ProfileData& before = Profile::Instance()->profileData;
    before.currency = 5;
    before.loyalistScore = 150;
    before.sensationScore = 0.2;
    JournalistManager::Get(0)->set_happiness(1);
    const int freshPapers = GlobalVars::STARTING_PAPERS;

    start();
    // The profile is fetched again after the second start instead of going on with the reference
    // taken during the first run.
    const ProfileData& p = Profile::Instance()->profileData;
    // Nothing of the first game is left: no recorded event calls up its
    // follow-ups, and districts, stock and records are those of a new game.
    EXPECT_EQ(p.ids, (std::vector<std::string>{"start"}));
    // District 2 is an eastern one, so its opinion returns to the 0.3 of the tuning values, not to
    // zero.
    EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(2), 0.3);
    EXPECT_DOUBLE_EQ(Profile::GetDistrictPopularity(6), 0.0);
    EXPECT_EQ(p.paperTokens, freshPapers);
    EXPECT_DOUBLE_EQ(p.weeklyData->soldEast, 0.0);
    EXPECT_EQ(p.currency, 100000);
    EXPECT_EQ(p.rebelScore, 52);
    EXPECT_EQ(p.loyalistScore, 20);
    EXPECT_DOUBLE_EQ(p.sensationScore, 1.0);
    EXPECT_EQ(WeekManager::getWeek(), 0);
    EXPECT_DOUBLE_EQ(JournalistManager::Get(0)->get_happiness(), 50.0) << "the journalists are loaded again";
    EXPECT_EQ(LetterManager::Instance()->letters().size(), 1u);
}

TEST_F(NewGames, TheTestScreenStartsWithoutTheStartIds) {
    // The fixture's ids still hold "start", so an empty list afterwards can only come from the
    // state "test".
    GlobalVars::START_STATE = "test";
    start();
    EXPECT_TRUE(Profile::Instance()->profileData.ids.empty());
}
