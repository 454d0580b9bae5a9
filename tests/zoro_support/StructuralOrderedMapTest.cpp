#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zoro_support/structural/OrderedMap.h"

using zoro::structural::OrderedMap;

namespace {

using Map = OrderedMap<std::string, int>;

std::vector<int> values_of(const Map& m) {
    std::vector<int> out;
    for (auto it = m.iterator(); it.hasNext();) out.push_back(it.next());
    return out;
}

std::vector<std::string> keys_of(const Map& m) {
    std::vector<std::string> out;
    for (auto it = m.keys(); it.hasNext();) out.push_back(it.next());
    return out;
}

}  // namespace

TEST(OrderedMap, KeepsFirstInsertionOrder) {
    Map m;
    m.set("a", 1);
    m.set("b", 2);
    m.set("a", 3);  // replacing keeps a's place
    EXPECT_EQ(values_of(m), (std::vector<int>{3, 2}));
    EXPECT_EQ(m.toString(), "{a => 3, b => 2}");

    EXPECT_TRUE(m.remove("a"));
    m.set("a", 4);  // a key added again goes last
    EXPECT_EQ(values_of(m), (std::vector<int>{2, 4}));
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"b", "a"}));

    EXPECT_FALSE(m.remove("zz"));
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(m.exists("zz"));
    EXPECT_EQ(m.get("zz"), 0);
}

TEST(OrderedMap, EmptyMap) {
    Map m;
    EXPECT_FALSE(m.iterator().hasNext());
    EXPECT_FALSE(m.keys().hasNext());
    EXPECT_EQ(m.toString(), "{}");
}

TEST(OrderedMap, IterationReadsTheLiveKeyList) {
    Map m;
    m.set("a", 1);
    m.set("b", 2);
    m.set("c", 3);
    std::vector<int> seen;
    for (auto it = m.iterator(); it.hasNext();) {
        const int v = it.next();
        seen.push_back(v);
        if (v == 1) {
            m.set("d", 4);   // new: visited later in this pass
            m.set("a", 10);  // already present: not visited twice
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));

    // Removing a key behind the walk's position skips the key that came next;
    // removing one ahead only drops that key.
    seen.clear();
    for (auto it = m.iterator(); it.hasNext();) {
        const int v = it.next();
        seen.push_back(v);
        if (v == 2) {
            m.remove("a");  // behind: c is skipped
            m.remove("d");  // ahead
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 2}));
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"b", "c"}));
}

TEST(OrderedMap, PairsOfTheWrappedMapAreFoundButNotIterated) {
    OrderedMap<std::string, int, std::unordered_map<std::string, int>> m({{"old", 1}});
    m.set("new", 2);
    m.set("old", 3);  // present already: does not join the order
    EXPECT_EQ(m.get("old"), 3);
    EXPECT_TRUE(m.exists("old"));
    std::vector<int> seen;
    for (auto it = m.iterator(); it.hasNext();) seen.push_back(it.next());
    EXPECT_EQ(seen, std::vector<int>{2});
    // Removed from the pairs, but it never stood in the key list.
    EXPECT_FALSE(m.remove("old"));
    EXPECT_FALSE(m.exists("old"));
}

TEST(OrderedMap, PointerValuesReadAsNullWhenMissing) {
    OrderedMap<std::string, std::shared_ptr<int>> m;
    m.set("x", std::make_shared<int>(5));
    EXPECT_EQ(*m.get("x"), 5);
    EXPECT_EQ(m.get("y"), nullptr);
}
