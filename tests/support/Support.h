#pragma once
// Helpers shared by the test programs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Absolute path of a file under tests/fixtures.
std::string fixture(const std::string& relative);
// Absolute path of the source tree.
std::string source_dir();
// The folder of the running test program (where built helper programs sit).
std::string binary_dir();

struct ProcessResult {
    int status = -1;  // exit status (0..255), or -signal when killed
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a program directly (no shell), in `cwd` when not empty, with extra
// environment entries, killing it after `timeout_seconds`.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd = "",
                          const std::map<std::string, std::string>& env = {}, double timeout_seconds = 60);

// The same, sending `signal` once `ready()` answers true (polled every 20 ms),
// so a test can stop a long-running program once it has really started.
ProcessResult run_process_until(const std::vector<std::string>& argv, const std::string& cwd,
                                const std::map<std::string, std::string>& env, const std::function<bool()>& ready,
                                int signal, double timeout_seconds = 60);

// The same with the child's process id handed to `ready`, for a test that
// acts on what the child made (its window, say) before it lets it end.
ProcessResult run_process_watching(const std::vector<std::string>& argv, const std::string& cwd,
                                   const std::map<std::string, std::string>& env,
                                   const std::function<bool(int pid)>& ready, int signal, double timeout_seconds = 60);

// A fresh empty folder under the system's temporary folder, removed at exit.
std::string temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A PNG file that declares `width` by `height` pixels (8-bit RGBA) and holds
// `data_size` zero bytes of pixel data: its header reads, its pixels would not.
std::string png_declaring(std::uint32_t width, std::uint32_t height, std::size_t data_size);

}  // namespace testsupport
