/*
 * Declares the GL entry points as one macro list and derives from it a struct of function
 * pointers, so that a call such as calls.Clear(mask) reaches whichever table is current. The list
 * is the single source: the struct's fields, the forwarding functions, the default table and the
 * silent table are all expanded from it, and a new entry point needs just one new row. A context
 * must exist and GLEW must be initialised before a LOADER entry of the default table is called, or
 * it throws. The current table can be replaced in two ways, by silence() with unsilence() and by a
 * ScopedEntryPoints object, and both save a copy of what they replace and later write it back. The
 * two keep separate copies, so their uses must nest.
 */
#pragma once
// The OpenGL entry points beneath the native graphics functions: one table of
// function pointers through which every GL call of the native side goes. The
// default table calls the OpenGL 1.1 exports directly and every later entry
// point through the one GLEW resolved (a missing one throws instead of calling
// through null). A test installs a table of its own to record the exact calls.

#include <GL/glew.h>

namespace kiln::native::gl {

// X(kind, result, Name, (parameters), (arguments)); kind is CORE for an
// OpenGL 1.1 export and LOADER for an entry point resolved by GLEW.
#define KILN_GL_ENTRY_POINTS(X)                                                                                       \
    X(CORE, GLenum, GetError, (), ())                                                                                 \
    X(CORE, void, Finish, (), ())                                                                                     \
    X(CORE, void, Flush, (), ())                                                                                      \
    X(CORE, const GLubyte*, GetString, (GLenum name), (name))                                                         \
    X(CORE, void, Enable, (GLenum cap), (cap))                                                                        \
    X(CORE, void, Disable, (GLenum cap), (cap))                                                                       \
    X(CORE, void, Hint, (GLenum target, GLenum mode), (target, mode))                                                 \
    X(CORE, void, LineWidth, (GLfloat width), (width))                                                                \
    X(CORE, void, FrontFace, (GLenum mode), (mode))                                                                   \
    X(CORE, void, GetIntegerv, (GLenum pname, GLint * data), (pname, data))                                           \
    X(CORE, void, GetFloatv, (GLenum pname, GLfloat * data), (pname, data))                                           \
    X(CORE, GLboolean, IsEnabled, (GLenum cap), (cap))                                                                \
    X(CORE, void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                              \
    X(CORE, void, StencilMask, (GLuint mask), (mask))                                                                 \
    X(CORE, void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                         \
    X(CORE, void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                    \
    X(CORE, void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                        \
    X(CORE, void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                       \
      (mode, count, type, indices))                                                                                   \
    X(CORE, void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                   \
    X(CORE, void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                    \
    X(CORE, void, Clear, (GLbitfield mask), (mask))                                                                   \
    X(CORE, void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                             \
    X(CORE, void, ClearDepth, (GLclampd depth), (depth))                                                              \
    X(CORE, void, ClearStencil, (GLint s), (s))                                                                       \
    X(CORE, void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                      \
    X(CORE, void, DepthFunc, (GLenum func), (func))                                                                   \
    X(CORE, void, DepthMask, (GLboolean flag), (flag))                                                                \
    X(CORE, void, DepthRange, (GLclampd zNear, GLclampd zFar), (zNear, zFar))                                         \
    X(CORE, void, CullFace, (GLenum mode), (mode))                                                                    \
    X(CORE, void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                    \
    X(CORE, void, GenTextures, (GLsizei n, GLuint * names), (n, names))                                               \
    X(CORE, void, DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                                       \
    X(CORE, void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                    \
    X(CORE, GLboolean, IsTexture, (GLuint texture), (texture))                                                        \
    X(CORE, void, TexImage2D,                                                                                         \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format,  \
       GLenum type, const void* pixels),                                                                              \
      (target, level, internalformat, width, height, border, format, type, pixels))                                   \
    X(CORE, void, TexSubImage2D,                                                                                      \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,        \
       GLenum type, const void* pixels),                                                                              \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                         \
    X(CORE, void, CopyTexImage2D,                                                                                     \
      (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,            \
       GLint border),                                                                                                 \
      (target, level, internalformat, x, y, width, height, border))                                                   \
    X(CORE, void, CopyTexSubImage2D,                                                                                  \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height),    \
      (target, level, xoffset, yoffset, x, y, width, height))                                                         \
    X(CORE, void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                \
    X(CORE, void, GetTexParameteriv, (GLenum target, GLenum pname, GLint * params), (target, pname, params))          \
    X(CORE, void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                           \
    X(CORE, void, ReadPixels,                                                                                         \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),                    \
      (x, y, width, height, format, type, pixels))                                                                    \
    X(LOADER, void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask)) \
    X(LOADER, void, StencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))                                    \
    X(LOADER, void, StencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),                     \
      (face, sfail, dpfail, dppass))                                                                                  \
    X(LOADER, void, BlendColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                           \
    X(LOADER, void, BlendEquation, (GLenum mode), (mode))                                                             \
    X(LOADER, void, BlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))                  \
    X(LOADER, void, BlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha),              \
      (srcRGB, dstRGB, srcAlpha, dstAlpha))                                                                           \
    X(LOADER, void, SampleCoverage, (GLclampf value, GLboolean invert), (value, invert))                              \
    X(LOADER, GLuint, CreateProgram, (), ())                                                                          \
    X(LOADER, void, LinkProgram, (GLuint program), (program))                                                         \
    X(LOADER, void, ValidateProgram, (GLuint program), (program))                                                     \
    X(LOADER, void, GetProgramInfoLog, (GLuint program, GLsizei size, GLsizei * length, GLchar * log),                \
      (program, size, length, log))                                                                                   \
    X(LOADER, void, DeleteProgram, (GLuint program), (program))                                                       \
    X(LOADER, GLboolean, IsProgram, (GLuint program), (program))                                                      \
    X(LOADER, void, UseProgram, (GLuint program), (program))                                                          \
    X(LOADER, void, GetProgramiv, (GLuint program, GLenum pname, GLint * value), (program, pname, value))             \
    X(LOADER, void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))   \
    X(LOADER, GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                        \
    X(LOADER, GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                       \
    X(LOADER, void, GetActiveAttrib,                                                                                  \
      (GLuint program, GLuint index, GLsizei size, GLsizei * length, GLint * count, GLenum * type, GLchar * name),    \
      (program, index, size, length, count, type, name))                                                              \
    X(LOADER, void, GetActiveUniform,                                                                                 \
      (GLuint program, GLuint index, GLsizei size, GLsizei * length, GLint * count, GLenum * type, GLchar * name),    \
      (program, index, size, length, count, type, name))                                                              \
    X(LOADER, void, GetUniformiv, (GLuint program, GLint location, GLint * values), (program, location, values))      \
    X(LOADER, void, GetUniformfv, (GLuint program, GLint location, GLfloat * values), (program, location, values))    \
    X(LOADER, GLuint, CreateShader, (GLenum type), (type))                                                            \
    X(LOADER, void, DeleteShader, (GLuint shader), (shader))                                                          \
    X(LOADER, void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length),     \
      (shader, count, text, length))                                                                                  \
    X(LOADER, void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                 \
    X(LOADER, void, DetachShader, (GLuint program, GLuint shader), (program, shader))                                 \
    X(LOADER, void, CompileShader, (GLuint shader), (shader))                                                         \
    X(LOADER, void, GetShaderiv, (GLuint shader, GLenum pname, GLint * value), (shader, pname, value))                \
    X(LOADER, void, GetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei * length, GLchar * log),                  \
      (shader, size, length, log))                                                                                    \
    X(LOADER, void, GetShaderSource, (GLuint shader, GLsizei size, GLsizei * length, GLchar * text),                  \
      (shader, size, length, text))                                                                                   \
    X(LOADER, GLboolean, IsShader, (GLuint shader), (shader))                                                         \
    X(LOADER, void, Uniform1i, (GLint l, GLint a), (l, a))                                                            \
    X(LOADER, void, Uniform2i, (GLint l, GLint a, GLint b), (l, a, b))                                                \
    X(LOADER, void, Uniform3i, (GLint l, GLint a, GLint b, GLint c), (l, a, b, c))                                    \
    X(LOADER, void, Uniform4i, (GLint l, GLint a, GLint b, GLint c, GLint d), (l, a, b, c, d))                        \
    X(LOADER, void, Uniform1f, (GLint l, GLfloat a), (l, a))                                                          \
    X(LOADER, void, Uniform2f, (GLint l, GLfloat a, GLfloat b), (l, a, b))                                            \
    X(LOADER, void, Uniform3f, (GLint l, GLfloat a, GLfloat b, GLfloat c), (l, a, b, c))                              \
    X(LOADER, void, Uniform4f, (GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d), (l, a, b, c, d))                \
    X(LOADER, void, Uniform1iv, (GLint l, GLsizei n, const GLint* v), (l, n, v))                                      \
    X(LOADER, void, Uniform2iv, (GLint l, GLsizei n, const GLint* v), (l, n, v))                                      \
    X(LOADER, void, Uniform3iv, (GLint l, GLsizei n, const GLint* v), (l, n, v))                                      \
    X(LOADER, void, Uniform4iv, (GLint l, GLsizei n, const GLint* v), (l, n, v))                                      \
    X(LOADER, void, Uniform1fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                    \
    X(LOADER, void, Uniform2fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                    \
    X(LOADER, void, Uniform3fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                    \
    X(LOADER, void, Uniform4fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                    \
    X(LOADER, void, UniformMatrix2fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v))              \
    X(LOADER, void, UniformMatrix3fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v))              \
    X(LOADER, void, UniformMatrix4fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v))              \
    X(LOADER, void, VertexAttrib1f, (GLuint i, GLfloat a), (i, a))                                                    \
    X(LOADER, void, VertexAttrib2f, (GLuint i, GLfloat a, GLfloat b), (i, a, b))                                      \
    X(LOADER, void, VertexAttrib3f, (GLuint i, GLfloat a, GLfloat b, GLfloat c), (i, a, b, c))                        \
    X(LOADER, void, VertexAttrib4f, (GLuint i, GLfloat a, GLfloat b, GLfloat c, GLfloat d), (i, a, b, c, d))          \
    X(LOADER, void, VertexAttrib1fv, (GLuint i, const GLfloat* v), (i, v))                                            \
    X(LOADER, void, VertexAttrib2fv, (GLuint i, const GLfloat* v), (i, v))                                            \
    X(LOADER, void, VertexAttrib3fv, (GLuint i, const GLfloat* v), (i, v))                                            \
    X(LOADER, void, VertexAttrib4fv, (GLuint i, const GLfloat* v), (i, v))                                            \
    X(LOADER, void, GenBuffers, (GLsizei n, GLuint * names), (n, names))                                              \
    X(LOADER, void, DeleteBuffers, (GLsizei n, const GLuint* names), (n, names))                                      \
    X(LOADER, void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                     \
    X(LOADER, GLboolean, IsBuffer, (GLuint buffer), (buffer))                                                         \
    X(LOADER, void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                     \
      (target, size, data, usage))                                                                                    \
    X(LOADER, void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),               \
      (target, offset, size, data))                                                                                   \
    X(LOADER, void, GetBufferParameteriv, (GLenum target, GLenum pname, GLint * value), (target, pname, value))       \
    X(LOADER, void, VertexAttribPointer,                                                                              \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),             \
      (index, size, type, normalized, stride, pointer))                                                               \
    X(LOADER, void, EnableVertexAttribArray, (GLuint index), (index))                                                 \
    X(LOADER, void, DisableVertexAttribArray, (GLuint index), (index))                                                \
    X(LOADER, void, GetVertexAttribiv, (GLuint index, GLenum pname, GLint * value), (index, pname, value))            \
    X(LOADER, void, GetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer), (index, pname, pointer))   \
    X(LOADER, void, ActiveTexture, (GLenum texture), (texture))                                                       \
    X(LOADER, void, CompressedTexImage2D,                                                                             \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei size,  \
       const void* data),                                                                                             \
      (target, level, internalformat, width, height, border, size, data))                                             \
    X(LOADER, void, CompressedTexSubImage2D,                                                                          \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,        \
       GLsizei size, const void* data),                                                                               \
      (target, level, xoffset, yoffset, width, height, format, size, data))                                           \
    X(LOADER, void, GenerateMipmap, (GLenum target), (target))                                                        \
    X(LOADER, GLboolean, IsFramebuffer, (GLuint framebuffer), (framebuffer))                                          \
    X(LOADER, GLboolean, IsRenderbuffer, (GLuint renderbuffer), (renderbuffer))                                       \
    X(LOADER, void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                      \
    X(LOADER, void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                   \
    X(LOADER, void, GenFramebuffers, (GLsizei n, GLuint * names), (n, names))                                         \
    X(LOADER, void, DeleteFramebuffers, (GLsizei n, const GLuint* names), (n, names))                                 \
    X(LOADER, void, GenRenderbuffers, (GLsizei n, GLuint * names), (n, names))                                        \
    X(LOADER, void, DeleteRenderbuffers, (GLsizei n, const GLuint* names), (n, names))                                \
    X(LOADER, void, FramebufferRenderbuffer,                                                                          \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),                             \
      (target, attachment, renderbuffertarget, renderbuffer))                                                         \
    X(LOADER, void, FramebufferTexture2D,                                                                             \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),                              \
      (target, attachment, textarget, texture, level))                                                                \
    X(LOADER, void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),       \
      (target, internalformat, width, height))                                                                        \
    X(LOADER, GLenum, CheckFramebufferStatus, (GLenum target), (target))                                              \
    X(LOADER, void, GetFramebufferAttachmentParameteriv,                                                              \
      (GLenum target, GLenum attachment, GLenum pname, GLint * value), (target, attachment, pname, value))            \
    X(LOADER, void, GetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint * value), (target, pname, value))

// A plain aggregate of function pointers, copied whole by assignment, which is how tables are
// saved, installed and restored. The default table is filled by position, so the fields must
// follow the list's order with HasFramebufferObject last; a field added after it needs its own
// value in the default table and in the silent one. A table built with empty braces holds null
// pointers, and calling through one is undefined, so a test's table should fill every entry the
// tested code reaches, for example by copying default_entry_points() and replacing the entries it
// records.
struct EntryPoints {
// Turns a row into one pointer field: X(CORE, void, Clear, (GLbitfield mask), (mask)) becomes
// void(*Clear)(GLbitfield mask). The kind and the argument list go unused here, so CORE and LOADER
// entries look the same to callers. Names stay without the gl prefix because GLEW defines names
// such as glUseProgram as macros, which would rewrite a field of that name. The parentheses around
// a row's parameters keep their commas from splitting them into several macro arguments.
#define KILN_GL_ENTRY_FIELD(kind, result, name, params, args) result(*name) params;
    // The first rows give GetError, Finish and Flush as the first three fields, and so on in list
    // order. The field macro supplies its own semicolons, so none follows here. Only the helper
    // macro is undefined afterwards; the list itself stays defined because the source file expands
    // it again for the trampolines and the tables.
    KILN_GL_ENTRY_POINTS(KILN_GL_ENTRY_FIELD)
#undef KILN_GL_ENTRY_FIELD
    // Whether the loader reported the framebuffer-object extension.
    bool (*HasFramebufferObject)();
};

// The table the native functions call through.
extern EntryPoints calls;
// The table of the real OpenGL (1.1 exports and GLEW's entry points).
const EntryPoints& default_entry_points();

// From the moment the program's window or its X server went away until a
// window is watched on a new connection, every call does nothing (answering
// zero): the driver, asked to draw into a drawable it can no longer query,
// goes on with a size it never got, and crashes in its rasteriser (a clear in
// the renderer's teardown did). `silence` keeps the table it replaces;
// `unsilence` puts it back.
void silence();
// Puts back the table that was current when silence() took effect, which need not be the default
// one. Calls are not counted: after silence(), silence(), a single unsilence() restores the calls,
// and a further one does nothing. A table assigned to calls in between is overwritten. When mixed
// with ScopedEntryPoints, keep the pair wholly inside or wholly outside the object's life: if
// silence() runs inside it and unsilence() after it, the table put back is the test's, not the one
// from before the object.
void unsilence();

// Replaces the current table for the life of the object (tests).
class ScopedEntryPoints {
public:
    // The initialiser copies the current table before the body overwrites it; in the other order
    // the object would save the new table and restore nothing. The given table is copied too, so
    // it may be a temporary, but changing it afterwards has no effect on the installed calls. A
    // recording table therefore needs its functions in place before this runs, and since the
    // entries are plain function pointers, what they record has to live outside the table.
    explicit ScopedEntryPoints(const EntryPoints& table) : saved_(calls) { calls = table; }
    // Restoring in the destructor also covers a test that leaves its scope through an exception,
    // and copying plain pointers cannot throw. Objects must end in the reverse order of their
    // creation, as locals do: with A made before B, B's end brings back A's table and A's end the
    // one before it. If A ended first, B would later reinstall A's table and leave it there.
    // Whatever was assigned to calls during the object's life is dropped.
    ~ScopedEntryPoints() { calls = saved_; }
    // A copy would hold the same saved table and write it back a second time at its own end,
    // possibly over a table installed since. Declaring this also suppresses the implicit move
    // constructor, so the restore belongs to one object and one scope.
    ScopedEntryPoints(const ScopedEntryPoints&) = delete;
    // Assigning would replace this object's saved table with another's, and the table it was meant
    // to restore would be lost.
    ScopedEntryPoints& operator=(const ScopedEntryPoints&) = delete;

private:
    // The table that was current at construction, held by value because calls itself is
    // overwritten: a pointer or reference to calls would see the new table and not the old. It may
    // be the default table, an outer object's table or the silent one, and it is restored as it
    // was. It stays unchanged until the destructor reads it.
    EntryPoints saved_;
};

}  // namespace kiln::native::gl
