#pragma once
// The renderer: the one object that draws a frame. It owns the ordered list of
// batchers (one drawing layer each), the GL state cache, the default camera,
// the default shaders and batcher, the render target and the frame statistics.
// The engine core makes it when there is a window, calls `init` once the
// screen exists, `process` once per rendered frame, `internal_resized` after a
// resize and `destroy` at shutdown.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/gl/GLObject.h"
#include "prism/Color.h"
#include "prism/RendererHost.h"
#include "prism/Vector.h"

namespace prism {

class Batcher;
class BitmapFont;
class Camera;
class RenderState;
class RenderTexture;
class Shader;
class Texture;
class Renderer;

// The counters of the last frame's pass.
class RendererStats final : public base::Object {
    BASE_REFLECTED(RendererStats)
public:
    int batchers = 0;
    int geometry_count = 0;
    int dynamic_batched_count = 0;
    int static_batched_count = 0;
    int visible_count = 0;
    int draw_calls = 0;
    int group_count = 0;
    int vert_count = 0;

    // Zeroes every counter but `batchers`.
    void reset();
    std::string toString() const;
};

// The replaceable walk over the batchers of a frame.
class RenderPath : public base::Object {
    BASE_REFLECTED(RenderPath)
public:
    explicit RenderPath(Renderer* r) : renderer(r) {}
    Renderer* renderer = nullptr;  // not owned: the renderer owns its paths
    void render(const std::vector<std::shared_ptr<Batcher>>& batchers, RendererStats& stats);
};

// One default shader with the sources it was built from.
struct DefaultShader {
    std::shared_ptr<Shader> shader;
    std::string vert;
    std::string frag;
};

struct DefaultShaders {
    DefaultShader plain;
    DefaultShader textured;
    DefaultShader bitmapfont;
};

class Renderer : public base::Object {
    BASE_REFLECTED(Renderer)
public:
    using GLFramebuffer = kiln::modules::opengl::native::GLFramebuffer;
    using GLRenderbuffer = kiln::modules::opengl::native::GLRenderbuffer;

    // Records the framebuffer and renderbuffer bound now as the defaults; no
    // other GL state changes. `font_image` is the decoded page of the default
    // font (an image record or asset), absent when it did not decode.
    // `core` is the engine core that makes it (or none).
    Renderer(RendererHost* core, base::Dynamic font_image);
    ~Renderer() override;

    std::vector<std::shared_ptr<Batcher>> batchers;
    RendererHost* core = nullptr;  // not owned
    std::shared_ptr<RenderState> state;
    GLFramebuffer default_fbo;
    GLRenderbuffer default_rbo;
    DefaultShaders shaders;
    std::shared_ptr<Batcher> batcher;
    std::shared_ptr<Camera> camera;
    // The default font's page texture and the font built over it; both stay
    // empty while the built-in table lacks the page image or the description.
    std::shared_ptr<Texture> font_texture;
    std::shared_ptr<BitmapFont> font;
    base::Dynamic font_image;
    std::shared_ptr<RenderPath> render_path;
    std::shared_ptr<RenderPath> default_render_path;
    std::shared_ptr<RenderTexture> target;
    std::shared_ptr<Vector> target_size;
    bool vsync = false;
    bool should_clear = true;
    bool stop = false;
    int stop_count = 0;
    std::shared_ptr<Color> clear_color;
    std::shared_ptr<RendererStats> stats;
    // When set, `process` draws nothing in a frame whose every input (batchers,
    // cameras, geometry, vertices, textures, uniforms, clear colour) equals
    // that of the frame it drew last, and sets `frame_kept`: the window then
    // keeps showing that frame instead of swapping in a copy of it. Off by
    // default; the engine core switches it on for its window. The statistics
    // keep describing the last drawn frame.
    bool keep_unchanged_frames = false;
    bool frame_kept = false;
    // The next frame is drawn whatever it holds (the window changed under it).
    void invalidate() { have_signature_ = false; }
    // With `keep_unchanged_frames`, a frame in which only small geometries
    // changed (each covering at most 1 % of the window: a bobbing hint, a
    // blinking mark) is drawn at one in SMALL_CHANGE_FRAMES only, unless the
    // player gave input in the last INPUT_FRAMES frames: what follows a click
    // or a move keeps the full rate, and an idle screen with a small
    // animation costs a fraction of a full-rate one.
    static constexpr int SMALL_CHANGE_FRAMES = 6;
    static constexpr int INPUT_FRAMES = 30;
    // The player pressed, moved or typed: the frames that follow are drawn at
    // the full rate.
    void note_input() { frames_since_input_ = 0; }

    virtual void init();
    virtual void destroy();
    // Layer ascending, then creation order; never 0.
    static int sort_batchers(const Batcher& a, const Batcher& b);
    void sort();
    void add_batch(const std::shared_ptr<Batcher>& b);
    void remove_batch(const std::shared_ptr<Batcher>& b);
    // Options (a map or null): `name`, `layer`, `camera`, `no_add`; missing
    // keys are written back with their defaults.
    std::shared_ptr<Batcher> create_batcher(base::Dynamic options = {});
    // Null: `clear_color`.
    void clear(const std::shared_ptr<Color>& color = nullptr);
    // GL's SRC_ALPHA, ONE_MINUS_SRC_ALPHA and FUNC_ADD: the default blending.
    static constexpr int SRC_ALPHA = 0x0302;
    static constexpr int ONE_MINUS_SRC_ALPHA = 0x0303;
    static constexpr int FUNC_ADD = 0x8006;
    void blend_mode(int src = SRC_ALPHA, int dst = ONE_MINUS_SRC_ALPHA);
    void blend_equation(int eq = FUNC_ADD);
    virtual void internal_resized(int width, int height);
    virtual void process();
    virtual void onresize(const base::Dynamic&) {}
    bool set_vsync(bool on);
    bool get_vsync() const { return vsync; }
    const std::shared_ptr<RenderTexture>& get_target() const { return target; }
    std::shared_ptr<RenderTexture> set_target(std::shared_ptr<RenderTexture> t);
    void create_default_shaders();
    void create_default_font();

    // The `depth` switch of the platform configuration's `render` record,
    // read at each call; false without a platform.
    bool depth_configured() const;
    // The screen's size in pixels (the target size before a screen exists).
    double screen_w() const;
    double screen_h() const;

private:
    // Digests of everything the next frame would draw, or none where it
    // cannot vouch for the pixels (a render target, group callbacks,
    // immediate geometry, a locked geometry waiting for its upload).
    struct FrameSignature {
        std::uint64_t full = 0;
        std::uint64_t coarse = 0;  // the small geometries left out
    };
    std::optional<FrameSignature> frame_signature();
    bool destroyed_ = false;
    bool have_signature_ = false;
    FrameSignature signature_;
    int frames_since_input_ = 0;
    int frames_since_draw_ = 0;
    std::vector<const Shader*> signed_shaders_;
    // The parts of each drawn vertex the last digest read, in its order:
    // asked for a few vertices ahead of this digest's reads.
    std::vector<const void*> digest_trail_;
};

}  // namespace prism
