/*
 * Checks how dynamically typed values are read, shared, copied and printed, how JSON text becomes
 * such values and returns to text, and how doubles turn into integers or text. The JSON tests rest
 * on the equality of Dynamic, which treats int 1 and float 1.0 as equal, so tests that care about
 * the kind of a value ask for it separately. Each test builds its own values and depends on no
 * other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Dynamic.h"
#include "base/Json.h"
#include "base/Numbers.h"

using base::Dynamic;

// get_or falls back for a missing key and for a stored null alike, giving 7 for both, but keeps a
// stored false or 0. Only has, or the type of what get answers, tells missing from null.
TEST(Dynamic, AbsentNullFalseAndZeroAreDifferentReads) {
    Dynamic rec = Dynamic::map({{"null", nullptr}, {"no", false}, {"zero", 0}});
    struct Case {
        const char* key;
        bool has;
        Dynamic got;     // what get() answers
        Dynamic get_or;  // what get_or(key, 7) answers
    };
    const Case cases[] = {
        {"missing", false, Dynamic(), 7},
        {"null", true, nullptr, 7},
        {"no", true, false, false},
        {"zero", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rec.has(c.key), c.has);
        Dynamic got = rec.get(c.key);
        // The type is compared on its own because equality alone lets an int match a float.
        EXPECT_EQ(got.type(), c.got.type());
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(rec.get_or(c.key, 7), c.get_or);
    }
    EXPECT_TRUE(rec.get("missing").is_absent());
    EXPECT_FALSE(rec.get("null").is_absent());
    EXPECT_TRUE(rec.get("null").is_null());
    EXPECT_FALSE(rec.get_bool("no", true));
    EXPECT_EQ(rec.get_int("zero", 5), 0);
    // Non-maps have no fields at all.
    EXPECT_FALSE(Dynamic(3).has("x"));
    EXPECT_TRUE(Dynamic(3).get("x").is_absent());
}

// Copying a Dynamic map copies a handle, so the 2 written through alias is seen through a. After
// clone even the nested map is separate: writing 3 into the copy leaves a at 2.
TEST(Dynamic, RecordsAreSharedByReferenceAndCloneIsDeep) {
    Dynamic a = Dynamic::map({{"inner", Dynamic::map({{"n", 1}})}});
    Dynamic alias = a;
    alias.get("inner").set("n", 2);
    EXPECT_EQ(a.get("inner").get("n"), 2);
    Dynamic copy = a.clone();
    copy.get("inner").set("n", 3);
    EXPECT_EQ(a.get("inner").get("n"), 2);
    EXPECT_EQ(copy.get("inner").get("n"), 3);
}

// GoogleTest prints values through PrintToString when a comparison fails. The type in front keeps
// int 1 and string "1" apart in such a message.
TEST(Dynamic, FailingComparisonsShowTypeAndValue) {
    struct Case {
        Dynamic value;
        const char* shown;
    };
    const Case cases[] = {
        {Dynamic::absent(), "absent"},
        {Dynamic::null(), "null"},
        {Dynamic(false), "bool false"},
        {Dynamic(1), "int 1"},
        {Dynamic(0.25), "float 0.25"},
        {Dynamic("1"), "string \"1\""},
        {Dynamic::array({1, "a", nullptr}), "array [1,\"a\",null]"},
        {Dynamic::map({{"k", Dynamic::array({2})}}), "map {k : [2]}"},
    };
    for (const Case& c : cases) EXPECT_EQ(testing::PrintToString(c.value), c.shown);
}

TEST(Dynamic, WrongTypeReadsThrowAndNumbersConvert) {
    EXPECT_THROW(Dynamic("x").as_int(), std::runtime_error);
    EXPECT_THROW(Dynamic().as_bool(), std::runtime_error);
    // The fraction is cut off, not rounded, so 2.9 gives 2.
    EXPECT_EQ(Dynamic(2.9).as_int(), 2);
    EXPECT_DOUBLE_EQ(Dynamic(3).as_float(), 3.0);
    EXPECT_EQ(Dynamic(1), Dynamic(1.0));
    EXPECT_THROW(Dynamic::array({1}).at(1), std::out_of_range);
    EXPECT_THROW(Dynamic(1).set("k", 2), std::runtime_error);
}

TEST(Json, NestedRoundTripKeepsTypes) {
    // The number under "big" is 2^53 + 1, which a double cannot hold. Had it passed through one,
    // it would read back as 9007199254740992.
    const std::string text =
        R"({"a":[1,2.5,"three",null,true,{"b":{"c":[]}}],"big":9007199254740993,"neg":-4,"s":"é\"\\"})";
    Dynamic d = base::json::parse(text);
    ASSERT_TRUE(d.is_map());
    EXPECT_TRUE(d.get("a").at(0).is_int());
    EXPECT_TRUE(d.get("a").at(1).is_float());
    EXPECT_TRUE(d.get("a").at(3).is_null());
    EXPECT_EQ(d.get("big").as_int(), 9007199254740993LL);
    EXPECT_EQ(d.get("s").as_string(), "é\"\\");
    EXPECT_TRUE(d.get("a").at(5).get("b").get("c").is_array());
    Dynamic again = base::json::parse(base::json::stringify(d));
    EXPECT_EQ(again, d);
    EXPECT_EQ(base::json::stringify(d), base::json::stringify(again));
}

TEST(Json, ParseErrorCarriesTheParsersMessage) {
    try {
        base::json::parse("{\"a\": [1, 2,}");
        // FAIL returns from the test, so a parse that succeeds cannot slip past the catch block
        // unnoticed.
        FAIL() << "no error";
    } catch (const base::JsonError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("parse error"), std::string::npos) << msg;
        EXPECT_NE(msg.find("syntax error"), std::string::npos) << msg;
    }
    EXPECT_THROW(base::json::parse(""), base::JsonError);
}

TEST(Json, AbsentFieldsAndNonFiniteNumbersPrintSafely) {
    Dynamic d = Dynamic::map({{"gone", Dynamic()}, {"inf", std::numeric_limits<double>::infinity()}});
    // The absent field is left out altogether, while infinity, which JSON cannot express, keeps
    // its key and is written as null.
    EXPECT_EQ(base::json::stringify(d), R"({"inf":null})");
}

// NaN gives 0, values beyond the int range stop at its ends, and the rest are cut toward zero, so
// -1.5 gives -1. The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int.
TEST(Numbers, ToIntTruncatesAndClamps) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int out;
    };
    const Case cases[] = {
        {std::nan(""), 0},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
        {2147483648.0, 2147483647},        // 2^31
        {-2147483648.0, -2147483647 - 1},  // -2^31
        {-2147483649.0, -2147483647 - 1},
        {2147483647.9, 2147483647},
        {-0.5, 0},
        {0.99, 0},
        {-1.5, -1},
        {1e300, 2147483647},
        {-1e300, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(base::to_int(c.in), c.out);
    }
    EXPECT_EQ(base::to_int64(1e300), std::numeric_limits<std::int64_t>::max());
    // As a double this literal rounds up to 2^63, one above the largest int64, so it has to be
    // clamped too.
    EXPECT_EQ(base::to_int64(9223372036854775807.0), std::numeric_limits<std::int64_t>::max());
}

// The text is the shortest that reads back as the same double, hence 0.1 without a tail of digits
// and 1 without a decimal point.
TEST(Numbers, FormatIsShortestExact) {
    EXPECT_EQ(base::format_number(1), "1");
    EXPECT_EQ(base::format_number(0.1), "0.1");
    EXPECT_EQ(base::format_number(-2.5), "-2.5");
    EXPECT_EQ(base::format_number(std::nan("")), "NaN");
}

// Fifteen significant digits, unlike format_number: the sum 0.1 + 0.2 reads
// as 0.3 and a long whole number goes to an exponent.
TEST(Numbers, FormatG15KeepsFifteenDigits) {
    EXPECT_EQ(base::format_g15(40), "40");
    EXPECT_EQ(base::format_g15(-3), "-3");
    EXPECT_EQ(base::format_g15(0.1 + 0.2), "0.3");
    EXPECT_EQ(base::format_g15(123456789012345678.0), "1.23456789012346e+17");
    EXPECT_EQ(base::format_g15(-1.7976931348623157e308), "-1.79769313486232e+308");
}

TEST(Dynamic, AssigningAValueFromInsideItselfKeepsTheValue) {
    Dynamic v = Dynamic::array({Dynamic::map({{"k", "inner"}}), 2});
    v = v.at(0);  // the only owner of the array is v itself
    EXPECT_EQ(v.get("k"), "inner");
    Dynamic w = Dynamic::map({{"a", Dynamic::array({"x"})}});
    // The source of the move lives in the map that w owns. The assignment must take the value out
    // before releasing the old map, or the source would be destroyed while still being read.
    w = std::move(w.as_map().at("a"));
    EXPECT_EQ(w.at(0), "x");
}
