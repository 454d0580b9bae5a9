// Batching: runs of equal state share one draw call; texture, shader,
// primitive, clip and group changes split them.

#include <gtest/gtest.h>

#include "RenderRig.h"
#include "prism/BatchState.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"

using namespace prism_test;
using base::Dynamic;
using prism::Rectangle;
using prism::Texture;
using prism::geometry::GeometryPtr;

namespace {

// The rig that the cases below share: add() gives geometry to the renderer's default batcher, and
// draw() returns one submission's GL calls as text, so that a case can compare whole call lists. A
// new rig is built for each case, and for each row of the table, so counters and recorded calls do
// not carry over.
struct BatchRig : RenderRig {
    std::shared_ptr<prism::Batcher> b = renderer->batcher;

    // Sets "batcher" before the geometry is made, replacing any such entry in `options`. `n`
    // counts vertices, not triangles: the default 3 is one triangle, and 0 gives an empty geometry
    // to be filled by hand.
    GeometryPtr add(Dynamic options = Dynamic::map(), int n = 3) {
        options.set("batcher", Dynamic(b));
        return triangles(options, n);
    }
    // The draw calls and state switches of one draw of the default batcher.
    Strings draw(bool keep = false) {
        // Cleared first, so that calls made while the geometry was set up do not count. Uploads
        // and viewport calls are outside the filter below; a case that checks those calls take()
        // itself.
        calls().clear();
        b->draw(keep);
        return take({"glDrawArrays", "glDrawElements", "glBindTexture", "glUseProgram", "glEnable", "glDisable",
                     "glScissor"});
    }
    std::shared_ptr<Texture> texture(const std::string& id) {
        return zoro::resource::Resource::make<Texture>(Dynamic::map({{"id", id}}));
    }
    // Program ids are given at run time, so the expected text is built from the shader instead of
    // being written out.
    std::string program(const std::shared_ptr<prism::Shader>& s) {
        return "glUseProgram(" + std::to_string(s->program->id) + ")";
    }
};

}  // namespace

// The geometries hold 3 + 6 = 9 vertices, which is 3 triangles and 3 * 6 = 18 indices. Different
// depths order the geometries but are no part of the state that splits a run.
TEST(Batcher, EqualStateSharesOneCallAndDepthDoesNotSplit) {
    BatchRig rig;
    rig.add(Dynamic::map({{"depth", 1}}));
    rig.add(Dynamic::map({{"depth", 2}}), 6);
    const std::string plain = rig.program(rig.renderer->shaders.plain.shader);
    // Three triangles, none of them half of a quad: four packed vertices and
    // six indices each.
    EXPECT_EQ(rig.draw(), (Strings{plain, "glDrawElements(4, 18, 5125, null)", "glUseProgram(0)"}));
    EXPECT_EQ(rig.b->draw_calls, 1);
    EXPECT_EQ(rig.b->dynamic_batched_count, 2);
    // Counts the geometries' own vertices, 3 + 6, and not the 12 packed ones that were uploaded.
    EXPECT_EQ(rig.b->vert_count, 9);
}

TEST(Batcher, UploadsOnlyTheUsedFloatsIntoAlternatingBuffers) {
    BatchRig rig;
    // Gives the list's memory a name in the recorded calls, so that an upload from its start reads
    // "verts+0" and not an address that changes from run to run.
    rig.fake.rec().name(*rig.b->vertlist.toBytes(), "verts");
    rig.add();
    rig.calls().clear();
    rig.b->draw();
    // One triangle: four packed vertices of 36 bytes, interleaved.
    EXPECT_EQ(rig.take({"glBufferSubData", "glVertexAttribPointer"}),
              (Strings{"glVertexAttribPointer(0, 3, 5126, 0, 36, null)",
                       "glVertexAttribPointer(1, 2, 5126, 0, 36, ptr(12))",
                       "glVertexAttribPointer(2, 4, 5126, 0, 36, ptr(20))", "glBufferSubData(34962, 0, 144, verts+0)"}));
    // The expected bind is written as first + 1, so this check relies on the second vertex buffer
    // having the id right after the first.
    const int first = rig.b->vertexBuffers[0]->id;
    rig.b->draw();
    EXPECT_EQ(rig.take({"glBindBuffer"}).front(), "glBindBuffer(34962, " + std::to_string(first + 1) + ")")
        << "the next submission uses the other buffer";
}

TEST(Batcher, QuadsDrawFourVerticesThroughTheSharedIndices) {
    BatchRig rig;
    rig.fake.rec().name(*rig.b->vertlist.toBytes(), "verts");
    // Two quads of six vertices (the fifth and sixth repeat the first and
    // third), a quad whose sixth vertex is elsewhere, and one triangle.
    const auto quad = [&](double x, double dx) {
        // Starts empty; the six corners are added by hand. With dx = 0 the triangles are 0-1-2 and
        // 3-0-2, which four packed vertices can express. With dx = 0.5 the sixth vertex no longer
        // matches the third, so the quad must go out as two separate triangles.
        auto g = rig.add(Dynamic::map(), 0);
        const double px[6] = {x, x + 1, x + 1, x, x, x + 1 + dx};
        const double py[6] = {0, 0, 1, 1, 0, 1};
        for (int i = 0; i < 6; ++i)
            g->add(std::make_shared<prism::geometry::Vertex>(std::make_shared<prism::Vector>(px[i], py[i])));
        return g;
    };
    quad(0, 0);
    quad(10, 0);
    quad(20, 0.5);
    rig.add();
    rig.calls().clear();
    rig.b->draw();
    // 4 + 4 + 8 + 4 packed vertices; 6 indices for every 4.
    EXPECT_EQ(rig.take({"glBufferSubData", "glDrawElements"}),
              (Strings{"glBufferSubData(34962, 0, 720, verts+0)", "glDrawElements(4, 30, 5125, null)"}));
    // Slots follow the order of adding: 0-3 and 4-7 are the two true quads, 8-11 and 12-15 the two
    // triangles of the broken one, 16-19 the last triangle. Slot 14 is therefore the moved sixth
    // vertex, at 20 + 1 + 0.5 = 21.5.
    const float* v = reinterpret_cast<const float*>(rig.b->vertlist.toBytes()->data());
    const auto x_of = [&](int slot) { return v[slot * prism::Batcher::FLOATS_PER_VERTEX]; };
    EXPECT_EQ((std::vector<float>{x_of(0), x_of(1), x_of(2), x_of(3), x_of(4)}),
              (std::vector<float>{0, 1, 1, 0, 10}));
    EXPECT_EQ(x_of(11), x_of(10)) << "a triangle's fourth vertex repeats its third: the second triangle is empty";
    EXPECT_EQ(x_of(14), 21.5f) << "the quad that is not one is drawn as its two triangles";
    // Three quads of six vertices and one triangle of three: the count is of vertices before
    // packing, not the 20 uploaded.
    EXPECT_EQ(rig.b->vert_count, 21);
}

// Many sprites' quads in a row, as the batcher reads them ahead of the one it
// writes: a write made in place into the vertices of one of them reaches the
// next draw's floats. (Only corners that no other corner repeats are
// written, so that each quad stays four packed vertices.)
TEST(Batcher, WritesInPlaceIntoAQuadAmongManyReachTheNextDraw) {
    BatchRig rig;
    std::vector<std::shared_ptr<prism::geometry::QuadGeometry>> quads;
    quads.reserve(24);
    for (int k = 0; k < 24; ++k)
        quads.push_back(prism::geometry::Geometry::create<prism::geometry::QuadGeometry>(
            Dynamic::map({{"x", k * 10}, {"w", 1}, {"h", 1}, {"batcher", Dynamic(rig.b)}})));
    // Finds a packed corner on the assumption that each quad before it took exactly four slots. A
    // quad that fell back to two triangles would take eight and shift all later ones. Within a
    // vertex, floats 0-2 are the position, 3-4 the texture coordinate and 5-8 the colour.
    const auto floats = [&](int quad, int corner) {
        const float* v = reinterpret_cast<const float*>(rig.b->vertlist.toBytes()->data());
        return v + (quad * 4 + corner) * prism::Batcher::FLOATS_PER_VERTEX;
    };
    // This draw comes before the writes, so that the next one must notice changes in geometry that
    // has already been packed once.
    rig.b->draw();
    EXPECT_EQ(floats(20, 1)[0], 201.0f);
    auto& q = *quads[20];
    // Vertex positions are local and the quad's x is added when packing: quad 20 stands at 200, so
    // corner 1 goes from 201 to 205. Corners 1 and 3 are used because vertices 4 and 5 of a quad
    // repeat corners 0 and 2; moving one of those alone would break the match.
    q.vertices[1]->pos->x = 5;
    q.vertices[3]->pos->set_y(3);
    q.color->g = 0.5;
    quads[21]->vertices[1]->uv->uv0->u = 0.75;
    quads[22]->vertices[3]->color = std::make_shared<prism::Color>(0, 0, 1, 1);
    rig.b->draw();
    EXPECT_EQ(floats(20, 1)[0], 205.0f) << "a position component";
    EXPECT_EQ(floats(20, 3)[1], 3.0f) << "a position through its setter";
    EXPECT_EQ(floats(20, 3)[6], 0.5f) << "the quad's colour, a component";
    EXPECT_EQ(floats(21, 1)[3], 0.75f) << "a texture coordinate";
    EXPECT_EQ(floats(22, 3)[5], 0.0f) << "a vertex's colour object, replaced";
    EXPECT_EQ(floats(22, 3)[7], 1.0f);
    EXPECT_EQ(floats(19, 1)[0], 191.0f) << "the others as they were";
    EXPECT_EQ(floats(19, 3)[6], 1.0f);
}

TEST(Batcher, VerticesShortOfATriangleAreNotDrawnIntoTheNextGeometry) {
    BatchRig rig;
    rig.fake.rec().name(*rig.b->vertlist.toBytes(), "verts");
    // Four vertices make one triangle and leave one over. Were the leftover packed, it would take
    // the first place in the next geometry's triangle and shift the rest.
    rig.add(Dynamic::map(), 4);
    auto next = rig.add();
    next->transform->set_pos(std::make_shared<prism::Vector>(50, 0));
    rig.calls().clear();
    rig.b->draw();
    // Two triangles of 6 indices; the leftover vertex adds none.
    EXPECT_EQ(rig.take({"glDrawElements"}), (Strings{"glDrawElements(4, 12, 5125, null)"}));
    const float* v = reinterpret_cast<const float*>(rig.b->vertlist.toBytes()->data());
    EXPECT_EQ(v[4 * prism::Batcher::FLOATS_PER_VERTEX], 50.0f) << "the next geometry's triangle starts with its own vertex";
    // The leftover is still counted: 4 + 3.
    EXPECT_EQ(rig.b->vert_count, 7);
}

// Each row fills a new batcher and names the draw calls that one draw must take. Rows expecting 1
// guard against needless splits, the others against runs merged across a change of state.
TEST(Batcher, StateChangesSplitRuns) {
    struct Row {
        const char* what;
        std::function<void(BatchRig&)> setup;
        int draw_calls;
    };
    const Row rows[] = {
        {"two textures",
         [](BatchRig& r) {
             r.add(Dynamic::map({{"texture", Dynamic(r.texture("a"))}}));
             r.add(Dynamic::map({{"texture", Dynamic(r.texture("b"))}}));
         },
         2},
        {"a shader of its own",
         [](BatchRig& r) {
             r.add();
             r.add(Dynamic::map({{"shader", Dynamic(r.renderer->shaders.textured.shader)}}));
         },
         2},
        {"points and triangles",
         [](BatchRig& r) {
             r.add(Dynamic::map({{"primitive_type", 0}}));
             r.add();
         },
         2},
        {"line strips draw alone",
         [](BatchRig& r) {
             // Equal state is not enough here: two strips put into one call would be joined by a
             // line from the end of the first to the start of the second.
             r.add(Dynamic::map({{"primitive_type", 3}}));
             r.add(Dynamic::map({{"primitive_type", 3}}));
         },
         2},
        {"clipped by two rectangle objects",
         [](BatchRig& r) {
             // The rectangles have equal values but are separate objects, and that alone splits
             // the run; the next row shares one object and gets one call.
             r.add()->set_clip_rect(std::make_shared<Rectangle>(0, 0, 10, 10));
             r.add()->set_clip_rect(std::make_shared<Rectangle>(0, 0, 10, 10));
         },
         2},
        {"clipped by one shared rectangle",
         [](BatchRig& r) {
             auto rect = std::make_shared<Rectangle>(0, 0, 10, 10);
             r.add()->set_clip_rect(rect);
             r.add()->set_clip_rect(rect);
         },
         1},
        {"unclipped geometry after a clipped one still shares a run",
         [](BatchRig& r) {
             r.add()->set_clip_rect(std::make_shared<Rectangle>(0, 0, 10, 10));
             r.add();
             r.add();
         },
         2},
        {"an invisible geometry of another texture between equal ones",
         [](BatchRig& r) {
             // The hidden geometry is not drawn, but its texture still ends the run, so the equal
             // neighbours at depths 1 and 3 take two calls instead of one.
             r.add(Dynamic::map({{"depth", 1}}));
             r.add(Dynamic::map({{"depth", 2}, {"texture", Dynamic(r.texture("t"))}, {"visible", false}}));
             r.add(Dynamic::map({{"depth", 3}}));
         },
         2},
        {"different groups",
         [](BatchRig& r) {
             r.add(Dynamic::map({{"group", 1}}));
             r.add(Dynamic::map({{"group", 2}}));
         },
         2},
        {"a full list flushes first",
         [](BatchRig& r) {
             // The second geometry would bring the list to 6 vertices, over the limit of 5, so the
             // first is drawn before it is added.
             r.b->max_verts = 5;
             r.add();
             r.add();
         },
         2},
        {"a list filled exactly draws once",
         [](BatchRig& r) {
             // 3 + 3 reaches the limit without passing it. The limit is held against unpacked
             // vertices: the packed count, 4 + 4 = 8, would already have split the run.
             r.b->max_verts = 6;
             r.add();
             r.add();
         },
         1},
    };
    for (const Row& row : rows) {
        BatchRig rig;
        row.setup(rig);
        rig.b->draw();
        EXPECT_EQ(rig.b->draw_calls, row.draw_calls) << row.what;
    }
}

TEST(Batcher, ScissorBoxIsSetOnlyWhenTheRectangleValuesChange) {
    BatchRig rig;
    // Equal values in two objects: the run splits into two calls, but the scissor box, which is
    // compared by value, is set once.
    rig.add(Dynamic::map({{"depth", 1}}))->set_clip_rect(std::make_shared<Rectangle>(10.7, 20, 100.9, 50));
    rig.add(Dynamic::map({{"depth", 2}}))->set_clip_rect(std::make_shared<Rectangle>(10.7, 20, 100.9, 50));
    const Strings gl = rig.draw();
    // Fractions are cut off, 10.7 to 10 and 100.9 to 100. GL measures y from the bottom, so in the
    // 640 high view the box starts at 640 - 20 - 50 = 570.
    const Strings scissor = {"glEnable(3089)", "glScissor(10, 570, 100, 50)", "glDisable(3089)"};
    Strings seen;
    for (const std::string& c : gl)
        if (c.rfind("glScissor", 0) == 0 || c.rfind("glEnable", 0) == 0 || c.rfind("glDisable", 0) == 0)
            seen.push_back(c);
    EXPECT_EQ(seen, scissor);
    EXPECT_EQ(rig.b->draw_calls, 2);
}

TEST(Batcher, GroupCallbacksRunAroundTheirGeometry) {
    BatchRig rig;
    Strings heard;
    // Group 3 is registered before group 0, yet group 0 is heard first: the callbacks follow the
    // order of the groups, not of registration. A null callback is skipped, and the last group's
    // post callback runs although no other group follows.
    rig.b->add_group(
        3, [&](prism::Batcher&) { heard.push_back("pre 3"); }, [&](prism::Batcher&) { heard.push_back("post 3"); });
    rig.b->add_group(
        0, [&](prism::Batcher&) { heard.push_back("pre 0"); }, nullptr);
    rig.add(Dynamic::map({{"group", 0}}));
    rig.add(Dynamic::map({{"group", 3}}));
    rig.b->draw();
    EXPECT_EQ(heard, (Strings{"pre 0", "pre 3", "post 3"}));
}

TEST(Batcher, AFreshStateActivatesNothing) {
    BatchRig rig;
    rig.add(Dynamic::map({{"primitive_type", 0}}));
    const Strings gl = rig.draw();
    // Points go out unpacked, three vertices through glDrawArrays. No program is switched on
    // before the draw, unlike for the triangles of the first case.
    EXPECT_EQ(gl, (Strings{"glDrawArrays(0, 0, 3)", "glUseProgram(0)"}));
}

TEST(Batcher, ImmediateGeometryIsDroppedAfterItsDraw) {
    BatchRig rig;
    auto kept = rig.add(Dynamic::map({{"immediate", true}}));
    // With `keep` true the immediate geometry stays for another draw; the plain draw() below then
    // draws and drops it.
    rig.b->draw(true);
    EXPECT_EQ(rig.b->geometry_count(), 1);
    auto hidden = rig.add(Dynamic::map({{"immediate", true}, {"visible", false}}));
    rig.b->draw();
    EXPECT_TRUE(kept->dropped);
    EXPECT_FALSE(hidden->dropped) << "an invisible immediate geometry waits";
    EXPECT_EQ(rig.b->geometry_count(), 1);
    rig.b->draw();
    // Only the hidden geometry is left, and the counter starts again with each draw.
    EXPECT_EQ(rig.b->draw_calls, 0);
}

TEST(Batcher, LockedGeometryUploadsOnlyWhenNewOrDirty) {
    BatchRig rig;
    auto a = rig.add(Dynamic::map({{"depth", 1}}));
    auto locked = rig.add(Dynamic::map({{"depth", 2}}));
    locked->set_locked(true);
    rig.add(Dynamic::map({{"depth", 3}}));
    // glBufferData shows the locked geometry's upload only: the dynamic run goes through
    // glBufferSubData, which is left out of the filter.
    auto draw = [&] {
        rig.calls().clear();
        rig.b->draw();
        return rig.take({"glBufferData", "glDrawElements"});
    };
    Strings first = draw();
    ASSERT_EQ(first.size(), 3u);
    // rfind with position 0 tests for a prefix, so the data pointer and usage that follow the size
    // are not compared. 144 bytes is one triangle: 4 packed vertices of 36 bytes.
    EXPECT_EQ(first[0].rfind("glBufferData(34962, 144, ", 0), 0u) << first[0] << ": the locked geometry's vertices only";
    EXPECT_EQ(first[1], "glDrawElements(4, 6, 5125, null)") << "the locked geometry is drawn first";
    EXPECT_EQ(first[2], "glDrawElements(4, 12, 5125, null)") << "then both dynamic ones together";
    EXPECT_EQ(rig.b->static_batched_count, 1);
    EXPECT_EQ(rig.b->dynamic_batched_count, 2);
    EXPECT_EQ(draw().size(), 2u) << "no upload in the next frame";
    // Asks for one more upload; the draw that makes it also clears the flag.
    locked->set_dirty(true);
    EXPECT_EQ(draw().size(), 3u);
    EXPECT_FALSE(locked->get_dirty());
    (void)a;
}

TEST(Batcher, EmptyBatcherStillSetsItsViewportAndEndsItsBatch) {
    BatchRig rig;
    rig.b->draw();
    // With nothing to draw there is no vertex upload and no shader switch, only the viewport and
    // the closing program reset.
    EXPECT_EQ(rig.take(), (Strings{"glViewport(0, 0, 960, 640)", "glUseProgram(0)"}));
    EXPECT_EQ(rig.b->draw_calls + rig.b->visible_count + rig.b->vert_count, 0);
}

TEST(Batcher, StartsWithSmallBuffersAndGrowsThemForALongerRun) {
    BatchRig rig;
    constexpr int initial = prism::Batcher::INITIAL_PACKED;
    constexpr int vertex_bytes = prism::Batcher::FLOATS_PER_VERTEX * 4;
    rig.calls().clear();
    // Made only to record the calls of its construction; the growth below is checked on the rig's
    // own batcher, whose buffers still have their first size.
    auto fresh = rig.renderer->create_batcher(Dynamic::map({{"no_add", true}}));
    const Strings made = rig.take({"glBufferData"});
    ASSERT_EQ(made.size(), 3u) << "two vertex buffers and the index list";
    const std::string vertices = "glBufferData(34962, " + std::to_string(initial * vertex_bytes) + ", ";
    EXPECT_EQ(made[0].rfind(vertices, 0), 0u) << made[0];
    EXPECT_EQ(made[1].rfind(vertices, 0), 0u) << made[1];
    // One quad for every 4 packed vertices, 6 indices for each quad, 4 bytes for each index.
    EXPECT_EQ(made[2].rfind("glBufferData(34963, " + std::to_string(initial / 4 * 6 * 4) + ", ", 0), 0u) << made[2];

    // A run of more triangles than the first room holds: each triangle takes
    // four packed vertices, so this is one quad's worth past the room.
    const int count = initial / 4 + 1;
    std::vector<GeometryPtr> kept;
    for (int i = 0; i < count; ++i) {
        auto g = rig.add();
        // Each triangle stands at its own x, so the first float of its first packed vertex tells
        // which triangle it is.
        g->transform->set_pos(std::make_shared<prism::Vector>(i, 0));
        kept.push_back(g);
    }
    const auto draw = [&] {
        rig.calls().clear();
        rig.b->draw();
        return rig.take({"glBufferData", "glBufferSubData", "glDrawElements"});
    };
    const std::string drawn = "glDrawElements(4, " + std::to_string(count * 6) + ", 5125, null)";
    const Strings first = draw();
    ASSERT_EQ(first.size(), 3u) << testing::PrintToString(first);
    EXPECT_EQ(first[0].rfind("glBufferData(34962, " + std::to_string(2 * initial * vertex_bytes) + ", ", 0), 0u)
        << first[0] << ": the buffer grows to the list's doubled room, filled with the run";
    EXPECT_EQ(first[1].rfind("glBufferData(34963, " + std::to_string(2 * initial / 4 * 6 * 4) + ", ", 0), 0u)
        << first[1] << ": the index list grows before the draw that needs it";
    EXPECT_EQ(first[2], drawn) << "still one draw call";
    EXPECT_EQ(rig.b->draw_calls, 1);
    const float* v = reinterpret_cast<const float*>(rig.b->vertlist.toBytes()->data());
    EXPECT_EQ(v[0], 0.0f) << "the vertices written before the list grew are kept";
    EXPECT_EQ(v[(count - 1) * 4 * prism::Batcher::FLOATS_PER_VERTEX], static_cast<float>(count - 1));

    // The list and the indices have grown already, so only the second of the alternating vertex
    // buffers is still too small. From the third draw on both have room.
    const Strings second = draw();
    ASSERT_EQ(second.size(), 2u) << testing::PrintToString(second);
    EXPECT_EQ(second[0].rfind("glBufferData(34962, ", 0), 0u) << "the other buffer grows on its first long run";
    EXPECT_EQ(second[1], drawn);
    const Strings third = draw();
    ASSERT_EQ(third.size(), 2u) << testing::PrintToString(third);
    EXPECT_EQ(third[0].rfind("glBufferSubData(34962, 0, " + std::to_string(count * 4 * vertex_bytes) + ", ", 0), 0u)
        << third[0] << ": grown buffers are written into, not made again";
    EXPECT_EQ(third[1], drawn);
}

TEST(Batcher, LockedGeometryLargerThanTheFirstRoomIsUploadedWhole) {
    BatchRig rig;
    constexpr int initial = prism::Batcher::INITIAL_PACKED;
    // A triangle list of 3n vertices packs into 4n vertices.
    const int n = initial / 4 + 1;
    auto locked = rig.add(Dynamic::map(), 3 * n);
    locked->set_locked(true);
    rig.calls().clear();
    rig.b->draw();
    const Strings gl = rig.take({"glBufferData", "glDrawElements"});
    ASSERT_EQ(gl.size(), 3u) << testing::PrintToString(gl);
    // The size is exactly that of the 4n packed vertices, without the doubling that the dynamic
    // buffers get.
    EXPECT_EQ(
        gl[0].rfind("glBufferData(34962, " + std::to_string(4 * n * prism::Batcher::FLOATS_PER_VERTEX * 4) + ", ", 0),
        0u)
        << gl[0];
    EXPECT_EQ(gl[1].rfind("glBufferData(34963, ", 0), 0u) << gl[1];
    EXPECT_EQ(gl[2], "glDrawElements(4, " + std::to_string(6 * n) + ", 5125, null)");
}

TEST(Batcher, AGeometryBeyondTheLargestListIsRefused) {
    BatchRig rig;
    // Leaves the list no room to grow past its first size. The geometry below packs into four
    // vertices more than that, and flushing first cannot help, since it does not fit even alone.
    rig.b->max_floats = prism::Batcher::INITIAL_PACKED * prism::Batcher::FLOATS_PER_VERTEX;
    rig.b->max_verts = prism::Batcher::MAX_VERTS;
    auto big = rig.add(Dynamic::map(), 3 * (prism::Batcher::INITIAL_PACKED / 4 + 1));
    EXPECT_THROW(rig.b->draw(), std::out_of_range);
    big->set_locked(true);
    EXPECT_THROW(rig.b->draw(), std::out_of_range) << "locked geometry has the same limit";
}
