// Native graphics functions for shaders, programs, uniforms and constant
// vertex-attribute values.

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "kiln/gl/native/GLNatives.h"

namespace kiln::native::gl {

namespace {

// Size in bytes of the buffers for info logs and for the names in read_active. Longer text is cut
// to 1023 characters plus the terminator.
constexpr GLsizei kLogSize = 1024;

using InfoLog = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

// Shared by the program and shader log functions, which pass in the matching GL getter. The buffer
// starts zeroed, so a getter that writes nothing gives an empty string rather than null.
Result info_log(InfoLog get, Arg object) {
    GLchar log[kLogSize] = {};
    GLsizei length = 0;
    get(uint_arg(object), kLogSize, &length, log);
    // Forcing the last byte to zero gives the string constructor an end to find whatever the
    // getter wrote. The reported length is not used.
    log[kLogSize - 1] = '\0';
    return std::string(log);
}

using ActiveInfo = void (*)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*);

// An active attribute or uniform of a program.
struct Active {
    std::string name;
    GLint size = 0;
    GLenum type = 0;
};

// Works for attributes and uniforms alike, since both GL getters share one signature. If the
// getter writes nothing, the result keeps an empty name, size 0 and type 0, and uniform_components
// treats type 0 as unknown.
Active read_active(ActiveInfo get, GLuint program, GLuint index) {
    GLchar name[kLogSize] = {};
    GLsizei length = 0;
    Active active;
    get(program, index, kLogSize, &length, &active.size, &active.type, name);
    name[kLogSize - 1] = '\0';
    active.name = name;
    return active;
}

// The size in the answer counts array elements, not bytes or components: a uniform declared as
// vec3 w[8], with every element in use, reports 8.
Result active_info(ActiveInfo get, Arg program, Arg index) {
    Active active = read_active(get, uint_arg(program), uint_arg(index));
    return base::Dynamic::map(
        {{"size", active.size}, {"type", static_cast<int>(active.type)}, {"name", std::move(active.name)}});
}

// The type of the active uniform at a location, found by walking the
// program's active uniforms (an index and a location are different numbers);
// 0 when no active uniform has that location.
GLenum uniform_type_at(GLuint program, GLint location) {
    // GetUniformLocation also answers -1 for active uniforms that have no location, such as
    // members of a uniform block. Without this test, a search for -1 would match the first of
    // those and return its type.
    if (location < 0) return 0;
    // Zeroed, so a failed query leaves a count of 0 and the loop below does not run.
    GLint count[kAnswerRoom] = {};
    calls.GetProgramiv(program, GL_ACTIVE_UNIFORMS, count);
    for (GLint i = 0; i < count[0]; ++i) {
        const Active active = read_active(calls.GetActiveUniform, program, static_cast<GLuint>(i));
        std::string base_name = active.name;
        // The GL reports an array under the name of its first element, so "w[0]" is split into the
        // base name "w". The size test demands at least one character before the suffix.
        bool array = base_name.size() > 3 && base_name.compare(base_name.size() - 3, 3, "[0]") == 0;
        if (array) base_name.resize(base_name.size() - 3);
        // Asking with the name as reported settles plain uniforms and element 0 of arrays in one
        // call.
        if (calls.GetUniformLocation(program, active.name.c_str()) == location) return active.type;
        // Later elements have locations of their own and are not listed as separate uniforms. For
        // "w[0]" with size 3 the loop asks for "w[1]" and "w[2]"; a match on either returns the
        // type shared by the whole array.
        for (GLint k = 1; array && k < active.size; ++k)
            if (calls.GetUniformLocation(program, (base_name + "[" + std::to_string(k) + "]").c_str()) == location)
                return active.type;
    }
    return 0;
}

// Components of a uniform type and whether they are read as integers; 0 when
// the type is not one the reader knows.
int uniform_components(GLenum type, bool& integer) {
    // Cleared first, so the float cases and the default need only return a count.
    integer = false;
    switch (type) {
        case GL_INT:
        case GL_BOOL:
        case GL_SAMPLER_1D:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_1D_SHADOW:
        // A sampler's value is the number of a texture unit, hence one integer.
        case GL_SAMPLER_2D_SHADOW: integer = true; return 1;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2: integer = true; return 2;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3: integer = true; return 3;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4: integer = true; return 4;
        case GL_FLOAT: return 1;
        case GL_FLOAT_VEC2: return 2;
        case GL_FLOAT_VEC3: return 3;
        case GL_FLOAT_VEC4:
        // Matrices count columns times rows, so a mat2 has 4 components, the same as a vec4, and a
        // mat2x3 has 6.
        case GL_FLOAT_MAT2: return 4;
        case GL_FLOAT_MAT3: return 9;
        case GL_FLOAT_MAT4: return 16;
        case GL_FLOAT_MAT2x3:
        case GL_FLOAT_MAT3x2: return 6;
        case GL_FLOAT_MAT2x4:
        case GL_FLOAT_MAT4x2: return 8;
        case GL_FLOAT_MAT3x4:
        case GL_FLOAT_MAT4x3: return 12;
        // With 0, kiln_gl_get_uniform answers null without reading the value.
        default: return 0;
    }
}

// The pointer and element count of an array upload of `width` 32-bit values
// per element; the remainder of the byte length is dropped.
template <class T>
const T* array_data(const char* function, Arg data, Arg offset, Arg length, int width, GLsizei& count) {
    ByteRange range = byte_range(function, data, offset, length);
    // Whole elements only: 40 bytes of vec3 data (width 3) give 40 / 12 = 3 elements. A length
    // below one element gives 0.
    std::int64_t n = range.length / (4 * width);
    // Must come before the cast, because GLsizei is 32 bits and a larger count would be changed by
    // the conversion.
    if (n > INT32_MAX) fail(function, "too many elements");
    count = static_cast<GLsizei>(n);
    // Asks for just the bytes the GL will read, 36 in the example above, and not the full length
    // of the range.
    return static_cast<const T*>(read_pointer(function, range, n * 4 * width));
}

// A uniform array of `width` integers or floats an element, from caller bytes.
template <class T>
Result uniforms(const char* function, void (*set)(GLint, GLsizei, const T*), int width, Arg location, Arg data,
                Arg offset, Arg length) {
    GLsizei count = 0;
    // T is deduced from the setter, so a float setter gets a float pointer. This has to run before
    // the setter call, as it also fills count.
    const T* p = array_data<T>(function, data, offset, length, width, count);
    set(location_arg(location), count, p);
    return nullptr;
}

// Picks the argument reader from the setter's parameter type. Types other than GLfloat go through
// int_arg, so a setter taking doubles or unsigned values would need a branch of its own.
template <class T>
T value_arg(Arg v) {
    if constexpr (std::is_same_v<T, GLfloat>)
        return float_arg(v);
    else
        return int_arg(v);
}

// Sets a uniform (at a location) or a constant vertex attribute (at an index)
// from its values, one argument each.
template <class Target, class... Value, class... Values>
Result set_values(void (*set)(Target, Value...), Arg target, const Values&... values) {
    // The setter's parameters and the caller's arguments are deduced as two separate packs. This
    // reports a mismatch, such as Uniform3f with two values, at compile time.
    static_assert(sizeof...(Value) == sizeof...(Values));
    // Uniform setters take a signed location and attribute setters an unsigned index, so the type
    // of the first parameter alone tells the two apart.
    if constexpr (std::is_same_v<Target, GLint>)
        set(location_arg(target), value_arg<Value>(values)...);
    else
        set(uint_arg(target), value_arg<Value>(values)...);
    return nullptr;
}

using AttribFv = void (*)(GLuint, const GLfloat*);

// The GL reads `width` floats whatever the byte length says, so they must be there.
Result attrib_fv(const char* function, AttribFv set, int width, Arg index, Arg data, Arg offset, Arg length) {
    // Unlike array_data, no element count is derived: a width of 3 asks for 12 bytes from the
    // start of the range, and further bytes are left unread.
    ByteRange range = byte_range(function, data, offset, length);
    const void* p = read_pointer(function, range, 4 * width);
    set(uint_arg(index), static_cast<const GLfloat*>(p));
    return nullptr;
}

}  // namespace

// Widened to 64 bits so that an unsigned name above the 32-bit signed range stays positive.
Result kiln_gl_create_program() { return static_cast<std::int64_t>(calls.CreateProgram()); }
// The comma form runs the GL call and then yields null; functions here without an answer share it.
// A failed link shows only through the program parameter and the info log.
Result kiln_gl_link_program(Arg program) { return calls.LinkProgram(uint_arg(program)), nullptr; }
Result kiln_gl_validate_program(Arg program) { return calls.ValidateProgram(uint_arg(program)), nullptr; }
Result kiln_gl_get_program_info_log(Arg program) { return info_log(calls.GetProgramInfoLog, program); }
Result kiln_gl_delete_program(Arg program) { return calls.DeleteProgram(uint_arg(program)), nullptr; }
Result kiln_gl_is_program(Arg program) { return calls.IsProgram(uint_arg(program)) != 0; }
Result kiln_gl_use_program(Arg program) { return calls.UseProgram(uint_arg(program)), nullptr; }
// The array has room for parameters that write several values, but only the first is returned. It
// stays 0 when the GL rejects the query.
Result kiln_gl_get_program_parameter(Arg program, Arg pname) {
    GLint v[kAnswerRoom] = {};
    calls.GetProgramiv(uint_arg(program), uint_arg(pname), v);
    return v[0];
}
// The GL applies the binding at the next link, so call this before kiln_gl_link_program.
Result kiln_gl_bind_attrib_location(Arg program, Arg index, Arg name) {
    return calls.BindAttribLocation(uint_arg(program), uint_arg(index), text_arg(name)), nullptr;
}
Result kiln_gl_get_attrib_location(Arg program, Arg name) {
    return calls.GetAttribLocation(uint_arg(program), text_arg(name));
}
// A name the program lacks answers -1, which every uniform call ignores.
Result kiln_gl_get_uniform_location(Arg program, Arg name) {
    GLint location = calls.GetUniformLocation(uint_arg(program), text_arg(name));
    return location < 0 ? -1 : location;
}
Result kiln_gl_get_active_attrib(Arg program, Arg index) { return active_info(calls.GetActiveAttrib, program, index); }
Result kiln_gl_get_active_uniform(Arg program, Arg index) {
    return active_info(calls.GetActiveUniform, program, index);
}

// Reads a uniform back in three steps: find its type from the location, turn that into a component
// count and number kind, then call the getter for that kind. The first step walks the active
// uniforms on each call, so the cost grows with their number and array sizes.
Result kiln_gl_get_uniform(Arg program_arg, Arg location_value) {
    GLuint program = uint_arg(program_arg);
    GLint location = location_arg(location_value);
    bool integer = false;
    int n = uniform_components(uniform_type_at(program, location), integer);
    if (n == 0) return nullptr;
    base::Array out;
    if (integer) {
        // The getter writes as many values as the type has, whatever n says, so kAnswerRoom must
        // cover the largest type accepted: 16 floats for a mat4.
        GLint v[kAnswerRoom] = {};
        calls.GetUniformiv(program, location, v);
        // Single values come back bare, not as a list of one. Booleans take this path too and
        // arrive as integers.
        if (n == 1) return v[0];
        for (int i = 0; i < n; ++i) out.emplace_back(v[i]);
    } else {
        GLfloat v[kAnswerRoom] = {};
        calls.GetUniformfv(program, location, v);
        if (n == 1) return static_cast<double>(v[0]);
        // Matrices come out as one flat list in the GL's column order: the first three entries of
        // a mat3 are its first column.
        for (int i = 0; i < n; ++i) out.emplace_back(static_cast<double>(v[i]));
    }
    return Result(std::move(out));
}

Result kiln_gl_create_shader(Arg type) { return static_cast<std::int64_t>(calls.CreateShader(uint_arg(type))); }
Result kiln_gl_delete_shader(Arg shader) { return calls.DeleteShader(uint_arg(shader)), nullptr; }
// One string is passed with no length array, so the GL reads up to the terminating zero. It copies
// the text during the call, and the pointer need not outlive it.
Result kiln_gl_shader_source(Arg shader, Arg source) {
    const GLchar* text = text_arg(source);
    return calls.ShaderSource(uint_arg(shader), 1, &text, nullptr), nullptr;
}
Result kiln_gl_attach_shader(Arg program, Arg shader) {
    return calls.AttachShader(uint_arg(program), uint_arg(shader)), nullptr;
}
Result kiln_gl_detach_shader(Arg program, Arg shader) {
    return calls.DetachShader(uint_arg(program), uint_arg(shader)), nullptr;
}
// Returns null whether or not the compile succeeds; the outcome is read with
// kiln_gl_get_shader_parameter and kiln_gl_get_shader_info_log.
Result kiln_gl_compile_shader(Arg shader) { return calls.CompileShader(uint_arg(shader)), nullptr; }
Result kiln_gl_get_shader_parameter(Arg shader, Arg pname) {
    GLint v[kAnswerRoom] = {};
    calls.GetShaderiv(uint_arg(shader), uint_arg(pname), v);
    return v[0];
}
Result kiln_gl_get_shader_info_log(Arg shader) { return info_log(calls.GetShaderInfoLog, shader); }
Result kiln_gl_get_shader_source(Arg shader_arg) {
    GLuint shader = uint_arg(shader_arg);
    GLint v[kAnswerRoom] = {};
    calls.GetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, v);
    // The GL's source length includes the terminator and is 0 for a shader without source. A
    // failed query also leaves 0, so both cases answer null.
    if (v[0] <= 0) return nullptr;
    // One byte more than the reported length, so the last byte can be set to zero below without
    // cutting the source.
    std::vector<GLchar> text(static_cast<std::size_t>(v[0]) + 1, '\0');
    GLsizei length = 0;
    calls.GetShaderSource(shader, v[0] + 1, &length, text.data());
    text.back() = '\0';
    return std::string(text.data());
}
// Answers null for any arguments and makes no GL call.
Result kiln_gl_get_shader_precision_format(Arg, Arg) { return nullptr; }
Result kiln_gl_is_shader(Arg shader) { return calls.IsShader(uint_arg(shader)) != 0; }

// In this group the setter's signature decides how the arguments are read: integers for the i
// forms, floats for the f forms.
Result kiln_gl_uniform1i(Arg l, Arg a) { return set_values(calls.Uniform1i, l, a); }
Result kiln_gl_uniform2i(Arg l, Arg a, Arg b) { return set_values(calls.Uniform2i, l, a, b); }
Result kiln_gl_uniform3i(Arg l, Arg a, Arg b, Arg c) { return set_values(calls.Uniform3i, l, a, b, c); }
Result kiln_gl_uniform4i(Arg l, Arg a, Arg b, Arg c, Arg d) { return set_values(calls.Uniform4i, l, a, b, c, d); }
Result kiln_gl_uniform1f(Arg l, Arg a) { return set_values(calls.Uniform1f, l, a); }
Result kiln_gl_uniform2f(Arg l, Arg a, Arg b) { return set_values(calls.Uniform2f, l, a, b); }
Result kiln_gl_uniform3f(Arg l, Arg a, Arg b, Arg c) { return set_values(calls.Uniform3f, l, a, b, c); }
Result kiln_gl_uniform4f(Arg l, Arg a, Arg b, Arg c, Arg d) { return set_values(calls.Uniform4f, l, a, b, c, d); }

// The width must agree with the setter, because it turns the byte length into an element count: 24
// bytes are 6 elements for Uniform1iv but 2 for Uniform3iv. The function's own name is passed on
// for error messages.
Result kiln_gl_uniform1iv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform1iv, 1, l, d, o, n); }
Result kiln_gl_uniform2iv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform2iv, 2, l, d, o, n); }
Result kiln_gl_uniform3iv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform3iv, 3, l, d, o, n); }
Result kiln_gl_uniform4iv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform4iv, 4, l, d, o, n); }
Result kiln_gl_uniform1fv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform1fv, 1, l, d, o, n); }
Result kiln_gl_uniform2fv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform2fv, 2, l, d, o, n); }
Result kiln_gl_uniform3fv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform3fv, 3, l, d, o, n); }
Result kiln_gl_uniform4fv(Arg l, Arg d, Arg o, Arg n) { return uniforms(__func__, calls.Uniform4fv, 4, l, d, o, n); }

// Arguments: location, transpose, data, byte offset, byte length, size.
Result kiln_gl_uniform_matrix(const base::Array& args) {
    static constexpr const char* fn = "kiln_gl_uniform_matrix";
    std::int64_t size = long_arg(at(args, 5));
    // Checked before the other arguments are read, so an unsupported size returns null with no
    // error and no GL call.
    if (size < 2 || size > 4) return nullptr;
    // Floats in one square matrix: size 3 gives 9, or 36 bytes, so 80 bytes of data upload two
    // matrices and leave 8 bytes unused.
    int width = static_cast<int>(size * size);
    GLsizei count = 0;
    const GLfloat* p = array_data<GLfloat>(fn, at(args, 2), at(args, 3), at(args, 4), width, count);
    GLint location = location_arg(at(args, 0));
    GLboolean transpose = bool_arg(at(args, 1));
    if (size == 2)
        calls.UniformMatrix2fv(location, count, transpose, p);
    else if (size == 3)
        calls.UniformMatrix3fv(location, count, transpose, p);
    else
        calls.UniformMatrix4fv(location, count, transpose, p);
    return nullptr;
}

// The index is unsigned, which sends set_values down its attribute branch. Components not given
// are filled in by the GL as 0, 0 and 1 for y, z and w.
Result kiln_gl_vertex_attrib1f(Arg i, Arg a) { return set_values(calls.VertexAttrib1f, i, a); }
Result kiln_gl_vertex_attrib2f(Arg i, Arg a, Arg b) { return set_values(calls.VertexAttrib2f, i, a, b); }
Result kiln_gl_vertex_attrib3f(Arg i, Arg a, Arg b, Arg c) { return set_values(calls.VertexAttrib3f, i, a, b, c); }
Result kiln_gl_vertex_attrib4f(Arg i, Arg a, Arg b, Arg c, Arg d) {
    return set_values(calls.VertexAttrib4f, i, a, b, c, d);
}
// As with the uniform arrays, the width has to match the setter; here it fixes how many bytes must
// be present.
Result kiln_gl_vertex_attrib1fv(Arg i, Arg d, Arg o, Arg n) {
    return attrib_fv(__func__, calls.VertexAttrib1fv, 1, i, d, o, n);
}
Result kiln_gl_vertex_attrib2fv(Arg i, Arg d, Arg o, Arg n) {
    return attrib_fv(__func__, calls.VertexAttrib2fv, 2, i, d, o, n);
}
Result kiln_gl_vertex_attrib3fv(Arg i, Arg d, Arg o, Arg n) {
    return attrib_fv(__func__, calls.VertexAttrib3fv, 3, i, d, o, n);
}
Result kiln_gl_vertex_attrib4fv(Arg i, Arg d, Arg o, Arg n) {
    return attrib_fv(__func__, calls.VertexAttrib4fv, 4, i, d, o, n);
}

}  // namespace kiln::native::gl
