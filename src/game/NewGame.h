#pragma once
// Starting a new game. The run state (the profile) is made once per process:
// a second new game keeps the first one's district values, paper stock,
// recorded ids and weekly records, and sets money, scores and calendar anew.

class NewGame {
public:
    static constexpr int STARTING_CURRENCY = 100000;
    static constexpr int NUM_WEEKS = 6;
    static constexpr int NUM_JOURNALISTS = 4;

    // The menu's new-game action: records the tuning values' start ids in the
    // run state (unless the start screen is "test"), making it when none exists.
    static void BeginRun();
    // The desk's new-game set-up, in order: the run state (made only when none
    // exists), the article and letter managers, the calendar with its number
    // of weeks, the journalists; then money, scores and sensation.
    static void SetUp();
};
