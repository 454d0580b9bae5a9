#pragma once
// The platform layer's error value. It is raised, never returned: nothing in the
// platform or the engine catches it, so it ends the process at the entry, which
// prints its text form. The argument is a message or another error (printed
// nested inside the parentheses).

#include <memory>
#include <stdexcept>
#include <string>

namespace kiln::types {

enum class ErrorKind { error = 0, init = 1, windowing = 2, parse = 3 };

const char* error_kind_name(ErrorKind kind);

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, std::string message);
    Error(ErrorKind kind, const Error& cause);

    static Error error(std::string message) { return Error(ErrorKind::error, std::move(message)); }
    static Error init(std::string message) { return Error(ErrorKind::init, std::move(message)); }
    static Error windowing(std::string message) { return Error(ErrorKind::windowing, std::move(message)); }
    static Error parse(std::string message) { return Error(ErrorKind::parse, std::move(message)); }

    ErrorKind kind() const { return kind_; }
    int index() const { return static_cast<int>(kind_); }
    const char* name() const { return error_kind_name(kind_); }
    // The message argument, or the cause's text form when the argument is an error.
    const std::string& argument() const { return argument_; }
    // The error given as argument, or null.
    const std::shared_ptr<const Error>& cause() const { return cause_; }
    // name(argument), as what() gives it.
    std::string text() const { return what(); }

private:
    ErrorKind kind_;
    std::string argument_;
    std::shared_ptr<const Error> cause_;
};

}  // namespace kiln::types
