// The week counter and the calendar.

#include "GameTestSupport.h"

// Drives the static week counter through endWeek and the two resets, and reads back what depends
// on it: the weeks left, the week saved in the profile and the date as five strings. The count and
// the date are separate, since a start at week 3 still shows the first of January. CalendarDate,
// which does the day arithmetic, is also checked alone, with its months counted from 0.
class Weeks : public GameTest {};

namespace {

std::vector<std::string> dateTexts() {
    return {WeekManager::getDayString(), WeekManager::getDayStringNumeric(), WeekManager::getMonthString(),
            WeekManager::getMonthStringNumeric(), WeekManager::getYearString()};
}

}  // namespace

TEST_F(Weeks, CalendarStartsOnThursdayTheFirstOfJanuary) {
    EXPECT_EQ(WeekManager::getWeek(), 0);
    EXPECT_EQ(WeekManager::getWeeksLeft(), 10);
    // The year is printed 28 below the calendar's own, so 1976 reads 1948; both are leap years
    // that begin on a Thursday.
    EXPECT_EQ(dateTexts(), (std::vector<std::string>{"Thursday", "1", "January", "1", "1948"}));
}

TEST_F(Weeks, EndingWeeksAdvancesTheDateBySevenDays) {
    for (int i = 0; i < 5; ++i) WeekManager::endWeek();
    EXPECT_EQ(WeekManager::getWeek(), 5);
    EXPECT_EQ(Profile::Instance()->profileData.currentWeek, 5);
    EXPECT_EQ(dateTexts(), (std::vector<std::string>{"Thursday", "5", "February", "2", "1948"}));
    for (int i = 5; i < 8; ++i) WeekManager::endWeek();
    EXPECT_EQ(dateTexts(), (std::vector<std::string>{"Thursday", "26", "February", "2", "1948"}));
    WeekManager::endWeek();  // 1976 is a leap year
    EXPECT_EQ(dateTexts(), (std::vector<std::string>{"Thursday", "4", "March", "3", "1948"}));
    for (int i = 9; i < 52; ++i) WeekManager::endWeek();
    EXPECT_EQ(dateTexts(), (std::vector<std::string>{"Thursday", "30", "December", "12", "1948"}));
    WeekManager::endWeek();
    EXPECT_EQ(dateTexts(), (std::vector<std::string>{"Thursday", "6", "January", "1", "1949"}));
    // The weeks left are not held at zero: 53 weeks ended out of 10 give -43.
    EXPECT_EQ(WeekManager::getWeeksLeft(), 10 - 53);
}

TEST_F(Weeks, StartingWeekComesFromTheTuningValues) {
    GlobalVars::STARTING_WEEK = 3;
    WeekManager::Reset();
    EXPECT_EQ(WeekManager::getWeek(), 3);
    EXPECT_EQ(WeekManager::getDayStringNumeric(), "1");
    WeekManager::endWeek();
    WeekManager::instance()->resetWeeks();
    EXPECT_EQ(WeekManager::getWeek(), 3);
    // resetWeeks puts 0, not the starting week, in the profile; the next endWeek saves the
    // counter, 3 + 1 = 4.
    EXPECT_EQ(Profile::Instance()->profileData.currentWeek, 0);
    WeekManager::endWeek();
    EXPECT_EQ(Profile::Instance()->profileData.currentWeek, 4);
}

TEST_F(Weeks, ResetReturnsToTheStartAndKeepsTheNumberOfWeeks) {
    WeekManager::MAX_NUM_WEEKS = 6;
    WeekManager::endWeek();
    WeekManager::endWeek();
    WeekManager::Reset();
    EXPECT_EQ(WeekManager::getWeek(), 0);
    EXPECT_EQ(WeekManager::getWeeksLeft(), 6);
    EXPECT_EQ(WeekManager::instance()->currentDate(), (CalendarDate{1976, 0, 1}));
}

TEST(CalendarDate, CarriesDaysIntoMonthsAndYears) {
    // 29 + 7 = 36, less January's 31 days, is 5 February.
    EXPECT_EQ((CalendarDate{1976, 0, 29}.plusDays(7)), (CalendarDate{1976, 1, 5}));
    EXPECT_EQ((CalendarDate{1977, 1, 25}.plusDays(7)), (CalendarDate{1977, 2, 4}));  // not a leap year
    EXPECT_EQ((CalendarDate{1976, 11, 30}.plusDays(7)), (CalendarDate{1977, 0, 6}));
    // Weekdays count from Sunday as 0, so 4 is a Thursday.
    EXPECT_EQ((CalendarDate{1976, 0, 1}.weekday()), 4);
    EXPECT_EQ((CalendarDate{2000, 1, 29}.weekday()), 2);
}
