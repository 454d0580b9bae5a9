// Text and a filled circle drawn through the renderer on a real GL context
// (Mesa under Xvfb) show their colours where the layout put them.

#include "RendererGLRig.h"

#include <fstream>
#include <sstream>

#include "kiln/common/buffers/TypedArray.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Camera.h"
#include "prism/Ray.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "prism/geometry/CircleGeometry.h"
#include "prism/geometry/TextGeometry.h"
#include "support/Support.h"
#include "zoro/Zoro.h"

using base::Dynamic;
using prism::geometry::Geometry;

namespace {

class ShapeGL : public RendererGLRig {
protected:
    // The measuring font over a 64 by 32 page that is opaque white inside the
    // box of "A" (0, 0, 6, 8) and clear elsewhere.
    static std::shared_ptr<prism::BitmapFont> font() {
        kiln::api::buffers::Uint8Array pixels(64 * 32 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                for (int k = 0; k < 4; ++k) pixels[(y * 64 + x) * 4 + k] = 255;
        auto page = zoro::resource::Resource::make<prism::Texture>(
            Dynamic::map({{"id", "measure.png"}, {"width", 64}, {"height", 32}, {"pixels", Dynamic(pixels.view())}}));
        std::ifstream in(testsupport::fixture("bitmapfont/measure.fnt"));
        std::stringstream text;
        text << in.rdbuf();
        return zoro::resource::Resource::make<prism::BitmapFont>(Dynamic::map(
            {{"id", "measure.fnt"}, {"font_data", text.str()}, {"pages", Dynamic::array({Dynamic(page)})}}));
    }
    // "A" at size 40 (4 times the font's), red, at (2, 2) in the renderer's batcher.
    std::shared_ptr<prism::geometry::TextGeometry> red_a() {
        return Geometry::create<prism::geometry::TextGeometry>(
            Dynamic::map({{"font", Dynamic(font())},
                          {"text", "A"},
                          {"point_size", 40},
                          {"pos", Dynamic(std::make_shared<prism::Vector>(2, 2))},
                          {"color", Dynamic(std::make_shared<prism::Color>(1, 0, 0, 1))},
                          {"batcher", Dynamic(renderer->batcher)}}));
    }
};

using Pixel = RendererGLRig::Pixel;

const Pixel TEXT_RED = {255, 0, 0, 255};
const Pixel BLUE = {0, 0, 255, 255};
const Pixel TEXT_BLACK = {0, 0, 0, 255};

}  // namespace

TEST_F(ShapeGL, TextAndACircleShowWhereTheyWereLaidOut) {
    // "A" at size 40 (4 times the font's): its box starts 4 right and 8 down
    // from the position and is 24 by 32.
    auto text = red_a();
    ASSERT_EQ(text->vertices.size(), 6u);
    Geometry::create<prism::geometry::CircleGeometry>(
        Dynamic::map({{"x", 48},
                      {"y", 48},
                      {"r", 8},
                      {"color", Dynamic(std::make_shared<prism::Color>(0, 0, 1, 1))},
                      {"batcher", Dynamic(renderer->batcher)}}));
    renderer->process();
    glFinish();

    EXPECT_EQ(pixel(18, 26), TEXT_RED) << "inside the glyph";
    EXPECT_EQ(pixel(8, 12), TEXT_RED) << "near the glyph's top-left corner";
    EXPECT_EQ(pixel(3, 3), TEXT_BLACK) << "the glyph starts right of and below the position";
    EXPECT_EQ(pixel(18, 48), TEXT_BLACK) << "below the glyph";
    EXPECT_EQ(pixel(48, 48), BLUE) << "the circle's centre";
    EXPECT_EQ(pixel(48, 42), BLUE) << "inside the rim, above the centre";
    EXPECT_EQ(pixel(42, 48), BLUE) << "inside the rim, left of the centre";
    EXPECT_EQ(pixel(55, 55), TEXT_BLACK) << "outside the rim";
    EXPECT_EQ(renderer->stats->draw_calls, 2);
}

// Glyphs a text grows by take vertices made ahead; a colour given to one
// glyph's vertices, and then written in place, shows at the next draw.
TEST_F(ShapeGL, AColourWrittenIntoAGlyphsVerticesShowsAtTheNextDraw) {
    auto text = red_a();
    renderer->process();
    // The second "A" lies 32 to the right (the advances of "A" and the space).
    text->set_text("A A");
    ASSERT_EQ(text->vertices.size(), 12u);
    const auto green = std::make_shared<prism::Color>(0, 1, 0, 1);
    for (std::size_t i = 6; i < 12; ++i) text->vertices[i]->color = green;
    renderer->process();
    glFinish();
    EXPECT_EQ(pixel(18, 26), TEXT_RED) << "the first glyph";
    EXPECT_EQ(pixel(50, 26), (Pixel{0, 255, 0, 255})) << "the second glyph, in its own colour";

    green->g = 0;
    green->b = 1;
    renderer->process();
    glFinish();
    EXPECT_EQ(pixel(50, 26), BLUE) << "the colour's components written in place";
    EXPECT_EQ(pixel(18, 26), TEXT_RED);
}
