/*
 * Reads, changes, copies, compares and prints a value held in one variant. The `as_*` readers test
 * which alternative is held and end in `wrong_type` on a mismatch; the record, array, text, clone
 * and equality code reaches the content mostly through them. Arrays and maps sit behind shared
 * pointers, so even a const value hands out a mutable container, and a change made there reaches
 * the copies that share it. Printing, cloning and comparing recurse into nested containers.
 */
#include "base/Dynamic.h"

#include <ostream>
#include <stdexcept>

#include "base/Numbers.h"
#include "base/Object.h"

namespace base {

const char* type_name(Type t) {
    switch (t) {
        case Type::Absent: return "absent";
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::String: return "string";
        case Type::Array: return "array";
        case Type::Map: return "map";
        case Type::Object: return "object";
        case Type::Callable: return "callable";
    }
    return "?";
}

namespace {
// Being noreturn, this lets the typed readers end on a call to it without a return value of their
// own.
[[noreturn]] void wrong_type(Type want, Type have) {
    throw std::runtime_error(std::string("Dynamic: expected ") + type_name(want) + ", got " + type_name(have));
}

void append_quoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// `nested` decides only how a string prints: the text a"b stays as it is at the top level, but
// inside an array comes out as ["a\"b"], so its ends can be told from the separators.
void write_text(std::string& out, const Dynamic& d, bool nested) {
    switch (d.type()) {
        case Type::Absent:
        case Type::Null: out += "null"; break;
        case Type::Bool: out += d.as_bool() ? "true" : "false"; break;
        case Type::Int: out += std::to_string(d.as_int()); break;
        case Type::Float: out += format_number(d.as_float()); break;
        case Type::String:
            if (nested)
                append_quoted(out, d.as_string());
            else
                out += d.as_string();
            break;
        case Type::Array: {
            out += '[';
            bool first = true;
            for (const Dynamic& e : d.as_array()) {
                if (!first) out += ',';
                first = false;
                write_text(out, e, true);
            }
            out += ']';
            break;
        }
        case Type::Map: {
            out += '{';
            bool first = true;
            for (const auto& [k, v] : d.as_map()) {
                // Skipped before the separator is written, so a map with a absent and b = 1 prints
                // {b : 1} with no stray comma. An absent array element still prints null, which
                // keeps the later positions right.
                if (v.is_absent()) continue;
                if (!first) out += ", ";
                first = false;
                out += k;
                out += " : ";
                write_text(out, v, true);
            }
            out += '}';
            break;
        }
        case Type::Object: out += "[object " + d.as_object()->class_name() + "]"; break;
        case Type::Callable: out += "[function]"; break;
    }
}
}  // namespace

void PrintTo(const Dynamic& value, std::ostream* os) {
    const Type t = value.type();
    // `write_text` gives "null" for both states, so the type name alone has to tell them apart.
    if (t == Type::Absent || t == Type::Null) {
        *os << type_name(t);
        return;
    }
    std::string text;
    // Passing true quotes a top-level string as well: the string 1 shows as string "1", the
    // integer as int 1 and the float 1.0 as float 1.
    write_text(text, value, true);
    *os << type_name(t) << ' ' << text;
}

bool Dynamic::as_bool() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    wrong_type(Type::Bool, type());
}

std::int64_t Dynamic::as_int() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    // Truncates and clamps: 2.9 gives 2, -2.9 gives -2, NaN gives 0. A bool is not a number here
    // and throws.
    if (auto p = std::get_if<double>(&v_)) return to_int64(*p);
    wrong_type(Type::Int, type());
}

double Dynamic::as_float() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    // Integers beyond 2^53 in magnitude may be rounded to the nearest double.
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    wrong_type(Type::Float, type());
}

const std::string& Dynamic::as_string() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    wrong_type(Type::String, type());
}

// Const covers the pointer, not the array behind it, so callers can modify the elements through a
// const Dynamic.
Array& Dynamic::as_array() const {
    if (auto p = std::get_if<std::shared_ptr<Array>>(&v_)) return **p;
    wrong_type(Type::Array, type());
}

Map& Dynamic::as_map() const {
    if (auto p = std::get_if<std::shared_ptr<Map>>(&v_)) return **p;
    wrong_type(Type::Map, type());
}

const std::shared_ptr<Object>& Dynamic::as_object() const {
    if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
    wrong_type(Type::Object, type());
}

const Callable& Dynamic::as_callable() const {
    if (auto p = std::get_if<std::shared_ptr<Callable>>(&v_)) return **p;
    wrong_type(Type::Callable, type());
}

bool Dynamic::has(std::string_view key) const {
    if (!is_map()) return false;
    const Map& m = as_map();
    auto it = m.find(key);
    // A key stored with an absent value counts as missing, matching what `get` returns for it.
    return it != m.end() && !it->second.is_absent();
}

Dynamic Dynamic::get(std::string_view key) const {
    if (!is_map()) return Dynamic();
    const Map& m = as_map();
    auto it = m.find(key);
    // The result is a copy: assigning to it leaves the map alone, but changing a nested array or
    // map through it changes the stored one.
    return it == m.end() ? Dynamic() : it->second;
}

Dynamic Dynamic::get_or(std::string_view key, Dynamic fallback) const {
    Dynamic v = get(key);
    return v.is_nothing() ? fallback : v;
}

bool Dynamic::get_bool(std::string_view key, bool fallback) const {
    Dynamic v = get(key);
    // The fallback covers only absent and null. A field of another type, such as the string
    // "true", still throws from `as_bool`; the other typed getters follow the same pattern.
    return v.is_nothing() ? fallback : v.as_bool();
}

std::int64_t Dynamic::get_int(std::string_view key, std::int64_t fallback) const {
    Dynamic v = get(key);
    return v.is_nothing() ? fallback : v.as_int();
}

double Dynamic::get_float(std::string_view key, double fallback) const {
    Dynamic v = get(key);
    return v.is_nothing() ? fallback : v.as_float();
}

std::string Dynamic::get_string(std::string_view key, std::string fallback) const {
    Dynamic v = get(key);
    return v.is_nothing() ? fallback : v.as_string();
}

Dynamic& Dynamic::set(std::string_view key, Dynamic value) {
    // The new map belongs to this value alone: copies taken while it was null stay null, whereas
    // copies taken afterwards share the map and see later fields.
    if (is_nothing()) v_ = std::make_shared<Map>();
    Map& m = as_map();
    // The map's transparent comparator searches by string_view, so a key string is built only when
    // a field is inserted.
    auto it = m.find(key);
    if (it == m.end())
        m.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    return *this;
}

bool Dynamic::remove(std::string_view key) {
    if (!is_map()) return false;
    Map& m = as_map();
    auto it = m.find(key);
    if (it == m.end()) return false;
    m.erase(it);
    return true;
}

// The reference points into the shared array, so growing that array, for instance by `push`, can
// invalidate it.
Dynamic& Dynamic::at(std::size_t i) const {
    Array& a = as_array();
    if (i >= a.size()) throw std::out_of_range("Dynamic: index " + std::to_string(i) + " past the end");
    return a[i];
}

void Dynamic::push(Dynamic value) {
    if (is_nothing()) v_ = std::make_shared<Array>();
    as_array().push_back(std::move(value));
}

std::size_t Dynamic::size() const {
    switch (type()) {
        case Type::Array: return as_array().size();
        // Counts entries holding absent too, so this can exceed the number of fields that
        // `to_string` shows.
        case Type::Map: return as_map().size();
        case Type::String: return as_string().size();
        default: return 0;
    }
}

Dynamic Dynamic::call(const Array& args) const {
    // Copy first: the callable may replace the value that holds it.
    Callable fn = as_callable();
    return fn(args);
}

Dynamic Dynamic::clone() const {
    if (is_array()) {
        Array out;
        out.reserve(as_array().size());
        // Each element is cloned separately, so an array listed twice in its parent becomes two
        // independent arrays in the copy.
        for (const Dynamic& e : as_array()) out.push_back(e.clone());
        return Dynamic(std::move(out));
    }
    if (is_map()) {
        Map out;
        for (const auto& [k, v] : as_map()) out.emplace(k, v.clone());
        return Dynamic(std::move(out));
    }
    return *this;
}

std::string Dynamic::to_string() const {
    std::string out;
    write_text(out, *this, false);
    return out;
}

bool Dynamic::operator==(const Dynamic& o) const {
    if (is_number() && o.is_number()) {
        // Two integers compare as integers because doubles would merge large neighbours: 2^53 and
        // 2^53 + 1 would look equal. A mixed pair compares as doubles, and NaN differs even from
        // itself.
        if (is_int() && o.is_int()) return as_int() == o.as_int();
        return as_float() == o.as_float();
    }
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Absent:
        case Type::Null: return true;
        case Type::Bool: return as_bool() == o.as_bool();
        case Type::String: return as_string() == o.as_string();
        case Type::Array: return as_array() == o.as_array();
        // Compares keys and values pairwise, so a map with an absent entry differs from one
        // lacking that key, though both print alike.
        case Type::Map: return as_map() == o.as_map();
        case Type::Object: return as_object() == o.as_object();
        case Type::Callable:
            // std::function has no equality between two callables, so the shared pointers are
            // compared instead of going through `as_callable`.
            return std::get<std::shared_ptr<Callable>>(v_) == std::get<std::shared_ptr<Callable>>(o.v_);
        default: return false;
    }
}

}  // namespace base
