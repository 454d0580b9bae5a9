/*
 * Tests saving and loading strings by key through the IO system, from the in-memory slot maps down
 * to the slot files on disk. Each test works in a temporary folder, which a replacement native
 * module reports as the preference folder. A slot is read from disk on first use and then served
 * from memory, so the tests build a second IO object over the same folder whenever they want to
 * see what was really written. Other tests cover the prefix of the file names, null arguments,
 * failed writes and broken files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/io/IO.h"
#include "kiln/io/module/IO.h"
#include "kiln/io/native/Slot.h"
#include "support/Support.h"

namespace {

using base::Dynamic;
namespace fs = std::filesystem;

// The native module with its preference folder moved to a folder of the test.
struct TempPrefsModule : kiln::core::native::io::IO {
    TempPrefsModule(kiln::system::io::IO* system, std::string folder)
        : kiln::core::native::io::IO(system), folder(std::move(folder)) {}
    std::string app_path_prefs() override { return folder; }
    std::string folder;
};

// An IO system whose slots live in `folder`; a fresh one has read no slot yet.
std::unique_ptr<kiln::system::io::IO> io_in(const std::string& folder) {
    // The module needs a pointer to its IO system, so the system is built first and its module
    // replaced afterwards. This must happen before the first load or save, which would otherwise
    // use another folder.
    auto io = std::make_unique<kiln::system::io::IO>(nullptr);
    io->module = std::make_shared<TempPrefsModule>(io.get(), folder);
    return io;
}

struct SavedStringTest : ::testing::Test {
    // The trailing slash matters, since file() and the expected save path simply append the file
    // name.
    std::string prefs = testsupport::temp_dir() + "/";
    std::string file(const std::string& name) const { return prefs + name; }
};

TEST_F(SavedStringTest, RoundTripsThroughTheSlotFiles) {
    // Seven saves but six distinct keys, as "name" appears twice. The two equal greetings, the
    // empty key, the empty value and the characters used by the slot format itself are there to
    // test the encoding.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"name", "Grüße aus Kestlund"},
        {"motto", "Grüße aus Kestlund"},
        {"日本", "雪 ❄ 🎺"},
        {"empty", ""},
        {"", "an empty key"},
        {"name", "Ünter den Linden"},
        {"symbols", "%y3:R0bh+/= \t\n"},
    };
    {
        // The inner scope ends this IO object, so the loads below cannot be answered from its
        // memory.
        auto io = io_in(prefs);
        for (const auto& [k, v] : entries) EXPECT_TRUE(io->string_save(k, v, 3));
        EXPECT_TRUE(io->string_save("other slot", "x", -2));
        EXPECT_EQ(io->string_save_path(3), prefs + "slot.3");
    }
    EXPECT_TRUE(fs::exists(file("slot.3")));
    EXPECT_TRUE(fs::exists(file("slot.-2")));

    auto io = io_in(prefs);
    EXPECT_EQ(io->string_load("name", 3), Dynamic("Ünter den Linden"));  // the later save won
    EXPECT_EQ(io->string_load("motto", 3), Dynamic("Grüße aus Kestlund"));
    EXPECT_EQ(io->string_load("日本", 3), Dynamic("雪 ❄ 🎺"));
    EXPECT_EQ(io->string_load("empty", 3), Dynamic(""));
    EXPECT_EQ(io->string_load("", 3), Dynamic("an empty key"));
    EXPECT_EQ(io->string_load("symbols", 3), Dynamic("%y3:R0bh+/= \t\n"));
    EXPECT_EQ(io->string_slots_sync(3).size(), 6u);
    // Slots are separate: this key was saved only in slot -2, so slot 3 answers null.
    EXPECT_TRUE(io->string_load("other slot", 3).is_null());
    EXPECT_EQ(io->string_load("other slot", -2), Dynamic("x"));
}

TEST_F(SavedStringTest, WritesExactlyTheSavedEntriesOfItsOwnSlot) {
    auto io = io_in(prefs);
    EXPECT_TRUE(io->string_load("a").is_null());
    EXPECT_FALSE(fs::exists(file("slot.0")));  // loading writes nothing

    ASSERT_TRUE(io->string_save("a", "b"));
    EXPECT_EQ(testsupport::read_file(file("slot.0")), "Ynk4OllRJTNEJTNEeTg6WWclM0QlM0Ro");
    ASSERT_TRUE(io->string_save("c", "b", 1));
    // The text before Base64 shows the layout: the stored key Yw== is escaped to Yw%3D%3D, and the
    // length in front of it counts those 8 characters.
    EXPECT_EQ(testsupport::read_file(file("slot.1")), kiln::native::base64_encode("by8:Yw%3D%3Dy8:Yg%3D%3Dh"));
    // "c" was saved first, yet "a" comes first in the file, so the order of saving does not show.
    // The second "b" is written as a reference to the first one.
    ASSERT_TRUE(io->string_save("a", "b", 1));
    EXPECT_EQ(testsupport::read_file(file("slot.1")), "Ynk4OllRJTNEJTNEeTg6WWclM0QlM0R5ODpZdyUzRCUzRFIxaA==");
    EXPECT_EQ(testsupport::read_file(file("slot.0")), "Ynk4OllRJTNEJTNEeTg6WWclM0QlM0Ro");

    // The in-memory map holds the stored forms.
    EXPECT_EQ(io->string_slots_sync(0), (kiln::native::SlotStrings{{"YQ==", "Yg=="}}));
}

TEST_F(SavedStringTest, APrefixChangeNamesLaterFilesButRereadsNoSlot) {
    // Written by hand before any IO object exists, so that slot 5 has content only under the
    // prefix "save".
    testsupport::write_file(file("save.5"), kiln::native::base64_encode("by8:YQ%3D%3Dy8:eA%3D%3Dh"));
    auto io = io_in(prefs);
    ASSERT_TRUE(io->string_save("k", "v"));
    io->string_save_prefix = "save";
    EXPECT_EQ(io->string_load("a", 5), Dynamic("x"));  // slot 5 is first read now, from save.5
    EXPECT_EQ(io->string_load("k"), Dynamic("v"));     // slot 0 stays as it was in memory
    // The save goes to save.0, because the prefix is looked up at each write. The file slot.0
    // keeps its single entry "k".
    ASSERT_TRUE(io->string_save("k2", "v2"));
    EXPECT_EQ(io_in(prefs)->string_slots_sync(0).size(), 1u);  // slot.0 was not written again
    EXPECT_TRUE(fs::exists(file("save.0")));
    io->string_save_prefix = "slot";
    EXPECT_EQ(io_in(prefs)->string_slots_sync(0).size(), 1u);
}

TEST_F(SavedStringTest, ANullKeyOrValueChangesNothing) {
    auto io = io_in(prefs);
    ASSERT_TRUE(io->string_save("a", "b"));
    // Comparing the file's content before and after shows that a refused save does not rewrite it.
    const std::string before = testsupport::read_file(file("slot.0"));
    for (const auto& [key, value] :
         std::vector<std::pair<Dynamic, Dynamic>>{{nullptr, "v"}, {"k", nullptr}, {Dynamic::absent(), "v"}}) {
        try {
            io->string_save(key, value);
            // ADD_FAILURE lets the loop go on to the remaining pairs, where FAIL would end the
            // test.
            ADD_FAILURE() << "saved a null";
        } catch (const kiln::api::DebugError& e) {
            EXPECT_EQ(e.kind(), kiln::api::DebugErrorKind::null_assertion);
            EXPECT_EQ(e.text(), "_string was null");
        }
    }
    EXPECT_THROW(io->string_load(nullptr), kiln::api::DebugError);
    // Still one entry, so the null check comes before the map is changed: key "k" was not left
    // behind without a value.
    EXPECT_EQ(io->string_slots_sync(0).size(), 1u);
    EXPECT_EQ(testsupport::read_file(file("slot.0")), before);
}

TEST_F(SavedStringTest, AFailedWriteKeepsTheValueForTheNextSave) {
    const std::string later = prefs + "made-later/";
    auto io = io_in(later);
    // The folder does not exist yet, so the write fails and the save returns false, but the entry
    // is already in memory.
    EXPECT_FALSE(io->string_save("first", "1"));
    EXPECT_EQ(io->string_load("first"), Dynamic("1"));
    fs::create_directory(later);
    // A save writes the whole slot and not just the new entry, so this one also brings "first" to
    // disk.
    EXPECT_TRUE(io->string_save("second", "2"));
    auto fresh = io_in(later);
    EXPECT_EQ(fresh->string_load("first"), Dynamic("1"));
    EXPECT_EQ(fresh->string_load("second"), Dynamic("2"));
}

TEST_F(SavedStringTest, UnreadableAndBrokenSlotFiles) {
    testsupport::write_file(file("slot.1"), "");
    testsupport::write_file(file("slot.2"), "not base64!");
    testsupport::write_file(file("slot.3"), kiln::native::base64_encode("by1:a"));  // cut short
    // A folder with the slot's file name makes opening it as a file fail, even when the tests run
    // with full rights.
    fs::create_directory(file("slot.4"));
    auto io = io_in(prefs);
    EXPECT_TRUE(io->string_slots_sync(1).empty());
    EXPECT_TRUE(io->string_slots_sync(4).empty());  // cannot be opened as a file: an empty slot
    EXPECT_THROW(io->string_load("a", 2), kiln::types::Error);
    EXPECT_THROW(io->string_slots_sync(3), kiln::types::Error);
    // A broken slot is not taken as empty, so a save cannot overwrite it unseen.
    EXPECT_THROW(io->string_save("a", "b", 2), kiln::types::Error);
    EXPECT_EQ(testsupport::read_file(file("slot.2")), "not base64!");
    // The failed reads left no entry for slot 2 in memory. An empty map kept there would make the
    // next save succeed and replace the broken file.
    EXPECT_EQ(io->string_slots.count(2), 0u);
}

}  // namespace
