#pragma once
// The asset registry and the asset kinds. The registry holds the asset list
// read from "manifest" at start-up, the root prefix of paths and the native
// asset module; each kind (bytes, text, JSON, image) holds one value and
// reloads it through the io data flow, answering with a promise that resolves
// with the asset itself. Whoever loads an asset owns it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/assets/native/NativeAssets.h"
#include "kiln/common/Promise.h"

namespace kiln {
class Kiln;
}

namespace kiln::system::assets {

using core::native::assets::ArrayBufferViewPtr;
using core::native::assets::ImageInfoPtr;
using OptId = std::optional<std::string>;

class Assets : public base::Object {
    BASE_REFLECTED(Assets)
public:
    explicit Assets(Kiln* app);

    std::vector<std::string> list;
    std::string root;
    std::string manifest_path = "manifest";
    std::shared_ptr<core::native::assets::Assets> module;
    Kiln* app = nullptr;  // the owning platform core; not owned

    bool listed(const std::string& id) const;
    std::string path(const std::string& id) const { return root + id; }
    api::PromisePtr bytes(const OptId& id);
    api::PromisePtr text(const OptId& id);
    api::PromisePtr json(const OptId& id);
    api::PromisePtr image(const OptId& id);
    api::PromisePtr image_from_bytes(const OptId& id, const ArrayBufferViewPtr& bytes);
    std::shared_ptr<class AssetImage> image_from_pixels(const OptId& id, int width, int height,
                                                        const ArrayBufferViewPtr& pixels);
};

namespace AssetType {
enum : int { none = 0, bytes = 1, text = 2, json = 3, image = 4 };
}

class Asset : public base::Object {
    BASE_REFLECTED(Asset)
public:
    // Throws null_assertion "_id was null", then "_system was null".
    Asset(Assets* system, const OptId& id, int type = AssetType::none);

    Assets* system = nullptr;  // the loading registry; outlives its assets
    std::string id;
    bool loaded = false;
    int type = AssetType::none;

    virtual void destroy() {}

protected:
    // A promise that resolves with this asset once `flow`'s value is stored by
    // `store`, or rejects as `flow` rejects. `flow` runs in the executor.
    api::PromisePtr reload_through(std::function<api::PromisePtr()> flow,
                                   std::function<void(const base::Dynamic&)> store);
};

class AssetBytes : public Asset {
    BASE_REFLECTED(AssetBytes)
public:
    AssetBytes(Assets* system, const OptId& id, ArrayBufferViewPtr value = nullptr);
    ArrayBufferViewPtr bytes;

    void destroy() override { set_bytes(nullptr); }
    api::PromisePtr reload();
    ArrayBufferViewPtr set_bytes(ArrayBufferViewPtr v);
    static api::PromisePtr load(Assets* system, const OptId& id);
};

class AssetText : public Asset {
    BASE_REFLECTED(AssetText)
public:
    AssetText(Assets* system, const OptId& id, std::optional<std::string> value = std::nullopt);
    std::optional<std::string> text;

    void destroy() override { set_text(std::nullopt); }
    api::PromisePtr reload();
    std::optional<std::string> set_text(std::optional<std::string> v);
    static api::PromisePtr load(Assets* system, const OptId& id);
    // Rejects with error("AssetText processor: data was null") without data.
    static api::PromisePtr processor(Kiln* app, const std::string& id, const base::Dynamic& data);
};

class AssetJSON : public Asset {
    BASE_REFLECTED(AssetJSON)
public:
    AssetJSON(Assets* system, const OptId& id, base::Dynamic value = nullptr);
    base::Dynamic json = nullptr;  // absent or null: no value

    void destroy() override { set_json(nullptr); }
    api::PromisePtr reload();
    base::Dynamic set_json(base::Dynamic v);
    static api::PromisePtr load(Assets* system, const OptId& id);
    // Rejects with error("AssetJSON: data was null") without bytes, with
    // parse(<parser message>) when the text is not JSON.
    static api::PromisePtr processor(Kiln* app, const std::string& id, const base::Dynamic& data);
};

class AssetImage : public Asset {
    BASE_REFLECTED(AssetImage)
public:
    AssetImage(Assets* system, const OptId& id, ImageInfoPtr value = nullptr);
    ImageInfoPtr image;

    void destroy() override { set_image(nullptr); }
    api::PromisePtr reload();
    api::PromisePtr reload_from_bytes(const ArrayBufferViewPtr& bytes);
    void reload_from_pixels(int width, int height, const ArrayBufferViewPtr& pixels);
    ImageInfoPtr set_image(ImageInfoPtr v);

    static api::PromisePtr load(Assets* system, const OptId& id);
    static api::PromisePtr load_from_bytes(Assets* system, const OptId& id, const ArrayBufferViewPtr& bytes);
    static std::shared_ptr<AssetImage> load_from_pixels(Assets* system, const OptId& id, int width, int height,
                                                        const ArrayBufferViewPtr& pixels);
    static api::PromisePtr provider(Kiln* app, const std::string& path);
    static api::PromisePtr processor(Kiln* app, const std::string& id, const base::Dynamic& data);
};

// The bytes behind a loaded value: a byte array, or a view's whole buffer.
std::shared_ptr<base::Bytes> bytes_behind(const base::Dynamic& data);

}  // namespace kiln::system::assets
