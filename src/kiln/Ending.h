#pragma once
// How the run ends when something outside ends it: a terminate signal, or
// the display or the window going away.
//
// SIGTERM, SIGINT and SIGHUP are taken by handlers of our own rather than SDL's, so
// that the loop can say which signal ended the run. A second one ends the
// process at once.
//
// Once the run has a cause to end, a watchdog bounds the ending: the
// libraries below can wait for ever in their teardown (an X call that waits
// for an event from a server that is gone, the GL driver's threads at its
// close). When the loop has not wound down in time, the process ends from
// the watchdog with status 3 (`kCutShortStatus`) and a line saying why and
// that the run was cut short. The watchdog only runs
// in the program itself (`bound_the_ending`): a test process that ended so
// would report success.

namespace kiln::native::ending {

// The exit status of a run the watchdog ended.
constexpr int kCutShortStatus = 3;

// Puts the signal handlers in place (once; SDL is kept from putting its own).
void install_signal_handlers();

// The terminate signal that came since the last call (its number), or 0.
int take_signal();

// The terminate signal that came and that the loop has not taken yet, or 0;
// it stays for the loop.
int pending_signal();

// The name of a signal the handlers take ("SIGTERM", "SIGINT", "SIGHUP").
const char* signal_name(int signal);

// Makes the process end from the watchdog when the ending takes longer than
// `seconds` from its cause. Called by the program's entry, once.
void bound_the_ending(unsigned seconds);

// Whether this process is the program (it asked for a bound on its ending),
// not a test that runs parts of it.
bool in_program();

// The run has a cause to end (a short text, kept): starts the watchdog when
// the program asked for one and it is not running yet. Async-signal-safe.
void arm(const char* cause);

// The process group of the fatal error's message box while it is shown
// (0: none). A terminate signal then ends the box's group and the program,
// status -1 (the error's), with a line.
void box_shown(int group);

// The ending went its ordinary way: the watchdog stops (a fatal error's
// message box then waits for the player as long as they like).
void disarm();

}  // namespace kiln::native::ending
