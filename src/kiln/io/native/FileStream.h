#pragma once
// Native file streams: open files behind validated handle numbers, read,
// written, moved in and closed by the registered functions below. The object
// side is kiln::api::File.
//
// Like the decoders, these take and return base::Dynamic values, so the object
// side looks every one of them up with the same signature shape.

#include "base/Dynamic.h"

namespace kiln::native {

using base::Dynamic;

// (path, mode) -> handle number, or null when the file cannot be opened in
// that mode (the usual texts "r", "rb", "w", "wb", ...; null means "rb").
Dynamic kiln_iosrc_from_file(const Dynamic& path, const Dynamic& mode);
// (handle, dest byte array, size, count) -> whole items read, or -1 for no
// stream, no buffer, or a request that does not fit the buffer. A text is not
// a destination (texts are values, never filled in place).
Dynamic kiln_iosrc_file_read(const Dynamic& handle, const Dynamic& dest, const Dynamic& size, const Dynamic& count);
// (handle, src byte array or text, size, count) -> whole items written, or -1
// for no stream, no usable source, or a request longer than the source.
Dynamic kiln_iosrc_file_write(const Dynamic& handle, const Dynamic& src, const Dynamic& size, const Dynamic& count);
// (handle, offset, whence 0 start / 1 current / 2 end) -> new position or -1.
Dynamic kiln_iosrc_file_seek(const Dynamic& handle, const Dynamic& offset, const Dynamic& whence);
// (handle) -> position or -1.
Dynamic kiln_iosrc_file_tell(const Dynamic& handle);
// (handle) -> 0 when closed, -1 on failure or for no stream. The handle is
// dead afterwards, whatever the result.
Dynamic kiln_iosrc_file_close(const Dynamic& handle);

// Open native file streams (tests use it to see that nothing is left open).
std::size_t open_file_stream_count();

}  // namespace kiln::native
