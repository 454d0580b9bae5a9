/*
 * Tests the balanced tree against its structural rules and against std::map as a model.
 * check_invariants walks the nodes through check_node and then compares the iterator with toArray,
 * while expect_same compares keys, values and size with the model. The randomised test runs both
 * after each operation and stops at the first failure, so the reported step is the one that broke
 * the tree. The remaining tests pin single behaviours on small or ordered trees, such as
 * snapshots, the release of removed values and iteration while the tree changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zoro_support/structural/BalancedBST.h"

using zoro::structural::BalancedBST;
using zoro::structural::BalancedBSTTraverseMethod;

namespace {

// Compares rather than subtracts, because a - b can overflow for ints far apart.
int compare_ints(const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); }

using IntTree = BalancedBST<int, std::string>;

// Checks every structural promise of the tree; returns the subtree's black
// height. Failures are reported through gtest with the offending key.
template <class Tree>
int check_node(const Tree& tree, const typename Tree::Node* h, const typename Tree::Node* lo,
               const typename Tree::Node* hi, bool parent_red) {
    // An empty link has black height 1, so a black leaf returns 2 and a red leaf returns 1.
    if (!h) return 1;
    // lo and hi are the nearest ancestors that bound this subtree, null where there is no bound.
    // Checking the parent alone would not do: 60 as right child of 20, itself left child of 50, is
    // in order with 20 and fails only against hi = 50.
    if (lo) {
        EXPECT_GT(tree.compare(h->key, lo->key), 0) << "order broken at " << h->key;
    }
    if (hi) {
        EXPECT_LT(tree.compare(h->key, hi->key), 0) << "order broken at " << h->key;
    }
    const bool red = h->color;
    // Red links may lean left only.
    EXPECT_FALSE(h->right && h->right->color) << "red right link at " << h->key;
    EXPECT_FALSE(red && parent_red) << "two red links in a row at " << h->key;
    // Counted from the children's stored counts. Those are checked in turn by the recursion, so a
    // wrong count is reported at the node where it starts.
    const int expected = 1 + Tree::node_count(h->left.get()) + Tree::node_count(h->right.get());
    EXPECT_EQ(h->nodecount, expected) << "node count at " << h->key;
    const int bl = check_node(tree, h->left.get(), lo, h, red);
    const int br = check_node(tree, h->right.get(), h, hi, red);
    // Equal black heights, with no two reds in a row, are what keep the depth within the
    // logarithmic bound tested in check_invariants.
    EXPECT_EQ(bl, br) << "black heights differ below " << h->key;
    return bl + (red ? 0 : 1);
}

template <class Tree>
void check_invariants(const Tree& tree) {
    // Needs its own check, since check_node starts with parent_red false and would accept a red
    // root.
    if (tree.root()) {
        EXPECT_FALSE(tree.root()->color) << "root is red";
    }
    check_node(tree, tree.root(), nullptr, nullptr, false);
    // Depth counts nodes, not links. For 1000 pairs the bound is about 19.9; for an empty tree it
    // is 2 × log2(1) = 0, and the small term absorbs rounding.
    EXPECT_LE(tree.depth(), 2 * std::log2(tree.size() + 1) + 1e-9);
    auto it = tree.iterator();
    // decltype does not evaluate its operand, so this next() does not advance the iterator.
    std::vector<decltype(it.next())> walked;
    while (it.hasNext()) walked.push_back(it.next());
    EXPECT_EQ(walked, tree.toArray());
}

// std::map iterates in ascending key order, so keys() and toArray() must both ascend by key to
// match.
void expect_same(const IntTree& tree, const std::map<int, std::string>& reference) {
    std::vector<int> keys;
    std::vector<std::string> values;
    for (const auto& [k, v] : reference) {
        keys.push_back(k);
        values.push_back(v);
    }
    EXPECT_EQ(tree.keys(), keys);
    EXPECT_EQ(tree.toArray(), values);
    EXPECT_EQ(tree.size(), static_cast<int>(reference.size()));
}

}  // namespace

TEST(BalancedBST, RandomisedOperationsKeepInvariantsAndMatchStdMap) {
    // The fixed seed repeats the same operations on each run, so a reported step and round can be
    // reproduced.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 4; ++round) {
        IntTree tree(compare_ints);
        std::map<int, std::string> reference;
        const int key_range = round == 0 ? 16 : 400;  // a small range forces many replacements
        for (int step = 0; step < 3000; ++step) {
            // Of the ten outcomes 0 to 4 insert, 5 to 7 remove a key, 8 removes the smallest and 9
            // the largest.
            const int op = static_cast<int>(rng() % 10);
            const int key = static_cast<int>(rng() % key_range);
            if (op < 5) {
                // The step number makes a replacement differ from the value it replaces, so a lost
                // update shows.
                const std::string value = std::to_string(key) + "/" + std::to_string(step);
                tree.insert(key, value);
                reference[key] = value;
            } else if (op < 8) {
                EXPECT_EQ(tree.remove(key), reference.erase(key) == 1) << "step " << step;
            } else if (op == 8) {
                // Compared before the model is changed: after erasing its last pair the model
                // would be empty and the expected result would wrongly become false.
                EXPECT_EQ(tree.remove_smallest(), !reference.empty());
                if (!reference.empty()) reference.erase(reference.begin());
            } else {
                EXPECT_EQ(tree.remove_largest(), !reference.empty());
                if (!reference.empty()) reference.erase(std::prev(reference.end()));
            }
            check_invariants(tree);
            expect_same(tree, reference);
            // The helpers use EXPECT, which only records a failure; this assertion is what ends
            // the test.
            ASSERT_FALSE(::testing::Test::HasFailure()) << "first failure at step " << step << ", round " << round;
        }
        // Order queries against the reference, for stored and missing keys.
        for (int probe = -1; probe <= key_range; ++probe) {
            // The number of keys before lower_bound is the number smaller than probe, which is its
            // rank. With keys 2, 5, 9 a probe of 6 has rank 2, ceil 9 and floor 5. The probes -1
            // and key_range lie just outside the keys ever inserted.
            auto lower = reference.lower_bound(probe);
            const int rank = static_cast<int>(std::distance(reference.begin(), lower));
            EXPECT_EQ(tree.rank(probe), rank);
            EXPECT_EQ(tree.contains(probe), reference.count(probe) == 1);
            if (reference.count(probe)) {
                EXPECT_EQ(tree.select(rank), probe);
            }
            auto ceil = lower == reference.end() ? std::nullopt : std::optional<int>(lower->first);
            EXPECT_EQ(tree.ceil(probe), ceil);
            // upper_bound is the first key greater than probe, so the one before it is the
            // greatest key not above probe; a stored probe is its own floor.
            auto upper = reference.upper_bound(probe);
            auto floor = upper == reference.begin() ? std::nullopt : std::optional<int>(std::prev(upper)->first);
            EXPECT_EQ(tree.floor(probe), floor);
        }
    }
}

TEST(BalancedBST, AscendingInsertionStaysBalanced) {
    IntTree tree(compare_ints);
    for (int k = 1; k <= 1000; ++k) {
        tree.insert(k, std::to_string(k));
        check_invariants(tree);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "after inserting " << k;
    }
    EXPECT_EQ(tree.size(), 1000);
    // The least depth possible: 9 levels hold at most 511 nodes, 10 hold up to 1023.
    EXPECT_EQ(tree.depth(), 10);
    std::vector<int> expected(1000);
    for (int k = 0; k < 1000; ++k) expected[k] = k + 1;
    EXPECT_EQ(tree.keys(), expected);
    // Ranks run from 0 to size - 1, so -1 and 1000 are the first ones out of range on either side.
    EXPECT_EQ(tree.select(-1), std::nullopt);
    EXPECT_EQ(tree.select(1000), std::nullopt);
    EXPECT_EQ(tree.floor(0), std::nullopt);
    EXPECT_EQ(tree.ceil(1001), std::nullopt);
    EXPECT_EQ(tree.smallest(), 1);
    EXPECT_EQ(tree.largest(), 1000);
}

TEST(BalancedBST, EmptyAndSingleNodeTrees) {
    IntTree tree(compare_ints);
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(tree.size(), 0);
    EXPECT_EQ(tree.depth(), 0);
    EXPECT_EQ(tree.find(1), std::nullopt);
    EXPECT_EQ(tree.rank(1), 0);
    EXPECT_EQ(tree.smallest(), std::nullopt);
    EXPECT_FALSE(tree.remove(1));
    EXPECT_FALSE(tree.remove_smallest());
    EXPECT_FALSE(tree.iterator().hasNext());

    tree.insert(7, "seven");
    EXPECT_EQ(tree.size(), 1);
    EXPECT_EQ(tree.depth(), 1);
    EXPECT_FALSE(tree.root()->color);
    EXPECT_EQ(*tree.values(), std::vector<std::string>{"seven"});
    EXPECT_TRUE(tree.remove_smallest());
    EXPECT_TRUE(tree.empty());
}

TEST(BalancedBST, EqualKeyReplacesValueAndKeepsStoredKey) {
    struct Key {
        int order;
        std::string tag;
    };
    // The comparator ignores tag, so two keys can be equal to the tree and still be told apart
    // here.
    BalancedBST<Key, int> tree([](const Key& a, const Key& b) { return a.order - b.order; });
    tree.insert({1, "first"}, 10);
    tree.insert({2, "other"}, 20);
    auto before = tree.values();
    tree.insert({1, "second"}, 11);
    EXPECT_EQ(tree.size(), 2);
    EXPECT_EQ(tree.keys()[0].tag, "first");
    EXPECT_EQ(*tree.values(), (std::vector<int>{11, 20}));
    EXPECT_EQ(*before, (std::vector<int>{10, 20})) << "an earlier snapshot must not change";
}

TEST(BalancedBST, RemovingInnerNodeKeepsEveryOtherPair) {
    // The suffix ties each value to its key, so a removal that moved a key without its value would
    // fail the lookups below.
    const auto value = [](int k) { return std::to_string(k) + "v"; };
    IntTree tree(compare_ints);
    for (int k : {50, 20, 80, 10, 30, 70, 90, 60}) tree.insert(k, value(k));
    // Remove whatever key sits at the root with two children.
    const int inner = tree.root()->key;
    // Without two children at the root the removal would not exercise the inner-node case.
    ASSERT_TRUE(tree.root()->left && tree.root()->right);
    EXPECT_TRUE(tree.remove(inner));
    check_invariants(tree);
    for (int k : {50, 20, 80, 10, 30, 70, 90, 60}) {
        if (k == inner) continue;
        EXPECT_EQ(tree.find(k), value(k));
    }
    EXPECT_FALSE(tree.contains(inner));
}

// A node a removal frees is kept for the next insertion: what it held must go
// with the removal, whichever way the node left, and a node taken again must
// hold only its new pair.
TEST(BalancedBST, RemovedValuesAreLetGoAtOnceAndRefiledKeysFoundAgain) {
    using Tree = BalancedBST<int, std::shared_ptr<int>>;
    const struct {
        const char* how;
        bool (*remove)(Tree&);
    } ways[] = {
        {"remove of a leaf", [](Tree& t) { return t.remove(1); }},
        {"remove of an inner key", [](Tree& t) { return t.remove(t.root()->key); }},
        {"remove_smallest", [](Tree& t) { return t.remove_smallest(); }},
        {"remove_largest", [](Tree& t) { return t.remove_largest(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Tree tree(compare_ints);
        // Weak pointers watch the values without owning them. Once v leaves scope, the tree holds
        // the remaining reference.
        std::vector<std::weak_ptr<int>> held;
        for (int k : {4, 2, 6, 1, 3, 5, 7}) {
            auto v = std::make_shared<int>(k);
            held.push_back(v);
            tree.insert(k, v);
        }
        ASSERT_TRUE(way.remove(tree));
        // A count of 0 would mean the removed value is still held, and more than 1 that another
        // pair was lost.
        int gone = 0;
        for (const auto& w : held) gone += w.expired() ? 1 : 0;
        EXPECT_EQ(gone, 1) << "the removed value alone is let go";
        // Re-filed and new keys, some of them into the kept node.
        for (int k : {10, 0, 8}) tree.insert(k, std::make_shared<int>(k));
        check_invariants(tree);
        // Seven keys, less one removed, plus three that were not among the seven.
        EXPECT_EQ(tree.size(), 9);
        for (int k : tree.keys()) EXPECT_EQ(**tree.find(k), k) << "each key with its own value";
    }
}

TEST(BalancedBST, MissingRemovalChangesNothing) {
    IntTree tree(compare_ints);
    // The keys are the even numbers 0 to 18, so 5 is missing yet falls between stored keys.
    for (int k = 0; k < 10; ++k) tree.insert(k * 2, std::to_string(k));
    auto array = tree.values();
    EXPECT_FALSE(tree.remove(5));
    EXPECT_EQ(tree.values(), array) << "the cached array object must be kept";
    EXPECT_EQ(tree.size(), 10);
    check_invariants(tree);
}

TEST(BalancedBST, IterationSurvivesRemovingEverything) {
    IntTree tree(compare_ints);
    for (int k : {5, 3, 9, 1, 4, 7, 8, 2, 6}) tree.insert(k, std::to_string(k));
    std::vector<std::string> seen;
    auto it = tree.iterator();
    while (it.hasNext()) {
        std::string v = it.next();
        seen.push_back(v);
        EXPECT_TRUE(tree.remove(std::stoi(v)));
        // The key is above all the others, so a walk that read the live tree would reach it at the
        // end.
        tree.insert(100 + std::stoi(v), "late");  // insertions during the walk are not seen either
        EXPECT_TRUE(tree.remove(100 + std::stoi(v)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_TRUE(tree.empty());
}

TEST(BalancedBST, TraversalOrders) {
    IntTree tree(compare_ints);
    for (int k : {2, 1, 3}) tree.insert(k, "");
    auto walk = [&](BalancedBSTTraverseMethod m) {
        std::vector<int> keys;
        IntTree::traverse_node(tree.root(), m, [&](const IntTree::Node& n) { keys.push_back(n.key); });
        return keys;
    };
    EXPECT_EQ(walk(BalancedBSTTraverseMethod::order_pre), (std::vector<int>{2, 1, 3}));
    // order_retain visits left subtree, node, right subtree, which gives ascending keys.
    EXPECT_EQ(walk(BalancedBSTTraverseMethod::order_retain), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walk(BalancedBSTTraverseMethod::order_post), (std::vector<int>{1, 3, 2}));
}
