#pragma once
// Argument and result conversions shared by the native graphics functions.
// Arguments arrive as dynamic values: integers, numbers, booleans, texts and
// byte data (a text's bytes or a byte buffer), null reading as 0, false or
// empty text.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "kiln/common/buffers/ArrayBuffer.h"
#include "kiln/gl/native/GLEntryPoints.h"

namespace kiln::native::gl {

using Arg = const base::Dynamic&;
using Result = base::Dynamic;

[[noreturn]] inline void fail(const char* function, const std::string& what) {
    throw std::runtime_error(std::string(function) + ": " + what);
}

// The value as a 64-bit integer (numbers truncated toward zero, booleans 0 or
// 1, anything else 0).
inline std::int64_t long_arg(Arg v) {
    switch (v.type()) {
        case base::Type::Int: return v.as_int();
        case base::Type::Float: return api::buffers::wrap_int32(v.as_float());
        case base::Type::Bool: return v.as_bool() ? 1 : 0;
        default: return 0;
    }
}
// The value as the GL's 32-bit integer types: the low 32 bits.
inline GLint int_arg(Arg v) { return static_cast<GLint>(static_cast<std::uint32_t>(long_arg(v))); }
inline GLuint uint_arg(Arg v) { return static_cast<GLuint>(long_arg(v)); }
inline double number_arg(Arg v) {
    switch (v.type()) {
        case base::Type::Int:
        case base::Type::Float: return v.as_float();
        case base::Type::Bool: return v.as_bool() ? 1 : 0;
        default: return 0;
    }
}
inline GLfloat float_arg(Arg v) { return api::buffers::to_float32(number_arg(v)); }
inline GLboolean bool_arg(Arg v) {
    switch (v.type()) {
        case base::Type::Bool: return v.as_bool() ? GL_TRUE : GL_FALSE;
        case base::Type::Int: return v.as_int() != 0 ? GL_TRUE : GL_FALSE;
        case base::Type::Float: return v.as_float() != 0 ? GL_TRUE : GL_FALSE;
        default: return GL_FALSE;
    }
}
// A text's characters, NUL-terminated; anything else reads as empty text.
inline const char* text_arg(Arg v) { return v.is_string() ? v.as_string().c_str() : ""; }

// The call's argument at `i` of a call taking its arguments as one array;
// past the end it reads as null, as a missing argument does.
inline Arg at(const base::Array& args, std::size_t i) {
    static const base::Dynamic null = nullptr;
    return i < args.size() ? args[i] : null;
}

// A uniform location: null (a name the program lacks) reads as -1, which the
// GL ignores, never as location 0.
inline GLint location_arg(Arg v) { return v.is_nothing() ? -1 : int_arg(v); }

// Byte data with its checked byte offset and byte length.
struct ByteRange {
    const std::uint8_t* data = nullptr;  // null when no data was given
    std::int64_t length = 0;
};

// The bytes [offset, offset + length) of the data. Without data the pointer is
// null and the offset must be 0. A negative offset or length, or a range that
// runs past the data, fails before any GL call.
inline ByteRange byte_range(const char* function, Arg data, Arg offset_arg, Arg length_arg) {
    std::int64_t offset = long_arg(offset_arg);
    std::int64_t length = long_arg(length_arg);
    if (offset < 0 || length < 0)
        fail(function,
             "negative byte offset or byte length (" + std::to_string(offset) + ", " + std::to_string(length) + ")");
    const std::uint8_t* base = nullptr;
    std::size_t size = 0;
    if (data.is_string()) {
        base = reinterpret_cast<const std::uint8_t*>(data.as_string().data());
        size = data.as_string().size();
    } else if (auto bytes = data.as<base::Bytes>()) {
        base = bytes->data();
        size = bytes->length();
    } else {
        if (offset != 0) fail(function, "a byte offset without data");
        return ByteRange{nullptr, length};
    }
    if (static_cast<std::uint64_t>(offset) > size || static_cast<std::uint64_t>(length) > size - offset)
        fail(function, "bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
                           " lie outside the " + std::to_string(size) + " bytes given");
    return ByteRange{base + offset, length};
}

// The same, for data that must be present whenever the GL reads `needed` bytes.
inline const void* read_pointer(const char* function, const ByteRange& range, std::int64_t needed) {
    if (needed > range.length)
        fail(function, "needs " + std::to_string(needed) + " bytes but was given " + std::to_string(range.length));
    if (needed > 0 && range.data == nullptr) fail(function, "needs data but was given none");
    return range.data;
}

// Bytes the GL reads or writes for an image of width x height pixels in the
// given format and type, under the current pixel-store settings (unpack for
// uploads, pack for reads).
std::int64_t image_bytes(const char* function, std::int64_t width, std::int64_t height, GLenum format, GLenum type,
                         bool pack);

// Room for the largest answer any query may write (matrices, border colours),
// so a parameter that writes several values cannot write past the answer.
constexpr int kAnswerRoom = 16;

}  // namespace kiln::native::gl
