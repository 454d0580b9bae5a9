/*
 * Finds the folders tests work in, reads and writes their files, and runs child programs while
 * collecting what they print. The simpler ways to run a program are layers over one function,
 * which spawns the child, reads both its pipes in a poll loop until they close and then collects
 * the exit status. Temporary folders are recorded in one shared list, whose destructor removes
 * them when the program exits. Failures to create, open or start something are thrown as
 * exceptions.
 */
#include "support/Support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

std::string source_dir() {
    const char* s = std::getenv("KESTLUND_SOURCE_DIR");
    return s ? s : ".";
}

// An absolute `relative` replaces the fixture folder altogether, as std::filesystem's / operator
// does.
std::string fixture(const std::string& relative) {
    const char* f = std::getenv("KESTLUND_FIXTURES");
    return (fs::path(f ? f : source_dir() + "/tests/fixtures") / relative).string();
}

// Asks the kernel for the running program, so the answer depends on neither argv[0] nor the
// working directory.
std::string binary_dir() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

namespace {
// Seconds on the monotonic clock, so that setting the system's time cannot stretch or cut short a
// deadline.
double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct TempRoot {
    std::vector<std::string> made;
    ~TempRoot() {
        // The error code keeps remove_all from throwing out of a destructor; a folder the test
        // already removed is no error.
        std::error_code ec;
        for (auto& d : made) fs::remove_all(d, ec);
    }
};
TempRoot& temp_root() {
    static TempRoot r;
    return r;
}
}  // namespace

std::string temp_dir() {
    std::string tmpl = (fs::temp_directory_path() / "kestlund-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    temp_root().made.emplace_back(buf.data());
    return buf.data();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    // A bare file name has an empty parent path, for which there is no folder to create.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << bytes;
}

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          const std::map<std::string, std::string>& env, double timeout_seconds) {
    // With no readiness check the signal number 0 is never sent; only the timeout can end the
    // child early.
    return run_process_until(argv, cwd, env, nullptr, 0, timeout_seconds);
}

ProcessResult run_process_until(const std::vector<std::string>& argv, const std::string& cwd,
                                const std::map<std::string, std::string>& env, const std::function<bool()>& ready,
                                int signal, double timeout_seconds) {
    std::function<bool(int)> watch;
    // Holding `ready` by reference is enough, because the watcher is used only until this call
    // returns.
    if (ready) watch = [&ready](int) { return ready(); };
    return run_process_watching(argv, cwd, env, watch, signal, timeout_seconds);
}

ProcessResult run_process_watching(const std::vector<std::string>& argv, const std::string& cwd,
                                   const std::map<std::string, std::string>& env,
                                   const std::function<bool(int pid)>& ready, int signal, double timeout_seconds) {
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the pipes' own descriptors out of the child; the copies made by dup2
    // onto 1 and 2 lose that flag and stay open.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());

    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // Splits at the first '=' only, so "A=b=c" gives the name A and the value "b=c".
        auto eq = kv.find('=');
        if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // The test runner's sharding is this process's share of its own cases; a
    // child (often this program again, filtered to one case) runs all it is asked.
    all.erase("GTEST_TOTAL_SHARDS");
    all.erase("GTEST_SHARD_INDEX");
    all.erase("GTEST_SHARD_STATUS_FILE");
    // Applied last, so the caller's entries win over inherited ones and may even put a sharding
    // variable back.
    for (auto& [k, v] : env) all[k] = v;
    std::vector<std::string> env_strings;
    for (auto& [k, v] : all) env_strings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    // Pointers are taken only after env_strings is complete, since its growth would move the
    // strings they point into.
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (auto& s : argv_copy) args.push_back(s.data());
    args.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write ends, or the pipes would never report end of file and the
    // loop below would not finish.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }

    ProcessResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_fds = 2;
    const double deadline = now() + timeout_seconds;
    bool killed = false;
    bool signalled = false;
    while (open_fds > 0) {
        if (ready && !signalled && ready(static_cast<int>(pid))) {
            kill(pid, signal);
            signalled = true;
        }
        int left_ms = static_cast<int>((deadline - now()) * 1000);
        if (left_ms <= 0) {
            // After the kill the loop goes on in waits of a second, gathering what the pipes still
            // hold until both close.
            if (!killed) kill(pid, SIGKILL);
            killed = true;
            left_ms = 1000;
        }
        // Short waits let `ready` be asked again even while the child prints nothing.
        if (ready && !signalled) left_ms = std::min(left_ms, 20);
        if (poll(fds, 2, left_ms) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report only POLLHUP; the read then returns 0, which is how its end
            // is noticed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips entries with a negative descriptor.
                fds[i].fd = -1;
                --open_fds;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed at the deadline by SIGKILL, signal 9, gives -9.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = -WTERMSIG(status);
    return result;
}

std::string png_declaring(std::uint32_t width, std::uint32_t height, std::size_t data_size) {
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& body) {
        return be32(static_cast<std::uint32_t>(body.size())) + type + body + be32(0);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5)) +
           chunk("IDAT", std::string(data_size, '\0')) + chunk("IEND", "");
}

}  // namespace testsupport
