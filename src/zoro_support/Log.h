#pragma once
// The engine's profiling section names, its debug-logging configuration and
// the build-version holder. Only constants at run time.

#include <string>

namespace zoro {

struct Tag {
    static constexpr const char* update = "real dt";
    static constexpr const char* renderdt = "render dt";
    static constexpr const char* game_update = "game.update";
    static constexpr const char* render = "core.render";
    static constexpr const char* debug = "core.debug";
    static constexpr const char* updates = "core.updates";
    static constexpr const char* events = "core.events";
    static constexpr const char* audio = "core.audio";
    static constexpr const char* input = "core.input";
    static constexpr const char* timer = "core.timer";
    static constexpr const char* scene = "core.scene";
};

struct Log {
    static inline int _level = 1;
    static inline const char* _filter = nullptr;
    static inline const char* _exclude = nullptr;
    static inline int _log_width = 16;
    // Padding that lines a file name up in a column of _log_width.
    static std::string _get_spacing(const std::string& file);
};

// The engine log's error values; declared, never raised.
struct LogError {
    enum class Kind { RequireString = 0 };
    Kind kind = Kind::RequireString;
    std::string text;
};

namespace macros {
struct BuildVersion {
    static inline bool _save = false;
    static std::string try_git(const std::string& /*ignored*/) { return ""; }
};
}  // namespace macros

}  // namespace zoro
