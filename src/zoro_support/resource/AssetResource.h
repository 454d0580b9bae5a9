#pragma once
// The shared part of the resources that hold one asset of the platform's asset
// registry (bytes, text, JSON): the kind's number is forced into the options,
// the asset is dropped by `clear`, and `reload` loads the asset named by the id.

#include <memory>

#include "kiln/assets/Assets.h"
#include "kiln/common/Promise.h"
#include "zoro_support/resource/Resource.h"

namespace zoro::resource {

// The platform's asset registry as the engine reaches it, or null without one.
kiln::system::assets::Assets* engine_assets();

// Options with `resource_type` overwritten by the kind's value.
base::Dynamic with_type(base::Dynamic options, int type);

template <class AssetT>
class AssetResource : public Resource {
public:
    AssetResource(base::Dynamic options, int type) : Resource(with_type(std::move(options), type)) {}

    std::shared_ptr<AssetT> asset;

    void clear() override {
        if (!asset) return;
        asset->destroy();
        asset.reset();
    }

    // Settles on a later promise step: loading, then loaded with the asset in
    // place; a failed load rejects with the asset layer's error unchanged and
    // leaves the resource loading, without an asset.
    kiln::api::PromisePtr reload() override {
        clear();
        auto me = std::static_pointer_cast<AssetResource>(self());
        return kiln::api::Promise::create([me](const kiln::api::Reaction& resolve, const kiln::api::Reaction& reject) {
            me->set_state(ResourceState::loading);
            kiln::system::assets::Assets* assets = engine_assets();
            if (!assets) {
                reject(kiln::api::error_value(kiln::types::Error::error("Resource:: no asset system for " + me->id)));
                return;
            }
            AssetT::load(assets, me->id)
                ->then(
                    [me, resolve](const base::Dynamic& value) {
                        me->asset = value.as<AssetT>();
                        me->set_state(ResourceState::loaded);
                        resolve(me);
                    },
                    reject);
        });
    }
};

}  // namespace zoro::resource
