/*
 * Creates and fills a GL texture from an options map, raw pixels or a loaded image asset, and
 * reads its pixels back through a temporary framebuffer. GL's parameter and upload calls act on
 * whatever texture is bound, so `bind` comes first in the setters, `submit` and
 * `generate_mipmaps`, while the `apply_` helpers leave that to their caller. The size members must
 * be set before `submit`, which takes its dimensions from them. `reload` deletes the GL texture,
 * then makes a new one once the asset arrives and sends it the pixels, filters and clamps again.
 */
#include "prism/Texture.h"

#include "base/Numbers.h"
#include "kiln/assets/Assets.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/RenderState.h"
#include "prism/utils/Rendering.h"
#include "zoro_support/Shared.h"
#include "zoro_support/resource/AssetResource.h"
#include "zoro_support/utils/Utils.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;
using base::Dynamic;
using kiln::modules::opengl::native::GLTO;

// The numbers the header gives without the GL binding's header.
static_assert(Texture::TEXTURE_2D == GL::TEXTURE_2D && Texture::TEXTURE_CUBE_MAP == GL::TEXTURE_CUBE_MAP &&
              Texture::TEXTURE0 == GL::TEXTURE0 && Texture::MIN_FILTER == GL::TEXTURE_MIN_FILTER &&
              Texture::MAG_FILTER == GL::TEXTURE_MAG_FILTER && Texture::WRAP_S == GL::TEXTURE_WRAP_S &&
              Texture::WRAP_T == GL::TEXTURE_WRAP_T && Texture::RGBA == GL::RGBA &&
              Texture::UNSIGNED_BYTE == GL::UNSIGNED_BYTE && Texture::LINEAR == GL::LINEAR &&
              Texture::CLAMP_TO_EDGE == GL::CLAMP_TO_EDGE);

namespace {

// Writes the default under a missing (absent or null) key and answers the value.
Dynamic take(Dynamic& options, const char* key, const Dynamic& fallback) {
    // The value is written back, so the options map ends up holding what is in force; a given
    // false or 0 is kept.
    if (options.get(key).is_nothing()) options.set(key, fallback);
    return options.get(key);
}

// A missing value, a string or a map gives 0, so flags can be read with `!= 0` whether they came
// as a boolean or a number.
int int_of(const Dynamic& v) {
    if (v.is_int()) return static_cast<int>(v.as_int());
    if (v.is_float()) return base::to_int(v.as_float());
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    return 0;
}

// Makes the options a map with the texture's kind unless one is named.
Dynamic texture_options(Dynamic& options) {
    // Works on the constructor's own `options` through the reference: the base class gets the
    // completed map, and the constructor's body then reads the same one.
    if (!options.is_map()) options = Dynamic::map();
    if (!options.has("resource_type")) options.set("resource_type", zoro::resource::ResourceType::texture);
    return options;
}

std::string name_or_null(const std::optional<std::string>& s) { return s ? *s : "null"; }

}  // namespace

// Filters and clamps are not listed here: their setters also have to reach GL.
const base::Reflection& Texture::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Texture", &zoro::resource::Resource::static_reflection());
        r.field("slot", &Texture::slot)
            .field("format", &Texture::format)
            .field("type", &Texture::type)
            .field("width", &Texture::width)
            .field("height", &Texture::height)
            .field("width_actual", &Texture::width_actual)
            .field("height_actual", &Texture::height_actual);
        return r;
    }();
    return r;
}

Texture::Texture(Dynamic options) : Resource(texture_options(options)) {
    // A texture handed in through the options is adopted; otherwise a new one is made and recorded
    // there.
    if (!options.get("texture").as<GLTO>()) options.set("texture", Dynamic(create_texture_id()));
    texture = options.get("texture").as<GLTO>();
    bind();
    apply_default_options(options);
    const Dynamic w = options.get("width");
    const Dynamic h = options.get("height");
    // Without either size the texture stays empty and `pixels` is not looked at. With only one
    // given the other becomes 0: width 64 alone makes 64x0.
    if (w.is_nothing() && h.is_nothing()) return;
    width_actual = width = int_of(w);
    height_actual = height = int_of(h);
    // Comes last, as the upload reads the actual size, format and data type set above.
    if (auto pixels = options.get("pixels").as<kiln::api::buffers::ArrayBufferView>()) submit(pixels);
}

// `type` has to be settled before the four setters run, since each binds the texture and sets its
// parameter on that target.
void Texture::apply_default_options(Dynamic& options) {
    load_premultiply_alpha = int_of(take(options, "load_premultiply_alpha", false)) != 0;
    compressed = int_of(take(options, "compressed", false)) != 0;
    format = int_of(take(options, "format", RGBA));
    type = int_of(take(options, "type", TEXTURE_2D));
    data_type = int_of(take(options, "data_type", UNSIGNED_BYTE));
    set_filter_min(int_of(take(options, "filter_min", default_filter)));
    set_filter_mag(int_of(take(options, "filter_mag", default_filter)));
    set_clamp_s(int_of(take(options, "clamp_s", default_clamp)));
    set_clamp_t(int_of(take(options, "clamp_t", default_clamp)));
}

Texture::GLTexture Texture::create_texture_id() { return GL::createTexture(); }

void Texture::bind() {
    RenderState* state = utils::Rendering::state();
    if (!state) return;
    // The unit is chosen first because a bind goes to the active unit: slot 2 binds on TEXTURE0 +
    // 2.
    state->activeTexture(TEXTURE0 + slot);
    state->bindTexture(type, texture);
}

// Like the three setters below, changes GL and the member together, so that `from_asset` and
// `apply_props` can later send the same value again.
int Texture::set_filter_min(int v) {
    bind();
    changed();
    GL::texParameteri(type, MIN_FILTER, v);
    return filter_min = v;
}
int Texture::set_filter_mag(int v) {
    bind();
    changed();
    GL::texParameteri(type, MAG_FILTER, v);
    return filter_mag = v;
}
int Texture::set_clamp_s(int v) {
    bind();
    changed();
    GL::texParameteri(type, WRAP_S, v);
    return clamp_s = v;
}
int Texture::set_clamp_t(int v) {
    bind();
    changed();
    GL::texParameteri(type, WRAP_T, v);
    return clamp_t = v;
}

// Sends the value without binding or storing it: the caller must have this texture bound, and the
// clamp members keep their former values.
void Texture::apply_clamp(int value, int parameter) {
    changed();
    GL::texParameteri(type, parameter, value);
}
void Texture::apply_filter(int value, int parameter) {
    changed();
    GL::texParameteri(type, parameter, value);
}

// Sends the four stored parameters again, to the texture bound at the time of the call.
void Texture::apply_props() {
    changed();
    GL::texParameteri(type, MIN_FILTER, filter_min);
    GL::texParameteri(type, MAG_FILTER, filter_mag);
    GL::texParameteri(type, WRAP_S, clamp_s);
    GL::texParameteri(type, WRAP_T, clamp_t);
}

void Texture::submit(const View& pixels, std::optional<int> target, int level) {
    bind();
    changed();
    // A given target wins. The default serves 2D textures only, so for a cube map the caller names
    // the face.
    const int t = target ? *target : (type == TEXTURE_2D ? TEXTURE_2D : 0);
    // `format` is both the stored and the supplied format. The pixels must cover the actual size,
    // not `width` by `height`; compressed data has no data type to pass.
    if (!compressed)
        GL::texImage2D(t, level, format, width_actual, height_actual, border, format, data_type, pixels);
    else
        GL::compressedTexImage2D(t, level, format, width_actual, height_actual, border, pixels);
}

// A null image changes nothing, size included.
void Texture::from_asset(const kiln::core::native::assets::ImageInfoPtr& image, bool release) {
    if (!image) return;
    width = image->width;
    height = image->height;
    width_actual = image->width_actual;
    height_actual = image->height_actual;
    const auto& pixels = image->pixels;
    if (load_premultiply_alpha && pixels && pixels->buffer && zoro::Shared::utils) {
        // Only the part of the buffer the view covers.
        std::uint8_t* data = pixels->buffer->data() + pixels->byteOffset;
        // Multiplies in place, so the image's own buffer changes too and, when not released, stays
        // multiplied.
        zoro::Shared::utils->premultiply_alpha(
            std::span<std::uint8_t>(data, static_cast<std::size_t>(pixels->byteLength)));
    }
    submit(pixels);
    // `pixels` is a reference to this very pointer, so it may be dropped only after the upload.
    if (release) image->pixels.reset();
    changed();
    // Parameters belong to the GL texture, and after a `reload` that is a new one which has none
    // of them yet. The bind made by `submit` still holds here.
    GL::texParameteri(type, MIN_FILTER, filter_min);
    GL::texParameteri(type, MAG_FILTER, filter_mag);
    GL::texParameteri(type, WRAP_S, clamp_s);
    GL::texParameteri(type, WRAP_T, clamp_t);
}

// Reads level 0 of a 2D texture into the caller's view and gives that same view back. The size
// defaults to `width` by `height`, not the actual size. Each pixel takes four bytes, so 16x16
// needs a view of 1024 bytes.
Texture::View Texture::fetch(const View& into, int x, int y, std::optional<int> w, std::optional<int> h) {
    auto fbo = GL::createFramebuffer();
    GL::bindFramebuffer(RenderState::FRAMEBUFFER, fbo);
    GL::framebufferTexture2D(RenderState::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, TEXTURE_2D, texture, 0);
    GL::readPixels(x, y, w.value_or(width), h.value_or(height), RGBA, UNSIGNED_BYTE, into);
    GL::bindFramebuffer(RenderState::FRAMEBUFFER, nullptr);
    GL::deleteFramebuffer(fbo);
    // The cache may have recorded a render target as bound, which is no
    // longer so: record GL's default framebuffer, so that the next request
    // for any framebuffer reaches GL.
    if (RenderState* state = utils::Rendering::state())
        state->_current_fbo = std::make_shared<kiln::modules::opengl::native::GLFBO>(0);
    return into;
}

void Texture::clear() {
    changed();
    if (!texture) return;
    // An invalidated texture is not deleted again. The member keeps its object either way, until
    // `reload` stores a new one.
    if (texture->get_invalidated()) return;
    GL::deleteTexture(texture);
}

kiln::api::PromisePtr Texture::reload() {
    clear();
    // The callbacks hold this reference, which keeps the texture alive until loading ends.
    auto me = std::static_pointer_cast<Texture>(self());
    return kiln::api::Promise::create([me](const kiln::api::Reaction& resolve, const kiln::api::Reaction& reject) {
        me->set_state(zoro::resource::ResourceState::loading);
        kiln::system::assets::Assets* assets = zoro::resource::engine_assets();
        if (!assets) {
            reject(kiln::api::error_value(kiln::types::Error::error("Texture:: no asset system for " + me->id)));
            return;
        }
        kiln::system::assets::AssetImage::load(assets, me->id)
            ->then(
                [me, resolve](const Dynamic& value) {
                    auto asset = value.as<kiln::system::assets::AssetImage>();
                    // The new id must be in place before `from_asset`, whose upload binds
                    // `texture`.
                    me->texture = me->create_texture_id();
                    if (asset) me->from_asset(asset->image, true);
                    me->set_state(zoro::resource::ResourceState::loaded);
                    resolve(Dynamic(me));
                },
                reject);
    });
}

void Texture::generate_mipmaps() {
    bind();
    changed();
    GL::generateMipmap(type);
}

// Gives 0 when GL's answer is not a number.
int Texture::max_size() {
    const Dynamic v = GL::getParameter(GL::MAX_TEXTURE_SIZE);
    return v.is_number() ? int_of(v) : 0;
}

std::optional<std::string> Texture::type_name(int v) {
    if (v == TEXTURE_2D) return "tex_2D";
    if (v == TEXTURE_CUBE_MAP) return "tex_cube";
    return std::nullopt;
}

// In the mipmap names the first word is the filter within a level, the second the one between
// levels. An unknown number gives no name, which `toString` prints as null.
std::optional<std::string> Texture::filter_name(int v) {
    switch (v) {
        case GL::NEAREST: return "nearest";
        case GL::LINEAR: return "linear";
        case GL::NEAREST_MIPMAP_NEAREST: return "mip_nearest_nearest";
        case GL::LINEAR_MIPMAP_NEAREST: return "mip_linear_nearest";
        case GL::NEAREST_MIPMAP_LINEAR: return "mip_nearest_linear";
        case GL::LINEAR_MIPMAP_LINEAR: return "mip_linear_linear";
        default: return std::nullopt;
    }
}

std::optional<std::string> Texture::clamp_name(int v) {
    switch (v) {
        case GL::CLAMP_TO_EDGE: return "edge";
        case GL::REPEAT: return "repeat";
        case GL::MIRRORED_REPEAT: return "mirror";
        default: return std::nullopt;
    }
}

// An image of 100x60 held in a 128x64 texture reads "size(size: 100x60, actual: 128x64)".
std::string Texture::toString() const {
    return "Texture(id: " + id + ", tex: " + (texture ? texture->toString() : "null") +
           ", type:" + name_or_null(type_name(type)) + ", size(size: " + std::to_string(width) + "x" +
           std::to_string(height) + ", actual: " + std::to_string(width_actual) + "x" + std::to_string(height_actual) +
           ") filter(min: " + name_or_null(filter_name(filter_min)) + ", mag:" + name_or_null(filter_name(filter_mag)) +
           ") clamp(s: " + name_or_null(clamp_name(clamp_s)) + ", t: " + name_or_null(clamp_name(clamp_t)) + ") )";
}

}  // namespace prism
