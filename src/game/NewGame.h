#pragma once
// Starting a new game. The menu's new-game action makes the run state (the
// profile) anew, so every new game starts from the same state whatever was
// played before it in the process.

class NewGame {
public:
    static constexpr int STARTING_CURRENCY = 100000;
    static constexpr int NUM_WEEKS = 6;

    // The menu's new-game action: a new run state holding the tuning values'
    // start ids (none when the start screen is "test").
    static void BeginRun();
    // The desk's new-game set-up, in order: the run state (made only when none
    // exists), the article and letter managers, the calendar with its number
    // of weeks, the journalists; then money, scores and sensation.
    static void SetUp();
};
