// Native graphics functions for buffers, vertex arrays, textures, pixel
// transfer, framebuffers and renderbuffers.

#include <cstdint>

#include "kiln/common/Log.h"
#include "kiln/gl/native/GLNatives.h"

namespace kiln::native::gl {

namespace {

// The framebuffer group runs only with the framebuffer-object extension;
// otherwise it logs its line and answers its fallback.
bool framebuffer_object(const char* call) {
    if (calls.HasFramebufferObject()) return true;
    if (call) kiln_log(1, "kiln / framebuffer object extension not found. / %s", call);
    return false;
}

GLuint generate_one(void (*gen)(GLsizei, GLuint*)) {
    GLuint name = 0;
    gen(1, &name);
    return name;
}

void delete_one(void (*del)(GLsizei, const GLuint*), Arg name) {
    GLuint n = uint_arg(name);
    del(1, &n);
}

Result int_query(void (*get)(GLenum, GLenum, GLint*), Arg a, Arg b) {
    GLint v[kAnswerRoom] = {};
    get(uint_arg(a), uint_arg(b), v);
    return v[0];
}

// A non-negative offset into a bound GL buffer, handed over as the pointer.
const void* buffer_offset(const char* function, Arg offset) {
    std::int64_t at = long_arg(offset);
    if (at < 0) fail(function, "negative offset into the bound buffer");
    return reinterpret_cast<const void*>(static_cast<std::intptr_t>(at));
}

// Caller pixels for an upload of width x height pixels: checked against the
// bytes given when there are any; none leaves the texture without contents.
const void* upload_pixels(const char* function, Arg width, Arg height, Arg format, Arg type, Arg data, Arg offset,
                          Arg length) {
    ByteRange range = byte_range(function, data, offset, length);
    if (range.data == nullptr) {
        if (long_arg(width) < 0 || long_arg(height) < 0) fail(function, "negative width or height");
        return nullptr;
    }
    std::int64_t needed =
        image_bytes(function, long_arg(width), long_arg(height), uint_arg(format), uint_arg(type), false);
    return read_pointer(function, range, needed);
}

// The image size of a compressed upload: the byte length, 0 without data.
GLsizei compressed_size(const char* function, const ByteRange& range) {
    if (range.data == nullptr) return 0;
    if (range.length > INT32_MAX) fail(function, "image too large");
    return static_cast<GLsizei>(range.length);
}

}  // namespace

Result kiln_gl_create_buffer() { return static_cast<std::int64_t>(generate_one(calls.GenBuffers)); }
Result kiln_gl_delete_buffer(Arg buffer) { return delete_one(calls.DeleteBuffers, buffer), nullptr; }
Result kiln_gl_bind_buffer(Arg target, Arg buffer) {
    return calls.BindBuffer(uint_arg(target), uint_arg(buffer)), nullptr;
}
Result kiln_gl_is_buffer(Arg buffer) { return calls.IsBuffer(uint_arg(buffer)) != 0; }

Result kiln_gl_buffer_data(Arg target, Arg data, Arg offset, Arg length, Arg usage) {
    // Without data the GL allocates `length` bytes of undefined contents.
    ByteRange range = byte_range("kiln_gl_buffer_data", data, offset, length);
    calls.BufferData(uint_arg(target), static_cast<GLsizeiptr>(range.length), range.data, uint_arg(usage));
    return nullptr;
}

Result kiln_gl_buffer_sub_data(Arg target, Arg destination, Arg data, Arg offset, Arg length) {
    static constexpr const char* fn = "kiln_gl_buffer_sub_data";
    std::int64_t dst = long_arg(destination);
    if (dst < 0) fail(fn, "negative destination offset");
    ByteRange range = byte_range(fn, data, offset, length);
    const void* p = read_pointer(fn, range, range.length);
    calls.BufferSubData(uint_arg(target), static_cast<GLintptr>(dst), static_cast<GLsizeiptr>(range.length), p);
    return nullptr;
}

Result kiln_gl_get_buffer_paramerter(Arg target, Arg pname) {
    return int_query(calls.GetBufferParameteriv, target, pname);
}
Result kiln_gl_get_buffer_parameter(Arg target, Arg pname) { return kiln_gl_get_buffer_paramerter(target, pname); }

// Arguments: index, size, type, normalized, stride, offset.
Result kiln_gl_vertex_attrib_pointer(const base::Array& args) {
    const void* offset = buffer_offset("kiln_gl_vertex_attrib_pointer", at(args, 5));
    calls.VertexAttribPointer(uint_arg(at(args, 0)), int_arg(at(args, 1)), uint_arg(at(args, 2)), bool_arg(at(args, 3)),
                              int_arg(at(args, 4)), offset);
    return nullptr;
}
Result kiln_gl_enable_vertex_attrib_array(Arg index) { return calls.EnableVertexAttribArray(uint_arg(index)), nullptr; }
Result kiln_gl_disable_vertex_attrib_array(Arg index) {
    return calls.DisableVertexAttribArray(uint_arg(index)), nullptr;
}
Result kiln_gl_get_vertex_attrib(Arg index, Arg pname) {
    // GL_CURRENT_VERTEX_ATTRIB writes four values; the answer is the first.
    GLint v[kAnswerRoom] = {};
    calls.GetVertexAttribiv(uint_arg(index), uint_arg(pname), v);
    return v[0];
}
Result kiln_gl_get_vertex_attrib_offset(Arg index, Arg pname) {
    void* pointer = nullptr;
    calls.GetVertexAttribPointerv(uint_arg(index), uint_arg(pname), &pointer);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

Result kiln_gl_create_texture() { return static_cast<std::int64_t>(generate_one(calls.GenTextures)); }
Result kiln_gl_delete_texture(Arg texture) { return delete_one(calls.DeleteTextures, texture), nullptr; }
Result kiln_gl_bind_texture(Arg target, Arg texture) {
    return calls.BindTexture(uint_arg(target), uint_arg(texture)), nullptr;
}
Result kiln_gl_is_texture(Arg texture) { return calls.IsTexture(uint_arg(texture)) != 0; }
Result kiln_gl_active_texture(Arg unit) { return calls.ActiveTexture(uint_arg(unit)), nullptr; }

// Arguments: target, level, internal format, width, height, border, format,
// type, data, byte offset, byte length.
Result kiln_gl_tex_image_2d(const base::Array& a) {
    const void* pixels =
        upload_pixels("kiln_gl_tex_image_2d", at(a, 3), at(a, 4), at(a, 6), at(a, 7), at(a, 8), at(a, 9), at(a, 10));
    calls.TexImage2D(uint_arg(at(a, 0)), int_arg(at(a, 1)), int_arg(at(a, 2)), int_arg(at(a, 3)), int_arg(at(a, 4)),
                     int_arg(at(a, 5)), uint_arg(at(a, 6)), uint_arg(at(a, 7)), pixels);
    return nullptr;
}

// Arguments: target, level, x offset, y offset, width, height, format, type,
// data, byte offset, byte length.
Result kiln_gl_tex_sub_image_2d(const base::Array& a) {
    static constexpr const char* fn = "kiln_gl_tex_sub_image_2d";
    const void* pixels = upload_pixels(fn, at(a, 4), at(a, 5), at(a, 6), at(a, 7), at(a, 8), at(a, 9), at(a, 10));
    // A sub-image always reads its pixels, so it cannot go without them.
    if (pixels == nullptr && long_arg(at(a, 4)) > 0 && long_arg(at(a, 5)) > 0)
        fail(fn, "needs data but was given none");
    calls.TexSubImage2D(uint_arg(at(a, 0)), int_arg(at(a, 1)), int_arg(at(a, 2)), int_arg(at(a, 3)), int_arg(at(a, 4)),
                        int_arg(at(a, 5)), uint_arg(at(a, 6)), uint_arg(at(a, 7)), pixels);
    return nullptr;
}

// Arguments: target, level, internal format, width, height, border, data,
// byte offset, byte length (the image size).
Result kiln_gl_compressed_tex_image_2d(const base::Array& a) {
    ByteRange range = byte_range("kiln_gl_compressed_tex_image_2d", at(a, 6), at(a, 7), at(a, 8));
    GLsizei size = compressed_size("kiln_gl_compressed_tex_image_2d", range);
    calls.CompressedTexImage2D(uint_arg(at(a, 0)), int_arg(at(a, 1)), uint_arg(at(a, 2)), int_arg(at(a, 3)),
                               int_arg(at(a, 4)), int_arg(at(a, 5)), size, range.data);
    return nullptr;
}

// Arguments: target, level, x offset, y offset, width, height, format, data,
// byte offset, byte length (the image size).
Result kiln_gl_compressed_tex_sub_image_2d(const base::Array& a) {
    ByteRange range = byte_range("kiln_gl_compressed_tex_sub_image_2d", at(a, 7), at(a, 8), at(a, 9));
    GLsizei size = compressed_size("kiln_gl_compressed_tex_sub_image_2d", range);
    calls.CompressedTexSubImage2D(uint_arg(at(a, 0)), int_arg(at(a, 1)), int_arg(at(a, 2)), int_arg(at(a, 3)),
                                  int_arg(at(a, 4)), int_arg(at(a, 5)), uint_arg(at(a, 6)), size, range.data);
    return nullptr;
}

// Arguments: target, level, internal format, x, y, width, height, border.
Result kiln_gl_copy_tex_image_2d(const base::Array& a) {
    calls.CopyTexImage2D(uint_arg(at(a, 0)), int_arg(at(a, 1)), uint_arg(at(a, 2)), int_arg(at(a, 3)),
                         int_arg(at(a, 4)), int_arg(at(a, 5)), int_arg(at(a, 6)), int_arg(at(a, 7)));
    return nullptr;
}

// Arguments: target, level, x offset, y offset, x, y, width, height.
Result kiln_gl_copy_tex_sub_image_2d(const base::Array& a) {
    calls.CopyTexSubImage2D(uint_arg(at(a, 0)), int_arg(at(a, 1)), int_arg(at(a, 2)), int_arg(at(a, 3)),
                            int_arg(at(a, 4)), int_arg(at(a, 5)), int_arg(at(a, 6)), int_arg(at(a, 7)));
    return nullptr;
}

Result kiln_gl_tex_parameterf(Arg target, Arg pname, Arg value) {
    return calls.TexParameterf(uint_arg(target), uint_arg(pname), float_arg(value)), nullptr;
}
// The integer reaches the GL as a float through the float call.
Result kiln_gl_tex_parameteri(Arg target, Arg pname, Arg value) {
    return calls.TexParameterf(uint_arg(target), uint_arg(pname), static_cast<GLfloat>(int_arg(value))), nullptr;
}
Result kiln_gl_get_tex_parameter(Arg target, Arg pname) { return int_query(calls.GetTexParameteriv, target, pname); }
Result kiln_gl_generate_mipmap(Arg target) { return calls.GenerateMipmap(uint_arg(target)), nullptr; }
Result kiln_gl_pixel_storei(Arg pname, Arg param) {
    return calls.PixelStorei(uint_arg(pname), int_arg(param)), nullptr;
}

// Arguments: x, y, width, height, format, type, data, byte offset, byte length.
// The pixels the GL writes must fit inside the byte range given.
Result kiln_gl_read_pixels(const base::Array& a) {
    static constexpr const char* fn = "kiln_gl_read_pixels";
    auto bytes = at(a, 6).as<base::Bytes>();
    if (!bytes)
        throw std::runtime_error(
            "to_bytes_rw, invalid byte data! since it's rw version, this is likely to explode on returning NULL");
    ByteRange range = byte_range(fn, at(a, 6), at(a, 7), at(a, 8));
    std::int64_t needed =
        image_bytes(fn, long_arg(at(a, 2)), long_arg(at(a, 3)), uint_arg(at(a, 4)), uint_arg(at(a, 5)), true);
    read_pointer(fn, range, needed);
    void* out = bytes->data() + (range.data - bytes->data());
    calls.ReadPixels(int_arg(at(a, 0)), int_arg(at(a, 1)), int_arg(at(a, 2)), int_arg(at(a, 3)), uint_arg(at(a, 4)),
                     uint_arg(at(a, 5)), out);
    return nullptr;
}

Result kiln_gl_is_framebuffer(Arg framebuffer) {
    if (!framebuffer_object("IsFramebuffer")) return false;
    return calls.IsFramebuffer(uint_arg(framebuffer)) != 0;
}
Result kiln_gl_is_renderbuffer(Arg renderbuffer) {
    if (!framebuffer_object("IsRenderbuffer")) return false;
    return calls.IsRenderbuffer(uint_arg(renderbuffer)) != 0;
}
Result kiln_gl_bind_framebuffer(Arg target, Arg framebuffer) {
    if (framebuffer_object("BindFramebuffer")) calls.BindFramebuffer(uint_arg(target), uint_arg(framebuffer));
    return nullptr;
}
Result kiln_gl_bind_renderbuffer(Arg target, Arg renderbuffer) {
    if (framebuffer_object("BindRenderbuffer")) calls.BindRenderbuffer(uint_arg(target), uint_arg(renderbuffer));
    return nullptr;
}
Result kiln_gl_create_framebuffer() {
    if (!framebuffer_object(nullptr)) return 0;
    return static_cast<std::int64_t>(generate_one(calls.GenFramebuffers));
}
Result kiln_gl_delete_framebuffer(Arg framebuffer) {
    if (framebuffer_object("DeleteFramebuffers")) delete_one(calls.DeleteFramebuffers, framebuffer);
    return nullptr;
}
Result kiln_gl_create_render_buffer() {
    if (!framebuffer_object("GenRenderbuffers")) return 0;
    return static_cast<std::int64_t>(generate_one(calls.GenRenderbuffers));
}
Result kiln_gl_delete_render_buffer(Arg renderbuffer) {
    if (framebuffer_object("DeleteRenderbuffers")) delete_one(calls.DeleteRenderbuffers, renderbuffer);
    return nullptr;
}
Result kiln_gl_framebuffer_renderbuffer(Arg target, Arg attachment, Arg renderbuffer_target, Arg renderbuffer) {
    if (framebuffer_object("FramebufferRenderbuffer"))
        calls.FramebufferRenderbuffer(uint_arg(target), uint_arg(attachment), uint_arg(renderbuffer_target),
                                      uint_arg(renderbuffer));
    return nullptr;
}
Result kiln_gl_framebuffer_texture2D(Arg target, Arg attachment, Arg texture_target, Arg texture, Arg level) {
    if (framebuffer_object("FramebufferTexture2D"))
        calls.FramebufferTexture2D(uint_arg(target), uint_arg(attachment), uint_arg(texture_target), uint_arg(texture),
                                   int_arg(level));
    return nullptr;
}
Result kiln_gl_renderbuffer_storage(Arg target, Arg format, Arg width, Arg height) {
    if (framebuffer_object("RenderbufferStorage"))
        calls.RenderbufferStorage(uint_arg(target), uint_arg(format), int_arg(width), int_arg(height));
    return nullptr;
}
Result kiln_gl_check_framebuffer_status(Arg target) {
    if (!framebuffer_object("CheckFramebufferStatus")) return 0;
    return static_cast<std::int64_t>(calls.CheckFramebufferStatus(uint_arg(target)));
}
Result kiln_gl_get_framebuffer_attachment_parameter(Arg target, Arg attachment, Arg pname) {
    if (!framebuffer_object("GetFramebufferAttachmentParameteriv")) return 0;
    GLint v[kAnswerRoom] = {};
    calls.GetFramebufferAttachmentParameteriv(uint_arg(target), uint_arg(attachment), uint_arg(pname), v);
    return v[0];
}
Result kiln_gl_get_render_buffer_parameter(Arg target, Arg pname) {
    if (!framebuffer_object("GetRenderbufferParameteriv")) return 0;
    return int_query(calls.GetRenderbufferParameteriv, target, pname);
}

}  // namespace kiln::native::gl
