// One spelling for each sound: every sound the game's code plays by name, and
// every playlist track of the screens, is loaded by the bundle of the screen
// that plays it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "base/Json.h"
#include "game/ParcelManager.h"
#include "support/Support.h"

namespace {

namespace fs = std::filesystem;
using game::ParcelManager;

// The names the audio system holds once a load list is loaded.
std::set<std::string> sounds_of(const std::string& list) {
    std::set<std::string> names;
    const base::Dynamic sounds = base::json::parse(list).get("sounds");
    for (std::size_t i = 0; sounds.is_array() && i < sounds.size(); ++i)
        names.insert(sounds.at(i).get_string("name", ""));
    return names;
}

TEST(SoundNames, EverySoundPlayedByNameIsLoadedByItsScreensBundle) {
    const std::set<std::string> menu = sounds_of(ParcelManager::MENU_LOAD_LIST);
    const std::set<std::string> desk = sounds_of(ParcelManager::DESK_LOAD_LIST);

    // A literal sound name handed straight to a play call.
    const std::regex played(R"re(\b(?:play|playEffect|playEngineSound)\(\s*"([^"]*)")re");
    int found = 0;
    const fs::path root = fs::path(testsupport::source_dir()) / "src" / "game";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string text = testsupport::read_file(entry.path().string());
        // The menu loads its own list; every other screen that plays sounds
        // (the intro, the desk and its components, the coffee break, the
        // endings) loads the desk list.
        const bool onMenu = entry.path().filename() == "MenuState.cpp";
        const std::set<std::string>& loaded = onMenu ? menu : desk;
        for (std::sregex_iterator m(text.begin(), text.end(), played), end; m != end; ++m, ++found)
            EXPECT_TRUE(loaded.count((*m)[1].str())) << entry.path().filename().string() << " plays \"" << (*m)[1].str()
                                                     << "\", which its bundle does not load";
    }
    EXPECT_GT(found, 5) << "the scan found the play calls";

    // The playlists' tracks.
    EXPECT_TRUE(menu.count("menu_music"));
    for (const char* track : {"projector", "night_desk", "kestlund_3", "last_edition"})
        EXPECT_TRUE(desk.count(track)) << track;
}

}  // namespace
