#pragma once
// How the tween engine reaches its targets and records by member name, and how
// an animator holds on to its target.
//
// Class objects are held weakly: a tween never keeps an object alive, and once
// the object is gone its animators are stopped and released without writing
// (the frame driver and the library lookups check for that). String-keyed
// records and functions have no lifetime of their own beyond their references,
// so they are held like any other copy of the value.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace zoro::tween {

// The identity that keys a target's library: the address of the object, of the
// record or of the function; null for anything that cannot be a target.
const void* target_identity(const base::Dynamic& value);

class Target {
public:
    Target() = default;
    explicit Target(const base::Dynamic& value);

    const void* key() const { return key_; }
    bool is_none() const { return key_ == nullptr; }
    bool is_object() const { return is_object_; }
    // A class object that has been destroyed since the tween began.
    bool expired() const { return is_object_ && object_.expired(); }
    // The target as a value: the object (null once destroyed), the record or the function.
    base::Dynamic get() const;
    std::shared_ptr<base::Object> lock() const { return object_.lock(); }
    const std::weak_ptr<base::Object>& weak() const { return object_; }
    // Holds a class object strongly: for targets that only the tween knows,
    // such as the timer's.
    void keep_alive() {
        if (is_object_) value_ = base::Dynamic(object_.lock());
    }

private:
    std::weak_ptr<base::Object> object_;
    base::Dynamic value_;  // records and functions, and objects kept alive
    const void* key_ = nullptr;
    bool is_object_ = false;
};

// By-name member access. Only a string-keyed record "has" a field; a class
// object answers false and is reached through its reflected properties.
namespace access {

bool has_field(const base::Dynamic& object, std::string_view name);
// The field read when the object has the field, else the property read.
base::Dynamic get_field(const base::Dynamic& object, std::string_view name);
// The field write when the object has the field, else the property write. A
// record gains the field; a class object without the member is left alone.
void set_field(const base::Dynamic& object, std::string_view name, const base::Dynamic& value);
// The member names of a record (its keys) or of a class object (its reflected members).
std::vector<std::string> field_names(const base::Dynamic& record);
// A value read as a number: numbers as they are, a Bool as 1 or 0, anything else 0.
double as_number(const base::Dynamic& value);
// Absent, null, false, 0 and NaN are false; everything else is true.
bool is_true(const base::Dynamic& value);

}  // namespace access

}  // namespace zoro::tween
