#pragma once
// A renderer on a real GL context (Mesa under Xvfb): one hidden SIZE x SIZE
// window and its context for the test program, a fresh renderer drawing into
// it for each test, and pixels read back counted from the top-left corner.

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <array>
#include <memory>
#include <utility>

#include "base/Dynamic.h"
#include "prism/Batcher.h"
#include "prism/Camera.h"
#include "prism/Color.h"
#include "prism/Ray.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "zoro/Zoro.h"

class RendererGLRig : public testing::Test {
public:
    static constexpr int SIZE = 64;
    using Pixel = std::array<int, 4>;

protected:
    static void SetUpTestSuite() {
        if (window_) return;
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
        SDL_GL_MakeCurrent(window_, context_);
        prism::RenderState::reset_texture_records();
        prism::Ray::set_screen_size_source([] { return std::pair<int, int>(SIZE, SIZE); });
        renderer = std::make_shared<prism::Renderer>(nullptr, base::Dynamic());
        zoro::Zoro::renderer = renderer;
        renderer->init();
        renderer->target_size->set_xy(SIZE, SIZE);
        renderer->clear_color = std::make_shared<prism::Color>(0, 0, 0, 1);
        ASSERT_NE(renderer->shaders.textured.shader->program, nullptr) << renderer->shaders.textured.shader->log;
    }
    void TearDown() override {
        renderer->batcher->empty();
        zoro::Zoro::renderer.reset();
        prism::Ray::set_screen_size_source({});
        prism::Camera::set_capability_switch({});
        prism::RenderState::reset_texture_records();
    }

    // The pixel at (x, y) counted from the top-left corner of the bound framebuffer.
    static Pixel pixel(int x, int y) {
        std::array<unsigned char, 4> p{};
        glReadPixels(x, SIZE - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }

    std::shared_ptr<prism::Renderer> renderer;
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
};
