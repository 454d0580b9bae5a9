#pragma once
// The engine systems that the floor below the engine core (resources, parcels,
// ids, tweens) and the renderer reach, published by the core as it makes
// them. `zoro::Zoro::utils` and `zoro::Zoro::resources` name these same
// pointers; `app` is the core as the platform sees it, set and cleared with
// `zoro::Zoro::core`.

#include <memory>

namespace kiln {
class App;
}

namespace zoro {

class Resources;
namespace utils {
class Utils;
}

struct Shared {
    Shared() = delete;
    static inline std::shared_ptr<utils::Utils> utils;
    static inline std::shared_ptr<Resources> resources;
    static inline kiln::App* app = nullptr;  // not owned
};

}  // namespace zoro
