#include <gtest/gtest.h>

#include <array>

#include "kiln/DecodeSupport.h"
#include "kiln/assets/decoders/Image.h"
#include "support/Support.h"

using base::Dynamic;
using decodetest::LogCapture;
using namespace kiln::native;

namespace {

// The fixtures' pixel values (see make_fixtures.py): RGBA of column x, row y.
std::array<int, 4> pixel(int x, int y) {
    return {10 + 40 * x, 20 + 100 * y, 200 - 30 * x - 50 * y, 255 - 60 * x - 30 * y};
}

// Checks an image record's pixels against what `expect(x, y)` gives per pixel.
template <class F>
void expect_pixels(const Dynamic& info, int bpp, F expect) {
    auto data = info.get("data").as<base::Bytes>();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->length(), static_cast<std::size_t>(3 * 2 * bpp));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::array<int, 4> want = expect(x, y);
            for (int c = 0; c < bpp; ++c)
                EXPECT_EQ(data->data()[(y * 3 + x) * bpp + c], want[static_cast<std::size_t>(c)])
                    << "pixel " << x << "," << y << " channel " << c;
        }
}

TEST(DecodeImage, EveryPngKindDecodesToTheRequestedChannels) {
    struct Case {
        const char* file;
        int source_channels;
        std::array<int, 4> (*expect)(int, int);
    };
    const Case cases[] = {
        {"rgb.png", 3,
         [](int x, int y) {
             auto p = pixel(x, y);
             return std::array<int, 4>{p[0], p[1], p[2], 255};
         }},
        {"rgba.png", 4, pixel},
        {"grey.png", 1,
         [](int x, int y) {
             auto p = pixel(x, y);
             return std::array<int, 4>{p[0], p[0], p[0], 255};
         }},
        {"palette.png", 3,
         [](int x, int y) {
             auto p = pixel(x, y);
             return std::array<int, 4>{p[0], p[1], p[2], 255};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Dynamic info = kiln_assets_image_load_info(decodetest::fixture(c.file), 4);
        ASSERT_TRUE(info.is_map());
        EXPECT_EQ(info.get("id"), Dynamic(decodetest::fixture(c.file)));
        EXPECT_EQ(info.get("width"), Dynamic(3));
        EXPECT_EQ(info.get("height"), Dynamic(2));
        EXPECT_EQ(info.get("bpp"), Dynamic(4));
        EXPECT_EQ(info.get("bpp_source"), Dynamic(c.source_channels));
        expect_pixels(info, 4, c.expect);
    }
}

TEST(DecodeImage, ZeroKeepsTheSourceChannels) {
    const Dynamic rgb = kiln_assets_image_load_info(decodetest::fixture("rgb.png"), 0);
    ASSERT_TRUE(rgb.is_map());
    EXPECT_EQ(rgb.get("bpp"), Dynamic(3));
    EXPECT_EQ(rgb.get("bpp_source"), Dynamic(3));
    expect_pixels(rgb, 3, pixel);

    const Dynamic grey = kiln_assets_image_load_info(decodetest::fixture("grey.png"), 0);
    ASSERT_TRUE(grey.is_map());
    EXPECT_EQ(grey.get("bpp"), Dynamic(1));
    expect_pixels(grey, 1, pixel);
}

TEST(DecodeImage, BytesDecodeExactlyTheirSlice) {
    const std::string png = testsupport::read_file(decodetest::fixture("rgba.png"));
    // The image sits at offset 16 between other bytes; the slice must be all the decoder sees.
    auto buffer = base::Bytes::of_string(std::string(16, '\x89') + png + "trailing bytes");
    const Dynamic info = kiln_assets_image_info_from_bytes("sliced", buffer, 16, static_cast<long>(png.size()), 4);
    ASSERT_TRUE(info.is_map());
    EXPECT_EQ(info.get("id"), Dynamic("sliced"));
    expect_pixels(info, 4, pixel);

    // A text's characters serve as the bytes.
    const Dynamic from_text = kiln_assets_image_info_from_bytes("text", png, 0, static_cast<long>(png.size()), 4);
    ASSERT_TRUE(from_text.is_map());
    expect_pixels(from_text, 4, pixel);
}

// A decoding started ahead answers only the request for the same id, bytes
// and channel count, once; every other request decodes its own bytes.
TEST(DecodeImage, ADecodingStartedAheadServesOnlyItsOwnRequest) {
    const std::string rgba = testsupport::read_file(decodetest::fixture("rgba.png"));
    const std::string rgb = testsupport::read_file(decodetest::fixture("rgb.png"));
    const auto size = [](const std::string& s) { return static_cast<long>(s.size()); };
    // Asked for from a buffer of its own, as the request's caller builds it.
    const auto ask = [&](const char* id, const std::string& png, int bpp) {
        return kiln_assets_image_info_from_bytes(id, base::Bytes::of_string(png), 0, size(png), bpp);
    };
    auto ahead = base::Bytes::of_string(rgba);
    kiln_assets_image_decode_ahead("page", ahead, 0, size(rgba), 4);
    // What the caller does with its buffer afterwards changes nothing.
    ahead->data()[20] ^= 0xFF;

    const Dynamic other_bytes = ask("page", rgb, 4);
    ASSERT_TRUE(other_bytes.is_map());
    EXPECT_EQ(other_bytes.get("bpp_source"), Dynamic(3));
    const Dynamic other_channels = ask("page", rgba, 3);
    ASSERT_TRUE(other_channels.is_map());
    EXPECT_EQ(other_channels.get("bpp"), Dynamic(3));
    const Dynamic other_id = ask("sheet", rgba, 4);
    ASSERT_TRUE(other_id.is_map());
    EXPECT_EQ(other_id.get("id"), Dynamic("sheet"));

    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request == 0 ? "the request decoded ahead" : "the same request again");
        const Dynamic info = ask("page", rgba, 4);
        ASSERT_TRUE(info.is_map());
        EXPECT_EQ(info.get("id"), Dynamic("page"));
        EXPECT_EQ(info.get("bpp_source"), Dynamic(4));
        expect_pixels(info, 4, pixel);
    }
}

// Decodings asked for ahead queue on the one decoding thread: each serves its
// own request, says when it has ended, and one not begun yet when its request
// comes is decoded for it there and then; the shutdown drops those left.
TEST(DecodeImage, DecodingsAheadQueueAndEachServesItsOwnRequest) {
    const std::string rgba = testsupport::read_file(decodetest::fixture("rgba.png"));
    const std::string rgb = testsupport::read_file(decodetest::fixture("rgb.png"));
    const auto size = [](const std::string& s) { return static_cast<long>(s.size()); };
    const auto ask = [&](const char* id, const std::string& png) {
        return kiln_assets_image_info_from_bytes(id, base::Bytes::of_string(png), 0, size(png), 4);
    };
    EXPECT_TRUE(kiln_assets_image_decode_ahead_done("none")) << "nothing asked: nothing to wait for";
    const char* const ids[] = {"a", "b", "c", "d", "e", "f"};
    for (const char* id : ids)
        kiln_assets_image_decode_ahead(id, base::Bytes::of_string(id[0] % 2 ? rgba : rgb), 0,
                                       size(id[0] % 2 ? rgba : rgb), 4);
    // The last asked for is claimed first, whether or not the thread has got to it.
    const Dynamic last = ask("f", rgb);
    ASSERT_TRUE(last.is_map());
    EXPECT_EQ(last.get("bpp_source"), Dynamic(3));
    for (const char* id : ids) {
        if (std::string(id) == "f") continue;
        SCOPED_TRACE(id);
        const bool odd = id[0] % 2;
        const Dynamic info = ask(id, odd ? rgba : rgb);
        ASSERT_TRUE(info.is_map());
        EXPECT_EQ(info.get("id"), Dynamic(id));
        EXPECT_EQ(info.get("bpp_source"), Dynamic(odd ? 4 : 3));
        EXPECT_TRUE(kiln_assets_image_decode_ahead_done(id)) << "claimed: none waits";
    }
    // The thread ends with the queue it was given still full.
    for (const char* id : ids) kiln_assets_image_decode_ahead(id, base::Bytes::of_string(rgba), 0, size(rgba), 4);
    kiln_assets_image_decode_ahead_drop();
    for (const char* id : ids) EXPECT_TRUE(kiln_assets_image_decode_ahead_done(id));
    const Dynamic after = ask("a", rgba);
    ASSERT_TRUE(after.is_map()) << "decoded as usual after the drop";
}

// An image's header is read without its pixels: its size, or why the bytes
// are no image they could hold.
TEST(DecodeImage, AHeaderGivesTheSizeOrTheFault) {
    const std::string rgba = testsupport::read_file(decodetest::fixture("rgba.png"));
    const auto header = [](const std::string& bytes) {
        return kiln_assets_image_header_from_bytes(base::Bytes::of_string(bytes), 0, static_cast<long>(bytes.size()));
    };
    const Dynamic whole = header(rgba);
    EXPECT_EQ(whole.get("width"), Dynamic(3));
    EXPECT_EQ(whole.get("height"), Dynamic(2));
    EXPECT_FALSE(whole.has("reason"));
    EXPECT_EQ(header("GIF89a....").get("reason"), Dynamic("not a PNG image"));
    EXPECT_EQ(header(rgba.substr(0, rgba.size() - 20)).get("reason"),
              Dynamic("a pixel-data chunk runs past the end of the data"));
}

TEST(DecodeImage, FailuresAnswerNullWithTheReasonLogged) {
    LogCapture log(1);
    EXPECT_TRUE(kiln_assets_image_load_info(decodetest::fixture("no-such.png"), 4).is_null());
    EXPECT_TRUE(log.has("/ kiln / cannot open image file from " + decodetest::fixture("no-such.png")));

    // The game ships PNG images only: anything else is refused before the
    // image decoder sees it, whatever other format it is in. A 16-bit PNM
    // header once made the decoder write past its buffer.
    const std::string png = testsupport::read_file(decodetest::fixture("rgb.png"));
    struct NotPng {
        const char* name;
        std::string bytes;
    };
    const NotPng not_png[] = {
        {"junk", "this is not an image at all, not even close"},
        {"no bytes", ""},
        {"signature cut short", png.substr(0, 7)},
        {"signature damaged", "\x89PNG\r\n\x1a\r" + png.substr(8)},
        {"pnm without pixels", std::string("P5\0\0\0\0\0\0\0\0)N", 12)},
        {"pnm 16-bit overflow", testsupport::read_file(testsupport::fixture("fuzz/pnm16-overflow.pnm"))},
        {"tga", testsupport::read_file(testsupport::fixture("fuzz/image-zero-filled.tga"))},
    };
    for (const NotPng& c : not_png) {
        SCOPED_TRACE(c.name);
        auto bytes = base::Bytes::of_string(c.bytes);
        for (int bpp : {0, 3, 4})
            EXPECT_TRUE(
                kiln_assets_image_info_from_bytes(c.name, bytes, 0, static_cast<long>(c.bytes.size()), bpp).is_null());
        EXPECT_TRUE(
            log.has(std::string("/ kiln / image unable to be loaded by kiln: ") + c.name + " reason: not a PNG image"))
            << log.all();
    }
    const std::string pnm_file = testsupport::temp_dir() + "/overflow.png";
    testsupport::write_file(pnm_file, not_png[5].bytes);
    EXPECT_TRUE(kiln_assets_image_load_info(pnm_file, 4).is_null());
    EXPECT_TRUE(log.has("/ kiln / image unable to be loaded by kiln: " + pnm_file + " reason: not a PNG image"))
        << log.all();

    // Slices that leave the buffer, or are not slices at all, are refused before any decoding.
    auto garbage = base::Bytes::of_string(not_png[0].bytes);
    const long size = static_cast<long>(garbage->length());
    for (const auto& [offset, length] : std::vector<std::pair<Dynamic, Dynamic>>{
             {0, size + 1}, {size - 4, 5}, {-1, 4}, {0, -1}, {Dynamic(), 4}, {0, "4"}}) {
        EXPECT_TRUE(kiln_assets_image_info_from_bytes("slice", garbage, offset, length, 4).is_null());
    }
    EXPECT_TRUE(log.has("/ kiln / cannot open bytes from slice"));
    EXPECT_TRUE(kiln_assets_image_info_from_bytes("none", nullptr, 0, 0, 4).is_null());

    // A PNG header declaring no pixels is a failure, not an empty image.
    std::string flat = png;
    flat.replace(16, 4, std::string(4, '\0'));  // the width in the header chunk
    EXPECT_TRUE(kiln_assets_image_info_from_bytes("flat", flat, 0, static_cast<long>(flat.size()), 3).is_null());
    EXPECT_TRUE(log.has_prefix("/ kiln / image unable to be loaded by kiln: flat reason: ")) << log.all();

    // Channel counts the decoder cannot give are refused, not passed on.
    for (const Dynamic& bpp : {Dynamic(5), Dynamic(-1), Dynamic("4")})
        EXPECT_TRUE(kiln_assets_image_load_info(decodetest::fixture("rgb.png"), bpp).is_null()) << bpp.to_string();
}

TEST(DecodeImage, TruncatedImagesFailCleanly) {
    const std::string png = testsupport::read_file(decodetest::fixture("palette.png"));
    for (std::size_t cut = 0; cut < png.size(); cut += 7) {
        auto part = base::Bytes::of_string(png.substr(0, cut));
        EXPECT_TRUE(kiln_assets_image_info_from_bytes("cut", part, 0, static_cast<long>(cut), 4).is_null())
            << "cut at " << cut;
    }
}

}  // namespace
