#pragma once
// The errors of the UTF-8 layer. Each carries one integer: the value that
// cannot be encoded (or is not a scalar value), or the byte offset at which a
// malformed sequence starts.

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace zoro::utils::unitext {

class Exception : public std::runtime_error {
public:
    enum class Kind { InvalidCodePoint = 0, InvalidCodeUnitSequence = 1 };

    static Exception InvalidCodePoint(int code) { return Exception(Kind::InvalidCodePoint, code); }
    static Exception InvalidCodeUnitSequence(int index) { return Exception(Kind::InvalidCodeUnitSequence, index); }

    Kind kind() const { return kind_; }
    // The code point, or the byte offset.
    int value() const { return value_; }

    bool operator==(const Exception& other) const { return kind_ == other.kind_ && value_ == other.value_; }

private:
    Exception(Kind kind, int value)
        : std::runtime_error(
              std::string(kind == Kind::InvalidCodePoint ? "InvalidCodePoint(" : "InvalidCodeUnitSequence(") +
              std::to_string(value) + ")"),
          kind_(kind),
          value_(value) {}

    Kind kind_;
    int value_;
};

// "InvalidCodePoint(55296)" in a failing test.
void PrintTo(const Exception& error, std::ostream* os);

}  // namespace zoro::utils::unitext
