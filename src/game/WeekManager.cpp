/*
 * Keeps the run's week number and its calendar date in step, and turns the date into text. The
 * static calls work on one shared calendar: `getWeek`, `getWeeksLeft` and `endWeek` build it on
 * first use, while the date texts only look at it. Ending a week moves both values first and then
 * copies the new week into the profile, so code that reads the profile sees the number just
 * reached.
 */
#include "game/WeekManager.h"

#include "game/GlobalVars.h"
#include "game/Profile.h"

#include <cstdio>
#include <ostream>

void PrintTo(const CalendarDate& date, std::ostream* os) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month + 1, date.day);
    *os << text;
}

namespace {

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && isLeapYear(year) ? 29 : lengths[month];
}

}  // namespace

int CalendarDate::weekday() const {
    // Sakamoto's method: Sunday is 0.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = year;
    // January and February count as months of the year before, so that a leap day falls at the end
    // of the counted year. For 1 January 1976 y is 1975: 1975 + 493 - 19 + 4 + 0 + 1 = 2454, and
    // 2454 % 7 is 4, Thursday.
    if (month < 2) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + offsets[month] + day) % 7;
}

CalendarDate CalendarDate::plusDays(int days) const {
    CalendarDate d = *this;
    d.day += days;
    // Takes off whole months until the day fits; the length must be read before the month moves
    // on. 29 January plus 7 gives day 36, and 36 - 31 leaves 5 February.
    while (d.day > daysInMonth(d.year, d.month)) {
        d.day -= daysInMonth(d.year, d.month);
        if (++d.month == 12) {
            d.month = 0;
            ++d.year;
        }
    }
    return d;
}

const std::array<std::string, 8> WeekManager::DAYS = {"Nope",     "Monday", "Tuesday",  "Wednesday",
                                                      "Thursday", "Friday", "Saturday", "Sunday"};
const std::array<std::string, 12> WeekManager::MONTHS = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};

WeekManager::WeekManager() : m_currentWeek(GlobalVars::STARTING_WEEK), m_currentDate(START_DATE) {}

void WeekManager::resetWeeks() {
    m_currentWeek = GlobalVars::STARTING_WEEK;
    m_currentDate = START_DATE;
    Profile::Instance()->profileData.currentWeek = 0;
}

void WeekManager::onEndWeek() {
    ++m_currentWeek;
    m_currentDate = m_currentDate.plusDays(7);
    Profile::Instance()->profileData.currentWeek = m_currentWeek;
}

std::string WeekManager::onGetDayString() const { return DAYS[static_cast<std::size_t>(m_currentDate.weekday())]; }
std::string WeekManager::onGetMonthString() const { return MONTHS[static_cast<std::size_t>(m_currentDate.month)]; }
// The year shown is earlier than the one counted: 1976 - 28 gives "1948". Weekdays and leap years
// still follow the stored year.
std::string WeekManager::onGetYearString() const { return std::to_string(m_currentDate.year - YEAR_OFFSET); }

std::shared_ptr<WeekManager> WeekManager::instance() {
    if (!m_instance) m_instance = std::make_shared<WeekManager>();
    return m_instance;
}

void WeekManager::Reset() { m_instance = std::make_shared<WeekManager>(); }
int WeekManager::getWeek() { return instance()->m_currentWeek; }
int WeekManager::getWeeksLeft() { return MAX_NUM_WEEKS - instance()->m_currentWeek; }
void WeekManager::endWeek() { instance()->onEndWeek(); }

std::string WeekManager::getDayString() { return m_instance ? m_instance->onGetDayString() : std::string(); }
std::string WeekManager::getDayStringNumeric() {
    return m_instance ? std::to_string(m_instance->m_currentDate.day) : std::string();
}
std::string WeekManager::getMonthString() { return m_instance ? m_instance->onGetMonthString() : std::string(); }
std::string WeekManager::getMonthStringNumeric() {
    return m_instance ? std::to_string(m_instance->m_currentDate.month + 1) : std::string();
}
std::string WeekManager::getYearString() { return m_instance ? m_instance->onGetYearString() : std::string(); }
