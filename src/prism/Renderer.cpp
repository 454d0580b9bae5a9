#include "prism/Renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/assets/Assets.h"
#include "kiln/gl/GL_FFI.h"
#include "kiln/window/Windowing.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Camera.h"
#include "prism/DefaultShaders.h"
#include "prism/Matrix.h"
#include "prism/Ray.h"
#include "prism/Rectangle.h"
#include "prism/RenderState.h"
#include "prism/RenderTexture.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/Vertex.h"
#include "zoro_support/BuiltinFiles.h"
#include "zoro_support/Resources.h"
#include "zoro_support/Shared.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;
using base::Dynamic;
using kiln::modules::opengl::native::GLFBO;
using kiln::modules::opengl::native::GLRBO;

namespace {

// The defaults the header gives without the GL binding's header.
static_assert(Renderer::SRC_ALPHA == GL::SRC_ALPHA && Renderer::ONE_MINUS_SRC_ALPHA == GL::ONE_MINUS_SRC_ALPHA &&
              Renderer::FUNC_ADD == GL::FUNC_ADD);

int int_answer(const Dynamic& v) {
    if (v.is_int()) return static_cast<int>(v.as_int());
    if (v.is_float()) return base::to_int(v.as_float());
    return 0;
}

const std::string& source(const char* name) {
    static const std::string none;
    const auto& all = default_shader_sources();
    auto it = all.find(name);
    return it == all.end() ? none : it->second;
}

// A 64-bit digest fed word by word; each word is mixed in fully, so a change
// in any bit of any input changes the result with near certainty.
struct Digest {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    // The same digest of all but the small geometries' parts.
    std::uint64_t coarse = 0x243F6A8885A308D3ull;
    // A geometry's own digest while it is read (`begin` to `end`): whether
    // it is small is known only once its vertices were read, so its words
    // are gathered apart and then mixed into one digest or both.
    std::uint64_t part = 0;
    bool in_part = false;
    // A part's vertex words, spread over four digests of their own that are
    // mixed into the part at its end: each word's mix waits on the one
    // before it in the same digest, so four of them are made side by side
    // (most of a frame's words are vertices').
    std::uint64_t lanes[4] = {};
    // A vertex word's step: one multiply. Each step is one-to-one in the
    // digest and in the word, so a change of any single word always changes
    // the lane; the full mix of `end` spreads the lanes' bits before they
    // meet. On the idle desk this took a tenth off the frame's digest, most
    // of whose time is the waits on reading the vertices' parts.
    static void step(std::uint64_t& lane, std::uint64_t v) {
        lane = std::rotl((lane ^ v) * 0x9FB21C651E98DF25ull, 29) + 0x9E3779B97F4A7C15ull;
    }
    static void mix(std::uint64_t& h, std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    void word(std::uint64_t v) {
        if (in_part) return mix(part, v);
        mix(h, v);
        mix(coarse, v);
    }
    void begin() {
        part = 0x452821E638D01377ull;
        lanes[0] = 0x13198A2E03707344ull, lanes[1] = 0xA4093822299F31D0ull;
        lanes[2] = 0x082EFA98EC4E6C89ull, lanes[3] = 0xBE5466CF34E90C6Cull;
        in_part = true;
    }
    // Four words, one to each lane.
    void four(double a, double b, double c, double d) {
        step(lanes[0], std::bit_cast<std::uint64_t>(a));
        step(lanes[1], std::bit_cast<std::uint64_t>(b));
        step(lanes[2], std::bit_cast<std::uint64_t>(c));
        step(lanes[3], std::bit_cast<std::uint64_t>(d));
    }
    // A vertex of the part: its position's, first coordinate's and colour's
    // components (an absent position or colour gives none).
    void vertex(const Vector* p, const geometry::TextureCoord& uv, const Color* c) {
        if (p) four(p->x, p->y, p->z, p->w);
        four(uv.u, uv.v, uv.w, uv.t);
        if (c) four(c->r, c->g, c->b, c->a);
    }
    // The same of a vertex's values.
    void vertex(const geometry::VertexValues& v) {
        four(v.x, v.y, v.z, v.w);
        four(v.u, v.v, v.uw, v.ut);
        if (const Color* c = v.color) four(c->r, c->g, c->b, c->a);
    }
    void end(bool small) {
        in_part = false;
        for (const std::uint64_t lane : lanes) mix(part, lane);
        mix(h, part);
        if (!small) mix(coarse, part);
    }
    void num(double v) { word(std::bit_cast<std::uint64_t>(v)); }
    void ptr(const void* p) { word(reinterpret_cast<std::uintptr_t>(p)); }
    void texture(const Texture* t) {
        ptr(t);
        if (!t) return;
        word(t->version);
        ptr(t->texture.get());
    }
    void rect(const Rectangle* r) {
        ptr(r);
        if (r) num(r->x), num(r->y), num(r->w), num(r->h);
    }
    void vector(const Vector* v) {
        if (v) num(v->x), num(v->y), num(v->z), num(v->w);
    }
    void color(const Color* c) {
        if (c) num(c->r), num(c->g), num(c->b), num(c->a);
    }
    void floats(const std::shared_ptr<const MatrixFloats>& m) {
        if (!m) return word(0);
        for (float f : *m) word(std::bit_cast<std::uint32_t>(f));
    }
};

}  // namespace

const base::Reflection& RendererStats::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("RendererStats", &base::Object::static_reflection());
        r.field("batchers", &RendererStats::batchers)
            .field("geometry_count", &RendererStats::geometry_count)
            .field("dynamic_batched_count", &RendererStats::dynamic_batched_count)
            .field("static_batched_count", &RendererStats::static_batched_count)
            .field("visible_count", &RendererStats::visible_count)
            .field("draw_calls", &RendererStats::draw_calls)
            .field("group_count", &RendererStats::group_count)
            .field("vert_count", &RendererStats::vert_count);
        return r;
    }();
    return r;
}

const base::Reflection& RenderPath::static_reflection() {
    static const base::Reflection r("RenderPath", &base::Object::static_reflection());
    return r;
}

const base::Reflection& Renderer::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Renderer", &base::Object::static_reflection());
        r.field("should_clear", &Renderer::should_clear)
            .field("stop", &Renderer::stop)
            .field("vsync", &Renderer::vsync);
        return r;
    }();
    return r;
}

void RendererStats::reset() {
    geometry_count = dynamic_batched_count = static_batched_count = visible_count = draw_calls = group_count =
        vert_count = 0;
}

std::string RendererStats::toString() const {
    return "Renderer Statistics\n\tbatcher count : " + std::to_string(batchers) +
           "\n\ttotal geometry : " + std::to_string(geometry_count) +
           "\n\tvisible geometry : " + std::to_string(visible_count) +
           "\n\tdynamic batched geometry : " + std::to_string(dynamic_batched_count) +
           "\n\tstatic batched geometry : " + std::to_string(static_batched_count) +
           "\n\ttotal draw calls : " + std::to_string(draw_calls) +
           "\n\ttotal vertices : " + std::to_string(vert_count);
}

void RenderPath::render(const std::vector<std::shared_ptr<Batcher>>& batchers, RendererStats& stats) {
    // By index with the length read afresh: a batcher may be added meanwhile.
    for (std::size_t i = 0; i < batchers.size(); ++i) {
        std::shared_ptr<Batcher> b = batchers[i];
        if (!b || !b->enabled) continue;
        const std::string& section = b->section();
        RendererHost* host = renderer ? renderer->core : nullptr;
        if (host) host->renderer_profile_start(section);
        b->draw();
        stats.geometry_count += b->geometry_count();
        stats.dynamic_batched_count += b->dynamic_batched_count;
        stats.static_batched_count += b->static_batched_count;
        stats.visible_count += b->visible_count;
        stats.draw_calls += b->draw_calls;
        stats.vert_count += b->vert_count;
        if (host) host->renderer_profile_end(section);
    }
}

Renderer::Renderer(RendererHost* c, Dynamic font) : core(c), font_image(std::move(font)) {
    default_fbo = std::make_shared<GLFBO>(int_answer(GL::getParameter(GL::FRAMEBUFFER_BINDING)));
    default_rbo = std::make_shared<GLRBO>(int_answer(GL::getParameter(GL::RENDERBUFFER_BINDING)));
}

Renderer::~Renderer() = default;

bool Renderer::depth_configured() const {
    kiln::Kiln* platform = core ? core->renderer_platform() : nullptr;
    if (!platform) return false;
    return platform->config.get("render").get_bool("depth", false);
}

double Renderer::screen_w() const {
    if (const auto size = core ? core->renderer_screen_size() : std::nullopt) return size->first;
    return target_size ? target_size->x : 0;
}

double Renderer::screen_h() const {
    if (const auto size = core ? core->renderer_screen_size() : std::nullopt) return size->second;
    return target_size ? target_size->y : 0;
}

void Renderer::init() {
    state = std::make_shared<RenderState>(this);
    clear_color = std::make_shared<Color>();
    clear_color->rgb(0x1A1A1A);
    stats = std::make_shared<RendererStats>();
    batchers.clear();
    target_size = std::make_shared<Vector>(screen_w(), screen_h());

    // The camera reads the window size and switches GL capabilities through
    // these seams; they hold the renderer weakly.
    std::weak_ptr<Renderer> weak = std::static_pointer_cast<Renderer>(shared_from_this());
    if (!Ray::screen_size()) {
        Ray::set_screen_size_source([weak] {
            auto r = weak.lock();
            return r ? std::pair<int, int>(base::to_int(r->screen_w()), base::to_int(r->screen_h()))
                     : std::pair<int, int>(0, 0);
        });
    }
    Camera::set_capability_switch([weak](int cap, bool on) {
        auto r = weak.lock();
        if (!r || !r->state) return;
        if (on)
            r->state->enable(cap);
        else
            r->state->disable(cap);
    });

    // Textures and shaders are the renderer's kinds of resource.
    if (const auto& cache = zoro::Shared::resources) {
        cache->makers[zoro::resource::ResourceType::texture] =
            [](const Dynamic& options) -> zoro::resource::ResourcePtr {
            return zoro::resource::Resource::make<Texture>(options);
        };
        cache->makers[zoro::resource::ResourceType::shader] =
            [](const Dynamic& options) -> zoro::resource::ResourcePtr {
            return zoro::resource::Resource::make<Shader>(options);
        };
        cache->makers[zoro::resource::ResourceType::font] = [](const Dynamic& options) -> zoro::resource::ResourcePtr {
            return zoro::resource::Resource::make<BitmapFont>(options);
        };
    }

    camera = std::make_shared<Camera>();
    default_render_path = std::make_shared<RenderPath>(this);
    render_path = default_render_path;
    create_default_shaders();
    batcher = std::make_shared<Batcher>(this, "default batcher");
    batcher->set_layer(1);
    add_batch(batcher);
    create_default_font();
    if (depth_configured()) {
        state->enable(RenderState::DEPTH_TEST);
        state->depth_function(GL::LEQUAL);
        GL::clearDepth(1.0);
    }
    GL::enable(GL::BLEND);
    GL::blendFunc(GL::SRC_ALPHA, GL::ONE_MINUS_SRC_ALPHA);
}

void Renderer::create_default_shaders() {
    const std::string& vert = source("default.vert.glsl");
    struct Entry {
        DefaultShader& slot;
        const char* id;
        const char* frag_id;
        const char* frag;
    } entries[] = {{shaders.plain, "zoro.shader", "default", "default.frag.glsl"},
                   {shaders.textured, "zoro.shader_textured", "textured", "default.frag.textured.glsl"},
                   {shaders.bitmapfont, "zoro.shader_bitmapfont", "bitmapfont", "default.frag.bitmapfont.glsl"}};
    for (Entry& e : entries)
        e.slot.shader = zoro::resource::Resource::make<Shader>(
            Dynamic::map({{"id", e.id}, {"frag_id", e.frag_id}, {"vert_id", "default"}}));
    for (Entry& e : entries) {
        e.slot.vert = vert;
        e.slot.frag = source(e.frag);
        e.slot.shader->from_string(e.slot.vert, e.slot.frag);
    }
}

void Renderer::create_default_font() {
    // Without a decoded page there is nothing to build the font from; text
    // that names no font then has none.
    auto asset = font_image.as<kiln::system::assets::AssetImage>();
    if (!asset || !asset->image) return;
    const auto& image = asset->image;
    font_texture = zoro::resource::Resource::make<Texture>(Dynamic::map({{"id", "zoro.font.png"},
                                                                         {"width", image->width_actual},
                                                                         {"height", image->height_actual},
                                                                         {"pixels", Dynamic(image->pixels)}}));
    // The description is compiled in next to the page (not among the shaders).
    const auto& builtin = zoro::compiled::builtin_files();
    const auto found = builtin.find("default.fnt");
    const std::string* description = found == builtin.end() ? nullptr : &found->second;
    if (!description || description->empty()) return;
    font = zoro::resource::Resource::make<BitmapFont>(Dynamic::map(
        {{"id", "zoro.font"}, {"font_data", *description}, {"pages", Dynamic::array({Dynamic(font_texture)})}}));
}

int Renderer::sort_batchers(const Batcher& a, const Batcher& b) {
    if (a.layer < b.layer) return -1;
    if (a.layer > b.layer) return 1;
    return a.sequence < b.sequence ? -1 : 1;
}

void Renderer::sort() {
    std::stable_sort(
        batchers.begin(), batchers.end(),
        [](const std::shared_ptr<Batcher>& a, const std::shared_ptr<Batcher>& b) { return sort_batchers(*a, *b) < 0; });
}

void Renderer::add_batch(const std::shared_ptr<Batcher>& b) {
    if (!b) return;
    batchers.push_back(b);
    sort();
}

void Renderer::remove_batch(const std::shared_ptr<Batcher>& b) {
    auto it = std::find(batchers.begin(), batchers.end(), b);
    if (it != batchers.end()) batchers.erase(it);
}

std::shared_ptr<Batcher> Renderer::create_batcher(Dynamic options) {
    if (!options.is_map()) options = Dynamic::map();
    if (options.get("name").is_nothing()) options.set("name", "batcher");
    if (options.get("layer").is_nothing()) options.set("layer", 2);
    if (options.get("camera").is_nothing()) options.set("camera", Dynamic(std::make_shared<Camera>()));
    const Dynamic name = options.get("name");
    auto b = std::make_shared<Batcher>(this, name.is_string() ? name.as_string() : name.to_string());
    b->view = options.get("camera").as<Camera>();
    const Dynamic layer = options.get("layer");
    b->set_layer(layer.is_number() ? base::to_int(layer.as_float()) : 0);
    const Dynamic no_add = options.get("no_add");
    if (no_add.is_nothing() || (no_add.is_bool() && !no_add.as_bool())) add_batch(b);
    return b;
}

void Renderer::clear(const std::shared_ptr<Color>& color) {
    const std::shared_ptr<Color>& c = color ? color : clear_color;
    if (c) GL::clearColor(c->r, c->g, c->b, c->a);
    if (depth_configured()) {
        GL::clear(GL::COLOR_BUFFER_BIT | GL::DEPTH_BUFFER_BIT);
        GL::clearDepth(1.0);
    } else {
        GL::clear(GL::COLOR_BUFFER_BIT);
    }
}

void Renderer::blend_mode(int src, int dst) { GL::blendFunc(src, dst); }
void Renderer::blend_equation(int eq) { GL::blendEquation(eq); }

void Renderer::internal_resized(int width, int height) {
    if (target || !target_size) return;
    target_size->set_x(width);
    target_size->set_y(height);
}

namespace {

// The share of the window a geometry covers at most to count as small.
constexpr double kSmallShare = 0.01;
// A vertex's parts in the digest's trail (the vertex, its position,
// coordinate set, first coordinate and colour), and how far ahead of the
// walk's reads they are asked for: eight vertices.
constexpr std::size_t kTrailParts = 5;
constexpr std::size_t kTrailAhead = 8 * kTrailParts;

}  // namespace

std::optional<Renderer::FrameSignature> Renderer::frame_signature() {
    if (target) return std::nullopt;
    Digest d;
    // The coarse digest leaves the small geometries out: equal to the last
    // drawn frame's, only small things changed.
    const double smallArea = kSmallShare * screen_w() * screen_h();
    d.word(should_clear);
    d.color(clear_color.get());
    d.word(depth_configured());
    signed_shaders_.clear();
    // A shader's uniforms hold the caller's own objects, which may have
    // changed since the last frame; each shader is read once.
    const auto sign_shader = [&](const Shader* shader) {
        d.ptr(shader);
        if (!shader || std::find(signed_shaders_.begin(), signed_shaders_.end(), shader) != signed_shaders_.end())
            return;
        signed_shaders_.push_back(shader);
        d.ptr(shader->program.get());
        for (const auto& [name, u] : shader->uniforms) {
            d.word(static_cast<std::uint64_t>(u.type));
            if (u.value.is_number()) {
                d.num(u.value.as_float());
            } else if (auto v = u.value.as<Vector>()) {
                d.vector(v.get());
            } else if (auto c = u.value.as<Color>()) {
                d.color(c.get());
            } else if (auto m = u.value.as<Matrix>()) {
                for (double e : m->elements) d.num(e);
            } else if (auto t = u.value.as<Texture>()) {
                d.texture(t.get());
            }
        }
        for (const auto& [name, t] : shader->uniform_textures) d.texture(t.get());
    };
    // The walk reads each drawn vertex's parts, which after the frame's other
    // work are seldom still cached, a chain of waits a vertex; the trail of
    // last frame's addresses lets them be asked for ahead. It is cut to
    // this walk's length however the walk ends.
    std::vector<const void*>& trail = digest_trail_;
    std::size_t at = 0;
    struct Cut {
        std::vector<const void*>& trail;
        const std::size_t& at;
        ~Cut() { trail.resize(at); }
    } cut{trail, at};
    sign_shader(shaders.plain.shader.get());
    sign_shader(shaders.textured.shader.get());
    sign_shader(shaders.bitmapfont.shader.get());
    for (const auto& b : batchers) {
        if (!b || !b->enabled) continue;
        // Group callbacks run arbitrary code between the draws.
        if (!b->groups.empty()) return std::nullopt;
        d.ptr(b.get());
        if (const auto& view = b->view) {
            view->process();
            d.floats(view->get_projection_float32array());
            d.floats(view->get_view_inverse_float32array());
            d.rect(view->get_viewport().get());
        }
        const auto list = b->geometry.values();
        d.word(list->size());
        for (const auto& g : *list) {
            if (!g || g->dropped || !g->visible) continue;
            // Drawn once and dropped: the frame is not the same without it.
            if (g->immediate) return std::nullopt;
            const geometry::GeometryState& st = *g->state;
            const Matrix* matrix = g->transform.drawn_matrix();
            d.begin();
            d.ptr(g.get());
            d.word(static_cast<std::uint64_t>(st.primitive_type));
            d.num(st.depth);
            d.word(static_cast<std::uint64_t>(st.group));
            d.texture(st.texture.get());
            sign_shader(st.shader.get());
            d.word(st.clip);
            if (st.clip) d.rect(st.clip_rect.get());
            if (g->get_locked()) {
                // Drawn from its own buffers as last uploaded.
                if (!g->submitted || g->get_dirty()) return std::nullopt;
                d.word(g->vertices.size());
                d.end(false);
                continue;
            }
            if (!matrix || g->vertices.empty()) {
                // Nothing of it is drawn; an empty geometry covers nothing.
                d.end(matrix != nullptr);
                continue;
            }
            for (double e : matrix->elements) d.num(e);
            d.word(g->vertices.size());
            // One walk: the words, and the vertices' box, which scaled by the
            // world matrix's area factor tells whether the geometry is small.
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            bool boxed = true, first = true;
            const auto box = [&](double x, double y) {
                if (first || x < x0) x0 = x;
                if (first || x > x1) x1 = x;
                if (first || y < y0) y0 = y;
                if (first || y > y1) y1 = y;
                first = false;
            };
            const geometry::VertexList& vertices = g->vertices;
            // A quad whose vertex objects are not made draws from its
            // corners' numbers and its colour: those are its parts.
            const geometry::QuadCorners* corners = vertices.corners();
            for (std::size_t k = 0; k < vertices.size(); ++k) {
                // Last frame's parts a few vertices on: their addresses are
                // known without reading the objects that lead to them.
                if (at + kTrailAhead + kTrailParts <= trail.size())
                    for (std::size_t p = 0; p < kTrailParts; ++p) __builtin_prefetch(trail[at + kTrailAhead + p]);
                if (at + kTrailParts > trail.size()) trail.resize(at + kTrailParts);
                const auto keep = [&](const std::array<const void*, kTrailParts>& parts) {
                    std::copy(parts.begin(), parts.end(), trail.begin() + static_cast<std::ptrdiff_t>(at));
                    at += kTrailParts;
                };
                if (corners) {
                    keep({corners, g->color.get(), nullptr, nullptr, nullptr});
                    const geometry::VertexValues v = vertices.values(k);
                    d.vertex(v);
                    box(v.x, v.y);
                    continue;
                }
                const auto& v = vertices.list()[k];
                const Vector* pos = v->pos.get();
                const geometry::TextureCoordSet* set = v->uv.get();
                const geometry::TextureCoord* uv = set->uv0.get();
                const Color* color = v->color.get();
                keep({v.get(), pos, set, uv, color});
                d.vertex(pos, *uv, color);
                if (pos)
                    box(pos->x, pos->y);
                else
                    boxed = false;
            }
            const auto& m = matrix->elements;
            const double scale = std::abs(m[0] * m[5] - m[1] * m[4]);
            d.end(boxed && (x1 - x0) * (y1 - y0) * scale <= smallArea);
        }
    }
    return FrameSignature{d.h, d.coarse};
}

void Renderer::process() {
    frame_kept = false;
    if (stop || !stats) return;
    if (frames_since_input_ < INPUT_FRAMES) ++frames_since_input_;
    if (keep_unchanged_frames) {
        const std::optional<FrameSignature> signature = frame_signature();
        if (signature && have_signature_) {
            // Only small things moved, long after the last input: the frame
            // waits for the slower rate that such a change needs.
            const bool unchanged = signature->full == signature_.full;
            const bool onlySmall = signature->coarse == signature_.coarse && frames_since_input_ >= INPUT_FRAMES &&
                                   frames_since_draw_ + 1 < SMALL_CHANGE_FRAMES;
            if (unchanged || onlySmall) {
                frame_kept = true;
                ++frames_since_draw_;
                return;
            }
        }
        have_signature_ = signature.has_value();
        signature_ = signature.value_or(FrameSignature{});
    }
    frames_since_draw_ = 0;
    if (should_clear) clear(clear_color);
    stats->batchers = static_cast<int>(batchers.size());
    stats->reset();
    // Held for the pass: a batcher callback may replace the path.
    std::shared_ptr<RenderPath> path = render_path;
    if (path) path->render(batchers, *stats);
}

bool Renderer::set_vsync(bool on) {
    kiln::Kiln* platform = core ? core->renderer_platform() : nullptr;
    if (platform && platform->windowing) platform->windowing->enable_vsync(on);
    vsync = on;
    return on;
}

std::shared_ptr<RenderTexture> Renderer::set_target(std::shared_ptr<RenderTexture> t) {
    if (!target_size) target_size = std::make_shared<Vector>();
    if (t) {
        target_size->set_x(t->width);
        target_size->set_y(t->height);
        if (state) state->bindFramebuffer(t->fbo);
    } else {
        target_size->set_x(screen_w());
        target_size->set_y(screen_h());
        if (state) state->bindFramebuffer(nullptr);
    }
    target = t;
    return t;
}

void Renderer::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    auto c = std::make_shared<Color>();
    c->rgb(0xFF440B);
    clear(c);
}

}  // namespace prism
