#include "kiln/Ending.h"

#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace kiln::native::ending {

namespace {

volatile std::sig_atomic_t g_signal = 0;        // the signal not yet taken by the loop
volatile std::sig_atomic_t g_signal_count = 0;  // 1 once a terminate signal came
volatile std::sig_atomic_t g_armed = 0;
unsigned g_seconds = 0;  // 0: no watchdog (not the program)
const char* volatile g_cause = "";

void say(const char* text) {
    // Best effort: the process ends right after, whatever write answers.
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

void on_watchdog(int) {
    char seconds[16];
    int n = 0;
    char digits[16];
    unsigned s = g_seconds;
    do {
        digits[n++] = static_cast<char>('0' + s % 10);
        s /= 10;
    } while (s > 0 && n < 15);
    for (int i = 0; i < n; ++i) seconds[i] = digits[n - 1 - i];
    seconds[n] = '\0';
    say("INFO: / kiln / the run did not end within ");
    say(seconds);
    say(" s of ");
    say(g_cause);
    say("; ending it now, cut short\n");
    // Not the status of an ending that went its way: what ran last (a save,
    // a scripted run's verdict) may not have finished.
    _exit(kCutShortStatus);
}

volatile std::sig_atomic_t g_box = 0;  // the message box's process group, or 0

void on_terminate(int signal) {
    if (const pid_t box = g_box; box > 0 && g_seconds > 0) {
        kill(-box, SIGKILL);
        say("INFO: / kiln / ");
        say(signal_name(signal));
        say(" came while the error's message box was up; closing it and ending\n");
        _exit(255);  // the error's status, -1
    }
    const bool again = g_signal_count != 0;
    g_signal_count = 1;
    if (again) {
        if (g_seconds > 0) {
            say("INFO: / kiln / ");
            say(signal_name(signal));
            say(" again; ending at once\n");
            _exit(0);
        }
        // Not the program: the signal does what it does by default.
        std::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    g_signal = signal;
    arm(signal_name(signal));
}

}  // namespace

void install_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = on_terminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGHUP: the terminal the program was started from closed, or the session ended.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int take_signal() {
    const int signal = g_signal;
    g_signal = 0;
    return signal;
}

int pending_signal() { return g_signal; }

const char* signal_name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void bound_the_ending(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = on_watchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    g_seconds = seconds;
}

void arm(const char* cause) {
    if (g_seconds == 0 || g_armed) return;
    g_armed = 1;
    g_cause = cause;
    alarm(g_seconds);
}

bool in_program() { return g_seconds > 0; }

void box_shown(int group) { g_box = group; }

void disarm() {
    if (!g_armed) return;
    alarm(0);
    g_armed = 0;
}

}  // namespace kiln::native::ending
