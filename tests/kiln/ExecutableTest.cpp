#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/Json.h"
#include "game/Packer.h"
#include "support/Support.h"

namespace fs = std::filesystem;

namespace {

// What the program's runs add to this environment: a preference folder of
// their own, and no leak check at exit. The GL driver is unloaded when the
// window system closes, so what it keeps until then shows as a leak from an
// unknown module that no suppression can name; these tests are about exit
// statuses and messages, and our own code's leaks are checked in-process by
// the unit and gl tests.
std::map<std::string, std::string> program_env(const std::string& dir) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"XDG_DATA_HOME", dir + "/prefs"},
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0"}};
}

// The program reads "config.json" and "manifest" from its own folder, so each
// run gets a folder of its own holding a copy of the program and the files.
struct ProgramFolder {
    std::string dir = testsupport::temp_dir();
    std::string program = dir + "/kestlund";

    explicit ProgramFolder(const std::map<std::string, std::string>& files) {
        const fs::path built = fs::path(testsupport::binary_dir()).parent_path() / "kestlund";
        std::error_code ec;
        fs::create_hard_link(built, program, ec);
        if (ec) fs::copy_file(built, program);
        for (const auto& [name, content] : files) testsupport::write_file(dir + "/" + name, content);
    }

    // Started from another working directory, to show the program finds its files by its own folder.
    testsupport::ProcessResult run(std::vector<std::string> prefix = {}) const {
        prefix.push_back(program);
        return testsupport::run_process(prefix, testsupport::temp_dir(), program_env(dir), 60);
    }
    // Runs the program and sends it `signal` once it has made its preference folder.
    testsupport::ProcessResult run_until_started(int signal) const {
        const std::string prefs = dir + "/prefs/org.kestlund/clarion";
        return testsupport::run_process_until({program}, testsupport::temp_dir(), program_env(dir),
                                              [prefs] { return fs::is_directory(prefs); }, signal, 60);
    }
};

const char* const kContainer = "assets/data.parcel";

// The asset container the build packs, beside the program as it ships.
std::string built_container() {
    return testsupport::read_file(
        (fs::path(testsupport::binary_dir()).parent_path() / kContainer).string());
}

std::map<std::string, std::string> good_files() {
    return {{"config.json", testsupport::read_file(testsupport::fixture("kiln/config.json"))},
            {"manifest", testsupport::read_file(testsupport::fixture("kiln/manifest"))},
            {kContainer, built_container()}};
}

// The built container with one item's text replaced, or without the item.
std::string container_with(const std::string& path, const std::optional<std::string>& text) {
    const std::string built = built_container();
    PackContainer pack = Packer::uncompress_pack(base::Bytes(std::vector<std::uint8_t>(built.begin(), built.end())));
    if (text)
        pack.items[path] = Packer::item_of(*text);
    else
        pack.items.erase(path);
    return Packer::compress_pack(pack)->to_string();
}

TEST(Executable, EndsWithZeroAfterTheQuitRequestOfATermSignal) {
    ProgramFolder folder(good_files());
    // SDL turns the signal into its quit event; the wrapper passes the program's status on.
    const auto r = folder.run_until_started(SIGTERM);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Nothing on standard output but, once the game is set up, the asset
    // container's one line.
    if (!r.out.empty()) {
        EXPECT_EQ(r.out.rfind("kestlund: unpacked ", 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // The preference directory was made from the application identifier.
    EXPECT_TRUE(fs::is_directory(folder.dir + "/prefs/org.kestlund/clarion"));
}

TEST(Executable, EndsWithOneWhenSdlCannotStart) {
    ProgramFolder folder(good_files());
    // A thread stack limit beyond the address space makes SDL's timer thread,
    // and so SDL_Init, fail.
    const auto r = folder.run({"/usr/bin/prlimit", "--stack=100000000000000"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("/ kiln / failed to initialize SDL at all : -1 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/ kiln / unrecoverable error. exit!"), std::string::npos) << r.err;
    EXPECT_LT(r.err.find("failed to initialize SDL"), r.err.find("unrecoverable error"));
}

TEST(Executable, EndsWithMinusOneAfterAnErrorThatReachedTheEntry) {
    const std::string invalid = testsupport::read_file(testsupport::fixture("kiln/config_invalid.json"));
    std::string parser_message;
    try {
        base::json::parse(invalid);
    } catch (const base::JsonError& e) {
        parser_message = e.what();
    }
    ProgramFolder folder({{"config.json", invalid}, {"manifest", good_files().at("manifest")}});
    const auto r = folder.run();
    EXPECT_EQ(r.status, 255);  // -1 as the parent sees it
    EXPECT_EQ(r.out, "Error : init(config / failed / default runtime config failed to parse as JSON. cannot recover. "
                     "parse(" + parser_message + "))\n");

    ProgramFolder no_manifest({{"config.json", good_files().at("config.json")}});
    const auto m = no_manifest.run();
    EXPECT_EQ(m.status, 255);
    EXPECT_EQ(m.out, "Error : init(kiln / cannot recover from error: error(data_load file cannot be opened manifest))\n");
}

// Broken start-up files end with the system's error line and status -1, or
// fall back as documented (no "config.json" at all means no runtime config);
// never a crash or a hang.
TEST(Executable, BrokenStartupFilesEndCleanly) {
    const std::string config = good_files().at("config.json");
    const std::string manifest = good_files().at("manifest");
    const std::string config_error =
        "Error : init(config / failed / default runtime config failed to parse as JSON. cannot recover. parse(";
    const std::string manifest_error = "Error : init(kiln / cannot recover from error: ";
    const std::string container = good_files().at(kContainer);
    const std::string container_missing =
        "Error : error(the start-up file assets/data.parcel cannot be loaded: data_load file cannot be opened "
        "assets/data.parcel)\n";
    const std::string container_broken = "Error : Pack: the asset container assets/data.parcel does not read: ";
    const std::string table_broken = "Error : JournalistCSVImporter:: assets/documents/journalists.csv";
    const std::string table_missing =
        "Error : Could not find LetterCSV file assets/documents/letters_eng.csv in LetterCSVImporter\n";
    struct Case {
        const char* name;
        std::optional<std::string> config;    // absent: no file
        std::optional<std::string> manifest;  // absent: no file
        int status;                           // 0: the program ran until stopped
        std::string out_prefix;
        std::optional<std::string> parcel = std::nullopt;  // absent: the built container
        bool no_parcel = false;
    };
    const Case cases[] = {
        {"config missing", std::nullopt, manifest, 0, ""},
        {"config empty", std::string(), manifest, 255, config_error},
        {"config truncated", config.substr(0, config.size() / 2), manifest, 255, config_error},
        {"config garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff{{{", 14), manifest, 255, config_error},
        {"manifest missing", config, std::nullopt, 255, manifest_error},
        {"manifest empty", config, std::string(), 255, manifest_error},
        {"manifest truncated", config, manifest.substr(0, manifest.size() / 2), 255, manifest_error},
        {"manifest garbage", config, std::string("\0\xfe\xff garbage ]", 13), 255, manifest_error},
        {"manifest not a list", config, std::string("{\"a\": 1}"), 255, manifest_error},
        {"container missing", config, manifest, 255, container_missing, std::nullopt, true},
        {"container empty", config, manifest, 255, container_broken, std::string()},
        {"container truncated", config, manifest, 255, container_broken, container.substr(0, container.size() / 2)},
        {"container not compressed", config, manifest, 255, container_broken, std::string("oy2:idy1:xg")},
        {"content table broken", config, manifest, 255, table_broken,
         container_with("assets/documents/journalists.csv", "Name;Alignment;Suspicion;Perks\nAnna;1\n")},
        {"content table missing", config, manifest, 255, table_missing,
         container_with("assets/documents/letters_eng.csv", std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files;
        if (c.config) files["config.json"] = *c.config;
        if (c.manifest) files["manifest"] = *c.manifest;
        if (!c.no_parcel) files[kContainer] = c.parcel ? *c.parcel : container;
        ProgramFolder folder(files);
        const auto r = c.status == 0 ? folder.run_until_started(SIGTERM) : folder.run();
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        // A container that reads is reported on a line of its own first.
        std::string out = r.out;
        if (out.rfind("kestlund: unpacked ", 0) == 0) out.erase(0, out.find('\n') + 1);
        EXPECT_EQ(out.substr(0, c.out_prefix.size()), c.out_prefix) << r.out;
        if (c.status != 0) {
            EXPECT_EQ(r.out.back(), '\n');
        }
    }
}

// The window of process `pid`, as the X server lists it: its line of the
// window tree, or "" when it is not there. Other tests may run the program on
// the same display at the same time, so the title alone does not tell whose
// window it is: the window's _NET_WM_PID does.
std::string window_line(const std::string& title, pid_t pid) {
    const auto tree = testsupport::run_process({"/usr/bin/xwininfo", "-root", "-tree"}, "", {}, 10);
    std::size_t line_start = 0;
    while (line_start < tree.out.size()) {
        std::size_t line_end = tree.out.find('\n', line_start);
        if (line_end == std::string::npos) line_end = tree.out.size();
        const std::string line = tree.out.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        const std::size_t at = line.find("\"" + title + "\"");
        if (at == std::string::npos) continue;
        const std::size_t id_at = line.find("0x");
        if (id_at == std::string::npos) continue;
        const std::string id = line.substr(id_at, line.find(' ', id_at) - id_at);
        const auto prop = testsupport::run_process({"/usr/bin/xprop", "-id", id, "_NET_WM_PID"}, "", {}, 10);
        if (prop.out.find("= " + std::to_string(pid) + "\n") != std::string::npos) return line.substr(at);
    }
    return "";
}

TEST(Executable, OpensItsWindowAndEndsWithZeroOnATermSignal) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ProgramFolder folder(good_files());
    // The child's environment: this one with the program's additions.
    const auto added = program_env(folder.dir);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!added.count(entry.substr(0, entry.find('=')))) env_text.push_back(entry);
    }
    for (const auto& [name, value] : added) env_text.push_back(name + "=" + value);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    char* argv[] = {folder.program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, folder.program.c_str(), nullptr, nullptr, argv, env.data()), 0);

    std::string line;
    for (int i = 0; i < 300 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        line = window_line("The Kestlund Clarion", pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The size of the runtime configuration's window record.
    EXPECT_NE(line.find("800x600"), std::string::npos) << line;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
