#pragma once
// The game shell's tests run over a headless engine: a resource cache with an
// asset registry (the zoro resource rig) and a renderer over the recording GL
// fake, so that textures and fonts can be made. The bundles and the atlas
// cache start empty for each test.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FontRig.h"
#include "RenderRig.h"
#include "game/Packer.h"
#include "game/ParcelManager.h"
#include "kiln/assets/Assets.h"
#include "zoro/ResourceRig.h"
#include "zoro/Zoro.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/BytesResource.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace shelltest {

using base::Dynamic;

struct Shell {
    prism_test::RenderRig render;
    resourcetest::Engine engine;

    Shell() { game::ParcelManager::Reset(); }
    ~Shell() { game::ParcelManager::Reset(); }

    kiln::system::assets::Assets* assets() { return engine.rig.app.assets.get(); }

    // Registers `bytes` as the bytes resource `id`, as the engine's preload does.
    void add_bytes(const std::string& id, const std::string& bytes) {
        auto resource = zoro::resource::Resource::make<zoro::resource::BytesResource>(Dynamic::map({{"id", id}}));
        resource->asset = std::make_shared<kiln::system::assets::AssetBytes>(assets(), id, Packer::item_of(bytes));
        resource->set_state(zoro::resource::ResourceState::loaded);
        zoro::Zoro::resources->add(resource);
    }
    // A container of the given items registered as the bytes resource `id`.
    void add_container(const std::string& id, const std::vector<std::pair<std::string, std::string>>& items) {
        add_bytes(id, packed(items));
    }
    // The same, for items kept for the whole run of the test program (a
    // function's static): they are packed once. Packing the built assets is
    // most of what setting up one of their desks costs in a sanitized build,
    // and it is not what such a test tests.
    void add_kept_container(const std::string& id, const std::vector<std::pair<std::string, std::string>>& items) {
        static std::map<const void*, std::string> kept;
        auto [found, fresh] = kept.try_emplace(&items);
        if (fresh) found->second = packed(items);
        add_bytes(id, found->second);
    }
    static std::string packed(const std::vector<std::pair<std::string, std::string>>& items) {
        PackContainer pack;
        pack.id = "test";
        for (const auto& [path, bytes] : items) pack.items[path] = Packer::item_of(bytes);
        return Packer::compress_pack(pack)->to_string();
    }
    void add_text(const std::string& id, const std::string& text) {
        auto resource = zoro::resource::Resource::make<zoro::resource::TextResource>(Dynamic::map({{"id", id}}));
        resource->asset = std::make_shared<kiln::system::assets::AssetText>(assets(), id, text);
        resource->set_state(zoro::resource::ResourceState::loaded);
        zoro::Zoro::resources->add(resource);
    }
    void add_json(const std::string& id, const Dynamic& json) {
        auto resource = zoro::resource::Resource::make<zoro::resource::JSONResource>(Dynamic::map({{"id", id}}));
        resource->asset = std::make_shared<kiln::system::assets::AssetJSON>(assets(), id, json);
        resource->set_state(zoro::resource::ResourceState::loaded);
        zoro::Zoro::resources->add(resource);
    }
};

}  // namespace shelltest
