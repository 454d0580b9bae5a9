/*
 * Builds the whole binding from one macro list. The list pairs each primitive's name with its
 * argument count, and expanding it inside the class yields one typed, callable slot per entry.
 * Those slots are the shared state: primitives() hands them out by reference, and load() turns a
 * name and a count into either a callable or an empty one. The public operations offer plain ints,
 * doubles, bools, views and handles on top of slots that take and return only dynamic values. As
 * in OpenGL itself, the order of calls matters, because many operations act on whatever is
 * currently bound, active or in use.
 */
#pragma once
// The engine's OpenGL binding: one static operation per call of a WebGL-shaped
// rendering context, each forwarding to its native graphics function
// ("kiln_gl_..."), looked up once by name and argument count. Views travel as
// their bytes, byte offset and byte length; GL objects as handle objects.
//
// A primitive the lookup did not find leaves its slot empty; calling an
// operation that needs it raises "Null Function Pointer".

#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "kiln/common/Libs.h"
#include "kiln/common/buffers/ArrayBufferView.h"
#include "kiln/gl/GLObject.h"

namespace kiln::modules::opengl::native {

// Every primitive of the binding, in ascending byte order of its name, with its
// argument count (MULT: one list of arguments).
#define KILN_GL_PRIMITIVES(X)                          \
    X(kiln_gl_active_texture, 1)                       \
    X(kiln_gl_attach_shader, 2)                        \
    X(kiln_gl_bind_attrib_location, 3)                 \
    X(kiln_gl_bind_buffer, 2)                          \
    X(kiln_gl_bind_framebuffer, 2)                     \
    X(kiln_gl_bind_renderbuffer, 2)                    \
    X(kiln_gl_bind_texture, 2)                         \
    X(kiln_gl_blend_color, 4)                          \
    X(kiln_gl_blend_equation, 1)                       \
    X(kiln_gl_blend_equation_separate, 2)              \
    X(kiln_gl_blend_func, 2)                           \
    X(kiln_gl_blend_func_separate, 4)                  \
    X(kiln_gl_buffer_data, 5)                          \
    X(kiln_gl_buffer_sub_data, 5)                      \
    X(kiln_gl_check_framebuffer_status, 1)             \
    X(kiln_gl_clear, 1)                                \
    X(kiln_gl_clear_color, 4)                          \
    X(kiln_gl_clear_depth, 1)                          \
    X(kiln_gl_clear_stencil, 1)                        \
    X(kiln_gl_color_mask, 4)                           \
    X(kiln_gl_compile_shader, 1)                       \
    X(kiln_gl_compressed_tex_image_2d, MULT)           \
    X(kiln_gl_compressed_tex_sub_image_2d, MULT)       \
    X(kiln_gl_copy_tex_image_2d, MULT)                 \
    X(kiln_gl_copy_tex_sub_image_2d, MULT)             \
    X(kiln_gl_create_buffer, 0)                        \
    X(kiln_gl_create_framebuffer, 0)                   \
    X(kiln_gl_create_program, 0)                       \
    X(kiln_gl_create_render_buffer, 0)                 \
    X(kiln_gl_create_shader, 1)                        \
    X(kiln_gl_create_texture, 0)                       \
    X(kiln_gl_cull_face, 1)                            \
    X(kiln_gl_delete_buffer, 1)                        \
    X(kiln_gl_delete_framebuffer, 1)                   \
    X(kiln_gl_delete_program, 1)                       \
    X(kiln_gl_delete_render_buffer, 1)                 \
    X(kiln_gl_delete_shader, 1)                        \
    X(kiln_gl_delete_texture, 1)                       \
    X(kiln_gl_depth_func, 1)                           \
    X(kiln_gl_depth_mask, 1)                           \
    X(kiln_gl_depth_range, 2)                          \
    X(kiln_gl_detach_shader, 2)                        \
    X(kiln_gl_disable, 1)                              \
    X(kiln_gl_disable_vertex_attrib_array, 1)          \
    X(kiln_gl_draw_arrays, 3)                          \
    X(kiln_gl_draw_elements, 4)                        \
    X(kiln_gl_enable, 1)                               \
    X(kiln_gl_enable_vertex_attrib_array, 1)           \
    X(kiln_gl_finish, 0)                               \
    X(kiln_gl_flush, 0)                                \
    X(kiln_gl_framebuffer_renderbuffer, 4)             \
    X(kiln_gl_framebuffer_texture2D, 5)                \
    X(kiln_gl_front_face, 1)                           \
    X(kiln_gl_generate_mipmap, 1)                      \
    X(kiln_gl_get_active_attrib, 2)                    \
    X(kiln_gl_get_active_uniform, 2)                   \
    X(kiln_gl_get_attrib_location, 2)                  \
    X(kiln_gl_get_buffer_paramerter, 2)                \
    X(kiln_gl_get_context_attributes, 0)               \
    X(kiln_gl_get_error, 0)                            \
    X(kiln_gl_get_framebuffer_attachment_parameter, 3) \
    X(kiln_gl_get_parameter, 1)                        \
    X(kiln_gl_get_program_info_log, 1)                 \
    X(kiln_gl_get_program_parameter, 2)                \
    X(kiln_gl_get_render_buffer_parameter, 2)          \
    X(kiln_gl_get_shader_info_log, 1)                  \
    X(kiln_gl_get_shader_parameter, 2)                 \
    X(kiln_gl_get_shader_precision_format, 2)          \
    X(kiln_gl_get_shader_source, 1)                    \
    X(kiln_gl_get_supported_extensions, 1)             \
    X(kiln_gl_get_tex_parameter, 2)                    \
    X(kiln_gl_get_uniform, 2)                          \
    X(kiln_gl_get_uniform_location, 2)                 \
    X(kiln_gl_get_vertex_attrib, 2)                    \
    X(kiln_gl_get_vertex_attrib_offset, 2)             \
    X(kiln_gl_hint, 2)                                 \
    X(kiln_gl_is_buffer, 1)                            \
    X(kiln_gl_is_enabled, 1)                           \
    X(kiln_gl_is_framebuffer, 1)                       \
    X(kiln_gl_is_program, 1)                           \
    X(kiln_gl_is_renderbuffer, 1)                      \
    X(kiln_gl_is_shader, 1)                            \
    X(kiln_gl_is_texture, 1)                           \
    X(kiln_gl_line_width, 1)                           \
    X(kiln_gl_link_program, 1)                         \
    X(kiln_gl_pixel_storei, 2)                         \
    X(kiln_gl_polygon_offset, 2)                       \
    X(kiln_gl_read_pixels, MULT)                       \
    X(kiln_gl_renderbuffer_storage, 4)                 \
    X(kiln_gl_sample_coverage, 2)                      \
    X(kiln_gl_scissor, 4)                              \
    X(kiln_gl_shader_source, 2)                        \
    X(kiln_gl_stencil_func, 3)                         \
    X(kiln_gl_stencil_func_separate, 4)                \
    X(kiln_gl_stencil_mask, 1)                         \
    X(kiln_gl_stencil_mask_separate, 2)                \
    X(kiln_gl_stencil_op, 3)                           \
    X(kiln_gl_stencil_op_separate, 4)                  \
    X(kiln_gl_tex_image_2d, MULT)                      \
    X(kiln_gl_tex_parameterf, 3)                       \
    X(kiln_gl_tex_parameteri, 3)                       \
    X(kiln_gl_tex_sub_image_2d, MULT)                  \
    X(kiln_gl_uniform1f, 2)                            \
    X(kiln_gl_uniform1fv, 4)                           \
    X(kiln_gl_uniform1i, 2)                            \
    X(kiln_gl_uniform1iv, 4)                           \
    X(kiln_gl_uniform2f, 3)                            \
    X(kiln_gl_uniform2fv, 4)                           \
    X(kiln_gl_uniform2i, 3)                            \
    X(kiln_gl_uniform2iv, 4)                           \
    X(kiln_gl_uniform3f, 4)                            \
    X(kiln_gl_uniform3fv, 4)                           \
    X(kiln_gl_uniform3i, 4)                            \
    X(kiln_gl_uniform3iv, 4)                           \
    X(kiln_gl_uniform4f, 5)                            \
    X(kiln_gl_uniform4fv, 4)                           \
    X(kiln_gl_uniform4i, 5)                            \
    X(kiln_gl_uniform4iv, 4)                           \
    X(kiln_gl_uniform_matrix, MULT)                    \
    X(kiln_gl_use_program, 1)                          \
    X(kiln_gl_validate_program, 1)                     \
    X(kiln_gl_version, 0)                              \
    X(kiln_gl_vertex_attrib1f, 2)                      \
    X(kiln_gl_vertex_attrib1fv, 4)                     \
    X(kiln_gl_vertex_attrib2f, 3)                      \
    X(kiln_gl_vertex_attrib2fv, 4)                     \
    X(kiln_gl_vertex_attrib3f, 4)                      \
    X(kiln_gl_vertex_attrib3fv, 4)                     \
    X(kiln_gl_vertex_attrib4f, 5)                      \
    X(kiln_gl_vertex_attrib4fv, 4)                     \
    X(kiln_gl_vertex_attrib_pointer, MULT)             \
    X(kiln_gl_viewport, 4)

// Has no instances, only static operations over the slots. The aliases P0 to P5 and PMULT are part
// of the macro scheme, since their suffixes are the argument counts used in the list. Every alias
// returns a dynamic value, so an operation with a typed result, such as the int of getError, has
// to convert it. Five is the largest fixed count; a longer call goes through the list form.
class GL_FFI {
public:
    using View = api::buffers::ArrayBufferViewPtr;
    using P0 = api::NativeFunction<base::Dynamic()>;
    using P1 = api::NativeFunction<base::Dynamic(const base::Dynamic&)>;
    using P2 = api::NativeFunction<base::Dynamic(const base::Dynamic&, const base::Dynamic&)>;
    using P3 = api::NativeFunction<base::Dynamic(const base::Dynamic&, const base::Dynamic&, const base::Dynamic&)>;
    using P4 = api::NativeFunction<base::Dynamic(const base::Dynamic&, const base::Dynamic&, const base::Dynamic&,
                                                 const base::Dynamic&)>;
    using P5 = api::NativeFunction<base::Dynamic(const base::Dynamic&, const base::Dynamic&, const base::Dynamic&,
                                                 const base::Dynamic&, const base::Dynamic&)>;
    using PMULT = api::NativeFunction<base::Dynamic(const base::Array&)>;

    // The primitive slots, each named as its native function.
    struct Primitives {
// Pastes the count onto P to pick the slot type: X(kiln_gl_clear, 1) becomes "P1 kiln_gl_clear;"
// and a MULT entry becomes a PMULT slot. A count without an alias, such as 6, does not compile.
// Names are matched exactly by the lookup, so they must keep their spelling even where two entries
// write the same word differently, as in create_render_buffer and bind_renderbuffer.
#define KILN_GL_PRIMITIVE_SLOT(name, arity) P##arity name;
        // Declares the slots in list order. A new entry in the list gets its slot here without
        // another edit, and a name entered twice fails to compile as a duplicate member.
        KILN_GL_PRIMITIVES(KILN_GL_PRIMITIVE_SLOT)
#undef KILN_GL_PRIMITIVE_SLOT
    };

    // Everything is static and the slots are shared by the program, so an object of this class
    // would carry nothing.
    GL_FFI() = delete;

    // The slots, looked up on first use (so after every registration table of
    // the program has run). Tests may empty or replace a slot.
    static Primitives& primitives();

    // The native function of that name and argument count (-1: the list form)
    // from the library "kiln", or an empty one when the lookup fails in any way.
    template <class Sig>
    static api::NativeFunction<Sig> load(const std::string& name, int argument_count) {
        // Containing the failure here lets the remaining slots be filled when one name is absent.
        // Only exceptions derived from std::exception become an empty slot; anything else thrown
        // passes through to the caller.
        try {
            // The signature fixes how the result is called from C++, while the count is what the
            // lookup receives, and nothing here checks one against the other. They must agree: two
            // dynamic parameters go with 2, as for kiln_gl_blend_func, and the signature taking an
            // array goes with -1.
            return api::Libs::load_as<Sig>("kiln", name, argument_count);
        } catch (const std::exception&) {
            // A default-built function holds no target, so it has to be tested before it is
            // called.
            return api::NativeFunction<Sig>();
        }
    }

    // State, blending, masks and pixel store.
    static void activeTexture(int texture);
    // Sets the constant that the CONSTANT_COLOR and CONSTANT_ALPHA factors refer to; with other
    // factors it has no effect on the result.
    static void blendColor(double red, double green, double blue, double alpha);
    // Sets the same equation for colour and alpha, overwriting whatever blendEquationSeparate set
    // before.
    static void blendEquation(int mode);
    static void blendEquationSeparate(int modeRGB, int modeAlpha);
    // Factors scale the incoming and the stored colour before the blend equation combines them.
    // With SRC_ALPHA, ONE_MINUS_SRC_ALPHA and an incoming alpha of 0.25, the result under FUNC_ADD
    // is 0.25 of the new colour plus 0.75 of the old one.
    static void blendFunc(int sfactor, int dfactor);
    // The arguments are grouped by channel, source then destination for colour and then the same
    // for alpha. Four ints in another order would compile and blend wrongly.
    static void blendFuncSeparate(int srcRGB, int dstRGB, int srcAlpha, int dstAlpha);
    // The mask is a bitwise or of the three BUFFER_BIT values; all of them together make 0x4000 |
    // 0x400 | 0x100 = 0x4500. Clearing obeys the scissor box and the colour, depth and stencil
    // write masks, so a mask left off by an earlier pass keeps its buffer from being cleared.
    static void clear(int mask);
    static void clearColor(double red, double green, double blue, double alpha);
    // Only stores the value for later calls of clear. OpenGL clamps it to the range 0 to 1, where
    // 1 is the far end under the default depth range.
    static void clearDepth(double depth);
    static void clearStencil(int s);
    static void colorMask(bool red, bool green, bool blue, bool alpha);
    static void cullFace(int mode);
    static void depthFunc(int func);
    // False stops depth writes but not the depth test, and it also stops clear from resetting the
    // depth buffer.
    static void depthMask(bool flag);
    // Maps depth from the range -1 to 1 onto zNear to zFar: with 0 and 1, a normalised depth of 0
    // is stored as 0.5. WebGL requires zNear not to exceed zFar.
    static void depthRange(double zNear, double zFar);
    static void disable(int cap);
    static void enable(int cap);
    // Blocks until the GL has completed all earlier commands, which makes it much costlier than
    // flush; flush only gets them started and returns.
    static void finish();
    static void flush();
    static void frontFace(int mode);
    static void hint(int target, int mode);
    static void lineWidth(double width);
    // The setting persists and changes how later transfers read or write rows: the UNPACK names
    // affect texture uploads, PACK_ALIGNMENT affects readPixels. With an alignment of 4, a row of
    // three RGB byte pixels takes 9 bytes of data and is padded to 12, so a tightly packed view
    // needs an alignment of 1.
    static void pixelStorei(int pname, int param);
    // Takes effect only while POLYGON_OFFSET_FILL is enabled.
    static void polygonOffset(double factor, double units);
    static void sampleCoverage(double value, bool invert);
    // The origin is the lower left corner, so a box measured from the top needs y = surface height
    // - top - height: for a surface 600 high, top 50 and height 100, y is 450. The box counts only
    // while SCISSOR_TEST is enabled, and then it limits clear as well as drawing.
    static void scissor(int x, int y, int width, int height);
    // The mask is applied to both the reference and the stored value before they are compared.
    // With EQUAL, a reference of 5 and a mask of 1, a stored 3 passes, because both reduce to 1.
    static void stencilFunc(int func, int ref, int mask);
    static void stencilFuncSeparate(int face, int func, int ref, int mask);
    // Selects the stencil bits that may be written, by clear too; the mask given to stencilFunc
    // governs only the comparison.
    static void stencilMask(int mask);
    static void stencilMaskSeparate(int face, int mask);
    // The arguments follow the order of the tests: stencil failed, stencil passed but depth
    // failed, both passed. If there is no depth test, the last one applies.
    static void stencilOp(int fail, int zfail, int zpass);
    static void stencilOpSeparate(int face, int fail, int zfail, int zpass);
    // Like scissor, this counts from the lower left corner. It maps positions but does not cut off
    // clear, so limiting a clear to one region takes the scissor test.
    static void viewport(int x, int y, int width, int height);

    // Vertex input, drawing, buffer and texture data.
    static void bufferData(int target, const View& data, int usage);
    // The offset is the destination in bytes inside the buffer now bound to the target, and is
    // separate from the view's own byte offset. The range must fit the size set by bufferData,
    // because this call cannot grow the buffer. The primitive's five arguments are target and
    // offset plus the three parts of the view.
    static void bufferSubData(int target, int offset, const View& data);
    // There is no pixel type here because the internal format alone defines the layout, so the
    // view's byte length must be exactly the compressed size of the image. Seven values come out
    // of the six ints and the view's bytes even before its offset and length, hence the list form.
    static void compressedTexImage2D(int target, int level, int internalformat, int width, int height, int border,
                                     const View& data);
    // Many compressed formats store blocks rather than pixels, so offsets and sizes generally have
    // to fall on block boundaries.
    static void compressedTexSubImage2D(int target, int level, int xoffset, int yoffset, int width, int height,
                                        int format, const View& data);
    // The pixels come from the framebuffer bound at the time, with x and y at the lower left of
    // the source area. That framebuffer has to be bound and complete first.
    static void copyTexImage2D(int target, int level, int internalformat, int x, int y, int width, int height,
                               int border);
    static void copyTexSubImage2D(int target, int level, int xoffset, int yoffset, int x, int y, int width, int height);
    static void disableVertexAttribArray(int index);
    // Both first and count are in vertices, not shapes. A count of 6 gives two triangles with
    // TRIANGLES but four with TRIANGLE_STRIP.
    static void drawArrays(int mode, int first, int count);
    // Indices come from the bound ELEMENT_ARRAY_BUFFER, and the offset is in bytes, not indices:
    // to start at index 6 with UNSIGNED_SHORT, pass 12. Count is the number of indices to read.
    static void drawElements(int mode, int count, int type, int offset);
    static void enableVertexAttribArray(int index);
    // Works on the texture bound to the target, so its base level must be uploaded first. A later
    // upload to level 0 does not refresh the smaller levels.
    static void generateMipmap(int target);
    // Here the view is the destination. The const applies to the handle, not to the bytes, which
    // the GL overwrites. The view must hold the whole area including row padding: 4 by 4 pixels of
    // RGBA with UNSIGNED_BYTE need 64 bytes. Rows arrive bottom first.
    static void readPixels(int x, int y, int width, int height, int format, int type, const View& pixels);
    static void renderbufferStorage(int target, int internalformat, int width, int height);
    // Defines the size and format of one level of the texture bound on the active unit, replacing
    // what that level held. In OpenGL ES 2 the border must be 0 and the internal format must equal
    // the format.
    static void texImage2D(int target, int level, int internalformat, int width, int height, int border, int format,
                           int type, const View& pixels);
    static void texParameterf(int target, int pname, double param);
    static void texParameteri(int target, int pname, int param);
    // Changes part of a level that texImage2D or copyTexImage2D has already defined; the area must
    // lie inside it.
    static void texSubImage2D(int target, int level, int xoffset, int yoffset, int width, int height, int format,
                              int type, const View& pixels);
    // Records the buffer bound to ARRAY_BUFFER at this moment, so the right one must be bound
    // first, and binding another afterwards does not alter the attribute. Stride and offset are in
    // bytes: for three position floats followed by two texture floats, the stride is 20 and the
    // texture offset 12. A stride of 0 means the values are tightly packed.
    static void vertexAttribPointer(int index, int size, int type, bool normalized, int stride, int offset);

    // Uniform and vertex-attribute values. A location is what
    // getUniformLocation answered, passed back unchanged.
    static void uniform1f(const base::Dynamic& location, double x);
    // Uniform setters write to the program currently in use, so useProgram must come first with
    // the program the location was obtained from.
    static void uniform2f(const base::Dynamic& location, double x, double y);
    static void uniform3f(const base::Dynamic& location, double x, double y, double z);
    static void uniform4f(const base::Dynamic& location, double x, double y, double z, double w);
    // Also the way to set a sampler, which takes the unit's number and not its enumerant: for a
    // texture bound under TEXTURE3, pass 3.
    static void uniform1i(const base::Dynamic& location, int x);
    static void uniform2i(const base::Dynamic& location, int x, int y);
    static void uniform3i(const base::Dynamic& location, int x, int y, int z);
    static void uniform4i(const base::Dynamic& location, int x, int y, int z, int w);
    // The number of array elements written follows from the view's length. The primitive's four
    // arguments are the location plus the view's three parts, with no separate count.
    static void uniform1fv(const base::Dynamic& location, const View& v);
    static void uniform2fv(const base::Dynamic& location, const View& v);
    static void uniform3fv(const base::Dynamic& location, const View& v);
    // A view of 12 floats is 48 bytes and fills three consecutive four-component elements; the
    // length should be a whole multiple of 16 bytes.
    static void uniform4fv(const base::Dynamic& location, const View& v);
    // The view's bytes are read as 32-bit integers, so a view of floats or of shorter integers
    // would be misread.
    static void uniform1iv(const base::Dynamic& location, const View& v);
    static void uniform2iv(const base::Dynamic& location, const View& v);
    static void uniform3iv(const base::Dynamic& location, const View& v);
    static void uniform4iv(const base::Dynamic& location, const View& v);
    // The three matrix operations share the single primitive kiln_gl_uniform_matrix, so the matrix
    // size has to travel as data in its argument list. One 2 by 2 matrix takes 4 floats, or 16
    // bytes.
    static void uniformMatrix2fv(const base::Dynamic& location, bool transpose, const View& value);
    static void uniformMatrix3fv(const base::Dynamic& location, bool transpose, const View& value);
    // One matrix takes 16 floats, or 64 bytes, stored column by column, so in a translation matrix
    // the offsets sit at elements 12, 13 and 14. OpenGL ES 2 and WebGL 1 accept only false for
    // transpose.
    static void uniformMatrix4fv(const base::Dynamic& location, bool transpose, const View& value);
    // Sets the constant that every vertex receives while the attribute's array is disabled.
    // Components not given become 0 for y and z and 1 for w.
    static void vertexAttrib1f(int index, double x);
    static void vertexAttrib2f(int index, double x, double y);
    static void vertexAttrib3f(int index, double x, double y, double z);
    static void vertexAttrib4f(int index, double x, double y, double z, double w);
    static void vertexAttrib1fv(int index, const View& values);
    static void vertexAttrib2fv(int index, const View& values);
    static void vertexAttrib3fv(int index, const View& values);
    static void vertexAttrib4fv(int index, const View& values);

    // GL objects. The bind operations and useProgram take a null handle as 0
    // (unbinding); the tests answer false for a null handle or an id of 0 or
    // less without asking the GL; every other handle must be present.
    static GLBuffer createBuffer();
    static GLFramebuffer createFramebuffer();
    static GLProgram createProgram();
    static GLRenderbuffer createRenderbuffer();
    // The type is VERTEX_SHADER or FRAGMENT_SHADER and cannot be changed afterwards.
    static GLShader createShader(int type);
    static GLTexture createTexture();
    static void deleteBuffer(const GLBuffer& buffer);
    static void deleteFramebuffer(const GLFramebuffer& framebuffer);
    // A program in use is only marked for deletion and goes away once another one, or none, is in
    // use.
    static void deleteProgram(const GLProgram& program);
    static void deleteRenderbuffer(const GLRenderbuffer& renderbuffer);
    // A shader still attached to a program is only marked and is freed after it is detached or the
    // program is deleted. It can therefore be deleted right after a successful link.
    static void deleteShader(const GLShader& shader);
    static void deleteTexture(const GLTexture& texture);
    // A newly created buffer answers false until it is first bound, because OpenGL makes the
    // object at that point. The same holds for textures, framebuffers and renderbuffers, but not
    // for shaders and programs.
    static bool isBuffer(const GLBuffer& buffer);
    static bool isFramebuffer(const GLFramebuffer& framebuffer);
    static bool isProgram(const GLProgram& program);
    static bool isRenderbuffer(const GLRenderbuffer& renderbuffer);
    static bool isShader(const GLShader& shader);
    static bool isTexture(const GLTexture& texture);
    static void bindBuffer(int target, const GLBuffer& buffer);
    // Unbinding returns drawing and reading to the default framebuffer, normally the window's
    // surface.
    static void bindFramebuffer(int target, const GLFramebuffer& framebuffer);
    static void bindRenderbuffer(int target, const GLRenderbuffer& renderbuffer);
    // Binds on the unit last chosen by activeTexture, so the two calls belong together: for a
    // texture on unit 2, activate TEXTURE2 and then bind. A texture keeps the kind of target it
    // was first bound to.
    static void bindTexture(int target, const GLTexture& texture);
    static void framebufferRenderbuffer(int target, int attachment, int renderbuffertarget,
                                        const GLRenderbuffer& renderbuffer);
    // Attaches to the framebuffer now bound, not to one passed in. For a cube map, textarget names
    // one of its six faces rather than TEXTURE_CUBE_MAP.
    static void framebufferTexture2D(int target, int attachment, int textarget, const GLTexture& texture, int level);
    static void attachShader(const GLProgram& program, const GLShader& shader);
    static void detachShader(const GLProgram& program, const GLShader& shader);
    // Takes effect at the next linkProgram; calling it on a linked program does not move the
    // attribute until it is linked again.
    static void bindAttribLocation(const GLProgram& program, int index, const std::string& name);
    // A source error is not reported by the call itself: read COMPILE_STATUS through
    // getShaderParameter, and the text through getShaderInfoLog.
    static void compileShader(const GLShader& shader);
    // Needs its compiled shaders attached beforehand. A successful link resets the uniforms to
    // zero and may renumber them, so locations obtained earlier have to be asked for again.
    static void linkProgram(const GLProgram& program);
    // Replaces the shader's whole source and compiles nothing; compileShader must follow for the
    // change to count.
    static void shaderSource(const GLShader& shader, const std::string& source);
    static void useProgram(const GLProgram& program);
    // Checks the program against the GL state of the moment, so the answer in VALIDATE_STATUS may
    // differ after samplers or bindings change.
    static void validateProgram(const GLProgram& program);

    // Queries.
    static int checkFramebufferStatus(int target);
    // Valid indices run from 0 to one less than the ACTIVE_ATTRIBUTES count of the linked program.
    // The index is a position in that enumeration, not the location getAttribLocation gives.
    static base::Dynamic getActiveAttrib(const GLProgram& program, int index);
    static base::Dynamic getActiveUniform(const GLProgram& program, int index);
    // The program's own list, not a copy.
    static std::vector<GLShader>& getAttachedShaders(const GLProgram& program);
    // Needs a linked program. The result is -1 when the name is not an active attribute, which
    // includes one the GLSL compiler dropped as unused, so test it before enabling the array.
    static int getAttribLocation(const GLProgram& program, const std::string& name);
    static base::Dynamic getBufferParameter(int target, int pname);
    static base::Dynamic getContextAttributes();
    // Reading an error clears it, and several may be pending. Drain them by calling until NO_ERROR
    // is returned before testing one particular call, or an older error is blamed on it.
    static int getError();
    static base::Dynamic getExtension(const std::string& name);
    static base::Dynamic getFramebufferAttachmentParameter(int target, int attachment, int pname);
    // The kind of value depends on pname, hence the dynamic result: MAX_TEXTURE_SIZE is one
    // number, while VIEWPORT is four.
    static base::Dynamic getParameter(int pname);
    // An empty optional means there is no log text to give, which is distinct from a log that is
    // an empty string.
    static std::optional<std::string> getProgramInfoLog(const GLProgram& program);
    // Yes-or-no answers come back as ints too: LINK_STATUS is 0 on failure, whereas
    // ATTACHED_SHADERS is a true count.
    static int getProgramParameter(const GLProgram& program, int pname);
    static base::Dynamic getRenderbufferParameter(int target, int pname);
    static std::optional<std::string> getShaderInfoLog(const GLShader& shader);
    static int getShaderParameter(const GLShader& shader, int pname);
    static base::Dynamic getShaderPrecisionFormat(int shadertype, int precisiontype);
    static std::optional<std::string> getShaderSource(const GLShader& shader);
    // A new list each call.
    static base::Dynamic getSupportedExtensions();
    static base::Dynamic getTexParameter(int target, int pname);
    // The location must come from this same program, since another program may use it for a
    // different uniform. The shape of the result follows the uniform's type.
    static base::Dynamic getUniform(const GLProgram& program, const base::Dynamic& location);
    // The answer is dynamic and meant to be opaque, so keep it as it is and compute nothing from
    // it. It is valid for this program and its latest link only.
    static base::Dynamic getUniformLocation(const GLProgram& program, const std::string& name);
    static base::Dynamic getVertexAttrib(int index, int pname);
    // Gives the byte offset last set with vertexAttribPointer; the pname for it is
    // VERTEX_ATTRIB_ARRAY_POINTER.
    static int getVertexAttribOffset(int index, int pname);
    static bool isEnabled(int cap);
    static std::optional<std::string> versionString();

    // The OpenGL enumerants under their WebGL names.
    static constexpr int DEPTH_BUFFER_BIT = 0x100;
    // The clear bits do not overlap and can be combined with a bitwise or; most other enumerants
    // here are plain numbers and cannot.
    static constexpr int STENCIL_BUFFER_BIT = 0x400;
    static constexpr int COLOR_BUFFER_BIT = 0x4000;
    static constexpr int POINTS = 0;
    static constexpr int LINES = 1;
    static constexpr int LINE_LOOP = 2;
    static constexpr int LINE_STRIP = 3;
    static constexpr int TRIANGLES = 4;
    static constexpr int TRIANGLE_STRIP = 5;
    static constexpr int TRIANGLE_FAN = 6;
    // The value 0 is also POINTS, NO_ERROR and NONE, so an enumerant has meaning only together
    // with the parameter it is passed to.
    static constexpr int ZERO = 0;
    static constexpr int ONE = 1;
    static constexpr int SRC_COLOR = 0x300;
    static constexpr int ONE_MINUS_SRC_COLOR = 0x301;
    static constexpr int SRC_ALPHA = 0x302;
    static constexpr int ONE_MINUS_SRC_ALPHA = 0x303;
    static constexpr int DST_ALPHA = 0x304;
    static constexpr int ONE_MINUS_DST_ALPHA = 0x305;
    static constexpr int DST_COLOR = 0x306;
    static constexpr int ONE_MINUS_DST_COLOR = 0x307;
    // Scales colour by the smaller of the incoming alpha and one minus the stored alpha: 0.75 over
    // 0.5 gives 0.5. The alpha factor is 1.
    static constexpr int SRC_ALPHA_SATURATE = 0x308;
    static constexpr int FUNC_ADD = 0x8006;
    static constexpr int BLEND_EQUATION = 0x8009;
    // Has the same value as BLEND_EQUATION, so a switch cannot list both as cases.
    static constexpr int BLEND_EQUATION_RGB = 0x8009;
    static constexpr int BLEND_EQUATION_ALPHA = 0x883D;
    static constexpr int FUNC_SUBTRACT = 0x800A;
    static constexpr int FUNC_REVERSE_SUBTRACT = 0x800B;
    static constexpr int BLEND_DST_RGB = 0x80C8;
    static constexpr int BLEND_SRC_RGB = 0x80C9;
    static constexpr int BLEND_DST_ALPHA = 0x80CA;
    static constexpr int BLEND_SRC_ALPHA = 0x80CB;
    static constexpr int CONSTANT_COLOR = 0x8001;
    static constexpr int ONE_MINUS_CONSTANT_COLOR = 0x8002;
    static constexpr int CONSTANT_ALPHA = 0x8003;
    static constexpr int ONE_MINUS_CONSTANT_ALPHA = 0x8004;
    static constexpr int BLEND_COLOR = 0x8005;
    static constexpr int ARRAY_BUFFER = 0x8892;
    static constexpr int ELEMENT_ARRAY_BUFFER = 0x8893;
    // The BINDING names are questions for getParameter; the bind operations take the target names,
    // such as ARRAY_BUFFER.
    static constexpr int ARRAY_BUFFER_BINDING = 0x8894;
    static constexpr int ELEMENT_ARRAY_BUFFER_BINDING = 0x8895;
    static constexpr int STREAM_DRAW = 0x88E0;
    static constexpr int STATIC_DRAW = 0x88E4;
    static constexpr int DYNAMIC_DRAW = 0x88E8;
    static constexpr int BUFFER_SIZE = 0x8764;
    static constexpr int BUFFER_USAGE = 0x8765;
    static constexpr int CURRENT_VERTEX_ATTRIB = 0x8626;
    static constexpr int FRONT = 0x404;
    static constexpr int BACK = 0x405;
    static constexpr int FRONT_AND_BACK = 0x408;
    static constexpr int CULL_FACE = 0xB44;
    static constexpr int BLEND = 0xBE2;
    static constexpr int DITHER = 0xBD0;
    static constexpr int STENCIL_TEST = 0xB90;
    static constexpr int DEPTH_TEST = 0xB71;
    static constexpr int SCISSOR_TEST = 0xC11;
    static constexpr int POLYGON_OFFSET_FILL = 0x8037;
    static constexpr int SAMPLE_ALPHA_TO_COVERAGE = 0x809E;
    static constexpr int SAMPLE_COVERAGE = 0x80A0;
    static constexpr int NO_ERROR = 0;
    static constexpr int INVALID_ENUM = 0x500;
    static constexpr int INVALID_VALUE = 0x501;
    static constexpr int INVALID_OPERATION = 0x502;
    static constexpr int OUT_OF_MEMORY = 0x505;
    static constexpr int CW = 0x900;
    static constexpr int CCW = 0x901;
    static constexpr int LINE_WIDTH = 0xB21;
    static constexpr int ALIASED_POINT_SIZE_RANGE = 0x846D;
    static constexpr int ALIASED_LINE_WIDTH_RANGE = 0x846E;
    static constexpr int CULL_FACE_MODE = 0xB45;
    static constexpr int FRONT_FACE = 0xB46;
    static constexpr int DEPTH_RANGE = 0xB70;
    static constexpr int DEPTH_WRITEMASK = 0xB72;
    static constexpr int DEPTH_CLEAR_VALUE = 0xB73;
    static constexpr int DEPTH_FUNC = 0xB74;
    static constexpr int STENCIL_CLEAR_VALUE = 0xB91;
    static constexpr int STENCIL_FUNC = 0xB92;
    static constexpr int STENCIL_FAIL = 0xB94;
    static constexpr int STENCIL_PASS_DEPTH_FAIL = 0xB95;
    static constexpr int STENCIL_PASS_DEPTH_PASS = 0xB96;
    static constexpr int STENCIL_REF = 0xB97;
    static constexpr int STENCIL_VALUE_MASK = 0xB93;
    static constexpr int STENCIL_WRITEMASK = 0xB98;
    static constexpr int STENCIL_BACK_FUNC = 0x8800;
    static constexpr int STENCIL_BACK_FAIL = 0x8801;
    static constexpr int STENCIL_BACK_PASS_DEPTH_FAIL = 0x8802;
    static constexpr int STENCIL_BACK_PASS_DEPTH_PASS = 0x8803;
    static constexpr int STENCIL_BACK_REF = 0x8CA3;
    static constexpr int STENCIL_BACK_VALUE_MASK = 0x8CA4;
    static constexpr int STENCIL_BACK_WRITEMASK = 0x8CA5;
    static constexpr int VIEWPORT = 0xBA2;
    static constexpr int SCISSOR_BOX = 0xC10;
    static constexpr int COLOR_CLEAR_VALUE = 0xC22;
    static constexpr int COLOR_WRITEMASK = 0xC23;
    static constexpr int UNPACK_ALIGNMENT = 0xCF5;
    static constexpr int PACK_ALIGNMENT = 0xD05;
    static constexpr int MAX_TEXTURE_SIZE = 0xD33;
    static constexpr int MAX_VIEWPORT_DIMS = 0xD3A;
    static constexpr int SUBPIXEL_BITS = 0xD50;
    static constexpr int RED_BITS = 0xD52;
    static constexpr int GREEN_BITS = 0xD53;
    static constexpr int BLUE_BITS = 0xD54;
    static constexpr int ALPHA_BITS = 0xD55;
    static constexpr int DEPTH_BITS = 0xD56;
    static constexpr int STENCIL_BITS = 0xD57;
    static constexpr int POLYGON_OFFSET_UNITS = 0x2A00;
    static constexpr int POLYGON_OFFSET_FACTOR = 0x8038;
    static constexpr int TEXTURE_BINDING_2D = 0x8069;
    static constexpr int SAMPLE_BUFFERS = 0x80A8;
    static constexpr int SAMPLES = 0x80A9;
    static constexpr int SAMPLE_COVERAGE_VALUE = 0x80AA;
    static constexpr int SAMPLE_COVERAGE_INVERT = 0x80AB;
    static constexpr int COMPRESSED_TEXTURE_FORMATS = 0x86A3;
    static constexpr int DONT_CARE = 0x1100;
    static constexpr int FASTEST = 0x1101;
    static constexpr int NICEST = 0x1102;
    static constexpr int GENERATE_MIPMAP_HINT = 0x8192;
    static constexpr int BYTE = 0x1400;
    static constexpr int UNSIGNED_BYTE = 0x1401;
    static constexpr int SHORT = 0x1402;
    static constexpr int UNSIGNED_SHORT = 0x1403;
    static constexpr int INT = 0x1404;
    static constexpr int UNSIGNED_INT = 0x1405;
    static constexpr int FLOAT = 0x1406;
    static constexpr int DEPTH_COMPONENT = 0x1902;
    static constexpr int ALPHA = 0x1906;
    static constexpr int RGB = 0x1907;
    static constexpr int RGBA = 0x1908;
    static constexpr int LUMINANCE = 0x1909;
    static constexpr int LUMINANCE_ALPHA = 0x190A;
    // Packed types hold a whole pixel in one 16-bit value, so a pixel takes 2 bytes whatever the
    // number of channels.
    static constexpr int UNSIGNED_SHORT_4_4_4_4 = 0x8033;
    static constexpr int UNSIGNED_SHORT_5_5_5_1 = 0x8034;
    static constexpr int UNSIGNED_SHORT_5_6_5 = 0x8363;
    static constexpr int FRAGMENT_SHADER = 0x8B30;
    static constexpr int VERTEX_SHADER = 0x8B31;
    static constexpr int MAX_VERTEX_ATTRIBS = 0x8869;
    static constexpr int MAX_VERTEX_UNIFORM_VECTORS = 0x8DFB;
    static constexpr int MAX_VARYING_VECTORS = 0x8DFC;
    static constexpr int MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D;
    static constexpr int MAX_VERTEX_TEXTURE_IMAGE_UNITS = 0x8B4C;
    static constexpr int MAX_TEXTURE_IMAGE_UNITS = 0x8872;
    static constexpr int MAX_FRAGMENT_UNIFORM_VECTORS = 0x8DFD;
    static constexpr int SHADER_TYPE = 0x8B4F;
    static constexpr int DELETE_STATUS = 0x8B80;
    static constexpr int LINK_STATUS = 0x8B82;
    static constexpr int VALIDATE_STATUS = 0x8B83;
    static constexpr int ATTACHED_SHADERS = 0x8B85;
    static constexpr int ACTIVE_UNIFORMS = 0x8B86;
    static constexpr int ACTIVE_ATTRIBUTES = 0x8B89;
    static constexpr int SHADING_LANGUAGE_VERSION = 0x8B8C;
    static constexpr int CURRENT_PROGRAM = 0x8B8D;
    static constexpr int NEVER = 0x200;
    static constexpr int LESS = 0x201;
    static constexpr int EQUAL = 0x202;
    static constexpr int LEQUAL = 0x203;
    static constexpr int GREATER = 0x204;
    static constexpr int NOTEQUAL = 0x205;
    static constexpr int GEQUAL = 0x206;
    static constexpr int ALWAYS = 0x207;
    // The stencil operations differ at their limits: in an 8-bit buffer, INCR leaves 255 at 255
    // while INCR_WRAP turns it into 0.
    static constexpr int KEEP = 0x1E00;
    static constexpr int REPLACE = 0x1E01;
    static constexpr int INCR = 0x1E02;
    static constexpr int DECR = 0x1E03;
    static constexpr int INVERT = 0x150A;
    static constexpr int INCR_WRAP = 0x8507;
    static constexpr int DECR_WRAP = 0x8508;
    static constexpr int VENDOR = 0x1F00;
    static constexpr int RENDERER = 0x1F01;
    static constexpr int VERSION = 0x1F02;
    static constexpr int NEAREST = 0x2600;
    static constexpr int LINEAR = 0x2601;
    // The first word is the filter within a level, the last the choice between levels. These four
    // suit only TEXTURE_MIN_FILTER and need a complete set of mipmaps; TEXTURE_MAG_FILTER takes
    // just NEAREST or LINEAR.
    static constexpr int NEAREST_MIPMAP_NEAREST = 0x2700;
    static constexpr int LINEAR_MIPMAP_NEAREST = 0x2701;
    static constexpr int NEAREST_MIPMAP_LINEAR = 0x2702;
    static constexpr int LINEAR_MIPMAP_LINEAR = 0x2703;
    static constexpr int TEXTURE_MAG_FILTER = 0x2800;
    static constexpr int TEXTURE_MIN_FILTER = 0x2801;
    static constexpr int TEXTURE_WRAP_S = 0x2802;
    static constexpr int TEXTURE_WRAP_T = 0x2803;
    static constexpr int TEXTURE_2D = 0xDE1;
    static constexpr int TEXTURE = 0x1702;
    static constexpr int TEXTURE_CUBE_MAP = 0x8513;
    static constexpr int TEXTURE_BINDING_CUBE_MAP = 0x8514;
    // The six faces are consecutive, so a loop can add a face number: 0x8515 + 3 = 0x8518, the
    // negative Y face.
    static constexpr int TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515;
    static constexpr int TEXTURE_CUBE_MAP_NEGATIVE_X = 0x8516;
    static constexpr int TEXTURE_CUBE_MAP_POSITIVE_Y = 0x8517;
    static constexpr int TEXTURE_CUBE_MAP_NEGATIVE_Y = 0x8518;
    static constexpr int TEXTURE_CUBE_MAP_POSITIVE_Z = 0x8519;
    static constexpr int TEXTURE_CUBE_MAP_NEGATIVE_Z = 0x851A;
    static constexpr int MAX_CUBE_MAP_TEXTURE_SIZE = 0x851C;
    // Units are consecutive, so unit n is TEXTURE0 + n: unit 5 is 0x84C5.
    static constexpr int TEXTURE0 = 0x84C0;
    static constexpr int TEXTURE1 = 0x84C1;
    static constexpr int TEXTURE2 = 0x84C2;
    static constexpr int TEXTURE3 = 0x84C3;
    static constexpr int TEXTURE4 = 0x84C4;
    static constexpr int TEXTURE5 = 0x84C5;
    static constexpr int TEXTURE6 = 0x84C6;
    static constexpr int TEXTURE7 = 0x84C7;
    static constexpr int TEXTURE8 = 0x84C8;
    static constexpr int TEXTURE9 = 0x84C9;
    static constexpr int TEXTURE10 = 0x84CA;
    static constexpr int TEXTURE11 = 0x84CB;
    static constexpr int TEXTURE12 = 0x84CC;
    static constexpr int TEXTURE13 = 0x84CD;
    static constexpr int TEXTURE14 = 0x84CE;
    static constexpr int TEXTURE15 = 0x84CF;
    static constexpr int TEXTURE16 = 0x84D0;
    static constexpr int TEXTURE17 = 0x84D1;
    static constexpr int TEXTURE18 = 0x84D2;
    static constexpr int TEXTURE19 = 0x84D3;
    static constexpr int TEXTURE20 = 0x84D4;
    static constexpr int TEXTURE21 = 0x84D5;
    static constexpr int TEXTURE22 = 0x84D6;
    static constexpr int TEXTURE23 = 0x84D7;
    static constexpr int TEXTURE24 = 0x84D8;
    static constexpr int TEXTURE25 = 0x84D9;
    static constexpr int TEXTURE26 = 0x84DA;
    static constexpr int TEXTURE27 = 0x84DB;
    static constexpr int TEXTURE28 = 0x84DC;
    static constexpr int TEXTURE29 = 0x84DD;
    static constexpr int TEXTURE30 = 0x84DE;
    static constexpr int TEXTURE31 = 0x84DF;
    // Equals TEXTURE0 + 32, so a unit number computed past 31 runs into this query name instead of
    // another unit.
    static constexpr int ACTIVE_TEXTURE = 0x84E0;
    static constexpr int REPEAT = 0x2901;
    static constexpr int CLAMP_TO_EDGE = 0x812F;
    static constexpr int MIRRORED_REPEAT = 0x8370;
    static constexpr int FLOAT_VEC2 = 0x8B50;
    static constexpr int FLOAT_VEC3 = 0x8B51;
    static constexpr int FLOAT_VEC4 = 0x8B52;
    static constexpr int INT_VEC2 = 0x8B53;
    static constexpr int INT_VEC3 = 0x8B54;
    static constexpr int INT_VEC4 = 0x8B55;
    static constexpr int BOOL = 0x8B56;
    static constexpr int BOOL_VEC2 = 0x8B57;
    static constexpr int BOOL_VEC3 = 0x8B58;
    static constexpr int BOOL_VEC4 = 0x8B59;
    static constexpr int FLOAT_MAT2 = 0x8B5A;
    static constexpr int FLOAT_MAT3 = 0x8B5B;
    static constexpr int FLOAT_MAT4 = 0x8B5C;
    static constexpr int SAMPLER_2D = 0x8B5E;
    static constexpr int SAMPLER_CUBE = 0x8B60;
    static constexpr int VERTEX_ATTRIB_ARRAY_ENABLED = 0x8622;
    static constexpr int VERTEX_ATTRIB_ARRAY_SIZE = 0x8623;
    static constexpr int VERTEX_ATTRIB_ARRAY_STRIDE = 0x8624;
    static constexpr int VERTEX_ATTRIB_ARRAY_TYPE = 0x8625;
    static constexpr int VERTEX_ATTRIB_ARRAY_NORMALIZED = 0x886A;
    static constexpr int VERTEX_ATTRIB_ARRAY_POINTER = 0x8645;
    static constexpr int VERTEX_ATTRIB_ARRAY_BUFFER_BINDING = 0x889F;
    static constexpr int VERTEX_PROGRAM_POINT_SIZE = 0x8642;
    static constexpr int POINT_SPRITE = 0x8861;
    static constexpr int COMPILE_STATUS = 0x8B81;
    static constexpr int LOW_FLOAT = 0x8DF0;
    static constexpr int MEDIUM_FLOAT = 0x8DF1;
    static constexpr int HIGH_FLOAT = 0x8DF2;
    static constexpr int LOW_INT = 0x8DF3;
    static constexpr int MEDIUM_INT = 0x8DF4;
    static constexpr int HIGH_INT = 0x8DF5;
    static constexpr int FRAMEBUFFER = 0x8D40;
    static constexpr int RENDERBUFFER = 0x8D41;
    static constexpr int RGBA4 = 0x8056;
    static constexpr int RGB5_A1 = 0x8057;
    static constexpr int RGB565 = 0x8D62;
    static constexpr int DEPTH_COMPONENT16 = 0x81A5;
    static constexpr int STENCIL_INDEX = 0x1901;
    static constexpr int STENCIL_INDEX8 = 0x8D48;
    static constexpr int DEPTH_STENCIL = 0x84F9;
    static constexpr int RENDERBUFFER_WIDTH = 0x8D42;
    static constexpr int RENDERBUFFER_HEIGHT = 0x8D43;
    static constexpr int RENDERBUFFER_INTERNAL_FORMAT = 0x8D44;
    static constexpr int RENDERBUFFER_RED_SIZE = 0x8D50;
    static constexpr int RENDERBUFFER_GREEN_SIZE = 0x8D51;
    static constexpr int RENDERBUFFER_BLUE_SIZE = 0x8D52;
    static constexpr int RENDERBUFFER_ALPHA_SIZE = 0x8D53;
    static constexpr int RENDERBUFFER_DEPTH_SIZE = 0x8D54;
    static constexpr int RENDERBUFFER_STENCIL_SIZE = 0x8D55;
    static constexpr int FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE = 0x8CD0;
    static constexpr int FRAMEBUFFER_ATTACHMENT_OBJECT_NAME = 0x8CD1;
    static constexpr int FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL = 0x8CD2;
    static constexpr int FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE = 0x8CD3;
    static constexpr int COLOR_ATTACHMENT0 = 0x8CE0;
    static constexpr int DEPTH_ATTACHMENT = 0x8D00;
    static constexpr int STENCIL_ATTACHMENT = 0x8D20;
    static constexpr int DEPTH_STENCIL_ATTACHMENT = 0x821A;
    static constexpr int NONE = 0;
    // The only status from checkFramebufferStatus that allows drawing to the bound framebuffer;
    // the values after it name the reason it is unusable.
    static constexpr int FRAMEBUFFER_COMPLETE = 0x8CD5;
    static constexpr int FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6;
    static constexpr int FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT = 0x8CD7;
    static constexpr int FRAMEBUFFER_INCOMPLETE_DIMENSIONS = 0x8CD9;
    static constexpr int FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
    static constexpr int FRAMEBUFFER_BINDING = 0x8CA6;
    static constexpr int RENDERBUFFER_BINDING = 0x8CA7;
    static constexpr int MAX_RENDERBUFFER_SIZE = 0x84E8;
    static constexpr int INVALID_FRAMEBUFFER_OPERATION = 0x506;
    // From here on the names are WebGL's own additions, absent from core OpenGL. The three UNPACK
    // names are pixelStorei settings and BROWSER_DEFAULT_WEBGL is a value for the colour space
    // one, while CONTEXT_LOST_WEBGL is an error code.
    static constexpr int UNPACK_FLIP_Y_WEBGL = 0x9240;
    static constexpr int UNPACK_PREMULTIPLY_ALPHA_WEBGL = 0x9241;
    static constexpr int CONTEXT_LOST_WEBGL = 0x9242;
    static constexpr int UNPACK_COLORSPACE_CONVERSION_WEBGL = 0x9243;
    static constexpr int BROWSER_DEFAULT_WEBGL = 0x9244;
};

}  // namespace kiln::modules::opengl::native
