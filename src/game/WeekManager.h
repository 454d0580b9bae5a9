#pragma once
// The week counter of a run and the in-game calendar date that goes with it.
// Each ended week advances the counter by one and the date by seven days; the
// calendar starts on Thursday 1 January 1976 and so always stands on a Thursday.

#include <array>
#include <iosfwd>
#include <memory>
#include <string>

// A local calendar date at 00:00:00.
struct CalendarDate {
    int year = 1976;
    int month = 0;  // 0 January to 11 December
    int day = 1;    // day of the month, from 1

    // 0 Sunday to 6 Saturday.
    int weekday() const;
    // The date `days` (0 or more) later, carrying into the next months and years.
    CalendarDate plusDays(int days) const;
    bool operator==(const CalendarDate&) const = default;
};

// "1976-01-01" in a failing test.
void PrintTo(const CalendarDate& date, std::ostream* os);

class WeekManager {
public:
    static const std::array<std::string, 8> DAYS;
    static const std::array<std::string, 12> MONTHS;
    static inline int YEAR_OFFSET = 28;
    static inline int MAX_NUM_WEEKS = 10;

    WeekManager();

    void resetWeeks();
    void onEndWeek();
    std::string onGetDayString() const;
    std::string onGetMonthString() const;
    std::string onGetYearString() const;

    int currentWeek() const { return m_currentWeek; }
    const CalendarDate& currentDate() const { return m_currentDate; }

    static std::shared_ptr<WeekManager> instance();
    // Always replaces the calendar by a new one.
    static void Reset();
    static int getWeek();
    // MAX_NUM_WEEKS minus the week; 0 or less means the run is over.
    static int getWeeksLeft();
    static void endWeek();
    // The date texts read the calendar that exists and build none: without one
    // they are empty.
    static std::string getDayString();
    static std::string getDayStringNumeric();
    static std::string getMonthString();
    static std::string getMonthStringNumeric();
    static std::string getYearString();

private:
    static inline const CalendarDate START_DATE{1976, 0, 1};

    int m_currentWeek;
    CalendarDate m_currentDate;
    static inline std::shared_ptr<WeekManager> m_instance;
};
