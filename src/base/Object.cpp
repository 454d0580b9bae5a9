/*
 * Finds an object's fields by name in a chain of member tables, each linked to its parent's table,
 * and reads or writes them through the accessors stored there. The object's methods start from
 * `reflection()`, and the nearest table wins when a name occurs twice.
 */
#include "base/Object.h"

#include <algorithm>

namespace base {

// A member with a known name is replaced in place and keeps its position. Adding may move the
// storage, so pointers from `find` should not be kept across it.
Reflection& Reflection::add(Member m) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& x) { return x.name == m.name; });
    if (it != members_.end())
        *it = std::move(m);
    else
        members_.push_back(std::move(m));
    return *this;
}

const Reflection::Member* Reflection::find(std::string_view name) const {
    for (const Reflection* r = this; r; r = r->parent_) {
        for (const Member& m : r->members_)
            if (m.name == name) return &m;
    }
    return nullptr;
}

std::vector<std::string> Reflection::names() const {
    // Parent names come first: parent a, b with own b, c gives a, b, c.
    std::vector<std::string> out = parent_ ? parent_->names() : std::vector<std::string>{};
    for (const Member& m : members_)
        if (std::find(out.begin(), out.end(), m.name) == out.end()) out.push_back(m.name);
    return out;
}

const Reflection& Object::static_reflection() {
    static const Reflection r("Object");
    return r;
}

Dynamic Object::get_field(std::string_view name) const {
    const Reflection::Member* m = reflection().find(name);
    return m ? m->get(*this) : Dynamic();
}

bool Object::set_field(std::string_view name, const Dynamic& value) {
    const Reflection::Member* m = reflection().find(name);
    // False means an unknown name or a member without a setter.
    if (!m || !m->set) return false;
    m->set(*this, value);
    return true;
}

bool Object::is_writable(std::string_view name) const {
    const Reflection::Member* m = reflection().find(name);
    return m && m->set;
}

Map Object::to_map() const {
    Map out;
    for (const std::string& n : field_names()) out[n] = get_field(n);
    return out;
}

}  // namespace base
