/*
 * Exposes OpenGL to dynamically typed callers as free functions that share the state of the
 * current GL context, so calls depend on what earlier ones bound. Create functions answer a GL
 * name as an integer, which the caller passes back to bind, use and finally delete. Calls with
 * more than five arguments arrive as one array read by position. Framebuffer and renderbuffer
 * calls also depend on an extension and fall back to null, false or 0 without it.
 */
#pragma once
// The native graphics functions: each converts its dynamic arguments, makes its
// OpenGL call through the entry-point table (GLEntryPoints.h) and boxes the
// answer. They are registered by name ("kiln_gl_clear__1",
// "kiln_gl_read_pixels__MULT") in GL.natives.cpp.
//
// Every function that hands the GL a pointer into caller bytes first checks the
// byte offset, the byte length and what the GL will read or write against
// those bytes, and throws instead of letting the GL step outside them.

#include "base/Dynamic.h"
#include "kiln/gl/native/GLArgs.h"
#include "kiln/gl/native/GLContextAttributes.h"

namespace kiln::native::gl {

// Native-only start-up hook of the graphics module; does nothing.
int kiln_gl_module_init();

Result kiln_gl_get_error();
Result kiln_gl_finish();
Result kiln_gl_flush();
Result kiln_gl_version();
Result kiln_gl_enable(Arg);
Result kiln_gl_disable(Arg);
Result kiln_gl_hint(Arg, Arg);
Result kiln_gl_line_width(Arg);
Result kiln_gl_get_context_attributes();
Result kiln_gl_get_supported_extensions(Arg);
Result kiln_gl_front_face(Arg);
Result kiln_gl_get_parameter(Arg);
Result kiln_gl_is_enabled(Arg);
Result kiln_gl_stencil_func(Arg, Arg, Arg);
Result kiln_gl_stencil_func_separate(Arg, Arg, Arg, Arg);
Result kiln_gl_stencil_mask(Arg);
Result kiln_gl_stencil_mask_separate(Arg, Arg);
Result kiln_gl_stencil_op(Arg, Arg, Arg);
Result kiln_gl_stencil_op_separate(Arg, Arg, Arg, Arg);
Result kiln_gl_blend_color(Arg, Arg, Arg, Arg);
Result kiln_gl_blend_equation(Arg);
Result kiln_gl_blend_equation_separate(Arg, Arg);
Result kiln_gl_blend_func(Arg, Arg);
Result kiln_gl_blend_func_separate(Arg, Arg, Arg, Arg);
Result kiln_gl_draw_arrays(Arg, Arg, Arg);
Result kiln_gl_draw_elements(Arg, Arg, Arg, Arg);
Result kiln_gl_viewport(Arg, Arg, Arg, Arg);
Result kiln_gl_scissor(Arg, Arg, Arg, Arg);
// The GL applies the current scissor box and colour, depth and stencil masks to a clear.
Result kiln_gl_clear(Arg);
Result kiln_gl_clear_color(Arg, Arg, Arg, Arg);
Result kiln_gl_clear_depth(Arg);
Result kiln_gl_clear_stencil(Arg);
Result kiln_gl_color_mask(Arg, Arg, Arg, Arg);
Result kiln_gl_depth_func(Arg);
Result kiln_gl_depth_mask(Arg);
Result kiln_gl_depth_range(Arg, Arg);
Result kiln_gl_cull_face(Arg);
Result kiln_gl_polygon_offset(Arg, Arg);
Result kiln_gl_sample_coverage(Arg, Arg);
Result kiln_gl_create_program();
Result kiln_gl_link_program(Arg);
Result kiln_gl_validate_program(Arg);
Result kiln_gl_get_program_info_log(Arg);
Result kiln_gl_delete_program(Arg);
Result kiln_gl_is_program(Arg);
Result kiln_gl_use_program(Arg);
Result kiln_gl_get_program_parameter(Arg, Arg);
// The GL applies a binding at the next link, so set it before kiln_gl_link_program.
Result kiln_gl_bind_attrib_location(Arg, Arg, Arg);
Result kiln_gl_get_attrib_location(Arg, Arg);
Result kiln_gl_get_uniform_location(Arg, Arg);
Result kiln_gl_get_active_attrib(Arg, Arg);
Result kiln_gl_get_active_uniform(Arg, Arg);
Result kiln_gl_get_uniform(Arg, Arg);
Result kiln_gl_create_shader(Arg);
Result kiln_gl_delete_shader(Arg);
Result kiln_gl_shader_source(Arg, Arg);
Result kiln_gl_attach_shader(Arg, Arg);
Result kiln_gl_detach_shader(Arg, Arg);
Result kiln_gl_compile_shader(Arg);
Result kiln_gl_get_shader_parameter(Arg, Arg);
Result kiln_gl_get_shader_info_log(Arg);
Result kiln_gl_get_shader_source(Arg);
Result kiln_gl_get_shader_precision_format(Arg, Arg);
Result kiln_gl_is_shader(Arg);
// Uniform values go to the program in use, so kiln_gl_use_program must come first.
Result kiln_gl_uniform1i(Arg, Arg);
Result kiln_gl_uniform2i(Arg, Arg, Arg);
Result kiln_gl_uniform3i(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform4i(Arg, Arg, Arg, Arg, Arg);
Result kiln_gl_uniform1f(Arg, Arg);
Result kiln_gl_uniform2f(Arg, Arg, Arg);
Result kiln_gl_uniform3f(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform4f(Arg, Arg, Arg, Arg, Arg);
Result kiln_gl_uniform1iv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform2iv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform3iv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform4iv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform1fv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform2fv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform3fv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform4fv(Arg, Arg, Arg, Arg);
Result kiln_gl_uniform_matrix(const base::Array& args);
Result kiln_gl_vertex_attrib1f(Arg, Arg);
Result kiln_gl_vertex_attrib2f(Arg, Arg, Arg);
Result kiln_gl_vertex_attrib3f(Arg, Arg, Arg, Arg);
Result kiln_gl_vertex_attrib4f(Arg, Arg, Arg, Arg, Arg);
Result kiln_gl_vertex_attrib1fv(Arg, Arg, Arg, Arg);
Result kiln_gl_vertex_attrib2fv(Arg, Arg, Arg, Arg);
Result kiln_gl_vertex_attrib3fv(Arg, Arg, Arg, Arg);
Result kiln_gl_vertex_attrib4fv(Arg, Arg, Arg, Arg);
// The generated name becomes a buffer object only when first bound; until then kiln_gl_is_buffer
// answers false.
Result kiln_gl_create_buffer();
Result kiln_gl_delete_buffer(Arg);
Result kiln_gl_bind_buffer(Arg, Arg);
Result kiln_gl_is_buffer(Arg);
Result kiln_gl_buffer_data(Arg, Arg, Arg, Arg, Arg);
// Only the source range and the destination's sign are checked here. The GL itself rejects a write
// past the buffer's end, such as 32 bytes at destination 48 of a 64-byte buffer.
Result kiln_gl_buffer_sub_data(Arg, Arg, Arg, Arg, Arg);
Result kiln_gl_get_buffer_paramerter(Arg, Arg);
Result kiln_gl_get_buffer_parameter(Arg, Arg);
// The offset counts from the start of the buffer bound to GL_ARRAY_BUFFER at this call, so bind
// that first. With three position floats followed by two texture floats, the stride is 20 and the
// second attribute's offset is 12.
Result kiln_gl_vertex_attrib_pointer(const base::Array& args);
Result kiln_gl_enable_vertex_attrib_array(Arg);
Result kiln_gl_disable_vertex_attrib_array(Arg);
Result kiln_gl_get_vertex_attrib(Arg, Arg);
// Answers the low 32 bits of the stored pointer as a signed integer, so offsets up to 2147483647
// come back unchanged.
Result kiln_gl_get_vertex_attrib_offset(Arg, Arg);
Result kiln_gl_create_texture();
Result kiln_gl_delete_texture(Arg);
Result kiln_gl_bind_texture(Arg, Arg);
Result kiln_gl_is_texture(Arg);
Result kiln_gl_active_texture(Arg);
Result kiln_gl_tex_image_2d(const base::Array& args);
// An empty area may come without data: 0 x 5 reaches the GL with a null pointer, while 4 x 4
// throws.
Result kiln_gl_tex_sub_image_2d(const base::Array& args);
// The image size is not worked out from the dimensions; the GL judges whether the byte length
// suits them. A length above INT32_MAX throws because GLsizei could not hold it.
Result kiln_gl_compressed_tex_image_2d(const base::Array& args);
Result kiln_gl_compressed_tex_sub_image_2d(const base::Array& args);
Result kiln_gl_copy_tex_image_2d(const base::Array& args);
Result kiln_gl_copy_tex_sub_image_2d(const base::Array& args);
Result kiln_gl_tex_parameterf(Arg, Arg, Arg);
// Enum values survive the trip through float because integers up to 16777216 are exact; GL_LINEAR,
// 9729, arrives intact.
Result kiln_gl_tex_parameteri(Arg, Arg, Arg);
Result kiln_gl_get_tex_parameter(Arg, Arg);
Result kiln_gl_generate_mipmap(Arg);
// The setting persists and changes row padding in later transfers: at alignment 4, a 9-byte row
// takes 12 bytes.
Result kiln_gl_pixel_storei(Arg, Arg);
// Fills the caller's bytes in place and answers null. Data that is not a byte object throws before
// any range is computed.
Result kiln_gl_read_pixels(const base::Array& args);
Result kiln_gl_is_framebuffer(Arg);
Result kiln_gl_is_renderbuffer(Arg);
Result kiln_gl_bind_framebuffer(Arg, Arg);
Result kiln_gl_bind_renderbuffer(Arg, Arg);
// Without the extension this answers 0 and logs nothing, unlike kiln_gl_create_render_buffer,
// which logs first.
Result kiln_gl_create_framebuffer();
Result kiln_gl_delete_framebuffer(Arg);
Result kiln_gl_create_render_buffer();
Result kiln_gl_delete_render_buffer(Arg);
Result kiln_gl_framebuffer_renderbuffer(Arg, Arg, Arg, Arg);
Result kiln_gl_framebuffer_texture2D(Arg, Arg, Arg, Arg, Arg);
Result kiln_gl_renderbuffer_storage(Arg, Arg, Arg, Arg);
// The fallback 0 differs from GL_FRAMEBUFFER_COMPLETE, so a caller testing for completeness sees
// failure when the extension is absent.
Result kiln_gl_check_framebuffer_status(Arg);
// The answer buffer starts zeroed, so a query the GL rejects without writing also answers 0.
Result kiln_gl_get_framebuffer_attachment_parameter(Arg, Arg, Arg);
Result kiln_gl_get_render_buffer_parameter(Arg, Arg);

}  // namespace kiln::native::gl
