/*
 * Carries OpenGL calls from typed C++ arguments to primitives looked up by name. The table of
 * primitives is filled once, on first use, and the methods reach it through the macro P. On the
 * way in, handles become integer ids and a view becomes its buffer, byte offset and byte length.
 * On the way out, dynamic results become ints, bools, optional text or new handles, or are
 * returned as they come. Calls with more than five values pass them as one array, which the matrix
 * uniforms and vertexAttribPointer reuse from call to call.
 */
#include "kiln/gl/GL_FFI.h"

#include "kiln/common/Debug.h"
#include "kiln/common/buffers/ArrayBuffer.h"

namespace kiln::modules::opengl::native {

namespace {

using D = base::Dynamic;
using View = GL_FFI::View;

// Fills one table entry for each name in KILN_GL_PRIMITIVES. decltype reads the type of
// p.name.get() without calling it, and removing the pointer leaves the function type for load, so
// a signature is written only where the field is declared. #name is the lookup string, so a
// field's spelling must match the native name.
GL_FFI::Primitives load_all() {
    GL_FFI::Primitives p;
// KILN_GL_LOAD pastes the list's arity word onto this prefix: 3 becomes KILN_GL_ARITY_3 and then
// 3, while MULT becomes -1.
#define KILN_GL_ARITY_0 0
#define KILN_GL_ARITY_1 1
#define KILN_GL_ARITY_2 2
#define KILN_GL_ARITY_3 3
#define KILN_GL_ARITY_4 4
#define KILN_GL_ARITY_5 5
#define KILN_GL_ARITY_MULT -1
#define KILN_GL_LOAD(name, arity) \
    p.name = GL_FFI::load<std::remove_pointer_t<decltype(p.name.get())>>(#name, KILN_GL_ARITY_##arity);
    KILN_GL_PRIMITIVES(KILN_GL_LOAD)
#undef KILN_GL_LOAD
    return p;
}

// Results.
int as_int(const D& v) {
    // An Int keeps its low 32 bits, so 4294967295 reads as -1, and -1 stays -1. Null, text and
    // other types read as 0, which callers cannot tell from a real 0.
    switch (v.type()) {
        case base::Type::Int: return static_cast<int>(static_cast<std::uint32_t>(v.as_int()));
        case base::Type::Float: return api::buffers::wrap_int32(v.as_float());
        case base::Type::Bool: return v.as_bool() ? 1 : 0;
        default: return 0;
    }
}
bool as_bool(const D& v) { return as_int(v) != 0; }
// nullopt marks a result that was not text, which keeps it distinct from an empty string.
std::optional<std::string> as_text(const D& v) {
    if (v.is_string()) return v.as_string();
    return std::nullopt;
}

// Arguments.
D bytes(const View& v) { return v ? D(v->buffer) : D(nullptr); }
// The buffer is passed whole, so these two numbers tell the primitive which part belongs to the
// view. Elements 1 and 2 of a four-element Float32 buffer give offset 4 and length 8. A null view
// gives null bytes, 0 and 0.
D offset(const View& v) { return v ? v->byteOffset : 0; }
D length(const View& v) { return v ? v->byteLength : 0; }

// For calls that need an object. The check has to come before the id is read, and `name` tells it
// which argument was null.
template <class H>
int id(const H& handle, const char* name) {
    api::assert_not_null(handle, name);
    return handle->id;
}
// For calls where OpenGL gives the name 0 a meaning of its own. Only a null handle becomes 0; a
// deleted one still carries -1, so pass null to unbind.
template <class H>
int id_or_0(const H& handle) {
    return handle ? handle->id : 0;
}
template <class H>
bool is_object(const GL_FFI::P1& primitive, const H& handle) {
    // OpenGL never names an object 0, and -1 marks a deleted handle, so neither needs a native
    // call.
    if (!handle || handle->id <= 0) return false;
    return as_bool(primitive(handle->id));
}
// The native call must come first, because invalidating overwrites the id it needs. Handles are
// shared pointers, so every copy of this one reads -1 afterwards.
template <class H>
void delete_object(const GL_FFI::P1& primitive, const H& handle, const char* name) {
    primitive(id(handle, name));
    handle->set_invalidated(true);
}

// The argument list of a call made every frame, one list a call site kept
// from call to call: refilling it allocates nothing, where a new list would
// allocate at each call. Emptied after the call, so that it keeps no buffer
// alive.
template <std::size_t N>
class Arguments {
public:
    template <class... T>
    const base::Array& fill(T&&... values) {
        // The number of values is fixed at compile time, so a forgotten or extra argument fails
        // the build instead of shifting the list.
        static_assert(sizeof...(T) == N);
        // Changes the size only on the first call; clear keeps the N slots.
        list_.resize(N);
        // The comma fold runs left to right, so i++ puts the values in the order they were passed.
        std::size_t i = 0;
        ((list_[i++] = D(std::forward<T>(values))), ...);
        return list_;
    }
    // Each slot is overwritten with an empty value rather than removed. That releases a held
    // buffer but keeps the list's storage for the next fill.
    void clear() {
        for (D& d : list_) d = D();
    }

private:
    base::Array list_;
};

// Fills the list, makes the call and empties the list again. The call receives the list itself,
// not a copy, so it must not lead back to the same list on the same thread while it runs.
template <std::size_t N, class Call, class... T>
void call_with(Arguments<N>& arguments, Call&& call, T&&... values) {
    // Declared ahead of the call so that its destructor empties the list even when filling or
    // calling throws.
    struct Emptied {
        Arguments<N>& a;
        ~Emptied() { a.clear(); }
    } emptied{arguments};
    call(arguments.fill(std::forward<T>(values)...));
}

// Shared by the three square matrix uniforms, where `size` is the side of the matrix: 4 for
// uniformMatrix4fv, whose single float matrix takes 64 bytes. length is in bytes, so it also
// covers an array of matrices.
void uniform_matrix(const D& location, bool transpose, const View& value, int size) {
    // One list for each thread, so concurrent callers cannot overwrite each other's values.
    static thread_local Arguments<6> arguments;
    call_with(
        arguments, [](const base::Array& a) { GL_FFI::primitives().kiln_gl_uniform_matrix(a); }, location, transpose,
        bytes(value), offset(value), length(value), size);
}

}  // namespace

// The function-local static delays the lookup until the first GL call, and the language makes that
// first initialisation happen once even with several threads. The reference is not const, so a
// caller can replace an entry.
GL_FFI::Primitives& GL_FFI::primitives() {
    static Primitives p = load_all();
    return p;
}

// Shorthand for this file only, undefined at the end. It is defined after the helpers, which
// therefore spell the call out.
#define P GL_FFI::primitives()

// These state calls forward their arguments unchanged and ignore what the primitive returns. A
// value OpenGL refuses does not show up here; it is found later through getError.
void GL_FFI::activeTexture(int texture) { P.kiln_gl_active_texture(texture); }
void GL_FFI::blendColor(double r, double g, double b, double a) { P.kiln_gl_blend_color(r, g, b, a); }
void GL_FFI::blendEquation(int mode) { P.kiln_gl_blend_equation(mode); }
void GL_FFI::blendEquationSeparate(int rgb, int alpha) { P.kiln_gl_blend_equation_separate(rgb, alpha); }
void GL_FFI::blendFunc(int s, int d) { P.kiln_gl_blend_func(s, d); }
void GL_FFI::blendFuncSeparate(int sr, int dr, int sa, int da) { P.kiln_gl_blend_func_separate(sr, dr, sa, da); }
// Uses the clear colour, depth and stencil values in force at this moment, so clearColor,
// clearDepth and clearStencil have to be called beforehand.
void GL_FFI::clear(int mask) { P.kiln_gl_clear(mask); }
void GL_FFI::clearColor(double r, double g, double b, double a) { P.kiln_gl_clear_color(r, g, b, a); }
void GL_FFI::clearDepth(double depth) { P.kiln_gl_clear_depth(depth); }
void GL_FFI::clearStencil(int s) { P.kiln_gl_clear_stencil(s); }
void GL_FFI::colorMask(bool r, bool g, bool b, bool a) { P.kiln_gl_color_mask(r, g, b, a); }
void GL_FFI::cullFace(int mode) { P.kiln_gl_cull_face(mode); }
void GL_FFI::depthFunc(int func) { P.kiln_gl_depth_func(func); }
void GL_FFI::depthMask(bool flag) { P.kiln_gl_depth_mask(flag); }
void GL_FFI::depthRange(double zNear, double zFar) { P.kiln_gl_depth_range(zNear, zFar); }
void GL_FFI::disable(int cap) { P.kiln_gl_disable(cap); }
void GL_FFI::enable(int cap) { P.kiln_gl_enable(cap); }
void GL_FFI::finish() { P.kiln_gl_finish(); }
void GL_FFI::flush() { P.kiln_gl_flush(); }
void GL_FFI::frontFace(int mode) { P.kiln_gl_front_face(mode); }
void GL_FFI::hint(int target, int mode) { P.kiln_gl_hint(target, mode); }
void GL_FFI::lineWidth(double width) { P.kiln_gl_line_width(width); }
// Affects later pixel transfers, so call it before texImage2D or readPixels. With OpenGL's default
// alignment of 4, a row of five RGB byte pixels takes 16 bytes instead of 15.
void GL_FFI::pixelStorei(int pname, int param) { P.kiln_gl_pixel_storei(pname, param); }
void GL_FFI::polygonOffset(double factor, double units) { P.kiln_gl_polygon_offset(factor, units); }
void GL_FFI::sampleCoverage(double value, bool invert) { P.kiln_gl_sample_coverage(value, invert); }
// x and y give the lower-left corner, as in viewport, because OpenGL counts window rows from the
// bottom.
void GL_FFI::scissor(int x, int y, int w, int h) { P.kiln_gl_scissor(x, y, w, h); }
// Stencil masks travel as signed ints, so a mask with all 32 bits set is -1.
void GL_FFI::stencilFunc(int func, int ref, int mask) { P.kiln_gl_stencil_func(func, ref, mask); }
void GL_FFI::stencilFuncSeparate(int face, int func, int ref, int mask) {
    P.kiln_gl_stencil_func_separate(face, func, ref, mask);
}
void GL_FFI::stencilMask(int mask) { P.kiln_gl_stencil_mask(mask); }
void GL_FFI::stencilMaskSeparate(int face, int mask) { P.kiln_gl_stencil_mask_separate(face, mask); }
void GL_FFI::stencilOp(int fail, int zfail, int zpass) { P.kiln_gl_stencil_op(fail, zfail, zpass); }
void GL_FFI::stencilOpSeparate(int face, int fail, int zfail, int zpass) {
    P.kiln_gl_stencil_op_separate(face, fail, zfail, zpass);
}
void GL_FFI::viewport(int x, int y, int w, int h) { P.kiln_gl_viewport(x, y, w, h); }

// Only the view's own bytes are described, so a subarray can be uploaded without copying it first.
void GL_FFI::bufferData(int target, const View& data, int usage) {
    P.kiln_gl_buffer_data(target, bytes(data), offset(data), length(data), usage);
}
// `dst` is a byte position inside the OpenGL buffer, whereas offset(data) is the position in the
// view's own memory. The two are independent.
void GL_FFI::bufferSubData(int target, int dst, const View& data) {
    P.kiln_gl_buffer_sub_data(target, dst, bytes(data), offset(data), length(data));
}
// The order of the array is the primitive's parameter list, and nothing checks it at compile time.
// The array is built afresh on each call, unlike the reused lists above.
void GL_FFI::compressedTexImage2D(int target, int level, int internalformat, int width, int height, int border,
                                  const View& data) {
    P.kiln_gl_compressed_tex_image_2d(
        base::Array{target, level, internalformat, width, height, border, bytes(data), offset(data), length(data)});
}
void GL_FFI::compressedTexSubImage2D(int target, int level, int xoffset, int yoffset, int width, int height, int format,
                                     const View& data) {
    P.kiln_gl_compressed_tex_sub_image_2d(
        base::Array{target, level, xoffset, yoffset, width, height, format, bytes(data), offset(data), length(data)});
}
// Pixels come from the framebuffer, so there is no view to pass; x and y are the source corner.
void GL_FFI::copyTexImage2D(int target, int level, int internalformat, int x, int y, int width, int height,
                            int border) {
    P.kiln_gl_copy_tex_image_2d(base::Array{target, level, internalformat, x, y, width, height, border});
}
// xoffset and yoffset place the result in the texture, while x and y say where to read in the
// framebuffer. All are ints, so swapping the pairs would still compile.
void GL_FFI::copyTexSubImage2D(int target, int level, int xoffset, int yoffset, int x, int y, int width, int height) {
    P.kiln_gl_copy_tex_sub_image_2d(base::Array{target, level, xoffset, yoffset, x, y, width, height});
}
void GL_FFI::disableVertexAttribArray(int index) { P.kiln_gl_disable_vertex_attrib_array(index); }
void GL_FFI::drawArrays(int mode, int first, int count) { P.kiln_gl_draw_arrays(mode, first, count); }
// `off` is a byte offset into the bound element buffer, not an index count: starting at the sixth
// 16-bit index means 10.
void GL_FFI::drawElements(int mode, int count, int type, int off) { P.kiln_gl_draw_elements(mode, count, type, off); }
void GL_FFI::enableVertexAttribArray(int index) { P.kiln_gl_enable_vertex_attrib_array(index); }
void GL_FFI::generateMipmap(int target) { P.kiln_gl_generate_mipmap(target); }
// Here the view is the destination. The const covers the handle only; the bytes it refers to are
// overwritten.
void GL_FFI::readPixels(int x, int y, int width, int height, int format, int type, const View& pixels) {
    P.kiln_gl_read_pixels(
        base::Array{x, y, width, height, format, type, bytes(pixels), offset(pixels), length(pixels)});
}
void GL_FFI::renderbufferStorage(int target, int internalformat, int width, int height) {
    P.kiln_gl_renderbuffer_storage(target, internalformat, width, height);
}
// A null view arrives as null bytes with zeros, the form OpenGL uses to reserve texture storage
// without giving it contents.
void GL_FFI::texImage2D(int target, int level, int internalformat, int width, int height, int border, int format,
                        int type, const View& pixels) {
    P.kiln_gl_tex_image_2d(base::Array{target, level, internalformat, width, height, border, format, type,
                                       bytes(pixels), offset(pixels), length(pixels)});
}
void GL_FFI::texParameterf(int target, int pname, double param) { P.kiln_gl_tex_parameterf(target, pname, param); }
void GL_FFI::texParameteri(int target, int pname, int param) { P.kiln_gl_tex_parameteri(target, pname, param); }
// Replaces part of a texture that already has storage, so texImage2D must have run for that level.
void GL_FFI::texSubImage2D(int target, int level, int xoffset, int yoffset, int width, int height, int format, int type,
                           const View& pixels) {
    P.kiln_gl_tex_sub_image_2d(base::Array{target, level, xoffset, yoffset, width, height, format, type, bytes(pixels),
                                           offset(pixels), length(pixels)});
}
// Runs for each attribute of a draw, hence the reused list. stride and off are in bytes: for
// vertices of three position floats and two texture floats, the texture attribute uses stride 20
// and off 12.
void GL_FFI::vertexAttribPointer(int index, int size, int type, bool normalized, int stride, int off) {
    static thread_local Arguments<6> arguments;
    call_with(
        arguments, [](const base::Array& a) { P.kiln_gl_vertex_attrib_pointer(a); }, index, size, type, normalized,
        stride, off);
}

// The location is the dynamic value from getUniformLocation, handed back unconverted. OpenGL
// applies it to the program in use, so useProgram must come before these calls.
void GL_FFI::uniform1f(const D& l, double x) { P.kiln_gl_uniform1f(l, x); }
void GL_FFI::uniform2f(const D& l, double x, double y) { P.kiln_gl_uniform2f(l, x, y); }
void GL_FFI::uniform3f(const D& l, double x, double y, double z) { P.kiln_gl_uniform3f(l, x, y, z); }
void GL_FFI::uniform4f(const D& l, double x, double y, double z, double w) { P.kiln_gl_uniform4f(l, x, y, z, w); }
void GL_FFI::uniform1i(const D& l, int x) { P.kiln_gl_uniform1i(l, x); }
void GL_FFI::uniform2i(const D& l, int x, int y) { P.kiln_gl_uniform2i(l, x, y); }
void GL_FFI::uniform3i(const D& l, int x, int y, int z) { P.kiln_gl_uniform3i(l, x, y, z); }
void GL_FFI::uniform4i(const D& l, int x, int y, int z, int w) { P.kiln_gl_uniform4i(l, x, y, z, w); }
// The vector forms pass a length in bytes, not in elements: two vec2 values are 16 bytes. The view
// should hold floats for the fv forms and 32-bit ints for the iv forms, since the bytes are not
// converted.
void GL_FFI::uniform1fv(const D& l, const View& v) { P.kiln_gl_uniform1fv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform2fv(const D& l, const View& v) { P.kiln_gl_uniform2fv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform3fv(const D& l, const View& v) { P.kiln_gl_uniform3fv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform4fv(const D& l, const View& v) { P.kiln_gl_uniform4fv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform1iv(const D& l, const View& v) { P.kiln_gl_uniform1iv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform2iv(const D& l, const View& v) { P.kiln_gl_uniform2iv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform3iv(const D& l, const View& v) { P.kiln_gl_uniform3iv(l, bytes(v), offset(v), length(v)); }
void GL_FFI::uniform4iv(const D& l, const View& v) { P.kiln_gl_uniform4iv(l, bytes(v), offset(v), length(v)); }
// `t` asks OpenGL to transpose each matrix; without it the elements are read column by column.
void GL_FFI::uniformMatrix2fv(const D& l, bool t, const View& v) { uniform_matrix(l, t, v, 2); }
void GL_FFI::uniformMatrix3fv(const D& l, bool t, const View& v) { uniform_matrix(l, t, v, 3); }
void GL_FFI::uniformMatrix4fv(const D& l, bool t, const View& v) { uniform_matrix(l, t, v, 4); }
// Sets the constant value an attribute has while its array is disabled, so it matters only after
// disableVertexAttribArray or when the array was never enabled.
void GL_FFI::vertexAttrib1f(int i, double x) { P.kiln_gl_vertex_attrib1f(i, x); }
void GL_FFI::vertexAttrib2f(int i, double x, double y) { P.kiln_gl_vertex_attrib2f(i, x, y); }
void GL_FFI::vertexAttrib3f(int i, double x, double y, double z) { P.kiln_gl_vertex_attrib3f(i, x, y, z); }
void GL_FFI::vertexAttrib4f(int i, double x, double y, double z, double w) { P.kiln_gl_vertex_attrib4f(i, x, y, z, w); }
void GL_FFI::vertexAttrib1fv(int i, const View& v) { P.kiln_gl_vertex_attrib1fv(i, bytes(v), offset(v), length(v)); }
void GL_FFI::vertexAttrib2fv(int i, const View& v) { P.kiln_gl_vertex_attrib2fv(i, bytes(v), offset(v), length(v)); }
void GL_FFI::vertexAttrib3fv(int i, const View& v) { P.kiln_gl_vertex_attrib3fv(i, bytes(v), offset(v), length(v)); }
void GL_FFI::vertexAttrib4fv(int i, const View& v) { P.kiln_gl_vertex_attrib4fv(i, bytes(v), offset(v), length(v)); }

// The create calls always return a handle object. If the primitive yields no number, as_int gives
// 0 and the handle has id 0, so test the id or the matching is call rather than the pointer.
GLBuffer GL_FFI::createBuffer() { return GLBO::fromInt(as_int(P.kiln_gl_create_buffer())); }
GLFramebuffer GL_FFI::createFramebuffer() { return GLFBO::fromInt(as_int(P.kiln_gl_create_framebuffer())); }
GLProgram GL_FFI::createProgram() { return GLPO::fromInt(as_int(P.kiln_gl_create_program())); }
GLRenderbuffer GL_FFI::createRenderbuffer() { return GLRBO::fromInt(as_int(P.kiln_gl_create_render_buffer())); }
GLShader GL_FFI::createShader(int type) { return GLSO::fromInt(as_int(P.kiln_gl_create_shader(type))); }
GLTexture GL_FFI::createTexture() { return GLTO::fromInt(as_int(P.kiln_gl_create_texture())); }

// The delete calls refuse a null handle, unlike OpenGL itself, which ignores the name 0.
void GL_FFI::deleteBuffer(const GLBuffer& b) { delete_object(P.kiln_gl_delete_buffer, b, "buffer"); }
void GL_FFI::deleteFramebuffer(const GLFramebuffer& f) {
    delete_object(P.kiln_gl_delete_framebuffer, f, "framebuffer");
}
// Only the program's own handle is invalidated. Its shaders list and the handles in it stay as
// they are.
void GL_FFI::deleteProgram(const GLProgram& p) { delete_object(P.kiln_gl_delete_program, p, "program"); }
void GL_FFI::deleteRenderbuffer(const GLRenderbuffer& r) {
    delete_object(P.kiln_gl_delete_render_buffer, r, "renderbuffer");
}
void GL_FFI::deleteShader(const GLShader& s) { delete_object(P.kiln_gl_delete_shader, s, "shader"); }
void GL_FFI::deleteTexture(const GLTexture& t) { delete_object(P.kiln_gl_delete_texture, t, "texture"); }

// The is calls accept null and answer false. OpenGL also answers false for a buffer name that has
// been created but not yet bound.
bool GL_FFI::isBuffer(const GLBuffer& b) { return is_object(P.kiln_gl_is_buffer, b); }
bool GL_FFI::isFramebuffer(const GLFramebuffer& f) { return is_object(P.kiln_gl_is_framebuffer, f); }
bool GL_FFI::isProgram(const GLProgram& p) { return is_object(P.kiln_gl_is_program, p); }
bool GL_FFI::isRenderbuffer(const GLRenderbuffer& r) { return is_object(P.kiln_gl_is_renderbuffer, r); }
bool GL_FFI::isShader(const GLShader& s) { return is_object(P.kiln_gl_is_shader, s); }
bool GL_FFI::isTexture(const GLTexture& t) { return is_object(P.kiln_gl_is_texture, t); }

// Null unbinds the target.
void GL_FFI::bindBuffer(int target, const GLBuffer& b) { P.kiln_gl_bind_buffer(target, id_or_0(b)); }
// Null selects the default framebuffer, so drawing goes back to the window.
void GL_FFI::bindFramebuffer(int target, const GLFramebuffer& f) { P.kiln_gl_bind_framebuffer(target, id_or_0(f)); }
void GL_FFI::bindRenderbuffer(int target, const GLRenderbuffer& r) { P.kiln_gl_bind_renderbuffer(target, id_or_0(r)); }
void GL_FFI::bindTexture(int target, const GLTexture& t) { P.kiln_gl_bind_texture(target, id_or_0(t)); }
// Attachments go through id, not id_or_0, so null is not accepted as a way to detach.
void GL_FFI::framebufferRenderbuffer(int target, int attachment, int rbtarget, const GLRenderbuffer& r) {
    P.kiln_gl_framebuffer_renderbuffer(target, attachment, rbtarget, id(r, "renderbuffer"));
}
void GL_FFI::framebufferTexture2D(int target, int attachment, int textarget, const GLTexture& t, int level) {
    P.kiln_gl_framebuffer_texture2D(target, attachment, textarget, id(t, "texture"), level);
}
void GL_FFI::attachShader(const GLProgram& program, const GLShader& shader) {
    api::assert_not_null(program, "program");
    // Both handles are checked before the list is changed, so a null shader leaves no entry
    // behind.
    int shader_id = id(shader, "shader");
    // Recorded here because getAttachedShaders answers from this list. There is no duplicate test,
    // so attaching the same shader twice lists it twice.
    program->shaders.push_back(shader);
    P.kiln_gl_attach_shader(program->id, shader_id);
}
// The program's shaders list is left alone, so getAttachedShaders still includes the shader
// afterwards.
void GL_FFI::detachShader(const GLProgram& program, const GLShader& shader) {
    P.kiln_gl_detach_shader(id(program, "program"), id(shader, "shader"));
}
// Takes effect at the next linkProgram; on a program already linked, the old locations stay until
// then.
void GL_FFI::bindAttribLocation(const GLProgram& program, int index, const std::string& name) {
    P.kiln_gl_bind_attrib_location(id(program, "program"), index, name);
}
// A failed compile is not reported here. Read the status with getShaderParameter and the messages
// with getShaderInfoLog.
void GL_FFI::compileShader(const GLShader& s) { P.kiln_gl_compile_shader(id(s, "shader")); }
// Linking may assign new uniform locations, so those fetched earlier must be looked up again.
void GL_FFI::linkProgram(const GLProgram& p) { P.kiln_gl_link_program(id(p, "program")); }
// Replaces any earlier source but compiles nothing, so compileShader has to follow.
void GL_FFI::shaderSource(const GLShader& s, const std::string& source) {
    P.kiln_gl_shader_source(id(s, "shader"), source);
}
// Null becomes 0, which leaves no program in use.
void GL_FFI::useProgram(const GLProgram& p) { P.kiln_gl_use_program(id_or_0(p)); }
void GL_FFI::validateProgram(const GLProgram& p) { P.kiln_gl_validate_program(id(p, "program")); }

int GL_FFI::checkFramebufferStatus(int target) { return as_int(P.kiln_gl_check_framebuffer_status(target)); }
D GL_FFI::getActiveAttrib(const GLProgram& p, int index) {
    return P.kiln_gl_get_active_attrib(id(p, "program"), index);
}
D GL_FFI::getActiveUniform(const GLProgram& p, int index) {
    return P.kiln_gl_get_active_uniform(id(p, "program"), index);
}
// Answers from the list kept by attachShader without asking OpenGL. The reference is to the
// program's own vector, so edits change the record and it is valid only as long as the program
// object.
std::vector<GLShader>& GL_FFI::getAttachedShaders(const GLProgram& p) {
    api::assert_not_null(p, "program");
    return p->shaders;
}
// OpenGL answers -1 for a name that is no active attribute, and as_int preserves it, so test for a
// negative value before using the location.
int GL_FFI::getAttribLocation(const GLProgram& p, const std::string& name) {
    return as_int(P.kiln_gl_get_attrib_location(id(p, "program"), name));
}
// The field's name is also the string looked up in load_all, so its spelling here has to stay the
// same as in the primitive list.
D GL_FFI::getBufferParameter(int target, int pname) { return P.kiln_gl_get_buffer_paramerter(target, pname); }
D GL_FFI::getContextAttributes() { return P.kiln_gl_get_context_attributes(); }
// Each call takes one recorded error and resets it, so several may need reading in a loop until 0.
// A result that is no number also reads as 0, OpenGL's value for no error.
int GL_FFI::getError() { return as_int(P.kiln_gl_get_error()); }
// Answers null for every name without asking the driver.
D GL_FFI::getExtension(const std::string&) { return nullptr; }
D GL_FFI::getFramebufferAttachmentParameter(int target, int attachment, int pname) {
    return P.kiln_gl_get_framebuffer_attachment_parameter(target, attachment, pname);
}
D GL_FFI::getParameter(int pname) { return P.kiln_gl_get_parameter(pname); }
std::optional<std::string> GL_FFI::getProgramInfoLog(const GLProgram& p) {
    return as_text(P.kiln_gl_get_program_info_log(id(p, "program")));
}
// A primitive may answer a status as a bool or as a number; as_int turns true into 1, so link
// status can be tested the same way in both cases.
int GL_FFI::getProgramParameter(const GLProgram& p, int pname) {
    return as_int(P.kiln_gl_get_program_parameter(id(p, "program"), pname));
}
D GL_FFI::getRenderbufferParameter(int target, int pname) {
    return P.kiln_gl_get_render_buffer_parameter(target, pname);
}
std::optional<std::string> GL_FFI::getShaderInfoLog(const GLShader& s) {
    return as_text(P.kiln_gl_get_shader_info_log(id(s, "shader")));
}
int GL_FFI::getShaderParameter(const GLShader& s, int pname) {
    return as_int(P.kiln_gl_get_shader_parameter(id(s, "shader"), pname));
}
D GL_FFI::getShaderPrecisionFormat(int shadertype, int precisiontype) {
    return P.kiln_gl_get_shader_precision_format(shadertype, precisiontype);
}
std::optional<std::string> GL_FFI::getShaderSource(const GLShader& s) {
    return as_text(P.kiln_gl_get_shader_source(id(s, "shader")));
}
// The primitive delivers through its argument: it receives an empty array, and its own return
// value is ignored.
D GL_FFI::getSupportedExtensions() {
    D list = D::array();
    P.kiln_gl_get_supported_extensions(list);
    return list;
}
D GL_FFI::getTexParameter(int target, int pname) { return P.kiln_gl_get_tex_parameter(target, pname); }
D GL_FFI::getUniform(const GLProgram& p, const D& location) {
    return P.kiln_gl_get_uniform(id(p, "program"), location);
}
// The result stays dynamic because the uniform calls and getUniform take it back in that form. It
// belongs to this program and its current link only.
D GL_FFI::getUniformLocation(const GLProgram& p, const std::string& name) {
    return P.kiln_gl_get_uniform_location(id(p, "program"), name);
}
D GL_FFI::getVertexAttrib(int index, int pname) { return P.kiln_gl_get_vertex_attrib(index, pname); }
int GL_FFI::getVertexAttribOffset(int index, int pname) {
    return as_int(P.kiln_gl_get_vertex_attrib_offset(index, pname));
}
// Any non-zero number counts as true, and so does a bool that is true.
bool GL_FFI::isEnabled(int cap) { return as_bool(P.kiln_gl_is_enabled(cap)); }
std::optional<std::string> GL_FFI::versionString() { return as_text(P.kiln_gl_version()); }

#undef P

}  // namespace kiln::modules::opengl::native
