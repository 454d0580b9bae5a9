// Native graphics functions for queries, fixed-function state and drawing, the
// record of the context's attributes and the pixel-size rule of the uploads.

#include <cstdint>
#include <string>

#include "kiln/gl/native/GLNatives.h"

namespace kiln::native::gl {

namespace {

// One record for the whole process, not one per context. It is null until
// kiln_gl_context_attributes_set runs, and each later call replaces it whole.
base::Dynamic g_attributes = nullptr;

// GetString may answer null, for example without a current context, and a string must not be built
// from a null pointer; the caller's placeholder is used instead.
std::string gl_text(GLenum name, const char* missing) {
    const GLubyte* s = calls.GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(missing);
}

// The count must match what the GL writes for this name and fit in kAnswerRoom. Entries the GL
// leaves alone stay 0, so a failed query gives a list of zeros at full length.
Result int_list(GLenum pname, int count) {
    GLint v[kAnswerRoom] = {};
    calls.GetIntegerv(pname, v);
    base::Array out;
    for (int i = 0; i < count; ++i) out.emplace_back(v[i]);
    return Result(std::move(out));
}

// Same contract as int_list, with each float widened to double for the answer.
Result float_list(GLenum pname, int count) {
    GLfloat v[kAnswerRoom] = {};
    calls.GetFloatv(pname, v);
    base::Array out;
    for (int i = 0; i < count; ++i) out.emplace_back(static_cast<double>(v[i]));
    return Result(std::move(out));
}

// The list of names kiln_gl_get_parameter may ask for as one integer. Names outside it answer null
// there without reaching the GL. Since only the first value is returned, a name that yields
// several belongs in the switch of that function, not here.
bool single_integer_parameter(GLenum p) {
    switch (p) {
        case GL_LINE_WIDTH:
        case GL_CULL_FACE:
        case GL_CULL_FACE_MODE:
        case GL_FRONT_FACE:
        case GL_DEPTH_TEST:
        case GL_DEPTH_WRITEMASK:
        case GL_DEPTH_CLEAR_VALUE:
        case GL_DEPTH_FUNC:
        case GL_STENCIL_TEST:
        case GL_STENCIL_CLEAR_VALUE:
        case GL_STENCIL_FUNC:
        case GL_STENCIL_VALUE_MASK:
        case GL_STENCIL_FAIL:
        case GL_STENCIL_PASS_DEPTH_FAIL:
        case GL_STENCIL_PASS_DEPTH_PASS:
        case GL_STENCIL_REF:
        case GL_STENCIL_WRITEMASK:
        case GL_DITHER:
        case GL_BLEND:
        case GL_SCISSOR_TEST:
        case GL_UNPACK_ALIGNMENT:
        case GL_PACK_ALIGNMENT:
        case GL_MAX_TEXTURE_SIZE:
        case GL_SUBPIXEL_BITS:
        case GL_RED_BITS:
        case GL_GREEN_BITS:
        case GL_BLUE_BITS:
        case GL_ALPHA_BITS:
        case GL_DEPTH_BITS:
        case GL_STENCIL_BITS:
        case GL_POLYGON_OFFSET_UNITS:
        case GL_BLEND_EQUATION_RGB:
        case GL_POLYGON_OFFSET_FILL:
        case GL_POLYGON_OFFSET_FACTOR:
        case GL_TEXTURE_BINDING_2D:
        case GL_SAMPLE_BUFFERS:
        case GL_SAMPLES:
        case GL_SAMPLE_COVERAGE_VALUE:
        case GL_SAMPLE_COVERAGE_INVERT:
        case GL_BLEND_DST_RGB:
        case GL_BLEND_SRC_RGB:
        case GL_BLEND_DST_ALPHA:
        case GL_BLEND_SRC_ALPHA:
        case GL_GENERATE_MIPMAP_HINT:
        case GL_ACTIVE_TEXTURE:
        case GL_TEXTURE_BINDING_CUBE_MAP:
        case GL_MAX_CUBE_MAP_TEXTURE_SIZE:
        // Only the number of formats is listed. The formats themselves would fill as many entries
        // as the driver has, which could exceed the answer array.
        case GL_NUM_COMPRESSED_TEXTURE_FORMATS:
        case GL_STENCIL_BACK_FUNC:
        case GL_STENCIL_BACK_FAIL:
        case GL_STENCIL_BACK_PASS_DEPTH_FAIL:
        case GL_STENCIL_BACK_PASS_DEPTH_PASS:
        case GL_BLEND_EQUATION_ALPHA:
        case GL_MAX_VERTEX_ATTRIBS:
        case GL_MAX_TEXTURE_IMAGE_UNITS:
        case GL_ARRAY_BUFFER_BINDING:
        case GL_ELEMENT_ARRAY_BUFFER_BINDING:
        case GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS:
        case GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS:
        case GL_SHADING_LANGUAGE_VERSION:
        case GL_CURRENT_PROGRAM:
        case GL_STENCIL_BACK_REF:
        case GL_STENCIL_BACK_VALUE_MASK:
        case GL_STENCIL_BACK_WRITEMASK:
        case GL_FRAMEBUFFER_BINDING:
        case GL_RENDERBUFFER_BINDING:
        case GL_MAX_VERTEX_UNIFORM_VECTORS: return true;
        default: return false;
    }
}

// Components per pixel of a pixel format, 0 when unknown.
int components(GLenum format) {
    // The count is multiplied in only for unpacked types. With a packed type, image_bytes just
    // needs it to be nonzero.
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_DEPTH_COMPONENT:
        case GL_STENCIL_INDEX:
        case GL_RED_INTEGER: return 1;
        case GL_LUMINANCE_ALPHA:
        case GL_RG:
        case GL_RG_INTEGER:
        // Normally paired with the packed 24_8 type, where the whole pixel is 4 bytes and this
        // count does not enter the size.
        case GL_DEPTH_STENCIL: return 2;
        case GL_RGB:
        case GL_BGR:
        case GL_RGB_INTEGER:
        case GL_BGR_INTEGER: return 3;
        case GL_RGBA:
        case GL_BGRA:
        case GL_RGBA_INTEGER:
        case GL_BGRA_INTEGER: return 4;
        default: return 0;
    }
}

// Bytes of one component, or (negative) of one whole pixel for the packed
// types; 0 when unknown.
int type_bytes(GLenum type) {
    // The sign carries the distinction to image_bytes: 2 means two bytes for each component, -2
    // means two bytes for the whole pixel. RGB is 6 bytes a pixel with GL_UNSIGNED_SHORT and 2
    // with GL_UNSIGNED_SHORT_5_6_5.
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE: return 1;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
        case GL_HALF_FLOAT: return 2;
        case GL_UNSIGNED_INT:
        case GL_INT:
        case GL_FLOAT: return 4;
        case GL_UNSIGNED_BYTE_3_3_2:
        case GL_UNSIGNED_BYTE_2_3_3_REV: return -1;
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_5_6_5_REV:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_4_4_4_4_REV:
        case GL_UNSIGNED_SHORT_5_5_5_1:
        case GL_UNSIGNED_SHORT_1_5_5_5_REV: return -2;
        case GL_UNSIGNED_INT_8_8_8_8:
        case GL_UNSIGNED_INT_8_8_8_8_REV:
        case GL_UNSIGNED_INT_10_10_10_2:
        case GL_UNSIGNED_INT_2_10_10_10_REV:
        case GL_UNSIGNED_INT_24_8: return -4;
        default: return 0;
    }
}

}  // namespace

// Counts the bytes from the start of the caller's data to the end of the last pixel the GL
// touches. With pack set it uses the settings for reading pixels back, otherwise those for
// uploads. The settings come from the current context, so call it with the same pixel-store state
// as the transfer.
std::int64_t image_bytes(const char* function, std::int64_t width, std::int64_t height, GLenum format, GLenum type,
                         bool pack) {
    if (width < 0 || height < 0) fail(function, "negative width or height");
    int n = components(format);
    int t = type_bytes(type);
    // Comes before the empty-image test, so an unknown format or type is reported even when the
    // width or height is 0.
    if (n == 0 || t == 0) fail(function, "unsupported pixel format or type for caller data");
    // Needed for the formula below, which subtracts one from the height and would give a wrong
    // size for an empty image.
    if (width == 0 || height == 0) return 0;
    // The pixel-store settings as the GL holds them; the alignment starts at
    // the largest allowed value in case the query answers nothing.
    GLint alignment = 8, row_length = 0, skip_rows = 0, skip_pixels = 0;
    calls.GetIntegerv(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, &alignment);
    calls.GetIntegerv(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, &row_length);
    calls.GetIntegerv(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, &skip_rows);
    calls.GetIntegerv(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, &skip_pixels);
    // The alignment is a divisor below, so a value under 1 must not get through.
    if (alignment < 1) alignment = 8;
    // The unit the alignment is compared with: one component, or the whole pixel for packed types.
    std::int64_t element = t > 0 ? t : -t;
    // Widened before multiplying so the product is 64-bit. Packed types ignore n.
    std::int64_t pixel = t > 0 ? static_cast<std::int64_t>(n) * t : -t;
    // A row length of 0 means the rows in memory are as wide as the image.
    std::int64_t row_pixels = row_length > 0 ? row_length : width;
    std::int64_t row = row_pixels * pixel;
    // Rounds a row up to the next multiple of the alignment. Three RGB byte pixels take 9 bytes,
    // and with alignment 4 that is (9 + 3) / 4 * 4 = 12. When the element is at least as large as
    // the alignment, rows follow each other unpadded.
    std::int64_t stride = element >= alignment ? row : (row + alignment - 1) / alignment * alignment;
    // The last row counts only its own pixels, without padding. A 3 by 2 RGB byte image with
    // alignment 4 needs 12 + 9 = 21 bytes. Row length 5 makes the stride 16 and the total 25;
    // skipping one row and two pixels as well adds 16 + 6, giving 47.
    return (skip_rows > 0 ? skip_rows : 0) * stride + (skip_pixels > 0 ? skip_pixels : 0) * pixel +
           (height - 1) * stride + width * pixel;
}

// Any nonzero argument is stored as true. This only records the values for
// kiln_gl_get_context_attributes and changes nothing in the GL.
void kiln_gl_context_attributes_set(int alpha, int depth, int stencil, int antialias, int premultipliedAlpha,
                                    int preserveDrawingBuffer) {
    g_attributes = base::Dynamic::map({{"alpha", alpha != 0},
                                       {"depth", depth != 0},
                                       {"stencil", stencil != 0},
                                       {"antialias", antialias != 0},
                                       {"premultipliedAlpha", premultipliedAlpha != 0},
                                       {"preserveDrawingBuffer", preserveDrawingBuffer != 0}});
}

// Nothing is set up here; the result is 0 on each call.
int kiln_gl_module_init() { return 0; }

// The other functions here do not check for GL errors themselves, so an error they cause stays
// pending until it is fetched here. Fetching clears it, so the same error is not reported twice.
Result kiln_gl_get_error() { return static_cast<int>(calls.GetError()); }
Result kiln_gl_finish() { return calls.Finish(), nullptr; }
Result kiln_gl_flush() { return calls.Flush(), nullptr; }

// Joins the four texts with slashes, as in "/ 2.1 / 1.20 / renderer / vendor /". A text the GL
// does not supply is replaced by its placeholder, so the number of parts stays the same.
Result kiln_gl_version() {
    std::string version = gl_text(GL_VERSION, "GL version null");
    std::string sl = gl_text(GL_SHADING_LANGUAGE_VERSION, "GL SL version null");
    std::string renderer = gl_text(GL_RENDERER, "GL renderer version null");
    std::string vendor = gl_text(GL_VENDOR, "GL vendor version null");
    return "/ " + version + " / " + sl + " / " + renderer + " / " + vendor + " /";
}

Result kiln_gl_enable(Arg cap) { return calls.Enable(uint_arg(cap)), nullptr; }
Result kiln_gl_disable(Arg cap) { return calls.Disable(uint_arg(cap)), nullptr; }
Result kiln_gl_hint(Arg target, Arg mode) { return calls.Hint(uint_arg(target), uint_arg(mode)), nullptr; }
Result kiln_gl_line_width(Arg width) { return calls.LineWidth(float_arg(width)), nullptr; }
Result kiln_gl_get_context_attributes() { return g_attributes; }

// Results are appended to the caller's list and entries already there are kept; the return value
// is null in every case.
Result kiln_gl_get_supported_extensions(Arg list) {
    const GLubyte* s = calls.GetString(GL_EXTENSIONS);
    // A core profile context has no single extension string and answers null. The list is then
    // left unchanged, as it is for an empty string.
    if (!s || !*s || !list.is_array()) return nullptr;
    std::string_view text(reinterpret_cast<const char*>(s));
    base::Array& out = list.as_array();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            // The last name has no space after it and takes the rest of the text.
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, space - start));
        // Steps over the separator. If the text ends in a space, start reaches the end here and
        // the loop stops without adding an empty name.
        start = space + 1;
    }
    return nullptr;
}

Result kiln_gl_front_face(Arg mode) { return calls.FrontFace(uint_arg(mode)), nullptr; }

// Chooses the query by the kind of answer: text for the three names at the top, lists of fixed
// length for vectors and ranges, and one integer for the names in single_integer_parameter.
// Anything else answers null, so callers can't tell an unsupported name from a missing string.
Result kiln_gl_get_parameter(Arg pname_arg) {
    GLenum pname = uint_arg(pname_arg);
    switch (pname) {
        case GL_VENDOR:
        case GL_RENDERER:
        case GL_VERSION: {
            const GLubyte* s = calls.GetString(pname);
            if (!s) return nullptr;
            return std::string(reinterpret_cast<const char*>(s));
        }
        case GL_VIEWPORT:
        case GL_SCISSOR_BOX:
        // The color write mask is boolean in the GL but arrives as four integers, 0 or 1, because
        // it goes through int_list.
        case GL_COLOR_WRITEMASK: return int_list(pname, 4);
        case GL_MAX_VIEWPORT_DIMS: return int_list(pname, 2);
        case GL_DEPTH_RANGE:
        case GL_ALIASED_POINT_SIZE_RANGE:
        case GL_ALIASED_LINE_WIDTH_RANGE: return float_list(pname, 2);
        case GL_COLOR_CLEAR_VALUE:
        case GL_BLEND_COLOR: return float_list(pname, 4);
        default: break;
    }
    if (!single_integer_parameter(pname)) return nullptr;
    GLint v[kAnswerRoom] = {};
    calls.GetIntegerv(pname, v);
    return v[0];
}

Result kiln_gl_is_enabled(Arg cap) { return calls.IsEnabled(uint_arg(cap)) != 0; }
// The reference value is signed while the mask is a bit pattern, so they use different readers.
Result kiln_gl_stencil_func(Arg func, Arg ref, Arg mask) {
    return calls.StencilFunc(uint_arg(func), int_arg(ref), uint_arg(mask)), nullptr;
}
Result kiln_gl_stencil_func_separate(Arg face, Arg func, Arg ref, Arg mask) {
    return calls.StencilFuncSeparate(uint_arg(face), uint_arg(func), int_arg(ref), uint_arg(mask)), nullptr;
}
Result kiln_gl_stencil_mask(Arg mask) { return calls.StencilMask(uint_arg(mask)), nullptr; }
Result kiln_gl_stencil_mask_separate(Arg face, Arg mask) {
    return calls.StencilMaskSeparate(uint_arg(face), uint_arg(mask)), nullptr;
}
// In this function and the next, fail is an argument and hides the error function of that name.
Result kiln_gl_stencil_op(Arg fail, Arg zfail, Arg zpass) {
    return calls.StencilOp(uint_arg(fail), uint_arg(zfail), uint_arg(zpass)), nullptr;
}
Result kiln_gl_stencil_op_separate(Arg face, Arg fail, Arg zfail, Arg zpass) {
    return calls.StencilOpSeparate(uint_arg(face), uint_arg(fail), uint_arg(zfail), uint_arg(zpass)), nullptr;
}
Result kiln_gl_blend_color(Arg r, Arg g, Arg b, Arg a) {
    return calls.BlendColor(float_arg(r), float_arg(g), float_arg(b), float_arg(a)), nullptr;
}
Result kiln_gl_blend_equation(Arg mode) { return calls.BlendEquation(uint_arg(mode)), nullptr; }
Result kiln_gl_blend_equation_separate(Arg rgb, Arg alpha) {
    return calls.BlendEquationSeparate(uint_arg(rgb), uint_arg(alpha)), nullptr;
}
Result kiln_gl_blend_func(Arg s, Arg d) { return calls.BlendFunc(uint_arg(s), uint_arg(d)), nullptr; }
Result kiln_gl_blend_func_separate(Arg src_rgb, Arg dst_rgb, Arg src_alpha, Arg dst_alpha) {
    return calls.BlendFuncSeparate(uint_arg(src_rgb), uint_arg(dst_rgb), uint_arg(src_alpha), uint_arg(dst_alpha)),
           nullptr;
}
// Values are passed on unchecked; a negative count draws nothing and shows up as a GL error in
// kiln_gl_get_error.
Result kiln_gl_draw_arrays(Arg mode, Arg first, Arg count) {
    return calls.DrawArrays(uint_arg(mode), int_arg(first), int_arg(count)), nullptr;
}
// The offset is in bytes into the bound element buffer, not an index: with GL_UNSIGNED_SHORT, 12
// starts at the seventh index. An element buffer must be bound, since only then does the GL read
// the pointer as an offset.
Result kiln_gl_draw_elements(Arg mode, Arg count, Arg type, Arg offset) {
    std::int64_t at = long_arg(offset);
    // Checked before the cast, so a negative offset fails without a draw call.
    if (at < 0) fail("kiln_gl_draw_elements", "negative offset into the element buffer");
    // The GL takes the offset in a parameter of pointer type, so the number is converted; nothing
    // here reads through it.
    return calls.DrawElements(uint_arg(mode), int_arg(count), uint_arg(type),
                              reinterpret_cast<const void*>(static_cast<std::intptr_t>(at))),
           nullptr;
}
Result kiln_gl_viewport(Arg x, Arg y, Arg w, Arg h) {
    return calls.Viewport(int_arg(x), int_arg(y), int_arg(w), int_arg(h)), nullptr;
}
Result kiln_gl_scissor(Arg x, Arg y, Arg w, Arg h) {
    return calls.Scissor(int_arg(x), int_arg(y), int_arg(w), int_arg(h)), nullptr;
}
Result kiln_gl_clear(Arg mask) { return calls.Clear(uint_arg(mask)), nullptr; }
Result kiln_gl_clear_color(Arg r, Arg g, Arg b, Arg a) {
    return calls.ClearColor(float_arg(r), float_arg(g), float_arg(b), float_arg(a)), nullptr;
}
// Depth values stay in double precision, unlike the colors, which are read as floats.
Result kiln_gl_clear_depth(Arg depth) { return calls.ClearDepth(number_arg(depth)), nullptr; }
Result kiln_gl_clear_stencil(Arg s) { return calls.ClearStencil(int_arg(s)), nullptr; }
Result kiln_gl_color_mask(Arg r, Arg g, Arg b, Arg a) {
    return calls.ColorMask(bool_arg(r), bool_arg(g), bool_arg(b), bool_arg(a)), nullptr;
}
Result kiln_gl_depth_func(Arg func) { return calls.DepthFunc(uint_arg(func)), nullptr; }
Result kiln_gl_depth_mask(Arg flag) { return calls.DepthMask(bool_arg(flag)), nullptr; }
// The GL clamps both values to the range 0 to 1, and near may be larger than far to reverse the
// depth mapping.
Result kiln_gl_depth_range(Arg near, Arg far) { return calls.DepthRange(number_arg(near), number_arg(far)), nullptr; }
Result kiln_gl_cull_face(Arg mode) { return calls.CullFace(uint_arg(mode)), nullptr; }
Result kiln_gl_polygon_offset(Arg factor, Arg units) {
    return calls.PolygonOffset(float_arg(factor), float_arg(units)), nullptr;
}
Result kiln_gl_sample_coverage(Arg value, Arg invert) {
    return calls.SampleCoverage(float_arg(value), bool_arg(invert)), nullptr;
}

}  // namespace kiln::native::gl
