/*
 * Runs the real native loop over temporary folders and compares the file records it delivers with
 * an exact, ordered list. Each test hands watch_through_loop a script of actions, each with the
 * number of records it should cause. The loop's callback both collects records and starts the next
 * action, so an action begins only when everything expected so far has arrived. A quiet period at
 * the end catches surplus records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kiln/Runtime.h"
#include "kiln/io/module/IO.h"
#include "kiln/io/native/FileWatch.h"
#include "support/Support.h"

namespace {

using base::Dynamic;
namespace fs = std::filesystem;

// A file record as "<kind> <path relative to the watched folder>".
using WatchSeen = std::vector<std::string>;

struct Action {
    std::function<void()> run;
    std::size_t records;  // how many file records it should cause
};

// Runs the real native loop with `folder` watched from the ready record on.
// Each action runs on a pass once the records of the actions before it have
// arrived; after the last, a few more passes show that nothing else comes.
WatchSeen watch_through_loop(const std::string& folder, const std::vector<Action>& actions) {
    kiln::core::native::io::IO module(nullptr);
    WatchSeen seen;
    // awaited is a running total over all started actions, compared with everything seen so far.
    // In the second test the counts 1, 2, 1, 0, 2, 1 raise it to 1, 3, 4, 4, 6 and 7, and seven
    // strings are expected at the end.
    std::size_t next = 0, awaited = 0;
    int quiet_passes = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    kiln_init(
        [&](const Dynamic& rec) {
            const auto type = rec.get_int("type", -1);
            if (type == 2) module.watch_add(folder);
            if (type == 14) {
                const Dynamic file = rec.get("file");
                EXPECT_GT(file.get_float("timestamp", 0), 0);
                std::string path = file.get_string("path", "");
                // The slash is part of the prefix, so a sibling folder whose name merely begins
                // the same is not shortened. A path outside the folder stays whole and shows up in
                // the comparison.
                if (path.rfind(folder + "/", 0) == 0) path = path.substr(folder.size() + 1);
                seen.push_back(std::to_string(file.get_int("type", -1)) + " " + path);
            }
            // Only type 3 records, the loop's passes, move the script on; a file record has been
            // stored above and leaves here.
            if (type != 3) return;
            // Tested before the script, so a record that never comes ends in a failure instead of
            // an endless loop.
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the watch went quiet";
                kiln_shutdown();
            } else if (next < actions.size() && seen.size() >= awaited) {
                awaited += actions[next].records;
                actions[next++].run();
            } else if (next == actions.size() && seen.size() >= awaited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // Twenty passes of at least 5 ms give a late record about 100 ms to land in seen
                // and break the comparison. The equality test makes this shutdown happen once even
                // if more passes follow.
                if (++quiet_passes == 20) kiln_shutdown();
            }
        },
        Dynamic::map({{"has_loop", true}}));
    EXPECT_TRUE(module.watch_remove(folder));
    return seen;
}

// Mode "a" creates a missing file, so an empty text causes a creation and no write. The ASSERT
// leaves only this helper, not the calling test.
void append(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

TEST(Watch, AWatchedFolderReportsCreateModifyAndRemove) {
    const std::string dir = testsupport::temp_dir();
    const std::string file = dir + "/notes.txt";
    const WatchSeen seen = watch_through_loop(dir, {
                                                       {[&] { append(file, ""); }, 1},
                                                       // Many writes before the next pass are one change.
                                                       {[&] {
                                                            for (int i = 0; i < 5; ++i) append(file, "line\n");
                                                        },
                                                        1},
                                                       {[&] { fs::remove(file); }, 1},
                                                   });
    EXPECT_EQ(seen, (WatchSeen{"3 notes.txt", "1 notes.txt", "2 notes.txt"}));
    EXPECT_FALSE(kiln::native::filewatch_running());
}

TEST(Watch, MovesAndNewFoldersBelowTheWatchedOne) {
    const std::string dir = testsupport::temp_dir();
    const std::string outside = testsupport::temp_dir();
    testsupport::write_file(outside + "/incoming.png", "png");
    testsupport::write_file(dir + "/old name", "x");
    const WatchSeen seen =
        watch_through_loop(dir, {
                                    {[&] { fs::rename(outside + "/incoming.png", dir + "/incoming.png"); }, 1},
                                    {[&] { fs::rename(dir + "/old name", dir + "/new name"); }, 2},
                                    {[&] { fs::rename(dir + "/new name", outside + "/gone"); }, 1},
                                    // Folders themselves are not reported, the files in them are.
                                    {[&] { fs::create_directories(dir + "/sub/deeper"); }, 0},
                                    {[&] { testsupport::write_file(dir + "/sub/deeper/level.json", "{}"); }, 2},
                                    {[&] { fs::remove_all(dir + "/sub"); }, 1},
                                });
    // A rename inside the folder is a removal followed by a creation, while a move across its
    // border gives just one of the two. The file in sub/deeper is reported although both folders
    // were made after the watch began, so new folders are picked up at every depth.
    EXPECT_EQ(seen, (WatchSeen{"3 incoming.png", "2 old name", "3 new name", "2 new name", "3 sub/deeper/level.json",
                               "1 sub/deeper/level.json", "2 sub/deeper/level.json"}));
}

}  // namespace
