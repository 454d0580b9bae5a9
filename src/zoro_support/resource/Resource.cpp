/*
 * Implements the life of a resource: it is built from an options record, counted by reference,
 * moved between load states and finally torn down. Changes go through `set_ref` and `set_state`,
 * which report them to the cache by way of `emit`. The cache is held weakly, so once it is gone
 * the same calls still work but report nothing.
 */
#include "zoro_support/resource/Resource.h"

#include "zoro_support/Resources.h"
#include "zoro_support/Shared.h"

namespace zoro::resource {

using base::Dynamic;

const base::Reflection& Resource::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.resource.Resource", &base::Object::static_reflection());
        r.field("id", &Resource::id)
            .field("resource_type", &Resource::resource_type)
            .property("state", &Resource::get_state, &Resource::set_state)
            .property("ref", &Resource::get_ref, &Resource::set_ref);
        return r;
    }();
    return r;
}

Resource::Resource(Dynamic options) {
    if (!options.is_map()) options = Dynamic::map();
    if (!options.has("system")) options.set("system", Shared::resources);
    if (!options.has("resource_type")) options.set("resource_type", ResourceType::unknown);
    id = options.get("id").is_string() ? options.get("id").as_string() : options.get("id").to_string();
    system = options.get("system").as<Resources>();
    const Dynamic type = options.get("resource_type");
    resource_type = type.is_number() ? static_cast<int>(type.as_int()) : ResourceType::unknown;
}

// Cannot be part of the constructor: the count going from 0 to 1 emits `ref_up` with `self()`,
// which throws before a shared_ptr owns the object.
void Resource::construct() {
    state_ = ResourceState::unknown;
    set_ref(1);
}

void Resource::emit(int event) {
    if (std::shared_ptr<Resources> cache = system.lock()) cache->emit(event, self());
}

// Sends one event per call, whatever the distance: 1 to 3 gives a single `ref_up`, and an equal
// value gives none.
int Resource::set_ref(int value) {
    const int old = ref_;
    ref_ = value;
    if (ref_ > old) emit(ResourceEvent::ref_up);
    if (ref_ < old) emit(ResourceEvent::ref_down);
    return ref_;
}

// Setting the same state again emits again. Invalidated and destroyed send nothing here;
// `invalidate` and `destroy` emit those events themselves.
int Resource::set_state(int value) {
    state_ = value;
    switch (state_) {
        case ResourceState::failed: emit(ResourceEvent::failed); break;
        case ResourceState::loaded: emit(ResourceEvent::loaded); break;
        case ResourceState::loading: emit(ResourceEvent::loading); break;
        default: break;
    }
    return state_;
}

// With two references the first call leaves 1 and returns, and the second reaches 0 and tears
// down. A forced call skips the count and leaves it unchanged.
void Resource::destroy(bool force) {
    if (state_ == ResourceState::destroyed) return;
    if (!force) {
        // A count already at 0 goes below it and stays there: only the step
        // onto 0 tears the resource down.
        set_ref(ref_ - 1);
        if (ref_ != 0) return;
    }
    // Held for the teardown: the cache lets go of it in `remove`.
    const std::shared_ptr<Resource> keep = self();
    clear();
    // Set before the cache is told, so a further `destroy` made from there returns at the first
    // check.
    set_state(ResourceState::destroyed);
    if (std::shared_ptr<Resources> cache = system.lock()) {
        cache->remove(keep);
        cache->emit(ResourceEvent::destroyed, keep);
    }
}

// Drops the content but keeps the references and the place in the cache.
void Resource::invalidate() {
    clear();
    set_state(ResourceState::invalidated);
    emit(ResourceEvent::invalidated);
}

kiln::api::PromisePtr Resource::reload() { return nullptr; }

std::string Resource::state_string() const {
    switch (state_) {
        case ResourceState::listed: return "listed";
        case ResourceState::loading: return "loading";
        case ResourceState::loaded: return "loaded";
        case ResourceState::failed: return "failed";
        case ResourceState::invalidated: return "invalidated";
        case ResourceState::destroyed: return "destroyed";
        default: return "unknown";
    }
}

// Kinds without a name here are given by number: a render texture reads "5" and an unknown kind
// "0".
std::string Resource::type_string() const {
    switch (resource_type) {
        case ResourceType::text: return "text";
        case ResourceType::json: return "json";
        case ResourceType::bytes: return "bytes";
        case ResourceType::texture: return "texture";
        case ResourceType::font: return "font";
        case ResourceType::shader: return "shader";
        default: return std::to_string(resource_type);
    }
}

std::string Resource::toString() const {
    return "Resource(`" + id + "`, " + type_string() + ", " + state_string() + ")";
}

}  // namespace zoro::resource
