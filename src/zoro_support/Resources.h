#pragma once
// The engine's registry of loaded things: every resource under its id, counted
// by kind, the parcels that registered with it, and an emitter that announces
// every change (the `ResourceEvent` ids; each event is preceded by `any` with
// the same data).
//
// The typed loaders are the one road by which bytes, texts, JSON documents,
// textures, fonts and shaders are loaded by id: a load of an id already held
// as that kind only adds a reference. Textures, fonts and shaders are kinds of
// the renderer; it installs their makers in `makers`, and until it has, their
// loads reject.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/resource/Resource.h"

namespace zoro {

class Parcel;

namespace resource {
class BytesResource;
class TextResource;
class JSONResource;
}  // namespace resource

struct ResourceStats {
    int total = 0;
    int fonts = 0;
    int textures = 0;
    int render_textures = 0;
    int shaders = 0;
    int texts = 0;
    int jsons = 0;
    int bytes = 0;
    int unknown = 0;

    void reset() { *this = ResourceStats{}; }
    // The counter of a kind; null for a kind that only counts in `total`.
    int* counter(int resource_type);
    std::string toString() const;
};

class Resources : public base::Object {
    BASE_REFLECTED(Resources)
public:
    // Builds a resource of a renderer kind from the loader's options record.
    using Maker = std::function<resource::ResourcePtr(const base::Dynamic& options)>;

    Resources();

    std::vector<std::shared_ptr<Parcel>> parcels;
    std::shared_ptr<Emitter> emitter;
    std::unordered_map<std::string, resource::ResourcePtr> cache;
    ResourceStats stats;
    // By `ResourceType`: texture, font and shader.
    std::map<int, Maker> makers;

    void track(const std::shared_ptr<Parcel>& parcel);
    void untrack(const std::shared_ptr<Parcel>& parcel);
    void add(const resource::ResourcePtr& resource);
    // True when the map held this resource under its id.
    bool remove(const resource::ResourcePtr& resource);
    bool destroy(const std::string& id, bool force = false);
    bool invalidate(const std::string& id);
    void on(int event, const EventHandler& handler);
    void off(int event, const EventHandler& handler);
    void emit(int event, const base::Dynamic& data);

    // Each answers a promise of the resource; none fails synchronously.
    kiln::api::PromisePtr load_bytes(const std::string& id);
    kiln::api::PromisePtr load_text(const std::string& id);
    kiln::api::PromisePtr load_json(const std::string& id);
    // Options: filter_min, filter_mag, clamp_s, clamp_t, load_premultiply_alpha.
    kiln::api::PromisePtr load_texture(const std::string& id, const base::Dynamic& options = {});
    // Options: texture_path.
    kiln::api::PromisePtr load_font(const std::string& id, const base::Dynamic& options = {});
    // Options (required): frag_id, vert_id.
    kiln::api::PromisePtr load_shader(const std::string& id, const base::Dynamic& options);

    bool has(const std::string& id) const;
    resource::ResourcePtr get(const std::string& id) const;
    std::shared_ptr<resource::BytesResource> bytes(const std::string& id) const;
    std::shared_ptr<resource::TextResource> text(const std::string& id) const;
    std::shared_ptr<resource::JSONResource> json(const std::string& id) const;
    // A render texture counts as a texture.
    resource::ResourcePtr texture(const std::string& id) const;
    resource::ResourcePtr font(const std::string& id) const;
    resource::ResourcePtr shader(const std::string& id) const;
    template <class T>
    std::shared_ptr<T> fetch(const std::string& id) const {
        return std::dynamic_pointer_cast<T>(get(id));
    }
    void update_stats(const resource::ResourcePtr& resource, int amount);

private:
    std::shared_ptr<Resources> self_ptr() { return std::static_pointer_cast<Resources>(shared_from_this()); }
    template <class T>
    kiln::api::PromisePtr load_asset(const std::string& id);
    kiln::api::PromisePtr load_made(int type, const std::string& id, base::Dynamic options);
    // The resource held under id when it is of the renderer kind `type`.
    resource::ResourcePtr held_kind(const std::string& id, int type) const;
    kiln::api::PromisePtr add_ref(const resource::ResourcePtr& held);
};

}  // namespace zoro
