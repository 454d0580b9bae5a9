// The GL state cache: each request reaches GL only when it changes the state.

#include <gtest/gtest.h>

#include "RenderRig.h"

using namespace prism_test;
using kiln::modules::opengl::native::GLFBO;
using kiln::modules::opengl::native::GLPO;
using kiln::modules::opengl::native::GLTO;

TEST(RenderState, RepeatedRequestsReachGLOnce) {
    RenderRig rig;
    prism::RenderState s(rig.renderer.get());
    auto t = std::make_shared<GLTO>(5);
    auto cube = std::make_shared<GLTO>(6);
    auto p = std::make_shared<GLPO>(9);
    // The rows run in order against the one cache, so each starts from what the earlier ones left.
    // The cube row, for example, expects no bind of t to 3553, because the row on texture units
    // has already bound it there. Moving a row can change the calls that others expect.
    struct Row {
        const char* what;
        std::function<void()> call;
        Strings gl;
    } rows[] = {
        {"initial values match GL's", [&] { s.lineWidth(1.0), s.depthMask(true), s.viewport(0, 0, 0, 0); }, {}},
        {"a program, twice", [&] { s.useProgram(p), s.useProgram(p); }, {"glUseProgram(9)"}},
        {"no program, twice", [&] { s.useProgram(nullptr), s.useProgram(nullptr); }, {"glUseProgram(0)"}},
        {"face culling on twice, off",
         [&] { s.enable(2884), s.enable(2884), s.disable(2884); },
         {"glEnable(2884)", "glDisable(2884)"}},
        {"blending is not the cache's", [&] { s.enable(3042), s.disable(3042); }, {}},
        {"depth test without the depth switch", [&] { s.enable(2929); }, {}},
        {"depth function, twice", [&] { s.depth_function(515), s.depth_function(515); }, {"glDepthFunc(515)"}},
        {"one record per target, not per unit",
         [&] { s.activeTexture(33984), s.bindTexture2D(t), s.activeTexture(33985), s.bindTexture2D(t); },
         {"glActiveTexture(33984)", "glBindTexture(3553, 5)", "glActiveTexture(33985)"}},
        {"a cube texture leaves the 2D record",
         [&] { s.bindTexture(34067, cube), s.bindTexture(3553, t); },
         {"glBindTexture(34067, 6)"}},
        {"other targets are ignored", [&] { s.bindTexture(1234, cube); }, {}},
        {"line width, depth mask",
         [&] { s.lineWidth(2.5), s.lineWidth(2.5), s.depthMask(false); },
         {"glLineWidth(2.5f)", "glDepthMask(0)"}},
    };
    for (const Row& row : rows) {
        rig.calls().clear();
        row.call();
        EXPECT_EQ(rig.take(), row.gl) << row.what;
    }
    // The request to enable 2929 reached neither GL nor the record, so the two still agree.
    EXPECT_FALSE(s.depth_test);
    EXPECT_EQ(prism::RenderState::bound_texture_cube, cube);
    EXPECT_EQ(prism::RenderState::bound_texture_2D, t);
}

// The y sent to GL is the target height minus the rectangle's bottom edge: 640 - (20 + 50) = 570.
// Truncation comes after that subtraction: 640 - (2.5 + 50.2) = 587.3 becomes 587, whereas
// truncating the inputs first would give 588.
TEST(RenderState, ViewportFlipsAgainstTheTargetHeightAndTruncates) {
    RenderRig rig;
    prism::RenderState s(rig.renderer.get());
    s.viewport(0, 0, 960, 640);
    s.viewport(0, 0, 960, 640);
    s.viewport(10, 20, 100, 50);
    s.viewport(1.9, 2.5, 100.7, 50.2);
    EXPECT_EQ(rig.take(),
              (Strings{"glViewport(0, 0, 960, 640)", "glViewport(10, 570, 100, 50)", "glViewport(1, 587, 100, 50)"}));
    // A new target height alone does not re-issue the same rectangle.
    rig.renderer->target_size->set_y(480);
    // The cache compares the rectangle as requested, before the flip. At height 480 the same
    // request would flip to y 427, yet no call is made.
    s.viewport(1.9, 2.5, 100.7, 50.2);
    EXPECT_TRUE(rig.take().empty());
}

TEST(RenderState, NullFramebufferBindsTheDefaultOnceOneWasRecorded) {
    RenderRig rig;
    prism::RenderState s(rig.renderer.get());
    auto fbo = std::make_shared<GLFBO>(12);
    s.bindFramebuffer(nullptr);  // both null
    s.bindFramebuffer(fbo);
    s.bindFramebuffer(fbo);
    s.bindFramebuffer(nullptr);  // the default (name 0) is recorded now
    s.bindFramebuffer(nullptr);  // null differs from the default's handle
    // Five requests leave three calls: the first null and the repeated framebuffer are absorbed,
    // the last null is not.
    EXPECT_EQ(rig.take(),
              (Strings{"glBindFramebuffer(36160, 12)", "glBindFramebuffer(36160, 0)", "glBindFramebuffer(36160, 0)"}));
}

// Program, capability and depth records belong to one RenderState object, so what was set through
// the first cache does not show in the second. The value -1 matches no real texture unit or depth
// function, which lets the first request for either get through to GL.
TEST(RenderState, ANewCacheStartsFromGLsInitialState) {
    RenderRig rig;
    prism::RenderState s(rig.renderer.get());
    s.useProgram(std::make_shared<GLPO>(3));
    s.enable(2884);
    prism::RenderState fresh(rig.renderer.get());
    EXPECT_FALSE(fresh.cull_face);
    EXPECT_EQ(fresh._used_program, nullptr);
    EXPECT_EQ(fresh._active_texture, -1);
    EXPECT_EQ(fresh.depth_func, -1);
}

TEST(RenderState, TextureRecordsResetForANewContext) {
    RenderRig rig;
    prism::RenderState s(rig.renderer.get());
    auto t = std::make_shared<GLTO>(5);
    s.bindTexture2D(t);
    // Without this reset the second bind of the same handle would be absorbed as a repeat, and a
    // new context would be left with no texture bound.
    prism::RenderState::reset_texture_records();
    rig.calls().clear();
    s.bindTexture2D(t);
    EXPECT_EQ(rig.take(), (Strings{"glBindTexture(3553, 5)"}));
}
