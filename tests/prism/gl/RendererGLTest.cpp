// The renderer on a real GL context (Mesa under Xvfb): geometry drawn through
// the draw pass shows its colour at the right pixels, a clip rectangle cuts
// it, a render texture can be drawn into and read back, and a renderer that
// keeps unchanged frames draws every frame that changed.

#include "RendererGLRig.h"

#include <functional>

#include "kiln/common/buffers/TypedArray.h"
#include "prism/Batcher.h"
#include "prism/Camera.h"
#include "prism/Ray.h"
#include "prism/Rectangle.h"
#include "prism/RenderState.h"
#include "prism/RenderTexture.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Transform.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/Zoro.h"

using base::Dynamic;
using prism::Vector;
using prism::geometry::Geometry;
using prism::geometry::Vertex;

namespace {

class RendererGL : public RendererGLRig {
public:
    void SetUp() override {
        RendererGLRig::SetUp();
        ASSERT_NE(renderer->shaders.plain.shader->program, nullptr) << renderer->shaders.plain.shader->log;
        ASSERT_NE(renderer->shaders.bitmapfont.shader->program, nullptr) << renderer->shaders.bitmapfont.shader->log;
    }

    // A quad from (x, y) to (x + w, y + h) in pixels from the top-left corner.
    prism::geometry::GeometryPtr quad(double x, double y, double w, double h, std::shared_ptr<prism::Color> c) {
        auto g = Geometry::create(Dynamic::map({{"primitive_type", 4}, {"batcher", Dynamic(renderer->batcher)}}));
        const double corners[6][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}, {x + w, y + h}};
        for (const auto& p : corners) g->add(std::make_shared<Vertex>(std::make_shared<Vector>(p[0], p[1], 0, 1)));
        g->set_color(std::move(c));
        return g;
    }

    // Paints over what the buffer holds and processes the next frame (a kept
    // frame leaves the paint); whether the frame was drawn.
    bool next_frame_drawn() {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->process();
        glFinish();
        return !renderer->frame_kept;
    }
};

using Pixel = RendererGLRig::Pixel;

const Pixel RED = {255, 0, 0, 255};
const Pixel BLACK = {0, 0, 0, 255};

}  // namespace

TEST_F(RendererGL, AQuadShowsItsColourWhereItWasPlaced) {
    quad(8, 8, 16, 16, std::make_shared<prism::Color>(1, 0, 0, 1));
    renderer->process();
    glFinish();
    EXPECT_EQ(pixel(12, 12), RED);
    EXPECT_EQ(pixel(20, 20), RED);
    EXPECT_EQ(pixel(40, 12), BLACK) << "right of the quad";
    EXPECT_EQ(pixel(12, 40), BLACK) << "below the quad: y counts down";
    EXPECT_EQ(renderer->stats->draw_calls, 1);
    EXPECT_EQ(renderer->stats->vert_count, 6);
}

TEST_F(RendererGL, AClipRectangleCutsTheQuad) {
    auto g = quad(8, 8, 32, 32, std::make_shared<prism::Color>(1, 0, 0, 1));
    g->set_clip_rect(std::make_shared<prism::Rectangle>(0, 0, 16, 64));
    renderer->process();
    glFinish();
    EXPECT_EQ(pixel(12, 20), RED);
    EXPECT_EQ(pixel(20, 20), BLACK) << "outside the clip rectangle";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "scissoring ends with the batch";
}

TEST_F(RendererGL, ARenderTextureIsDrawnIntoAndReadBack) {
    auto target = zoro::resource::Resource::make<prism::RenderTexture>(Dynamic::map({{"width", 32}, {"height", 32}}));
    renderer->set_target(target);
    renderer->batcher->view->set_viewport(std::make_shared<prism::Rectangle>(0, 0, 32, 32));
    quad(0, 0, 16, 32, std::make_shared<prism::Color>(0, 0, 1, 1));
    renderer->process();
    renderer->set_target(nullptr);
    glFinish();

    kiln::api::buffers::Uint8Array pixels(32 * 32 * 4);
    target->fetch(pixels.view());
    auto at = [&](int x, int y) {
        const int i = (y * 32 + x) * 4;
        return Pixel{pixels.get(i), pixels.get(i + 1), pixels.get(i + 2), pixels.get(i + 3)};
    };
    EXPECT_EQ(at(4, 4), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(24, 4), BLACK);
}

namespace {

const Pixel GREEN = {0, 255, 0, 255};

// One change between two frames of a renderer that keeps unchanged frames,
// and where a drawn frame shows it.
struct FrameChange {
    const char* what;
    std::function<void(RendererGL&, prism::Renderer&, Geometry&)> change;
    bool drawn;
    int x, y;  // a pixel that shows the change
    Pixel seen;
};

}  // namespace

TEST_F(RendererGL, AnUnchangedFrameIsKeptAndAChangedOneDrawn) {
    const FrameChange changes[] = {
        {"nothing", [](auto&, auto&, auto&) {}, false, 12, 12, GREEN},
        {"a component of the shared colour",
         [](auto&, auto&, Geometry& g) { g.color->b = 1; },
         true,
         12,
         12,
         {255, 0, 255, 255}},
        {"a vertex position, written directly", [](auto&, auto&, Geometry& g) { g.vertices[1]->pos->x = 40; }, true, 36,
         9, RED},
        {"a vertex's texture coordinate, written directly",
         [](auto&, auto&, Geometry& g) { g.vertices[0]->uv->uv0->u = 0.5; }, true, 12, 12, RED},
        {"two corners' positions, exchanged (the same triangles)",
         [](auto&, auto&, Geometry& g) {
             Vector& a = *g.vertices[1]->pos;
             Vector& b = *g.vertices[3]->pos;
             const double ax = a.x, ay = a.y;
             a.set_xy(b.x, b.y);
             b.set_xy(ax, ay);
         },
         true, 12, 12, RED},
        {"the transform", [](auto&, auto&, Geometry& g) { g.transform->get_pos()->set_x(30); }, true, 40, 12, RED},
        {"the visibility", [](auto&, auto&, Geometry& g) { g.set_visible(false); }, true, 12, 12, BLACK},
        {"the clear colour",
         [](auto&, prism::Renderer& r, auto&) { r.clear_color->b = 1; },
         true,
         40,
         40,
         {0, 0, 255, 255}},
        {"the camera", [](auto&, prism::Renderer& r, auto&) { r.camera->get_pos()->set_x(-20); }, true, 32, 12, RED},
        {"a new geometry",
         [](RendererGL& t, auto&, auto&) { t.quad(40, 40, 8, 8, std::make_shared<prism::Color>(1, 0, 0, 1)); }, true,
         44, 44, RED},
        {"the window (invalidated)", [](auto&, prism::Renderer& r, auto&) { r.invalidate(); }, true, 12, 12, RED},
    };
    for (const FrameChange& c : changes) {
        SCOPED_TRACE(c.what);
        renderer->batcher->empty();
        renderer->camera->get_pos()->set_x(0);
        renderer->clear_color = std::make_shared<prism::Color>(0, 0, 0, 1);
        renderer->keep_unchanged_frames = true;
        auto g = quad(8, 8, 16, 16, std::make_shared<prism::Color>(1, 0, 0, 1));
        renderer->process();
        EXPECT_FALSE(renderer->frame_kept) << "the first frame of a scene";
        renderer->process();
        EXPECT_TRUE(renderer->frame_kept) << "the same frame again";

        c.change(*this, *renderer, *g);
        EXPECT_EQ(next_frame_drawn(), c.drawn);
        EXPECT_EQ(pixel(c.x, c.y), c.seen);
    }
}

// A quad whose vertex objects nobody reached draws from plain numbers: a
// change made through the quad shows on the next frame as a written vertex
// does, and reaching the objects alone changes nothing drawn.
TEST_F(RendererGL, AQuadChangedBeforeItsVerticesAreReachedShowsOnTheNextFrame) {
    using prism::geometry::QuadGeometry;
    const struct Change {
        const char* what;
        std::function<void(QuadGeometry&)> change;
        bool drawn;
        int x, y;  // a pixel that shows the change
        Pixel seen;
    } changes[] = {
        {"its vertices reached, nothing else", [](QuadGeometry& q) { (void)q.vertices.list(); }, false, 12, 12, GREEN},
        {"resized", [](QuadGeometry& q) { q.resize(Vector(32, 16)); }, true, 36, 12, RED},
        {"set anew elsewhere", [](QuadGeometry& q) { q.set(prism::Rectangle(40, 40, 8, 8)); }, true, 12, 12, BLACK},
        {"recoloured",
         [](QuadGeometry& q) { q.set_color(std::make_shared<prism::Color>(0, 0, 1, 1)); },
         true,
         12,
         12,
         {0, 0, 255, 255}},
        {"a component of its colour", [](QuadGeometry& q) { q.color->g = 1; }, true, 12, 12, {255, 255, 0, 255}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        renderer->batcher->empty();
        renderer->keep_unchanged_frames = true;
        auto q = Geometry::create<QuadGeometry>(
            Dynamic::map({{"x", 8}, {"y", 8}, {"w", 16}, {"h", 16}, {"batcher", Dynamic(renderer->batcher)}}));
        q->set_color(std::make_shared<prism::Color>(1, 0, 0, 1));
        renderer->process();
        renderer->process();
        EXPECT_TRUE(renderer->frame_kept) << "the same frame again";

        c.change(*q);
        EXPECT_EQ(next_frame_drawn(), c.drawn);
        EXPECT_EQ(pixel(c.x, c.y), c.seen);
    }
}

TEST_F(RendererGL, ASmallChangeLongAfterTheLastInputIsDrawnAtTheSlowerRate) {
    renderer->keep_unchanged_frames = true;
    // 4 x 4 of the 64 x 64 window is small; 16 x 16 is not.
    auto big = quad(8, 8, 16, 16, std::make_shared<prism::Color>(1, 0, 0, 1));
    auto hint = quad(40, 40, 4, 4, std::make_shared<prism::Color>(0, 0, 1, 1));
    const auto draws = [&](int frames, const std::function<void(int)>& change) {
        int drawn = 0;
        for (int k = 1; k <= frames; ++k) {
            change(k);
            renderer->process();
            drawn += !renderer->frame_kept;
        }
        return drawn;
    };
    const auto moveHint = [&](int k) { hint->transform->get_pos()->set_x(k % 7); };
    const int frames = 4 * prism::Renderer::SMALL_CHANGE_FRAMES;
    EXPECT_EQ(draws(frames, moveHint), frames) << "right after the start, as after input: every frame";
    draws(prism::Renderer::INPUT_FRAMES, [](int) {});
    EXPECT_EQ(draws(frames, moveHint), 4) << "one frame in SMALL_CHANGE_FRAMES";
    EXPECT_EQ(draws(frames, [&](int k) { big->transform->get_pos()->set_x(k % 7); }), frames)
        << "a large change, every frame";
    draws(prism::Renderer::INPUT_FRAMES, [](int) {});
    renderer->note_input();
    EXPECT_EQ(draws(frames, moveHint), frames) << "input brings the full rate back";
    // The frame that is drawn shows where the hint is by then.
    draws(prism::Renderer::INPUT_FRAMES, [](int) {});
    hint->transform->get_pos()->set_x(-40);
    for (int k = 0; k < prism::Renderer::SMALL_CHANGE_FRAMES; ++k) renderer->process();
    glFinish();
    EXPECT_EQ(pixel(42, 42), BLACK);
    EXPECT_EQ(pixel(2, 42), (Pixel{0, 0, 255, 255}));
}

TEST_F(RendererGL, FramesThatCannotBeVouchedForAreAlwaysDrawn) {
    renderer->keep_unchanged_frames = true;
    auto g = quad(8, 8, 16, 16, std::make_shared<prism::Color>(1, 0, 0, 1));
    renderer->process();
    // Immediate geometry is dropped by the frame that draws it.
    auto once = quad(40, 40, 8, 8, std::make_shared<prism::Color>(0, 0, 1, 1));
    once->immediate = true;
    renderer->process();
    EXPECT_FALSE(renderer->frame_kept);
    EXPECT_TRUE(once->dropped);
    // Group callbacks may draw anything.
    int runs = 0;
    renderer->batcher->add_group(
        0, [&](prism::Batcher&) { ++runs; }, nullptr);
    renderer->process();
    renderer->process();
    EXPECT_FALSE(renderer->frame_kept);
    EXPECT_EQ(runs, 2);
    // Switched off, every frame is drawn.
    renderer->batcher->groups.clear();
    renderer->keep_unchanged_frames = false;
    renderer->process();
    renderer->process();
    EXPECT_FALSE(renderer->frame_kept);
}

// A geometry under a parent transform, as a sprite's quad sits under its
// entity: drawn with the parent's world matrix while it has no transform of
// its own yet (it is made when first reached) and while its own local frame
// adds nothing, and with its own as soon as it does; a clean handler on it
// sees a computation at every draw after the parent moved, as before.
TEST_F(RendererGL, AGeometryUnderAParentIsDrawnWhereTheParentPlacesIt) {
    auto parent = std::make_shared<prism::Transform>();
    auto g = quad(0, 0, 8, 8, std::make_shared<prism::Color>(1, 0, 0, 1));
    g->transform.set_parent(parent);
    const auto drawnAt = [&](int x, int y) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->process();
        glFinish();
        return pixel(x, y);
    };
    parent->get_pos()->set_xy(10, 10);
    EXPECT_EQ(drawnAt(12, 12), RED);
    parent->get_pos()->set_xy(30, 20);
    EXPECT_EQ(drawnAt(32, 22), RED) << "moved with the parent";
    EXPECT_EQ(pixel(12, 12), BLACK);
    ASSERT_FALSE(g->transform.made()) << "drawing made no transform";
    // The geometry's own world frame is current when it is read.
    EXPECT_EQ(g->transform->get_world()->get_matrix()->elements[12], 30);
    EXPECT_EQ(g->transform->get_parent(), parent);

    g->transform->get_pos()->set_x(20);
    EXPECT_EQ(drawnAt(52, 22), RED) << "its own offset on top of the parent's";
    g->transform->get_pos()->set_x(0);
    EXPECT_EQ(drawnAt(32, 22), RED) << "back on the parent's place";

    // A vertex colour written in place reaches the next frame.
    g->vertices[0]->color->g = 1;
    EXPECT_EQ(drawnAt(32, 22), (Pixel{255, 255, 0, 255}));

    int cleaned = 0;
    g->transform->listen([&](prism::Transform&) { ++cleaned; });
    for (int k = 1; k <= 3; ++k) {
        parent->get_pos()->set_x(30 + k);
        drawnAt(40, 40);
        EXPECT_EQ(cleaned, k) << "one computation a draw after the parent moved";
    }
    drawnAt(40, 40);
    EXPECT_EQ(cleaned, 3) << "none while nothing moved";
    EXPECT_EQ(pixel(34, 22), (Pixel{255, 255, 0, 255}));
}

// Sprites' quads, many in a row as the batcher walks them (it reads ahead of
// the one it writes): a write made in place into one of them, or a move of
// its parent, shows on the next frame, and a listener registered on the
// parent hears every component the move wrote.
TEST_F(RendererGL, AWriteIntoOneOfManyQuadsShowsOnTheNextFrame) {
    struct Write {
        const char* what;
        std::function<void(prism::geometry::QuadGeometry&, prism::Transform&)> write;
        int x, y;  // a pixel that shows it
        Pixel seen;
        int heard;  // position reports the parent's listener hears
    };
    const Write writes[] = {
        {"nothing", [](auto&, auto&) {}, 20, 20, RED, 0},
        {"the quad's colour, a component", [](auto& q, auto&) { q.color->g = 1; }, 20, 20, {255, 255, 0, 255}, 0},
        {"the vertices' colour objects, replaced",
         [](auto& q, auto&) {
             const auto blue = std::make_shared<prism::Color>(0, 0, 1, 1);
             for (const auto& v : q.vertices) v->color = blue;
         },
         20,
         20,
         {0, 0, 255, 255},
         0},
        {"the right corners' positions",
         [](auto& q, auto&) {
             for (int k : {1, 2, 5}) q.vertices[k]->pos->x = 12;
         },
         27, 20, RED, 0},
        {"the parent's position", [](auto&, auto& parent) { parent.get_pos()->set_xy(20, 18); }, 26, 25, RED, 2},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        renderer->batcher->empty();
        // A 4 x 4 grid of 8 x 8 quads, 16 pixels apart, each under a parent
        // of its own as a sprite's quad is under its entity.
        std::vector<std::shared_ptr<prism::Transform>> parents;
        std::vector<std::shared_ptr<prism::geometry::QuadGeometry>> quads;
        for (int k = 0; k < 16; ++k) {
            auto parent = std::make_shared<prism::Transform>();
            const int column = k % 4, row = k / 4;
            parent->get_pos()->set_xy(column * 16, row * 16);
            auto q = Geometry::create<prism::geometry::QuadGeometry>(
                Dynamic::map({{"w", 8}, {"h", 8}, {"batcher", Dynamic(renderer->batcher)}}));
            q->set_color(std::make_shared<prism::Color>(1, 0, 0, 1));
            q->transform->set_parent(parent);
            parents.push_back(parent);
            quads.push_back(q);
        }
        renderer->process();
        glFinish();
        ASSERT_EQ(pixel(20, 20), RED);
        // The quad at (16, 16).
        int heard = 0;
        parents[5]->listen_pos([&heard](const std::shared_ptr<Vector>&) { ++heard; });
        w.write(*quads[5], *parents[5]);
        renderer->process();
        glFinish();
        EXPECT_EQ(pixel(w.x, w.y), w.seen);
        EXPECT_EQ(pixel(36, 36), RED) << "the quad after it, unchanged";
        EXPECT_EQ(heard, w.heard);
    }
}
