/*
 * Pins down how typed views read and write a shared byte buffer: element conversion, little-endian
 * layout, bounds, and which operations share bytes and which copy them. A handle such as
 * Int16Array wraps a view, and the view holds the buffer with a byte offset and an element count;
 * the arrow reaches the view's own fields and methods. Most tests write through one view and then
 * inspect the raw bytes or a second view on the same buffer. Failing calls are followed in many
 * places by a check that the bytes are unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "kiln/common/buffers/TypedArray.h"

using namespace kiln::api::buffers;

namespace {

// Widened to int so that a failed comparison prints numbers and not characters.
std::vector<int> bytes_of(const ArrayBufferPtr& b) { return std::vector<int>(b->vector().begin(), b->vector().end()); }

ArrayBufferPtr bytes(std::vector<std::uint8_t> v) { return base::Bytes::of(std::move(v)); }

// Writes `in` into element 1 of a three-element view and checks what the write
// returned, what reads back and that the neighbours stay untouched.
template <class T>
void round_trip(typename T::Input in, typename T::Value read, typename T::Input returned) {
    // Three elements, so a write that is too wide or misplaced shows in a neighbour.
    T a(3);
    EXPECT_EQ(a.put(1, in), returned) << a.toString() << " writing " << in;
    EXPECT_EQ(a.get(1), read) << a.toString() << " writing " << in;
    EXPECT_EQ(a.get(0), 0);
    EXPECT_EQ(a.get(2), 0);
}

}  // namespace

TEST(BufferElements, WritesConvertAndReadBackByType) {
    // Integers keep their low bits: 200 - 256 is -56 in a signed byte, and 300 - 256 is 44 in an
    // unsigned one. The write returns the value passed in and not the stored one.
    round_trip<Int8Array>(200, -56, 200);
    round_trip<Int8Array>(-129, 127, -129);
    round_trip<Uint8Array>(256, 0, 256);
    round_trip<Uint8Array>(-1, 255, -1);
    round_trip<Uint8Array>(300, 44, 300);
    // The clamped type is the exception: it limits to 0..255 and returns the limited value.
    round_trip<Uint8ClampedArray>(-5, 0, 0);
    round_trip<Uint8ClampedArray>(300, 255, 255);
    round_trip<Uint8ClampedArray>(128, 128, 128);
    round_trip<Int16Array>(40000, -25536, 40000);
    round_trip<Uint16Array>(65536, 0, 65536);
    round_trip<Uint16Array>(-1, 65535, -1);
    round_trip<Uint16Array>(70000, 4464, 70000);
    round_trip<Int32Array>(-7, -7, -7);
    round_trip<Uint32Array>(static_cast<std::uint32_t>(-1), 4294967295u, 4294967295u);
    round_trip<Float32Array>(0.1, 0.10000000149011612, 0.1);
    // A float has 24 significant bits, so 2^24 + 1 falls back to 2^24.
    round_trip<Float32Array>(16777217.0, 16777216.0, 16777217.0);
    // Beyond the largest float, about 3.4e38, the stored value becomes infinity with the sign
    // kept.
    round_trip<Float32Array>(1e39, std::numeric_limits<double>::infinity(), 1e39);
    round_trip<Float32Array>(-1e39, -std::numeric_limits<double>::infinity(), -1e39);
    round_trip<Float64Array>(0.1, 0.1, 0.1);

    // Separate from round_trip, since NaN compares unequal to itself.
    Float32Array f(1);
    f.put(0, std::nan(""));
    EXPECT_TRUE(std::isnan(f.get(0)));
}

TEST(BufferElements, ElementsSitLittleEndianAtTheViewsByteOffset) {
    auto b = base::Bytes::alloc(16);
    // -2 is 0xFFFE, stored as FE FF at bytes 2 and 3. The float 1.0 follows as 00 00 80 3F, and
    // the double fills the last eight bytes.
    Int16Array(b, 2, 1).put(0, -2);
    Float32Array(b, 4, 1).put(0, 1.0);
    Float64Array(b, 8).put(0, 1.0);
    EXPECT_EQ(bytes_of(b), (std::vector<int>{0, 0, 0xFE, 0xFF, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

    auto raw = bytes({0x34, 0x12, 0, 0, 0x01, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Uint16Array(raw, 0, 1)[0], 0x1234);
    // Bytes 01 02 00 00 read as 1 + 2 * 256 = 513.
    EXPECT_EQ(Uint32Array(raw, 4, 1)[0], 513u);
    EXPECT_EQ(Uint32Array(raw, 8, 1)[0], 4294967295u);
    // The same four bytes read as the unsigned maximum above and as -1 here; the view's type alone
    // decides.
    EXPECT_EQ(Int32Array(raw, 8, 1)[0], -1);
}

TEST(BufferElements, ProxyIndexingReadsAndWrites) {
    Float32Array a(4);
    a[2] = 2.5;
    // Indexing yields a proxy, so this has to copy the value and not the reference to element 2.
    a[3] = a[2];
    EXPECT_EQ(static_cast<double>(a[3]), 2.5);
    double sum = 0;
    for (int i = 0; i < a.length(); ++i) sum += a[i];
    EXPECT_EQ(sum, 5.0);
}

TEST(BufferElements, AccessOutsideTheViewIsRejected) {
    auto b = base::Bytes::alloc(8);
    Uint16Array inner(b, 2, 2);  // bytes 2..5
    EXPECT_THROW(inner.get(-1), TAError);
    EXPECT_THROW(inner.get(2), TAError);
    EXPECT_THROW(inner.put(2, 1), TAError);
    EXPECT_EQ(bytes_of(b), std::vector<int>(8, 0));

    // The view's fields are writable by name; a length or offset that no longer
    // fits the bytes still cannot reach past them.
    inner->set_field("length", 100);
    EXPECT_NO_THROW(inner.put(2, 7));  // bytes 6..7 are still inside
    // Element 3 would need bytes 8 and 9 of an eight-byte buffer.
    EXPECT_THROW(inner.put(3, 7), TAError);
    inner->set_field("byteOffset", -2);
    EXPECT_THROW(inner.get(0), TAError);

    // Both have nothing to read, one for lack of a view and one for lack of a buffer, and both
    // give the ordinary access error and not a crash.
    EXPECT_THROW(Float32Array().get(0), TAError);   // empty handle
    EXPECT_THROW(Float32Array(0).get(0), TAError);  // view without bytes
}

TEST(BufferViews, ConstructionFromACount) {
    Float32Array sixteen(16);
    EXPECT_EQ(sixteen->byteLength, 64);
    EXPECT_EQ(sixteen->byteOffset, 0);
    EXPECT_EQ(bytes_of(sixteen.toBytes()), std::vector<int>(64, 0));
    EXPECT_EQ(sixteen.toString(), "Float32Array [byteLength:64, length:16]");

    // Zero and negative counts differ: zero leaves the buffer null, while a negative count gets an
    // empty buffer. Code that tests for null has to expect both.
    Uint8Array none(0);
    EXPECT_EQ(none->buffer, nullptr);
    EXPECT_EQ(none.toBytes(), nullptr);
    EXPECT_EQ(none.length(), 0);

    Uint8Array negative(-3);
    ASSERT_NE(negative->buffer, nullptr);
    EXPECT_EQ(negative->buffer->length(), 0u);
    EXPECT_EQ(negative.length(), 0);

    // A fractional count is cut off and not rounded.
    EXPECT_EQ(Int16Array(2.7).length(), 2);
    EXPECT_EQ(Float64Array(3).toString(), "Float64Array [byteLength:24, length:3]");
    EXPECT_EQ(Uint32Array(3).toString(), "Uint32Array [byteLength:12, length:3]");
    EXPECT_EQ(ArrayBufferView(0, 0).toString(), "ArrayBufferView [byteLength:0, length:0]");
    // Codes without a known element size count as one byte.
    EXPECT_EQ(ArrayBufferView::bytesForType(0), 1);
    EXPECT_EQ(ArrayBufferView::bytesForType(10), 1);
    EXPECT_EQ(ArrayBufferView::bytesForType(9), 8);
}

TEST(BufferViews, AbsentSourcesFailWithTheViewsMessage) {
    // Turns the outcome of a call into text, with a marker of its own when nothing is thrown.
    auto message = [](auto f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { Float32Array::fromBytes(nullptr); }), "Invalid constructor arguments for Float32Array");
    EXPECT_EQ(message([] { Uint8ClampedArray::withCount(std::nullopt); }),
              "Invalid constructor arguments for Uint8ClampedArray");
    EXPECT_EQ(message([] { Int16Array::copyOf(nullptr); }), "Invalid constructor arguments for Int16Array");
    // A view of zero elements has no buffer, so a subarray of it fails like a construction from
    // null.
    EXPECT_EQ(message([] { Float32Array(0).subarray(0, 0); }), "Invalid constructor arguments for Float32Array");
    EXPECT_EQ(message([] { ArrayBufferView(4, 0).subarray(0, 1); }), "subarray on a blank ArrayBufferView");
    // An unknown type code gives null, unlike the blank code 0 above, which throws.
    EXPECT_EQ(ArrayBufferView(4, 12).subarray(0, 1), nullptr);
}

TEST(BufferViews, FromBytesChecksOffsetAndCount) {
    struct Case {
        std::size_t bytes;
        int type;
        std::optional<int> offset, count;
        int byteOffset, byteLength, length;  // byteLength -1: RangeError
    };
    // Type 8 has four-byte elements. In 16 bytes, offset 4 without a count leaves 12 bytes or 3
    // elements; a count of 4 would end at 20 and offset 2 isn't a multiple of 4, so both are
    // refused. Without a count the bytes must divide evenly, which 10 doesn't; with a count a
    // remainder may stay, as type 6 at offset 2 with 4 elements shows.
    const Case cases[] = {
        {16, 8, {}, {}, 0, 16, 4}, {16, 8, 4, {}, 4, 12, 3},  {16, 8, 4, 3, 4, 12, 3},    {16, 8, 4, 4, 0, -1, 0},
        {16, 8, 2, {}, 0, -1, 0},  {10, 8, {}, {}, 0, -1, 0}, {10, 1, {}, {}, 0, 10, 10}, {10, 1, 3, {}, 3, 7, 7},
        {10, 3, {}, {}, 0, -1, 0}, {10, 2, 4, {}, 4, 6, 3},   {10, 2, 3, {}, 0, -1, 0},   {8, 4, 12, {}, 0, -1, 0},
        {8, 4, 4, 5, 0, -1, 0},    {8, 4, 4, 4, 4, 4, 4},     {5, 6, {}, {}, 0, -1, 0},   {10, 6, 2, 4, 2, 8, 4},
        {10, 6, 4, 4, 0, -1, 0},   {10, 6, 1, {}, 0, -1, 0},  {8, 7, 4, {}, 4, 4, 1},     {8, 4, -1, {}, 0, -1, 0},
        {8, 4, 0, -1, 0, -1, 0},  // a negative count is refused
    };
    for (const Case& c : cases) {
        auto b = base::Bytes::alloc(c.bytes);
        // Made with zero elements, so it starts without a buffer and a refused one can be seen to
        // leave it so.
        auto view = ArrayBufferView::make(0, c.type);
        std::string what = std::to_string(c.bytes) + " bytes, type " + std::to_string(c.type);
        if (c.byteLength < 0) {
            EXPECT_THROW(view->initBuffer(b, c.offset, c.count), TAError) << what;
            EXPECT_EQ(view->buffer, nullptr) << what;
            continue;
        }
        view->initBuffer(b, c.offset, c.count);
        EXPECT_EQ(view->buffer, b) << what;
        EXPECT_EQ(view->byteOffset, c.byteOffset) << what;
        EXPECT_EQ(view->byteLength, c.byteLength) << what;
        EXPECT_EQ(view->length, c.length) << what;
    }
}

TEST(BufferViews, ViewsOverOneBufferShareIt) {
    auto b = base::Bytes::alloc(16);
    Uint8Array whole = Uint8Array::fromBytes(b);
    Float32Array tail = Float32Array::fromBytes(b, 4);
    tail.put(0, 1.0);
    // The float covers bytes 4 to 7, and 0x3F is the highest byte of 1.0.
    EXPECT_EQ(whole[7], 0x3F);
    whole.put(0, 9);
    EXPECT_EQ(b->data()[0], 9);
    EXPECT_EQ(tail.toBytes(), b);  // the whole buffer, not a copy
    EXPECT_EQ(tail.toBytes()->length(), 16u);
    // A handle converts to its view and back without copying.
    Uint8Array again = Uint8Array::wrap(whole.view());
    again.put(1, 5);
    EXPECT_EQ(whole[1], 5);
}

TEST(BufferViews, SubarrayStaysInsideItsViewAndSharesTheBytes) {
    Int16Array ten(10);
    Int16Array mid = ten.subarray(2, 5);
    // Two elements of two bytes into the buffer; the end index 5 is exclusive, so three remain.
    EXPECT_EQ(mid->byteOffset, 4);
    EXPECT_EQ(mid.length(), 3);
    EXPECT_EQ(mid->byteLength, 6);
    mid.put(0, 77);
    EXPECT_EQ(ten[2], 77);

    // Begin and end count from the receiver's first element.
    auto b = base::Bytes::alloc(12);
    Uint8Array offset8(b, 8);
    Uint8Array sub = offset8.subarray(1, 3);
    EXPECT_EQ(sub->byteOffset, 9);
    sub.put(0, 1);
    EXPECT_EQ(b->data()[9], 1);
    // Offsets add up across nested views: 4 bytes from the first cut and 2 from this one.
    EXPECT_EQ(mid.subarray(1, 2)->byteOffset, 6);

    EXPECT_THROW(ten.subarray(-1, 2), TAError);
    EXPECT_THROW(ten.subarray(0, 11), TAError);
    EXPECT_THROW(ten.subarray(3, 2), TAError);
    EXPECT_THROW(offset8.subarray(2, 5), TAError);  // past the view though inside the buffer
    EXPECT_EQ(ten.subarray(0, 10).length(), 10);

    // The result keeps the receiver's element type whichever face asked.
    Float32Array floats(4);
    // The handle says bytes but the view underneath holds floats, so begin and end count floats
    // and two of them are eight bytes.
    Uint8Array through = Uint8Array::wrap(floats.view()).subarray(0, 2);
    EXPECT_EQ(through->type, Float32Array::TYPE);
    EXPECT_EQ(through->byteLength, 8);
}

TEST(BufferViews, CopyFromArrayConvertsIntoTheView) {
    Int8Array i8(1);
    // 200.7 is cut to 200, which is 0xC8 as a byte even though it reads back negative.
    i8->copyFromArray(std::vector<double>{200.7});
    EXPECT_EQ(bytes_of(i8.toBytes()), std::vector<int>{0xC8});

    Uint16Array u16(2);
    u16->copyFromArray(std::vector<double>{-1, 65536});
    EXPECT_EQ(bytes_of(u16.toBytes()), (std::vector<int>{0xFF, 0xFF, 0, 0}));

    Uint32Array u32({4294967295.0, 2147483648.0});
    EXPECT_EQ(u32[0], 4294967295u);
    // 2^31 wraps to the lowest int and NaN gives that value too, while 1e300 ends as 0.
    Int32Array i32({2147483648.0, std::nan(""), 1e300});
    EXPECT_EQ(i32[0], INT32_MIN);
    EXPECT_EQ(i32[1], INT32_MIN);
    EXPECT_EQ(i32[2], 0);

    // Fractions are cut and not rounded, so 254.9 stays 254; NaN becomes 0.
    Uint8ClampedArray clamped({254.9, -3.5, 300, std::nan("")});
    EXPECT_EQ(bytes_of(clamped.toBytes()), (std::vector<int>{254, 0, 255, 0}));

    Float32Array f(4);
    f->copyFromArray(std::vector<double>{1, 2}, 2);
    EXPECT_EQ(f[0], 0.0);
    EXPECT_EQ(f[1], 0.0);
    EXPECT_EQ(f[2], 1.0);
    EXPECT_EQ(f[3], 2.0);

    // Offsets count from the view's first element; nothing is written past it.
    auto b = base::Bytes::alloc(8);
    Uint8Array inner(b, 2, 4);
    inner->copyFromArray(std::vector<double>{1, 2}, 1);
    EXPECT_EQ(bytes_of(b), (std::vector<int>{0, 0, 0, 1, 2, 0, 0, 0}));
    // Two values from index 3 would need a fifth element. The range is checked before writing, so
    // the first value isn't stored either, as the bytes below confirm.
    EXPECT_THROW(inner->copyFromArray(std::vector<double>{1, 2}, 3), TAError);
    EXPECT_THROW(inner->copyFromArray(std::vector<double>{1}, -1), TAError);
    EXPECT_EQ(bytes_of(b), (std::vector<int>{0, 0, 0, 1, 2, 0, 0, 0}));

    EXPECT_THROW(ArrayBufferView(4, 0).copyFromArray(std::vector<double>{1}), std::runtime_error);
}

TEST(BufferViews, SetCopiesRawBytesInsideTheView) {
    auto src_bytes = bytes({1, 2, 3, 4});
    Uint8Array src(src_bytes);
    auto dst_bytes = base::Bytes::alloc(8);
    Uint16Array dst(dst_bytes);
    // The offset counts target elements: 1 in a two-byte view is byte 2.
    dst->set(*src.view(), 1);
    EXPECT_EQ(bytes_of(dst_bytes), (std::vector<int>{0, 0, 1, 2, 3, 4, 0, 0}));
    EXPECT_THROW(dst->set(*src.view(), 3), OutsideBounds);
    EXPECT_EQ(bytes_of(dst_bytes), (std::vector<int>{0, 0, 1, 2, 3, 4, 0, 0}));

    // Only the source view's own bytes are copied, into the target view's bytes.
    auto big = bytes({9, 9, 5, 6, 9, 9});
    Uint8Array middle(big, 2, 2);
    auto target_bytes = base::Bytes::alloc(6);
    Uint8Array target(target_bytes, 2, 3);
    target->set(*middle.view(), 1);
    EXPECT_EQ(bytes_of(target_bytes), (std::vector<int>{0, 0, 0, 5, 6, 0}));
    // Bytes 4 and 5 exist in the buffer, but the view has three elements and the copy would need a
    // fourth.
    EXPECT_THROW(target->set(*middle.view(), 2), OutsideBounds);

    // No conversion between element types.
    Int16Array shorts({-2, 1});
    Float32Array floats(1);
    // Two shorts fill one float bit for bit: FE FF for -2 and 01 00 for 1.
    floats->set(*shorts.view());
    EXPECT_EQ(bytes_of(floats.toBytes()), (std::vector<int>{0xFE, 0xFF, 1, 0}));

    // Numbers go through the element conversion.
    floats->set(std::vector<double>{0.5});
    EXPECT_EQ(floats[0], 0.5);

    std::vector<double> one{1};
    // Giving both a view and numbers is refused as well, since it would be unclear which one to
    // copy.
    EXPECT_THROW(floats->set(shorts.view().get(), std::span<const double>(one)), std::runtime_error);
    try {
        floats->set(nullptr, std::nullopt);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid .set call. either view, or array must be not-null.");
    }
}

TEST(BufferViews, CopiesAndClones) {
    auto b = base::Bytes::alloc(20);
    Int16Array source(b, 4, 2);
    source.put(0, 11);
    Int16Array copy = Int16Array::copyOf(source.view().get());
    EXPECT_NE(copy.toBytes(), b);
    // The copy takes the bytes from the view's offset to the end of the buffer, 20 - 4 = 16,
    // although the view itself covers 4. Its offset restarts at 0.
    EXPECT_EQ(copy->buffer->length(), 16u);
    EXPECT_EQ(copy->byteOffset, 0);
    EXPECT_EQ(copy.length(), 2);
    EXPECT_EQ(copy->byteLength, 4);
    EXPECT_EQ(copy[0], 11);
    copy.put(0, 12);
    EXPECT_EQ(source[0], 11);

    try {
        // Copying from another element type isn't supported and throws, even between types of the
        // same width.
        Int16Array::copyOf(Uint16Array(2).view().get());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unimplemented");
    }

    Uint8Array view(4);
    auto raw = bytes({1, 2, 3, 4, 5});
    // Takes the bytes from index 2 onwards into a new buffer of three. The view's length stays 4,
    // so its last element now has nothing behind it.
    view->cloneBuffer(*raw, 2);
    EXPECT_EQ(bytes_of(view.toBytes()), (std::vector<int>{3, 4, 5}));
    EXPECT_THROW(view->cloneBuffer(*raw, 6), OutsideBounds);
    EXPECT_THROW(view.get(3), TAError);  // the view is longer than its new bytes
}

TEST(BufferBytes, BlitChecksBothRangesAndAllowsOverlap) {
    auto b = bytes({1, 2, 3, 4, 5});
    // Source and target overlap by three bytes. A plain forward loop would read bytes it had just
    // overwritten and fill the buffer with ones.
    blit(*b, 1, *b, 0, 4);
    EXPECT_EQ(bytes_of(b), (std::vector<int>{1, 1, 2, 3, 4}));
    // Four bytes from 2 would end at 6 in a buffer of five; the refusal comes before the first
    // byte moves.
    EXPECT_THROW(blit(*b, 2, *b, 0, 4), OutsideBounds);
    EXPECT_THROW(blit(*b, 0, *b, -1, 1), OutsideBounds);
    EXPECT_THROW(blit(*b, 0, *b, 0, -1), OutsideBounds);
    EXPECT_EQ(bytes_of(b), (std::vector<int>{1, 1, 2, 3, 4}));
}

TEST(BufferBytes, ByteAccessAtAnyPosition) {
    auto b = bytes({0, 0xFF, 0xFF, 0xFF, 0xFF, 0});
    // Position 1 isn't aligned for a four-byte value, which is allowed here, unlike a view's
    // offset.
    EXPECT_EQ(ArrayBufferIO::getUint32(*b, 1), 4294967295u);
    EXPECT_EQ(ArrayBufferIO::getInt32(*b, 1, false), -1);
    ArrayBufferIO::setInt32(*b, 1, 0x01020304);
    EXPECT_EQ(ArrayBufferIO::getInt32(*b, 1), 0x01020304);
    EXPECT_EQ(b->data()[1], 4);
    // The two bytes are 4 and 3, so a real change of byte order would give different numbers: the
    // flag has no effect on this read.
    EXPECT_EQ(ArrayBufferIO::getInt16(*b, 1, true), ArrayBufferIO::getInt16(*b, 1, false));
    EXPECT_EQ(ArrayBufferIO::setUint8Clamped(*b, 0, -1), 0);
    EXPECT_EQ(ArrayBufferIO::setUint8Clamped(*b, 0, 999), 255);

    // Four bytes from 3 would end at 7, past the six available.
    EXPECT_THROW(ArrayBufferIO::getInt32(*b, 3), TAError);
    EXPECT_THROW(ArrayBufferIO::setFloat64(*b, 0, 1.0), TAError);
    EXPECT_THROW(ArrayBufferIO::getUint8(*b, -1), TAError);
    EXPECT_THROW(ArrayBufferIO::setUint8(*b, 6, 1), TAError);

    struct Clamp {
        double in;
        int out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The results fit a reduction to 32 bits before the limiting. 3000000000 turns negative and
    // gives 0, while 10000000000 leaves 1410065408 and gives 255. Infinity gives 0 with either
    // sign, so a large input doesn't reliably end at 255.
    for (Clamp c : {Clamp{std::nan(""), 0}, Clamp{inf, 0}, Clamp{-inf, 0}, Clamp{-0.5, 0}, Clamp{255.9, 255},
                    Clamp{256, 255}, Clamp{3000000000.0, 0}, Clamp{10000000000.0, 255}})
        EXPECT_EQ(ArrayBufferIO::_clamp(c.in), c.out) << c.in;
}
