#pragma once
// Shared set-up of the newspaper-model tests: content tables served from memory
// or from fixture files, and every singleton and tuning value back to its
// starting state around each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/GameRandom.h"
#include "game/GlobalVars.h"
#include "game/Jukebox.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/WeekManager.h"
#include "game/importers/Table.h"
#include "support/Support.h"
#include "zoro/Zoro.h"

// A sound table naming every sound event of the game, each playing a sound
// named after the event: a recording audio then hears which event played.
inline std::string soundTableOfEvents() {
    std::string table = "Event;Sound;Volume\n";
    for (const auto& id : Sounds::Events()) table += id + ";assets/sounds/" + id + ".wav;0.5\n";
    return table;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        importers::TableText::setFinder([this](const std::string& id) -> std::optional<std::string> {
            const auto it = tables.find(id);
            if (it == tables.end()) return std::nullopt;
            return it->second;
        });
        restore();
    }
    void TearDown() override {
        restore();
        importers::TableText::setFinder({});
    }

    // Serves the fixture file tests/fixtures/game/<file> as table `id`. The path
    // is taken from this header's own place, so it holds whatever environment
    // the test runs in; made normal first, as a test of tests/game/unreached/
    // reaches this header as ".../unreached/../GameTestSupport.h".
    void useFixture(const std::string& id, const std::string& file) {
        const auto folder =
            std::filesystem::path(__FILE__).lexically_normal().parent_path().parent_path() / "fixtures" / "game";
        tables[id] = testsupport::read_file((folder / file).string());
    }

    std::map<std::string, std::string> tables;

private:
    static void restore() {
        GlobalVars::RestoreDefaults();
        GameRandom::setSource({});
        zoro::Zoro::audio.reset();
        Sounds::Reset();
        Jukebox::Reset();
        WeekManager::MAX_NUM_WEEKS = 10;
        WeekManager::Reset();
        Profile::Reset(true);
    }
};
