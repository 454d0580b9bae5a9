/*
 * Implements typed numeric views over shared byte buffers, the conversion of doubles into their
 * elements, and checked byte copies between buffers. A view is made with its type code first; an
 * init method then gives it a buffer and sets offset, byte length and element count together.
 * initBuffer and subarray share the caller's bytes, while initTypedArray and initArray allocate
 * their own. set ends either in copyFromArray, which converts number by number, or in blit, which
 * moves raw bytes.
 */
#include "kiln/common/buffers/ArrayBufferView.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include "kiln/common/buffers/ArrayBufferIO.h"

namespace kiln::api::buffers {

// The element accessors in TypedArray.h call this too, so their failed bounds tests raise the same
// error as the range checks here.
void throw_range_error() { throw TAError(TAError::RangeError); }

void blit(ArrayBuffer& dst, int pos, const ArrayBuffer& src, int srcpos, int len) {
    // The signs are tested before the casts, because a negative int turned into size_t would
    // become a huge position.
    if (pos < 0 || srcpos < 0 || len < 0 ||
        !dst.contains(static_cast<std::size_t>(pos), static_cast<std::size_t>(len)) ||
        !src.contains(static_cast<std::size_t>(srcpos), static_cast<std::size_t>(len)))
        throw OutsideBounds();
    // memmove, because both arguments can be the same buffer with overlapping ranges, as when a
    // view is set from its own subarray.
    if (len > 0) std::memmove(dst.data() + pos, src.data() + srcpos, static_cast<std::size_t>(len));
}

namespace {

// Indexed by type code, so the order must follow the codes. Entry 0 doubles as the name for
// unknown codes.
const char* const kNames[] = {"ArrayBufferView",   "Int8Array",   "Int16Array",  "Int32Array",   "Uint8Array",
                              "Uint8ClampedArray", "Uint16Array", "Uint32Array", "Float32Array", "Float64Array"};

// Code 0, the blank view, is not a known element type. typeName relies on this range to stay
// inside kNames.
bool known(int type) { return type >= 1 && type <= 9; }

// count * size as a byte length, or RangeError when it does not fit an int.
int byte_length(long long count, int size) {
    // The product is formed in 64 bits so that it can be compared with INT_MAX before narrowing:
    // 536870912 elements of 4 bytes give 2147483648, one too many.
    long long n = count * size;
    if (count < 0 || n > INT_MAX) throw_range_error();
    return static_cast<int>(n);
}

// A fresh buffer holding bytes [from, end) of `bytes`.
ArrayBufferPtr copy_tail(const ArrayBuffer& bytes, std::size_t from) {
    // `from` must not exceed the length, which both callers check first. A value equal to the
    // length gives an empty buffer.
    const auto& v = bytes.vector();
    return base::Bytes::of(std::vector<std::uint8_t>(v.begin() + static_cast<std::ptrdiff_t>(from), v.end()));
}

// Stores one number converted by the element type at p.
void store_number(int type, std::uint8_t* p, double x) {
    // Signed and unsigned types of one width share a case because they keep the same low bits: -1
    // is stored as 0xFF for codes 1 and 4, and 300 as 44. Code 5 stands apart because it clamps
    // where the others wrap.
    switch (type) {
        case 1:
        case 4: *p = static_cast<std::uint8_t>(wrap_int32(x)); break;
        case 2:
        case 6: detail::store(p, static_cast<std::uint16_t>(wrap_int32(x))); break;
        case 3:
        case 7: detail::store(p, static_cast<std::uint32_t>(wrap_int32(x))); break;
        case 5: *p = static_cast<std::uint8_t>(clamp_byte(x)); break;
        case 8: detail::store(p, to_float32(x)); break;
        case 9: detail::store(p, x); break;
        default: break;
    }
}

}  // namespace

const char* ArrayBufferView::typeName(int type) { return known(type) ? kNames[type] : kNames[0]; }

std::string ArrayBufferView::constructorError(int type) {
    return std::string("Invalid constructor arguments for ") + typeName(type);
}

// The default covers the one-byte types as well as blank and unknown codes. It is never 0, so
// initBuffer can divide by the element size.
int ArrayBufferView::bytesForType(int type) {
    switch (type) {
        case 2:
        case 6: return 2;
        case 3:
        case 7:
        case 8: return 4;
        case 9: return 8;
        default: return 1;
    }
}

ArrayBufferView::ArrayBufferView(std::optional<double> count, int type_code)
    : type(type_code), bytesPerElement(bytesForType(type_code)) {
    if (!count || *count == 0) return;
    double c = *count < 0 ? 0 : *count;
    // A count such as 0.5 gets past the test for 0 above, truncates to 0 here and ends with an
    // empty buffer, not with none.
    int n = base::to_int(c);
    byteLength = byte_length(n, bytesPerElement);
    buffer = base::Bytes::alloc(static_cast<std::size_t>(byteLength));
    byteOffset = 0;
    length = n;
}

ArrayBufferView& ArrayBufferView::initTypedArray(const ArrayBufferView& source) {
    if (source.type != type) throw std::runtime_error("unimplemented");
    // The copy runs from the source's first element to the end of its bytes.
    ArrayBufferPtr bytes;
    if (source.buffer) {
        if (source.byteOffset < 0 || static_cast<std::size_t>(source.byteOffset) > source.buffer->length())
            throw_range_error();
        bytes = copy_tail(*source.buffer, static_cast<std::size_t>(source.byteOffset));
    } else {
        bytes = base::Bytes::alloc(0);
    }
    int n = source.length < 0 ? 0 : source.length;
    int len = byte_length(n, bytesPerElement);
    // The copied tail may be longer than the view: two Int16 elements at byte 4 of a 16-byte
    // buffer copy 12 bytes but give a byteLength of 4. A tail shorter than the claimed length is
    // refused.
    if (static_cast<std::size_t>(len) > bytes->length()) throw_range_error();
    // Members change only after every check has passed, so a throw leaves this view as it was. The
    // bytes are already copied by now, so the source may be this view itself.
    buffer = std::move(bytes);
    byteOffset = 0;
    length = n;
    byteLength = len;
    return *this;
}

ArrayBufferView& ArrayBufferView::initBuffer(ArrayBufferPtr bytes, std::optional<int> offset_arg,
                                             std::optional<int> count) {
    if (!bytes) throw std::runtime_error(constructorError(type));
    long long total = static_cast<long long>(bytes->length());
    long long offset = offset_arg.value_or(0);
    if (offset < 0 || offset % bytesPerElement != 0) throw_range_error();
    long long len;
    if (count) {
        if (*count < 0) throw_range_error();
        len = static_cast<long long>(*count) * bytesPerElement;
        if (offset + len > total) throw_range_error();
    } else {
        // Without a count the whole buffer must divide into elements, whatever the offset. Ten
        // bytes are refused for Int32 here, yet accepted with offset 0 and a count of 2.
        if (total % bytesPerElement != 0) throw_range_error();
        len = total - offset;
        if (len < 0) throw_range_error();
    }
    // Must precede the narrowing casts below, since a buffer may be longer than an int can
    // express.
    if (offset + len > INT_MAX) throw_range_error();
    buffer = std::move(bytes);
    byteOffset = static_cast<int>(offset);
    byteLength = static_cast<int>(len);
    length = static_cast<int>(len / bytesPerElement);
    return *this;
}

ArrayBufferView& ArrayBufferView::initArray(std::span<const double> numbers) {
    if (type == 0) throw std::runtime_error("copyFromArray on a base type ArrayBuffer");
    // With a size of 1 this only checks that the number of elements fits an int.
    int n = byte_length(static_cast<long long>(numbers.size()), 1);
    int len = byte_length(n, bytesPerElement);
    buffer = base::Bytes::alloc(static_cast<std::size_t>(len));
    byteOffset = 0;
    length = n;
    byteLength = len;
    // copyFromArray checks its range against buffer and length, so these have to be set before the
    // call.
    copyFromArray(numbers, 0);
    return *this;
}

std::shared_ptr<ArrayBufferView> ArrayBufferView::subarray(int begin, int end) const {
    if (type == 0) throw std::runtime_error("subarray on a blank ArrayBufferView");
    if (!known(type)) return nullptr;
    if (!buffer) throw std::runtime_error(constructorError(type));
    // The sub-view lies inside this view: begin and end count from its first
    // element and may not run past its last.
    if (begin < 0 || end < begin || end > length) throw_range_error();
    auto view = make(0, type);
    // Offsets add up, so nested sub-views stay correct: for an Int16 view at byte 4, subarray(1,
    // 3) starts at byte 6 with two elements. begin equal to end gives an empty view.
    view->initBuffer(buffer, byteOffset + begin * bytesPerElement, end - begin);
    return view;
}

void ArrayBufferView::set(const ArrayBufferView* view, std::optional<std::span<const double>> numbers,
                          std::optional<int> offset_arg) {
    // The two sides are equal when both sources are given and when neither is.
    if ((view != nullptr) == numbers.has_value())
        throw std::runtime_error("Invalid .set call. either view, or array must be not-null.");
    int offset = offset_arg.value_or(0);
    if (numbers) {
        copyFromArray(*numbers, offset);
        return;
    }
    // A plain byte copy of the source view's own bytes, unconverted.
    long long count = view->byteLength;
    long long at = static_cast<long long>(offset) * bytesPerElement;
    if (offset < 0 || count < 0 || at + count > byteLength) throw OutsideBounds();
    // An empty source returns before the buffer test, so a blank view is accepted as a source.
    if (count == 0) return;
    if (!view->buffer || !buffer) throw OutsideBounds();
    blit(*buffer, static_cast<int>(byteOffset + at), *view->buffer, view->byteOffset, static_cast<int>(count));
}

void ArrayBufferView::cloneBuffer(const ArrayBuffer& bytes, std::optional<int> offset_arg) {
    int offset = offset_arg.value_or(0);
    // An offset equal to the length is allowed and yields an empty buffer.
    if (offset < 0 || static_cast<std::size_t>(offset) > bytes.length()) throw OutsideBounds();
    buffer = copy_tail(bytes, static_cast<std::size_t>(offset));
}

void ArrayBufferView::copyFromArray(std::span<const double> numbers, std::optional<int> offset_arg) {
    if (type == 0) throw std::runtime_error("copyFromArray on a base type ArrayBuffer");
    // Unknown type codes are ignored without an error, whereas the blank code 0 throws above.
    if (!known(type) || numbers.empty()) return;
    long long offset = offset_arg.value_or(0);
    long long n = static_cast<long long>(numbers.size());
    // Every element written must lie inside the view and inside its bytes.
    long long first = byteOffset + offset * bytesPerElement;
    // One past the last byte written. Three numbers at element 2 of an Int16 view at byte 4 span
    // bytes 8 to 14.
    long long last = byteOffset + (offset + n) * bytesPerElement;
    if (offset < 0 || offset + n > length || byteOffset < 0 || !buffer ||
        last > static_cast<long long>(buffer->length()))
        throw_range_error();
    std::uint8_t* p = buffer->data() + first;
    for (double x : numbers) {
        store_number(type, p, x);
        p += bytesPerElement;
    }
}

std::string ArrayBufferView::toString() const {
    return std::string(typeName(type)) + " [byteLength:" + std::to_string(byteLength) +
           ", length:" + std::to_string(length) + "]";
}

const base::Reflection& ArrayBufferView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ArrayBufferView", &base::Object::static_reflection());
        r.field("type", &ArrayBufferView::type)
            .field("buffer", &ArrayBufferView::buffer)
            .field("byteOffset", &ArrayBufferView::byteOffset)
            .field("byteLength", &ArrayBufferView::byteLength)
            .field("length", &ArrayBufferView::length)
            .field("bytesPerElement", &ArrayBufferView::bytesPerElement);
        return r;
    }();
    return r;
}

}  // namespace kiln::api::buffers
