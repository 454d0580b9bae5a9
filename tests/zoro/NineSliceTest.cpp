// The nine-slice panel over the renderer of the recording GL fake: where its
// nine quads lie and what part of the texture each shows, through creation,
// resizing, rebuilding and destruction.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "VisualSupport.h"
#include "prism/Color.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/QuadPackGeometry.h"
#include "zoro/NineSlice.h"

using base::Dynamic;
using visualtest::in_batcher;
using zoro::NineSlice;

namespace {

using Rect = std::array<double, 4>;  // x, y, w, h

struct NineSliceTest : visualtest::VisualFixture {
    // A map's contents are shared between copies of the Dynamic, so keys the panel writes into its
    // options are visible to the caller.
    std::shared_ptr<NineSlice> panel(Dynamic options) { return zoro::Entity::create<NineSlice>(options); }

    // The quad of slice k as placed in the pack: its first and third corners.
    static Rect quad(const NineSlice& p, int k) {
        // The quad is found by the id stored in the slice, so the order of the quads inside the
        // pack does not matter.
        const auto* q = p.get_pack()->quad(p.slices.at(k).geometry_id);
        EXPECT_NE(q, nullptr) << "slice " << k;
        // The expectation above does not stop the test, so a missing quad yields zeros here and
        // not a null access.
        if (!q) return {};
        const auto& a = *q->verts[0]->pos;
        const auto& c = *q->verts[2]->pos;
        // The two corners lie opposite each other, so their difference is the size; it comes out
        // negative when the quad is turned over.
        return {a.x, a.y, c.x - a.x, c.y - a.y};
    }
    // Its texture coordinates as u, v, width, height.
    static Rect uv(const NineSlice& p, int k) {
        const auto* q = p.get_pack()->quad(p.slices.at(k).geometry_id);
        if (!q) return {};
        const auto& a = *q->verts[0]->uv->uv0;
        const auto& c = *q->verts[2]->uv->uv0;
        return {a.u, a.v, c.u - a.u, c.v - a.v};
    }
    // The part of the texture a slice shows, in texture pixels.
    static Rect source(const NineSlice::Slice& s) { return {s.source_x, s.source_y, s.source_width, s.source_height}; }
};

void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " component " << i;
}

}  // namespace

TEST_F(NineSliceTest, CornersKeepTheirSizeAndEdgesStretchOverTheirPartOfTheSource) {
    // The texture is not square and the top and bottom borders differ, so swapping axes or borders
    // changes the numbers.
    auto p = panel(Dynamic::map({{"texture", texture("frame.png", 256, 128)},
                                 {"source_x", 64},
                                 {"source_y", 32},
                                 {"source_w", 48},
                                 {"source_h", 48},
                                 {"left", 12},
                                 {"right", 12},
                                 {"top", 10},
                                 {"bottom", 14}}));
    p->create(std::make_shared<prism::Vector>(0, 0), 200, 100);
    // The middle takes what the borders leave: 200 - 12 - 12 is 176 across and 100 - 10 - 14 is 76
    // down.
    EXPECT_EQ(p->midwidth, 176);
    EXPECT_EQ(p->midheight, 76);
    // Slices run row by row from the top left, so 0, 2, 6 and 8 are the corners and 4 is the
    // centre.
    const Rect quads[9] = {{0, 0, 12, 10},    {12, 0, 176, 10}, {188, 0, 12, 10},  {0, 10, 12, 76},  {12, 10, 176, 76},
                           {188, 10, 12, 76}, {0, 86, 12, 14},  {12, 86, 176, 14}, {188, 86, 12, 14}};
    // The same split applies to the 48 by 48 source region, whose middle is 24 by 24 and starts at
    // 64 + 12 across and 32 + 10 down.
    const Rect sources[9] = {{64, 32, 12, 10},  {76, 32, 24, 10}, {100, 32, 12, 10}, {64, 42, 12, 24}, {76, 42, 24, 24},
                             {100, 42, 12, 24}, {64, 66, 12, 14}, {76, 66, 24, 14},  {100, 66, 12, 14}};
    // These are the source rectangles divided by the texture size. The centre starts at 76 / 256 =
    // 0.296875 and 42 / 128 = 0.328125.
    const Rect uvs[9] = {{0.25, 0.25, 0.046875, 0.078125},        {0.296875, 0.25, 0.09375, 0.078125},
                         {0.390625, 0.25, 0.046875, 0.078125},    {0.25, 0.328125, 0.046875, 0.1875},
                         {0.296875, 0.328125, 0.09375, 0.1875},   {0.390625, 0.328125, 0.046875, 0.1875},
                         {0.25, 0.515625, 0.046875, 0.109375},    {0.296875, 0.515625, 0.09375, 0.109375},
                         {0.390625, 0.515625, 0.046875, 0.109375}};
    ASSERT_EQ(p->slices.size(), 9u);
    ASSERT_EQ(p->get_pack()->quads.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        expect_rect(quad(*p, k), quads[k], "quad " + std::to_string(k));
        expect_rect(source(p->slices[k]), sources[k], "source " + std::to_string(k));
        expect_rect(uv(*p, k), uvs[k], "uv " + std::to_string(k));
    }

    // A resize moves the same quads and leaves their texture coordinates.
    const auto pack = p->get_pack();
    const auto size = std::make_shared<prism::Vector>(100, 50);
    EXPECT_EQ(p->set_size(size), size);
    // Only the middle column and row give way, to 100 - 24 = 76 and 50 - 24 = 26, while the
    // corners keep their size.
    const Rect resized[9] = {{0, 0, 12, 10},   {12, 0, 76, 10}, {88, 0, 12, 10},  {0, 10, 12, 26}, {12, 10, 76, 26},
                             {88, 10, 12, 26}, {0, 36, 12, 14}, {12, 36, 76, 14}, {88, 36, 12, 14}};
    EXPECT_EQ(p->get_pack(), pack);
    for (int k = 0; k < 9; ++k) {
        expect_rect(quad(*p, k), resized[k], "resized quad " + std::to_string(k));
        expect_rect(uv(*p, k), uvs[k], "uv after resize " + std::to_string(k));
    }
    // The vector is not listened to.
    size->set_x(300);
    expect_rect(quad(*p, 2), resized[2], "after the size vector changed");
}

TEST_F(NineSliceTest, DefaultsComeFromTheTextureAndNullKeysKeepThem) {
    Dynamic options = Dynamic::map({{"texture", texture("sq.png", 64, 64)}, {"top", nullptr}});
    auto p = panel(options);
    // The panel writes both flags into the caller's options. It builds its own pack at create, so
    // it has no geometry before that.
    EXPECT_EQ(options.get("no_geometry"), Dynamic(true));
    EXPECT_EQ(options.get("no_scene"), Dynamic(true));
    EXPECT_EQ(p->nineslice_options, options);
    EXPECT_FALSE(p->get_geometry());
    EXPECT_FALSE(scene->get(p->get_name())) << "a panel belongs to no scene";
    // The null given for top counts as not given, so it ends up with the same 32 as the other
    // borders.
    EXPECT_EQ((Rect{p->top, p->left, p->right, p->bottom}), (Rect{32, 32, 32, 32}));
    EXPECT_EQ((Rect{p->source_x, p->source_y, p->source_w, p->source_h}), (Rect{0, 0, 64, 64}));

    p->create(std::make_shared<prism::Vector>(), 100, 80);
    // The right column starts at 100 - 32 = 68 and the bottom row at 80 - 32 = 48.
    const Rect corners[4] = {{0, 0, 32, 32}, {68, 0, 32, 32}, {0, 48, 32, 32}, {68, 48, 32, 32}};
    const int corner_slices[4] = {0, 2, 6, 8};
    for (int i = 0; i < 4; ++i) expect_rect(quad(*p, corner_slices[i]), corners[i], "corner " + std::to_string(i));
    EXPECT_EQ(quad(*p, 4)[2], 36);
    EXPECT_EQ(quad(*p, 4)[3], 16);
    // Two borders of 32 use up the whole 64 pixel texture, so the edges have a source of no width
    // or no height while their quads still cover 36 and 16.
    EXPECT_EQ(p->slices[1].source_width, 0);
    EXPECT_EQ(p->slices[3].source_height, 0);
}

TEST_F(NineSliceTest, APanelNarrowerThanItsBordersOverhangsInsteadOfClamping) {
    auto p = panel(Dynamic::map(
        {{"texture", texture("t.png", 64, 64)}, {"left", 12}, {"right", 12}, {"top", 10}, {"bottom", 10}}));
    p->create(std::make_shared<prism::Vector>(), 20, 16);
    // The borders need 24 by 20 and the panel is 20 by 16, so both differences are -4 and the
    // fields hold their absolute value.
    EXPECT_EQ(p->midwidth, 4);
    EXPECT_EQ(p->midheight, 4);
    expect_rect(quad(*p, 1), {12, 0, -4, 10}, "middle column");
    // The right column starts at 12 + 4 = 16 and ends at 28, which is 8 beyond the panel's width
    // of 20.
    expect_rect(quad(*p, 2), {16, 0, 12, 10}, "right column");
    expect_rect(quad(*p, 4), {12, 10, -4, -4}, "centre");
    expect_rect(quad(*p, 7), {12, 14, -4, 10}, "bottom edge");
    // At 24 the borders fit exactly, the middle has no width and the right column starts where the
    // left one ends.
    p->set_size(std::make_shared<prism::Vector>(24, 16));
    expect_rect(quad(*p, 2), {12, 0, 12, 10}, "right column at exactly both borders");
}

TEST_F(NineSliceTest, CreatingTakesTheVisualsPropertiesThePositionAndTheBatcher) {
    const auto layer = batcher("ui");
    const auto red = std::make_shared<prism::Color>(1, 0, 0, 1);
    auto p = panel(Dynamic::map(
        {{"texture", texture("t.png", 64, 64)}, {"batcher", layer}, {"color", red}, {"depth", 3}, {"name", "frame"}}));
    // Visibility and depth are changed while there is no pack yet, so create has to carry them
    // over; the depth of 7 replaces the 3 from the options.
    p->set_visible(false);
    p->set_depth(7);
    const auto at = std::make_shared<prism::Vector>(5, 6);
    p->create(at, 100, 80);
    const auto pack = p->get_pack();
    ASSERT_TRUE(pack);
    EXPECT_EQ(p->get_geometry(), pack);
    EXPECT_TRUE(p->added);
    // The batcher from the options is used in place of the renderer's default one.
    EXPECT_TRUE(in_batcher(*pack, layer));
    EXPECT_FALSE(in_batcher(*pack, rig.renderer->batcher));
    EXPECT_EQ(pack->id.rfind("NineSlice", 0), 0u) << pack->id;
    EXPECT_FALSE(pack->visible);
    EXPECT_EQ(pack->get_depth(), 7);
    EXPECT_EQ(pack->get_texture(), p->get_texture());
    // The pack hangs below the panel's transform, so moving the panel moves the quads without
    // touching their corners.
    EXPECT_EQ(pack->transform->get_parent(), p->get_transform());
    EXPECT_EQ(p->get_pos(), at);
    // Pointers are compared, so the vertices must share the very colour object that was passed in.
    for (const auto& v : pack->vertices) EXPECT_EQ(v->color, red);
}

TEST_F(NineSliceTest, CreateRebuildSetAndDestroyReplaceOrDropTheGeometry) {
    auto p = panel(
        Dynamic::map({{"texture", texture("t.png", 64, 64)}, {"left", 4}, {"right", 4}, {"top", 4}, {"bottom", 4}}));
    p->set_size(std::make_shared<prism::Vector>(500, 500));  // nothing to resize, nothing remembered
    EXPECT_FALSE(p->is_set);
    p->create(std::make_shared<prism::Vector>(), 40, 30);
    const auto first = p->get_pack();
    // The last slice starts at 40 - 4 = 36 and 30 - 4 = 26.
    EXPECT_EQ(quad(*p, 8), (Rect{36, 26, 4, 4}));

    p->create(std::make_shared<prism::Vector>(), 90, 90);  // the existing slices, a new geometry
    const auto second = p->get_pack();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->added);
    EXPECT_TRUE(in_batcher(*second, rig.renderer->batcher));
    // The slice records from the first create are reused, so the new size of 90 has no effect on
    // them.
    EXPECT_EQ(quad(*p, 8), (Rect{36, 26, 4, 4}));

    // The fourth argument has the records computed again, and now the last slice starts at 90 - 4
    // = 86.
    p->create(std::make_shared<prism::Vector>(), 90, 90, true);
    EXPECT_FALSE(second->added);
    EXPECT_EQ(quad(*p, 8), (Rect{86, 86, 4, 4}));

    const auto third = p->get_pack();
    p->set(10, 10);
    EXPECT_FALSE(third->added) << "set hides the panel until the next create";
    EXPECT_FALSE(p->added);
    EXPECT_TRUE(p->is_set);
    // After set the records describe the new layout but belong to no quad until create adds them.
    EXPECT_EQ(p->slices.at(8).geometry_id, 0);
    p->create(std::make_shared<prism::Vector>(), 50, 50);
    // The records come from the 10 by 10 of set and not from the 50 by 50 given here, so the
    // corner starts at 10 - 4 = 6.
    EXPECT_EQ(quad(*p, 8), (Rect{6, 6, 4, 4})) << "built from the records set made";

    const auto last = p->get_pack();
    p->destroy();
    EXPECT_FALSE(last->added);
    EXPECT_FALSE(p->get_geometry());
}

TEST_F(NineSliceTest, WithoutATextureCreateDoesNothingUntilCalledAgain) {
    // The source size is given outright, so the missing texture is the one thing that holds create
    // back.
    auto p = panel(Dynamic::map({{"source_w", 30}, {"source_h", 30}}));
    p->create(std::make_shared<prism::Vector>(), 100, 100);
    EXPECT_FALSE(p->is_set);
    EXPECT_FALSE(p->get_pack());
    // There is no pack to pass these calls on to yet, and they must get through without one.
    p->lock();
    p->dirty();
    // Setting the texture does not build the panel by itself; create has to be called again.
    p->set_texture(texture("late.png", 30, 30));
    p->create(std::make_shared<prism::Vector>(), 100, 100);
    ASSERT_TRUE(p->get_pack());
    p->lock();
    EXPECT_TRUE(p->get_pack()->locked);
}

TEST_F(NineSliceTest, InsetsChangedAfterCreateMoveTheQuadsOnTheNextResize) {
    auto p = panel(
        Dynamic::map({{"texture", texture("t.png", 64, 64)}, {"left", 8}, {"right", 8}, {"top", 8}, {"bottom", 8}}));
    p->create(std::make_shared<prism::Vector>(), 40, 40);
    const Rect before = uv(*p, 2);
    p->left = 16;
    // The size is the same as before, so the resize must lay out the quads even when only a border
    // has changed.
    p->set_size(std::make_shared<prism::Vector>(40, 40));
    // The top edge now starts at 16 and spans 40 - 16 - 8 = 16.
    expect_rect(quad(*p, 1), {16, 0, 16, 8}, "top edge");
    expect_rect(uv(*p, 2), before, "texture coordinates wait for the next create");
}
