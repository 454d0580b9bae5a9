/*
 * Checks that the engine's io object passes string slots and URLs on to the platform it reaches
 * through core->app, and that it gives up quietly once that pointer is null. The fixture builds
 * the whole chain, from a native module writing to a temporary folder up to the engine core.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/Kiln.h"
#include "kiln/io/IO.h"
#include "kiln/io/module/IO.h"
#include "kiln/io/native/IO.h"
#include "support/Support.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/IO.h"

namespace {

// The native module with its preference folder moved to a folder of the test.
struct TempPrefsModule : kiln::core::native::io::IO {
    TempPrefsModule(kiln::system::io::IO* system, std::string folder)
        : kiln::core::native::io::IO(system), folder(std::move(folder)) {}
    std::string app_path_prefs() override { return folder; }
    std::string folder;
};

// The opener in the test captures nothing, so it needs a place outside the test to record URLs.
std::vector<std::string> opened;

// An engine core on a platform core whose io system keeps its slots in a
// folder of the test.
struct IOFacade : ::testing::Test {
    kiln::Kiln platform;
    std::shared_ptr<zoro::Core> core =
        std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), base::Dynamic::map());
    zoro::IO io{core.get()};

    IOFacade() {
        // The io system must exist before its module, which is handed a pointer to it.
        platform.io = std::make_shared<kiln::system::io::IO>(&platform);
        platform.io->module = std::make_shared<TempPrefsModule>(platform.io.get(), testsupport::temp_dir() + "/");
        core->app = &platform;
    }
};

TEST_F(IOFacade, SavedStringsGoThroughThePlatformSlotsWithSlotZeroByDefault) {
    EXPECT_FALSE(io.string_load("editor").has_value());
    EXPECT_TRUE(io.string_save("editor", "Grüße aus Kestlund"));
    EXPECT_TRUE(io.string_save("editor", "slot five", 5));
    EXPECT_EQ(io.string_load("editor"), "Grüße aus Kestlund");
    EXPECT_EQ(io.string_load("editor", 0), "Grüße aus Kestlund");
    EXPECT_EQ(io.string_load("editor", 5), "slot five");
    // Reads the slot from the platform's side, so the facade can't pass by keeping the strings to
    // itself.
    EXPECT_EQ(platform.io->string_load(base::Dynamic("editor"), 0), base::Dynamic("Grüße aus Kestlund"));
}

TEST_F(IOFacade, UrlsReachThePlatformOpenerAndNothingHappensWithoutAPlatform) {
    // The opener is shared by the whole process, so it is put back before the final check.
    const kiln::native::UrlOpener saved = kiln::native::kiln_url_opener();
    kiln::native::kiln_url_opener() = [](const char* url) {
        opened.emplace_back(url);
        return 0;
    };
    io.url_open("https://example.org/kestlund");
    // An empty URL must not reach the opener; the list at the end holds one entry.
    io.url_open("");
    core->app = nullptr;
    io.url_open("https://example.org/never");
    EXPECT_FALSE(io.string_save("editor", "x"));
    EXPECT_FALSE(io.string_load("editor").has_value());
    kiln::native::kiln_url_opener() = saved;
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/kestlund"});
}

}  // namespace
