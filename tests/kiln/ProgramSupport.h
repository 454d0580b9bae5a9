#pragma once
// Runs the real program in a folder of its own, as it ships: a copy of the
// executable beside its start-up files and the built asset container.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/Packer.h"
#include "support/Support.h"

namespace programtest {

namespace fs = std::filesystem;

// What the program's runs add to this environment: a preference folder of
// their own, and no leak check at exit. The GL driver is unloaded when the
// window system closes, so what it keeps until then shows as a leak from an
// unknown module that no suppression can name; these tests are about exit
// statuses and messages, and our own code's leaks are checked in-process by
// the unit and gl tests.
inline std::map<std::string, std::string> program_env(const std::string& dir) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The message box of a fatal error is written to a file of the run's own
    // instead of waiting on the display for a click.
    return {{"XDG_DATA_HOME", dir + "/prefs"},
            {"KILN_FATAL_MESSAGE_LOG", dir + "/message-box.log"},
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
        return testsupport::run_process_until(
            {program}, testsupport::temp_dir(), program_env(dir), [prefs] { return fs::is_directory(prefs); }, signal,
            60);
    }
};

inline const char* const kContainer = "assets/data.parcel";

// The asset container the build packs, beside the program as it ships.
inline std::string built_container() {
    return testsupport::read_file((fs::path(testsupport::binary_dir()).parent_path() / kContainer).string());
}

inline std::map<std::string, std::string> good_files() {
    return {{"config.json", testsupport::read_file(testsupport::fixture("kiln/config.json"))},
            {"manifest", testsupport::read_file(testsupport::fixture("kiln/manifest"))},
            {kContainer, built_container()}};
}

// The text of one item of the built container.
inline std::string built_item(const std::string& path) {
    const std::string built = built_container();
    PackContainer pack = Packer::uncompress_pack(base::Bytes(std::vector<std::uint8_t>(built.begin(), built.end())));
    return pack.items.at(path)->buffer->to_string();
}

// The built container with one item's text replaced, or without the item.
inline std::string container_with(const std::string& path, const std::optional<std::string>& text) {
    const std::string built = built_container();
    PackContainer pack = Packer::uncompress_pack(base::Bytes(std::vector<std::uint8_t>(built.begin(), built.end())));
    if (text)
        pack.items[path] = Packer::item_of(*text);
    else
        pack.items.erase(path);
    return Packer::compress_pack(pack)->to_string();
}

}  // namespace programtest
