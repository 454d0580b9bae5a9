#pragma once
// A dynamically typed value: the currency of options records, event records,
// JSON documents and reflected fields.
//
// "Absent" (no value at all, what reading a missing field gives) and null (a
// value that is explicitly nothing) are different states. Arrays, maps and
// callables are shared by reference, as records are in a dynamic language:
// copying a Dynamic that holds a map copies the reference, and a change made
// through one copy is seen through the other. `clone` makes a deep copy.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace base {

class Object;
class Dynamic;

using Array = std::vector<Dynamic>;
using Map = std::map<std::string, Dynamic, std::less<>>;
using Callable = std::function<Dynamic(const Array&)>;

enum class Type { Absent, Null, Bool, Int, Float, String, Array, Map, Object, Callable };

const char* type_name(Type t);

class Dynamic {
public:
    struct AbsentTag {
        bool operator==(const AbsentTag&) const = default;
    };

    Dynamic() = default;  // absent
    Dynamic(const Dynamic&) = default;
    Dynamic(Dynamic&&) noexcept = default;
    // The source may live inside this value (v = v.at(0)): take it first, then
    // replace, so releasing the old content cannot free the source mid-copy.
    Dynamic& operator=(const Dynamic& o) {
        Dynamic taken(o);
        v_ = std::move(taken.v_);
        return *this;
    }
    Dynamic& operator=(Dynamic&& o) noexcept {
        Dynamic taken(std::move(o));
        v_ = std::move(taken.v_);
        return *this;
    }
    Dynamic(std::nullptr_t) : v_(nullptr) {}
    Dynamic(bool b) : v_(b) {}
    Dynamic(int i) : v_(static_cast<std::int64_t>(i)) {}
    Dynamic(long i) : v_(static_cast<std::int64_t>(i)) {}
    Dynamic(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Dynamic(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Dynamic(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Dynamic(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Dynamic(double d) : v_(d) {}
    Dynamic(float f) : v_(static_cast<double>(f)) {}
    Dynamic(const char* s) : v_(std::string(s)) {}
    Dynamic(std::string s) : v_(std::move(s)) {}
    Dynamic(std::string_view s) : v_(std::string(s)) {}
    Dynamic(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    Dynamic(Map m) : v_(std::make_shared<Map>(std::move(m))) {}
    Dynamic(Callable c) : v_(std::make_shared<Callable>(std::move(c))) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Dynamic(std::shared_ptr<T> o) {
        if (o)
            v_ = std::static_pointer_cast<Object>(std::move(o));
        else
            v_ = nullptr;
    }

    static Dynamic absent() { return Dynamic(); }
    static Dynamic null() { return Dynamic(nullptr); }
    static Dynamic array(std::initializer_list<Dynamic> items = {}) { return Dynamic(Array(items)); }
    static Dynamic map(std::initializer_list<std::pair<const std::string, Dynamic>> items = {}) {
        return Dynamic(Map(items));
    }
    template <class F>
    static Dynamic function(F&& f) {
        return Dynamic(Callable(std::forward<F>(f)));
    }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_absent() const { return type() == Type::Absent; }
    bool is_null() const { return type() == Type::Null; }
    // Absent or null: "nothing there" for readers that do not care which.
    bool is_nothing() const { return is_absent() || is_null(); }
    bool is_bool() const { return type() == Type::Bool; }
    bool is_int() const { return type() == Type::Int; }
    bool is_float() const { return type() == Type::Float; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_string() const { return type() == Type::String; }
    bool is_array() const { return type() == Type::Array; }
    bool is_map() const { return type() == Type::Map; }
    bool is_object() const { return type() == Type::Object; }
    bool is_callable() const { return type() == Type::Callable; }

    // Typed reads. A read of the wrong type throws std::runtime_error naming
    // both types; numbers convert between int and float (float to int through
    // base::to_int).
    bool as_bool() const;
    std::int64_t as_int() const;
    double as_float() const;
    const std::string& as_string() const;
    Array& as_array() const;
    Map& as_map() const;
    const std::shared_ptr<Object>& as_object() const;
    const Callable& as_callable() const;

    // The held object cast to T, or null when this holds no object of that class.
    template <class T>
    std::shared_ptr<T> as() const {
        if (!is_object()) return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<Object>>(v_));
    }

    // Record access. On anything but a map, `has` is false and `get` absent.
    // `has` is true for a field that is present, even when it holds null.
    bool has(std::string_view key) const;
    Dynamic get(std::string_view key) const;
    // The field's value, or `fallback` when the field is absent or null.
    Dynamic get_or(std::string_view key, Dynamic fallback) const;
    bool get_bool(std::string_view key, bool fallback) const;
    std::int64_t get_int(std::string_view key, std::int64_t fallback) const;
    double get_float(std::string_view key, double fallback) const;
    std::string get_string(std::string_view key, std::string fallback) const;
    // Sets a field; absent or null becomes an empty map first. Throws on other types.
    Dynamic& set(std::string_view key, Dynamic value);
    bool remove(std::string_view key);

    // Array access; `at` throws std::out_of_range past the end.
    Dynamic& at(std::size_t i) const;
    void push(Dynamic value);
    // Element count of an array or map, byte length of a string, else 0.
    std::size_t size() const;

    Dynamic call(const Array& args = {}) const;

    // Deep copy of arrays and maps; objects and callables stay shared.
    Dynamic clone() const;

    // Text form: null and absent print "null", floats in their shortest exact
    // form, strings as they are, arrays and maps in a JSON-like layout.
    std::string to_string() const;

    // Values compare by content (1 == 1.0), objects and callables by identity.
    bool operator==(const Dynamic& other) const;
    bool operator!=(const Dynamic& other) const { return !(*this == other); }

private:
    std::variant<AbsentTag, std::nullptr_t, bool, std::int64_t, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Map>, std::shared_ptr<Object>, std::shared_ptr<Callable>>
        v_;
};

// How a failing test shows a value: its type and its text, so that absent and
// null, 1 and "1" or 1 and 1.0 read apart.
void PrintTo(const Dynamic& value, std::ostream* os);

// Conversion between C++ values and Dynamic, used by reflection and options.
template <class T, class = void>
struct DynamicTraits;

template <>
struct DynamicTraits<Dynamic> {
    static Dynamic to(const Dynamic& v) { return v; }
    static Dynamic from(const Dynamic& v) { return v; }
};
template <>
struct DynamicTraits<bool> {
    static Dynamic to(bool v) { return v; }
    static bool from(const Dynamic& v) { return v.as_bool(); }
};
template <class T>
struct DynamicTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Dynamic to(T v) { return static_cast<long long>(v); }
    static T from(const Dynamic& v) { return static_cast<T>(v.as_int()); }
};
template <class T>
struct DynamicTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Dynamic to(T v) { return static_cast<double>(v); }
    static T from(const Dynamic& v) { return static_cast<T>(v.as_float()); }
};
template <>
struct DynamicTraits<std::string> {
    static Dynamic to(const std::string& v) { return v; }
    static std::string from(const Dynamic& v) { return v.as_string(); }
};
template <class T>
struct DynamicTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Dynamic to(const std::shared_ptr<T>& v) { return Dynamic(v); }
    static std::shared_ptr<T> from(const Dynamic& v) {
        if (v.is_nothing()) return nullptr;
        return v.template as<T>();
    }
};

}  // namespace base
