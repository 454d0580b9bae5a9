/*
 * Builds an error's printed form once, at construction, from its kind and either a message or
 * another error.
 */
#include "kiln/common/Error.h"

namespace kiln::types {

const char* error_kind_name(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::error: return "error";
        case ErrorKind::init: return "init";
        case ErrorKind::windowing: return "windowing";
        case ErrorKind::parse: return "parse";
    }
    return "error";
}

Error::Error(ErrorKind kind, std::string message)
    : std::runtime_error(std::string(error_kind_name(kind)) + "(" + message + ")"),
      kind_(kind),
      argument_(std::move(message)) {}

// The cause is copied to the heap, so it outlives the error passed in. An init error around
// parse("x") reads init(parse(x)).
Error::Error(ErrorKind kind, const Error& cause)
    : std::runtime_error(std::string(error_kind_name(kind)) + "(" + cause.what() + ")"),
      kind_(kind),
      argument_(cause.what()),
      cause_(std::make_shared<const Error>(cause)) {}

}  // namespace kiln::types
