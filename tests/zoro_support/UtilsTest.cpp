/*
 * Exercises the Utils helpers with their outside inputs replaced by fixed ones: DrawScript
 * supplies the unseeded random numbers, and a Host supplies the clock, the resource cache and the
 * asset list, so results that depend on them can be compared exactly. A DrawScript acts on a
 * source shared by the whole program and puts it back when its scope ends. It must exist before a
 * Utils whose generator it is to seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "UtilsDrawScript.h"
#include "zoro_support/utils/Utils.h"

using zoro::utils::PosInfos;
using zoro::utils::Utils;

TEST(Utils, UniqueIdIsBase62MostSignificantFirst) {
    Utils utils;
    struct Case {
        int value;
        const char* id;
    } cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "A"},
        {35, "Z"},
        {36, "a"},
        {61, "z"},
        {62, "10"},
        {3843, "zz"},
        {3844, "100"},
        {916132831, "zzzzz"},
        {916132832, "100000"},
        {2147483646, "2LKcb0"},
        {-5, "-"},
        {-100, "-"},
    };
    // The digits run 0-9, A-Z, a-z. 3843 = 61 * 62 + 61 is "zz", and 3844 = 62 * 62 needs a third
    // place. A negative value gives "-" whatever its size.
    for (const auto& c : cases) EXPECT_EQ(utils.uniqueid(c.value), c.id) << c.value;

    // Without a value: a 32-bit draw reduced modulo 2147483647.
    DrawScript draws({2147483647u + 61u, 0xFFFFFFFFu});
    // 2147483708 - 2147483647 leaves 61, the last digit.
    EXPECT_EQ(utils.uniqueid(), "z");
    EXPECT_EQ(utils.uniqueid(), "1");  // 4294967295 mod 2147483647
}

TEST(Utils, Djb2Hash) {
    Utils utils;
    // Empty text gives the start value. Each byte then makes h * 33 + byte: for "a", 5381 * 33 +
    // 97 = 177670.
    EXPECT_EQ(utils.hashdjb2(""), 5381);
    EXPECT_EQ(utils.hashdjb2("a"), 177670);
    EXPECT_EQ(utils.hashdjb2("abc"), 193485963);
    EXPECT_EQ(utils.hash("hello"), 261238937);
    EXPECT_EQ(utils.hashdjb2("\xC3\xA9"), 5866513) << "each UTF-8 byte counts, as unsigned";
    // h * 33 wraps to 32 bits, but a sum past the int range is stored as its
    // minimum: here the last sum is INT_MAX + 113 (wrapping would give -2147483536).
    EXPECT_EQ(utils.hashdjb2("ovw%_qz"), -2147483648);
}

TEST(Utils, UniqueId2IsTheMd5OfTheScaledTimestamp) {
    Utils::Host host;
    host.timestamp = [] { return 8.0; };
    Utils utils(host);
    DrawScript draws({DrawScript::of(0.5)});
    // MD5 of the text "4" (8 * 0.5 written with %.15g).
    EXPECT_EQ(utils.uniqueid2(), "a87ff679a2f3e71d9181a67b7542122c");
    // Without a host timestamp the test does not fix the input, so just the shape is checked: 32
    // lowercase hex digits.
    Utils unhosted;
    const std::string id = unhosted.uniqueid2();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Utils, BytesToString) {
    Utils utils;
    struct Case {
        int count, precision;
        const char* text;
    } cases[] = {
        {1, 3, "1 bytes"},    {1023, 3, "1023 bytes"},  {1024, 3, "1 Kb"},    {1536, 3, "1.5 Kb"},
        {1048576, 3, "1 MB"}, {2000000, 3, "1.907 MB"}, {2000000, 0, "1 MB"}, {2147483647, 3, "1.999 GB"},
        {0, 3, "0 bytes"},    {-7, 3, "0 null"},
    };
    // Digits past the precision are cut, not rounded: 2000000 / 1048576 = 1.9073 gives 1.907, or 1
    // at precision 0, and the largest int stays at 1.999 GB. Trailing zeros are dropped, as in
    // 1.5. A count below zero finds no unit and prints "0 null".
    for (const auto& c : cases) EXPECT_EQ(utils.bytes_to_string(c.count, c.precision), c.text) << c.count;
}

TEST(Utils, PathIsRelative) {
    Utils utils;
    // A "//" alone does not make a path absolute, and empty text counts as relative. Compare
    // "a//b#c?d" in the next list, which is refused although "a//b" passes.
    for (const char* p : {"assets/a.png", "a//b", "a?x//y#z", ""}) EXPECT_TRUE(utils.path_is_relative(p)) << p;
    for (const char* p : {"/usr/a", "#frag", "D:\\dir", "file:///x", "a//b#c?d"})
        EXPECT_FALSE(utils.path_is_relative(p)) << p;
}

TEST(Utils, PosInfoAndStacktrace) {
    Utils utils;
    EXPECT_EQ(utils.pos_info({"a", 3, "B", "c"}), "a:3:(B:c)");
    // Missing texts print as "null" and a missing line number as 0.
    EXPECT_EQ(utils.pos_info({}), "null:0:(null:null)");
    EXPECT_EQ(utils.stacktrace(0), "\n");
    // The live stack of this test is deeper than three calls: three entries,
    // so three line feeds, the first one leading.
    const std::string three = utils.stacktrace(3);
    EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 3) << three;
    EXPECT_EQ(three.front(), '\n');

    // Innermost first; the first entry (the trace call itself) is dropped and
    // the rest printed outermost first. Entries that are not a position inside
    // a method print nothing but keep their line.
    const std::vector<PosInfos> stack = {
        {"T.cpp", 1, "T", "trace"},
        {"B.cpp", 20, "B", "inner"},
        {"X.cpp", std::nullopt, std::nullopt, std::nullopt},
        {"A.cpp", 10, "A", "outer"},
    };
    // The two line feeds in a row are the empty line kept for X.cpp.
    EXPECT_EQ(Utils::format_stacktrace(stack, 100), "\n   at A.cpp:10: A.outer\n\n   at B.cpp:20: B.inner");
    // The limit counts from the outermost call, so 1 keeps A and not the call nearest to the
    // trace.
    EXPECT_EQ(Utils::format_stacktrace(stack, 1), "\n   at A.cpp:10: A.outer");
    EXPECT_EQ(Utils::format_stacktrace(stack, -3), "\n");
}

TEST(Utils, TheRepeatableGeneratorIsSeededOnceFromTheUnseededSource) {
    DrawScript draws({2147483648u});  // a draw of 0.5
    Utils utils;
    ASSERT_TRUE(utils.random);
    // Utils was built while the script was installed, so the scripted draw became the seed: 0.5 *
    // 16777215 = 8388607.5.
    EXPECT_DOUBLE_EQ(utils.random->get_initial(), 0.5 * 16777215.0);
    EXPECT_DOUBLE_EQ(utils.random->seed(), 0.5 * 16777215.0);
}

TEST(Utils, FindAssetsImageSequence) {
    std::vector<std::string> cached;
    Utils::Host host;
    // The list is captured by reference, so each assignment to it below changes what the same
    // Utils finds next.
    host.resource_cached = [&cached](const std::string& id) {
        return std::find(cached.begin(), cached.end(), id) != cached.end();
    };
    host.asset_ids = [] {
        return std::vector<std::string>{"walk2.png", "walk1.png",  "walk10.png", "WALK3.png", "mywalk4.png",
                                        "run1.png",  "walk_5.png", "a.b-1.png",  "axb-2.png", "a.b-3.png"};
    };
    Utils utils(host);

    EXPECT_TRUE(utils.find_assets_image_sequence("walk").empty()) << "no first frame cached";

    cached = {"walk1.png"};
    // The cached first frame has no separator, so walk_5.png is left out. Case is ignored and text
    // may precede the name, which lets in WALK3 and mywalk4, but walk10.png has one digit too
    // many. The result is sorted by byte value, capitals first.
    EXPECT_EQ(utils.find_assets_image_sequence("walk"),
              (std::vector<std::string>{"WALK3.png", "mywalk4.png", "walk1.png", "walk2.png"}));

    cached = {"walk_1.png"};
    // Names come from the asset list: walk_1.png is cached but not listed, so it is absent.
    EXPECT_EQ(utils.find_assets_image_sequence("walk"), std::vector<std::string>{"walk_5.png"});

    // The name is literal text: its "." does not match any character.
    cached = {"a.b-1.png"};
    EXPECT_EQ(utils.find_assets_image_sequence("a.b"), (std::vector<std::string>{"a.b-1.png", "a.b-3.png"}));
    cached = {"x(\\E-1.png"};
    // In Perl-style patterns "(" opens a group and "\E" ends quoted text, so this name would upset
    // a pattern that took it in unescaped.
    EXPECT_TRUE(utils.find_assets_image_sequence("x(\\E").empty())
        << "a name with pattern syntax compiles and matches literally";
}

TEST(Utils, BytesAndPremultiply) {
    Utils utils;
    EXPECT_EQ(utils.array_to_bytes(nullptr), nullptr);
    const std::vector<int> values = {1, 255, 256, -1};
    const auto bytes = utils.array_to_bytes(&values);
    ASSERT_NE(bytes, nullptr);
    // Each int keeps its low 8 bits: 256 becomes 0 and -1 becomes 255.
    EXPECT_EQ(bytes->vector(), (std::vector<std::uint8_t>{1, 255, 0, 255}));

    std::vector<std::uint8_t> pixels = {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255, 9, 9, 9};
    // Alpha is the fourth byte of each pixel and stays as it is; 200 * 128 / 255 = 100.4 is stored
    // as 100.
    utils.premultiply_alpha(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{100, 50, 25, 128, 0, 0, 0, 0, 10, 20, 30, 255, 9, 9, 9}))
        << "the partial pixel at the end is left alone";

    std::vector<std::uint8_t> normalized = {1, 0, 1, 1, 3, 2, 200, 2};
    // Alpha is a plain factor here, not a fraction of 255: 3 and 2 become 6 and 4.
    utils.premultiply_alpha_normalized(normalized);
    EXPECT_EQ(normalized, (std::vector<std::uint8_t>{1, 0, 1, 1, 6, 4, 144, 2}));  // 400 keeps its low 8 bits
}
