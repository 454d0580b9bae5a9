// The real program as a player starts it, under the display of the test run:
// the menu music is heard, the intro's projector is heard once the menu's new
// game has been clicked, and a container without one of the menu's items ends
// with a line naming it. OpenAL Soft writes what it plays to a wave file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/Bytes.h"
#include "game/Packer.h"
#include "support/Support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuilt = fs::path(testsupport::binary_dir()).parent_path();

// A folder of its own with the program, its start-up files, the container
// given and OpenAL Soft's configuration for wave output.
struct Program {
    std::string dir = testsupport::temp_dir();
    std::string program = dir + "/kestlund";
    std::string wave = dir + "/out.wav";
    std::string err = dir + "/stderr.txt";
    std::string out = dir + "/stdout.txt";
    mutable pid_t pid = 0;
    mutable int status = -1000;  // the exit status, or -signal, once it has ended

    explicit Program(const std::string& container) {
        std::error_code ec;
        fs::create_hard_link(kBuilt / "kestlund", program, ec);
        if (ec) fs::copy_file(kBuilt / "kestlund", program);
        for (const char* name : {"config.json", "manifest"})
            testsupport::write_file(dir + "/" + name, testsupport::read_file((kBuilt / name).string()));
        testsupport::write_file(dir + "/assets/data.parcel", container);
        testsupport::write_file(dir + "/alsoft.conf",
                                "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                                "frequency=44100\n[wave]\nfile=" +
                                    wave + "\n");
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void start() {
        const std::map<std::string, std::string> added = {
            {"XDG_DATA_HOME", dir + "/prefs"},
            {"ALSOFT_CONF", dir + "/alsoft.conf"},
            {"ALSOFT_DRIVERS", "wave"},  // the test runner picks the silent output for itself
            // A fatal error's message box goes to a file instead of waiting
            // on the display for a click that never comes.
            {"KILN_FATAL_MESSAGE_LOG", dir + "/message-box.log"},
            // Leaks are checked in-process by the unit tests; the GL driver's
            // own, kept until the window system closes, cannot be named.
            {"ASAN_OPTIONS",
             std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0"}};
        std::vector<std::string> text;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (!added.count(entry.substr(0, entry.find('=')))) text.push_back(entry);
        }
        for (const auto& [name, value] : added) text.push_back(name + "=" + value);
        std::vector<char*> env;
        for (std::string& e : text) env.push_back(e.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        char* argv[] = {program.data(), nullptr};
        const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&fa);
        ASSERT_EQ(rc, 0);
    }
    bool running() const {
        if (pid <= 0) return false;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) != pid) return true;
        pid = 0;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
        return false;
    }
    // The exit status, or -signal; -1000 when it did not end in time.
    int wait_exit(double seconds) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return status;
    }
    int stop() const {
        if (pid > 0) kill(pid, SIGTERM);
        return wait_exit(30);
    }

    std::string read(const std::string& path) const { return fs::exists(path) ? testsupport::read_file(path) : ""; }

    // The 16-bit samples the wave file holds so far.
    std::vector<std::int16_t> samples() const {
        const std::string bytes = read(wave);
        const auto data = bytes.find("data", 12);
        std::vector<std::int16_t> out;
        if (data == std::string::npos) return out;
        const std::size_t start = data + 8;
        out.resize((bytes.size() - std::min(start, bytes.size())) / 2);
        if (!out.empty()) std::memcpy(out.data(), bytes.data() + start, out.size() * 2);
        return out;
    }
    // Whether samples [from, to) hold more than a trace of sound.
    static bool heard(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
        int loud = 0;
        for (std::size_t i = from; i < std::min(to, s.size()); ++i)
            if (std::abs(static_cast<int>(s[i])) > 300) ++loud;
        return loud > 100;
    }

    // Asks `done` until it answers true, the time is up or the program ends.
    bool poll(double seconds, const std::function<bool()>& done) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (!running()) return false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // A left click at window pixel (x, y) of the program's window: the
    // button is held over a few frames, as a player's click is.
    void click(int x, int y) const {
        const auto found = testsupport::run_process(
            {"/usr/bin/xdotool", "search", "--pid", std::to_string(pid), "--name", "The Kestlund Clarion"}, "", {}, 10);
        const std::string window = found.out.substr(0, found.out.find('\n'));
        if (window.empty()) return;  // not open yet, or gone
        testsupport::run_process(
            {"/usr/bin/xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y)}, "", {}, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        testsupport::run_process({"/usr/bin/xdotool", "mousedown", "1"}, "", {}, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        testsupport::run_process({"/usr/bin/xdotool", "mouseup", "1"}, "", {}, 10);
    }
};

std::string built_container() { return testsupport::read_file((kBuilt / "assets" / "data.parcel").string()); }

constexpr std::size_t kSecond = 44100 * 2;  // stereo samples a second

TEST(Program, TheMenuMusicAndTheIntrosProjectorAreHeard) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Program p(built_container());
    p.start();

    // The splash is silent and goes on with clicks; the menu starts its music
    // when it is entered.
    std::size_t scanned = 0;
    const auto music = [&] {
        const auto s = p.samples();
        for (; scanned + kSecond / 2 <= s.size(); scanned += kSecond / 4)
            if (Program::heard(s, scanned, scanned + kSecond / 2)) return true;
        return false;
    };
    // A loaded machine and a sanitised build start slowly.
    ASSERT_TRUE(p.poll(240,
                       [&] {
                           if (music()) return true;
                           p.click(480, 320);
                           std::this_thread::sleep_for(std::chrono::milliseconds(800));
                           return false;
                       }))
        << "no music while the menu shows\n"
        << p.read(p.err);
    // The music goes on while the menu stays.
    const std::size_t later = p.samples().size();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(Program::heard(p.samples(), later, later + kSecond)) << "the menu music stopped";

    // New game (the menu's first button, at the paper's place in a 960 x 640
    // window): the intro stops the menu's playlist when it is entered and
    // starts its projector on its first picture.
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the splash's last clicks have passed
    p.click(170, 356);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::size_t after = p.samples().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(Program::heard(p.samples(), after, after + kSecond)) << "the intro is silent";
    EXPECT_EQ(p.stop(), 0) << p.read(p.err);
}

TEST(Program, AMenuItemMissingFromTheContainerEndsWithItsName) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const std::string built = built_container();
    PackContainer pack = Packer::uncompress_pack(base::Bytes(std::vector<std::uint8_t>(built.begin(), built.end())));
    ASSERT_EQ(pack.items.erase("assets/music/kestlund_menu-loop.ogg"), 1u);
    Program p(Packer::compress_pack(pack)->to_string());
    p.start();
    // Clicked through the splash, the change to the menu loads the menu's bundle.
    p.poll(240, [&] {
        p.click(480, 320);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return false;
    });
    EXPECT_EQ(p.wait_exit(1), 255) << p.read(p.err);  // -1 as the parent sees it
    const std::string out = p.read(p.out);
    const std::string line =
        "Error : LoadingState: the asset assets/music/kestlund_menu-loop.ogg of the MenuState bundle did not load: ";
    EXPECT_NE(out.find("\n" + line), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find('\n', out.find(line)), out.size() - 1) << "one line";
}

}  // namespace
