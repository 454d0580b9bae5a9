// The renderer on a real GL context (Mesa under Xvfb): geometry drawn through
// the draw pass shows its colour at the right pixels, a clip rectangle cuts
// it, and a render texture can be drawn into and read back.

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <array>

#include "kiln/api/buffers/TypedArray.h"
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

constexpr int SIZE = 64;
using Pixel = std::array<int, 4>;

class RendererGL : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window_ = SDL_CreateWindow("renderer test", 0, 0, SIZE, SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        glewExperimental = GL_TRUE;
        GLenum status = glewInit();
        ASSERT_TRUE(status == GLEW_OK || status == GLEW_ERROR_NO_GLX_DISPLAY) << glewGetErrorString(status);
    }
    // The window and context live until the process ends (see the kiln GL tests).

    void SetUp() override {
        prism::RenderState::reset_texture_records();
        prism::Ray::set_screen_size_source([] { return std::pair<int, int>(SIZE, SIZE); });
        renderer = std::make_shared<prism::Renderer>(nullptr, Dynamic());
        zoro::Zoro::renderer = renderer;
        renderer->init();
        renderer->target_size->set_xy(SIZE, SIZE);
        renderer->clear_color = std::make_shared<prism::Color>(0, 0, 0, 1);
        ASSERT_NE(renderer->shaders.plain.shader->program, nullptr) << renderer->shaders.plain.shader->log;
        ASSERT_NE(renderer->shaders.textured.shader->program, nullptr) << renderer->shaders.textured.shader->log;
        ASSERT_NE(renderer->shaders.bitmapfont.shader->program, nullptr) << renderer->shaders.bitmapfont.shader->log;
    }
    void TearDown() override {
        renderer->batcher->empty();
        zoro::Zoro::renderer.reset();
        prism::Ray::set_screen_size_source({});
        prism::Camera::set_capability_switch({});
        prism::RenderState::reset_texture_records();
    }

    // A quad from (x, y) to (x + w, y + h) in pixels from the top-left corner.
    prism::geometry::GeometryPtr quad(double x, double y, double w, double h, std::shared_ptr<prism::Color> c) {
        auto g = Geometry::create(Dynamic::map({{"primitive_type", 4}, {"batcher", Dynamic(renderer->batcher)}}));
        const double corners[6][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}, {x + w, y + h}};
        for (const auto& p : corners) g->add(std::make_shared<Vertex>(std::make_shared<Vector>(p[0], p[1], 0, 1)));
        g->set_color(std::move(c));
        return g;
    }

    // The pixel at (x, y) counted from the top-left corner of the bound framebuffer.
    static Pixel pixel(int x, int y) {
        std::array<unsigned char, 4> p{};
        glReadPixels(x, SIZE - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }

    std::shared_ptr<prism::Renderer> renderer;
    static SDL_Window* window_;
    static SDL_GLContext context_;
};

SDL_Window* RendererGL::window_ = nullptr;
SDL_GLContext RendererGL::context_ = nullptr;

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
