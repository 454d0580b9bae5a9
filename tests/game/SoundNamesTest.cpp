// One spelling for each sound: every sound the game's code plays by name, and
// every playlist track of the screens, is loaded by the bundle of the screen
// that plays it; and one road for a sound effect: the live rooms play their
// effects as events of the sound table, naming a sound only for music.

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
    // Music is played by track name (the playlists, the desk's tracks); an
    // effect played by name would bypass the table's volume.
    const std::set<std::string> music{"menu_music", "projector", "night_desk", "kestlund_3", "last_edition"};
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
        const bool unreached = entry.path().parent_path().filename() == "unreached";
        for (std::sregex_iterator m(text.begin(), text.end(), played), end; m != end; ++m, ++found) {
            const std::string sound = (*m)[1].str();
            const std::string file = entry.path().filename().string();
            EXPECT_TRUE(loaded.count(sound)) << file << " plays \"" << sound << "\", which its bundle does not load";
            EXPECT_TRUE(unreached || music.count(sound))
                << file << " plays the effect \"" << sound << "\" by name, not through the sound table";
        }
    }
    EXPECT_GE(found, 3) << "the scan found the play calls";

    // The playlists' tracks.
    EXPECT_TRUE(menu.count("menu_music"));
    for (const char* track : {"projector", "night_desk", "kestlund_3", "last_edition"})
        EXPECT_TRUE(desk.count(track)) << track;
}

}  // namespace
