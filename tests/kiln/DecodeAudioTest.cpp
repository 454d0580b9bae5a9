/*
 * Checks the native audio loaders for Ogg Vorbis, WAV and raw PCM against bytes known beforehand:
 * vorbisfile's own decoding for Ogg, hand-built chunks for WAV, and a generated pattern for PCM. A
 * load function turns a path, or a slice of a buffer, into an info record; the read and seek
 * functions of the same format then take that record and share one cursor behind it, so the order
 * of calls within a test matters. A start of -1 reads on from the cursor, while a start of zero or
 * more moves it first. Failure shows as a null record, or as false from a seek, and several tests
 * compare the count of live sources before and after to see that a failed open leaves none behind.
 */
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cstring>

#include "kiln/DecodeSupport.h"
#include "kiln/assets/decoders/Audio.h"
#include "support/Support.h"

using base::Dynamic;
using decodetest::LogCapture;
using namespace kiln::native;

namespace {

// Falls back to an empty array so callers can ask for a length or text without a null check. A
// length of 0 therefore doesn't tell an empty array from one that isn't there, which is why tests
// check is_map on the record first.
std::shared_ptr<base::Bytes> bytes_in(const Dynamic& record) {
    auto b = record.get("bytes").as<base::Bytes>();
    return b ? b : base::Bytes::alloc(0);
}
std::string text_in(const Dynamic& record) { return bytes_in(record)->to_string(); }

// --------------------------------------------------------------- Ogg Vorbis

struct Reference {
    std::string pcm;  // the whole stream as vorbisfile itself decodes it
    int channels = 0;
    long rate = 0;
    long bitrate = 0;
};

// Decodes the fixture straight through vorbisfile, the yardstick for ours.
const Reference& stereo_reference() {
    // Decoded once, on the first call, and then shared by the Ogg tests. If the fixture can't be
    // opened the result stays empty with 0 channels, which the channel assertion in the first Ogg
    // test catches.
    static const Reference ref = [] {
        Reference r;
        OggVorbis_File vf;
        if (ov_fopen(decodetest::fixture("stereo.ogg").c_str(), &vf) != 0) return r;
        // The info belongs to vf, so its values are copied out before ov_clear releases it.
        vorbis_info* info = ov_info(&vf, -1);
        r.channels = info->channels;
        r.rate = info->rate;
        r.bitrate = info->bitrate_nominal;
        char chunk[4096];
        int section = 0;
        // The arguments ask for little-endian, 2-byte, signed samples, the layout the loader's
        // output is compared with. One call may return less than the chunk holds, hence the loop;
        // 0 is the end of the stream, and a negative result reports a gap or bad data, which is
        // skipped without appending anything.
        for (long got; (got = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &section)) != 0;)
            if (got > 0) r.pcm.append(chunk, static_cast<std::size_t>(got));
        ov_clear(&vf);
        return r;
    }();
    return ref;
}

TEST(DecodeOgg, DecodesToTheSamePcmAsVorbisfile) {
    const Reference& ref = stereo_reference();
    ASSERT_EQ(ref.channels, 2);
    // A second of 44100 Hz stereo at 2 bytes a sample is 44100 * 2 * 2 = 176400 bytes. With 1.2
    // seconds, at least 211680 bytes, the later read of 8192 bytes from 176400 stays inside the
    // stream.
    ASSERT_GT(ref.pcm.size(), 176400u * 1.2);
    // With a null buffer the first argument is the path to read as well as the id. Passing true
    // decodes the whole stream into the record at once.
    const Dynamic info = kiln_assets_audio_load_info_ogg(decodetest::fixture("stereo.ogg"), true, nullptr, 0, 0);
    ASSERT_TRUE(info.is_map());
    EXPECT_EQ(info.get("id"), Dynamic(decodetest::fixture("stereo.ogg")));
    EXPECT_EQ(info.get("format"), Dynamic(1));
    const Dynamic data = info.get("data");
    EXPECT_EQ(data.get("channels"), Dynamic(2));
    EXPECT_EQ(data.get("rate"), Dynamic(44100));
    EXPECT_EQ(data.get("bitrate"), Dynamic(ref.bitrate));
    EXPECT_EQ(data.get("bits_per_sample"), Dynamic(16));
    // For Ogg, length is the size of the compressed file and length_pcm the size after decoding.
    EXPECT_EQ(data.get("length"), Dynamic(testsupport::read_file(decodetest::fixture("stereo.ogg")).size()));
    EXPECT_EQ(data.get("length_pcm"), Dynamic(ref.pcm.size()));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both PCM strings in full.
    EXPECT_TRUE(text_in(data) == ref.pcm);
}

TEST(DecodeOgg, PortionsAndSeeksFollowTheDecodedBytes) {
    const Reference& ref = stereo_reference();
    const Dynamic info = kiln_assets_audio_load_info_ogg(decodetest::fixture("stereo.ogg"), false, nullptr, 0, 0);
    ASSERT_TRUE(info.is_map());
    // Without loading, the record carries no samples, yet the decoded length is already known.
    EXPECT_EQ(bytes_in(info.get("data"))->length(), 0u);
    EXPECT_EQ(info.get("data").get("length_pcm"), Dynamic(ref.pcm.size()));

    // One second into the stereo stream is byte 176400, sample frame 44100.
    ASSERT_EQ(kiln_assets_audio_seek_bytes_ogg(info, 176400), Dynamic(true));
    Dynamic portion = kiln_assets_audio_read_bytes_ogg(info, -1, 8192);
    EXPECT_EQ(portion.get("complete"), Dynamic(false));
    EXPECT_TRUE(text_in(portion) == ref.pcm.substr(176400, 8192));

    portion = kiln_assets_audio_read_bytes_ogg(info, 4000, 1000);  // a start moves first
    EXPECT_TRUE(text_in(portion) == ref.pcm.substr(4000, 1000));

    // Reading exactly what is left is not yet the end; the read after it is.
    const long rest = static_cast<long>(ref.pcm.size()) - 5000;
    portion = kiln_assets_audio_read_bytes_ogg(info, -1, rest);
    // Ogg reports the end only when a read comes up short. The WAV and PCM readers differ: there
    // the read that reaches the last byte is already complete.
    EXPECT_EQ(portion.get("complete"), Dynamic(false));
    EXPECT_TRUE(text_in(portion) == ref.pcm.substr(5000));
    portion = kiln_assets_audio_read_bytes_ogg(info, -1, 4096);
    EXPECT_EQ(portion.get("complete"), Dynamic(true));
    EXPECT_EQ(bytes_in(portion)->length(), 0u);

    // An outsized request is only as long as what is there.
    portion = kiln_assets_audio_read_bytes_ogg(info, 0, Dynamic(std::int64_t{1} << 40));
    EXPECT_EQ(portion.get("complete"), Dynamic(true));
    EXPECT_EQ(bytes_in(portion)->length(), ref.pcm.size());
}

TEST(DecodeOgg, ASourceFromBytesOwnsItsShareOfThem) {
    const Reference& ref = stereo_reference();
    const std::string ogg = testsupport::read_file(decodetest::fixture("stereo.ogg"));
    // The stream sits between 16 leading bytes and 4 trailing ones, so it opens properly only if
    // the offset of 16 is honoured, and its length must come out as the slice's, not the buffer's.
    auto buffer = base::Bytes::of_string("0123456789abcdef" + ogg + "tail");
    Dynamic info = kiln_assets_audio_load_info_ogg("mem", false, buffer, 16, static_cast<long>(ogg.size()));
    ASSERT_TRUE(info.is_map());
    EXPECT_EQ(info.get("data").get("length"), Dynamic(ogg.size()));
    // The caller lets go of its array; the source still reads its own share of it.
    buffer.reset();
    Dynamic portion = kiln_assets_audio_read_bytes_ogg(info, 100000, 4096);
    EXPECT_TRUE(text_in(portion) == ref.pcm.substr(100000, 4096));

    // A caller that empties its array under a source gets no stale bytes, only an early end.
    auto shrinking = base::Bytes::of_string(ogg);
    Dynamic info2 = kiln_assets_audio_load_info_ogg("mem2", false, shrinking, 0, static_cast<long>(ogg.size()));
    ASSERT_TRUE(info2.is_map());
    // Clearing alone keeps the vector's capacity, so the old bytes could still sit in memory;
    // shrink_to_fit asks for that storage to be given up too.
    shrinking->vector().clear();
    shrinking->vector().shrink_to_fit();
    portion = kiln_assets_audio_read_bytes_ogg(info2, 0, 1 << 20);
    ASSERT_TRUE(portion.is_map());
    EXPECT_EQ(portion.get("complete"), Dynamic(true));
    EXPECT_LT(bytes_in(portion)->length(), ref.pcm.size());
}

TEST(DecodeOgg, BrokenInputFailsCleanly) {
    LogCapture log(1);
    // Taken before the failing opens so that a source left registered by one of them shows up as a
    // higher count.
    const std::size_t live = audio_source_count();
    EXPECT_TRUE(kiln_assets_audio_load_info_ogg(decodetest::fixture("missing.ogg"), true, nullptr, 0, 0).is_null());
    EXPECT_TRUE(log.has("/ kiln / cannot open ogg file from " + decodetest::fixture("missing.ogg")));
    EXPECT_TRUE(kiln_assets_audio_load_info_ogg("junk", true, std::string(5000, 'j'), 0, 5000).is_null());
    // -132 is vorbisfile's OV_ENOTVORBIS.
    EXPECT_TRUE(log.has("/ kiln / ogg file failed to open!? result:-132   code:not vorbis data ")) << log.all();
    EXPECT_EQ(audio_source_count(), live);

    // Every truncation either fails to open or decodes what is there, without a fault.
    const std::string ogg = testsupport::read_file(decodetest::fixture("stereo.ogg"));
    int opened = 0;
    // The first cut is 0, so an empty buffer is covered as well.
    for (std::size_t cut = 0; cut < ogg.size(); cut += 509) {
        const Dynamic info =
            kiln_assets_audio_load_info_ogg("cut", true, ogg.substr(0, cut), 0, static_cast<long>(cut));
        if (!info.is_map()) continue;
        ++opened;
        const Dynamic data = info.get("data");
        // The announced length must match the bytes really decoded from the shortened stream, and
        // those bytes must be a prefix of the full PCM.
        EXPECT_EQ(data.get("length_pcm"), Dynamic(bytes_in(data)->length())) << "cut at " << cut;
        EXPECT_TRUE(stereo_reference().pcm.starts_with(text_in(data))) << "cut at " << cut;
    }
    EXPECT_GT(opened, 0);  // cuts after the headers still decode what they hold

    // Damage inside the audio pages: the open refuses the stream, or the decoding stays within it.
    for (std::size_t at : {4100u, 6500u, 8300u}) {
        std::string damaged = ogg;
        // Overwrites up to 300 bytes in place; the minimum keeps the total length unchanged when
        // fewer remain after the offset. The offset itself must lie within the file, since replace
        // throws beyond the end, so a smaller fixture would need smaller offsets.
        damaged.replace(at, 300, std::min<std::size_t>(300, ogg.size() - at), 'x');
        const Dynamic info =
            kiln_assets_audio_load_info_ogg("damaged", false, damaged, 0, static_cast<long>(damaged.size()));
        if (!info.is_map()) continue;
        const Dynamic all = kiln_assets_audio_read_bytes_ogg(info, 0, info.get("data").get("length_pcm"));
        EXPECT_LE(bytes_in(all)->length(), stereo_reference().pcm.size()) << "damage at " << at;
        // The read before asked for the full announced length, so the cursor should have nothing
        // left after it, and one more read has to report the end.
        EXPECT_TRUE(kiln_assets_audio_read_bytes_ogg(info, -1, 4096).get("complete").as_bool()) << "damage at " << at;
    }
}

// --------------------------------------------------------------------- WAV

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The low half goes first, so 0x7FFFFFF0 becomes the bytes F0 FF FF 7F.
std::string le32(long v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>((v >> 16) & 0xFFFF)); }

// A chunk with its pad byte when the body is odd.
std::string chunk(const std::string& id, const std::string& body) {
    // The size field counts the body without its pad: "abc" declares 3 but takes up 4 bytes. The
    // pad is 0x7f rather than zero, so a parser that took it for data or for the start of the next
    // id would give a visibly wrong result.
    return id + le32(static_cast<long>(body.size())) + body + (body.size() % 2 ? std::string(1, '\x7f') : "");
}
// The RIFF size covers "WAVE" and the chunks but not the 8 bytes before them. A 24-byte fmt chunk
// and a 20-byte data chunk give a size of 48 in a file of 56 bytes.
std::string riff(const std::string& chunks) {
    return "RIFF" + le32(static_cast<long>(4 + chunks.size())) + "WAVE" + chunks;
}

// Builds the 16-byte basic body. For 2 channels at 16 bits the frame is 2 * 16 / 8 = 4 bytes, so
// 44100 Hz gives a byte rate of 176400.
std::string fmt_body(int format, int channels, long rate, int bits) {
    const int align = channels * bits / 8;
    return le16(format) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}
// The explicit length of 16 is needed because the literals contain zero bytes, at which a plain
// conversion would stop. The leading bytes hold the real format code: 1 for PCM here, 3 for float
// below.
const std::string pcm_guid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
const std::string float_guid("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
// The 22 counts what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of GUID. With the
// basic 16 bytes and the count itself the body is 40 bytes long.
std::string extensible(int channels, long rate, int bits, const std::string& guid) {
    return fmt_body(0xFFFE, channels, rate, bits) + le16(22) + le16(bits) + le32(3) + guid;
}

// Twelve distinct bytes, three stereo 16-bit frames, so a read from the wrong offset can't match
// by chance.
const std::string samples = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
const std::string stereo16 = fmt_body(1, 2, 44100, 16);

// Hands the file over as a string buffer; the id is only a label here, and it turns up again in
// the log messages.
Dynamic open_wav(const std::string& id, const std::string& file, bool load = true) {
    return kiln_assets_audio_load_info_wav(id, load, file, 0, static_cast<long>(file.size()));
}

TEST(DecodeWav, HeadersOfEveryUsualShapeOpen) {
    struct Case {
        const char* what;
        std::string file;
        std::string data;
    };
    // The data column is what the loader must return. In the odd-data case that is 7 bytes:
    // neither the pad nor the LIST chunk after it may be counted.
    const Case cases[] = {
        {"plain", riff(chunk("fmt ", stereo16) + chunk("data", samples)), samples},
        {"a chunk before fmt", riff(chunk("LIST", "INFOisft") + chunk("fmt ", stereo16) + chunk("data", samples)),
         samples},
        {"odd chunks padded",
         riff(chunk("junk", "abc") + chunk("fmt ", stereo16) + chunk("odd ", "x") + chunk("data", samples)), samples},
        {"18-byte fmt", riff(chunk("fmt ", stereo16 + le16(0)) + chunk("data", samples)), samples},
        {"40-byte extensible fmt", riff(chunk("fmt ", extensible(2, 44100, 16, pcm_guid)) + chunk("data", samples)),
         samples},
        {"odd data", riff(chunk("fmt ", stereo16) + chunk("data", samples.substr(0, 7)) + chunk("LIST", "zz")),
         samples.substr(0, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Dynamic info = open_wav(c.what, c.file);
        ASSERT_TRUE(info.is_map());
        EXPECT_EQ(info.get("format"), Dynamic(2));
        const Dynamic data = info.get("data");
        EXPECT_EQ(data.get("channels"), Dynamic(2));
        EXPECT_EQ(data.get("rate"), Dynamic(44100));
        EXPECT_EQ(data.get("bitrate"), Dynamic(176400));  // the byte rate, unchanged
        EXPECT_EQ(data.get("bits_per_sample"), Dynamic(16));
        // For WAV, length is the size of the data chunk, not of the file as with Ogg.
        EXPECT_EQ(data.get("length"), Dynamic(c.data.size()));
        EXPECT_EQ(data.get("length_pcm"), Dynamic(c.data.size()));
        EXPECT_EQ(text_in(data), c.data);
    }

    // A file as sox writes it: extensible 24-bit with a "fact" chunk.
    const Dynamic sox = kiln_assets_audio_load_info_wav(decodetest::fixture("extensible24.wav"), true, nullptr, 0, 0);
    ASSERT_TRUE(sox.is_map());
    EXPECT_EQ(sox.get("data").get("bits_per_sample"), Dynamic(24));
    EXPECT_EQ(sox.get("data").get("rate"), Dynamic(8000));
    EXPECT_EQ(sox.get("data").get("length_pcm"), Dynamic(240));
    // The samples start at 80: 12 bytes of RIFF header, 48 of fmt chunk, 12 of fact chunk and 8 of
    // data chunk header. Comparing with the rest of the file also means nothing may follow them.
    EXPECT_EQ(text_in(sox.get("data")), testsupport::read_file(decodetest::fixture("extensible24.wav")).substr(80));
}

TEST(DecodeWav, BadFilesFailWithTheirReason) {
    struct Case {
        const char* what;
        std::string file;
        std::string reason;
    };
    // The fmt chunk can fail by declaring too little (12 bytes) or by declaring 16 with only 10
    // there. An extensible header counts as PCM only through its GUID, so a float GUID or a body
    // too short to hold one is refused; the message then names the outer tag, 0xFFFE or 65534, not
    // the code inside the GUID.
    const Case cases[] = {
        {"not riff", "RIFX" + riff(chunk("fmt ", stereo16)).substr(4),
         "RIFF or WAVE header not found, is this a WAV file?"},
        {"short header", "RIFF\0\0", "RIFF or WAVE header not found, is this a WAV file?"},
        {"no fmt", riff(chunk("data", samples)), "Invalid WAV format!"},
        {"fmt too short", riff(chunk("fmt ", stereo16.substr(0, 12)) + chunk("data", samples)), "Invalid WAV format!"},
        {"fmt cut off", riff("fmt " + le32(16) + stereo16.substr(0, 10)), "Invalid WAV format!"},
        {"no data", riff(chunk("fmt ", stereo16) + chunk("LIST", "abcd")), "Invalid WAV data header"},
        {"float", riff(chunk("fmt ", fmt_body(3, 2, 44100, 32)) + chunk("data", samples)),
         "WAV data is not PCM (format 3), it cannot be played"},
        {"extensible float", riff(chunk("fmt ", extensible(2, 44100, 32, float_guid)) + chunk("data", samples)),
         "WAV data is not PCM (format 65534), it cannot be played"},
        {"extensible too short",
         riff(chunk("fmt ", le16(0xFFFE) + stereo16.substr(2) + le16(0)) + chunk("data", samples)),
         "WAV data is not PCM (format 65534), it cannot be played"},
    };
    LogCapture log(1);
    const std::size_t live = audio_source_count();
    for (const Case& c : cases) {
        EXPECT_TRUE(open_wav(c.what, c.file).is_null()) << c.what;
        EXPECT_TRUE(log.has(std::string("/ kiln / ") + c.what + " : " + c.reason)) << c.what << "\n" << log.all();
    }
    EXPECT_EQ(audio_source_count(), live);
    EXPECT_TRUE(kiln_assets_audio_load_info_wav(decodetest::fixture("missing.wav"), true, nullptr, 0, 0).is_null());
    EXPECT_TRUE(log.has("/ kiln / cannot open wav file from " + decodetest::fixture("missing.wav")));
}

TEST(DecodeWav, TruncatedFilesNeverReadPastWhatIsThere) {
    const std::string full = riff(chunk("LIST", "abc") + chunk("fmt ", stereo16) + chunk("data", samples));
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Dynamic info = open_wav("cut", full.substr(0, cut));
        if (!info.is_map()) continue;
        // Only a cut inside the samples opens, with the samples that are left.
        const std::size_t data_start = full.size() - samples.size();
        ASSERT_GE(cut, data_start);
        EXPECT_EQ(info.get("data").get("length_pcm"), Dynamic(cut - data_start));
        EXPECT_EQ(text_in(info.get("data")), samples.substr(0, cut - data_start));
    }
    // A declared size far beyond the file is bounded by the file.
    const Dynamic huge = open_wav("huge", riff(chunk("fmt ", stereo16)) + "data" + le32(0x7FFFFFF0) + "abcd");
    ASSERT_TRUE(huge.is_map());
    EXPECT_EQ(huge.get("data").get("length_pcm"), Dynamic(4));
}

TEST(DecodeWav, PortionsAndSeeksStayInsideTheDataChunk) {
    // The chunk after the samples would show up in the output if a read ran past the end of the
    // data.
    const Dynamic info =
        open_wav("portions", riff(chunk("fmt ", stereo16) + chunk("data", samples) + chunk("LIST", "trailer!")), false);
    ASSERT_TRUE(info.is_map());
    EXPECT_EQ(bytes_in(info.get("data"))->length(), 0u);
    struct Step {
        long start, length;
        std::string bytes;
        bool complete;
    };
    // The steps depend on their order, since -1 goes on from where the last one stopped: the
    // cursor runs 0, 5, 10, 12. Reading 8 from 4 ends exactly at 12 and is complete, a start of 20
    // lies past the end and yields an empty, complete portion, and a zero-length read at 0 is not
    // complete because samples remain.
    const Step steps[] = {
        {-1, 5, samples.substr(0, 5), false},
        {-1, 5, samples.substr(5, 5), false},
        {-1, 5, samples.substr(10), true},
        {-1, 5, "", true},
        {4, 8, samples.substr(4), true},
        {20, 4, "", true},
        {0, 0, "", false},
    };
    for (const Step& s : steps) {
        const Dynamic portion = kiln_assets_audio_read_bytes_wav(info, s.start, s.length);
        ASSERT_TRUE(portion.is_map());
        EXPECT_EQ(text_in(portion), s.bytes) << s.start << " " << s.length;
        EXPECT_EQ(portion.get("complete"), Dynamic(s.complete)) << s.start << " " << s.length;
    }
    EXPECT_EQ(kiln_assets_audio_seek_bytes_wav(info, 9), Dynamic(true));
    EXPECT_EQ(text_in(kiln_assets_audio_read_bytes_wav(info, -1, 2)), samples.substr(9, 2));
    EXPECT_EQ(kiln_assets_audio_seek_bytes_wav(info, -3), Dynamic(false));
    // Only -1 means "go on from the cursor"; -2 as a start is refused with null, and so is a
    // negative length.
    EXPECT_TRUE(kiln_assets_audio_read_bytes_wav(info, -2, 2).is_null());
    EXPECT_TRUE(kiln_assets_audio_read_bytes_wav(info, 0, -1).is_null());
}

// ----------------------------------------------------------------- raw PCM

TEST(DecodePcm, PortionsFollowTheTable) {
    std::string raw(1000, '\0');
    // The cast wraps the values, and as 7 shares no factor with 256 they repeat only after 256
    // bytes. Portions starting at 0, 400 and 800 thus begin with different bytes.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char>(i * 7);
    const std::string path = testsupport::temp_dir() + "/tone.pcm";
    testsupport::write_file(path, raw);

    const Dynamic info = kiln_assets_audio_load_info_pcm(path, false, nullptr, 0, 0);
    ASSERT_TRUE(info.is_map());
    EXPECT_EQ(info.get("format"), Dynamic(3));
    const Dynamic data = info.get("data");
    // Raw PCM has no header to read these from, so they are fixed values; the bitrate is again a
    // byte rate, 44100 * 2 = 88200.
    EXPECT_EQ(data.get("channels"), Dynamic(1));
    EXPECT_EQ(data.get("rate"), Dynamic(44100));
    EXPECT_EQ(data.get("bitrate"), Dynamic(88200));
    EXPECT_EQ(data.get("bits_per_sample"), Dynamic(16));
    EXPECT_EQ(data.get("length"), Dynamic(1000));
    EXPECT_EQ(data.get("length_pcm"), Dynamic(1000));
    EXPECT_EQ(bytes_in(data)->length(), 0u);

    // Reads of 400 split the 1000 bytes into 400, 400 and 200. The short one is already complete,
    // and reading again at the end gives an empty portion that is complete too.
    const std::pair<std::size_t, bool> table[] = {{400, false}, {400, false}, {200, true}, {0, true}};
    std::size_t at = 0;
    for (const auto& [size, complete] : table) {
        const Dynamic portion = kiln_assets_audio_read_bytes_pcm(info, -1, 400);
        EXPECT_EQ(text_in(portion), raw.substr(at, size));
        EXPECT_EQ(portion.get("complete"), Dynamic(complete));
        at += size;
    }
    EXPECT_EQ(kiln_assets_audio_seek_bytes_pcm(info, 10), Dynamic(true));
    EXPECT_EQ(text_in(kiln_assets_audio_read_bytes_pcm(info, -1, 6)), raw.substr(10, 6));
    // Only 100 bytes remain after 900, so the request for 400 is cut down to them.
    EXPECT_EQ(text_in(kiln_assets_audio_read_bytes_pcm(info, 900, 400)), raw.substr(900));

    const Dynamic whole = kiln_assets_audio_load_info_pcm("mem", true, base::Bytes::of_string(raw), 100, 50);
    ASSERT_TRUE(whole.is_map());
    EXPECT_EQ(text_in(whole.get("data")), raw.substr(100, 50));
    // The length is that of the slice, not of the 1000-byte buffer behind it.
    EXPECT_EQ(whole.get("data").get("length"), Dynamic(50));
}

TEST(DecodePcm, HandlesAndArgumentsAreChecked) {
    LogCapture log(1);
    const Dynamic pcm = kiln_assets_audio_load_info_pcm("pcm", false, std::string("abcd"), 0, 4);
    const Dynamic wav = open_wav("wav", riff(chunk("fmt ", stereo16) + chunk("data", samples)), false);
    ASSERT_TRUE(pcm.is_map() && wav.is_map());
    // A handle works only with the functions of its own format.
    EXPECT_TRUE(kiln_assets_audio_read_bytes_wav(pcm, 0, 4).is_null());
    EXPECT_TRUE(kiln_assets_audio_read_bytes_ogg(wav, 0, 4).is_null());
    EXPECT_EQ(kiln_assets_audio_seek_bytes_pcm(wav, 0), Dynamic(false));
    // Covers a record without a handle, the handles 0 and 987654, which must match no open source,
    // and values that aren't records. A read answers these with null and a seek with false.
    for (const Dynamic& info : {Dynamic::map(), Dynamic::map({{"handle", 0}}), Dynamic::map({{"handle", 987654}}),
                                Dynamic(nullptr), Dynamic("handle")}) {
        EXPECT_TRUE(kiln_assets_audio_read_bytes_pcm(info, 0, 4).is_null()) << info.to_string();
        EXPECT_EQ(kiln_assets_audio_seek_bytes_pcm(info, 0), Dynamic(false)) << info.to_string();
    }
    // Slices outside their buffer open nothing.
    const std::size_t live = audio_source_count();
    // Offset 2 plus length 3 reaches 5 in a 4-byte buffer. The next two lines try a negative
    // offset and a number where a buffer belongs.
    EXPECT_TRUE(kiln_assets_audio_load_info_pcm("out", true, std::string("abcd"), 2, 3).is_null());
    EXPECT_TRUE(kiln_assets_audio_load_info_pcm("neg", true, base::Bytes::alloc(8), -1, 4).is_null());
    EXPECT_TRUE(kiln_assets_audio_load_info_wav("num", true, 42, 0, 4).is_null());
    EXPECT_TRUE(log.has("/ kiln / cannot open pcm file from out"));
    EXPECT_EQ(audio_source_count(), live);
}

}  // namespace
