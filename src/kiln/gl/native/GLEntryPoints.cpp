/*
 * Builds the three things behind the GL call table from the one entry-point list: a checked
 * forwarding function for each LOADER row, the default table of real calls, and a table of calls
 * that do nothing. The current table starts as a copy of the default one. silence() and
 * unsilence() then swap whole tables in and out of it, sharing one saved copy and one flag. Code
 * calling through the table needs no branch for the silenced state, since only the pointers
 * change.
 */
#include "kiln/gl/native/GLEntryPoints.h"

#include <stdexcept>
#include <string>

namespace kiln::native::gl {

namespace {

// The name comes without its gl prefix, which the message adds: UseProgram is reported as
// glUseProgram. Being noreturn, it lets a trampoline test the pointer and go straight on to the
// call.
[[noreturn]] void missing(const char* name) {
    throw std::runtime_error(std::string("OpenGL entry point gl") + name +
                             " is missing (no context, or GLEW not initialised)");
}

// Each loader entry point goes through GLEW's pointer at call time, so the
// table is valid from the moment GLEW is initialised on the context.
#define KILN_GL_TRAMPOLINE_CORE(result, name, params, args)
// For UseProgram this makes call_UseProgram(GLuint program), which tests __glewUseProgram and then
// runs glUseProgram(program). The same return line serves void rows too, as C++ lets a void
// function return a void expression.
#define KILN_GL_TRAMPOLINE_LOADER(result, name, params, args) \
    result call_##name params {                               \
        if (__glew##name == nullptr) missing(#name);          \
        return gl##name args;                                 \
    }
// Pasting the row's kind onto the macro name picks the variant: LOADER rows become a function,
// CORE rows expand to nothing because their exports are linked directly.
#define KILN_GL_TRAMPOLINE(kind, result, name, params, args) KILN_GL_TRAMPOLINE_##kind(result, name, params, args)
KILN_GL_ENTRY_POINTS(KILN_GL_TRAMPOLINE)
#undef KILN_GL_TRAMPOLINE

bool has_framebuffer_object() { return GLEW_EXT_framebuffer_object != 0; }

// The address of a linked function is a constant, and so is that of a trampoline, which is what
// lets the table below be constexpr even though GLEW's own pointers are filled in at run time.
#define KILN_GL_DEFAULT_CORE(name) &::gl##name
#define KILN_GL_DEFAULT_LOADER(name) &call_##name
#define KILN_GL_DEFAULT(kind, result, name, params, args) KILN_GL_DEFAULT_##kind(name),

// Fields are filled by position, so the list order here and in the struct must agree; both come
// from the same list. Each row expands with a trailing comma, so the & after the list is the
// address-of operator for the last field, HasFramebufferObject, and not a bitwise and.
constexpr EntryPoints kDefaults = {KILN_GL_ENTRY_POINTS(KILN_GL_DEFAULT) & has_framebuffer_object};

// A call that does nothing and answers zero, of any entry point's type.
template <class F>
struct Nothing;
template <class R, class... A>
struct Nothing<R (*)(A...)> {
    // R() is 0 for numbers, a null pointer for GetString, and nothing for void. Output parameters
    // are left unwritten: a silenced GenTextures or GetIntegerv leaves the caller's memory as it
    // was, so callers should initialise what they pass in.
    static R call(A...) { return R(); }
};

EntryPoints silent() {
    EntryPoints t{};
// decltype gives the field's exact pointer type, from which Nothing works out a function with the
// same signature, so a new row in the list gets its silent version without further code.
#define KILN_GL_SILENT(kind, result, name, params, args) t.name = &Nothing<decltype(t.name)>::call;
    KILN_GL_ENTRY_POINTS(KILN_GL_SILENT)
#undef KILN_GL_SILENT
    t.HasFramebufferObject = &Nothing<decltype(t.HasFramebufferObject)>::call;
    // HasFramebufferObject is set by hand because it is not a row of the list; silenced, it
    // answers false.
    return t;
}

// The saved table has meaning only while the flag is on.
struct Silenced {
    bool on = false;
    EntryPoints saved{};
};
// A function-local static is built on first use, so the state is ready even if silence() runs
// during another file's static initialisation.
Silenced& silenced() {
    static Silenced s;
    return s;
}

}  // namespace

// Initialised from a constant expression, so it holds the default table before any dynamic
// initialiser runs. Swaps are plain struct assignments without synchronisation, so make them on
// the thread that issues the GL calls.
EntryPoints calls = kDefaults;

// Answers the default table whatever is current, even while silenced.
const EntryPoints& default_entry_points() { return kDefaults; }

// A repeated call must return early: otherwise the second one would save the silent table over the
// real one, and unsilence() could never bring the real calls back.
void silence() {
    Silenced& s = silenced();
    if (s.on) return;
    s.on = true;
    s.saved = calls;
    calls = silent();
}

// Without a silence() in effect the saved table is still all null pointers, so the early return
// keeps it from being installed.
void unsilence() {
    Silenced& s = silenced();
    if (!s.on) return;
    s.on = false;
    calls = s.saved;
}

}  // namespace kiln::native::gl
