#pragma once
// A key-value map that hands out its values in the order in which their keys
// were first added. The pairs live in a wrapped map; beside it the ordered map
// keeps the list of keys, which is what iteration walks.
//
// Iteration reads the live key list by position, so a walk survives changes
// made during it: a key added during the walk is visited later in that walk,
// and removing a key before the walk's position shifts the later keys up by
// one (the key that would have come next is then skipped).

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Dynamic.h"
#include "base/Numbers.h"

namespace zoro::structural {

namespace detail {

// The text form of a key or value in `OrderedMap::toString`.
template <class T>
std::string text_of(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return base::format_number(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, base::Dynamic>) {
        return value.to_string();
    } else if constexpr (requires { value.toString(); }) {
        return std::string(value.toString());
    } else if constexpr (requires {
                             static_cast<bool>(value);
                             value->toString();
                         }) {
        return value ? std::string(value->toString()) : std::string("null");
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace detail

template <class K, class V, class Map>
class OrderedMap;

// Walks the values of an ordered map in key order. It refers to the map (the
// map must outlive it) and re-reads the key list on every call.
template <class K, class V, class Map = std::map<K, V>>
class OrderedMapIterator {
public:
    explicit OrderedMapIterator(const OrderedMap<K, V, Map>& map) : map_(&map) {}

    bool hasNext() const { return index < map_->_keys.size(); }

    // The value of the next key; V{} once the walk is over.
    V next() {
        if (!hasNext()) return V{};
        return map_->get(map_->_keys[index++]);
    }

    std::size_t index = 0;

private:
    const OrderedMap<K, V, Map>* map_;
};

// Walks the key list itself (not a copy), by position, like the value walk.
template <class K, class V, class Map = std::map<K, V>>
class OrderedMapKeyIterator {
public:
    explicit OrderedMapKeyIterator(const OrderedMap<K, V, Map>& map) : map_(&map) {}

    bool hasNext() const { return index < map_->_keys.size(); }
    K next() {
        if (!hasNext()) return K{};
        return map_->_keys[index++];
    }

    std::size_t index = 0;

private:
    const OrderedMap<K, V, Map>* map_;
};

// `Map` is any associative container with find, insert_or_assign and erase
// (std::map, std::unordered_map).
template <class K, class V, class Map = std::map<K, V>>
class OrderedMap {
public:
    using Iterator = OrderedMapIterator<K, V, Map>;
    using KeyIterator = OrderedMapKeyIterator<K, V, Map>;

    // Pairs the given map already holds are found by get/exists/remove but are
    // not part of the order.
    explicit OrderedMap(Map wrapped = Map{}) : map(std::move(wrapped)) {}

    // Stores the pair; a key new to the map goes to the end of the order, a key
    // already present keeps its place.
    void set(const K& key, V value) {
        if (!exists(key)) _keys.push_back(key);
        map.insert_or_assign(key, std::move(value));
    }

    Iterator iterator() const { return Iterator(*this); }

    // False (and nothing changes) when the key is not held.
    bool remove(const K& key) {
        if (map.erase(key) == 0) return false;
        auto it = std::find(_keys.begin(), _keys.end(), key);
        if (it == _keys.end()) return false;
        _keys.erase(it);
        return true;
    }

    bool exists(const K& key) const { return map.find(key) != map.end(); }

    // The stored value, or V{} (null for pointer values) when the key is not held.
    V get(const K& key) const {
        auto it = map.find(key);
        return it == map.end() ? V{} : it->second;
    }

    KeyIterator keys() const { return KeyIterator(*this); }

    // "{a => 1, b => 2}"; an empty map gives "{}".
    std::string toString() const {
        std::string out = "{";
        for (std::size_t i = 0; i < _keys.size(); ++i) {
            if (i > 0) out += ", ";
            out += detail::text_of(_keys[i]);
            out += " => ";
            out += detail::text_of(get(_keys[i]));
        }
        out += "}";
        return out;
    }

    Map map;
    int idx = 0;

private:
    friend Iterator;
    friend KeyIterator;
    std::vector<K> _keys;
};

}  // namespace zoro::structural
