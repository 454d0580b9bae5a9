/*
 * Makes SDL streams over files and shared bytes, and turns dynamic arguments into checked integers
 * and slices. A caller's value goes through byte_slice, and the resulting slice through
 * rw_from_shared, which installs the shared_* callbacks. Those callbacks share one SharedStream,
 * reached through the stream's user data and freed when the stream closes.
 */
#include "kiln/common/Streams.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/Numbers.h"
#include "kiln/common/Handles.h"

namespace kiln::native::decoders {

// Counting starts at 1, so the 0 that handle_number gives for a non-number is not a handle issued
// here. The atomic increment keeps numbers distinct across threads.
std::int64_t next_handle() {
    static std::atomic<std::int64_t> counter{0};
    return ++counter;
}

// A float passes only when it is whole: 3.0 gives 3, while 3.5, NaN and the infinities give
// nullopt.
std::optional<std::int64_t> integer_arg(const base::Dynamic& value) {
    if (value.is_int()) return value.as_int();
    if (value.is_float()) {
        const double d = value.as_float();
        // The bounds are exactly representable; a value outside them is no handle or size of ours.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18) return base::to_int64(d);
    }
    return std::nullopt;
}

std::int64_t handle_number(const base::Dynamic& handle) { return integer_arg(handle).value_or(0); }

RWPtr rw_from_file(const std::string& path, const std::string& mode) {
    return RWPtr(SDL_RWFromFile(path.c_str(), mode.c_str()));
}

namespace {

// Size and seeks go by the fixed length, reads by what the buffer still holds. With offset 4 and
// length 10, a buffer cut to 8 bytes leaves 4 readable, though the size stays 10.
struct SharedStream {
    std::shared_ptr<const base::Bytes> bytes;
    std::size_t offset;
    std::size_t length;
    std::size_t pos = 0;

    // The bytes of the slice that still exist in the buffer.
    std::size_t available_length() const {
        const std::size_t size = bytes->length();
        if (offset >= size) return 0;
        return std::min(length, size - offset);
    }
};

SharedStream* stream_of(SDL_RWops* rw) { return static_cast<SharedStream*>(rw->hidden.unknown.data1); }

Sint64 shared_size(SDL_RWops* rw) { return static_cast<Sint64>(stream_of(rw)->length); }

Sint64 shared_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    SharedStream* s = stream_of(rw);
    Sint64 base;
    switch (whence) {
        case RW_SEEK_SET: base = 0; break;
        case RW_SEEK_CUR: base = static_cast<Sint64>(s->pos); break;
        case RW_SEEK_END: base = static_cast<Sint64>(s->length); break;
        default: return SDL_SetError("Unknown value for 'whence'");
    }
    // Positions are clamped to the slice, as SDL's own memory streams do.
    Sint64 target;
    // On overflow the sign of the offset picks the end to stop at, so the clamp below works on a
    // defined value.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : static_cast<Sint64>(s->length);
    target = std::clamp<Sint64>(target, 0, static_cast<Sint64>(s->length));
    s->pos = static_cast<std::size_t>(target);
    return target;
}

size_t shared_read(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
    SharedStream* s = stream_of(rw);
    if (size == 0 || maxnum == 0) return 0;
    size_t wanted;
    // A byte count too large for size_t saturates, and the min below cuts it to what is left.
    if (__builtin_mul_overflow(size, maxnum, &wanted)) wanted = SIZE_MAX;
    const std::size_t end = s->available_length();
    if (s->pos >= end) return 0;
    const std::size_t n = std::min(wanted, end - s->pos);
    std::memcpy(ptr, s->bytes->data() + s->offset + s->pos, n);
    s->pos += n;
    // Only whole items are counted, yet the position moves past a partial one: 10 bytes left and
    // items of 4 copy all 10 and return 2.
    return n / size;
}

size_t shared_write(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("stream over shared bytes is read-only");
    return 0;
}

// Deleting the state also drops the stream's reference to the buffer.
int shared_close(SDL_RWops* rw) {
    delete stream_of(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

RWPtr rw_from_shared(std::shared_ptr<const base::Bytes> bytes, std::size_t offset, std::size_t length) {
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = shared_size;
    rw->seek = shared_seek;
    rw->read = shared_read;
    rw->write = shared_write;
    rw->close = shared_close;
    rw->hidden.unknown.data1 = new SharedStream{std::move(bytes), offset, length};
    return RWPtr(rw);
}

std::optional<ByteSlice> byte_slice(const base::Dynamic& value, const base::Dynamic& offset,
                                    const base::Dynamic& length) {
    const std::optional<std::int64_t> off = integer_arg(offset);
    const std::optional<std::int64_t> len = integer_arg(length);
    if (!off || !len || *off < 0 || *len < 0) return std::nullopt;
    const auto o = static_cast<std::size_t>(*off);
    const auto l = static_cast<std::size_t>(*len);
    if (value.is_string()) {
        const std::string& text = value.as_string();
        // Comparing with the remainder avoids overflow in o + l. An empty slice at the very end
        // passes.
        if (o > text.size() || l > text.size() - o) return std::nullopt;
        // A text is immutable to us only while we hold it: copy the slice.
        return ByteSlice{base::Bytes::of_string(std::string_view(text).substr(o, l)), 0, l};
    }
    std::shared_ptr<base::Bytes> bytes = value.as<base::Bytes>();
    if (!bytes || !bytes->contains(o, l)) return std::nullopt;
    return ByteSlice{std::move(bytes), o, l};
}

// Measures by seeking to the end and back. A failed return gives -1 even though the size was
// found, because the position is then no longer the caller's.
std::int64_t rw_measure(SDL_RWops* rw) {
    const Sint64 here = SDL_RWtell(rw);
    if (here < 0) return -1;
    const Sint64 end = SDL_RWseek(rw, 0, RW_SEEK_END);
    if (end < 0) return -1;
    if (SDL_RWseek(rw, here, RW_SEEK_SET) != here) return -1;
    return end;
}

}  // namespace kiln::native::decoders
