// The renderer on a real GL context (Mesa under Xvfb): geometry drawn through
// the draw pass shows its colour at the right pixels, a clip rectangle cuts
// it, and a render texture can be drawn into and read back.

#include "RendererGLRig.h"

#include "kiln/common/buffers/TypedArray.h"
#include "prism/Batcher.h"
#include "prism/Camera.h"
#include "prism/Ray.h"
#include "prism/Rectangle.h"
#include "prism/RenderState.h"
#include "prism/RenderTexture.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Zoro.h"

using base::Dynamic;
using prism::Vector;
using prism::geometry::Geometry;
using prism::geometry::Vertex;

namespace {

class RendererGL : public RendererGLRig {
protected:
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
