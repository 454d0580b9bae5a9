// The game object: the configuration it amends, its start-up over a headless
// engine, the re-layout on resize, and the tuning values reader.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

#include <limits>

#include "BuiltAssets.h"
#include "ShellSupport.h"
#include "base/Json.h"
#include "game/GlobalVars.h"
#include "game/Main.h"
#include "game/Pack.h"
#include "game/TuningValues.h"
#include "game/importers/Table.h"
#include "game/utility/Resolution.h"
#include "prism/Color.h"
#include "prism/Renderer.h"
#include "zoro/States.h"

using base::Dynamic;
using game::Main;

namespace {

// The engine's configuration as the core hands it over, with a runtime record.
Dynamic engine_config(const std::string& runtime) {
    // The runtime text is spliced in as raw JSON, so it must be a complete value such as {}. The
    // window and render records after it hold the values that a test expects back wherever the
    // runtime record stays silent.
    return base::json::parse(R"({"runtime": )" + runtime + R"(,
        "window": {"width": 960, "height": 640, "fullscreen": false, "borderless": false, "resizable": true,
                   "title": "zoro app"},
        "render": {"opengl": {"major": 3, "minor": 2, "profile": 1}},
        "preload": {"bytes": [{"id": "first.bin"}]}})");
}

// Flattens the window record into one string, so that a table row can state the whole outcome.
// Since the flags print as words, a row also shows that a flag given as the number 1 comes out as
// true.
std::string window_of(const Dynamic& c) {
    const Dynamic w = c.get("window");
    return w.get("width").to_string() + "x" + w.get("height").to_string() + " fullscreen " +
           w.get("fullscreen").to_string() + " borderless " + w.get("borderless").to_string() + " resizable " +
           w.get("resizable").to_string();
}

// The profile prints as a number here: the base configuration holds 1, and the runtime name
// "compatibility" turns it into 0.
std::string opengl_of(const Dynamic& c) {
    const Dynamic gl = c.get("render").get("opengl");
    return gl.get("major").to_string() + "." + gl.get("minor").to_string() + " profile " +
           gl.get("profile").to_string();
}

}  // namespace

TEST(Main, ConfigTakesTheRuntimeWindowAndOpenGLRecords) {
    struct Case {
        const char* runtime;
        const char* window;
        const char* opengl;
    };
    // Each row pairs a runtime record with the whole result, so keys that must stay untouched are
    // checked too. For a flag, 1 counts as true, while 2 and -1 leave it false. The version part
    // 2.9 is cut to 2. A record that is no object, such as "big" or 3, changes nothing.
    const Case cases[] = {
        {"{}", "960x640 fullscreen false borderless false resizable true", "3.2 profile 1"},
        {R"({"window": {"width": 1280, "height": 720}})", "1280x720 fullscreen false borderless false resizable true",
         "3.2 profile 1"},
        {R"({"window": {"fullscreen": true, "borderless": 1, "resizable": 1.7}})",
         "960x640 fullscreen true borderless true resizable true", "3.2 profile 1"},
        {R"({"window": {"fullscreen": 2, "borderless": -1, "resizable": false}})",
         "960x640 fullscreen false borderless false resizable false", "3.2 profile 1"},
        {R"({"window": {"fullscreen": 0}, "opengl": {"major": 2.9, "minor": 1, "profile": "compatibility"}})",
         "960x640 fullscreen false borderless false resizable true", "2.1 profile 0"},
        {R"({"opengl": {"profile": "Core"}})", "960x640 fullscreen false borderless false resizable true",
         "3.2 profile 1"},
        {R"({"opengl": {"profile": "compatibility"}})", "960x640 fullscreen false borderless false resizable true",
         "3.2 profile 0"},
        {R"({"window": "big", "opengl": 3})", "960x640 fullscreen false borderless false resizable true",
         "3.2 profile 1"},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps one row's configuration from reaching the next.
        Main main;
        const Dynamic out = main.config(engine_config(c.runtime));
        EXPECT_EQ(window_of(out), c.window) << c.runtime;
        EXPECT_EQ(opengl_of(out), c.opengl) << c.runtime;
    }

    // A size that is no positive whole number would open a window of a pixel:
    // an error that names the key.
    for (const char* bad : {R"({"width": 0})", R"({"width": 1280.9})", R"({"height": -720})", R"({"height": "720"})",
                            R"({"height": true})", R"({"width": null})", R"({"width": 1e300})"}) {
        Main main;
        // Each bad record holds just one key, so finding "width" in its text is enough to tell
        // which name the error must carry.
        const std::string key = std::string(bad).find("width") != std::string::npos ? "width" : "height";
        try {
            main.config(engine_config(std::string(R"({"window": )") + bad + "}"));
            // ADD_FAILURE notes the failure and lets the loop go on to the remaining records,
            // where FAIL would leave the test.
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The rest of the message is free to vary.
            EXPECT_EQ(std::string(e.what()).rfind("config.json: window." + key + " must be a positive whole number", 0),
                      0u)
                << e.what();
        }
    }

    // A version part no driver has, or none at all, would reach the driver
    // clamped or wrapped ("OpenGL 2147483647.1", "OpenGL 2.-1"): an error that
    // names the key.
    for (const char* bad : {R"({"major": 1e300})", R"({"minor": -1})", R"({"major": "two"})", R"({"minor": true})",
                            R"({"major": 100})"}) {
        Main main;
        const std::string key = std::string(bad).find("major") != std::string::npos ? "major" : "minor";
        try {
            main.config(engine_config(std::string(R"({"opengl": )") + bad + "}"));
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::runtime_error& e) {
            // The prefix stops before the upper limit, so the limit can change without touching
            // this test as long as 100 stays above it.
            EXPECT_EQ(std::string(e.what()).rfind("config.json: opengl." + key + " must be a number from 0 up to", 0),
                      0u)
                << e.what();
        }
    }

    // Below the design size of 480x270 the screens do not fit: refused, and
    // the design size itself is taken.
    for (const char* small : {R"({"width": 479, "height": 600})", R"({"width": 800, "height": 1})"}) {
        Main main;
        // Only one side is too small in each record: 479 is one pixel short of the width, and 1 is
        // far below the height of 270. The error can therefore name just one key.
        const std::string key = std::string(small).find("479") != std::string::npos ? "width" : "height";
        try {
            main.config(engine_config(std::string(R"({"window": )") + small + "}"));
            ADD_FAILURE() << small << " was taken";
        } catch (const std::runtime_error& e) {
            // Here the whole message is compared, with the limit, the design size and the refused
            // value.
            EXPECT_EQ(std::string(e.what()),
                      "config.json: window." + key + " must be at least " + (key == "width" ? "480" : "270") +
                          " pixels (the design size is 480x270), not " + (key == "width" ? "479" : "1"));
        }
    }
    {
        Main main;
        EXPECT_EQ(window_of(main.config(engine_config(R"({"window": {"width": 480, "height": 270}})"))),
                  "480x270 fullscreen false borderless false resizable true");
    }

    Main main;
    Dynamic config = engine_config(R"({"window": {"title": "Other", "tween_scale": 3}})");
    // Starting from 2 tells the outcomes apart: 1 means that config wrote the value, 2 that it did
    // nothing, and 3 that it took the runtime's number.
    GlobalVars::TWEEN_SCALE = 2;
    config = main.config(config);
    EXPECT_EQ(config.get("window").get("title"), Dynamic("The Kestlund Clarion"));
    EXPECT_EQ(GlobalVars::TWEEN_SCALE, 1.0) << "only the member's presence counts";
    // The container is appended after the entry already there, so both the kept entry and the
    // order are checked.
    EXPECT_EQ(base::json::stringify(config.get("preload").get("bytes")),
              R"([{"id":"first.bin"},{"id":"assets/data.parcel"}])");
    // This test has no fixture to clean up after it, and the changed global would carry over into
    // later tests.
    GlobalVars::RestoreDefaults();
}

TEST(Main, ArIsTheGreatestCommonDivisor) {
    Main main;
    struct Case {
        int a, b, gcd;
    };
    // For 1920 and 1080 Euclid's remainders run 840, 240, 120, 0, which gives 120. The last pair
    // is special: the lowest int divided by -1 does not fit an int, so a plain % on it is
    // undefined in C++. Its expected result of -1 also shows that the sign is not always made
    // positive.
    for (const Case c : {Case{12, 18, 6}, Case{7, 0, 7}, Case{0, 5, 5}, Case{1920, 1080, 120}, Case{-12, 18, 6},
                         Case{std::numeric_limits<int>::min(), -1, -1}})
        EXPECT_EQ(main.ar(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

namespace {

class Startup : public ::testing::Test {
protected:
    // The start leaves process-wide state behind. Clearing it here rather than at the end of a
    // test also covers a test that stops early on a failed ASSERT or an exception.
    void TearDown() override {
        importers::TableText::setFinder({});
        game::utility::Resolution::m_instance.reset();
        GlobalVars::RestoreDefaults();
    }
};

// What the start reads of the built container (its sounds left out: the
// shell has no audio), with `changed` put in: an item's new text, or nothing
// to take the item out.
std::vector<std::pair<std::string, std::string>> builtItems(
    const std::map<std::string, std::optional<std::string>>& changed = {}) {
    std::vector<std::pair<std::string, std::string>> out;
    const PackContainer& pack = builtassets::container();
    for (const auto& [path, view] : pack.items) {
        const std::string ext = game::Pack::extension_of(path);
        if (ext == "ogg" || ext == "wav") continue;
        // There are three outcomes: a path not named in `changed` keeps its built text, one with a
        // text gets that text, and one with nothing matches neither branch and is left out. A path
        // the container does not hold is ignored, so this cannot add items.
        const auto change = changed.find(path);
        if (change == changed.end())
            out.emplace_back(path, builtassets::item_text(pack, path));
        else if (change->second)
            out.emplace_back(path, *change->second);
    }
    return out;
}

}  // namespace

TEST_F(Startup, ReadyUnpacksTheContainerChecksTheTablesAndStartsWithoutScreens) {
    shelltest::Shell shell;
    shell.add_container("assets/data.parcel",
                        builtItems({{"assets/documents/variables.json",
                                     R"({"variables": {"starting_papers": 12.9, "state": "intro"}})"}}));
    Main main;
    main.ready();

    const auto& clear = *zoro::Zoro::renderer->clear_color;
    // The colour parts are stored as fractions of 1. Scaling back by 255 may miss the whole number
    // by a rounding step, which EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(clear.r * 255, 25);
    EXPECT_DOUBLE_EQ(clear.g * 255, 22);
    EXPECT_DOUBLE_EQ(clear.b * 255, 15);
    ASSERT_TRUE(game::utility::Resolution::get_ratio());
    ASSERT_TRUE(main.m_screenStates);
    EXPECT_TRUE(game::ParcelManager::SPLASH_BUNDLE);
    // The content readers find their tables among the unpacked texts.
    EXPECT_TRUE(importers::TableText::find("assets/documents/sounds.csv"));

    game::loadVariables();
    // The document put into the container says 12.9, so the fraction is cut off and not rounded up
    // to 13.
    EXPECT_EQ(GlobalVars::STARTING_PAPERS, 12);

    // A resize re-initialises the mapping before the screens re-lay out.
    main.onwindowsized(Dynamic::map({{"type", 5}, {"event", Dynamic::map({{"x", 1920}, {"y", 1080}})}}));
    // The window is four times the design size of 480x270, and half of its width of 1920 is 960.
    EXPECT_EQ(game::utility::Resolution::get_ratio()->x, 4);
    EXPECT_EQ(game::utility::Resolution::PercentageToPos(50, 50)->x, 960);
}

TEST_F(Startup, ABrokenOrMissingContentTableStopsTheStartWithItsReadersMessage) {
    {
        // The inner block destroys the first shell and game object before the second start builds
        // its own.
        shelltest::Shell shell;
        shell.add_container(
            "assets/data.parcel",
            builtItems({{"assets/documents/journalists.csv", "Name;Alignment;Suspicion;Perks\nAnna;1\n"}}));
        Main main;
        try {
            main.ready();
            FAIL() << "a broken table";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("JournalistCSVImporter:: assets/documents/journalists.csv", 0), 0u)
                << e.what();
        }
    }
    shelltest::Shell shell;
    shell.add_container("assets/data.parcel", builtItems({{"assets/documents/sounds.csv", std::nullopt},
                                                          {"assets/documents/variables.json", std::nullopt}}));
    Main main;
    // Two documents are missing, and only the kind of the error is checked, not which of them
    // stopped the start.
    EXPECT_THROW(main.ready(), std::runtime_error);
    // Without the tuning values the reader says which document it lacks.
    try {
        game::loadVariables();
        FAIL() << "no tuning values";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The tuning values assets/documents/variables.json are not loaded");
    }
}
