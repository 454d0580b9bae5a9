#pragma once
// The nine element views: typed handles on one ArrayBufferView. A handle holds
// no storage of its own; copying a handle shares the view, and a handle
// converts to its ArrayBufferView and back without copying.
//
// Element access is inline: one bounds test against the view and its bytes,
// then one load or store. An index outside 0..length-1 throws
// TAError::RangeError instead of touching memory outside the view.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "kiln/common/buffers/ArrayBufferIO.h"
#include "kiln/common/buffers/ArrayBufferView.h"

namespace kiln::api::buffers {

namespace element {

// Each element type: its code, size, the type a read yields and a write takes,
// and the byte-level load and store. `put` returns what a write returns.
struct Int8 {
    static constexpr int code = 1, size = 1;
    using Value = int;
    using Input = int;
    static Value get(const std::uint8_t* p) { return static_cast<std::int8_t>(*p); }
    static Input put(std::uint8_t* p, Input v) { return *p = static_cast<std::uint8_t>(v), v; }
};
struct Int16 {
    static constexpr int code = 2, size = 2;
    using Value = int;
    using Input = int;
    static Value get(const std::uint8_t* p) { return detail::load<std::int16_t>(p); }
    static Input put(std::uint8_t* p, Input v) { return detail::store(p, static_cast<std::uint16_t>(v)), v; }
};
struct Int32 {
    static constexpr int code = 3, size = 4;
    using Value = int;
    using Input = int;
    static Value get(const std::uint8_t* p) { return detail::load<std::int32_t>(p); }
    static Input put(std::uint8_t* p, Input v) { return detail::store(p, v), v; }
};
struct Uint8 {
    static constexpr int code = 4, size = 1;
    using Value = int;
    using Input = int;
    static Value get(const std::uint8_t* p) { return *p; }
    static Input put(std::uint8_t* p, Input v) { return *p = static_cast<std::uint8_t>(v), v; }
};
struct Uint8Clamped {
    static constexpr int code = 5, size = 1;
    using Value = int;
    using Input = int;
    static Value get(const std::uint8_t* p) { return *p; }
    static Input put(std::uint8_t* p, Input v) {
        int c = v < 0 ? 0 : v > 255 ? 255 : v;
        *p = static_cast<std::uint8_t>(c);
        return c;
    }
};
struct Uint16 {
    static constexpr int code = 6, size = 2;
    using Value = int;
    using Input = int;
    static Value get(const std::uint8_t* p) { return detail::load<std::uint16_t>(p); }
    static Input put(std::uint8_t* p, Input v) { return detail::store(p, static_cast<std::uint16_t>(v)), v; }
};
struct Uint32 {
    static constexpr int code = 7, size = 4;
    using Value = std::uint32_t;
    using Input = std::uint32_t;
    static Value get(const std::uint8_t* p) { return detail::load<std::uint32_t>(p); }
    static Input put(std::uint8_t* p, Input v) { return detail::store(p, v), v; }
};
struct Float32 {
    static constexpr int code = 8, size = 4;
    using Value = double;
    using Input = double;
    static Value get(const std::uint8_t* p) { return detail::load<float>(p); }
    static Input put(std::uint8_t* p, Input v) { return detail::store(p, to_float32(v)), v; }
};
struct Float64 {
    static constexpr int code = 9, size = 8;
    using Value = double;
    using Input = double;
    static Value get(const std::uint8_t* p) { return detail::load<double>(p); }
    static Input put(std::uint8_t* p, Input v) { return detail::store(p, v), v; }
};

}  // namespace element

template <class E>
class TypedArray {
public:
    using Value = typename E::Value;
    using Input = typename E::Input;
    static constexpr int TYPE = E::code;
    static constexpr int BYTES_PER_ELEMENT = E::size;

    // An empty handle (no view); every access through it fails.
    TypedArray() = default;

    // new T(count): a zero-filled buffer of its own; a count of 0 gives a view
    // without bytes, a negative count an empty buffer.
    template <class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
    explicit TypedArray(N count) : view_(ArrayBufferView::make(static_cast<double>(count), E::code)) {}
    // new T(numbers): the numbers converted into a buffer of its own.
    explicit TypedArray(std::span<const double> numbers) : view_(ArrayBufferView::make(0, E::code)) {
        view_->initArray(numbers);
    }
    TypedArray(std::initializer_list<double> numbers)
        : TypedArray(std::span<const double>(numbers.begin(), numbers.size())) {}
    explicit TypedArray(const std::vector<double>& numbers) : TypedArray(std::span<const double>(numbers)) {}
    // new T(bytes, byteOffset, count): a view over the bytes, shared.
    explicit TypedArray(ArrayBufferPtr bytes, std::optional<int> byteOffset = {}, std::optional<int> count = {})
        : view_(fromBytes(std::move(bytes), byteOffset, count).view_) {}

    // new T(count) with the count possibly absent.
    static TypedArray withCount(std::optional<double> count) {
        if (!count) throw std::runtime_error(ArrayBufferView::constructorError(E::code));
        return TypedArray(*count);
    }
    // new T(other view): a copy of the other view's elements (same type only).
    static TypedArray copyOf(const ArrayBufferView* other) {
        if (!other) throw std::runtime_error(ArrayBufferView::constructorError(E::code));
        TypedArray t = wrap(ArrayBufferView::make(0, E::code));
        t.view_->initTypedArray(*other);
        return t;
    }
    static TypedArray fromBytes(ArrayBufferPtr bytes, std::optional<int> byteOffset = {},
                                std::optional<int> count = {}) {
        if (!bytes) throw std::runtime_error(ArrayBufferView::constructorError(E::code));
        auto view = ArrayBufferView::make(0, E::code);
        view->initBuffer(std::move(bytes), byteOffset, count);
        return wrap(std::move(view));
    }
    // The handle on an existing view (no copy); the view keeps its own type code.
    static TypedArray wrap(ArrayBufferViewPtr view) {
        TypedArray t;
        t.view_ = std::move(view);
        return t;
    }

    // The view itself.
    const ArrayBufferViewPtr& view() const { return view_; }
    operator const ArrayBufferViewPtr&() const { return view_; }
    ArrayBufferView* operator->() const { return view_.get(); }
    explicit operator bool() const { return view_ != nullptr; }

    // The whole shared buffer under the view, whatever its offset; null when none.
    ArrayBufferPtr toBytes() const { return view_ ? view_->buffer : nullptr; }
    int get_length() const { return view_ ? view_->length : 0; }
    int length() const { return get_length(); }

    // A view of the receiver's own type code over elements [begin, end).
    TypedArray subarray(int begin, int end) const {
        if (!view_) throw std::runtime_error(ArrayBufferView::constructorError(E::code));
        return wrap(view_->subarray(begin, end));
    }

    Value get(int i) const { return E::get(element(i)); }
    Input put(int i, Input v) const { return E::put(element(i), v); }

    class Ref {
    public:
        operator Value() const { return owner_.get(i_); }
        Input operator=(Input v) const { return owner_.put(i_, v); }
        Input operator=(const Ref& other) const { return owner_.put(i_, static_cast<Value>(other)); }

    private:
        friend class TypedArray;
        Ref(const TypedArray& owner, int i) : owner_(owner), i_(i) {}
        const TypedArray& owner_;
        int i_;
    };
    Ref operator[](int i) const { return Ref(*this, i); }

    std::string toString() const {
        if (!view_) return std::string(ArrayBufferView::typeName(E::code)) + " [byteLength:0, length:0]";
        return std::string(ArrayBufferView::typeName(E::code)) + " [byteLength:" + std::to_string(view_->byteLength) +
               ", length:" + std::to_string(view_->length) + "]";
    }

private:
    // The first byte of element i, after checking that the element lies inside
    // the view and inside its bytes (the view's fields are writable by name, so
    // both are tested).
    std::uint8_t* element(int i) const {
        ArrayBufferView* v = view_.get();
        ArrayBuffer* b = v ? v->buffer.get() : nullptr;
        if (b == nullptr || static_cast<unsigned>(i) >= static_cast<unsigned>(v->length)) [[unlikely]]
            throw_range_error();
        std::size_t pos = static_cast<std::size_t>(static_cast<unsigned>(v->byteOffset)) +
                          static_cast<std::size_t>(static_cast<unsigned>(i)) * E::size;
        if (pos + E::size > b->length()) [[unlikely]]
            throw_range_error();
        return b->data() + pos;
    }

    ArrayBufferViewPtr view_;
};

using Int8Array = TypedArray<element::Int8>;
using Int16Array = TypedArray<element::Int16>;
using Int32Array = TypedArray<element::Int32>;
using Uint8Array = TypedArray<element::Uint8>;
using Uint8ClampedArray = TypedArray<element::Uint8Clamped>;
using Uint16Array = TypedArray<element::Uint16>;
using Uint32Array = TypedArray<element::Uint32>;
using Float32Array = TypedArray<element::Float32>;
using Float64Array = TypedArray<element::Float64>;

}  // namespace kiln::api::buffers
