/*
 * Keeps open files in a handle table, so callers hold a number and never a pointer.
 * kiln_iosrc_from_file adds an entry, the read, write, seek and tell functions look it up, and
 * closing takes it out. Reads and writes go through checked_request first, so SDL is not given a
 * length beyond the buffer. Unusable arguments give null on opening and -1 elsewhere, except that
 * a read destination of the wrong type throws.
 */
#include "kiln/io/native/FileStream.h"

#include <optional>
#include <string>

#include "base/Bytes.h"
#include "kiln/common/Error.h"
#include "kiln/common/Handles.h"
#include "kiln/common/Log.h"
#include "kiln/common/Streams.h"

namespace kiln::native {

namespace {

using decoders::integer_arg;

// One open file; rw owns the SDL stream until kiln_iosrc_file_close releases it.
struct FileStream {
    decoders::RWPtr rw;
    std::string name;  // empty for plain files
};

decoders::HandleTable<FileStream>& streams() {
    static decoders::HandleTable<FileStream> table;
    return table;
}

// Built by checked_request, so size times count is known to fit the buffer.
struct Request {
    size_t size;
    size_t count;
};

// `count` items of `size` bytes when both are whole numbers >= 0 and all of
// them fit in `capacity` bytes; nullopt otherwise.
std::optional<Request> checked_request(const Dynamic& size, const Dynamic& count, std::size_t capacity,
                                       const char* what) {
    const auto s = integer_arg(size);
    const auto c = integer_arg(count);
    if (!s || !c || *s < 0 || *c < 0) return std::nullopt;
    std::int64_t total;
    // The product is checked for overflow before it is compared: 2^32 x 2^32 would otherwise wrap
    // to 0 and pass. With a capacity of 1000, 4 x 250 is accepted and 4 x 300 refused.
    if (__builtin_mul_overflow(*s, *c, &total) || static_cast<std::uint64_t>(total) > capacity) {
        kiln_log(1, "/ kiln / iosrc %s of %lld x %lld bytes does not fit a buffer of %zu bytes", what,
                 static_cast<long long>(*s), static_cast<long long>(*c), capacity);
        return std::nullopt;
    }
    return Request{static_cast<size_t>(*s), static_cast<size_t>(*c)};
}

}  // namespace

Dynamic kiln_iosrc_from_file(const Dynamic& path, const Dynamic& mode) {
    if (!path.is_string()) return nullptr;
    // Any mode that is not a text opens the file as "rb", not only null.
    const std::string m = mode.is_string() ? mode.as_string() : std::string("rb");
    decoders::RWPtr rw = decoders::rw_from_file(path.as_string(), m);
    if (!rw) return nullptr;
    return streams().add(std::make_unique<FileStream>(FileStream{std::move(rw), ""}));
}

Dynamic kiln_iosrc_file_read(const Dynamic& handle, const Dynamic& dest, const Dynamic& size, const Dynamic& count) {
    FileStream* fs = streams().find(handle);
    if (!fs || dest.is_nothing()) return -1;
    std::shared_ptr<base::Bytes> buffer = dest.as<base::Bytes>();
    if (!buffer)
        throw types::Error::error(
            "to_bytes_rw, invalid byte data! since it's rw version, this is likely to explode on returning NULL");
    const auto request = checked_request(size, count, buffer->length(), "read");
    if (!request) return -1;
    // Only a request for zero bytes gets this far with an empty buffer, so there is nothing to ask
    // SDL for.
    if (buffer->empty()) return 0;
    // Counts whole items: with 10 bytes left, size 4 and count 3 give 2.
    return SDL_RWread(fs->rw.get(), buffer->data(), request->size, request->count);
}

Dynamic kiln_iosrc_file_write(const Dynamic& handle, const Dynamic& src, const Dynamic& size, const Dynamic& count) {
    FileStream* fs = streams().find(handle);
    if (!fs || src.is_nothing()) return -1;
    const std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
    if (src.is_string()) {
        data = reinterpret_cast<const std::uint8_t*>(src.as_string().data());
        // Counted in bytes, not characters, and without a terminator.
        capacity = src.as_string().size();
    } else if (std::shared_ptr<base::Bytes> buffer = src.as<base::Bytes>()) {
        data = buffer->data();
        capacity = buffer->length();
    } else {
        kiln_log(1, "/ kiln / iosrc write from a value that is neither bytes nor text");
        return -1;
    }
    const auto request = checked_request(size, count, capacity, "write");
    if (!request) return -1;
    if (capacity == 0) return 0;
    return SDL_RWwrite(fs->rw.get(), data, request->size, request->count);
}

Dynamic kiln_iosrc_file_seek(const Dynamic& handle, const Dynamic& offset, const Dynamic& whence) {
    FileStream* fs = streams().find(handle);
    const auto off = integer_arg(offset);
    const auto from = integer_arg(whence);
    // The range check rejects an unknown whence before SDL sees it. Negative offsets are allowed:
    // -10 from the end of a 300-byte file gives 290.
    if (!fs || !off || !from || *from < RW_SEEK_SET || *from > RW_SEEK_END) return -1;
    return static_cast<std::int64_t>(SDL_RWseek(fs->rw.get(), *off, static_cast<int>(*from)));
}

Dynamic kiln_iosrc_file_tell(const Dynamic& handle) {
    FileStream* fs = streams().find(handle);
    if (!fs) return -1;
    return static_cast<std::int64_t>(SDL_RWtell(fs->rw.get()));
}

Dynamic kiln_iosrc_file_close(const Dynamic& handle) {
    // Taken out of the table before closing, so the handle is dead even when the close fails.
    std::unique_ptr<FileStream> fs = streams().take(handle);
    if (!fs) return -1;
    // SDL_RWclose frees the stream whatever it returns, so rw must give up ownership first or the
    // stream would be closed twice. The -1 matters to writers: data_save reports a failed close as
    // a failed save.
    return SDL_RWclose(fs->rw.release()) == 0 ? 0 : -1;
}

std::size_t open_file_stream_count() { return streams().size(); }

}  // namespace kiln::native
