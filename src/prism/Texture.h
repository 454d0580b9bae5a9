#pragma once
// An image on the GPU that the renderer samples: one GL texture object with its
// size, pixel format, filtering and wrapping. Textures are made from decoded
// images, from raw pixels given at construction, or around a GL texture that
// already exists (render targets derive from this class). Unit activation and
// binding go through the renderer's state cache.
//
// Nothing pads a texture to a power of two: the actual sizes equal the image's.
//
// A texture is a resource of the engine's cache (kind 4); make it with
// `zoro::resource::Resource::make<Texture>(options)`, which reports its first
// reference.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/assets/native/NativeAssets.h"
#include "kiln/common/buffers/ArrayBufferView.h"
#include "kiln/gl/GLObject.h"
#include "zoro_support/resource/Resource.h"

namespace prism {

class Texture : public zoro::resource::Resource {
    BASE_REFLECTED(Texture)
public:
    using GLTexture = kiln::modules::opengl::native::GLTexture;
    using View = kiln::api::buffers::ArrayBufferViewPtr;

    // GL's numbers (MIN_FILTER to WRAP_T are its TEXTURE_MIN_FILTER to
    // TEXTURE_WRAP_T).
    static constexpr int TEXTURE_2D = 0x0DE1;
    static constexpr int TEXTURE_CUBE_MAP = 0x8513;
    static constexpr int TEXTURE0 = 0x84C0;
    static constexpr int MIN_FILTER = 0x2801;
    static constexpr int MAG_FILTER = 0x2800;
    static constexpr int WRAP_S = 0x2802;
    static constexpr int WRAP_T = 0x2803;
    static constexpr int RGBA = 0x1908;
    static constexpr int UNSIGNED_BYTE = 0x1401;
    static constexpr int LINEAR = 0x2601;
    static constexpr int CLAMP_TO_EDGE = 0x812F;

    // Read only when a texture is made without the matching option.
    static inline int default_filter = LINEAR;
    static inline int default_clamp = CLAMP_TO_EDGE;

    // Options (a map; missing keys are written back with their defaults):
    // id, system, resource_type (4), texture (a GL texture handle), width, height, pixels (a byte view),
    // load_premultiply_alpha, compressed, format, type, data_type, filter_min,
    // filter_mag, clamp_s, clamp_t. Uploads when pixels come with a size.
    explicit Texture(base::Dynamic options = {});
    ~Texture() override = default;

    int slot = 0;
    int border = 0;
    GLTexture texture;
    int format = RGBA;
    int type = TEXTURE_2D;
    int data_type = UNSIGNED_BYTE;
    bool compressed = false;
    int width_actual = -1;
    int height_actual = -1;
    int width = -1;
    int height = -1;
    int filter_min = 0;
    int filter_mag = 0;
    int clamp_s = 0;
    int clamp_t = 0;
    bool load_premultiply_alpha = false;
    // Changes with every upload and parameter change, unique across textures:
    // a renderer that keeps an unchanged frame compares it.
    std::uint64_t version = 0;
    void changed() { version = ++changes_; }

    double memory_use() const override { return static_cast<double>(width_actual) * height_actual * 4; }
    // Loads the image named by the id again; a failed load rejects with the
    // asset layer's value and leaves the texture loading.
    kiln::api::PromisePtr reload() override;
    // Reads a rectangle (default: the whole image) back into `into` as RGBA bytes.
    View fetch(const View& into, int x = 0, int y = 0, std::optional<int> w = {}, std::optional<int> h = {});
    // Null pixels allocate storage only. No target: TEXTURE_2D for a 2D texture.
    void submit(const View& pixels, std::optional<int> target = {}, int level = 0);
    void generate_mipmaps();
    void bind();
    // Fills the texture from a decoded image; `release` drops its pixels.
    void from_asset(const kiln::core::native::assets::ImageInfoPtr& image, bool release = true);
    // Deletes the GL texture; the invalidated handle stays.
    void clear() override;
    GLTexture create_texture_id();
    void apply_props();
    void apply_default_options(base::Dynamic& options);
    int set_clamp_s(int v);
    int set_clamp_t(int v);
    int set_filter_min(int v);
    int set_filter_mag(int v);
    void apply_clamp(int value, int parameter);
    void apply_filter(int value, int parameter);
    std::string toString() const override;

    static int max_size();
    static std::optional<std::string> type_name(int v);
    static std::optional<std::string> filter_name(int v);
    static std::optional<std::string> clamp_name(int v);

private:
    static inline std::uint64_t changes_ = 0;
};

}  // namespace prism
