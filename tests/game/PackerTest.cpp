// The asset container: its text form, its compression and its reader's
// errors, and the container the build packs from assets-src.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "BuiltAssets.h"
#include "game/Packer.h"
#include "support/Support.h"

namespace {

using builtassets::item_text;

// A container named "x" holding "hi" as "a.txt".
const std::string kExample =
    "oy2:idy1:xy5:itemsby5:a.txtcy32:kiln.api.buffers.ArrayBufferViewy4:typei4y6:buffers3:aGky10:byteOffsetzy10:"
    "byteLengthi2y6:lengthi2y15:bytesPerElementi1ghg";

// Fixture for the tests that change how containers are zipped. Packer::use_zip is a static shared
// by the whole test program, so it is put back to true after each of these tests, even when one
// stops early at a failed ASSERT.
class ZipSetting : public ::testing::Test {
protected:
    void TearDown() override { Packer::use_zip = true; }
};

}  // namespace

TEST(Packer, TheExampleContainerReadsAndWritesTheSameText) {
    // In the example, "o" opens a record and "g" closes it, "b" opens a map of texts to values and
    // "h" closes it, and "c" opens an object of the named class. The content "s3:aGk" is "hi" in
    // base 64 without padding.
    const PackContainer pack = Packer::unserialize(kExample);
    EXPECT_EQ(pack.id, base::Dynamic("x"));
    ASSERT_EQ(pack.items.size(), 1u);
    EXPECT_EQ(item_text(pack, "a.txt"), "hi");
    EXPECT_EQ(pack.items.at("a.txt")->type, 4);
    // Equality of the whole text also pins the order of the fields and the choice of number forms,
    // "z" for 0 and "i1" for 1, which a comparison of the values alone would miss.
    EXPECT_EQ(Packer::serialize(pack), kExample);
}

TEST(Packer, LaterItemsReferToTextsWrittenBefore) {
    PackContainer pack;
    pack.id = "x";
    pack.items.emplace("a.txt", Packer::item_of("hi"));
    pack.items.emplace("b.txt", Packer::item_of(""));
    const std::string text = Packer::serialize(pack);
    // A text is written out once and then named by "R" and its number, counted from 0 in the order
    // of first writing: id 0, x 1, items 2, a.txt 3, the class name 4, type 5, buffer 6, up to
    // bytesPerElement 10. The second item therefore spells out only its own key. An empty item is
    // the block "s0:" with offset and lengths of zero.
    EXPECT_NE(text.find("y5:b.txtcR4R5i4R6s0:R7zR8zR9zR10i1g"), std::string::npos) << text;
    EXPECT_EQ(item_text(Packer::unserialize(text), "b.txt"), "");
}

TEST(Packer, ValueForms) {
    // The length before the colon counts the encoded characters, not the original ones: one byte
    // gives "s2:TQ", and "a b%" gives 8 because the space and the percent sign take three
    // characters each. Within an array a lone null is "n" and a run of three is "u3". In the last
    // case the value repeats the key's text, so it is written as "R0".
    const struct {
        base::Dynamic value;
        std::string text;
    } cases[] = {
        {base::Bytes::of_string("Man"), "s4:TWFu"},
        {base::Bytes::of_string("M"), "s2:TQ"},
        {base::Bytes::of_string("Ma"), "s3:TWE"},
        {"a b%", "y8:a%20b%25"},
        {"A-z_0.9", "y7:A-z_0.9"},
        {0, "z"},
        {-12, "i-12"},
        {true, "t"},
        {false, "f"},
        {base::Dynamic::null(), "n"},
        {1.5, "d1.5"},
        {base::Dynamic::array(
             {1, base::Dynamic::null(), base::Dynamic::null(), base::Dynamic::null(), "q", base::Dynamic::null()}),
         "ai1u3y1:qnh"},
        {base::Dynamic::map({{"k", "k"}}), "oy1:kR0g"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Packer::serialize_value(c.value), c.text);
        const base::Dynamic back = Packer::unserialize_value(c.text);
        // Blocks of bytes are compared by their content, every other value by Dynamic's own
        // equality.
        if (const auto bytes = c.value.as<base::Bytes>())
            EXPECT_EQ(back.as<base::Bytes>()->to_string(), bytes->to_string()) << c.text;
        else
            EXPECT_EQ(back, c.value) << c.text;
    }
    // Every byte value, so every character of the alphabet, read back as written.
    std::string every(256, '\0');
    // 256 bytes are 85 groups of three and one byte over, so this also covers a long block with a
    // short end: 340 characters and then 2.
    for (int b = 0; b < 256; ++b) every[b] = static_cast<char>(b);
    const std::string code = Packer::serialize_value(base::Bytes::of_string(every));
    EXPECT_EQ(Packer::unserialize_value(code).as<base::Bytes>()->to_string(), every);
    // A function has no text form, so writing one has to raise an error rather than leave a gap in
    // the text.
    EXPECT_THROW(Packer::serialize_value(base::Dynamic::function([](const base::Array&) { return base::Dynamic(); })),
                 std::runtime_error);
}

TEST(Packer, ReaderOnlyForms) {
    EXPECT_EQ(Packer::unserialize_value("y3:a+b"), base::Dynamic("a b"));
    EXPECT_EQ(Packer::unserialize_value("y2:%4"), base::Dynamic("%4"));  // not an escape: kept
    // NaN is unequal even to itself, so this one cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Packer::unserialize_value("k").as_float()));
    EXPECT_EQ(Packer::unserialize_value("m").as_float(), -INFINITY);
    EXPECT_EQ(Packer::unserialize_value("p").as_float(), INFINITY);
    EXPECT_EQ(Packer::unserialize_value("li1i2h"), base::Dynamic::array({1, 2}));
    // 1048576 nulls is the longest run the reader takes; the broken texts below show that one more
    // null is refused.
    EXPECT_EQ(Packer::unserialize_value("au1048576h").size(), 1048576u);
    // In this map form each key is a bare integer after a colon, and it comes back as a text key,
    // "3" and "-1".
    EXPECT_EQ(Packer::unserialize_value("q:3y1:a:-1zh"), base::Dynamic::map({{"3", "a"}, {"-1", 0}}));
    EXPECT_EQ(Packer::unserialize_value("by1:ai1h"), base::Dynamic::map({{"a", 1}}));
    EXPECT_EQ(Packer::unserialize_value("v1500"), base::Dynamic(1500.0));
    // "r" names an earlier record, map, array or block: the same shared value.
    const base::Dynamic shared = Packer::unserialize_value("aoy1:ai1gr1h");
    // Values are numbered from 0 as they are opened: the outer array is 0 and the record inside it
    // is 1, so "r1" gives the record a second time.
    EXPECT_EQ(shared.at(1), base::Dynamic::map({{"a", 1}}));
    // Equal content would also fit a copy. A change made through the first element and seen
    // through the second proves that both are one value.
    shared.at(0).set("b", 2);
    EXPECT_TRUE(shared.at(1).has("b"));
    // A character outside the byte alphabet counts as 0; one leftover gives nothing.
    EXPECT_EQ(Packer::unserialize_value("s5:TW!uQ").as<base::Bytes>()->length(), 3u);
}

TEST(Packer, BrokenTextRaisesTheReadersMessage) {
    // The messages are compared whole, so their wording is part of what is tested. At the end of
    // the text the character in the message is empty, as in "ai1", where position 3 is just past
    // the last one. The bound on nulls holds for the whole text and not for each array: two arrays
    // of 600000 make 1200000, which is over 1048576, and the second run is the one named. In
    // "oy1:aai1r0hg" the reference points at the outer record, which is still open.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Invalid char  at position 0"},
        {"?", "Invalid char ? at position 0"},
        {"ai1", "Invalid char  at position 3"},
        {"y5:ab", "Invalid string length"},
        {"y2ab", "Invalid string length"},
        {"y-1:", "Invalid string length"},
        {"R0", "Invalid string reference"},
        {"ay1:aR-1h", "Invalid string reference"},
        {"s9:TQ", "Invalid bytes length"},
        {"s2TQ", "Invalid bytes length"},
        {"oi1i2g", "Invalid object key"},
        {"oy1:a", "Invalid object"},
        {"o", "Invalid object"},
        {"cy3:Fooy1:azg", "Class not found Foo"},
        {"r0", "Invalid reference"},
        {"ar5h", "Invalid reference"},
        {"q1zh", "Invalid IntMap format"},
        // Found by fuzzing: a value naming itself made a reference cycle that was never freed.
        {"ar0h", "Invalid reference: a value cannot contain itself"},
        {"oy1:aai1r0hg", "Invalid reference: a value cannot contain itself"},
        {"xy4:boom", "boom"},
        // Found by fuzzing: long runs of nulls took seconds and hundreds of megabytes.
        {"au99999999999h", "Invalid null run 99999999999"},
        {"au1048576u1h", "Invalid null run 1"},
        {"aau600000hau600000hh", "Invalid null run 600000"},
        {"cy32:kiln.api.buffers.ArrayBufferViewy4:typei4y6:buffers3:aGky10:byteOffsetzy10:byteLengthi9y6:lengthi2g",
         "Invalid kiln.api.buffers.ArrayBufferView"},
    };
    for (const auto& c : cases) {
        // A case that reads without an error is recorded as a failure and the loop goes on, so one
        // run shows all such cases.
        try {
            Packer::unserialize_value(c.text);
            ADD_FAILURE() << c.text << " read";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    // A view over a block claiming more elements than the block has is refused
    // by the view's own range check.
    EXPECT_THROW(Packer::unserialize_value("cy32:kiln.api.buffers.ArrayBufferViewy4:typei4y6:buffers3:aGky10:"
                                           "byteOffseti1y10:byteLengthi2y6:lengthi2g"),
                 std::range_error);
    // Nesting is bounded, not a stack overflow.
    EXPECT_THROW(Packer::unserialize_value(std::string(100000, 'a')), std::runtime_error);
    // "i1" is a well-formed value but no record of a container, so unserialize refuses what
    // unserialize_value would read.
    EXPECT_THROW(Packer::unserialize("i1"), std::runtime_error);
}

TEST_F(ZipSetting, PackedContainersUnpackAndPrintTheirSizes) {
    PackContainer pack;
    pack.id = "kestlund";
    pack.items.emplace("assets/a.csv", Packer::item_of(std::string(3000, 'a')));
    // The length 4 is given because the content starts with a zero byte; built from the bare
    // literal, the string would be empty.
    pack.items.emplace("assets/b.bin", Packer::item_of(std::string("\0\1\2\xff", 4)));

    // Packing and unpacking each print one line, so both run under a single capture and the order
    // of the lines can be checked too.
    testing::internal::CaptureStdout();
    const auto bytes = Packer::compress_pack(pack);
    const PackContainer back = Packer::uncompress_pack(*bytes);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(item_text(back, "assets/a.csv"), std::string(3000, 'a'));
    EXPECT_EQ(item_text(back, "assets/b.bin"), std::string("\0\1\2\xff", 4));
    EXPECT_EQ(bytes->data()[0], 0x78);  // a zlib header
    const std::size_t text = Packer::serialize(pack).size();
    EXPECT_GT(text, bytes->length());
    const auto sizes = [&](const char* verb) { return std::string("kestlund: ") + verb + " 2 items / before:"; };
    // Position 0 means the packing line opens the output. The unpacking line is searched for with
    // a newline before it, so it must start a line of its own.
    EXPECT_EQ(out.find(sizes("packed")), 0u) << out;
    EXPECT_NE(out.find("\n" + sizes("unpacked")), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);

    // With zipping off, the packed bytes are just the serialized text.
    Packer::use_zip = false;
    testing::internal::CaptureStdout();
    const auto bare = Packer::compress_pack(pack);
    // The output is thrown away, but the call is needed: it ends the capture and gives standard
    // output back.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bare->to_string(), Packer::serialize(pack));

    Packer::use_zip = true;
    // The first half of a good stream keeps its valid header and breaks off later, while "not
    // zlib" is already wrong at the header. Both must raise an error instead of giving a partial
    // container.
    auto cut = base::Bytes::of(std::vector<std::uint8_t>(bytes->data(), bytes->data() + bytes->length() / 2));
    EXPECT_THROW(Packer::uncompress_pack(*cut), std::runtime_error);
    EXPECT_THROW(Packer::uncompress_pack(*base::Bytes::of_string("not zlib")), std::runtime_error);
}

// A container that inflates past the bound is refused once the bound is
// passed, not after inflating the whole stream; and a quit asked for while a
// large container inflates stops the reading.
TEST_F(ZipSetting, InflatingIsBoundedAndHearsAQuit) {
    // Makes a zlib stream of one repeated letter, which shrinks about a thousandfold, so a small
    // input can inflate to many megabytes. compressBound gives the room for the worst case;
    // compress2 then sets length to the bytes really written, and the buffer is cut to that.
    const auto deflated = [](std::size_t size) {
        const std::string zeros(size, 'a');
        uLongf length = compressBound(static_cast<uLong>(size));
        std::vector<std::uint8_t> out(length);
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uLong>(size), 9);
        out.resize(length);
        return base::Bytes(std::move(out));
    };
    try {
        // One MiB past the bound, so 65 MiB when inflated.
        Packer::uncompress_pack(deflated(Packer::MAX_INFLATED + (1 << 20)));
        ADD_FAILURE() << "a stream past the bound was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "the container inflates to more than 64 MiB, which no asset container of the game reaches");
    }
    int asked = 0;
    // The hook is asked again and again while a stream inflates. This one says yes at the second
    // question, and the count of 2 afterwards shows that the reading stopped there. 32 MiB is
    // below the bound, so the size check cannot be what ends it.
    Packer::interrupted = [&asked] { return ++asked == 2; };
    EXPECT_THROW(Packer::uncompress_pack(deflated(32 << 20)), Packer::Interrupted);
    EXPECT_EQ(asked, 2);
    // The earlier hook holds a reference to the local counter, and Packer keeps the hook beyond
    // this test, so it must be replaced before the counter goes out of scope.
    Packer::interrupted = [] { return false; };
    // A reading not asked to stop goes on to the text, which is no container.
    try {
        Packer::uncompress_pack(deflated(32 << 20));
        ADD_FAILURE() << "the letters read as a container";
    } catch (const std::runtime_error& e) {
        // The catch alone does not tell the two errors apart; the cast shows that this one came
        // from the text and not from an interruption.
        EXPECT_EQ(dynamic_cast<const Packer::Interrupted*>(&e), nullptr) << e.what();
    }
    // The fixture puts back only use_zip, so the hook is cleared here for the tests that follow.
    Packer::interrupted = nullptr;
}

// The build packs assets-src/assets and what the asset tools make at build
// time, and nothing else, beside the program.
TEST(Packer, TheBuiltContainerHoldsEveryAssetSource) {
    namespace fs = std::filesystem;
    const PackContainer& pack = builtassets::container();
    // The test programs' directory lies directly under the build directory, which also holds
    // generated-assets.
    const fs::path build = fs::path(testsupport::binary_dir()).parent_path();
    std::size_t files = 0;
    for (const fs::path& root : {fs::path(testsupport::source_dir()) / "assets-src", build / "generated-assets"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / "assets")) {
            if (!entry.is_regular_file()) continue;
            ++files;
            // Keys are relative to the root above "assets", so they begin with "assets/", and
            // generic_string gives forward slashes on every platform, as the container has them.
            const std::string key = entry.path().lexically_relative(root).generic_string();
            ASSERT_EQ(pack.items.count(key), 1u) << key;
            EXPECT_EQ(item_text(pack, key), testsupport::read_file(entry.path())) << key;
        }
    }
    // The loop shows that each file is in the container; the equal count then shows that the
    // container holds nothing more. This relies on the two roots having no key in common, as such
    // a file would be counted twice.
    EXPECT_EQ(pack.items.size(), files);
    EXPECT_EQ(item_text(pack, "assets/documents/variables.json").front(), '{');
}

// The build's pack step with --keep-intact packs again only a container that
// is no longer what it packed: cut short, damaged, or replaced by another.
TEST(Packer, ThePackStepRepacksADamagedContainer) {
    namespace fs = std::filesystem;
    const std::string tool = (fs::path(testsupport::binary_dir()).parent_path() / "tools" / "kestlund_pack").string();
    const std::string dir = testsupport::temp_dir();
    testsupport::write_file(dir + "/src/assets/documents/a.csv", std::string(5000, 'a') + "\n");
    const std::string output = dir + "/assets/data.parcel", digest = dir + "/data.parcel.digest";
    // The digest lies outside the assets directory, and the same command serves every run below,
    // so only the state of the files on disk differs between runs.
    const std::vector<std::string> pack{tool, "--digest", digest, "--keep-intact", output, "kestlund", dir + "/src"};

    auto r = testsupport::run_process(pack);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string packed = testsupport::read_file(output);
    const PackContainer read =
        Packer::uncompress_pack(base::Bytes(std::vector<std::uint8_t>(packed.begin(), packed.end())));
    EXPECT_EQ(item_text(read, "assets/documents/a.csv"), std::string(5000, 'a') + "\n");

    r = testsupport::run_process(pack);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << "an intact container is left alone";

    // The last case has the size of the good container but only zero bytes, so comparing sizes
    // would not be enough to notice it.
    for (const std::string& damaged :
         {packed.substr(0, packed.size() / 2), std::string("not a container"), std::string(packed.size(), '\0')}) {
        testsupport::write_file(output, damaged);
        r = testsupport::run_process(pack);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("is damaged or not what was packed; packing it again"), std::string::npos) << r.out;
        // Packing the same sources again gives the same bytes, so the repaired file can be
        // compared with the first one directly.
        EXPECT_EQ(testsupport::read_file(output), packed);
    }
    // A container that is gone is packed again as well, although its digest file is still there.
    fs::remove(output);
    EXPECT_EQ(testsupport::run_process(pack).status, 0);
    EXPECT_EQ(testsupport::read_file(output), packed);
}
