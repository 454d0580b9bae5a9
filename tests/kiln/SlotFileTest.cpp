#include <gtest/gtest.h>

#include <filesystem>

#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/io/native/Slot.h"
#include "support/Support.h"

using base::Dynamic;
using namespace kiln::native;

namespace {

// The stored form of a map given in plain text, as the IO system keeps it.
SlotStrings stored(std::initializer_list<std::pair<const char*, const char*>> plain) {
    SlotStrings out;
    for (const auto& [k, v] : plain) out[slot_encode(k)] = slot_encode(v);
    return out;
}

TEST(SlotFile, SerialisesAsTheFormatShows) {
    EXPECT_EQ(slot_serialize({{"ab", "cd"}}), "by2:aby2:cdh");
    EXPECT_EQ(slot_serialize({}), "bh");
    // Base64 padding is escaped and counted in its escaped length.
    EXPECT_EQ(slot_serialize(stored({{"a", "b"}})), "by8:YQ%3D%3Dy8:Yg%3D%3Dh");
    // A repeated text becomes a reference to its first writing, keys and values counted alike.
    EXPECT_EQ(slot_serialize(stored({{"a", "b"}, {"c", "b"}})), "by8:YQ%3D%3Dy8:Yg%3D%3Dy8:Yw%3D%3DR1h");
    EXPECT_EQ(slot_serialize({{"k", "k"}}), "by1:kR0h");
    // Only letters, digits and "-_." stay as they are.
    EXPECT_EQ(slot_serialize({{"a b+/=~", "-_.\xC3\xA9"}}), "by17:a%20b%2B%2F%3D%7Ey9:-_.%C3%A9h");
}

TEST(SlotFile, FilesMatchTheExamplesByteForByte) {
    const std::string dir = testsupport::temp_dir();
    ASSERT_TRUE(slot_file_write(dir, 0, stored({{"a", "b"}})));
    EXPECT_EQ(testsupport::read_file(dir + "/slot.0"), "Ynk4OllRJTNEJTNEeTg6WWclM0QlM0Ro");

    ASSERT_TRUE(slot_file_write(dir + "/", 1, stored({{"a", "b"}, {"c", "b"}})));
    EXPECT_EQ(testsupport::read_file(dir + "/slot.1"), "Ynk4OllRJTNEJTNEeTg6WWclM0QlM0R5ODpZdyUzRCUzRFIxaA==");
    // Writing slot 1 left slot 0 alone; another prefix names another file.
    EXPECT_EQ(testsupport::read_file(dir + "/slot.0"), "Ynk4OllRJTNEJTNEeTg6WWclM0QlM0Ro");
    ASSERT_TRUE(slot_file_write(dir, 0, {}, "save"));
    EXPECT_EQ(testsupport::read_file(dir + "/save.0"), base64_encode("bh"));
    EXPECT_EQ(slot_file_path("/prefs/", -3, "slot"), "/prefs/slot.-3");
}

TEST(SlotFile, RoundTripsRepeatedAndNonAsciiValues) {
    const std::string dir = testsupport::temp_dir();
    const SlotStrings written = stored({{"name", "Grüße aus Kestlund"},
                                        {"city", "Grüße aus Kestlund"},
                                        {"日本", "雪 ❄ 🎺"},
                                        {"empty", ""},
                                        {"", "empty key"},
                                        {"symbols", "%y:R0bh%%\t\n\"'"}});
    ASSERT_TRUE(slot_file_write(dir, 7, written));
    const std::optional<SlotStrings> read = slot_file_read(dir, 7);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, written);
    EXPECT_EQ(slot_decode(read->at(slot_encode("日本"))), "雪 ❄ 🎺");
    EXPECT_EQ(slot_decode(read->at(slot_encode("city"))), "Grüße aus Kestlund");
    EXPECT_EQ(slot_decode(read->at(slot_encode(""))), "empty key");
}

TEST(SlotFile, MissingAndEmptyFilesAreEmptySlots) {
    const std::string dir = testsupport::temp_dir();
    EXPECT_FALSE(slot_file_read(dir, 0).has_value());
    testsupport::write_file(dir + "/slot.2", "");
    const auto empty = slot_file_read(dir, 2);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // A folder that cannot take the file makes the write fail.
    EXPECT_FALSE(slot_file_write(dir + "/no/such/folder", 0, stored({{"a", "b"}})));
}

TEST(SlotFile, ContentThatIsNotASlotRaises) {
    const char* broken[] = {
        "bh ",                                       // not Base64
        "@@@@",                                      // not Base64
        "YmhY",                                      // "bhX": goes on after the map
        "YQ==",                                      // "a": not a map
        "Yg==",                                      // "b": ends inside the map
        "Ynk0OmFi",                                  // "by4:ab": the text is cut off
        "YnkyYWJo",                                  // "by2abh": no colon
        "YlIwaA==",                                  // "bR0h": a reference to nothing
        "Ynk0OmElNGdoUjBo",                          // "by4:a%4ghR0h": a broken escape
        "Ynk6YWI=",                                  // "by:ab": no length
        "Ynk5OTk5OTk5OTk5OTk5OTk5OTk5OTk5OmFiaA==",  // a length beyond any text
        "YnkxOmFo",                                  // "by1:ah": a key without its value
    };
    const std::string dir = testsupport::temp_dir();
    for (const char* content : broken) {
        testsupport::write_file(dir + "/slot.0", content);
        EXPECT_THROW(slot_file_read(dir, 0), kiln::types::Error) << content;
    }
}

TEST(SlotFile, Base64FollowsTheStandardAlphabetAndPadding) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(base64_encode(plain), coded);
        EXPECT_EQ(base64_decode(coded), plain);
    }
    EXPECT_EQ(base64_decode("Zg"), "f");  // padding is optional on the way in
    EXPECT_THROW(base64_decode("Zm9vY"), kiln::types::Error);
    EXPECT_THROW(base64_decode("Zm-v"), kiln::types::Error);

    try {
        slot_encode(nullptr);
        FAIL() << "a null text was encoded";
    } catch (const kiln::api::DebugError& e) {
        EXPECT_EQ(e.kind(), kiln::api::DebugErrorKind::null_assertion);
        EXPECT_EQ(e.text(), "_string was null");
    }
    EXPECT_THROW(slot_decode(Dynamic()), kiln::api::DebugError);
}

}  // namespace
