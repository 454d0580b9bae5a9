#include "prism/FirstInPlace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using prism::FirstInPlace;

namespace {

using Strings = std::vector<std::string>;

// Strings, so that an entry moved from and then read shows as "".
Strings contents(const FirstInPlace<std::string>& seq) {
    Strings out;
    for (const std::string& s : seq) out.push_back(s);
    return out;
}

FirstInPlace<std::string> of(const Strings& values) {
    FirstInPlace<std::string> seq;
    for (const std::string& v : values) seq.push_back(v);
    return seq;
}

}  // namespace

TEST(FirstInPlace, AppendAndEraseKeepTheOrderOfWhatStays) {
    struct Case {
        const char* what;
        Strings start;
        std::vector<std::size_t> erased;  // indices, one after the other
        Strings after;
    };
    const Case cases[] = {
        {"the only entry", {"a"}, {0}, {}},
        {"the first of two", {"a", "b"}, {0}, {"b"}},
        {"the first of three", {"a", "b", "c"}, {0}, {"b", "c"}},
        {"the middle", {"a", "b", "c"}, {1}, {"a", "c"}},
        {"the last", {"a", "b", "c"}, {2}, {"a", "b"}},
        {"the first twice", {"a", "b", "c"}, {0, 0}, {"c"}},
        {"down to nothing from the front", {"a", "b", "c"}, {0, 0, 0}, {}},
        {"down to nothing from the back", {"a", "b", "c"}, {2, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstInPlace<std::string> seq = of(c.start);
        for (std::size_t i : c.erased) seq.erase_at(i);
        EXPECT_EQ(contents(seq), c.after);
        EXPECT_EQ(seq.size(), c.after.size());
        EXPECT_EQ(seq.empty(), c.after.empty());
        for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(seq[i], c.after[i]);
        // What comes next goes after what stayed, in place again when it is
        // the only one.
        seq.push_back("z");
        Strings grown = c.after;
        grown.push_back("z");
        EXPECT_EQ(contents(seq), grown);
    }
}

TEST(FirstInPlace, EraseIfDropsTheMarkedEntriesInOnePass) {
    // "" is a hole, as a handler list leaves one during a pass.
    struct Case {
        const char* what;
        Strings start;
        Strings after;
    };
    const Case cases[] = {
        {"no hole", {"a", "b", "c"}, {"a", "b", "c"}},
        {"the first", {"", "b", "c"}, {"b", "c"}},
        {"the middle", {"a", "", "c"}, {"a", "c"}},
        {"the last", {"a", "b", ""}, {"a", "b"}},
        {"every other", {"", "b", "", "d", ""}, {"b", "d"}},
        {"all of them", {"", "", ""}, {}},
        {"an only hole", {""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstInPlace<std::string> seq = of(c.start);
        std::size_t asked = 0;
        seq.erase_if([&](const std::string& s) {
            ++asked;
            return s.empty();
        });
        EXPECT_EQ(asked, c.start.size());
        EXPECT_EQ(contents(seq), c.after);
        EXPECT_EQ(seq.size(), c.after.size());
        seq.push_back("z");
        EXPECT_EQ(seq[seq.size() - 1], "z");
        EXPECT_EQ(seq.size(), c.after.size() + 1);
    }
}

TEST(FirstInPlace, AWalkByIndexSeesEveryEntryThatStaysWhenItErasesAsItGoes) {
    // The walk erases what it is on and reads the length again, as the
    // batchers' removal does; one that appends sees the new entries too.
    FirstInPlace<std::string> seq = of({"a", "x", "b", "x", "x", "c"});
    Strings seen;
    for (std::size_t i = 0; i < seq.size();) {
        if (seq[i] == "x") {
            seq.erase_at(i);
            continue;
        }
        seen.push_back(seq[i]);
        if (seq[i] == "b") seq.push_back("d");
        ++i;
    }
    EXPECT_EQ(seen, (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(contents(seq), (Strings{"a", "b", "c", "d"}));
}

TEST(FirstInPlace, ACopyIsApartFromItsSource) {
    // A geometry walks a copy of its batcher links while each removal
    // shortens the list itself.
    FirstInPlace<std::string> seq = of({"a", "b", "c"});
    const FirstInPlace<std::string> copy = seq;
    seq.erase_at(0);
    seq.erase_at(0);
    EXPECT_EQ(contents(copy), (Strings{"a", "b", "c"}));
    EXPECT_EQ(contents(seq), (Strings{"c"}));
}
