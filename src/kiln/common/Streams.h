#pragma once
// SDL stream helpers shared by the file streams and the decoders: streams over
// files and over byte slices, and the checked reading of native arguments.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Bytes.h"
#include "base/Dynamic.h"

namespace kiln::native::decoders {

// Closes an SDL stream when the owner goes away.
struct RWCloser {
    void operator()(SDL_RWops* rw) const {
        if (rw) SDL_RWclose(rw);
    }
};
using RWPtr = std::unique_ptr<SDL_RWops, RWCloser>;

// A file stream; null when the file cannot be opened in that mode.
RWPtr rw_from_file(const std::string& path, const std::string& mode);

// A read-only stream over `length` bytes at `offset` of a shared buffer. The
// stream holds its own reference to the buffer, so it stays valid however long
// it lives; every read is checked against the buffer's current length, so even
// a buffer shrunk by its owner is never read past its end. The caller checks
// the slice first (`byte_slice`).
RWPtr rw_from_shared(std::shared_ptr<const base::Bytes> bytes, std::size_t offset, std::size_t length);

// A checked slice of a byte argument: a byte array is shared, a text is copied
// (its characters used as bytes).
struct ByteSlice {
    std::shared_ptr<const base::Bytes> bytes;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The slice `length` bytes long at `offset` of `value` (a byte array or a
// text); nullopt when the value is neither, either number is negative or not a
// number, or the slice does not lie inside the buffer.
std::optional<ByteSlice> byte_slice(const base::Dynamic& value, const base::Dynamic& offset,
                                    const base::Dynamic& length);

// A whole-number argument (an integer, or a float with an integral value).
std::optional<std::int64_t> integer_arg(const base::Dynamic& value);

// The stream's size, with the position left where it was; -1 when the stream
// cannot be measured (a failed seek or tell).
std::int64_t rw_measure(SDL_RWops* rw);

}  // namespace kiln::native::decoders
