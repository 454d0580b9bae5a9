/*
 * Gives the tween engine one way to hold a target and to read or write members by name, whatever
 * kind of value it has. A target is reduced to an address that serves as its key, and is then kept
 * as a weak reference (class object) or as a value (record or function). The access functions
 * choose by kind on each call: a record goes through its map, a class object through its own field
 * functions, and other values read as empty and ignore writes.
 */
#include "zoro_support/tween/Target.h"

namespace zoro::tween {

const void* target_identity(const base::Dynamic& value) {
    switch (value.type()) {
        case base::Type::Object: return value.as_object().get();
        case base::Type::Map: return &value.as_map();
        case base::Type::Callable: return &value.as_callable();
        default: return nullptr;
    }
}

// A value without an identity, such as a number, is not stored: the key stays null and is_none()
// answers true.
Target::Target(const base::Dynamic& value) : key_(target_identity(value)) {
    if (value.is_object()) {
        object_ = value.as_object();
        is_object_ = true;
    } else if (key_) {
        value_ = value;
    }
}

base::Dynamic Target::get() const {
    // Reads the weak reference even after keep_alive(); the strong copy in value_ only makes sure
    // that this lock succeeds.
    if (is_object_) return base::Dynamic(object_.lock());
    return value_;
}

namespace access {

bool has_field(const base::Dynamic& object, std::string_view name) { return object.is_map() && object.has(name); }

base::Dynamic get_field(const base::Dynamic& object, std::string_view name) {
    if (object.is_map()) return object.get(name);
    if (object.is_object()) return object.as_object()->get_field(name);
    return {};
}

void set_field(const base::Dynamic& object, std::string_view name, const base::Dynamic& value) {
    if (object.is_map()) {
        base::Map& m = object.as_map();
        // Looks up by view first, so a key string is built only when the record gains a new field.
        auto it = m.find(name);
        if (it != m.end())
            it->second = value;
        else
            m.emplace(std::string(name), value);
    } else if (object.is_object()) {
        object.as_object()->set_field(name, value);
    }
}

std::vector<std::string> field_names(const base::Dynamic& record) {
    std::vector<std::string> out;
    if (record.is_map()) {
        out.reserve(record.size());
        for (const auto& [k, v] : record.as_map()) out.push_back(k);
    } else if (record.is_object()) {
        out = record.as_object()->field_names();
    }
    return out;
}

double as_number(const base::Dynamic& value) {
    if (value.is_number()) return value.as_float();
    if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
    return 0.0;
}

bool is_true(const base::Dynamic& value) {
    switch (value.type()) {
        case base::Type::Absent:
        case base::Type::Null: return false;
        case base::Type::Bool: return value.as_bool();
        case base::Type::Int: return value.as_int() != 0;
        case base::Type::Float: {
            const double d = value.as_float();
            // NaN is the one number not equal to itself, so the first test rejects it.
            return d == d && d != 0;
        }
        default: return true;
    }
}

}  // namespace access

}  // namespace zoro::tween
