#pragma once
// The byte store under every typed view, its two range errors and the
// number conversions shared by the views and the byte access.
//
// A view's bytes are a shared base::Bytes: views over one buffer, and whoever
// else holds it, see each other's writes at once.

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "base/Bytes.h"
#include "base/Numbers.h"

namespace kiln::api::buffers {

using ArrayBuffer = base::Bytes;
using ArrayBufferPtr = std::shared_ptr<ArrayBuffer>;

// The typed arrays' range error: an offset or a length that does not fit the
// bytes. It carries no text of its own beyond its name.
class TAError : public std::range_error {
public:
    enum Value { RangeError = 0 };
    explicit TAError(Value value = RangeError) : std::range_error("RangeError"), value_(value) {}
    Value value() const { return value_; }

private:
    Value value_;
};

// The byte buffer's own range error, raised by blit and the byte copies.
class OutsideBounds : public std::out_of_range {
public:
    OutsideBounds() : std::out_of_range("OutsideBounds") {}
};

[[noreturn]] void throw_range_error();

// Copies len bytes of src from srcpos into dst at pos. Throws OutsideBounds,
// copying nothing, unless both ranges lie inside their buffers. The buffers
// may be the same and the ranges may overlap.
void blit(ArrayBuffer& dst, int pos, const ArrayBuffer& src, int srcpos, int len);

// A double as a 32-bit integer: truncated toward zero; beyond the 32-bit range
// the low 32 bits of the 64-bit truncation; magnitudes of 2^63 or more and the
// infinities give 0; NaN gives -2147483648.
inline std::int32_t wrap_int32(double v) {
    if (std::isnan(v)) return INT32_MIN;
    if (!(std::fabs(v) < 0x1p63)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base::to_int64(v)));
}

// A double rounded to the nearest single-precision value (ties to even);
// beyond the float range it becomes an infinity, as IEEE arithmetic does.
// (A plain cast of an out-of-range double is undefined behaviour in C++.)
inline float to_float32(double v) {
    constexpr double overflow = 0x1.ffffffp127;  // halfway between FLT_MAX and 2^128
    if (v >= overflow) return INFINITY;
    if (v <= -overflow) return -INFINITY;
    return static_cast<float>(v);
}

// The clamped byte of a double: the 32-bit conversion above, then limited to
// 0..255 (NaN and the infinities give 0).
inline int clamp_byte(double x) {
    int n = wrap_int32(x);
    if (n > 255) n = 255;
    if (n < 0) n = 0;
    return n;
}

}  // namespace kiln::api::buffers
