#pragma once
// Native image decoding: PNG images to raw 8-bit pixels, from a file or from
// bytes in memory. Bytes that do not start with the PNG signature are refused
// ("not a PNG image") before the image decoder sees them.
//
// Both answer the image-info record {id, width, height, bpp, bpp_source, data}
// (data: a byte array of width x height x bpp bytes, rows top to bottom,
// channels interleaved), or null after logging why.

#include "base/Dynamic.h"

namespace kiln::native {

using base::Dynamic;

// (path, bpp): bpp is the channel count wanted, 1 to 4, or 0 for the source's own.
Dynamic kiln_assets_image_load_info(const Dynamic& path, const Dynamic& bpp);
// (id, bytes, offset, length, bpp): decodes the `length` bytes at `offset` of
// `bytes` (a byte array, or a text whose characters are the bytes); `id` names
// the image in the record and the log.
Dynamic kiln_assets_image_info_from_bytes(const Dynamic& id, const Dynamic& bytes, const Dynamic& offset,
                                          const Dynamic& length, const Dynamic& bpp);
// (id, bytes, offset, length, bpp), as above: queues the decoding of a copy of
// those bytes on the decoding thread (one, which takes them in the order
// asked, below the main thread's priority) and returns at once. The next
// kiln_assets_image_info_from_bytes with the same id, bpp and bytes (the same
// content) answers that decoding's record, waiting for it to end if it is
// under way and decoding it there and then if it has not begun; any other
// call decodes as usual. One decoding is kept for each id: a second call
// replaces the first, whose record is then dropped.
void kiln_assets_image_decode_ahead(const Dynamic& id, const Dynamic& bytes, const Dynamic& offset,
                                    const Dynamic& length, const Dynamic& bpp);
// Whether the decoding asked for ahead under `id` has ended (true when none
// waits for a request), so that the request would not wait.
bool kiln_assets_image_decode_ahead_done(const std::string& id);
// Waits for the decoding under way, drops those no request took and ends the
// decoding thread. The platform calls it as it shuts down: no decoding
// thread outlives the run that started it.
void kiln_assets_image_decode_ahead_drop();
// (bytes, offset, length): what the image's header declares, without
// decoding its pixels: {width, height}, or {reason} when the bytes are no PNG
// image or cannot hold the image they declare.
Dynamic kiln_assets_image_header_from_bytes(const Dynamic& bytes, const Dynamic& offset, const Dynamic& length);

}  // namespace kiln::native
