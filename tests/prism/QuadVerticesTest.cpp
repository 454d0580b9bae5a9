// A quad's vertex objects, made when something first reaches them: until
// then the quad draws from plain numbers, which must give what the objects
// would; once made, the objects are what draws.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "FontRig.h"
#include "RenderRig.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"

using namespace prism_test;
using base::Dynamic;
using prism::Color;
using prism::Rectangle;
using prism::Vector;
using namespace prism::geometry;

namespace {

using Floats = kiln::api::buffers::Float32Array;

// Everything a quad gives the batchers: the packed vertices and the three
// float lists.
struct Drawn {
    std::array<PackedVertex, 8> packed{};
    int count = 0;
    std::vector<float> floats;
};

Drawn drawn(QuadGeometry& q) {
    Drawn d;
    d.count = q.batch_packed(reinterpret_cast<std::uint8_t*>(d.packed.data()), true);
    Floats p(24), t(24), c(24);
    q.batch(0, 0, 0, 0, p, t, c);
    for (const Floats* list : {&p, &t, &c})
        for (int i = 0; i < list->length(); ++i) d.floats.push_back(list->get(i));
    return d;
}

// Bit for bit, so that a NaN compares as the same NaN.
std::vector<std::uint32_t> bits(const Drawn& d) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < d.count; ++i)
        for (std::uint32_t word : std::bit_cast<std::array<std::uint32_t, 9>>(d.packed[static_cast<std::size_t>(i)]))
            out.push_back(word);
    for (float f : d.floats) out.push_back(std::bit_cast<std::uint32_t>(f));
    return out;
}

bool same(const Drawn& a, const Drawn& b) { return a.count == b.count && bits(a) == bits(b); }

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::shared_ptr<QuadGeometry> quad(double w = 10, double h = 20) {
    return Geometry::create<QuadGeometry>(
        Dynamic::map({{"x", 3}, {"y", 4}, {"w", w}, {"h", h}, {"texture", Dynamic(page_texture("q.png", 64, 128))}}));
}

}  // namespace

// Two quads told the same: one whose vertices were reached at once (the
// objects take every change), one whose vertices are reached only at the
// end. They draw the same all along, and the late objects carry the values
// the early ones hold.
TEST(QuadVertices, ReachedLateTheyCarryWhatTheQuadWasToldAndDrawTheSame) {
    RenderRig rig;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Row {
        const char* what;
        std::function<void(QuadGeometry&)> tell;
    } rows[] = {
        {"nothing", [](QuadGeometry&) {}},
        {"resized", [](QuadGeometry& q) { q.resize(Vector(5, 6)); }},
        {"a texture rectangle in pixels", [](QuadGeometry& q) { q.uv(Rectangle(16, 32, 32, 64)); }},
        {"uv space, then flipped both ways",
         [](QuadGeometry& q) {
             q.uv_space(Rectangle(0.25, 0.125, 0.5, 0.25));
             q.set_flipx(true);
             q.set_flipy(true);
         }},
        {"flipped, then a rectangle, then unflipped",
         [](QuadGeometry& q) {
             q.set_flipx(true);
             q.uv(Rectangle(8, 8, 16, 16));
             q.set_flipx(false);
         }},
        {"recoloured", [](QuadGeometry& q) { q.set_color(std::make_shared<Color>(1, 0, 0.5, 0.25)); }},
        {"set anew: the flips stay, the rectangle goes",
         [](QuadGeometry& q) {
             q.set_flipy(true);
             q.uv_space(Rectangle(0.5, 0.5, 0.5, 0.5));
             q.set(Rectangle(1, 2, 7, 9));
         }},
        {"set anew, then resized and recoloured",
         [](QuadGeometry& q) {
             q.set(Rectangle(0, 0, 2, 2));
             q.resize(Vector(30, 40));
             q.set_color(std::make_shared<Color>(0, 1, 0, 1));
         }},
        // A NaN corner never equals itself: the repeated corners are then
        // written out in full, as the objects' would be.
        {"a NaN width", [](QuadGeometry& q) { q.resize(Vector(nan, 4)); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto early = quad(), late = quad();
        (void)early->vertices.list();
        ASSERT_TRUE(early->vertices.made());
        r.tell(*early);
        r.tell(*late);
        const Drawn before = drawn(*late);
        EXPECT_TRUE(same(before, drawn(*early))) << "drawn from the numbers as from the objects";
        EXPECT_FALSE(late->vertices.made()) << "drawing made nothing";

        ASSERT_EQ(late->vertices.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            const Vertex& got = *late->vertices[i];
            const Vertex& want = *early->vertices[i];
            const TextureCoord &uv = *got.uv->uv0, &want_uv = *want.uv->uv0;
            const std::pair<double, double> parts[] = {{got.pos->x, want.pos->x}, {got.pos->y, want.pos->y},
                                                       {got.pos->z, want.pos->z}, {got.pos->w, want.pos->w},
                                                       {uv.u, want_uv.u},         {uv.v, want_uv.v},
                                                       {uv.w, want_uv.w},         {uv.t, want_uv.t}};
            for (const auto& [a, b] : parts)
                EXPECT_TRUE(same_bits(a, b)) << "vertex " << i << ": " << a << " against " << b;
            EXPECT_EQ(got.color, late->color) << "vertex " << i << " shares the quad's colour object";
            EXPECT_EQ(got.normal->x, 0);
            EXPECT_EQ(got.normal->w, 0) << "a new vertex's normal";
            EXPECT_FALSE(got.uv->made(1)) << "the other coordinates are as new";
        }
        EXPECT_TRUE(same(before, drawn(*late))) << "reaching the vertices changes nothing drawn";
        EXPECT_TRUE(late->vertices[0] != late->vertices[4] && late->vertices[2] != late->vertices[5])
            << "six objects of their own";
    }
}

// Once reached, the objects are the truth: what is written into them shows
// at the next batch, and the quad's own calls write into them.
TEST(QuadVertices, AWriteIntoAReachedVertexShowsAtTheNextBatch) {
    RenderRig rig;
    const struct Row {
        const char* what;
        std::function<void(QuadGeometry&)> write;
        std::function<bool(const Drawn&)> shows;
    } rows[] = {
        {"a position", [](QuadGeometry& q) { q.vertices[1]->pos->x = 40; },
         [](const Drawn& d) { return d.packed[1].x == 43 && d.floats[4] == 43; }},
        {"a first coordinate", [](QuadGeometry& q) { q.vertices[0]->uv->uv0->u = 0.75; },
         [](const Drawn& d) { return d.packed[0].u == 0.75f && d.floats[24] == 0.75f; }},
        {"the shared colour, a component", [](QuadGeometry& q) { q.vertices[3]->color->g = 0.25; },
         [](const Drawn& d) { return d.packed[0].g == 0.25f && d.packed[3].g == 0.25f; }},
        {"one vertex's colour object, replaced",
         [](QuadGeometry& q) { q.vertices[2]->color = std::make_shared<Color>(0, 0, 1, 1); },
         [](const Drawn& d) { return d.packed[2].r == 0 && d.packed[2].b == 1 && d.packed[0].r == 1; }},
        {"a colour given to the quad, shared by all",
         [](QuadGeometry& q) {
             q.set_color(std::make_shared<Color>(0.5, 0.5, 0.5, 1));
             q.vertices[5]->color->a = 0.5;
         },
         [](const Drawn& d) { return d.packed[0].r == 0.5f && d.packed[1].a == 0.5f && d.packed[3].a == 0.5f; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto q = quad();
        (void)q->vertices.list();
        r.write(*q);
        EXPECT_TRUE(r.shows(drawn(*q)));
    }

    // The quad's own calls write the objects in place: a listener on a
    // position hears a resize, and a coordinate held stays the quad's.
    auto q = quad();
    const std::shared_ptr<TextureCoord> corner = q->vertices[2]->uv->uv0;
    std::vector<double> heard;
    q->vertices[2]->pos->set_listen_x([&heard](double x) { heard.push_back(x); });
    q->resize(Vector(8, 9));
    EXPECT_EQ(heard, (std::vector<double>{8}));
    q->uv_space(Rectangle(0, 0, 0.5, 0.25));
    q->set_flipx(true);
    EXPECT_EQ(q->vertices[2]->uv->uv0, corner) << "the same coordinate object, written";
    EXPECT_EQ(corner->u, 0);
    EXPECT_EQ(corner->v, 0.25);
}

// `set` gives six new vertices (made when next reached); holders of the old
// ones keep objects that no longer draw or follow the quad.
TEST(QuadVertices, SetAfterReachingGivesNewVerticesAndTheOldOnesNoLongerDraw) {
    RenderRig rig;
    auto q = quad();
    const std::vector<std::shared_ptr<Vertex>> old = q->vertices;
    int heard = 0;
    old[1]->pos->set_listen_x([&heard](double) { ++heard; });
    q->set(Rectangle(0, 0, 4, 4));
    const Drawn fresh = drawn(*q);

    old[1]->pos->x = 99;
    old[0]->uv->uv0->u = 0.5;
    EXPECT_TRUE(same(fresh, drawn(*q))) << "writes into the old vertices draw nothing";
    old[0]->color->r = 0;
    EXPECT_EQ(drawn(*q).packed[0].r, 0) << "but their colour object is still the quad's";
    q->color->r = 1;

    q->resize(Vector(6, 7));
    EXPECT_EQ(heard, 0) << "the old positions no longer follow the quad";
    EXPECT_EQ(old[1]->pos->x, 99);
    ASSERT_EQ(q->vertices.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        for (const auto& o : old) EXPECT_NE(q->vertices[i], o) << "vertex " << i << " is new";
    EXPECT_EQ(q->vertices[1]->pos->x, 6);
    EXPECT_EQ(q->vertices[2]->pos->y, 7);
    EXPECT_EQ(drawn(*q).packed[1].x, 6) << "drawn where the set put it";
}
