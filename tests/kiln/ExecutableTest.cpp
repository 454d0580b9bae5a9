#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>

#include "base/Json.h"
#include "support/Support.h"

namespace fs = std::filesystem;

namespace {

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
        return testsupport::run_process(prefix, testsupport::temp_dir(), {{"XDG_DATA_HOME", dir + "/prefs"}}, 60);
    }
    // Runs the program and sends it `signal` once it has made its preference folder.
    testsupport::ProcessResult run_until_started(int signal) const {
        const std::string prefs = dir + "/prefs/org.kestlund/clarion";
        return testsupport::run_process_until({program}, testsupport::temp_dir(), {{"XDG_DATA_HOME", dir + "/prefs"}},
                                              [prefs] { return fs::is_directory(prefs); }, signal, 60);
    }
};

std::map<std::string, std::string> good_files() {
    return {{"config.json", testsupport::read_file(testsupport::fixture("kiln/config.json"))},
            {"manifest", testsupport::read_file(testsupport::fixture("kiln/manifest"))}};
}

TEST(Executable, EndsWithZeroAfterTheQuitRequestOfATermSignal) {
    ProgramFolder folder(good_files());
    // SDL turns the signal into its quit event; the wrapper passes the program's status on.
    const auto r = folder.run_until_started(SIGTERM);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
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

}  // namespace
