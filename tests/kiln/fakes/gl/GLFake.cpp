/*
 * One macro list of entry points is expanded twice: into fake functions that turn their arguments
 * into text, and into a table of those functions in list order. Each fake appends its call to a
 * single file-wide recorder, then returns the answer of its hook or a zero value. Constructing a
 * FakeGL installs the table and resets that recorder, so hooks and buffer names have to be set
 * after construction, and calls read before destruction.
 */
#include "kiln/fakes/gl/GLFake.h"

#include <type_traits>

#include "base/Numbers.h"

namespace glfake {

namespace {

Recorder g_recorder;

// The range check includes the end, so a pointer one past the last byte still gets the name. Four
// bytes into a buffer labelled "px" gives "px+4"; where two named ranges touch, the one named
// first wins.
std::string pointer(const void* p) {
    if (p == nullptr) return "null";
    auto at = reinterpret_cast<std::uintptr_t>(p);
    for (const auto& [base, info] : g_recorder.names) {
        auto b = reinterpret_cast<std::uintptr_t>(base);
        if (at >= b && at <= b + info.first) return info.second + "+" + std::to_string(at - b);
    }
    return "ptr(" + std::to_string(at) + ")";
}

template <class T>
std::string render(T v) {
    if constexpr (std::is_same_v<T, float>)
        return base::format_number(v) + "f";
    else if constexpr (std::is_same_v<T, double>)
        return base::format_number(v);
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(static_cast<long long>(v));
    else if constexpr (std::is_same_v<T, const GLchar*>)
        return v ? "\"" + std::string(v) + "\"" : "null";
    else if constexpr (std::is_same_v<T, const GLchar* const*>)
        return v && *v ? "\"" + std::string(*v) + "\"" : "null";
    else if constexpr (std::is_same_v<T, const GLuint*>)
        return "[" + std::to_string(*v) + "]";
    else if constexpr (std::is_same_v<T, const void*> || std::is_same_v<T, void*> || std::is_same_v<T, const GLint*> ||
                       std::is_same_v<T, const GLfloat*>)
        return pointer(v);
    else
        return "out";
}

// Serves entry points without parameters, which the variadic overload cannot take.
std::string render_all() { return ""; }
template <class T, class... R>
std::string render_all(T first, R... rest) {
    std::string s = render(first);
    ((s += ", " + render(rest)), ...);
    return s;
}

template <class R>
R fallback() {
    if constexpr (!std::is_void_v<R>) return R{};
}

// The params and args carry their own parentheses, so "render_all args" becomes a call. Recording
// comes before the hook, which therefore finds its own call last in the list.
#define GLFAKE_FUNCTION(kind, result, name, params, args)                   \
    result fake_##name params {                                             \
        g_recorder.calls.push_back("gl" #name "(" + render_all args + ")"); \
        if (g_recorder.hooks.name) return g_recorder.hooks.name args;       \
        return fallback<result>();                                          \
    }
KILN_GL_ENTRY_POINTS(GLFAKE_FUNCTION)
#undef GLFAKE_FUNCTION

bool fake_framebuffer_object() { return g_recorder.framebuffer_object; }

#define GLFAKE_ENTRY(kind, result, name, params, args) &fake_##name,
// The table is filled by position. Each expansion ends in a comma, so the last "&" takes an
// address.
const kiln::native::gl::EntryPoints kFake = {KILN_GL_ENTRY_POINTS(GLFAKE_ENTRY) & fake_framebuffer_object};
#undef GLFAKE_ENTRY

}  // namespace

std::vector<std::string> Recorder::gl_calls() const {
    // Whole texts are compared, so a glGetIntegerv for another parameter stays in the list.
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        bool pixel_store = false;
        for (int pname : {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                          GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS})
            if (c == "glGetIntegerv(" + std::to_string(pname) + ", out)") pixel_store = true;
        if (!pixel_store) out.push_back(c);
    }
    return out;
}

Recorder& recorder() { return g_recorder; }

FakeGL::FakeGL() : scope_(kFake) {
    g_recorder = Recorder();
    // The GL's initial pixel-store alignment, which uploads ask for.
    g_recorder.hooks.GetIntegerv = [](GLenum pname, GLint* v) {
        if (pname == GL_UNPACK_ALIGNMENT || pname == GL_PACK_ALIGNMENT) *v = 4;
    };
}
// This body runs before scope_ is destroyed, so the recorder is emptied while the fakes are still
// installed.
FakeGL::~FakeGL() { g_recorder = Recorder(); }

}  // namespace glfake
