/*
 * Builds the text of failed argument checks and the padding of log lines.
 */
#include "kiln/common/Debug.h"

namespace kiln::api {

namespace {
const char* debug_kind_name(DebugErrorKind kind) {
    return kind == DebugErrorKind::assertion ? "assertion" : "null_assertion";
}
}  // namespace

DebugError::DebugError(DebugErrorKind kind, std::string text)
    : std::runtime_error(std::string(debug_kind_name(kind)) + "(" + text + ")"), kind_(kind), text_(std::move(text)) {}

const char* DebugError::name() const { return debug_kind_name(kind_); }

std::string Debug::_get_spacing(const std::string& file) {
    // Signed arithmetic keeps a long name from wrapping round: at width 16, a 5-character name
    // gets 7 spaces and one of 12 or more gets none.
    long n = static_cast<long>(_log_width) - 4 - static_cast<long>(file.size());
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

}  // namespace kiln::api
