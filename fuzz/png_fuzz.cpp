// PNG images as the assets system decodes them from bytes:
// kiln_assets_image_info_from_bytes, answering an image-info record or null
// (anything without the PNG signature is refused before the decoder runs). The wanted channel count comes from the
// input's last byte; a record's pixels must be exactly width x height x bpp.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "kiln/assets/decoders/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using base::Dynamic;
    fuzz::quiet_log();
    FuzzedDataProvider in(data, size);
    const int bpp = in.ConsumeIntegralInRange(0, 4);
    const Dynamic info = kiln::native::kiln_assets_image_info_from_bytes("fuzz", Dynamic(fuzz::bytes_of(data, size)), 0,
                                                                         static_cast<std::int64_t>(size), bpp);
    if (info.is_nothing()) return 0;
    const std::int64_t width = info.get("width").as_int(), height = info.get("height").as_int();
    const std::int64_t channels = info.get("bpp").as_int();
    auto pixels = info.get("data").as<base::Bytes>();
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4 || (bpp != 0 && channels != bpp) || !pixels ||
        static_cast<std::int64_t>(pixels->length()) != width * height * channels)
        std::abort();
    return 0;
}
