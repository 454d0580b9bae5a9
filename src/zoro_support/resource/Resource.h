#pragma once
// A loadable thing the engine keeps by id: a small reference-counted record
// with a kind, a load state and a link to the cache that owns it. Every change
// of its state or of its reference count is announced through that cache.
//
// Construction is two-phase (`Resource::make<T>(options)`): the first reference
// is reported with the resource itself as the event's data, which needs the
// object to be owned by a shared_ptr already.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"

namespace zoro {
class Resources;
}

namespace zoro::resource {

namespace ResourceType {
enum : int { unknown = 0, text = 1, json = 2, bytes = 3, texture = 4, render_texture = 5, font = 6, shader = 7 };
}

namespace ResourceState {
enum : int { unknown = 0, listed = 1, loading = 2, loaded = 3, failed = 4, invalidated = 5, destroyed = 6 };
}

// The events of the cache's emitter; resources send 3 to 10, the cache the rest.
namespace ResourceEvent {
enum : int {
    any = 1,
    added = 2,
    loading = 3,
    loaded = 4,
    failed = 5,
    invalidated = 6,
    removed = 7,
    destroyed = 8,
    ref_up = 9,
    ref_down = 10,
    parcel_tracked = 11,
    parcel_untracked = 12,
};
}

class Resource : public base::Object {
    BASE_REFLECTED(Resource)
public:
    // Reads `id`, `system` and `resource_type` from the options record and
    // writes the defaults (the engine's cache, kind 0) back into it.
    explicit Resource(base::Dynamic options);

    template <class T, class... A>
    static std::shared_ptr<T> make(A&&... args) {
        auto r = std::make_shared<T>(std::forward<A>(args)...);
        r->construct();
        return r;
    }

    std::string id;
    std::weak_ptr<Resources> system;  // the owning cache; it holds the resource, not the other way
    int resource_type = ResourceType::unknown;

    int get_state() const { return state_; }
    int get_ref() const { return ref_; }

    // Gives up one reference; at none left (or forced) the resource is cleared
    // and leaves its cache. A release at no references is ignored, and a
    // destroyed resource ignores every further call.
    void destroy(bool force = false);
    void invalidate();
    // The kinds that load something answer with a promise of the resource;
    // the base loads nothing and answers null.
    virtual kiln::api::PromisePtr reload();
    virtual double memory_use() const { return 0; }
    int set_ref(int value);
    int set_state(int value);
    virtual void clear() {}
    std::string state_string() const;
    std::string type_string() const;
    virtual std::string toString() const;

    std::shared_ptr<Resource> self() { return std::static_pointer_cast<Resource>(shared_from_this()); }

protected:
    // The second phase: state 0, then the first reference (reported).
    virtual void construct();
    void emit(int event);

private:
    int state_ = ResourceState::unknown;
    int ref_ = 0;
};

using ResourcePtr = std::shared_ptr<Resource>;

}  // namespace zoro::resource
