#pragma once
// Argument checks and the platform's debug-logging configuration.

#include <stdexcept>
#include <string>

#include "base/Dynamic.h"

namespace kiln::api {

enum class DebugErrorKind { assertion = 0, null_assertion = 1 };

// A violated argument check. Its text form is the kind's name with the text in
// parentheses: null_assertion(_bytes was null).
class DebugError : public std::runtime_error {
public:
    DebugError(DebugErrorKind kind, std::string text);

    DebugErrorKind kind() const { return kind_; }
    const char* name() const;
    const std::string& text() const { return text_; }

private:
    DebugErrorKind kind_;
    std::string text_;
};

// Raises null_assertion "<name> was null" when the pointer-like value is null.
template <class P>
void assert_not_null(const P& value, const char* name) {
    if (!value) throw DebugError(DebugErrorKind::null_assertion, std::string(name) + " was null");
}
inline void assert_not_null(const base::Dynamic& value, const char* name) {
    if (value.is_nothing()) throw DebugError(DebugErrorKind::null_assertion, std::string(name) + " was null");
}

namespace _Debug {
// The debug-logging functions' error for a non-text argument: RequireString(text).
enum class LogErrorKind { RequireString = 0 };
struct LogError : std::runtime_error {
    explicit LogError(const std::string& text) : std::runtime_error("RequireString(" + text + ")") {}
    LogErrorKind kind = LogErrorKind::RequireString;
};
}  // namespace _Debug

// Class-level logging configuration (the native log and the engine's traces are
// the log output at run time; this only keeps the settings).
class Debug {
public:
    static inline int _level = 1;
    static inline base::Dynamic _filter = nullptr;
    static inline base::Dynamic _exclude = nullptr;
    static inline int _log_width = 16;

    // Spaces that align a log line after the source name.
    static std::string _get_spacing(const std::string& file);
};

}  // namespace kiln::api
