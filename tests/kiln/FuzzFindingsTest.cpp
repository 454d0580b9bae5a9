// Inputs the fuzz targets in fuzz/ once failed on, each kept as it was found
// (tests/fixtures/fuzz/) next to the behaviour it must now show.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/Bytes.h"
#include "kiln/DecodeSupport.h"
#include "kiln/assets/decoders/Audio.h"
#include "kiln/assets/decoders/Image.h"
#include "support/Support.h"

using base::Dynamic;
using namespace kiln::native;

namespace {

std::int64_t length_of(const Dynamic& record) {
    return static_cast<std::int64_t>(record.get("bytes").as<base::Bytes>()->length());
}

// A seek or read position near the top of the integer range used to be added
// to the data's start unchecked: a signed overflow. Such positions now land at
// the data's end, where a read finds nothing and completes.
TEST(FuzzFindings, WavAndPcmPositionsPastInt64DoNotOverflow) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    const std::string file = testsupport::read_file(testsupport::fixture("fuzz/wav-seek-past-int64.wav"));
    const Dynamic bytes(base::Bytes::of_string(file));
    const Dynamic size(static_cast<std::int64_t>(file.size()));
    struct Opener {
        const char* what;
        Dynamic (*load)(const Dynamic&, const Dynamic&, const Dynamic&, const Dynamic&, const Dynamic&);
        Dynamic (*read)(const Dynamic&, const Dynamic&, const Dynamic&);
        Dynamic (*seek)(const Dynamic&, const Dynamic&);
    };
    for (const Opener& o : {Opener{"wav", kiln_assets_audio_load_info_wav, kiln_assets_audio_read_bytes_wav,
                                   kiln_assets_audio_seek_bytes_wav},
                            Opener{"pcm", kiln_assets_audio_load_info_pcm, kiln_assets_audio_read_bytes_pcm,
                                   kiln_assets_audio_seek_bytes_pcm}}) {
        SCOPED_TRACE(o.what);
        const Dynamic info = o.load("found", false, bytes, 0, size);
        ASSERT_TRUE(info.is_map());
        const std::int64_t length = info.get("data").get("length_pcm").as_int();
        ASSERT_GT(length, 0);

        EXPECT_EQ(o.seek(info, huge), Dynamic(true));
        Dynamic portion = o.read(info, -1, 16);
        EXPECT_EQ(length_of(portion), 0);
        EXPECT_EQ(portion.get("complete"), Dynamic(true));

        portion = o.read(info, huge, huge);
        EXPECT_EQ(length_of(portion), 0);
        EXPECT_EQ(portion.get("complete"), Dynamic(true));

        // The source is still whole afterwards.
        portion = o.read(info, 0, huge);
        EXPECT_EQ(length_of(portion), length);
        EXPECT_EQ(portion.get("complete"), Dynamic(true));
        EXPECT_TRUE(audio_source_release(info));
        EXPECT_FALSE(audio_source_release(info));
    }
}

// A corrupt stream whose final position says it holds no samples still
// decoded 2112 bytes, more than its record's length_pcm promised. Reads now
// stop at the promised length.
TEST(FuzzFindings, OggReadsStopAtTheLengthTheRecordPromises) {
    const std::string file = testsupport::read_file(testsupport::fixture("fuzz/ogg-granule-total-zero.ogg"));
    const Dynamic bytes(base::Bytes::of_string(file));
    const Dynamic size(static_cast<std::int64_t>(file.size()));
    const Dynamic info = kiln_assets_audio_load_info_ogg("found", false, bytes, 0, size);
    ASSERT_TRUE(info.is_map());
    const std::int64_t promised = info.get("data").get("length_pcm").as_int();
    std::int64_t delivered = 0;
    for (int i = 0; i < 64; ++i) {
        const Dynamic portion = kiln_assets_audio_read_bytes_ogg(info, -1, 4096);
        ASSERT_TRUE(portion.is_map());
        delivered += length_of(portion);
        if (portion.get("complete").as_bool()) break;
    }
    EXPECT_LE(delivered, promised);
    const Dynamic again = kiln_assets_audio_read_bytes_ogg(info, 0, std::numeric_limits<std::int64_t>::max());
    EXPECT_LE(length_of(again), promised);
    EXPECT_EQ(again.get("complete"), Dynamic(true));
    EXPECT_TRUE(audio_source_release(info));
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string png_chunk(const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return be32(static_cast<std::uint32_t>(body.size())) + typed + be32(static_cast<std::uint32_t>(crc));
}
// An 8-bit grey PNG of the given size whose pixel data is `rows` compressed.
std::string grey_png(std::uint32_t width, std::uint32_t height, const std::string& rows) {
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    packed.resize(size);
    return "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", be32(width) + be32(height) + std::string("\x08\0\0\0\0", 5)) +
           png_chunk("IDAT", packed) + png_chunk("IEND", "");
}

Dynamic image_from(const std::string& id, const std::string& file) {
    return kiln_assets_image_info_from_bytes(id, base::Bytes::of_string(file), 0,
                                             static_cast<std::int64_t>(file.size()), 0);
}

// The decoder sized its buffers from numbers the file declares before finding
// the data missing: a 79-byte file whose pixel-data chunk claims 1.4 GB, a
// chunk of another kind that claims 4 GB, or a
// tiny image that claims 16000 x 16000 pixels, had it reserve that much. Such
// files fail before the decoder runs, and no image it can decode is refused.
TEST(FuzzFindings, PngDeclaringMoreDataThanItHoldsFailsUpFront) {
    decodetest::LogCapture log(1);
    const std::string found = testsupport::read_file(testsupport::fixture("fuzz/png-idat-past-end.png"));
    EXPECT_TRUE(image_from("found", found).is_null());
    EXPECT_TRUE(
        log.has("/ kiln / image unable to be loaded by kiln: found reason: a pixel-data chunk runs past the "
                "end of the data"))
        << log.all();

    // A chunk of another kind whose length runs past the end sent the decoder
    // off reading headers from the middle of the bytes; one of those sized a
    // 2 GB buffer.
    const std::string skipped = testsupport::read_file(testsupport::fixture("fuzz/png-chunk-past-end.png"));
    EXPECT_TRUE(image_from("skipped", skipped).is_null());
    EXPECT_TRUE(
        log.has("/ kiln / image unable to be loaded by kiln: skipped reason: a chunk runs past the end of the "
                "data"))
        << log.all();

    const std::string small = grey_png(4, 4, std::string(4 * 5, '\0'));
    ASSERT_TRUE(image_from("small", small).is_map());
    std::string bomb = small;
    bomb.replace(16, 8, be32(16000) + be32(16000));  // the dimensions in the header chunk
    EXPECT_TRUE(image_from("bomb", bomb).is_null());
    EXPECT_TRUE(
        log.has("/ kiln / image unable to be loaded by kiln: bomb reason: its data is far too short for its "
                "dimensions"))
        << log.all();

    // Another format the decoder reads would fill its missing pixels with
    // zeros: 64 bytes that declared a 20480 x 2126 picture took seconds. Only
    // PNG images reach the decoder now.
    const std::string zeros = testsupport::read_file(testsupport::fixture("fuzz/image-zero-filled.tga"));
    EXPECT_TRUE(image_from("zeros", zeros).is_null());
    EXPECT_TRUE(log.has("/ kiln / image unable to be loaded by kiln: zeros reason: not a PNG image")) << log.all();

    // The most compressible image there is (all one value) still decodes.
    const std::uint32_t side = 3000;
    const Dynamic flat = image_from("flat", grey_png(side, side, std::string((side + 1) * side, '\0')));
    ASSERT_TRUE(flat.is_map()) << log.all();
    EXPECT_EQ(flat.get("width"), Dynamic(side));
    EXPECT_EQ(length_of(Dynamic::map({{"bytes", flat.get("data")}})), std::int64_t{side} * side);
}

}  // namespace
