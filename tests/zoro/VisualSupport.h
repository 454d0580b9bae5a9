#pragma once
// A scene without an engine core over a renderer on the recording GL fake:
// what the visual entities (visuals, sprites, text) need to be built, placed
// and batched in a unit test.

#include <memory>
#include <string>

#include "EntitySupport.h"
#include "RenderRig.h"
#include "prism/Batcher.h"
#include "prism/Texture.h"
#include "prism/geometry/Geometry.h"

namespace visualtest {

using base::Dynamic;

struct VisualFixture : entitytest::SceneFixture {
    prism_test::RenderRig rig;

    // Destroying the members takes their geometries out of the batchers,
    // which hold them (and a text geometry's record holds its batcher).
    void TearDown() override {
        scene->empty();
        entitytest::SceneFixture::TearDown();
    }

    // Options naming the entity and placing it in the fixture's scene.
    Dynamic opts(Dynamic extra = Dynamic::map()) {
        Dynamic o = extra.is_map() ? extra : Dynamic::map();
        if (!o.has("scene") && !o.has("parent") && !o.has("no_scene")) o.set("scene", Dynamic(scene));
        return o;
    }
    std::shared_ptr<prism::Texture> texture(const std::string& id, int w, int h) {
        return zoro::resource::Resource::make<prism::Texture>(Dynamic::map({{"id", id}, {"width", w}, {"height", h}}));
    }
    std::shared_ptr<prism::Batcher> batcher(const std::string& name) {
        return rig.renderer->create_batcher(Dynamic::map({{"name", name}}));
    }
};

// Whether the geometry is held by that batcher.
inline bool in_batcher(const prism::geometry::Geometry& g, const std::shared_ptr<prism::Batcher>& b) {
    for (const auto& w : g.batchers)
        if (w.lock() == b) return true;
    return false;
}

}  // namespace visualtest
