/*
 * Tests file streams on two levels: the File class and the native functions that work on numeric
 * handles. Reads and writes take an item size and a count and return the number of whole items
 * moved, or -1 when the request is refused. Much of the code checks that a refused request has no
 * effect, by looking at the buffer, the position or the finished file afterwards. Handles are
 * numbers looked up among the open streams, so the tests also pass forged and closed ones. Each
 * test has its own temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kiln/DecodeSupport.h"
#include "kiln/assets/decoders/Audio.h"
#include "kiln/common/Error.h"
#include "kiln/io/File.h"
#include "kiln/io/native/FileStream.h"
#include "support/Support.h"

using base::Dynamic;
using decodetest::bytes_of;
using kiln::api::ByteView;
using kiln::api::File;
using namespace kiln::native;

namespace {

class StreamFile : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string file_of(const std::string& name, const std::string& contents) const {
        testsupport::write_file(path(name), contents);
        return path(name);
    }

    // GoogleTest builds a new fixture object for each test, so this initialiser asks for a folder
    // once per test.
    std::string dir_ = testsupport::temp_dir();
};

TEST_F(StreamFile, OpensWritesMovesAndClosesAFile) {
    // A missing file gives a null pointer rather than an exception, and opening it for reading
    // must not create it.
    EXPECT_EQ(File::from_file(path("missing"), "rb"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path("missing")));

    auto out = File::from_file(path("made"), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write(bytes_of("hello world"), 1, 11), 11);
    EXPECT_EQ(out->tell(), 11);
    EXPECT_EQ(out->close(), 0);
    EXPECT_TRUE(out->handle.is_null());
    EXPECT_EQ(testsupport::read_file(path("made")), "hello world");

    auto in = File::from_file(path("made"));  // "rb" by default
    ASSERT_NE(in, nullptr);
    // seek returns the new position, unlike the C function fseek, which returns 0. From the end at
    // 11, moving by -5 gives 6, and the next five bytes are "world".
    EXPECT_EQ(in->seek(0, File::seek_end), 11);
    EXPECT_EQ(in->tell(), 11);
    EXPECT_EQ(in->seek(-5, File::seek_cur), 6);
    auto buffer = base::Bytes::alloc(5);
    EXPECT_EQ(in->read(buffer, 5, 1), 1);
    EXPECT_EQ(buffer->to_string(), "world");

    EXPECT_EQ(in->close(), 0);
    // A closed file answers -1 to everything, a second close included.
    EXPECT_EQ(in->close(), -1);
    EXPECT_EQ(in->read(buffer, 1, 1), -1);
    EXPECT_EQ(in->write(buffer, 1, 1), -1);
    EXPECT_EQ(in->seek(0, File::seek_set), -1);
    EXPECT_EQ(in->tell(), -1);
    // Both streams opened here are closed, and the failed open must not have left an entry either.
    EXPECT_EQ(open_file_stream_count(), 0u);
}

TEST_F(StreamFile, ShortReadsCountOnlyWholeItems) {
    auto f = File::from_file(file_of("sixty", std::string(60, 'x')));
    ASSERT_NE(f, nullptr);
    auto buffer = base::Bytes::alloc(100);
    // One item of 100 bytes cannot be completed from 60 bytes, so the count is 0 although the data
    // was copied.
    EXPECT_EQ(f->read(buffer, 100, 1), 0);
    EXPECT_EQ(buffer->to_string().substr(0, 61), std::string(60, 'x') + '\0');  // the bytes still arrive

    f->seek(0, File::seek_set);
    EXPECT_EQ(f->read(buffer, 1, 60), 60);
    f->seek(0, File::seek_set);
    // The 60 bytes hold two whole items of 25; the remaining 10 are not counted.
    EXPECT_EQ(f->read(buffer, 25, 4), 2);
    f->close();
}

TEST_F(StreamFile, NativeFunctionsCheckEveryRequestAgainstItsBuffer) {
    const Dynamic h = kiln_iosrc_from_file(file_of("data", "0123456789"), "rb");
    ASSERT_TRUE(h.is_int());
    auto small = bytes_of("abcd");
    struct Case {
        const char* what;
        Dynamic size, count;
    };
    // Each pair is size, then count, against a buffer of 4 bytes. In the overflow row, 2^62 times
    // 8 is 2^65, which wraps to 0 in 64 bits and would seem to fit if the product were taken
    // unchecked.
    const Case refused[] = {
        {"more items than fit", 1, 5},
        {"bigger items than fit", 5, 1},
        {"negative size", -1, 1},
        {"negative count", 1, -2},
        {"product overflows", Dynamic(std::int64_t{1} << 62), 8},
        {"not a number", "1", 1},
        {"fractional", 1.5, 1},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(kiln_iosrc_file_read(h, small, c.size, c.count), -1) << c.what;
        EXPECT_EQ(small->to_string(), "abcd") << c.what;
        // Position 0 shows that the request was turned down before the file was read. The read
        // after the loop relies on this, as it expects the data from its first byte.
        EXPECT_EQ(kiln_iosrc_file_tell(h), 0) << c.what;
    }
    // Two items of two bytes fill the buffer exactly, so the limit itself is allowed.
    EXPECT_EQ(kiln_iosrc_file_read(h, small, 2, 2), 2);
    EXPECT_EQ(small->to_string(), "0123");
    // A null buffer is answered with -1, while a value of the wrong type raises an error, as the
    // text and the number below do.
    EXPECT_EQ(kiln_iosrc_file_read(h, nullptr, 1, 1), -1);
    EXPECT_EQ(kiln_iosrc_file_seek(h, 0, 3), -1);  // no such origin
    // A text is a value, never filled in place.
    EXPECT_THROW(kiln_iosrc_file_read(h, "text", 1, 1), kiln::types::Error);
    EXPECT_THROW(kiln_iosrc_file_read(h, 42, 1, 1), kiln::types::Error);
    EXPECT_EQ(kiln_iosrc_file_close(h), 0);
}

TEST_F(StreamFile, WritesTakeBytesOrTextAndNeverMoreThanTheyHold) {
    const Dynamic h = kiln_iosrc_from_file(path("out"), "wb");
    ASSERT_TRUE(h.is_int());
    EXPECT_EQ(kiln_iosrc_file_write(h, "abc", 1, 4), -1);  // one byte past the text
    // Writing from a number answers -1, whereas reading into one raises.
    EXPECT_EQ(kiln_iosrc_file_write(h, 7, 1, 1), -1);
    EXPECT_EQ(kiln_iosrc_file_write(h, "abc", 1, 3), 3);
    EXPECT_EQ(kiln_iosrc_file_write(h, bytes_of("defg"), 2, 2), 2);
    // An item size of 0 moves nothing and returns 0, which keeps it apart from the -1 of a
    // refusal.
    EXPECT_EQ(kiln_iosrc_file_write(h, base::Bytes::alloc(0), 0, 1), 0);
    EXPECT_EQ(kiln_iosrc_file_close(h), 0);
    // Only the two accepted writes are in the file: "abc" and then "defg". The refused write of
    // four bytes did not leave its first three behind.
    EXPECT_EQ(testsupport::read_file(path("out")), "abcdefg");
}

TEST_F(StreamFile, HandlesAreValidatedEntriesNotAddresses) {
    const Dynamic h = kiln_iosrc_from_file(file_of("a", "abc"), "rb");
    ASSERT_TRUE(h.is_int());
    auto buffer = base::Bytes::alloc(3);
    // An audio source's handle is a live number of another kind: it finds no stream.
    const Dynamic audio = kiln_assets_audio_load_info_pcm("pcm", false, bytes_of("\1\2\3\4"), 0, 4);
    ASSERT_TRUE(audio.is_map());
    // Covers zero, null, an undefined value, a negative number, a number not handed out, a text
    // and the audio handle. Close is tried on each as well, and the stream h must survive all of
    // it.
    for (const Dynamic& forged : {Dynamic(0), Dynamic(nullptr), Dynamic(), Dynamic(-1), Dynamic(h.as_int() + 1000),
                                  Dynamic("1"), audio.get("handle")}) {
        EXPECT_EQ(kiln_iosrc_file_read(forged, buffer, 1, 1), -1) << forged.to_string();
        EXPECT_EQ(kiln_iosrc_file_tell(forged), -1) << forged.to_string();
        EXPECT_EQ(kiln_iosrc_file_close(forged), -1) << forged.to_string();
    }
    // The same number as a float still names the stream.
    EXPECT_EQ(kiln_iosrc_file_tell(static_cast<double>(h.as_int())), 0);
    EXPECT_EQ(kiln_iosrc_file_close(h), 0);
    // Once closed, the number is dead for good.
    EXPECT_EQ(kiln_iosrc_file_read(h, buffer, 1, 1), -1);
    EXPECT_EQ(kiln_iosrc_file_close(h), -1);
}

TEST_F(StreamFile, ViewsUseTheirOwnOffsetAndLength) {
    auto f = File::from_file(file_of("src", "ABCDEFGH"));
    ASSERT_NE(f, nullptr);
    auto buffer = bytes_of("..........");
    // The view starts at offset 3 and holds 4 bytes, so the dots on both sides must stay.
    EXPECT_EQ(f->read(ByteView(buffer, 3, 4), 1, 4), 4);
    EXPECT_EQ(buffer->to_string(), "...ABCD...");
    // A short read into a view leaves the rest of the view as it was.
    EXPECT_EQ(f->read(ByteView(buffer, 0, 6), 6, 1), 0);
    EXPECT_EQ(buffer->to_string(), "EFGHBCD...");
    // Offset 8 plus length 3 is 11, one past the 10 bytes of the buffer. The next line has a valid
    // view but asks for 3 bytes out of 2.
    EXPECT_EQ(f->read(ByteView(buffer, 8, 3), 1, 1), -1);  // the view leaves its buffer
    EXPECT_EQ(f->read(ByteView(buffer, 8, 2), 1, 3), -1);  // more than the view holds
    f->close();

    auto out = File::from_file(path("dst"), "wb");
    ASSERT_NE(out, nullptr);
    // The view covers bytes 2 to 4, "234", written as one item of three bytes, hence the result 1.
    EXPECT_EQ(out->write(ByteView(bytes_of("0123456789"), 2, 3), 3, 1), 1);
    EXPECT_EQ(out->write(ByteView(bytes_of("0123456789"), 5, 0), 0, 1), 0);  // an empty view is no failure
    EXPECT_EQ(out->write(ByteView(bytes_of("01"), 1, 1), 1, 2), -1);
    out->close();
    // Nothing but "234" is in the file, so neither the empty write nor the refused one added a
    // byte.
    EXPECT_EQ(testsupport::read_file(path("dst")), "234");
}

}  // namespace
