/*
 * Turns an asset container already loaded as bytes into engine resources registered under their
 * paths. Creation copies and unpacks the container, and a preload then walks the items, choosing a
 * creator by file extension and leaving fonts to the end because they look up their page textures
 * in the resource cache. In a staged start, sounds and the images outside the first set are
 * checked but finished later. The later steps, called repeatedly, then complete queued images and
 * sounds one at a time from lists the preload filled.
 */
#include "game/Pack.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "base/Json.h"
#include "kiln/assets/Assets.h"
#include "kiln/assets/native/NativeAssets.h"
#include "prism/BitmapFont.h"
#include "prism/Texture.h"
#include "zoro/Audio.h"
#include "zoro/Zoro.h"
#include "zoro_support/Resources.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"
#include "zoro_support/resource/BytesResource.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace game {

using base::Dynamic;
namespace ResourceState = zoro::resource::ResourceState;

namespace {

// The folder part of a path ("a/b/c.fnt" gives "a"); "" without a folder.
std::string folder_of(const std::string& path) {
    // With "a/b/c.fnt" the last slash is at index 3, so the result is "a/b". A backslash counts as
    // a separator too.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The part after the last "/" or "\\".
std::string last_segment(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A reader's message as plain text: a byte of the broken input that it quotes
// is shown as \xNN, so the line stays readable whatever the file holds.
std::string printable(const std::string& message) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : message) {
        // A plain char may be signed, and a negative value would break both the range test and the
        // table index. A line feed, 0x0A, gives digits 0 and 10 and comes out as \x0A.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

Dynamic resource_options(const std::string& id) {
    return Dynamic::map({{"id", id}, {"system", Dynamic(zoro::Zoro::resources)}});
}

}  // namespace

std::shared_ptr<Pack> Pack::create(const std::string& id, const Completion& oncomplete, bool preload) {
    const auto resources = zoro::Zoro::resources;
    // A missing cache, an unknown id and a resource without bytes all end in the same error, so a
    // preload started from here has a resource cache to add to.
    const auto held = resources ? resources->bytes(id) : nullptr;
    const auto view = held ? held->bytes() : nullptr;
    if (!view || !view->buffer) throw std::runtime_error("Pack: the asset container " + id + " was not loaded");
    // The range is checked before any pointer is formed from it, since the copy below would
    // otherwise read outside the buffer.
    if (!view->buffer->contains(static_cast<std::size_t>(view->byteOffset), static_cast<std::size_t>(view->byteLength)))
        throw std::runtime_error("Pack: the asset container " + id + " was not loaded");
    const auto* start = view->buffer->data() + view->byteOffset;
    const base::Bytes bytes(std::vector<std::uint8_t>(start, start + view->byteLength));
    PackContainer container;
    try {
        container = Packer::uncompress_pack(bytes);
    } catch (const Packer::Interrupted&) {
        // An interruption passes through unchanged instead of being reported as a container that
        // does not read.
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error("Pack: the asset container " + id + " does not read: " + printable(e.what()));
    }
    auto pack = std::make_shared<Pack>(std::move(container));
    if (preload) pack->preload();
    // Called before this function returns. Textures may still be loading at this point, in a
    // staged start above all.
    if (oncomplete) oncomplete(*pack);
    return pack;
}

// Only the last segment is searched, so a dot in a folder name does not count: "a.b/c" gives "".
// The case is kept, and preload compares with lower-case extensions.
std::string Pack::extension_of(const std::string& path) {
    const std::string name = last_segment(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Drops the folder and the last extension: "fx/door.open.ogg" gives "door.open". Files of the same
// name in different folders therefore share a name unless sound_names tells them apart.
std::string Pack::sound_name(const std::string& path) {
    std::string name = last_segment(path);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string Pack::registered_sound_name(const std::string& path) const {
    const auto it = sound_names.find(path);
    return it == sound_names.end() ? sound_name(path) : it->second;
}

// Items with an extension not listed here are passed over without an error. A creator that throws
// ends the walk, and what was registered before it stays in the cache.
void Pack::preload() {
    std::vector<std::string> fonts;
    std::vector<std::string> later;
    for (const auto& [path, view] : pack.items) {
        const std::string ext = extension_of(path);
        if (ext == "png" || ext == "jpg") {
            // Checked even for images created at once, so that a bad or oversized image ends a
            // staged start instead of leaving a texture that never fills.
            if (staged) check_image(path, view);
            if (staged && !first.count(path))
                later.push_back(path);
            else
                create_texture(path);
        } else if (ext == "json") {
            create_json(path);
        } else if (ext == "txt" || ext == "csv") {
            create_text(path);
        } else if (ext == "wav" || ext == "ogg" || ext == "pcm") {
            create_sound(path);
        } else if (ext == "fnt") {
            fonts.push_back(path);
        }
    }
    // The decoding thread takes the images in the order queued: those the
    // next screens need first.
    std::set<std::string> queued;
    // Paths in soon that are not waiting are ignored, and the set keeps an image from being queued
    // twice. With soon {c, x} and later {a, b, c}, the order is c, a, b.
    for (const std::string& path : soon)
        if (std::find(later.begin(), later.end(), path) != later.end() && queued.insert(path).second) queue_image(path);
    for (const std::string& path : later)
        if (queued.insert(path).second) queue_image(path);
    // By now each image has been through its creator, and both ways of creating one register the
    // texture before its pixels arrive, so a font can find pages that are still loading.
    for (const std::string& path : fonts) create_font(path);
}

namespace {
using NativeAssets = kiln::core::native::assets::Assets;
}

// Reads the header without decoding the pixels. A side exactly equal to the maximum passes.
void Pack::check_image(const std::string& path, const kiln::api::buffers::ArrayBufferViewPtr& view) {
    const NativeAssets::ImageHeader header = NativeAssets::image_header_from_bytes(view);
    if (!header.fault.empty()) throw std::runtime_error("Pack: the image " + path + " does not read: " + header.fault);
    if (header.width > MAX_IMAGE_SIDE || header.height > MAX_IMAGE_SIDE)
        throw std::runtime_error("Pack: the image " + path + " is " + std::to_string(header.width) + "x" +
                                 std::to_string(header.height) + " pixels, larger than any page of the game (" +
                                 std::to_string(MAX_IMAGE_SIDE) + "x" + std::to_string(MAX_IMAGE_SIDE) + " at most)");
}

// Null stands for an unknown path as well as for an entry without data. The creators below then
// return without registering anything.
kiln::api::buffers::ArrayBufferViewPtr Pack::item(const std::string& path) const {
    const auto it = pack.items.find(path);
    if (it == pack.items.end() || !it->second || !it->second->buffer) return nullptr;
    return it->second;
}

void Pack::create_text(const std::string& path) {
    const auto view = item(path);
    if (!view) return;
    auto resource = zoro::resource::Resource::make<zoro::resource::TextResource>(resource_options(path));
    resource->asset = std::make_shared<kiln::system::assets::AssetText>(zoro::resource::engine_assets(), path,
                                                                        view->buffer->to_string());
    resource->set_state(ResourceState::loaded);
    zoro::Zoro::resources->add(resource);
}

void Pack::create_json(const std::string& path) {
    const auto view = item(path);
    if (!view) return;
    Dynamic json;
    try {
        json = base::json::parse(view->buffer->to_string());
    } catch (const std::exception& e) {
        throw std::runtime_error("Pack: " + path + " is not JSON: " + e.what());
    }
    auto resource = zoro::resource::Resource::make<zoro::resource::JSONResource>(resource_options(path));
    resource->asset = std::make_shared<kiln::system::assets::AssetJSON>(zoro::resource::engine_assets(), path, json);
    resource->set_state(ResourceState::loaded);
    zoro::Zoro::resources->add(resource);
}

// Needs the page textures registered first, because a page missing from the cache at this moment
// is not looked up again here.
void Pack::create_font(const std::string& path) {
    const auto view = item(path);
    if (!view) return;
    const std::string description = view->buffer->to_string();
    zoro::importers::bitmapfont::BitmapFontInfo info;
    try {
        info = zoro::importers::bitmapfont::BitmapFontParser::parse(description);
    } catch (const std::exception& e) {
        // The reader's words name no file: the player would not know which to mend.
        throw std::runtime_error("Pack: the font " + path + " does not read: " + e.what());
    }
    Dynamic pages = Dynamic::array();
    const std::string folder = folder_of(path);
    std::vector<std::string>& page_paths = font_pages[path];
    // Cleared first so that creating the same font again does not append its pages to the earlier
    // list.
    page_paths.clear();
    for (const auto& page : info.pages) {
        // Page files are named relative to the description: page "p0.png" of "fonts/x.fnt" is
        // looked up as "fonts/p0.png".
        page_paths.push_back(folder.empty() ? page.file : folder + "/" + page.file);
        auto texture = std::dynamic_pointer_cast<prism::Texture>(
            zoro::Zoro::resources->texture(folder.empty() ? page.file : folder + "/" + page.file));
        // The font gives its pages back when it is cleared: it holds one reference of each.
        if (texture) texture->set_ref(texture->get_ref() + 1);
        // A missing page still takes its place as null, so the remaining pages keep the positions
        // the description gives them.
        pages.push(texture ? Dynamic(texture) : Dynamic(nullptr));
    }
    Dynamic options = resource_options(path);
    options.set("font_data", description);
    options.set("pages", pages);
    auto font = zoro::resource::Resource::make<prism::BitmapFont>(options);
    font->set_state(ResourceState::loaded);
    zoro::Zoro::resources->add(font);
}

namespace {

// Adds the texture to the cache without pixels, in the loading state, so others can hold the same
// object before it is filled.
std::shared_ptr<prism::Texture> register_texture(const std::string& path) {
    auto texture = zoro::resource::Resource::make<prism::Texture>(resource_options(path));
    texture->set_state(ResourceState::loading);
    zoro::Zoro::resources->add(texture);
    return texture;
}

// An image that does not decode leaves the texture loading, never filled.
void fill(const std::shared_ptr<prism::Texture>& texture, const std::string& path,
          const kiln::api::buffers::ArrayBufferViewPtr& view) {
    auto* assets = zoro::resource::engine_assets();
    if (!assets || !texture) return;
    // The callback holds the texture by shared pointer, which keeps it alive until the load
    // settles. The state becomes loaded only after the image has been handed over.
    kiln::system::assets::AssetImage::load_from_bytes(assets, path, view)
        ->then(
            [texture](const Dynamic& value) {
                auto asset = value.as<kiln::system::assets::AssetImage>();
                if (!asset || !asset->image) return;
                texture->from_asset(asset->image, true);
                texture->set_state(ResourceState::loaded);
            },
            [](const Dynamic&) {});
}

// Null when there is no cache or no texture under the path; fill takes that as nothing to do.
std::shared_ptr<prism::Texture> registered_texture(const std::string& path) {
    const auto& cache = zoro::Zoro::resources;
    return cache ? std::dynamic_pointer_cast<prism::Texture>(cache->texture(path)) : nullptr;
}

}  // namespace

void Pack::create_texture(const std::string& path) {
    const auto view = item(path);
    if (!view) return;
    fill(register_texture(path), path, view);
}

// Registers the empty texture at once and asks for the decoding ahead of use; the pixels are
// handed over later by fill_later_image or fill_now.
void Pack::queue_image(const std::string& path) {
    const auto view = item(path);
    if (!view) return;
    register_texture(path);
    auto* assets = zoro::resource::engine_assets();
    if (!assets) return;
    assets->module->image_info_from_bytes_ahead(path, view);
    const NativeAssets::ImageHeader header = NativeAssets::image_header_from_bytes(view);
    // The sides are multiplied as doubles, so the product cannot overflow an integer. An image of
    // 1024 by 512 is recorded as 524288 pixels.
    later_images.push_back(
        LaterImage{path, view, static_cast<double>(header.width) * static_cast<double>(header.height)});
}

// Fills at most one image a call, to spread the work. False means that none is ready and small
// enough, not that the list is empty.
bool Pack::fill_later_image() {
    auto* assets = zoro::resource::engine_assets();
    if (!assets) return false;
    for (auto it = later_images.begin(); it != later_images.end(); ++it) {
        // An image still being decoded does not hold up those behind it. One above
        // BACKGROUND_PIXELS is skipped on every call and stays queued until fill_now takes it.
        if (it->pixels > BACKGROUND_PIXELS || !assets->module->image_info_from_bytes_ahead_done(it->path)) continue;
        // Copied before the erase, which invalidates the iterator and destroys the entry.
        const LaterImage image = *it;
        later_images.erase(it);
        fill(registered_texture(image.path), image.path, image.bytes);
        return true;
    }
    return false;
}

// Takes the image whatever its size and whether or not its decoding is done. A path that is not
// queued, or was filled already, does nothing.
void Pack::fill_now(const std::string& path) {
    const auto it = std::find_if(later_images.begin(), later_images.end(),
                                 [&](const LaterImage& image) { return image.path == path; });
    if (it == later_images.end()) return;
    const LaterImage image = *it;
    later_images.erase(it);
    fill(registered_texture(image.path), image.path, image.bytes);
}

// Asks for at most one waiting sound a call, passing over those already made. False means the list
// has run out or there is no audio.
bool Pack::make_later_sound() {
    const auto& audio = zoro::Zoro::audio;
    while (audio && !later_sounds.empty()) {
        const std::string name = later_sounds.front();
        // Taken off before the sound is asked for, so a sound that throws is not tried again by
        // the next call.
        later_sounds.pop_front();
        if (!audio->waiting(name)) continue;  // made already, when it was asked for
        audio->exists(name);
        return true;
    }
    return false;
}

bool Pack::waiting(const std::string& path) {
    return std::any_of(later_images.begin(), later_images.end(),
                       [&](const LaterImage& image) { return image.path == path; });
}

// Forgets the pending work without touching the textures already registered; those not yet filled
// can no longer be filled through these lists.
void Pack::reset_later() {
    later_images.clear();
    later_sounds.clear();
    font_pages.clear();
}

namespace {
// The decoder's words name no file: the player would not know which to mend.
// One text whether the sound fails at the start or when it is decoded later.
[[noreturn]] void sound_does_not_read(const std::string& path, const std::exception& e) {
    throw std::runtime_error("Pack: the sound " + path + " does not read: " + e.what());
}
}  // namespace

// Unstaged, the sound is created at once; staged, it is checked now and its creation put off. Both
// ways use the same registered name.
void Pack::create_sound(const std::string& path) {
    const auto view = item(path);
    if (!view || !zoro::Zoro::audio) return;
    const std::string ext = extension_of(path);
    // What remains after ogg and wav, which from preload is pcm, gets 0.
    const int format = ext == "ogg" ? 1 : ext == "wav" ? 2 : 0;
    try {
        if (!staged) {
            zoro::Zoro::audio->create_from_bytes(registered_sound_name(path), view, format);
            return;
        }
        // Read as far as its length without decoding it, so that a sound that
        // does not read still ends the start.
        if (auto* assets = zoro::resource::engine_assets()) assets->module->audio_check_from_bytes(view, format);
    } catch (const std::exception& e) {
        sound_does_not_read(path, e);
    }
    // Its data is decoded only then: damaged past its header, it fails there.
    zoro::Zoro::audio->create_from_bytes_later(registered_sound_name(path), view, format,
                                               [path](const std::exception& e) { sound_does_not_read(path, e); });
    // The name must match the one given to the audio above, since make_later_sound looks it up by
    // that. Ogg sounds are left out, so that step never asks for them.
    if (format != 1) later_sounds.push_back(registered_sound_name(path));
}

}  // namespace game
