#pragma once
// A recording stand-in for the OpenGL entry points: every call is kept as text
// ("glBlendFunc(770, 771)") and answered by an optional typed hook, so tests
// can assert the exact calls the native graphics functions make.
//
// Rendering: integers in decimal; floats with an "f" suffix, doubles without;
// caller pointers as "<name>+<offset>" into a named byte buffer, "null", or
// "ptr(<value>)" for offsets into GL buffers; texts quoted; output pointers
// as "out"; a one-name array as "[name]".

#include <functional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "kiln/gl/native/GLEntryPoints.h"

namespace glfake {

struct Hooks {
#define GLFAKE_HOOK(kind, result, name, params, args) std::function<result params> name;
    KILN_GL_ENTRY_POINTS(GLFAKE_HOOK)
#undef GLFAKE_HOOK
};

struct Recorder {
    std::vector<std::string> calls;
    Hooks hooks;
    bool framebuffer_object = true;
    std::vector<std::pair<const void*, std::pair<std::size_t, std::string>>> names;

    // Pointers into these bytes render as "<name>+<offset>".
    void name(const base::Bytes& bytes, std::string label) {
        names.push_back({bytes.data(), {bytes.length(), std::move(label)}});
    }
    // The calls, without the pixel-store queries that uploads make to size
    // their pixels.
    std::vector<std::string> gl_calls() const;
};

Recorder& recorder();

// Installs the recording table for its lifetime, with a fresh recorder whose
// glGetIntegerv answers the initial pixel-store alignment of 4.
class FakeGL {
public:
    FakeGL();
    ~FakeGL();
    Recorder& rec() { return recorder(); }

private:
    kiln::native::gl::ScopedEntryPoints scope_;
};

}  // namespace glfake
