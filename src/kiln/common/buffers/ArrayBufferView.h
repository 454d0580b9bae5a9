#pragma once
// The single class behind every typed array: a run of numeric elements of one
// type laid over a shared byte buffer. The nine element views (TypedArray.h)
// are typed handles on it.
//
// Type codes: 0 blank, 1 Int8, 2 Int16, 3 Int32, 4 Uint8, 5 Uint8Clamped,
// 6 Uint16, 7 Uint32, 8 Float32, 9 Float64. Element i lies at byte
// byteOffset + i * bytesPerElement of `buffer`, little-endian.
//
// Every write through this class stays inside the view's own bytes: the
// offsets of `set`, `copyFromArray` and `subarray` count from the view's
// byteOffset, and a range that does not fit throws before anything changes.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Object.h"
#include "kiln/common/buffers/ArrayBuffer.h"

namespace kiln::api::buffers {

class ArrayBufferView : public base::Object {
    BASE_REFLECTED(ArrayBufferView)
public:
    // A blank view (no buffer, sizes 0) when count is absent or 0; otherwise a
    // zero-filled buffer of its own for the count truncated toward zero, a
    // negative count giving an empty buffer.
    ArrayBufferView(std::optional<double> count, int type);
    static std::shared_ptr<ArrayBufferView> make(std::optional<double> count, int type) {
        return std::make_shared<ArrayBufferView>(count, type);
    }

    const int type;
    ArrayBufferPtr buffer;
    int byteOffset = 0;
    int byteLength = 0;
    int length = 0;
    const int bytesPerElement;

    // Copies the source's elements into a buffer of its own. Both views must
    // have the same type code ("unimplemented" otherwise).
    ArrayBufferView& initTypedArray(const ArrayBufferView& source);
    // Lays the view over `bytes` (shared) from byteOffset, for count elements
    // or to the end of the bytes. Throws TAError::RangeError for an offset
    // that is negative, not a multiple of the element size or beyond the end,
    // a negative count, or a range past the end of the bytes.
    ArrayBufferView& initBuffer(ArrayBufferPtr bytes, std::optional<int> byteOffset = {},
                                std::optional<int> count = {});
    // A buffer of its own holding the numbers converted to the element type.
    ArrayBufferView& initArray(std::span<const double> numbers);

    // A view of this view's type over elements [begin, end) of this view,
    // sharing its bytes. Absent for an unknown type code.
    std::shared_ptr<ArrayBufferView> subarray(int begin, int end) const;

    // Exactly one of view and numbers: copies the view's bytes unconverted, or
    // converts the numbers, into this view starting at element `offset`.
    void set(const ArrayBufferView* view, std::optional<std::span<const double>> numbers,
             std::optional<int> offset = {});
    void set(const ArrayBufferView& view, int offset = 0) { set(&view, std::nullopt, offset); }
    void set(std::span<const double> numbers, int offset = 0) { set(nullptr, numbers, offset); }

    // Replaces the buffer by a copy of `bytes` from byteOffset to their end;
    // the view's offsets and sizes stay as they are.
    void cloneBuffer(const ArrayBuffer& bytes, std::optional<int> byteOffset = {});

    static int bytesForType(int type);
    int toByteLength(int count) const { return count * bytesPerElement; }
    // Converts the numbers into elements offset, offset + 1, ... of this view.
    void copyFromArray(std::span<const double> numbers, std::optional<int> offset = {});

    std::string toString() const;

    // The name of a type code's view ("ArrayBufferView" for 0 and unknown codes).
    static const char* typeName(int type);
    // "Invalid constructor arguments for <view>".
    static std::string constructorError(int type);
};

using ArrayBufferViewPtr = std::shared_ptr<ArrayBufferView>;

}  // namespace kiln::api::buffers
