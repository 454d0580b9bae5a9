/*
 * Gives engine objects their text id and name. Both constructors keep an id passed to them and
 * draw one from `unique_id` when it is empty, while the name is stored as given, even if empty.
 * `unique_id` tests `Shared::utils` on each call, so it moves to the engine's generator as soon as
 * that exists.
 */
#include "zoro_support/ID.h"

#include <memory>

#include "zoro_support/Shared.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

std::string unique_id() {
    if (Shared::utils) return Shared::utils->uniqueid();
    // Objects made before the engine's utilities (or without an engine, as in
    // tool code) draw from a private instance of the same generator.
    static const utils::Utils fallback;
    return fallback.uniqueid();
}

const base::Reflection& ID::static_reflection() {
    // Built by the lambda on the first call and shared afterwards, so the returned reference stays
    // valid.
    static const base::Reflection r = [] {
        base::Reflection r("zoro.ID", &base::Object::static_reflection());
        r.field("id", &ID::id).field("name", &ID::name);
        return r;
    }();
    return r;
}

ID::ID(std::string given_name, std::string given_id)
    : id(given_id.empty() ? unique_id() : std::move(given_id)), name(std::move(given_name)) {}

const base::Reflection& Objects::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Objects", &Emitter::static_reflection());
        r.property("id", &Objects::get_id, &Objects::set_id).property("name", &Objects::get_name, &Objects::set_name);
        return r;
    }();
    return r;
}

Objects::Objects(const std::string& name, const std::string& id) {
    // The qualified names state plainly that this class's own setters run here.
    Objects::set_name(name);
    Objects::set_id(id.empty() ? unique_id() : id);
}

std::string Objects::set_name(const std::string& value) {
    name_ = value;
    return name_;
}

std::string Objects::set_id(const std::string& value) {
    id_ = value;
    return id_;
}

}  // namespace zoro
