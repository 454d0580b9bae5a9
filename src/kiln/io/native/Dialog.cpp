/*
 * Builds the command line of a file dialog, runs it as a child process and returns what the child
 * printed. dialog_run ties the steps together: dialog_program picks the configured program or
 * searches PATH, dialog_arguments builds the options, and dialog_spawn starts the child, reads its
 * output to the end and then collects its exit status. The configured program is the only state
 * kept between calls.
 */
#include "kiln/io/native/Dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "kiln/common/Log.h"

// Handed to the child, which needs this process's variables, such as the display settings, to open
// its window.
extern char** environ;

namespace kiln::native {

namespace {

std::string& configured_program() {
    static std::string program;
    return program;
}

// The first executable "zenity" along PATH, or "".
std::string find_zenity() {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    const std::string dirs = path;
    std::size_t start = 0;
    // For "/usr/bin:/bin" (13 characters) the entries end at 8 and 13; start then becomes 14 and
    // the loop stops.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // An empty entry means the working directory; a dialog program is
        // never taken from there.
        if (!dir.empty() && dir.front() == '/') {
            const std::string candidate = dir + "/zenity";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

std::string filter_argument(const DialogFilter& filter) {
    // "png" with the description "Images" gives "Images | *.png". "*" stays as it is, since "*.*"
    // would leave out names without a dot.
    const std::string pattern = filter.extension == "*" ? "*" : "*." + filter.extension;
    return "--file-filter=" + (filter.desc.empty() ? pattern : filter.desc) + " | " + pattern;
}

}  // namespace

void set_dialog_program(std::string path) { configured_program() = std::move(path); }

std::string dialog_program() {
    const std::string& configured = configured_program();
    return configured.empty() ? find_zenity() : configured;
}

std::vector<std::string> dialog_arguments(DialogMode mode, const std::string& title,
                                          const std::vector<DialogFilter>& filters) {
    std::vector<std::string> args{"--file-selection"};
    if (mode == DialogMode::save) {
        args.emplace_back("--save");
        args.emplace_back("--confirm-overwrite");
    }
    if (mode == DialogMode::folder) args.emplace_back("--directory");
    // Joined into one argument, so spaces or leading dashes in the title cannot be taken for
    // further options.
    args.push_back("--title=" + title);
    if (mode != DialogMode::folder)
        for (const DialogFilter& f : filters) args.push_back(filter_argument(f));
    return args;
}

std::string dialog_run(DialogMode mode, const std::string& title, const std::vector<DialogFilter>& filters) {
    const std::string program = dialog_program();
    if (program.empty()) {
        kiln_log(2, "/ kiln / no dialog program found, the dialog counts as cancelled\n");
        return "";
    }
    return dialog_spawn(program, dialog_arguments(mode, title, filters));
}

std::string dialog_spawn(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return "";
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "";

    // Both pipe ends close in the child at exec; only the copy on its
    // standard output stays open there.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    // argv points into the strings of owned, so owned must be complete by now: growing it later
    // could move them and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn takes a path and does not search PATH, which is why find_zenity returns the full
    // path.
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop would never see the end of the output.
    close(out[1]);
    if (started != 0) {
        close(out[0]);
        kiln_log(1, "/ kiln / dialog program %s cannot be started\n", program.c_str());
        return "";
    }

    // Read to the end before waiting: a child with more output than the pipe holds would block on
    // writing while the parent blocked in waitpid.
    std::string answer;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n > 0) {
            answer.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return "";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    // Only one line break goes, the one the program adds; a file name may itself end in one.
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
}

}  // namespace kiln::native
