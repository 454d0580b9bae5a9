// Textures and shaders against the recording GL fake: the calls they make,
// their logs, and their uniform records.

#include <gtest/gtest.h>

#include "RenderRig.h"
#include "kiln/common/Promise.h"
#include "prism/Color.h"
#include "prism/RenderTexture.h"
#include "prism/utils/Rendering.h"

using namespace prism_test;
using base::Dynamic;
using prism::Shader;
using prism::Texture;
using zoro::resource::Resource;

TEST(Texture, ConstructionBindsAppliesOptionsAndUploadsPixelsWithASize) {
    RenderRig rig;
    auto pixels = kiln::api::buffers::Uint8Array(2 * 2 * 4);
    // Naming the buffer lets the log print it as pixels+0 in place of an address that changes from
    // run to run.
    rig.fake.rec().name(*pixels.toBytes(), "pixels");
    Dynamic options = Dynamic::map(
        {{"id", "a.png"}, {"width", 2}, {"height", 2}, {"pixels", Dynamic(pixels.view())}, {"filter_min", 9728}});
    auto t = Resource::make<Texture>(options);
    // The name is read now because clear() sets the id to -1.
    const std::string name = std::to_string(t->texture->id);
    // The binding sets integer parameters through the float entry point.
    EXPECT_EQ(rig.take(),
              (Strings{"glGenTextures(1, out)", "glActiveTexture(33984)", "glBindTexture(3553, " + name + ")",
                       "glTexParameterf(3553, 10241, 9728f)", "glTexParameterf(3553, 10240, 9729f)",
                       "glTexParameterf(3553, 10242, 33071f)", "glTexParameterf(3553, 10243, 33071f)",
                       "glTexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, pixels+0)"}));
    EXPECT_EQ(options.get_int("clamp_s", 0), 33071) << "defaults are written back";
    // A new resource begins with one reference, without a call to retain it.
    EXPECT_EQ(t->get_ref(), 1);
    EXPECT_EQ(t->toString(), "Texture(id: a.png, tex: GLTexture(" + name +
                                 "), type:tex_2D, size(size: 2x2, actual: 2x2) "
                                 "filter(min: nearest, mag:linear) clamp(s: edge, t: edge) )");
    // The second call finds the id already at -1 and sends nothing, so a name that GL may have
    // handed out again is not deleted by mistake.
    t->clear();
    t->clear();
    EXPECT_EQ(rig.take(), (Strings{"glDeleteTextures(1, [" + name + "])"})) << "deleted once";
    EXPECT_EQ(t->texture->id, -1);
}

TEST(Texture, FetchLeavesTheCacheAbleToRebindATarget) {
    RenderRig rig;
    auto target = Resource::make<prism::RenderTexture>(Dynamic::map({{"width", 4}, {"height", 4}}));
    // This puts the target's framebuffer in the state cache, which is the condition the test needs
    // before the fetch.
    rig.renderer->set_target(target);
    // The buffer holds 4 x 4 pixels of four bytes, 64 bytes in all.
    auto into = kiln::api::buffers::Uint8Array(4 * 4 * 4);
    target->fetch(into.view());
    // Drops the binds made by the fetch itself, so the one expected below can only come from
    // set_target().
    rig.calls().clear();
    rig.renderer->set_target(target);
    EXPECT_EQ(rig.take({"glBindFramebuffer"}),
              (Strings{"glBindFramebuffer(36160, " + std::to_string(target->fbo->id) + ")"}))
        << "the fetch unbound it behind the cache's back";
}

TEST(RenderTexture, IncompleteFramebufferThrowsItsStatusAndRebindsTheDefaults) {
    // The last two statuses have no name to print, so the message falls back to the plain number.
    const std::pair<GLenum, const char*> cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Incomplete framebuffer: FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT,
         "Incomplete framebuffer: FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
        {36057, "Incomplete framebuffer: FRAMEBUFFER_INCOMPLETE_DIMENSIONS"},  // a status the GL header names _EXT
        {GL_FRAMEBUFFER_UNSUPPORTED, "Incomplete framebuffer: FRAMEBUFFER_UNSUPPORTED"},
        {0, "Incomplete framebuffer: 0"},
        {36059, "Incomplete framebuffer: 36059"},
    };
    for (const auto& [status, message] : cases) {
        SCOPED_TRACE(message);
        RenderRig rig;
        // The hook is replaced after the rig is built, so the renderer's own init() still sees
        // complete framebuffers. The init-capture makes a copy because C++17 does not let a lambda
        // capture a structured binding by name.
        rig.fake.rec().hooks.CheckFramebufferStatus = [status = status](GLenum) { return status; };
        try {
            Resource::make<prism::RenderTexture>(Dynamic::map({{"width", 4}, {"height", 4}}));
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
        const Strings binds = rig.take({"glBindFramebuffer"});
        // back() on an empty vector is undefined, so this must hold first. An ASSERT returns from
        // the whole test, which also skips the remaining cases.
        ASSERT_FALSE(binds.empty());
        // The constructor has thrown, so no object is left to undo the bind. The default
        // framebuffer has to be back by then, or later drawing would go to the incomplete one.
        EXPECT_EQ(binds.back(), "glBindFramebuffer(36160, 0)");
    }
}

TEST(Shader, CompileAndLinkFailuresAreLogged) {
    RenderRig rig;
    rig.fake.rec().hooks.GetShaderiv = [](GLuint name, GLenum pname, GLint* v) {
        // The first stage made (the vertex stage) fails, with a log.
        if (pname == GL_COMPILE_STATUS) *v = name % 2 == 0 ? 0 : 1;
        // A length of 16 leaves room for the 13 characters of the log text and its terminator.
        if (pname == GL_INFO_LOG_LENGTH) *v = name % 2 == 0 ? 16 : 0;
    };
    rig.fake.rec().hooks.GetShaderInfoLog = [](GLuint, GLsizei size, GLsizei* length, GLchar* log) {
        const std::string text = "bad line\n  \n\n";
        // One byte of the buffer is kept for the terminator, which string::copy does not write;
        // the line after the copy adds it.
        const auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
        text.copy(log, n);
        log[n] = 0;
        if (length) *length = static_cast<GLsizei>(n);
    };
    // The hooks fail even names. Starting at 200 makes the vertex stage 200, which fails, and the
    // fragment stage 201, which compiles.
    rig.next_name = 200;
    auto s = Resource::make<Shader>(Dynamic::map({{"id", "s"}, {"vert_id", "v"}, {"frag_id", "f"}}));
    EXPECT_FALSE(s->from_string("vert", "frag"));
    // The trailing blank lines of the driver's text are gone, and the line that remains is
    // indented inside the start and end markers.
    EXPECT_EQ(
        s->log,
        "\tFailed to compile shader `s`:\n\n\t// start -- (vert / v) compile log -- \n\t\tbad line\n\t// end --\n");
    // One failed stage is enough to leave the shader without a program, even though the other
    // stage compiled.
    EXPECT_EQ(s->program, nullptr);
    EXPECT_NE(s->frag_shader, nullptr) << "the fragment stage is compiled all the same";
    EXPECT_EQ(Shader::format_log(" \n\n  "), "");
    EXPECT_EQ(s->toString(), "Shader(s) vert:v / frag: f");
}

TEST(Shader, UniformRecordsKeepTheirFirstTypeAndPushEveryTime) {
    RenderRig rig;
    // The locations are added before the shader is built, so they are known whenever the shader
    // looks them up.
    rig.locations["tint"] = 20;
    rig.locations["scale"] = 21;
    auto s = Resource::make<Shader>(Dynamic::map({{"id", "s"}}));
    ASSERT_TRUE(s->from_string("v", "f"));
    auto tint = std::make_shared<prism::Color>(1, 0.5, 0, 1);
    s->set_color("tint", tint);
    s->set_float("scale", 1.5);
    // The record for this name was made as a float, so the integer replaces its value but not its
    // type. It is sent as glUniform1f with 2.
    s->set_int("scale", 2);
    s->set_float("missing", 3);
    auto tex = Resource::make<Texture>(Dynamic::map({{"id", "t"}}));
    // Slot 3 selects texture unit 33984 + 3 = 33987.
    tex->slot = 3;
    s->set_texture("tex0", tex);
    // The record holds the colour object itself, so a change made after set_color() shows in the
    // next push as 0.25.
    tint->set_g(0.25);
    rig.calls().clear();
    s->apply_uniforms();
    // The filter lets glBindTexture through, yet none is expected. The texture is still the
    // recorded 2D one, and that record does not depend on the unit, so switching units is all that
    // is sent.
    EXPECT_EQ(rig.take({"glUniform", "glActiveTexture", "glBindTexture"}),
              (Strings{"glUniform1i(9, 0)", "glUniform1f(21, 2f)", "glUniform1i(9, 3)", "glActiveTexture(33987)",
                       "glUniform4f(20, 1f, 0.25f, 0f, 1f)"}))
        << "a name the program lacks is skipped; the texture's own slot wins over unit 0";

    // The immediate pushes send one value the same way and store nothing.
    rig.calls().clear();
    s->apply_int(Dynamic(30), 7);
    s->apply_float(Dynamic(31), 0.5);
    s->apply_vec2(Dynamic(32), std::make_shared<prism::Vector>(1, 2));
    s->apply_vec3(Dynamic(33), std::make_shared<prism::Vector>(1, 2, 3));
    s->apply_vec4(Dynamic(34), std::make_shared<prism::Vector>(1, 2, 3, 4));
    s->apply_color(Dynamic(35), tint);
    s->apply_texture(Dynamic(36), tex);
    // A null location stands for a uniform the program does not have, so this push sends nothing.
    // Eight pushes give seven calls.
    s->apply_float(Dynamic::null(), 9);
    EXPECT_EQ(rig.take({"glUniform"}),
              (Strings{"glUniform1i(30, 7)", "glUniform1f(31, 0.5f)", "glUniform2f(32, 1f, 2f)",
                       "glUniform3f(33, 1f, 2f, 3f)", "glUniform4f(34, 1f, 2f, 3f, 4f)",
                       "glUniform4f(35, 1f, 0.25f, 0f, 1f)", "glUniform1i(36, 3)"}));
    // None of the immediate pushes added a record.
    EXPECT_EQ(s->uniforms.size(), 4u);
}

TEST(Renderer, BatchersDrawInLayerThenCreationOrder) {
    RenderRig rig;
    auto& r = *rig.renderer;
    auto top = r.create_batcher();
    auto under = r.create_batcher(Dynamic::map({{"layer", 0}, {"name", "under"}}));
    // The no_add option creates a batcher without putting it in the renderer's list. It takes part
    // in drawing once add_batch() is called, as for same_layer.
    auto loose = r.create_batcher(Dynamic::map({{"no_add", true}}));
    auto same_layer = r.create_batcher(Dynamic::map({{"layer", 2}, {"no_add", true}}));
    r.add_batch(same_layer);
    EXPECT_EQ(r.batchers, (std::vector<std::shared_ptr<prism::Batcher>>{under, r.batcher, top, same_layer}));
    EXPECT_EQ(top->name, "batcher");
    EXPECT_NE(top->view, r.camera) << "a camera of its own";
    // Changing the layer re-sorts the list at once, without waiting for the next process().
    top->set_layer(-1);
    EXPECT_EQ(r.batchers.front(), top);
    // This batcher was never in the list, so removing it changes nothing and four remain.
    r.remove_batch(loose);
    EXPECT_EQ(r.batchers.size(), 4u);

    under->enabled = false;
    // The batcher option registers the geometry on creation. The returned pointer is dropped here,
    // and the batcher keeps its geometry alive.
    triangles(Dynamic::map({{"batcher", Dynamic(under)}}));
    triangles(Dynamic::map({{"batcher", Dynamic(r.batcher)}}));
    r.process();
    // The count covers the whole list, including the disabled batcher and the empty ones, while
    // the geometry and draw counts come from what was drawn.
    EXPECT_EQ(r.stats->batchers, 4);
    EXPECT_EQ(r.stats->geometry_count, 1) << "a disabled batcher adds nothing";
    EXPECT_EQ(r.stats->draw_calls, 1);
    r.stop = true;
    r.process();
    EXPECT_EQ(r.stats->draw_calls, 1) << "a stopped pass keeps the last statistics";
}

TEST(Renderer, ClearsAndFollowsResizesUnlessATargetIsSet) {
    RenderRig rig;
    auto& r = *rig.renderer;
    // The default clear colour is 26 / 255, printed at float precision. The mask holds the colour
    // bit alone, so depth is not cleared.
    r.clear();
    EXPECT_EQ(rig.take(), (Strings{"glClearColor(0.10196078568696976f, 0.10196078568696976f, 0.10196078568696976f, 1f)",
                                   "glClear(16384)"}));
    r.internal_resized(800, 600);
    EXPECT_EQ(r.target_size->y, 600);
    auto target = Resource::make<prism::RenderTexture>(Dynamic::map({{"width", 16}, {"height", 8}}));
    r.set_target(target);
    // While a target is set, target_size describes that target, so a window resize must not
    // overwrite it. The viewport flip would otherwise use the wrong height.
    r.internal_resized(1024, 768);
    EXPECT_EQ(r.target_size->x, 16);
    EXPECT_EQ(r.target_size->y, 8);
    EXPECT_EQ(prism::RendererStats().toString(),
              "Renderer Statistics\n\tbatcher count : 0\n\ttotal geometry : 0\n\tvisible geometry : 0\n\tdynamic "
              "batched geometry : 0\n\tstatic batched geometry : 0\n\ttotal draw calls : 0\n\ttotal vertices : 0");
    // A known blend factor passes through unchanged, and an unknown one becomes 0.
    EXPECT_EQ(prism::utils::Rendering::gl_blend_mode_from_BlendMode(776), 776);
    EXPECT_EQ(prism::utils::Rendering::gl_blend_mode_from_BlendMode(767), 0);
    EXPECT_EQ(prism::utils::Rendering::get_elements_for_type(4, 7), 1);
    EXPECT_DOUBLE_EQ(prism::utils::Rendering::fovx_to_y(90, 1), 90);
}

TEST(Shader, ReloadTakesTheBuiltInSourcesAndFailsWithItsLog) {
    RenderRig rig;
    // The promise queue is static. It is emptied here and at the end so that callbacks from one
    // test cannot run in another.
    kiln::api::Promises::reset();
    // Starts a reload and steps the promise queue until it has settled. The callbacks write to a
    // local by reference, so they must run before this lambda returns; ten steps are the room
    // given for that. The result is the resolved value, or a text beginning with "rejected: ".
    auto run = [](const std::shared_ptr<Shader>& s) {
        Dynamic outcome;
        s->reload()->then([&](const Dynamic& v) { outcome = v; },
                          [&](const Dynamic& why) { outcome = Dynamic("rejected: " + kiln::api::text_of(why)); });
        for (int i = 0; i < 10; ++i) kiln::api::Promises::step();
        return outcome;
    };
    auto s = Resource::make<Shader>(Dynamic::map({{"id", "s"}, {"vert_id", "default"}, {"frag_id", "textured"}}));
    EXPECT_EQ(run(s).as<Shader>(), s) << "no asset is needed";
    EXPECT_EQ(s->get_state(), zoro::resource::ResourceState::loaded);
    EXPECT_EQ(s->frag_source, rig.renderer->shaders.textured.frag);

    // Answering 0 to every query fails the link and reports an empty log. The compile hooks stay
    // as the rig set them, so the failure comes from linking alone.
    rig.fake.rec().hooks.GetProgramiv = [](GLuint, GLenum, GLint* v) { *v = 0; };
    auto broken = Resource::make<Shader>(Dynamic::map({{"id", "b"}, {"vert_id", "default"}, {"frag_id", "default"}}));
    const Dynamic outcome = run(broken);
    EXPECT_EQ(broken->get_state(), zoro::resource::ResourceState::failed);
    // The rejection carries the shader's id, while the link message itself is found in the
    // shader's log.
    EXPECT_NE(outcome.to_string().find("`b` failed to create :"), std::string::npos) << outcome.to_string();
    EXPECT_NE(broken->log.find("\tFailed to link shader program:"), std::string::npos);
    kiln::api::Promises::reset();
}
