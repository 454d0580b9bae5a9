#include "kiln/Entry.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include "kiln/Ending.h"

namespace kiln {

namespace {

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Characters a line of the box holds: SDL's box on X draws in a font of
// about 7 pixels a character, so such a line and the box's margins fit the
// smallest screen the game lays out for (480 pixels wide).
constexpr std::size_t box_columns = 60;

void sdl_message_box(const std::string& title, const std::string& message) {
    // The box is shown by a process of its own, in a process group of its
    // own, so that a terminate signal that ends the program takes the box
    // (and the process SDL forks for it) down with it; the program waits.
    const pid_t box = fork();
    if (box == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Needs no SDL_Init; the loop has shut SDL down by the time an error gets here.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        _exit(0);
    }
    if (box < 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        return;
    }
    setpgid(box, box);  // also here: the signal may come before the child has run
    native::ending::box_shown(box);
    int status = 0;
    while (waitpid(box, &status, 0) < 0 && errno == EINTR) {}
    native::ending::box_shown(0);
}

// A UTF-8 sequence's later bytes: a line is never broken before one.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string wrap_for_box(const std::string& message, std::size_t columns) {
    if (columns == 0) return message;
    std::string out;
    std::string line;                       // the line being filled
    std::size_t width = 0;                  // its characters
    std::size_t space = std::string::npos;  // its last space
    for (const char c : message) {
        if (c == '\n') {
            out += line + '\n';
            line.clear();
            width = 0;
            space = std::string::npos;
            continue;
        }
        if (c == ' ' && width == columns) {
            // Full at a space: the space is the break.
            out += line + '\n';
            line.clear();
            width = 0;
            space = std::string::npos;
            continue;
        }
        if (!continues(c) && width == columns) {
            // Full: broken at its last space, or else here.
            if (space != std::string::npos) {
                out += line.substr(0, space) + '\n';
                line.erase(0, space + 1);
            } else {
                out += line + '\n';
                line.clear();
            }
            width = 0;
            for (const char k : line) width += continues(k) ? 0 : 1;
            space = std::string::npos;
        }
        if (c == ' ') space = line.size();
        line += c;
        if (!continues(c)) ++width;
    }
    return out + line;
}

void show_fatal_message(const std::string& title, const std::string& message) {
    if (const char* log = std::getenv("KILN_FATAL_MESSAGE_LOG"); log && *log) {
        std::ofstream(log, std::ios::app) << title << ": " << message << '\n';
        return;
    }
    if (!has_display()) return;
    const std::string shown = wrap_for_box(message, box_columns);
    if (fatal_message_box)
        fatal_message_box(title, shown);
    else
        sdl_message_box(title, shown);
}

namespace {

// The report of the entry that runs: what ends the program past the entry's
// own catch (below) is reported as it asks.
const FatalReport* g_report = nullptr;

void report_fatal(const std::string& text) {
    native::ending::disarm();
    std::printf("Error : %s\n", text.c_str());
    std::fflush(stdout);
    if (g_report && g_report->message_box) show_fatal_message(g_report->title, text);
}

// An error that cannot reach the entry (thrown out of a destructor or a
// function that throws nothing, or out of a callback of a C library) ends
// the program through std::terminate: it is reported like one that does,
// then the program aborts as it would have.
[[noreturn]] void on_terminate() {
    std::string text = "the program ended itself with no error to name (std::terminate)";
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
            text = "unknown error";
        }
    }
    report_fatal(text);
    std::abort();
}

// A fault of the program's own (a bad memory access, an arithmetic trap)
// ends it by a signal. Its line is written before the signal takes its
// course: the action in place before (the default, or a sanitizer's report)
// runs as it would have, and the program dies of the same signal. No box:
// nothing but a write is safe in a signal handler.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
using FaultActions = struct sigaction[std::size(fault_signals)];
// The actions in place before the running entry's.
const FaultActions* g_before = nullptr;

void write_out(const char* text) {
    const ssize_t written = write(STDOUT_FILENO, text, std::strlen(text));
    (void)written;
}

const char* fault_name(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        default: return "SIGILL";
    }
}

void restore_fault_actions(const FaultActions& actions) {
    for (std::size_t i = 0; i < std::size(fault_signals); ++i) sigaction(fault_signals[i], &actions[i], nullptr);
}

void on_fault(int signal, siginfo_t* info, void*) {
    write_out("Error : the program stopped at a fault of its own (");
    write_out(fault_name(signal));
    write_out(")\n");
    if (g_before) restore_fault_actions(*g_before);
    // A fault the program met comes again when the handler returns, now to
    // the action restored; one that was sent is sent again.
    if (!info || info->si_code <= 0) raise(signal);
}

// Puts the program's own endings in place for the body's run, and the ones
// before back after it (a test program runs several entries in a row).
struct FatalEndings {
    const FatalReport* report_before;
    std::terminate_handler terminate_before;
    const FaultActions* outer_before;
    FaultActions before{};

    explicit FatalEndings(const FatalReport& report)
        : report_before(g_report), terminate_before(std::set_terminate(on_terminate)), outer_before(g_before) {
        g_report = &report;
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        for (std::size_t i = 0; i < std::size(fault_signals); ++i) sigaction(fault_signals[i], &action, &before[i]);
        g_before = &before;
    }
    ~FatalEndings() {
        restore_fault_actions(before);
        g_before = outer_before;
        std::set_terminate(terminate_before);
        g_report = report_before;
    }
    FatalEndings(const FatalEndings&) = delete;
    FatalEndings& operator=(const FatalEndings&) = delete;
};

}  // namespace

int run_entry(const std::function<int()>& body, const FatalReport& report) {
    const FatalEndings endings(report);
    try {
        const int status = body();
        native::ending::disarm();
        return status;
    } catch (const std::exception& e) {
        report_fatal(e.what());
    } catch (...) {
        report_fatal("unknown error");
    }
    return -1;
}

}  // namespace kiln
