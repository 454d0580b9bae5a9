#pragma once
// Reads and writes of one number at a byte position of a byte buffer,
// little-endian, at any alignment. Every access checks that the element lies
// wholly inside the bytes and throws TAError::RangeError otherwise.
//
// The trailing flag of the multi-byte operations has no effect: the order is
// little-endian whatever it holds.

#include <bit>
#include <cstdint>
#include <cstring>

#include "kiln/common/buffers/ArrayBuffer.h"

namespace kiln::api::buffers {

static_assert(std::endian::native == std::endian::little, "the typed views store their elements in machine order");

namespace detail {

template <class T>
inline T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void store(std::uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The first byte of the element of `size` bytes at `pos`, checked.
inline std::uint8_t* at(ArrayBuffer& bytes, int pos, std::size_t size) {
    if (pos < 0 || !bytes.contains(static_cast<std::size_t>(pos), size)) [[unlikely]]
        throw_range_error();
    return bytes.data() + pos;
}
inline const std::uint8_t* at(const ArrayBuffer& bytes, int pos, std::size_t size) {
    if (pos < 0 || !bytes.contains(static_cast<std::size_t>(pos), size)) [[unlikely]]
        throw_range_error();
    return bytes.data() + pos;
}

}  // namespace detail

class ArrayBufferIO {
public:
    static int getInt8(const ArrayBuffer& b, int pos) { return detail::load<std::int8_t>(detail::at(b, pos, 1)); }
    static int setInt8(ArrayBuffer& b, int pos, int v) {
        detail::store(detail::at(b, pos, 1), static_cast<std::uint8_t>(v));
        return v;
    }
    static int getUint8(const ArrayBuffer& b, int pos) { return *detail::at(b, pos, 1); }
    static int setUint8(ArrayBuffer& b, int pos, int v) {
        *detail::at(b, pos, 1) = static_cast<std::uint8_t>(v);
        return v;
    }
    // Stores v limited to 0..255, v read as an unsigned number (so every
    // negative v stores 0); returns the stored value.
    static int setUint8Clamped(ArrayBuffer& b, int pos, int v) {
        int c = _clamp(static_cast<double>(static_cast<std::uint32_t>(v)));
        *detail::at(b, pos, 1) = static_cast<std::uint8_t>(c);
        return c;
    }
    static int getInt16(const ArrayBuffer& b, int pos, bool = true) {
        return detail::load<std::int16_t>(detail::at(b, pos, 2));
    }
    static int setInt16(ArrayBuffer& b, int pos, int v, bool = true) {
        detail::store(detail::at(b, pos, 2), static_cast<std::uint16_t>(v));
        return v;
    }
    static int getUint16(const ArrayBuffer& b, int pos, bool = true) {
        return detail::load<std::uint16_t>(detail::at(b, pos, 2));
    }
    static int setUint16(ArrayBuffer& b, int pos, int v, bool = true) {
        detail::store(detail::at(b, pos, 2), static_cast<std::uint16_t>(v));
        return v;
    }
    static int getInt32(const ArrayBuffer& b, int pos, bool = true) {
        return detail::load<std::int32_t>(detail::at(b, pos, 4));
    }
    static int setInt32(ArrayBuffer& b, int pos, int v, bool = true) {
        detail::store(detail::at(b, pos, 4), v);
        return v;
    }
    static std::uint32_t getUint32(const ArrayBuffer& b, int pos, bool = true) {
        return detail::load<std::uint32_t>(detail::at(b, pos, 4));
    }
    static int setUint32(ArrayBuffer& b, int pos, int v, bool = true) {
        detail::store(detail::at(b, pos, 4), static_cast<std::uint32_t>(v));
        return v;
    }
    static double getFloat32(const ArrayBuffer& b, int pos, bool = true) {
        return detail::load<float>(detail::at(b, pos, 4));
    }
    static double setFloat32(ArrayBuffer& b, int pos, double v, bool = true) {
        detail::store(detail::at(b, pos, 4), to_float32(v));
        return v;
    }
    static double getFloat64(const ArrayBuffer& b, int pos, bool = true) {
        return detail::load<double>(detail::at(b, pos, 8));
    }
    static double setFloat64(ArrayBuffer& b, int pos, double v, bool = true) {
        detail::store(detail::at(b, pos, 8), v);
        return v;
    }
    // A double as a byte value 0..255 (see clamp_byte).
    static int _clamp(double x) { return clamp_byte(x); }
};

}  // namespace kiln::api::buffers
