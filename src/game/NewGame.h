#pragma once
// Starting a new game. A new game always starts from a fresh run state: a
// second new game in the same process inherits nothing of the first run's ids,
// district values, paper stock or weekly records.

class NewGame {
public:
    static constexpr int STARTING_CURRENCY = 100000;
    static constexpr int NUM_WEEKS = 6;
    static constexpr int NUM_JOURNALISTS = 4;

    // The menu's new-game action: a fresh run state holding the tuning values'
    // start ids (pushed unless the start screen is "test").
    static void BeginRun();
    // The desk's new-game set-up, in order: the run state (kept when one was
    // begun), the article and letter managers, the calendar with its number of
    // weeks, the journalists; then money, scores and sensation.
    static void SetUp();
};
