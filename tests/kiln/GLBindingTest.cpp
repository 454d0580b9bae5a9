// The OpenGL binding from the engine-side operations down to the exact GL
// calls, against the recording fake.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kiln/common/Debug.h"
#include "kiln/common/Registry.h"
#include "kiln/common/buffers/TypedArray.h"
#include "kiln/fakes/gl/GLFake.h"
#include "kiln/gl/GL_FFI.h"
#include "kiln/gl/native/GLNatives.h"

using namespace kiln::api::buffers;
using GL = kiln::modules::opengl::native::GL_FFI;
using kiln::modules::opengl::native::GLBO;
using kiln::modules::opengl::native::GLFBO;
using kiln::modules::opengl::native::GLPO;
using kiln::modules::opengl::native::GLRBO;
using kiln::modules::opengl::native::GLSO;
using kiln::modules::opengl::native::GLTO;
namespace nat = kiln::native::gl;

namespace {

using Strings = std::vector<std::string>;

// One expectation: a label for failure messages, the binding call to make, and the full ordered
// list of GL calls it should leave in the recording. An empty gl list means the call must answer
// without touching GL.
struct Row {
    const char* what;
    std::function<void()> call;
    Strings gl;
};

// Runs each row on a fresh recording and compares the GL calls it made.
void check_rows(glfake::FakeGL& fake, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Only the recorded calls are cleared between rows. Hooks and buffer names set up by the
        // test stay in force for the whole table, and a row never sees the calls of the one before
        // it.
        fake.rec().calls.clear();
        row.call();
        // The whole list is compared, so an extra GL call fails a row just as a missing or wrong
        // one does. EXPECT lets the remaining rows run after a mismatch, with the label telling
        // them apart.
        EXPECT_EQ(fake.rec().gl_calls(), row.gl) << row.what;
    }
}

// Runs f and returns the text of the std::exception it threw, for tests that pin the exact
// message. A call that completes gives "no error", so an unexpected success shows up as a readable
// mismatch. Anything thrown that is not a std::exception passes through.
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Catches the native log's lines.
struct BindingLogCapture {
    // SDL takes a plain function pointer, so this is static and gets the capture back through the
    // user data pointer registered in the constructor. Category and priority are dropped; only the
    // message text is compared.
    static void out(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<BindingLogCapture*>(self)->lines.push_back(message);
    }
    BindingLogCapture() {
        // The current output function has to be read before it is replaced, or the destructor
        // would have nothing to restore. SDL keeps the address of this object from here on, so it
        // must stay where it was built until it is destroyed.
        SDL_LogGetOutputFunction(&saved_fn, &saved_data);
        SDL_LogSetOutputFunction(&BindingLogCapture::out, this);
    }
    // Puts the earlier output back, since SDL would otherwise go on calling out() with a pointer
    // to a dead object in later tests.
    ~BindingLogCapture() { SDL_LogSetOutputFunction(saved_fn, saved_data); }
    Strings lines;
    SDL_LogOutputFunction saved_fn = nullptr;
    void* saved_data = nullptr;
};

}  // namespace

TEST(GLBinding, OperationsReachTheGLWithTheirArguments) {
    glfake::FakeGL fake;
    auto verts = base::Bytes::alloc(200);
    // A named block makes recorded pointers readable and stable: an address 32 bytes into it
    // prints as "verts+32", so the expected strings below don't depend on where the memory was
    // allocated.
    fake.rec().name(*verts, "verts");
    // The view ends at byte 128 of a 200 byte block. Its offset and length both differ from the
    // block's, so a call that passed the whole buffer would record 200 and verts+0 instead of 96
    // and verts+32.
    Float32Array v(verts, 32, 24);  // 96 bytes from byte 32
    auto pixels = base::Bytes::alloc(16);
    fake.rec().name(*pixels, "pixels");
    Uint8Array rgba(pixels);
    auto matrices = base::Bytes::alloc(192);
    fake.rec().name(*matrices, "m");
    // 32 floats are two 4x4 matrices, 128 bytes from byte 64, which ends exactly at the block's
    // 192 bytes. uniformMatrix4fv must therefore report a count of 2.
    Float32Array two_mat4(matrices, 64, 32);
    // Eight floats make two 2x2 matrices, so the expected count is again 2, this time from four
    // floats per matrix.
    Float32Array mat2(matrices, 0, 8);
    // Ten floats hold three whole vec3 values with one float left over. uniform3fv must pass a
    // count of 3 and ignore the tenth float.
    Float32Array ten_floats(matrices, 0, 10);
    Int32Array ints(matrices, 64, 4);
    auto program = GLPO::fromInt(4);
    auto shader = GLSO::fromInt(5);
    auto texture = GLTO::fromInt(3);
    // Object ids come from the hooks: the createTexture and createShader rows expect handles
    // carrying 12 and 9, which shows that the id GL hands out reaches the handle.
    fake.rec().hooks.GenTextures = [](GLsizei, GLuint* out) { *out = 12; };
    fake.rec().hooks.CreateShader = [](GLenum) { return 9u; };

    check_rows(
        fake,
        {
            {"blendFunc", [] { GL::blendFunc(GL::SRC_ALPHA, GL::ONE_MINUS_SRC_ALPHA); }, {"glBlendFunc(770, 771)"}},
            {"clearColor as floats",
             [] { GL::clearColor(0.1, 0, 1, 0.5); },
             {"glClearColor(0.10000000149011612f, 0f, 1f, 0.5f)"}},
            {"clearDepth as a double", [] { GL::clearDepth(0.1); }, {"glClearDepth(0.1)"}},
            {"depthRange as doubles", [] { GL::depthRange(0.1, 0.9); }, {"glDepthRange(0.1, 0.9)"}},
            {"blendColor as floats",
             [] { GL::blendColor(0.25, 0.5, 0.75, 1); },
             {"glBlendColor(0.25f, 0.5f, 0.75f, 1f)"}},
            {"colorMask", [] { GL::colorMask(true, false, true, false); }, {"glColorMask(1, 0, 1, 0)"}},
            {"stencilMask all bits", [] { GL::stencilMask(-1); }, {"glStencilMask(4294967295)"}},
            {"stencilFuncSeparate",
             [] { GL::stencilFuncSeparate(GL::FRONT, GL::EQUAL, 1, 255); },
             {"glStencilFuncSeparate(1028, 514, 1, 255)"}},
            {"enable", [] { GL::enable(GL::BLEND); }, {"glEnable(3042)"}},
            {"viewport", [] { GL::viewport(0, 0, 640, 480); }, {"glViewport(0, 0, 640, 480)"}},
            {"sampleCoverage", [] { GL::sampleCoverage(0.5, true); }, {"glSampleCoverage(0.5f, 1)"}},
            {"drawArrays", [] { GL::drawArrays(GL::TRIANGLES, 3, 6); }, {"glDrawArrays(4, 3, 6)"}},
            {"drawElements offset as pointer",
             [] { GL::drawElements(GL::TRIANGLES, 6, GL::UNSIGNED_SHORT, 12); },
             {"glDrawElements(4, 6, 5123, ptr(12))"}},
            {"bufferData from the view's offset",
             [&] { GL::bufferData(GL::ARRAY_BUFFER, v, GL::DYNAMIC_DRAW); },
             {"glBufferData(34962, 96, verts+32, 35048)"}},
            {"bufferData without a view",
             [] { GL::bufferData(GL::ARRAY_BUFFER, nullptr, GL::STATIC_DRAW); },
             {"glBufferData(34962, 0, null, 35044)"}},
            {"bufferSubData",
             [&] { GL::bufferSubData(GL::ARRAY_BUFFER, 16, v); },
             {"glBufferSubData(34962, 16, 96, verts+32)"}},
            {"vertexAttribPointer",
             [] { GL::vertexAttribPointer(1, 2, GL::FLOAT, false, 32, 8); },
             {"glVertexAttribPointer(1, 2, 5126, 0, 32, ptr(8))"}},
            {"texImage2D with pixels",
             [&] { GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGBA, 2, 2, 0, GL::RGBA, GL::UNSIGNED_BYTE, rgba); },
             {"glTexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, pixels+0)"}},
            {"texImage2D without pixels",
             [] { GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGBA, 64, 64, 0, GL::RGBA, GL::UNSIGNED_BYTE, nullptr); },
             {"glTexImage2D(3553, 0, 6408, 64, 64, 0, 6408, 5121, null)"}},
            {"texSubImage2D",
             [&] {
                 // The subarray covers bytes 8 to 16, exactly the two RGBA pixels of a 1x2 region.
                 // The recorded pixels+8 shows that the offset of a subarray is added to the
                 // pointer.
                 GL::texSubImage2D(GL::TEXTURE_2D, 0, 1, 1, 1, 2, GL::RGBA, GL::UNSIGNED_BYTE, rgba.subarray(8, 16));
             },
             {"glTexSubImage2D(3553, 0, 1, 1, 1, 2, 6408, 5121, pixels+8)"}},
            {"texParameteri through the float call",
             [] { GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::LINEAR); },
             {"glTexParameterf(3553, 10241, 9729f)"}},
            {"compressedTexImage2D without data",
             [] { GL::compressedTexImage2D(GL::TEXTURE_2D, 0, 0x83F1, 4, 4, 0, nullptr); },
             {"glCompressedTexImage2D(3553, 0, 33777, 4, 4, 0, 0, null)"}},
            {"compressedTexImage2D with data",
             [&] { GL::compressedTexImage2D(GL::TEXTURE_2D, 0, 0x83F1, 4, 4, 0, rgba); },
             {"glCompressedTexImage2D(3553, 0, 33777, 4, 4, 0, 16, pixels+0)"}},
            {"readPixels into the view",
             [&] { GL::readPixels(0, 0, 2, 2, GL::RGBA, GL::UNSIGNED_BYTE, rgba); },
             {"glReadPixels(0, 0, 2, 2, 6408, 5121, pixels+0)"}},
            {"generateMipmap", [] { GL::generateMipmap(GL::TEXTURE_2D); }, {"glGenerateMipmap(3553)"}},
            {"uniform4f", [] { GL::uniform4f(7, 1, 2, 3, 4); }, {"glUniform4f(7, 1f, 2f, 3f, 4f)"}},
            {"uniform1i", [] { GL::uniform1i(2, 0); }, {"glUniform1i(2, 0)"}},
            {"uniform1f at a missing location", [] { GL::uniform1f(nullptr, 1); }, {"glUniform1f(-1, 1f)"}},
            {"uniform3fv drops the remainder", [&] { GL::uniform3fv(3, ten_floats); }, {"glUniform3fv(3, 3, m+0)"}},
            {"uniform4iv", [&] { GL::uniform4iv(3, ints); }, {"glUniform4iv(3, 1, m+64)"}},
            {"uniformMatrix4fv of two matrices",
             [&] { GL::uniformMatrix4fv(1, false, two_mat4); },
             {"glUniformMatrix4fv(1, 2, 0, m+64)"}},
            {"uniformMatrix2fv", [&] { GL::uniformMatrix2fv(1, true, mat2); }, {"glUniformMatrix2fv(1, 2, 1, m+0)"}},
            {"uniformMatrix3fv without a view",
             [] { GL::uniformMatrix3fv(1, false, nullptr); },
             {"glUniformMatrix3fv(1, 0, 0, null)"}},
            {"vertexAttrib2fv from the view's offset",
             [&] { GL::vertexAttrib2fv(0, two_mat4); },
             {"glVertexAttrib2fv(0, m+64)"}},
            {"createTexture", [] { EXPECT_EQ(GL::createTexture()->id, 12); }, {"glGenTextures(1, out)"}},
            {"createShader", [] { EXPECT_EQ(GL::createShader(GL::VERTEX_SHADER)->id, 9); }, {"glCreateShader(35633)"}},
            {"bindTexture", [&] { GL::bindTexture(GL::TEXTURE_2D, texture); }, {"glBindTexture(3553, 3)"}},
            {"bindTexture null unbinds", [] { GL::bindTexture(GL::TEXTURE_2D, nullptr); }, {"glBindTexture(3553, 0)"}},
            {"useProgram null", [] { GL::useProgram(nullptr); }, {"glUseProgram(0)"}},
            {"shaderSource",
             [&] { GL::shaderSource(shader, "void main() {}"); },
             {"glShaderSource(5, 1, \"void main() {}\", null)"}},
            {"attachShader", [&] { GL::attachShader(program, shader); }, {"glAttachShader(4, 5)"}},
            {"bindAttribLocation",
             [&] { GL::bindAttribLocation(program, 0, "position"); },
             {"glBindAttribLocation(4, 0, \"position\")"}},
            {"framebufferTexture2D",
             [&] { GL::framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, texture, 0); },
             {"glFramebufferTexture2D(36160, 36064, 3553, 3, 0)"}},
            {"bindFramebuffer null",
             [] { GL::bindFramebuffer(GL::FRAMEBUFFER, nullptr); },
             {"glBindFramebuffer(36160, 0)"}},
            {"deleteTexture", [&] { GL::deleteTexture(GLTO::fromInt(3)); }, {"glDeleteTextures(1, [3])"}},
            {"isTexture asks for a live handle", [&] { GL::isTexture(texture); }, {"glIsTexture(3)"}},
            {"isTexture of null, 0 and deleted handles asks nothing",
             [] {
                 auto gone = GLTO::fromInt(8);
                 // The id is still a plausible 8 when the handle is made, so the false answer
                 // below has to come from the handle being marked invalid and not from asking GL.
                 gone->set_invalidated(true);
                 EXPECT_FALSE(GL::isTexture(nullptr));
                 EXPECT_FALSE(GL::isTexture(GLTO::fromInt(0)));
                 EXPECT_FALSE(GL::isTexture(gone));
             },
             {}},
            {"getExtension answers null", [] { EXPECT_TRUE(GL::getExtension("OES_x").is_null()); }, {}},
            {"getShaderPrecisionFormat answers null",
             [] { EXPECT_TRUE(GL::getShaderPrecisionFormat(GL::FRAGMENT_SHADER, GL::HIGH_FLOAT).is_null()); },
             {}},
        });
    // Relies on the attachShader row above having run: besides calling GL, it records the shader
    // in the program's own list, and this reads that list back.
    EXPECT_EQ(GL::getAttachedShaders(program).size(), 1u);
}

// Every range check has to come before the GL call it guards, because GL receives a bare pointer
// and cannot tell where the bytes end. Each bad call must throw and leave the recording empty.
TEST(GLBinding, OutOfRangeDataFailsBeforeAnyGLCall) {
    glfake::FakeGL fake;
    auto bytes = base::Bytes::alloc(16);
    Uint8Array small(bytes, 0, 8);
    // The view starts at byte 8 and then claims 12 bytes, so it would end at 20 in a block of 16.
    // byteLength can be written after the view is made, so checks at construction alone are not
    // enough and each call must check again.
    auto moved = ArrayBufferView::make(0, 4);
    moved->initBuffer(bytes, 8, 8);
    moved->byteLength = 12;  // written by name, past the end of the bytes
    // A negative length would pass a naive "offset plus length fits" test, since 0 - 4 is less
    // than 16, so it needs a check of its own.
    auto negative = ArrayBufferView::make(0, 4);
    negative->initBuffer(bytes);
    negative->byteLength = -4;
    Float32Array two(2);

    struct Bad {
        const char* what;
        std::function<void()> call;
    };
    // The sizes are worked out from the arguments. A 2x2 RGBA upload needs 16 bytes and small has
    // 8; vertexAttrib4fv needs four floats and two has 2; the text "abc" read from byte 1 for 3
    // bytes would end at 4. The rows that call nat directly reach combinations of null data with
    // an offset or length.
    const Bad bad[] = {
        {"bufferData past the bytes", [&] { GL::bufferData(GL::ARRAY_BUFFER, moved, GL::STATIC_DRAW); }},
        {"bufferData negative length", [&] { GL::bufferData(GL::ARRAY_BUFFER, negative, GL::STATIC_DRAW); }},
        {"bufferSubData past the bytes", [&] { GL::bufferSubData(GL::ARRAY_BUFFER, 0, moved); }},
        {"bufferSubData negative destination", [&] { GL::bufferSubData(GL::ARRAY_BUFFER, -1, small); }},
        {"texImage2D with too few pixels",
         [&] { GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGBA, 2, 2, 0, GL::RGBA, GL::UNSIGNED_BYTE, small); }},
        {"texImage2D rows padded to the alignment",
         [&] { GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGB, 1, 3, 0, GL::RGB, GL::UNSIGNED_BYTE, small); }},
        {"texSubImage2D without pixels",
         [] { GL::texSubImage2D(GL::TEXTURE_2D, 0, 0, 0, 2, 2, GL::RGBA, GL::UNSIGNED_BYTE, nullptr); }},
        {"texImage2D negative size",
         [&] { GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGBA, -2, 2, 0, GL::RGBA, GL::UNSIGNED_BYTE, small); }},
        {"readPixels with too small a view", [&] { GL::readPixels(0, 0, 2, 2, GL::RGBA, GL::UNSIGNED_BYTE, small); }},
        {"readPixels with an unknown type", [&] { GL::readPixels(0, 0, 1, 1, GL::RGBA, 0x1234, small); }},
        {"uniformMatrix4fv past the bytes", [&] { GL::uniformMatrix4fv(0, false, moved); }},
        {"vertexAttrib4fv with two floats", [&] { GL::vertexAttrib4fv(0, two); }},
        {"vertexAttrib2fv without data", [] { GL::vertexAttrib2fv(0, nullptr); }},
        {"vertexAttribPointer negative offset", [] { GL::vertexAttribPointer(0, 2, GL::FLOAT, false, 0, -4); }},
        {"drawElements negative offset", [] { GL::drawElements(GL::TRIANGLES, 3, GL::UNSIGNED_SHORT, -2); }},
        {"uniform1fv with an offset and no data", [] { nat::kiln_gl_uniform1fv(0, nullptr, 4, 4); }},
        {"uniform1fv with a length and no data", [] { nat::kiln_gl_uniform1fv(0, nullptr, 0, 8); }},
        {"text data shorter than its range",
         [] { nat::kiln_gl_buffer_data(GL::ARRAY_BUFFER, "abc", 1, 3, GL::STATIC_DRAW); }},
    };
    for (const Bad& b : bad) {
        // Starting from an empty recording is what gives the second expectation its meaning:
        // whatever is in the list afterwards was sent by this call before it threw.
        fake.rec().calls.clear();
        EXPECT_THROW(b.call(), std::runtime_error) << b.what;
        EXPECT_EQ(fake.rec().gl_calls(), Strings{}) << b.what;
    }
    // A read into a missing view has its own message, compared word for word, so changing the text
    // breaks this test.
    EXPECT_EQ(error_of([] { GL::readPixels(0, 0, 1, 1, GL::RGBA, GL::UNSIGNED_BYTE, nullptr); }),
              "to_bytes_rw, invalid byte data! since it's rw version, this is likely to explode on returning NULL");
    // The block is still all zero, which shows that none of the rejected calls, the readPixels
    // ones above all, wrote into it.
    EXPECT_EQ(bytes->vector(), std::vector<std::uint8_t>(16, 0));

    // At the limits the calls go through: 1x3 RGB rows padded to 4 bytes need 11.
    Uint8Array eleven(bytes, 0, 11);
    fake.rec().calls.clear();
    // Each 3 byte row is padded to 4 except the last, so the need is 4 + 4 + 3 = 11 bytes and not
    // 12. A check that padded the last row too would wrongly refuse this view.
    GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGB, 1, 3, 0, GL::RGB, GL::UNSIGNED_BYTE, eleven);
    EXPECT_EQ(fake.rec().gl_calls().size(), 1u);
}

TEST(GLBinding, ParameterQueriesAnswerByGroup) {
    glfake::FakeGL fake;
    // Four values are written whatever is asked for, so the binding must provide room for four,
    // and the number of values in the answer shows how many it takes for that parameter.
    fake.rec().hooks.GetIntegerv = [](GLenum, GLint* v) {
        for (int i = 0; i < 4; ++i) v[i] = 10 + i;
    };
    // Starts at 0.5 so that the fractions show in the answer. A float parameter read through the
    // integer query would give 10, 11 and so on instead.
    fake.rec().hooks.GetFloatv = [](GLenum, GLfloat* v) {
        for (int i = 0; i < 4; ++i) v[i] = 0.5f + i;
    };
    fake.rec().hooks.GetString = [](GLenum) { return reinterpret_cast<const GLubyte*>("Mesa"); };
    struct Case {
        int pname;
        std::string answer;
        Strings gl;
    };
    // The same hooks serve every row, so the answer depends on the group the binding puts pname
    // in: four or two integers, four or two floats, a string, or a single integer. The last two
    // rows answer null and must not query GL at all.
    const Case cases[] = {
        {GL::VIEWPORT, "[10,11,12,13]", {"glGetIntegerv(2978, out)"}},
        {GL::MAX_VIEWPORT_DIMS, "[10,11]", {"glGetIntegerv(3386, out)"}},
        {GL::DEPTH_RANGE, "[0.5,1.5]", {"glGetFloatv(2928, out)"}},
        {GL::BLEND_COLOR, "[0.5,1.5,2.5,3.5]", {"glGetFloatv(32773, out)"}},
        {GL::VENDOR, "Mesa", {"glGetString(7936)"}},
        {GL::MAX_TEXTURE_SIZE, "10", {"glGetIntegerv(3379, out)"}},
        {GL::SHADING_LANGUAGE_VERSION, "10", {"glGetIntegerv(35724, out)"}},
        {0, "null", {}},
        {GL::MAX_VARYING_VECTORS, "null", {}},
    };
    for (const Case& c : cases) {
        fake.rec().calls.clear();
        EXPECT_EQ(GL::getParameter(c.pname).to_string(), c.answer) << c.pname;
        EXPECT_EQ(fake.rec().calls, c.gl) << c.pname;
    }
}

TEST(GLBinding, TextQueries) {
    glfake::FakeGL fake;
    fake.rec().hooks.GetString = [](GLenum name) -> const GLubyte* {
        // GL_RENDERER falls through to a null string here. versionString has to print the word
        // "null" in its place, as building text from a null char pointer would be undefined
        // behaviour.
        const char* s = name == GL_VERSION                    ? "2.1 Mesa"
                        : name == GL_SHADING_LANGUAGE_VERSION ? "1.20"
                        : name == GL_VENDOR                   ? "Kiln"
                                                              : nullptr;
        return reinterpret_cast<const GLubyte*>(s);
    };
    EXPECT_EQ(GL::versionString(), "/ 2.1 Mesa / 1.20 / GL renderer version null / Kiln /");

    struct Split {
        const char* text;
        const char* words;
    };
    // The text is split at single spaces: two spaces in a row give an empty word between them and
    // a leading space gives an empty first word, but one trailing space adds nothing, and empty
    // text gives an empty list instead of a list with one empty word.
    for (Split s : {Split{"A B C", R"(["A","B","C"])"}, Split{"A  B", R"(["A","","B"])"}, Split{" A", R"(["","A"])"},
                    Split{"A B ", R"(["A","B"])"}, Split{"", "[]"}}) {
        // The lambda holds s by reference, and s is a new object on each pass, so the hook is
        // installed again inside the loop.
        fake.rec().hooks.GetString = [&](GLenum) { return reinterpret_cast<const GLubyte*>(s.text); };
        base::Dynamic first = GL::getSupportedExtensions();
        base::Dynamic second = GL::getSupportedExtensions();
        EXPECT_EQ(first.to_string(), s.words) << '"' << s.text << '"';
        // Changes the first list after both were fetched. If the binding kept one list and handed
        // it out twice, "extra" would appear in the second as well.
        first.push("extra");
        EXPECT_EQ(second.to_string(), s.words) << "two calls share a list";
    }

    // Logs: the buffer is cut to its last byte; a source of length 0 is null.
    fake.rec().hooks.GetShaderInfoLog = [](GLuint, GLsizei size, GLsizei*, GLchar* log) {
        // The source is longer than the buffer and the copy fills all size bytes without a
        // terminating zero, so the text can only end where the binding itself puts the zero.
        std::string long_log(2000, 'x');
        std::memcpy(log, long_log.data(), static_cast<std::size_t>(size));
    };
    EXPECT_EQ(GL::getShaderInfoLog(GLSO::fromInt(1))->size(), 1023u);
    // Must run before the GetShaderiv hook is set below: without it the reported source length
    // stays 0, and the answer is no string at all, not an empty one.
    EXPECT_EQ(GL::getShaderSource(GLSO::fromInt(1)), std::nullopt);
    // A length of 5 counts "abcd" and its terminator. The binding asks for one byte more than
    // that, hence the 6 checked in the next hook, and the result still ends at the first zero,
    // giving four characters.
    fake.rec().hooks.GetShaderiv = [](GLuint, GLenum, GLint* v) { *v = 5; };
    fake.rec().hooks.GetShaderSource = [](GLuint, GLsizei size, GLsizei*, GLchar* text) {
        EXPECT_EQ(size, 6);
        std::memcpy(text, "abcd", 5);
    };
    EXPECT_EQ(GL::getShaderSource(GLSO::fromInt(1)), "abcd");
}

// getUniform is given a location, but GL reports a uniform's type by index. The binding has to
// walk the active uniforms, look up the location of each, array elements included, and use the
// type of the one that matches. The locations here are chosen to differ from the indices so that
// mixing them up fails.
TEST(GLBinding, UniformsAreFoundByLocationNotByIndex) {
    glfake::FakeGL fake;
    // Two active uniforms: index 0 "scale" (float) at location 7, index 1
    // "tint[0]" (vec3, two elements) at locations 3 and 4.
    fake.rec().hooks.GetProgramiv = [](GLuint, GLenum pname, GLint* v) {
        // Other parameters leave *v untouched, so the binding's own initial value stands for them.
        if (pname == GL_ACTIVE_UNIFORMS) *v = 2;
    };
    fake.rec().hooks.GetActiveUniform = [](GLuint, GLuint index, GLsizei, GLsizei*, GLint* size, GLenum* type,
                                           GLchar* name) {
        std::strcpy(name, index == 0 ? "scale" : "tint[0]");
        *size = index == 0 ? 1 : 2;
        *type = index == 0 ? GL_FLOAT : GL_FLOAT_VEC3;
    };
    fake.rec().hooks.GetUniformLocation = [](GLuint, const GLchar* name) -> GLint {
        std::string n(name);
        // Only the two elements of tint resolve; any other name, such as "tint[2]", gets -1, as in
        // GL for a name that is not an active uniform.
        return n == "scale" ? 7 : n == "tint[0]" ? 3 : n == "tint[1]" ? 4 : -1;
    };
    fake.rec().hooks.GetUniformfv = [](GLuint, GLint location, GLfloat* v) {
        // The values start at the location asked for, so the answer reveals which location was
        // read. Three floats are written even for the single float "scale", of which only the
        // first is returned.
        for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(location + i);
    };
    auto program = GLPO::fromInt(1);
    EXPECT_EQ(GL::getUniform(program, 7).to_string(), "7");
    // Location 4 is tint[1], which is not listed as an active uniform of its own. It is found by
    // expanding tint[0] to its two elements, and its vec3 type gives three values: 4, 5 and 6.
    EXPECT_EQ(GL::getUniform(program, 4).to_string(), "[4,5,6]");
    // Index 0 exists but no uniform lives at location 0, so the answer is null.
    EXPECT_TRUE(GL::getUniform(program, 0).is_null());
    EXPECT_TRUE(GL::getUniform(program, GL::getUniformLocation(program, "missing")).is_null());

    EXPECT_EQ(GL::getUniformLocation(program, "scale"), base::Dynamic(7));
    EXPECT_EQ(GL::getUniformLocation(program, "missing"), base::Dynamic(-1));
    fake.rec().calls.clear();
    // A missing uniform's -1 is passed on unchanged, because GL silently ignores uniform calls at
    // location -1. Only the last call is compared, as the location lookup is recorded too.
    GL::uniform2f(GL::getUniformLocation(program, "missing"), 1, 2);
    EXPECT_EQ(fake.rec().calls.back(), "glUniform2f(-1, 1f, 2f)");

    // Unlike getUniform, this takes an index: 1 is tint, although no uniform has location 1.
    base::Dynamic record = GL::getActiveUniform(program, 1);
    EXPECT_EQ(record.get("size"), base::Dynamic(2));
    EXPECT_EQ(record.get("type"), base::Dynamic(GL_FLOAT_VEC3));
    EXPECT_EQ(record.get("name"), base::Dynamic("tint[0]"));

    // A query that writes several values writes into room for them.
    fake.rec().hooks.GetVertexAttribiv = [](GLuint, GLenum, GLint* v) {
        for (int i = 0; i < 4; ++i) v[i] = 20 + i;
    };
    // The hook wrote 20 to 23, but only the first value is returned.
    EXPECT_EQ(GL::getVertexAttrib(0, 0x8626).to_string(), "20");
    // With a buffer bound, GL stores the attribute's byte offset as a pointer, so the binding
    // turns the pointer back into the integer 24.
    fake.rec().hooks.GetVertexAttribPointerv = [](GLuint, GLenum, void** p) { *p = reinterpret_cast<void*>(24); };
    EXPECT_EQ(GL::getVertexAttribOffset(0, GL::VERTEX_ATTRIB_ARRAY_POINTER), 24);
}

// With the extension absent, each of these calls must return a zero or false answer and send
// nothing to GL, since the driver may have no such functions to call.
TEST(GLBinding, FramebufferCallsNeedTheExtension) {
    glfake::FakeGL fake;
    fake.rec().framebuffer_object = false;
    BindingLogCapture log;
    EXPECT_EQ(GL::createFramebuffer()->id, 0);
    // Checked right here because createFramebuffer is the one call in this test that fails without
    // a log line. The four calls after it each log one, in call order.
    EXPECT_EQ(log.lines, Strings{});
    EXPECT_EQ(GL::createRenderbuffer()->id, 0);
    EXPECT_EQ(GL::checkFramebufferStatus(GL::FRAMEBUFFER), 0);
    GL::bindFramebuffer(GL::FRAMEBUFFER, GLFBO::fromInt(2));
    EXPECT_FALSE(GL::isRenderbuffer(GLRBO::fromInt(2)));
    EXPECT_EQ(log.lines, (Strings{"kiln / framebuffer object extension not found. / GenRenderbuffers",
                                  "kiln / framebuffer object extension not found. / CheckFramebufferStatus",
                                  "kiln / framebuffer object extension not found. / BindFramebuffer",
                                  "kiln / framebuffer object extension not found. / IsRenderbuffer"}));
    EXPECT_EQ(fake.rec().calls, Strings{});
    // generateMipmap does not depend on the framebuffer_object switch and still reaches GL while
    // it is off.
    GL::generateMipmap(GL::TEXTURE_2D);
    EXPECT_EQ(fake.rec().calls, Strings{"glGenerateMipmap(3553)"});

    // The switch is looked at on each call, so turning it on takes effect at once with the same
    // fake.
    fake.rec().framebuffer_object = true;
    fake.rec().hooks.CheckFramebufferStatus = [](GLenum) { return static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE); };
    EXPECT_EQ(GL::checkFramebufferStatus(GL::FRAMEBUFFER), GL::FRAMEBUFFER_COMPLETE);
}

TEST(GLBinding, HandlesCarryTheObjectsLife) {
    glfake::FakeGL fake;
    auto program = GL::createProgram();
    auto other = GL::createProgram();
    auto shader = GLSO::fromInt(5);
    GL::attachShader(program, shader);
    // The program's list is a record of attach calls, not a set: the same shader goes in twice,
    // and detachShader takes no entry out, which leaves two.
    GL::attachShader(program, shader);
    GL::detachShader(program, shader);
    // This is a reference to the program's own list, not a copy. Clearing it below empties
    // program->shaders, so a caller that wants to keep or edit the result must copy it first.
    auto& list = GL::getAttachedShaders(program);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(GL::getAttachedShaders(other).empty());
    list.clear();
    EXPECT_TRUE(program->shaders.empty());

    auto texture = GLTO::fromInt(5);
    // Two handles with the same id are separate objects. Deleting through one sets its id to -1
    // and marks it invalid, while the twin knows nothing of it and keeps 5.
    auto twin = GLTO::fromInt(5);
    EXPECT_EQ(texture->toString(), "GLTexture(5)");
    GL::deleteTexture(texture);
    EXPECT_EQ(texture->toString(), "GLTexture(-1)");
    EXPECT_TRUE(texture->get_invalidated());
    EXPECT_EQ(twin->id, 5);

    auto fresh = GLBO::fromInt(3);
    // Writing the field by name drops the id to -1 even when the value written is false, while the
    // flag itself takes the written value. The two can therefore disagree.
    fresh->set_field("invalidated", false);
    EXPECT_EQ(fresh->id, -1);
    EXPECT_FALSE(fresh->get_invalidated());

    EXPECT_EQ(kiln::modules::opengl::native::GLObject(7).toString(), "GLObject(7)");
    EXPECT_EQ(GLPO::fromInt(1)->toString(), "GLProgram(1)");
    EXPECT_EQ(GLRBO::fromInt(1)->toString(), "GLRenderbuffer(1)");
    EXPECT_EQ(GLFBO::fromInt(1)->toString(), "GLFramebuffer(1)");
    EXPECT_EQ(GLSO::fromInt(1)->toString(), "GLShader(1)");
    EXPECT_EQ(GLBO::fromInt(1)->toString(), "GLBuffer(1)");
    // Conversion from a dynamic number cuts toward zero, so -2.9 becomes -2 and not -3, and a null
    // value becomes id 0.
    EXPECT_EQ(GLTO::fromDynamic(2.9)->id, 2);
    EXPECT_EQ(GLTO::fromDynamic(-2.9)->id, -2);
    EXPECT_EQ(GLTO::fromDynamic(base::Dynamic())->id, 0);
    EXPECT_EQ(GLTO::fromInt(4)->toNullInt(), 4);

    // A handle that must be present is checked, not dereferenced.
    EXPECT_THROW(GL::compileShader(nullptr), kiln::api::DebugError);
}

TEST(GLBinding, AMissingPrimitiveFailsOnlyWhenCalled) {
    glfake::FakeGL fake;
    // The primitive table is shared by the whole process, so the slots are copied here and put
    // back below. Without that, later tests that call them or count empty slots would fail.
    auto saved = GL::primitives().kiln_gl_uniform_matrix;
    auto saved_attach = GL::primitives().kiln_gl_attach_shader;
    GL::primitives().kiln_gl_uniform_matrix = {};
    GL::primitives().kiln_gl_attach_shader = {};
    Float32Array m(16);
    EXPECT_EQ(error_of([&] { GL::uniformMatrix3fv(0, false, m); }), "Null Function Pointer");
    // Both matrix sizes go through the same slot, so emptying one entry disables them together.
    EXPECT_EQ(error_of([&] { GL::uniformMatrix4fv(0, false, m); }), "Null Function Pointer");
    auto program = GLPO::fromInt(1);
    EXPECT_EQ(error_of([&] { GL::attachShader(program, GLSO::fromInt(2)); }), "Null Function Pointer");
    EXPECT_EQ(program->shaders.size(), 1u);  // converted before the call failed
    // An unrelated primitive still works, so an empty slot affects only the calls that use it.
    GL::clear(GL::COLOR_BUFFER_BIT);
    EXPECT_EQ(fake.rec().calls, Strings{"glClear(16384)"});
    GL::primitives().kiln_gl_uniform_matrix = saved;
    GL::primitives().kiln_gl_attach_shader = saved_attach;

    // A lookup that fails in any way gives an empty slot, never an error.
    EXPECT_FALSE(GL::load<base::Dynamic(const base::Dynamic&)>("kiln_gl_no_such_call", 1));
    EXPECT_FALSE(GL::load<int(int)>("kiln_gl_clear", 1));  // registered with another signature

    // A primitive answering null reads as 0.
    auto saved_error = GL::primitives().kiln_gl_get_error;
    auto saved_create = GL::primitives().kiln_gl_create_shader;
    // The unary plus turns the captureless lambda into a plain function pointer, which is what the
    // slot is built from here.
    GL::primitives().kiln_gl_get_error = GL::P0(+[]() { return base::Dynamic(nullptr); });
    GL::primitives().kiln_gl_create_shader = GL::P1(+[](const base::Dynamic&) { return base::Dynamic(nullptr); });
    EXPECT_EQ(GL::getError(), 0);
    EXPECT_EQ(GL::createShader(GL::VERTEX_SHADER)->id, 0);
    GL::primitives().kiln_gl_get_error = saved_error;
    GL::primitives().kiln_gl_create_shader = saved_create;
}

TEST(GLBinding, EveryNativeFunctionIsRegisteredAndFound) {
    const auto& order = kiln::native::Registry::instance().order();
    std::vector<std::string> gl;
    // Takes the names in registration order, which the position check further down relies on.
    // rfind with a start of 0 matches only at the beginning of the string, so it works as a prefix
    // test.
    for (const std::string& name : order)
        if (name.rfind("kiln_gl_", 0) == 0) gl.push_back(name);
    // An exact count, so adding or removing a native function means changing this number as well.
    EXPECT_EQ(gl.size(), 133u);
    // The registered names end in their argument count, such as 5 for uniform4f with its location
    // and four values, or in MULT in place of a number.
    for (const char* name :
         {"kiln_gl_get_error__0", "kiln_gl_hint__2", "kiln_gl_uniform4f__5", "kiln_gl_read_pixels__MULT",
          "kiln_gl_uniform_matrix__MULT", "kiln_gl_framebuffer_texture2D__5"})
        EXPECT_NE(kiln::native::Registry::instance().find(name), nullptr) << name;
    // Both spellings are registered and both are looked up exactly as written. The first must stay
    // ahead of the second in the registration order.
    auto first = std::find(gl.begin(), gl.end(), "kiln_gl_get_buffer_paramerter__2");
    auto second = std::find(gl.begin(), gl.end(), "kiln_gl_get_buffer_parameter__2");
    EXPECT_LT(first, second);

    int empty = 0;
// Expanded once for each entry of the primitive list, adding 1 when the slot tests false. The sum
// is zero only if every lookup found a function.
#define COUNT_EMPTY(name, arity) empty += GL::primitives().name ? 0 : 1;
    KILN_GL_PRIMITIVES(COUNT_EMPTY)
#undef COUNT_EMPTY
    EXPECT_EQ(empty, 0);
}

TEST(GLBinding, ContextAttributesAreOneSharedRecord) {
    // Null until the setter has run. The record outlives a single test, so this holds only as long
    // as nothing earlier in the process has set it.
    EXPECT_TRUE(GL::getContextAttributes().is_null());
    // The bit counts become flags: 8, 24 and 8 read as true for alpha, depth and stencil, and the
    // zeros as false.
    nat::kiln_gl_context_attributes_set(8, 24, 8, 0, 0, 0);
    base::Dynamic a = GL::getContextAttributes();
    EXPECT_EQ(a.to_string(), base::Dynamic::map({{"alpha", true},
                                                 {"depth", true},
                                                 {"stencil", true},
                                                 {"antialias", false},
                                                 {"premultipliedAlpha", false},
                                                 {"preserveDrawingBuffer", false}})
                                 .to_string());
    a.set("alpha", false);
    // The fallback is true, so a false answer can only come from the record changed through a. It
    // shows that both calls returned the same record and not copies.
    EXPECT_FALSE(GL::getContextAttributes().get_bool("alpha", true));
    EXPECT_EQ(nat::kiln_gl_module_init(), 0);
}

TEST(GLBinding, ConstantsFollowTheGLValues) {
    EXPECT_EQ(GL::BLEND_EQUATION, GL::BLEND_EQUATION_RGB);
    // The bitwise or is zero only when all four constants are zero, so one line checks them
    // together.
    EXPECT_EQ(GL::NONE | GL::NO_ERROR | GL::ZERO | GL::POINTS, 0);
    const int textures[] = {GL::TEXTURE0, GL::TEXTURE1, GL::TEXTURE2, GL::TEXTURE15, GL::TEXTURE31};
    const int n[] = {0, 1, 2, 15, 31};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(textures[i], GL::TEXTURE0 + n[i]);
    // The texture units are consecutive: TEXTURE0 is 0x84C0, and adding 31 gives 0x84DF, right
    // before ACTIVE_TEXTURE.
    EXPECT_EQ(GL::TEXTURE31, 0x84DF);
    EXPECT_EQ(GL::ACTIVE_TEXTURE, 0x84E0);
    EXPECT_EQ(GL::FRAMEBUFFER_INCOMPLETE_DIMENSIONS, 0x8CD9);
    EXPECT_EQ(GL::BROWSER_DEFAULT_WEBGL, 0x9244);
    EXPECT_EQ(GL::STENCIL_INDEX, 0x1901);
    EXPECT_EQ(GL::COLOR_BUFFER_BIT, GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(GL::MAX_RENDERBUFFER_SIZE, GL_MAX_RENDERBUFFER_SIZE);
}

// Once the window or its server is gone the table does nothing, so the
// renderer's teardown draws into no drawable the driver could no longer
// size; the table it replaced comes back for the next window.
TEST(GLBinding, ASilencedTableReachesNoGLAndAnswersZero) {
    glfake::FakeGL fake;
    nat::silence();
    // Silencing twice must not save the silent table as the one to bring back, or the single
    // unsilence below would restore a table that still does nothing.
    nat::silence();  // a second report of the same loss
    GL::clearColor(0, 0, 0, 1);
    GL::clear(GL::COLOR_BUFFER_BIT);
    // These go straight through the table, so its own answers are checked. Zero is not a complete
    // framebuffer status, and GetString gives null, which callers have to be ready for.
    EXPECT_EQ(nat::calls.CheckFramebufferStatus(0x8D40), 0u);
    EXPECT_EQ(nat::calls.GetError(), 0u);
    EXPECT_EQ(nat::calls.GetString(0x1F00), nullptr);
    EXPECT_TRUE(fake.rec().gl_calls().empty());
    nat::unsilence();
    GL::clear(GL::COLOR_BUFFER_BIT);
    // Exactly one glClear: the calls made while silenced are lost, not replayed once the table is
    // back.
    EXPECT_EQ(fake.rec().gl_calls(), Strings{"glClear(16384)"});
}
