#pragma once
// An ordered map kept as a left-leaning red-black tree: red links lean left,
// and insertion and removal rotate and recolour on the way back up, so the
// depth stays within 2 log2(size + 1).
//
// The order comes from the compare function given to the constructor (of the
// tree's `Compare` type: any callable, a plain function object where the
// order is fixed, so that the walk down the tree calls it directly). It must
// be a strict order: negative when the first key sorts first, positive when it
// sorts after, and zero exactly for the same key. Two distinct keys that
// compare equal are one key to the tree.
//
// Besides the map operations the tree keeps an array of its values in key
// order. `iterator()` walks the array as it stands at the moment of the call;
// changes made during the walk build a new array and never touch the one being
// walked, so a caller may remove every value while iterating. The array is
// rebuilt on first use after a change rather than on every change.
//
// A removal can move a successor's key and value into an existing node, so code
// outside the tree must not hold on to nodes across changes. The last node a
// removal frees is kept, emptied (its key and value are let go at once), for
// the next insertion: a key re-filed (removed, changed, inserted again) costs
// no allocation. Keys and values must be default-constructible for that.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zoro::structural {

namespace _BalancedBST {
struct NodeColor {
    static constexpr bool red = true;
    static constexpr bool black = false;
};
}  // namespace _BalancedBST

enum class BalancedBSTTraverseMethod { order_pre = 0, order_retain = 1, order_post = 2 };

template <class K, class V>
struct BalancedBSTNode {
    BalancedBSTNode(K k, V v, int count, bool c) : nodecount(count), color(c), key(std::move(k)), value(std::move(v)) {}

    std::unique_ptr<BalancedBSTNode> left;
    std::unique_ptr<BalancedBSTNode> right;
    int nodecount;
    bool color;
    K key;
    V value;
};

// Walks a snapshot of the tree's values; the snapshot stays valid whatever
// happens to the tree (or the tree itself) afterwards.
template <class V>
class BalancedBSTIterator {
public:
    explicit BalancedBSTIterator(std::shared_ptr<const std::vector<V>> values) : values_(std::move(values)) {}

    bool hasNext() const { return index_ < values_->size(); }
    // The next value; V{} once the walk is over.
    V next() { return hasNext() ? (*values_)[index_++] : V{}; }

private:
    std::shared_ptr<const std::vector<V>> values_;
    std::size_t index_ = 0;
};

template <class K, class V, class CompareFn = std::function<int(const K&, const K&)>>
class BalancedBST {
public:
    using Node = BalancedBSTNode<K, V>;
    using Compare = CompareFn;
    using Iterator = BalancedBSTIterator<V>;

    explicit BalancedBST(Compare compare_fn = Compare()) : compare(std::move(compare_fn)) {}

    BalancedBST(const BalancedBST&) = delete;
    BalancedBST& operator=(const BalancedBST&) = delete;

    // The top of the tree, for views that walk the nodes; null when empty.
    const Node* root() const { return root_.get(); }

    bool empty() const { return root_ == nullptr; }
    bool get_empty() const { return empty(); }

    int size() const { return node_count(root_.get()); }
    int depth() const { return node_depth(root_.get()); }

    // Stores the pair; a key that compares equal to a stored one replaces its
    // value and keeps the stored key object.
    void insert(K key, V value) {
        root_ = node_insert(std::move(root_), key, value);
        root_->color = black;
        changed();
    }

    bool contains(const K& key) const { return node_find(root_.get(), key) != nullptr; }

    std::optional<V> find(const K& key) const {
        const Node* n = node_find(root_.get(), key);
        if (!n) return std::nullopt;
        return n->value;
    }

    // Number of stored keys that sort before the key (stored or not).
    int rank(const K& key) const { return node_rank(key, root_.get()); }

    std::optional<K> select(int k) const {
        if (k < 0 || k >= size()) return std::nullopt;
        return key_of(node_select(root_.get(), k));
    }

    std::optional<K> smallest() const { return root_ ? key_of(node_smallest(root_.get())) : std::nullopt; }
    std::optional<K> largest() const { return root_ ? key_of(node_largest(root_.get())) : std::nullopt; }

    // False, with nothing changed, when the key is not held.
    bool remove(const K& key) {
        if (!contains(key)) return false;
        if (!is_red(root_->left.get()) && !is_red(root_->right.get())) root_->color = red;
        root_ = node_remove(std::move(root_), key);
        if (root_) root_->color = black;
        changed();
        return true;
    }

    // False, with nothing changed, on an empty tree.
    bool remove_smallest() {
        if (!root_) return false;
        if (!is_red(root_->left.get()) && !is_red(root_->right.get())) root_->color = red;
        root_ = node_remove_smallest(std::move(root_));
        if (root_) root_->color = black;
        changed();
        return true;
    }

    bool remove_largest() {
        if (!root_) return false;
        if (!is_red(root_->left.get()) && !is_red(root_->right.get())) root_->color = red;
        root_ = node_remove_largest(std::move(root_));
        if (root_) root_->color = black;
        changed();
        return true;
    }

    // Largest stored key that does not sort after the key.
    std::optional<K> floor(const K& key) const { return key_of(node_floor(root_.get(), key)); }
    // Smallest stored key that does not sort before the key.
    std::optional<K> ceil(const K& key) const { return key_of(node_ceil(root_.get(), key)); }

    std::vector<V> toArray() const {
        std::vector<V> out;
        out.reserve(static_cast<std::size_t>(size()));
        traverse_node(root_.get(), BalancedBSTTraverseMethod::order_retain,
                      [&out](const Node& n) { out.push_back(n.value); });
        return out;
    }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(static_cast<std::size_t>(size()));
        traverse_node(root_.get(), BalancedBSTTraverseMethod::order_retain,
                      [&out](const Node& n) { out.push_back(n.key); });
        return out;
    }

    // Walks the values in key order as they are now.
    Iterator iterator() const { return Iterator(values()); }

    // The values in key order as of the last change; the same array object
    // until the next change.
    std::shared_ptr<const std::vector<V>> values() const {
        if (!array_) array_ = std::make_shared<const std::vector<V>>(toArray());
        return array_;
    }

    // Calls fn for each node of the subtree in the given order; fn must not
    // change the tree.
    template <class Fn>
    static void traverse_node(const Node* node, BalancedBSTTraverseMethod method, Fn&& fn) {
        if (!node) return;
        switch (method) {
            case BalancedBSTTraverseMethod::order_pre:
                fn(*node);
                traverse_node(node->left.get(), method, fn);
                traverse_node(node->right.get(), method, fn);
                break;
            case BalancedBSTTraverseMethod::order_retain:
                traverse_node(node->left.get(), method, fn);
                fn(*node);
                traverse_node(node->right.get(), method, fn);
                break;
            case BalancedBSTTraverseMethod::order_post:
                traverse_node(node->left.get(), method, fn);
                traverse_node(node->right.get(), method, fn);
                fn(*node);
                break;
        }
    }

    static int node_depth(const Node* h) {
        if (!h) return 0;
        return 1 + std::max(node_depth(h->left.get()), node_depth(h->right.get()));
    }

    static int node_count(const Node* h) { return h ? h->nodecount : 0; }

    const Compare compare;

private:
    using NodePtr = std::unique_ptr<Node>;

    // Keeps a node that leaves the tree, emptied, when none is kept yet;
    // returns null, what the tree then links in its place.
    NodePtr keep_spare(NodePtr h) {
        if (!spare_) {
            h->left.reset();
            h->right.reset();
            h->key = K();
            h->value = V();
            spare_ = std::move(h);
        }
        return nullptr;
    }
    NodePtr new_node(K& key, V& value) {
        if (!spare_) return std::make_unique<Node>(std::move(key), std::move(value), 1, red);
        NodePtr n = std::move(spare_);
        n->nodecount = 1;
        n->color = red;
        n->key = std::move(key);
        n->value = std::move(value);
        return n;
    }
    static constexpr bool red = _BalancedBST::NodeColor::red;
    static constexpr bool black = _BalancedBST::NodeColor::black;

    void changed() { array_.reset(); }

    static std::optional<K> key_of(const Node* n) {
        if (!n) return std::nullopt;
        return n->key;
    }

    static bool is_red(const Node* n) { return n && n->color == red; }

    static void node_update_count(Node& h) { h.nodecount = node_count(h.left.get()) + node_count(h.right.get()) + 1; }

    // Takes the key and value over only where they are stored.
    NodePtr node_insert(NodePtr h, K& key, V& value) {
        if (!h) return new_node(key, value);
        const int c = compare(key, h->key);
        if (c < 0)
            h->left = node_insert(std::move(h->left), key, value);
        else if (c > 0)
            h->right = node_insert(std::move(h->right), key, value);
        else
            h->value = std::move(value);
        if (is_red(h->right.get()) && !is_red(h->left.get())) h = rotate_left(std::move(h));
        if (is_red(h->left.get()) && is_red(h->left->left.get())) h = rotate_right(std::move(h));
        if (is_red(h->left.get()) && is_red(h->right.get())) swap_color(*h);
        node_update_count(*h);
        return h;
    }

    const Node* node_find(const Node* h, const K& key) const {
        while (h) {
            const int c = compare(key, h->key);
            if (c == 0) return h;
            h = c < 0 ? h->left.get() : h->right.get();
        }
        return nullptr;
    }

    int node_rank(const K& key, const Node* h) const {
        int r = 0;
        while (h) {
            const int c = compare(key, h->key);
            if (c == 0) return r + node_count(h->left.get());
            if (c < 0) {
                h = h->left.get();
            } else {
                r += node_count(h->left.get()) + 1;
                h = h->right.get();
            }
        }
        return r;
    }

    static const Node* node_select(const Node* h, int k) {
        while (h) {
            const int t = node_count(h->left.get());
            if (t == k) return h;
            if (t > k) {
                h = h->left.get();
            } else {
                k -= t + 1;
                h = h->right.get();
            }
        }
        return nullptr;
    }

    static const Node* node_smallest(const Node* h) {
        while (h->left) h = h->left.get();
        return h;
    }

    static const Node* node_largest(const Node* h) {
        while (h->right) h = h->right.get();
        return h;
    }

    const Node* node_floor(const Node* h, const K& key) const {
        const Node* best = nullptr;
        while (h) {
            const int c = compare(key, h->key);
            if (c == 0) return h;
            if (c < 0) {
                h = h->left.get();
            } else {
                best = h;
                h = h->right.get();
            }
        }
        return best;
    }

    const Node* node_ceil(const Node* h, const K& key) const {
        const Node* best = nullptr;
        while (h) {
            const int c = compare(key, h->key);
            if (c == 0) return h;
            if (c > 0) {
                h = h->right.get();
            } else {
                best = h;
                h = h->left.get();
            }
        }
        return best;
    }

    static NodePtr rotate_left(NodePtr h) {
        NodePtr x = std::move(h->right);
        x->color = h->color;
        h->color = red;
        h->right = std::move(x->left);
        x->nodecount = h->nodecount;
        node_update_count(*h);
        x->left = std::move(h);
        return x;
    }

    static NodePtr rotate_right(NodePtr h) {
        NodePtr x = std::move(h->left);
        x->color = h->color;
        h->color = red;
        h->left = std::move(x->right);
        x->nodecount = h->nodecount;
        node_update_count(*h);
        x->right = std::move(h);
        return x;
    }

    static void swap_color(Node& h) {
        h.color = !h.color;
        if (h.left) h.left->color = !h.left->color;
        if (h.right) h.right->color = !h.right->color;
    }

    // Makes h.left or one of its children red, so a removal can go left.
    static NodePtr move_red_left(NodePtr h) {
        swap_color(*h);
        if (is_red(h->right->left.get())) {
            h->right = rotate_right(std::move(h->right));
            h = rotate_left(std::move(h));
        }
        return h;
    }

    static NodePtr move_red_right(NodePtr h) {
        swap_color(*h);
        if (is_red(h->left->left.get())) h = rotate_right(std::move(h));
        return h;
    }

    static NodePtr balance(NodePtr h) {
        if (is_red(h->right.get())) h = rotate_left(std::move(h));
        if (is_red(h->left.get()) && is_red(h->left->left.get())) h = rotate_right(std::move(h));
        if (is_red(h->left.get()) && is_red(h->right.get())) swap_color(*h);
        node_update_count(*h);
        return h;
    }

    NodePtr node_remove_smallest(NodePtr h) {
        if (!h->left) return keep_spare(std::move(h));
        if (!is_red(h->left.get()) && !is_red(h->left->left.get())) h = move_red_left(std::move(h));
        h->left = node_remove_smallest(std::move(h->left));
        node_update_count(*h);
        return balance(std::move(h));
    }

    NodePtr node_remove_largest(NodePtr h) {
        if (is_red(h->left.get())) h = rotate_right(std::move(h));
        if (!h->right) return keep_spare(std::move(h));
        if (!is_red(h->right.get()) && !is_red(h->right->left.get())) h = move_red_right(std::move(h));
        h->right = node_remove_largest(std::move(h->right));
        node_update_count(*h);
        return balance(std::move(h));
    }

    // Removes a key that the subtree holds.
    NodePtr node_remove(NodePtr h, const K& key) {
        if (compare(key, h->key) < 0) {
            if (!is_red(h->left.get()) && !is_red(h->left->left.get())) h = move_red_left(std::move(h));
            h->left = node_remove(std::move(h->left), key);
        } else {
            if (is_red(h->left.get())) h = rotate_right(std::move(h));
            if (compare(key, h->key) == 0 && !h->right) return keep_spare(std::move(h));
            if (!is_red(h->right.get()) && !is_red(h->right->left.get())) h = move_red_right(std::move(h));
            if (compare(key, h->key) == 0) {
                // This node takes over its successor's pair; the successor's
                // node leaves the tree.
                Node* m = h->right.get();
                while (m->left) m = m->left.get();
                h->key = std::move(m->key);
                h->value = std::move(m->value);
                h->right = node_remove_smallest(std::move(h->right));
            } else {
                h->right = node_remove(std::move(h->right), key);
            }
        }
        return balance(std::move(h));
    }

    NodePtr root_;
    NodePtr spare_;
    mutable std::shared_ptr<const std::vector<V>> array_;
};

}  // namespace zoro::structural
