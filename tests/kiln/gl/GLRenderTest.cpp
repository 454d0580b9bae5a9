// The OpenGL binding on a real context: a hidden window with a compatibility
// context, shaders in the renderer's style, a texture upload, drawing into a
// framebuffer and reading the pixels back.

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "kiln/common/buffers/TypedArray.h"
#include "kiln/gl/GL_FFI.h"

using namespace kiln::api::buffers;
using GL = kiln::modules::opengl::native::GL_FFI;
using kiln::modules::opengl::native::GLProgram;
using kiln::modules::opengl::native::GLShader;

namespace {

// The attribute names are repeated in default_program and the uniform names in the tests, so a
// rename has to be made in both places. The two varyings must also match the fragment shader by
// name and type.
const char* const kVertexShader = R"(
attribute vec3 vertexPosition;
attribute vec2 vertexTCoord;
attribute vec4 vertexColor;
uniform mat4 projectionMatrix;
uniform mat4 modelViewMatrix;
varying vec2 tcoord;
varying vec4 color;
void main() {
    gl_Position = projectionMatrix * modelViewMatrix * vec4(vertexPosition, 1.0);
    tcoord = vertexTCoord;
    color = vertexColor;
}
)";

// A tint of 1, 1, 1 with white vertex colours leaves the texel unchanged, which lets the drawing
// test compare exact bytes. The tint does not touch alpha.
const char* const kFragmentShader = R"(
uniform sampler2D tex0;
uniform vec3 tint;
varying vec2 tcoord;
varying vec4 color;
void main() {
    gl_FragColor = texture2D(tex0, tcoord) * color * vec4(tint, 1.0);
}
)";

// The tests share one window and one context, so GL state left by one is seen by the next. That is
// why each test unbinds and deletes what it made.
class GLContext : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads these attributes when the window and context are created, so they have to be
        // set first. The shaders have no #version line and use attribute, varying and
        // gl_FragColor, which a 2.1 compatibility context accepts.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window_ = SDL_CreateWindow("gl test", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        // SDL also makes the new context current, and glewInit needs a current context to resolve
        // entry points.
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        // Has to be set before glewInit, which then tries to resolve entry points even where the
        // driver does not advertise the extension.
        glewExperimental = GL_TRUE;
        GLenum status = glewInit();
        // A GLEW built for GLX may not know the display of another platform
        // layer; the entry points it resolved are what matters.
        ASSERT_TRUE(status == GLEW_OK || status == GLEW_ERROR_NO_GLX_DISPLAY) << glewGetErrorString(status);
        // Initialising GLEW can leave an error behind. Draining it here keeps it out of the first
        // getError check of a test.
        while (glGetError() != GL_NO_ERROR) {}
    }
    // The window and its context live until the process ends: torn down after
    // a draw, the software driver leaves allocations whose stacks the leak
    // checker cannot trace back to the driver it suppresses.
    static GLShader compile(int type, const char* source) {
        GLShader shader = GL::createShader(type);
        GL::shaderSource(shader, source);
        GL::compileShader(shader);
        // A failed compile is reported with its log and the shader is still returned, because a
        // fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(GL::getShaderParameter(shader, GL::COMPILE_STATUS), 1) << GL::getShaderInfoLog(shader).value_or("");
        return shader;
    }

    // The renderer's default-style program with fixed attribute locations.
    static GLProgram default_program() {
        GLProgram program = GL::createProgram();
        GL::attachShader(program, compile(GL::VERTEX_SHADER, kVertexShader));
        GL::attachShader(program, compile(GL::FRAGMENT_SHADER, kFragmentShader));
        // Attribute bindings take effect at the next link, so they come before linkProgram. The
        // numbers 0, 1 and 2 are the ones the drawing test passes to vertexAttribPointer.
        GL::bindAttribLocation(program, 0, "vertexPosition");
        GL::bindAttribLocation(program, 1, "vertexTCoord");
        GL::bindAttribLocation(program, 2, "vertexColor");
        GL::linkProgram(program);
        EXPECT_EQ(GL::getProgramParameter(program, GL::LINK_STATUS), 1) << GL::getProgramInfoLog(program).value_or("");
        return program;
    }

    // OpenGL reads the 16 values column by column, so elements 12 to 14 hold the translation.
    static Float32Array identity() { return Float32Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }

    static SDL_Window* window_;
    static SDL_GLContext context_;
};

SDL_Window* GLContext::window_ = nullptr;
SDL_GLContext GLContext::context_ = nullptr;

}  // namespace

TEST_F(GLContext, ShadersCompileLinkAndTakeUniforms) {
    GLProgram program = default_program();
    EXPECT_EQ(GL::getAttachedShaders(program).size(), 2u);
    EXPECT_EQ(GL::getAttribLocation(program, "vertexColor"), 2);
    EXPECT_EQ(GL::getAttribLocation(program, "missing"), -1);
    EXPECT_EQ(GL::getUniformLocation(program, "missing"), base::Dynamic(-1));

    // The uniform setters below act on the program in use, so this has to come before them.
    GL::useProgram(program);
    base::Dynamic projection = GL::getUniformLocation(program, "projectionMatrix");
    base::Dynamic tint = GL::getUniformLocation(program, "tint");
    base::Dynamic sampler = GL::getUniformLocation(program, "tex0");
    ASSERT_TRUE(projection.is_int());
    Float32Array m = identity();
    m.put(12, 0.5);  // a translation, so the element order shows
    GL::uniformMatrix4fv(projection, false, m);
    GL::uniform3f(tint, 0.25, 0.5, 1);
    GL::uniform1i(sampler, 0);
    GL::uniform1f(GL::getUniformLocation(program, "missing"), 3);  // ignored by the GL
    EXPECT_EQ(GL::getError(), GL::NO_ERROR);

    // The shape of the result follows the uniform's type: sixteen numbers for a mat4, three for a
    // vec3, a plain integer for a sampler. Finding 0.5 at index 12 shows that the matrix went up
    // without being transposed.
    base::Dynamic read = GL::getUniform(program, projection);
    ASSERT_TRUE(read.is_array());
    ASSERT_EQ(read.size(), 16u);
    EXPECT_EQ(read.at(12), base::Dynamic(0.5));
    EXPECT_EQ(read.at(15), base::Dynamic(1.0));
    // These three values are exact in binary, so the text can be compared without a tolerance.
    EXPECT_EQ(GL::getUniform(program, tint).to_string(), "[0.25,0.5,1]");
    EXPECT_EQ(GL::getUniform(program, sampler), base::Dynamic(0));

    // The source reads back as given; the version text names the driver.
    EXPECT_EQ(GL::getShaderSource(GL::getAttachedShaders(program)[0]), std::string(kVertexShader));
    // Checks that the text begins with "/ "; a missing version becomes "" and fails.
    EXPECT_EQ(GL::versionString().value_or("").rfind("/ ", 0), 0u);
    // OpenGL only marks a program for deletion while it is in use, so it is released first;
    // otherwise isProgram could still be true.
    GL::useProgram(nullptr);
    GL::deleteProgram(program);
    EXPECT_FALSE(GL::isProgram(program));
}

TEST_F(GLContext, DrawsATextureIntoAFramebufferAndReadsItBack) {
    const int size = 4;
    // The target: a texture without contents behind a framebuffer.
    auto target = GL::createTexture();
    GL::bindTexture(GL::TEXTURE_2D, target);
    GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGBA, size, size, 0, GL::RGBA, GL::UNSIGNED_BYTE, nullptr);
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::NEAREST);
    auto framebuffer = GL::createFramebuffer();
    GL::bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    GL::framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, target, 0);
    // Fatal, because the pixel checks below mean nothing if the framebuffer cannot be drawn to.
    ASSERT_EQ(GL::checkFramebufferStatus(GL::FRAMEBUFFER), GL::FRAMEBUFFER_COMPLETE);

    // The source: 2x2 texels (red, green / blue, white), bottom row first,
    // uploaded from a view that starts 4 bytes into its bytes.
    auto bytes = base::Bytes::of({9, 9, 9, 9, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // Sixteen bytes are 2 * 2 texels of 4 channels. If the view's offset were ignored, the first
    // texel would be the four 9s.
    Uint8Array texels(bytes, 4, 16);
    auto source = GL::createTexture();
    GL::activeTexture(GL::TEXTURE0);
    // Binding the source takes the target off this unit, so the draw does not sample the texture
    // it is writing to. Unit 0 is also what the tex0 uniform is set to below.
    GL::bindTexture(GL::TEXTURE_2D, source);
    GL::pixelStorei(GL::UNPACK_ALIGNMENT, 1);
    GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGBA, 2, 2, 0, GL::RGBA, GL::UNSIGNED_BYTE, texels);
    // The default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and would not sample as uploaded. Nearest filtering also keeps neighbouring
    // texels from blending, which the exact comparison needs.
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::NEAREST);
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER, GL::NEAREST);
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_S, GL::CLAMP_TO_EDGE);
    EXPECT_EQ(GL::getTexParameter(GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER), base::Dynamic(GL::NEAREST));

    GLProgram program = default_program();
    GL::useProgram(program);
    // With both matrices the identity, vertex positions are already clip coordinates, so a quad
    // from -1 to 1 fills the viewport.
    GL::uniformMatrix4fv(GL::getUniformLocation(program, "projectionMatrix"), false, identity());
    GL::uniformMatrix4fv(GL::getUniformLocation(program, "modelViewMatrix"), false, identity());
    GL::uniform3f(GL::getUniformLocation(program, "tint"), 1, 1, 1);
    GL::uniform1i(GL::getUniformLocation(program, "tex0"), 0);

    // A quad over the whole target: position, texture coordinate, colour.
    Float32Array vertices({-1, -1, 0, 0, 0, 1, 1, 1, 1,  //
                           1,  -1, 0, 1, 0, 1, 1, 1, 1,  //
                           1,  1,  0, 1, 1, 1, 1, 1, 1,  //
                           -1, 1,  0, 0, 1, 1, 1, 1, 1});
    auto vbo = GL::createBuffer();
    GL::bindBuffer(GL::ARRAY_BUFFER, vbo);
    GL::bufferData(GL::ARRAY_BUFFER, nullptr, GL::STATIC_DRAW);
    GL::bufferData(GL::ARRAY_BUFFER, vertices, GL::DYNAMIC_DRAW);
    // The second upload replaces the empty store: 4 vertices * 9 floats * 4 bytes = 144.
    EXPECT_EQ(GL::getBufferParameter(GL::ARRAY_BUFFER, GL::BUFFER_SIZE), base::Dynamic(4 * 9 * 4));
    // One vertex is 36 bytes: three position floats, two for the texture coordinate and four for
    // colour. The coordinate therefore starts at 3 * 4 = 12 and the colour at 5 * 4 = 20.
    const int stride = 9 * 4;
    GL::vertexAttribPointer(0, 3, GL::FLOAT, false, stride, 0);
    GL::vertexAttribPointer(1, 2, GL::FLOAT, false, stride, 12);
    GL::vertexAttribPointer(2, 4, GL::FLOAT, false, stride, 20);
    for (int i = 0; i < 3; ++i) GL::enableVertexAttribArray(i);
    EXPECT_EQ(GL::getVertexAttribOffset(2, GL::VERTEX_ATTRIB_ARRAY_POINTER), 20);

    // Three unused indices first, so the draw starts at a byte offset.
    Uint16Array indices({7, 7, 7, 0, 1, 2, 0, 2, 3});
    auto ibo = GL::createBuffer();
    GL::bindBuffer(GL::ELEMENT_ARRAY_BUFFER, ibo);
    GL::bufferData(GL::ELEMENT_ARRAY_BUFFER, indices, GL::STATIC_DRAW);

    // The context starts with a viewport of the window's size, 32x32, which would stretch the quad
    // far beyond the 4x4 target.
    GL::viewport(0, 0, size, size);
    EXPECT_EQ(GL::getParameter(GL::VIEWPORT).to_string(), "[0,0,4,4]");
    GL::disable(GL::BLEND);
    // Clearing to alpha 0 makes a pixel the quad misses differ from all four expected colours,
    // which have alpha 255.
    GL::clearColor(0, 0, 0, 0);
    GL::clear(GL::COLOR_BUFFER_BIT);
    // The last argument counts bytes: three 16-bit indices are 6 bytes. The six indices from there
    // form two triangles sharing the diagonal from vertex 0 to vertex 2.
    GL::drawElements(GL::TRIANGLES, 6, GL::UNSIGNED_SHORT, 3 * 2);
    // OpenGL keeps an error until it is asked for, so this one check covers the calls since setup.
    EXPECT_EQ(GL::getError(), GL::NO_ERROR);

    Uint8Array pixels(size * size * 4);
    // A row is 4 * 4 = 16 bytes, already a multiple of 4, so no padding is written between rows.
    GL::pixelStorei(GL::PACK_ALIGNMENT, 4);
    GL::readPixels(0, 0, size, size, GL::RGBA, GL::UNSIGNED_BYTE, pixels);
    // Each texel covers a 2x2 block; rows come back bottom first.
    const int expected[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    // For x 3, y 1 the red byte is at (1 * 4 + 3) * 4 = 28, and the expected texel is [0][1],
    // green.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(pixels[(y * size + x) * 4 + c], expected[y / 2][x / 2][c]) << x << "," << y << " c" << c;

    // A sub-image replaces one texel; redraw and read one pixel back.
    Uint8Array black({0, 0, 0, 255});
    GL::bindTexture(GL::TEXTURE_2D, source);
    // Offset 1, 1 is the white texel, which covers pixels 2 to 3 on both axes, so the read at 3, 3
    // must turn from white to black. With blending off, the second draw overwrites the first
    // without a clear.
    GL::texSubImage2D(GL::TEXTURE_2D, 0, 1, 1, 1, 1, GL::RGBA, GL::UNSIGNED_BYTE, black);
    GL::drawElements(GL::TRIANGLES, 6, GL::UNSIGNED_SHORT, 3 * 2);
    Uint8Array corner(4);
    GL::readPixels(3, 3, 1, 1, GL::RGBA, GL::UNSIGNED_BYTE, corner);
    EXPECT_EQ(corner.toBytes()->vector(), (std::vector<std::uint8_t>{0, 0, 0, 255}));

    // A read into too small a view is refused rather than overrunning it.
    Uint8Array tiny(8);
    // The read needs 4 * 4 * 4 = 64 bytes and the view holds 8.
    EXPECT_THROW(GL::readPixels(0, 0, size, size, GL::RGBA, GL::UNSIGNED_BYTE, tiny), std::runtime_error);

    // Returns the shared context to no enabled arrays and no bound buffers before the objects are
    // deleted.
    for (int i = 0; i < 3; ++i) GL::disableVertexAttribArray(i);
    GL::bindBuffer(GL::ARRAY_BUFFER, nullptr);
    GL::bindBuffer(GL::ELEMENT_ARRAY_BUFFER, nullptr);
    GL::bindFramebuffer(GL::FRAMEBUFFER, nullptr);
    GL::deleteBuffer(vbo);
    GL::deleteBuffer(ibo);
    GL::deleteFramebuffer(framebuffer);
    GL::deleteTexture(source);
    GL::deleteTexture(target);
    GL::deleteProgram(program);
    EXPECT_FALSE(GL::isTexture(source));
    EXPECT_EQ(GL::getError(), GL::NO_ERROR);
}

TEST_F(GLContext, RenderbuffersAttachAsDepth) {
    auto color = GL::createRenderbuffer();
    auto depth = GL::createRenderbuffer();
    auto framebuffer = GL::createFramebuffer();
    GL::bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    // Storage goes to whichever renderbuffer is bound, so each one is bound, sized and attached
    // before the next. Both are 8x8.
    GL::bindRenderbuffer(GL::RENDERBUFFER, color);
    GL::renderbufferStorage(GL::RENDERBUFFER, GL::RGBA4, 8, 8);
    GL::framebufferRenderbuffer(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::RENDERBUFFER, color);
    GL::bindRenderbuffer(GL::RENDERBUFFER, depth);
    GL::renderbufferStorage(GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, 8, 8);
    GL::framebufferRenderbuffer(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, depth);
    EXPECT_EQ(GL::checkFramebufferStatus(GL::FRAMEBUFFER), GL::FRAMEBUFFER_COMPLETE);
    EXPECT_EQ(GL::getRenderbufferParameter(GL::RENDERBUFFER, GL::RENDERBUFFER_WIDTH), base::Dynamic(8));
    // Asks the framebuffer which object sits at its depth attachment; the answer has to be the id
    // of `depth`, not of `color`.
    EXPECT_EQ(GL::getFramebufferAttachmentParameter(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT,
                                                    GL::FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              base::Dynamic(depth->id));
    EXPECT_TRUE(GL::isRenderbuffer(depth));

    GL::enable(GL::DEPTH_TEST);
    EXPECT_TRUE(GL::isEnabled(GL::DEPTH_TEST));
    // No depth value is read back here; the getError at the end is what checks these calls.
    GL::clearDepth(0.5);
    GL::clear(GL::DEPTH_BUFFER_BIT);
    // Switched off again because the context outlives this test.
    GL::disable(GL::DEPTH_TEST);
    GL::bindFramebuffer(GL::FRAMEBUFFER, nullptr);
    GL::deleteFramebuffer(framebuffer);
    GL::deleteRenderbuffer(color);
    GL::deleteRenderbuffer(depth);
    EXPECT_FALSE(GL::isRenderbuffer(depth));
    EXPECT_EQ(GL::getError(), GL::NO_ERROR);
}
