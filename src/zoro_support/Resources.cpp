/*
 * Keeps loaded resources by id, one per id whatever its kind, and tells listeners about changes. A
 * load first looks for a held resource of the wanted kind and takes another reference to it;
 * otherwise it makes one, adds it to the cache and starts its `reload`. `add` and `remove` keep
 * the statistics in step with the events. Parcels are held by shared pointers in a separate list
 * until `untrack` drops them.
 */
#include "zoro_support/Resources.h"

#include <algorithm>

#include "kiln/common/Error.h"
#include "zoro_support/Parcel.h"
#include "zoro_support/resource/BytesResource.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace zoro {

using base::Dynamic;
using kiln::api::Promise;
using kiln::api::PromisePtr;
namespace ResourceEvent = resource::ResourceEvent;
using resource::ResourcePtr;
namespace ResourceType = resource::ResourceType;

// ---------------------------------------------------------------------------
// Statistics

int* ResourceStats::counter(int resource_type) {
    // Returns a pointer into this object for the caller to change, or null for a type that has no
    // counter of its own.
    switch (resource_type) {
        case ResourceType::unknown: return &unknown;
        case ResourceType::text: return &texts;
        case ResourceType::json: return &jsons;
        case ResourceType::bytes: return &bytes;
        case ResourceType::texture: return &textures;
        case ResourceType::render_texture: return &render_textures;
        case ResourceType::font: return &fonts;
        case ResourceType::shader: return &shaders;
        default: return nullptr;
    }
}

std::string ResourceStats::toString() const {
    const auto n = [](int v) { return std::to_string(v); };
    return "Resource Statistics\n\ttotal : " + n(total) + "\n" + "\ttexture : " + n(textures) + " \n" +
           "\trender texture : " + n(render_textures) + " \n" + "\tfont : " + n(fonts) + "\n" +
           "\tshader : " + n(shaders) + "\n" + "\ttext : " + n(texts) + "\n" + "\tjson : " + n(jsons) + "\n" +
           "\tbytes : " + n(bytes) + "\n" + "\tunknown : " + n(unknown);
}

// ---------------------------------------------------------------------------
// The cache

const base::Reflection& Resources::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Resources", &base::Object::static_reflection());
        r.field("emitter", &Resources::emitter);
        return r;
    }();
    return r;
}

Resources::Resources() : emitter(std::make_shared<Emitter>()) {}

void Resources::track(const std::shared_ptr<Parcel>& parcel) {
    // There is no check for duplicates: a parcel tracked twice is listed twice, and each `untrack`
    // takes out one listing.
    parcels.push_back(parcel);
    emit(ResourceEvent::parcel_tracked, parcel);
}

void Resources::untrack(const std::shared_ptr<Parcel>& parcel) {
    const auto it = std::find(parcels.begin(), parcels.end(), parcel);
    // A parcel that is not listed causes no event.
    if (it == parcels.end()) return;
    // Held for the event: the list may have been its last owner.
    const std::shared_ptr<Parcel> keep = *it;
    parcels.erase(it);
    emit(ResourceEvent::parcel_untracked, keep);
}

void Resources::add(const ResourcePtr& resource) {
    if (!resource) return;
    // A resource already held under this id is displaced without a `removed` event, and it stays
    // in the statistics until `remove` is called for it.
    cache[resource->id] = resource;
    emit(ResourceEvent::added, resource);
    // The counts change after the event, so a listener reading `stats` still sees the old numbers.
    update_stats(resource, 1);
}

bool Resources::remove(const ResourcePtr& resource) {
    if (!resource) return false;
    // The event and the count come before the cache check, so they also happen for a displaced
    // resource. If a JSON and then a text resource were added under one id, the total is 2.
    // Removing the JSON one lowers the total to 1, leaves the text cached and returns false.
    emit(ResourceEvent::removed, resource);
    update_stats(resource, -1);
    // Only this very resource leaves: a newer one that took its id over (a
    // load of another kind) stays cached.
    const auto it = cache.find(resource->id);
    if (it == cache.end() || it->second != resource) return false;
    cache.erase(it);
    return true;
}

bool Resources::destroy(const std::string& id, bool force) {
    // The local pointer keeps the resource alive through its own `destroy`, even if that call
    // takes it out of the cache.
    const ResourcePtr r = get(id);
    if (!r) return false;
    r->destroy(force);
    // True means that the id was found; it does not say whether the resource was actually
    // released.
    return true;
}

bool Resources::invalidate(const std::string& id) {
    const ResourcePtr r = get(id);
    if (!r) return false;
    r->invalidate();
    return true;
}

void Resources::on(int event, const EventHandler& handler) { emitter->on(event, handler); }
void Resources::off(int event, const EventHandler& handler) { emitter->off(event, handler); }

void Resources::emit(int event, const Dynamic& data) {
    // The copy keeps one emitter alive for both calls, even if a listener replaces the field in
    // between. Listeners of `any` hear each event before those of the specific one.
    const std::shared_ptr<Emitter> e = emitter;
    e->emit(ResourceEvent::any, data);
    e->emit(event, data);
}

// ---------------------------------------------------------------------------
// Loaders

PromisePtr Resources::add_ref(const ResourcePtr& held) {
    // Each load of a held resource adds one reference. The promise resolves at once with that same
    // object and does not wait for a `reload` still under way.
    held->set_ref(held->get_ref() + 1);
    return Promise::resolve(held);
}

template <class T>
PromisePtr Resources::load_asset(const std::string& id) {
    // The cast gives null both for an unknown id and for a resource of another kind. In the second
    // case the `add` below puts the new resource in the old one's place.
    if (auto held = std::dynamic_pointer_cast<T>(get(id))) return add_ref(held);
    auto r = resource::Resource::make<T>(Dynamic::map({{"id", id}, {"system", self_ptr()}, {"asset", nullptr}}));
    // Added before loading starts, so a second load of this id made meanwhile finds it here
    // instead of making another.
    add(r);
    return r->reload();
}

PromisePtr Resources::load_bytes(const std::string& id) { return load_asset<resource::BytesResource>(id); }
PromisePtr Resources::load_text(const std::string& id) { return load_asset<resource::TextResource>(id); }
PromisePtr Resources::load_json(const std::string& id) { return load_asset<resource::JSONResource>(id); }

namespace {
// A new record with the named fields of `from`; one it lacks is set to null.
Dynamic pick(const Dynamic& from, std::initializer_list<const char*> keys) {
    // The result is a new record, so `load_made` can write into it without touching the caller's
    // options.
    Dynamic out = Dynamic::map();
    for (const char* k : keys) out.set(k, from.has(k) ? from.get(k) : Dynamic(nullptr));
    return out;
}
const char* kind_name(int type) {
    switch (type) {
        case ResourceType::texture: return "texture";
        case ResourceType::font: return "font";
        default: return "shader";
    }
}
}  // namespace

ResourcePtr Resources::held_kind(const std::string& id, int type) const {
    ResourcePtr r = get(id);
    if (!r) return nullptr;
    // A render texture also answers a request for a texture, but a request for the render texture
    // type matches only that type.
    const bool same =
        r->resource_type == type || (type == ResourceType::texture && r->resource_type == ResourceType::render_texture);
    return same ? r : nullptr;
}

PromisePtr Resources::load_made(int type, const std::string& id, Dynamic options) {
    if (ResourcePtr held = held_kind(id, type)) return add_ref(held);
    const auto maker = makers.find(type);
    // Both a type with no maker and an empty maker function end as a rejected promise; nothing is
    // added to the cache.
    if (maker == makers.end() || !maker->second) {
        return Promise::reject(kiln::api::error_value(
            kiln::types::Error::error(std::string("Resources:: no ") + kind_name(type) + " kind to load " + id)));
    }
    // Written after the options were picked, so the maker sees the id and cache of this very call.
    options.set("id", id);
    options.set("system", self_ptr());
    ResourcePtr r = maker->second(options);
    if (!r) {
        return Promise::reject(kiln::api::error_value(
            kiln::types::Error::error(std::string("Resources:: could not make ") + kind_name(type) + " " + id)));
    }
    add(r);
    PromisePtr loading = r->reload();
    // A null result from `reload` is taken as nothing to wait for, and callers still get a
    // promise.
    return loading ? loading : Promise::resolve(r);
}

PromisePtr Resources::load_texture(const std::string& id, const Dynamic& options) {
    return load_made(ResourceType::texture, id,
                     pick(options, {"filter_min", "filter_mag", "clamp_s", "clamp_t", "load_premultiply_alpha"}));
}

PromisePtr Resources::load_font(const std::string& id, const Dynamic& options) {
    return load_made(ResourceType::font, id, pick(options, {"texture_path"}));
}

PromisePtr Resources::load_shader(const std::string& id, const Dynamic& options) {
    // Only the type of the options is tested. A map that lacks one of the two ids goes on with
    // null in its place.
    if (!options.is_map()) {
        return Promise::reject(
            kiln::api::error_value(kiln::types::Error::error("Resources:: load_shader needs frag_id and vert_id")));
    }
    return load_made(ResourceType::shader, id, pick(options, {"frag_id", "vert_id"}));
}

// ---------------------------------------------------------------------------
// Lookups

bool Resources::has(const std::string& id) const { return cache.count(id) > 0; }

// A plain lookup: it takes no reference, unlike the loaders, and gives null for an unknown id.
ResourcePtr Resources::get(const std::string& id) const {
    const auto it = cache.find(id);
    return it == cache.end() ? nullptr : it->second;
}

std::shared_ptr<resource::BytesResource> Resources::bytes(const std::string& id) const {
    return fetch<resource::BytesResource>(id);
}
std::shared_ptr<resource::TextResource> Resources::text(const std::string& id) const {
    return fetch<resource::TextResource>(id);
}
std::shared_ptr<resource::JSONResource> Resources::json(const std::string& id) const {
    return fetch<resource::JSONResource>(id);
}
// For these three lookups an id held by another kind gives null, the same as an unknown id.
ResourcePtr Resources::texture(const std::string& id) const { return held_kind(id, ResourceType::texture); }
ResourcePtr Resources::font(const std::string& id) const { return held_kind(id, ResourceType::font); }
ResourcePtr Resources::shader(const std::string& id) const { return held_kind(id, ResourceType::shader); }

void Resources::update_stats(const ResourcePtr& resource, int amount) {
    if (!resource) return;
    // A type without a counter still moves the total, so the total can differ from the sum of the
    // separate counts.
    if (int* c = stats.counter(resource->resource_type)) *c += amount;
    stats.total += amount;
}

}  // namespace zoro
