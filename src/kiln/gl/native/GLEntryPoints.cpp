#include "kiln/gl/native/GLEntryPoints.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace kiln::native::gl {

namespace {

[[noreturn]] void missing(const char* name) {
    throw std::runtime_error(std::string("OpenGL entry point gl") + name + " is missing (no GL library loaded yet)");
}

// The entry points beyond OpenGL 1.1 are looked up by name on first use, each
// once: the windowing library hands out the same entry point for every
// context. Looking up only these (rather than every entry point a loader
// knows, at context creation) keeps that work out of the start-up.
void* look_up(const char* name) { return SDL_GL_GetProcAddress(name); }

#define KILN_GL_TRAMPOLINE_CORE(result, name, params, args)
#define KILN_GL_TRAMPOLINE_LOADER(result, name, params, args)             \
    result call_##name params {                                           \
        using Entry = result(*) params;                                   \
        static Entry entry = nullptr;                                     \
        if (!entry) entry = reinterpret_cast<Entry>(look_up("gl" #name)); \
        if (!entry) missing(#name);                                       \
        return entry args;                                                \
    }
#define KILN_GL_TRAMPOLINE(kind, result, name, params, args) KILN_GL_TRAMPOLINE_##kind(result, name, params, args)
KILN_GL_ENTRY_POINTS(KILN_GL_TRAMPOLINE)
#undef KILN_GL_TRAMPOLINE

// Asked before every framebuffer call: the answer is kept for the context it
// was read in.
bool has_framebuffer_object() {
    static SDL_GLContext read_in = nullptr;
    static bool answer = false;
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current) return false;
    if (current != read_in) {
        answer = SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object") ||
                 SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
        read_in = current;
    }
    return answer;
}

#define KILN_GL_DEFAULT_CORE(name) &::gl##name
#define KILN_GL_DEFAULT_LOADER(name) &call_##name
#define KILN_GL_DEFAULT(kind, result, name, params, args) KILN_GL_DEFAULT_##kind(name),

constexpr EntryPoints kDefaults = {KILN_GL_ENTRY_POINTS(KILN_GL_DEFAULT) & has_framebuffer_object};

}  // namespace

EntryPoints calls = kDefaults;

const EntryPoints& default_entry_points() { return kDefaults; }

}  // namespace kiln::native::gl
