/*
 * Turns asset ids into bytes, text, JSON and images, mostly through promises that resolve with the
 * asset object itself. The registry's calls go to a static load, which builds a new asset and
 * starts its reload; that gives reload_through a flow to fetch the data and a store to put it into
 * the asset. Text and JSON are converted by a processor on the way, while images come from a
 * provider that asks the native module. Each setter updates loaded along with the value, so
 * changes must go through it. Images made from pixels skip the promises and are returned directly.
 */
#include "kiln/assets/Assets.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Json.h"
#include "kiln/Kiln.h"
#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/io/IO.h"

namespace kiln::system::assets {

using api::Promise;
using api::PromisePtr;
using api::Reaction;
using base::Dynamic;
using types::Error;

const base::Reflection& Assets::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.assets.Assets", &base::Object::static_reflection());
        r.field("root", &Assets::root).field("manifest_path", &Assets::manifest_path);
        return r;
    }();
    return r;
}

// For asset classes that add no reflected field of their own. The parent's static_reflection is
// called while the record is built, so the parent's record exists first whichever class is asked
// for first. A class that gains a reflected field needs a written-out function like Asset's.
#define KILN_ASSET_REFLECTION(Class, Name, Parent)                  \
    const base::Reflection& Class::static_reflection() {            \
        static const base::Reflection r = [] {                      \
            base::Reflection r(Name, &Parent::static_reflection()); \
            return r;                                               \
        }();                                                        \
        return r;                                                   \
    }

const base::Reflection& Asset::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.assets.Asset", &base::Object::static_reflection());
        r.field("id", &Asset::id).field("loaded", &Asset::loaded).field("type", &Asset::type);
        return r;
    }();
    return r;
}
KILN_ASSET_REFLECTION(AssetBytes, "kiln.system.assets.AssetBytes", Asset)
KILN_ASSET_REFLECTION(AssetText, "kiln.system.assets.AssetText", Asset)
KILN_ASSET_REFLECTION(AssetJSON, "kiln.system.assets.AssetJSON", Asset)
KILN_ASSET_REFLECTION(AssetImage, "kiln.system.assets.AssetImage", Asset)
#undef KILN_ASSET_REFLECTION

std::shared_ptr<base::Bytes> bytes_behind(const Dynamic& data) {
    // Accepts a buffer or a view of one and shares ownership of the buffer; anything else gives
    // null, which the processors turn into a rejection.
    if (auto b = data.as<base::Bytes>()) return b;
    if (auto view = data.as<api::buffers::ArrayBufferView>()) return view->buffer;
    return nullptr;
}

namespace {

void check_id(const OptId& id) {
    if (!id) throw api::DebugError(api::DebugErrorKind::null_assertion, "_id was null");
}

}  // namespace

// -- registry ----------------------------------------------------------------

Assets::Assets(Kiln* owner) : app(owner) { module = std::make_shared<core::native::assets::Assets>(this); }

// The loads below do not consult the list, so an id missing from it can still be requested.
bool Assets::listed(const std::string& id) const { return std::find(list.begin(), list.end(), id) != list.end(); }

// No asset is kept for reuse: two calls with the same id build two assets and start two loads.
PromisePtr Assets::bytes(const OptId& id) { return AssetBytes::load(this, id); }
PromisePtr Assets::text(const OptId& id) { return AssetText::load(this, id); }
PromisePtr Assets::json(const OptId& id) { return AssetJSON::load(this, id); }
PromisePtr Assets::image(const OptId& id) { return AssetImage::load(this, id); }
PromisePtr Assets::image_from_bytes(const OptId& id, const ArrayBufferViewPtr& b) {
    return AssetImage::load_from_bytes(this, id, b);
}
std::shared_ptr<AssetImage> Assets::image_from_pixels(const OptId& id, int width, int height,
                                                      const ArrayBufferViewPtr& pixels) {
    return AssetImage::load_from_pixels(this, id, width, height, pixels);
}

// -- base --------------------------------------------------------------------

Asset::Asset(Assets* owner, const OptId& asset_id, int kind) {
    loaded = false;
    // The checks throw from the constructor, before any promise exists, so a missing id reaches
    // the caller of load as an exception and not as a rejection.
    check_id(asset_id);
    api::assert_not_null(owner, "_system");
    system = owner;
    type = kind;
    id = *asset_id;
}

// Shared path of the asynchronous reloads. The stores capture a raw this; self, held by the
// closures, is what keeps the asset alive until they run. The asset must therefore already be
// owned by a shared_ptr, which rules out a call from a constructor.
PromisePtr Asset::reload_through(std::function<PromisePtr()> flow, std::function<void(const Dynamic&)> store) {
    auto self = shared_from_this();
    return Promise::create(
        [self, flow = std::move(flow), store = std::move(store)](const Reaction& resolve, const Reaction& reject) {
            PromisePtr data;
            // Covers only what flow throws while it is being started; a failure of the promise it
            // returns goes through the error handler below. Both kinds of exception become error
            // values, so the receiver handles one form.
            try {
                data = flow();
            } catch (const Error& e) {
                reject(api::error_value(e));
                return;
            } catch (const api::DebugError& e) {
                reject(api::error_value(Error::error(e.what())));
                return;
            }
            data->then(
                    [self, store, resolve](const Dynamic& value) {
                        // Stored before resolving, so whoever receives the asset finds its value
                        // and loaded already set. On failure store is not run and the previous
                        // value stays.
                        store(value);
                        resolve(Dynamic(self));
                    },
                    nullptr)
                ->error(reject);
        });
}

// -- bytes -------------------------------------------------------------------

AssetBytes::AssetBytes(Assets* owner, const OptId& asset_id, ArrayBufferViewPtr value)
    : Asset(owner, asset_id, AssetType::bytes) {
    set_bytes(std::move(value));
}

ArrayBufferViewPtr AssetBytes::set_bytes(ArrayBufferViewPtr v) {
    // Read before the move, which leaves v null.
    loaded = v != nullptr;
    bytes = std::move(v);
    return bytes;
}

PromisePtr AssetBytes::reload() {
    Assets* owner = system;
    const std::string path = id;
    // The flow copies the id but holds the registry as a raw pointer, so the registry must still
    // be alive when the flow runs.
    return reload_through([owner, path] { return owner->app->io->data_flow(path, nullptr, nullptr); },
                          [this](const Dynamic& v) { set_bytes(core::native::assets::Assets::view_over(v)); });
}

PromisePtr AssetBytes::load(Assets* owner, const OptId& asset_id) {
    // The temporary pointer lasts until reload returns; from then on the closures made in
    // reload_through hold the asset.
    return std::make_shared<AssetBytes>(owner, asset_id)->reload();
}

// -- text --------------------------------------------------------------------

AssetText::AssetText(Assets* owner, const OptId& asset_id, std::optional<std::string> value)
    : Asset(owner, asset_id, AssetType::text) {
    set_text(std::move(value));
}

std::optional<std::string> AssetText::set_text(std::optional<std::string> v) {
    loaded = v.has_value();
    text = std::move(v);
    return text;
}

PromisePtr AssetText::processor(Kiln*, const std::string&, const Dynamic& data) {
    std::shared_ptr<base::Bytes> b = bytes_behind(data);
    if (!b) return Promise::reject(api::error_value(Error::error("AssetText processor: data was null")));
    // A zero-length buffer is still data: it gives an empty string, and the asset ends up loaded.
    return Promise::resolve(b->to_string());
}

PromisePtr AssetText::reload() {
    Assets* owner = system;
    const std::string path = id;
    return reload_through([owner, path] { return owner->app->io->data_flow(path, AssetText::processor, nullptr); },
                          [this](const Dynamic& v) {
                              // A value that is not a string clears the text and leaves loaded
                              // false, yet the promise still resolves with the asset.
                              set_text(v.is_string() ? std::optional<std::string>(v.as_string()) : std::nullopt);
                          });
}

PromisePtr AssetText::load(Assets* owner, const OptId& asset_id) {
    return std::make_shared<AssetText>(owner, asset_id)->reload();
}

// -- JSON --------------------------------------------------------------------

AssetJSON::AssetJSON(Assets* owner, const OptId& asset_id, Dynamic value) : Asset(owner, asset_id, AssetType::json) {
    set_json(std::move(value));
}

Dynamic AssetJSON::set_json(Dynamic v) {
    loaded = !v.is_nothing();
    json = std::move(v);
    return json;
}

PromisePtr AssetJSON::processor(Kiln*, const std::string&, const Dynamic& data) {
    std::shared_ptr<base::Bytes> bytes = bytes_behind(data);
    if (!bytes) return Promise::reject(api::error_value(Error::error("AssetJSON: data was null")));
    // The closure shares ownership of the buffer because the parser reads it through a view.
    return Promise::create([bytes](const Reaction& resolve, const Reaction& reject) {
        Dynamic parsed;
        try {
            parsed = base::json::parse(bytes->view());
        } catch (const base::JsonError& e) {
            // Malformed text rejects with a parse error, which keeps it distinct from the general
            // error for absent data.
            reject(api::error_value(Error::parse(e.what())));
            return;
        }
        resolve(parsed);
    });
}

PromisePtr AssetJSON::reload() {
    Assets* owner = system;
    const std::string path = id;
    return reload_through([owner, path] { return owner->app->io->data_flow(path, AssetJSON::processor, nullptr); },
                          [this](const Dynamic& v) { set_json(v); });
}

PromisePtr AssetJSON::load(Assets* owner, const OptId& asset_id) {
    return std::make_shared<AssetJSON>(owner, asset_id)->reload();
}

// -- image -------------------------------------------------------------------

AssetImage::AssetImage(Assets* owner, const OptId& asset_id, ImageInfoPtr value)
    : Asset(owner, asset_id, AssetType::image) {
    set_image(std::move(value));
}

ImageInfoPtr AssetImage::set_image(ImageInfoPtr v) {
    loaded = v != nullptr;
    image = std::move(v);
    return image;
}

PromisePtr AssetImage::provider(Kiln* app, const std::string& path) {
    // The root is joined with no separator: "data/" and "a.png" give "data/a.png", but "data"
    // would give "dataa.png". The asset's id stays without the root.
    return app->assets->module->image_load_info(app->assets->root + path);
}

PromisePtr AssetImage::processor(Kiln* app, const std::string& id, const Dynamic& data) {
    ArrayBufferViewPtr view = core::native::assets::Assets::view_over(data);
    if (!view) return Promise::reject(api::error_value(Error::error("AssetImage processor: data was null")));
    return app->assets->module->image_info_from_bytes(id, view);
}

PromisePtr AssetImage::reload() {
    // Cleared at once, unlike in the other kinds' reload. While the load runs, or after it fails,
    // image may still hold the old picture, so loaded is the one to test.
    loaded = false;
    Assets* owner = system;
    const std::string path = id;
    return reload_through([owner, path] { return owner->app->io->data_flow(path, nullptr, AssetImage::provider); },
                          [this](const Dynamic& v) { set_image(v.as<core::native::assets::ImageInfo>()); });
}

PromisePtr AssetImage::reload_from_bytes(const ArrayBufferViewPtr& b) {
    loaded = false;
    Assets* owner = system;
    const std::string name = id;
    // Null bytes reject (the module's argument check runs inside the executor).
    return reload_through([owner, name, b] { return owner->module->image_info_from_bytes(name, b); },
                          [this](const Dynamic& v) { set_image(v.as<core::native::assets::ImageInfo>()); });
}

void AssetImage::reload_from_pixels(int width, int height, const ArrayBufferViewPtr& pixels) {
    loaded = false;
    // Runs synchronously: an exception from the module reaches the caller, with loaded already
    // false and the old image still in place.
    set_image(system->module->image_info_from_pixels(id, width, height, pixels));
}

PromisePtr AssetImage::load(Assets* owner, const OptId& asset_id) {
    check_id(asset_id);
    api::assert_not_null(owner, "_system");
    return std::make_shared<AssetImage>(owner, asset_id)->reload();
}

PromisePtr AssetImage::load_from_bytes(Assets* owner, const OptId& asset_id, const ArrayBufferViewPtr& b) {
    check_id(asset_id);
    // Null bytes throw here, whereas calling reload_from_bytes directly with null gives a rejected
    // promise.
    api::assert_not_null(b, "_bytes");
    api::assert_not_null(owner, "_system");
    return std::make_shared<AssetImage>(owner, asset_id)->reload_from_bytes(b);
}

std::shared_ptr<AssetImage> AssetImage::load_from_pixels(Assets* owner, const OptId& asset_id, int width, int height,
                                                         const ArrayBufferViewPtr& pixels) {
    // These checks cannot be left to the constructor: its arguments are evaluated first, and one
    // of them already goes through owner to the module.
    check_id(asset_id);
    api::assert_not_null(pixels, "_pixels");
    api::assert_not_null(owner, "_system");
    return std::make_shared<AssetImage>(owner, asset_id,
                                        owner->module->image_info_from_pixels(asset_id, width, height, pixels));
}

}  // namespace kiln::system::assets
