#pragma once
// What the renderer and its objects need of the engine above them, handed in
// rather than read from the engine's facade: prism sits below the engine and
// includes none of its headers.
//
// `RendererHost` is what the renderer asks of the engine that made it (the
// engine core is one; a test may hand none). `Shared::renderer` is the
// program's one renderer, for the textures, shaders, batchers and geometry
// that reach it; the engine core sets it when it makes the renderer, and
// `zoro::Zoro::renderer` names this same pointer.

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kiln {
class Kiln;
}

namespace prism {

class Renderer;

class RendererHost {
public:
    // The platform core, or nullptr before the platform's init.
    virtual kiln::Kiln* renderer_platform() const = 0;
    // The window's width and height in pixels as the engine last saw them;
    // nothing before the engine has a screen.
    virtual std::optional<std::pair<double, double>> renderer_screen_size() const = 0;
    // Bracket one batcher's pass for the engine's profiler.
    virtual void renderer_profile_start(const std::string& section) = 0;
    virtual void renderer_profile_end(const std::string& section) = 0;

protected:
    ~RendererHost() = default;
};

struct Shared {
    Shared() = delete;
    static inline std::shared_ptr<Renderer> renderer;
};

}  // namespace prism
