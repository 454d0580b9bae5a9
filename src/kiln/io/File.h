#pragma once
// The platform's handle on an open file: a thin object over a native file
// stream, reached through the registered kiln_iosrc_* functions.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln::api {

// The bytes a read fills or a write sends: `byte_length` bytes at
// `byte_offset` of a shared buffer. Made from a bare buffer it covers all of it;
// the typed-array views convert to it with their own offset and length.
struct ByteView {
    std::shared_ptr<base::Bytes> buffer;
    std::size_t byte_offset = 0;
    std::size_t byte_length = 0;

    ByteView() = default;
    // Implicit on purpose: a bare buffer is a view of all of itself.
    ByteView(std::shared_ptr<base::Bytes> whole)
        : buffer(std::move(whole)), byte_length(buffer ? buffer->length() : 0) {}
    ByteView(std::shared_ptr<base::Bytes> b, std::size_t offset, std::size_t length)
        : buffer(std::move(b)), byte_offset(offset), byte_length(length) {}
};

class File : public base::Object {
    BASE_REFLECTED(File)
public:
    // Whence values of `seek` (SDL's seek origins).
    static constexpr int seek_set = 0;
    static constexpr int seek_cur = 1;
    static constexpr int seek_end = 2;

    explicit File(base::Dynamic handle) : handle(std::move(handle)) {}

    // Opens the file; null when it cannot be opened in that mode.
    static std::shared_ptr<File> from_file(const std::string& path, const std::string& mode = "rb");

    // Up to `count` items of `size` bytes into the view, from its first byte;
    // the number of whole items read, or -1 (closed file, no buffer, a view
    // outside its buffer, or more items than the view holds). Bytes past the
    // last whole item may have been filled too.
    std::int64_t read(const ByteView& dest, std::int64_t size, std::int64_t count);
    // Up to `count` items of `size` bytes from the view's first byte; the
    // number of whole items written, or -1 as for `read`.
    std::int64_t write(const ByteView& src, std::int64_t size, std::int64_t count);
    // The new position from the start, or -1.
    std::int64_t seek(std::int64_t offset, int whence);
    // The position, or -1.
    std::int64_t tell();
    // 0 when the stream closed, -1 on failure or when already closed; the
    // handle is null afterwards.
    std::int64_t close();

    // The native stream's number; null once closed.
    base::Dynamic handle;
};

}  // namespace kiln::api
