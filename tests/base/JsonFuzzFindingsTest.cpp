// Documents the JSON fuzz target (fuzz/json_fuzz.cpp) found faults with.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "base/Json.h"

namespace {

std::string nested(int levels, const char* open, const char* close, const char* inner = "") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// Reading a document recursed once per level: 200000 nested arrays ran the
// stack out. Deep documents are now a parse error like any other.
TEST(JsonFuzzFindings, DeepNestingIsAnErrorNotACrash) {
    for (const auto& [open, close, inner] :
         {std::tuple{"[", "]", ""}, std::tuple{"{\"a\":", "}", "1"}, std::tuple{"[{\"k\":", "}]", "[]"}}) {
        SCOPED_TRACE(open);
        EXPECT_THROW(base::json::parse(nested(200000, open, close, inner)), base::JsonError);
    }
    try {
        base::json::parse(nested(513, "[", "]"));
        ADD_FAILURE() << "513 levels parsed";
    } catch (const base::JsonError& e) {
        EXPECT_STREQ(e.what(), "JSON nested deeper than 512 levels");
    }
    // Up to the bound documents read as before.
    base::Dynamic v = base::json::parse(nested(512, "[", "]", "7"));
    for (int i = 0; i < 512; ++i) {
        const base::Dynamic inner = v.as_array().at(0);
        v = inner;
    }
    EXPECT_EQ(v, base::Dynamic(7));
    // An unfinished deep document still reports the parser's own error.
    EXPECT_THROW(base::json::parse(nested(100, "[", "")), base::JsonError);
}

}  // namespace
