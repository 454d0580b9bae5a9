/*
 * Carries out file access by calling native functions that are found by name. from_file wraps the
 * native handle in a File, the other methods pass that handle along, and close sets it to null.
 * The native read and write take a buffer but no offset, so a view of a whole buffer is passed
 * directly and a partial view goes through a temporary buffer.
 */
#include "kiln/io/File.h"

#include <algorithm>
#include <cstring>

#include "kiln/common/Libs.h"

namespace kiln::api {

namespace {

using base::Dynamic;
using Fn1 = Dynamic(const Dynamic&);
using Fn2 = Dynamic(const Dynamic&, const Dynamic&);
using Fn3 = Dynamic(const Dynamic&, const Dynamic&, const Dynamic&);
using Fn4 = Dynamic(const Dynamic&, const Dynamic&, const Dynamic&, const Dynamic&);

// The native functions, looked up once, on first use: looking them up while
// the program is loaded could run before their registration table.
struct Natives {
    // The last argument is the number of parameters and has to agree with the Fn type beside it.
    NativeFunction<Fn2> kiln_iosrc_from_file = Libs::load_as<Fn2>("kiln", "kiln_iosrc_from_file", 2);
    NativeFunction<Fn4> kiln_iosrc_file_read = Libs::load_as<Fn4>("kiln", "kiln_iosrc_file_read", 4);
    NativeFunction<Fn4> kiln_iosrc_file_write = Libs::load_as<Fn4>("kiln", "kiln_iosrc_file_write", 4);
    NativeFunction<Fn3> kiln_iosrc_file_seek = Libs::load_as<Fn3>("kiln", "kiln_iosrc_file_seek", 3);
    NativeFunction<Fn1> kiln_iosrc_file_tell = Libs::load_as<Fn1>("kiln", "kiln_iosrc_file_tell", 1);
    NativeFunction<Fn1> kiln_iosrc_file_close = Libs::load_as<Fn1>("kiln", "kiln_iosrc_file_close", 1);
};

const Natives& natives() {
    static const Natives n;
    return n;
}

// A result that is not a number becomes -1, the failure value of the methods below.
std::int64_t int_result(const Dynamic& v) { return v.is_number() ? v.as_int() : -1; }

bool view_is_valid(const ByteView& v) { return v.buffer && v.buffer->contains(v.byte_offset, v.byte_length); }

// Dereferences the buffer, so view_is_valid has to be checked first.
bool view_is_whole(const ByteView& v) { return v.byte_offset == 0 && v.byte_length == v.buffer->length(); }

}  // namespace

const base::Reflection& File::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("File", &base::Object::static_reflection());
        r.field("handle", &File::handle);
        return r;
    }();
    return r;
}

std::shared_ptr<File> File::from_file(const std::string& path, const std::string& mode) {
    Dynamic handle = natives().kiln_iosrc_from_file(path, mode);
    // A failed open creates no object, so a File made here starts with a handle.
    if (handle.is_nothing()) return nullptr;
    return std::make_shared<File>(std::move(handle));
}

std::int64_t File::read(const ByteView& dest, std::int64_t size, std::int64_t count) {
    if (!view_is_valid(dest)) return -1;
    if (view_is_whole(dest)) return int_result(natives().kiln_iosrc_file_read(handle, dest.buffer, size, count));
    // A part of a buffer: read into a copy of it, so bytes the read does not
    // reach keep their values, then put the copy back in place.
    auto* start = dest.buffer->data() + dest.byte_offset;
    // The copy has the view's length, which also limits the read to the view. For offset 4 and
    // length 8 in a 16-byte buffer, the native side sees 8 bytes, and these go back to bytes 4 to
    // 11.
    auto part = base::Bytes::of(std::vector<std::uint8_t>(start, start + dest.byte_length));
    const std::int64_t items = int_result(natives().kiln_iosrc_file_read(handle, part, size, count));
    // A failed read leaves the caller's buffer untouched, while 0 items still copies back because
    // part of an item may have arrived. The range is tested and the address taken again, in case
    // the buffer changed during the call.
    if (items >= 0 && dest.buffer->contains(dest.byte_offset, part->length()))
        std::copy(part->vector().begin(), part->vector().end(), dest.buffer->data() + dest.byte_offset);
    return items;
}

std::int64_t File::write(const ByteView& src, std::int64_t size, std::int64_t count) {
    if (!view_is_valid(src)) return -1;
    if (view_is_whole(src)) return int_result(natives().kiln_iosrc_file_write(handle, src.buffer, size, count));
    const auto* start = src.buffer->data() + src.byte_offset;
    // Moves the view's first byte to index 0, where the native write starts. Nothing is copied
    // back, as the source is not changed.
    auto part = base::Bytes::of(std::vector<std::uint8_t>(start, start + src.byte_length));
    return int_result(natives().kiln_iosrc_file_write(handle, part, size, count));
}

std::int64_t File::seek(std::int64_t offset, int whence) {
    // The offset counts from `whence`: in a 100-byte file, -4 with seek_end leads to position 96.
    return int_result(natives().kiln_iosrc_file_seek(handle, offset, whence));
}

std::int64_t File::tell() { return int_result(natives().kiln_iosrc_file_tell(handle)); }

std::int64_t File::close() {
    const std::int64_t result = int_result(natives().kiln_iosrc_file_close(handle));
    // Cleared after the native call has used it, and also when closing failed, so the old handle
    // is not used again.
    handle = nullptr;
    return result;
}

}  // namespace kiln::api
