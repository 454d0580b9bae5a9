/*
 * Opens Ogg Vorbis, WAV and raw PCM sources from a file or from bytes, keeps them open in one
 * table and serves their samples in portions. An open fills an AudioSource, stores it and returns
 * a record with its handle; reads and seeks use that handle to find the source again. Each source
 * has a single position, which reads and seeks both move, and a start of -1 continues from it.
 * Positions are bytes of sample data, which the Ogg code converts to frames. Failures give null or
 * false, and a source stays open until it is released.
 */
#include "kiln/native/Audio.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "kiln/native/Log.h"
#include "kiln/native/decoders/Handles.h"
#include "kiln/native/decoders/Streams.h"

namespace kiln::native {

namespace {

using decoders::integer_arg;
using decoders::RWPtr;

// The numbers go out in the "format" field of the returned record, so changing them changes what
// callers see.
enum Format { format_ogg = 1, format_wav = 2, format_pcm = 3 };

// One open source with its stream and measurements. The Vorbis decoder keeps this object's address
// for its callbacks, so it must not move once opened; it is therefore not copyable and is held by
// pointer.
struct AudioSource {
    Format format;
    // Null when nothing could be opened, and again after the Ogg close callback has run. The
    // callbacks test for this.
    RWPtr rw;
    std::string name;

    int channels = 0;
    long rate = 0;
    long bitrate = 0;  // ogg: nominal bits per second; wav and pcm: bytes per second
    // Fixed at 16 for Ogg and raw PCM; for WAV it is what the header says.
    int bits_per_sample = 0;
    std::int64_t data_start = 0;  // wav and pcm: stream position of the first sample byte
    // The size of the whole compressed stream for Ogg, the number of data bytes for WAV and PCM.
    std::int64_t length = 0;
    // The number of sample bytes a reader can get. Reads are bounded by it, so it has to be final
    // before the first read.
    std::int64_t length_pcm = 0;

    // Ogg Vorbis only.
    OggVorbis_File vf{};
    // Set once the decoder has accepted the stream. The destructor body runs before the members
    // are destroyed, so rw still exists when ov_clear calls the close callback.
    bool vf_open = false;
    std::int64_t start_offset = 0;

    AudioSource(Format f, std::string n) : format(f), name(std::move(n)) {}
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() {
        // Clearing the decoder closes the stream through its close callback.
        if (vf_open) ov_clear(&vf);
    }
};

// One table for all three formats, created on first use; source_of checks that a handle belongs to
// the format asked for.
decoders::HandleTable<AudioSource>& sources() {
    static decoders::HandleTable<AudioSource> table;
    return table;
}

const char* format_name(Format f) { return f == format_ogg ? "ogg" : f == format_wav ? "wav" : "pcm"; }

// ---------------------------------------------------------------- Ogg Vorbis

size_t kiln_ogg_read_cb(void* ptr, size_t size, size_t nmemb, void* user) {
    auto* src = static_cast<AudioSource*>(user);
    // A missing stream reads as no items, which leaves the decoder without data instead of using a
    // null pointer.
    return src->rw ? SDL_RWread(src->rw.get(), ptr, size, nmemb) : 0;
}

int kiln_ogg_seek_cb(void* user, ogg_int64_t offset, int whence) {
    auto* src = static_cast<AudioSource*>(user);
    // SDL returns the new position while the decoder expects 0 for success, so the result is
    // mapped and not passed through.
    if (!src->rw) return -1;
    // The decoder's origins 0, 1, 2 are SDL's set, current and end.
    return SDL_RWseek(src->rw.get(), offset, whence) < 0 ? -1 : 0;
}

int kiln_ogg_close_cb(void* user) {
    auto* src = static_cast<AudioSource*>(user);
    kiln_log(2, "/ kiln / ogg closing the file source for %s", src->name.c_str());
    // Dropping the stream here makes the other callbacks take their null branch if they are called
    // afterwards.
    src->rw.reset();
    return 0;
}

long kiln_ogg_tell_cb(void* user) {
    auto* src = static_cast<AudioSource*>(user);
    if (!src->rw) return -1;
    const Sint64 at = SDL_RWtell(src->rw.get());
    return at < 0 ? -1 : static_cast<long>(at - src->start_offset);
}

const char* kiln_ogg_error_text(int code) {
    switch (code) {
        case OV_EVERSION: return "vorbis version mismatch";
        case OV_EBADHEADER: return "invalid vorbis header";
        case OV_ENOTVORBIS: return "not vorbis data";
        case OV_EFAULT: return "internal logic fault (bug or heap/stack corruption.";
        case OV_EREAD: return "failed to read from media";
        default: return "unknown ogg error";
    }
}

// Names for the codes ov_pcm_seek can return. An unlisted code gives null, and the caller then
// logs nothing, though the seek still counts as failed.
const char* ogg_seek_error_name(int code) {
    switch (code) {
        case OV_ENOSEEK: return "OV_ENOSEEK";
        case OV_EBADLINK: return "OV_EBADLINK";
        case OV_EINVAL: return "OV_EINVAL";
        case OV_EFAULT: return "OV_EFAULT";
        case OV_EREAD: return "OV_EREAD";
        default: return nullptr;
    }
}

bool kiln_audio_ogg_seek(AudioSource& src, std::int64_t position) {
    kiln_log(3, "/ kiln / seeking in %s ogg source to %lld/%lld (%f)", src.name.c_str(),
             static_cast<long long>(position), static_cast<long long>(src.length_pcm),
             src.length_pcm > 0 ? static_cast<double>(position) / static_cast<double>(src.length_pcm) : 0.0);
    // Besides refusing an unusable source, this keeps the division below from dividing by zero.
    if (src.channels <= 0) return false;
    // A frame is one 16-bit sample per channel, and a position inside a frame rounds down. In
    // stereo, byte 1001 / 4 gives frame 250, which starts at byte 1000. A frame past the end is
    // refused by the decoder, so the seek returns false.
    const int result = ov_pcm_seek(&src.vf, position / (src.channels * 2));
    if (result == 0) return true;
    if (const char* name = ogg_seek_error_name(result)) kiln_log(1, "/ kiln / audio / ogg seek error %s", name);
    return false;
}

// Decodes up to `length` bytes from `start` (-1: from where the decoder is).
// `complete` is set exactly when the decoder reported the end of the stream.
std::vector<std::uint8_t> kiln_audio_ogg_read(AudioSource& src, std::int64_t start, std::int64_t length,
                                              bool& complete) {
    if (start != -1) kiln_audio_ogg_seek(src, start);
    std::vector<std::uint8_t> out;
    complete = false;
    // The record promises length_pcm bytes; a corrupt stream whose positions
    // disagree with its samples could decode more, so that is where reading
    // stops: a buffer sized from the record is never overrun.
    const ogg_int64_t frame = ov_pcm_tell(&src.vf);
    // The decoder's frame becomes a byte position: in stereo, frame 2500 is byte 10000, which
    // leaves 30000 of a length_pcm of 40000. A product too large for 64 bits counts as the end,
    // and a negative tell counts as 0.
    std::int64_t at = 0;
    if (frame > 0 && __builtin_mul_overflow(static_cast<std::int64_t>(frame), std::int64_t{src.channels} * 2, &at))
        at = src.length_pcm;
    const std::int64_t left = std::max<std::int64_t>(src.length_pcm - at, 0);
    if (left == 0) {
        // A request for zero bytes is no evidence of the end, so it does not report completion.
        complete = length > 0;
        return out;
    }
    // Asking past the promised end ends the stream there, as the decoder's own end would.
    const bool past_end = length > left;
    // Cut down only after past_end is taken, since the original request is needed for that
    // comparison.
    length = std::min(length, left);
    // The buffer grows with what is decoded, so an outsized request (or a
    // forged length_pcm) costs nothing up front.
    out.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, std::int64_t{1} << 20)));
    std::int64_t total = 0;
    // Counts the holes over the whole call: up to 64 are skipped, the next one ends the read.
    int broken = 0;
    while (total < length) {
        const int want = static_cast<int>(std::min<std::int64_t>(length - total, 4096));
        // Makes room for one more step. The unused part is cut off after the loop, or reused when
        // a step yields less than wanted.
        out.resize(static_cast<std::size_t>(total + want));
        int section = 0;
        // Asks for little-endian (0), two-byte (2), signed (1) samples, which is where the factor
        // 2 in the frame sizes comes from. One call may return less than wanted without being at
        // the end, hence the loop.
        const long got = ov_read(&src.vf, reinterpret_cast<char*>(out.data() + total), want, 0, 2, 1, &section);
        if (got == 0) {
            complete = true;
            break;
        }
        if (got < 0) {
            // A hole in the data: skip it and decode on. Anything else means the
            // stream cannot go on; end it rather than spin on the same error.
            kiln_log(1, "/ kiln / ogg decode error %ld in %s", got, src.name.c_str());
            if (got != OV_HOLE || ++broken > 64) {
                complete = true;
                break;
            }
            // total has not moved, so the next step decodes into the same place and the hole
            // leaves no gap in the output.
            continue;
        }
        total += std::min<long>(got, want);
    }
    // With 1000 bytes left, a request for 4096 returns 1000 and is complete. A request for exactly
    // 1000 is not; the next read then returns no bytes and reports completion.
    if (past_end && total == length) complete = true;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

// Opens the decoder, measures the stream and rewinds it. On false the caller discards src, whose
// destructor clears the decoder if it had been opened.
bool kiln_audio_ogg_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer) {
    if (!src.rw) {
        kiln_log(1, "/ kiln / cannot open ogg file from %s", src.name.c_str());
        return false;
    }
    src.length = decoders::rw_measure(src.rw.get());
    if (src.length < 0) {
        kiln_log(1, "/ kiln / cannot open ogg file from %s", src.name.c_str());
        return false;
    }
    const ov_callbacks callbacks{kiln_ogg_read_cb, kiln_ogg_seek_cb, kiln_ogg_close_cb, kiln_ogg_tell_cb};
    // The source itself is the user pointer that the four callbacks receive.
    const int result = ov_open_callbacks(&src, &src.vf, nullptr, 0, callbacks);
    if (result < 0) {
        // A failed open leaves the stream to us.
        kiln_log(1, "/ kiln / %s result:%d   code:%s \n", "ogg file failed to open!?", result,
                 kiln_ogg_error_text(result));
        src.rw.reset();
        return false;
    }
    // Set before the checks below, so that their early returns still get the decoder cleared.
    src.vf_open = true;
    vorbis_info* info = ov_info(&src.vf, -1);
    vorbis_comment* comments = ov_comment(&src.vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&src.vf, -1);
    // A negative total is an error code and is carried on as the result. Otherwise the seek to 0
    // shows that the stream can be repositioned, and puts reading at its start.
    const int rewound = frames < 0 ? static_cast<int>(frames) : ov_pcm_seek(&src.vf, 0);
    if (!info || info->channels <= 0 || rewound != 0) {
        kiln_log(1, "/ kiln / ogg source %s cannot be measured or rewound (%d)", src.name.c_str(), rewound);
        return false;
    }
    src.channels = info->channels;
    src.rate = info->rate;
    src.bitrate = info->bitrate_nominal;
    // Matches the two-byte samples requested from ov_read, whatever the stream was encoded from.
    src.bits_per_sample = 16;
    // A forged final position can claim more samples than any count can hold.
    if (__builtin_mul_overflow(static_cast<std::int64_t>(frames), std::int64_t{src.channels} * 2, &src.length_pcm)) {
        kiln_log(1, "/ kiln / ogg source %s cannot be measured or rewound (%d)", src.name.c_str(), OV_EINVAL);
        return false;
    }

    kiln_log(3, "/ kiln /       version         %d \n", info->version);
    kiln_log(3, "/ kiln /       channels        %d \n", info->channels);
    kiln_log(3, "/ kiln /       rate (hz)       %lu \n", static_cast<unsigned long>(info->rate));
    kiln_log(3, "/ kiln /       bitrate         %lu \n", static_cast<unsigned long>(info->bitrate_nominal));
    kiln_log(3, "/ kiln /       bitrate upper   %lu \n", static_cast<unsigned long>(info->bitrate_upper));
    kiln_log(3, "/ kiln /       bitrate lower   %lu \n", static_cast<unsigned long>(info->bitrate_lower));
    kiln_log(3, "/ kiln /       bitrate window  %lu \n", static_cast<unsigned long>(info->bitrate_window));
    kiln_log(3, "/ kiln /       vendor          %s \n", comments && comments->vendor ? comments->vendor : "");
    kiln_log(3, "/ kiln /       length          %lld \n", static_cast<long long>(src.length));
    kiln_log(3, "/ kiln /       uncompressed    %lld \n", static_cast<long long>(src.length_pcm));
    kiln_log(3, "/ kiln /       comments:\n");
    if (comments)
        for (int i = 0; i < comments->comments; ++i)
            kiln_log(3, "/ kiln /           %s\n", comments->user_comments[i] ? comments->user_comments[i] : "");

    if (load) {
        bool complete = false;
        // Loading leaves the decoder where reading stopped, so a later read that wants the
        // beginning must pass 0 and not -1.
        buffer = kiln_audio_ogg_read(src, 0, src.length_pcm, complete);
    }
    return true;
}

// ------------------------------------------------------- WAV and raw PCM

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Lowest byte first: 44 AC 00 00 in hex is 68 + 172 * 256 = 44100. Each byte is widened before its
// shift, so the top one cannot run into a sign bit.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads exactly `n` bytes at stream position `at`.
bool read_at(SDL_RWops* rw, std::int64_t at, std::uint8_t* out, std::size_t n) {
    // The bytes are read as one object, so a short read fails. On success the stream stands right
    // behind them, which wav_parse relies on to read the body of "fmt ".
    return SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, out, n, 1) == 1;
}

// The position of the chunk after the one at `at` with body size `size`;
// bodies of odd size are followed by one pad byte.
std::int64_t next_chunk(std::int64_t at, std::uint32_t size) {
    // The 8 is the chunk's own header. From position 12, size 16 leads to 36, and size 17 leads to
    // 38 because of the pad byte. The sum is made in 64 bits so a huge size cannot wrap back.
    return at + 8 + static_cast<std::int64_t>(size) + (size & 1u);
}

constexpr std::uint16_t wave_format_pcm = 1;
constexpr std::uint16_t wave_format_extensible = 0xFFFE;
// The sub-format of an extensible header that means PCM.
constexpr std::uint8_t pcm_subformat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Finds and checks the "fmt " and "data" chunks; the failure reason in `reason`.
bool wav_parse(AudioSource& src, std::string& reason) {
    SDL_RWops* rw = src.rw.get();
    std::uint8_t header[12];
    // Bytes 4 to 7 hold the declared file size, which is not looked at; the real size is measured
    // in stored_finish.
    if (!read_at(rw, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        reason = "RIFF or WAVE header not found, is this a WAV file?";
        return false;
    }
    std::int64_t at = 12;
    std::uint8_t chunk[8];
    // Zeroed because a short "fmt " body fills only its first bytes.
    std::uint8_t fmt[40] = {};
    std::uint32_t fmt_size = 0;
    // Skips other chunks until "fmt " turns up. Each turn moves at least 8 bytes forward, so
    // without one the loop ends when a header can no longer be read.
    for (;;) {
        if (!read_at(rw, at, chunk, sizeof chunk)) {
            reason = "Invalid WAV format!";
            return false;
        }
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt_size = size;
            // The fields used below reach up to byte 16, so a smaller body is refused; more than
            // 40 bytes are of no use and stay unread.
            if (size < 16 || SDL_RWread(rw, fmt, std::min<std::size_t>(size, sizeof fmt), 1) != 1) {
                reason = "Invalid WAV format!";
                return false;
            }
            // Advances by the declared size and not by the bytes read, so a body longer than the
            // buffer is still stepped over in full.
            at = next_chunk(at, size);
            break;
        }
        at = next_chunk(at, size);
    }
    const std::uint16_t audio_format = le16(fmt);
    // An extensible header names its real format in the 16 bytes from offset 24, so it must be at
    // least 40 bytes long before they mean anything.
    const bool pcm = audio_format == wave_format_pcm ||
                     (audio_format == wave_format_extensible && fmt_size >= 40 &&
                      std::memcmp(fmt + 24, pcm_subformat, sizeof pcm_subformat) == 0);
    if (!pcm) {
        reason = "WAV data is not PCM (format " + std::to_string(audio_format) + "), it cannot be played";
        return false;
    }
    src.channels = le16(fmt + 2);
    src.rate = static_cast<long>(le32(fmt + 4));
    // The header's bytes per second, not bits as for Ogg.
    src.bitrate = static_cast<long>(le32(fmt + 8));
    src.bits_per_sample = le16(fmt + 14);
    // The search goes on behind "fmt ", so a "data" chunk placed before it is not found.
    for (;;) {
        if (!read_at(rw, at, chunk, sizeof chunk)) {
            reason = "Invalid WAV data header";
            return false;
        }
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            // In a plain file "fmt " starts at 12 with 16 bytes, "data" follows at 36, and the
            // samples begin at 44.
            src.data_start = at + 8;
            // Still only a declared size; stored_finish lowers it if the file holds less.
            src.length = src.length_pcm = size;
            return true;
        }
        at = next_chunk(at, size);
    }
}

// The stream position `offset` (>= 0) bytes into the data. An offset past the
// data's end stops there: nothing is read beyond it either way, and the sum
// cannot overflow however large a position the caller asks for.
std::int64_t data_position(const AudioSource& src, std::int64_t offset) {
    return src.data_start + std::min(offset, src.length_pcm);
}

// Reads up to `length` bytes of the data from `start` (-1: from the current
// position); shared by WAV and raw PCM, whose data are the stored bytes.
std::vector<std::uint8_t> stored_read(AudioSource& src, std::int64_t start, std::int64_t length, bool& complete) {
    const char* kind = format_name(src.format);
    SDL_RWops* rw = src.rw.get();
    if (start != -1) {
        kiln_log(3, "/ kiln / %s / start was %lld, skipping there first", kind, static_cast<long long>(start));
        if (src.format == format_wav)
            kiln_log(3, "/ kiln / wav jumping to %lld+%lld/%lld", static_cast<long long>(src.data_start),
                     static_cast<long long>(start), static_cast<long long>(src.length_pcm));
        SDL_RWseek(rw, data_position(src, start), RW_SEEK_SET);
    }
    std::vector<std::uint8_t> out;
    // The stream is its own cursor, so the position is asked for and not remembered. If that
    // fails, the read reports completion so that a caller reading on until then stops.
    const Sint64 position = SDL_RWtell(rw);
    if (position < 0) {
        complete = true;
        return out;
    }
    // With data from 44, 1000 bytes long, and the stream at 844, 200 bytes remain; a request for
    // 500 then returns those 200 and is complete. Chunks after the data are never returned as
    // samples.
    const std::int64_t remaining = src.data_start + src.length_pcm - position;
    const std::int64_t n = std::min(length, remaining);
    if (n <= 0) {
        // At the end this is true even for a request of zero bytes; before the end, such a request
        // is not complete.
        complete = length >= remaining;
        return out;
    }
    kiln_log(2, "/ kiln / %s / reading %lld bytes from %lld", kind, static_cast<long long>(n),
             static_cast<long long>(start));
    out.resize(static_cast<std::size_t>(n));
    // An item size of 1 makes the result a byte count, so a short read keeps what did arrive.
    const std::size_t got = SDL_RWread(rw, out.data(), 1, out.size());
    out.resize(got);
    // Unlike the Ogg read, asking for exactly the remaining bytes already reports completion. A
    // short read also counts as the end.
    complete = length >= remaining || got < static_cast<std::size_t>(n);
    kiln_log(2, "/ kiln / %s / total read %lld bytes, complete? %d", kind, static_cast<long long>(got),
             complete ? 1 : 0);
    return out;
}

// A position past the end is brought back to the end and succeeds, where the Ogg seek would return
// false. seek_source has already refused negative positions.
bool stored_seek(AudioSource& src, std::int64_t position) {
    if (src.format == format_wav)
        kiln_log(3, "/ kiln / wav jumping to %lld+%lld/%lld", static_cast<long long>(src.data_start),
                 static_cast<long long>(position), static_cast<long long>(src.length_pcm));
    return SDL_RWseek(src.rw.get(), data_position(src, position), RW_SEEK_SET) >= 0;
}

// Common tail of the WAV and raw PCM opens: the size actually present bounds
// the data (a declared size is no promise), then the source waits at its start.
bool stored_finish(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer) {
    const std::int64_t size = decoders::rw_measure(src.rw.get());
    // The seek comes after measuring, so that a first read with -1 starts at the first sample.
    if (size < 0 || SDL_RWseek(src.rw.get(), src.data_start, RW_SEEK_SET) != src.data_start) {
        kiln_log(1, "/ kiln / %s : %s\n", src.name.c_str(), "cannot measure or seek the source");
        return false;
    }
    // A file of 544 bytes with data from 44 holds 500, so a declared 1000 is lowered to 500. A
    // start beyond the file's end leaves 0.
    const std::int64_t present = std::max<std::int64_t>(size - src.data_start, 0);
    if (src.length_pcm > present) {
        kiln_log(2, "/ kiln / %s / %s holds %lld of its %lld data bytes", format_name(src.format), src.name.c_str(),
                 static_cast<long long>(present), static_cast<long long>(src.length_pcm));
        src.length = src.length_pcm = present;
    }
    if (load) {
        bool complete = false;
        // The stream was placed at the data just above, so -1 reads from there without another
        // seek.
        buffer = stored_read(src, -1, src.length_pcm, complete);
    }
    return true;
}

bool kiln_audio_wav_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer) {
    if (!src.rw) {
        kiln_log(1, "/ kiln / cannot open wav file from %s", src.name.c_str());
        return false;
    }
    std::string reason;
    if (!wav_parse(src, reason)) {
        kiln_log(1, "/ kiln / %s : %s\n", src.name.c_str(), reason.c_str());
        return false;
    }
    return stored_finish(src, load, buffer);
}

// Raw PCM has no header to describe it, so the format is fixed: mono, 16 bits, 44100 samples a
// second, which makes 44100 * 2 = 88200 bytes a second.
bool kiln_audio_pcm_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer) {
    if (!src.rw) {
        kiln_log(1, "/ kiln / cannot open pcm file from %s", src.name.c_str());
        return false;
    }
    // A failed measurement is not caught here; stored_finish measures again and refuses the
    // source.
    src.length = src.length_pcm = decoders::rw_measure(src.rw.get());
    src.channels = 1;
    src.rate = 44100;
    src.bitrate = 88200;
    src.bits_per_sample = 16;
    src.data_start = 0;
    return stored_finish(src, load, buffer);
}

// ---------------------------------------------------------- entry points

Dynamic open_source(Format format, const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                    const Dynamic& offset, const Dynamic& length) {
    const std::string name = id.is_string() ? id.as_string() : id.to_string();
    // Allocated first so that its address stays the same from the decoder's opening until release,
    // and so that a failed open closes everything on return.
    auto src = std::make_unique<AudioSource>(format, name);
    if (bytes.is_nothing()) {
        // Without bytes the id is the path, and an id that is not a text opens nothing. The stream
        // is then null, as it is for an unusable byte range, and the format's open function logs
        // and refuses it.
        if (id.is_string()) src->rw = decoders::rw_from_file(name, "rb");
    } else if (auto slice = decoders::byte_slice(bytes, offset, length)) {
        src->rw = decoders::rw_from_shared(slice->bytes, slice->offset, slice->length);
    }
    // Anything but a true boolean means no loading; the record then carries empty bytes and the
    // samples are read in portions.
    const bool whole = load.is_bool() && load.as_bool();
    std::vector<std::uint8_t> buffer;
    bool ok = false;
    switch (format) {
        case format_ogg: ok = kiln_audio_ogg_open(*src, whole, buffer); break;
        case format_wav: ok = kiln_audio_wav_open(*src, whole, buffer); break;
        case format_pcm: ok = kiln_audio_pcm_open(*src, whole, buffer); break;
    }
    if (!ok) return nullptr;
    // Built before the source moves into the table, because src is null afterwards.
    Dynamic data = Dynamic::map({{"channels", src->channels},
                                 {"rate", src->rate},
                                 {"bitrate", src->bitrate},
                                 {"bits_per_sample", src->bits_per_sample},
                                 {"bytes", base::Bytes::of(std::move(buffer))},
                                 {"length", src->length},
                                 {"length_pcm", src->length_pcm}});
    const std::int64_t handle = sources().add(std::move(src));
    return Dynamic::map({{"id", id}, {"format", static_cast<int>(format)}, {"handle", handle}, {"data", data}});
}

AudioSource* source_of(const Dynamic& info, Format format) {
    AudioSource* src = sources().find(info.get("handle"));
    // A handle of another format is treated like an unknown one, so an Ogg read never touches a
    // source without an open decoder.
    return src && src->format == format ? src : nullptr;
}

Dynamic read_portion(Format format, const Dynamic& info, const Dynamic& start, const Dynamic& length) {
    AudioSource* src = source_of(info, format);
    if (!src) return nullptr;
    const auto from = integer_arg(start);
    const auto count = integer_arg(length);
    // -1 is the one negative start allowed, meaning the current position. Arguments that are not
    // usable integers are logged and give null, while an unknown handle gives null without a log
    // line.
    if (!from || !count || *from < -1 || *count < 0) {
        kiln_log(1, "/ kiln / %s / cannot read %s bytes from %s", format_name(format), length.to_string().c_str(),
                 start.to_string().c_str());
        return nullptr;
    }
    bool complete = false;
    std::vector<std::uint8_t> out = format == format_ogg ? kiln_audio_ogg_read(*src, *from, *count, complete)
                                                         : stored_read(*src, *from, *count, complete);
    return Dynamic::map({{"bytes", base::Bytes::of(std::move(out))}, {"complete", complete}});
}

Dynamic seek_source(Format format, const Dynamic& info, const Dynamic& position) {
    AudioSource* src = source_of(info, format);
    const auto to = integer_arg(position);
    // There is no -1 here as there is for reads: a seek needs a real position.
    if (!src || !to || *to < 0) return false;
    return format == format_ogg ? kiln_audio_ogg_seek(*src, *to) : stored_seek(*src, *to);
}

}  // namespace

// The entry points differ in the format they fix. A record from one format's load function must go
// to the same format's read and seek functions, since the others answer null or false.
Dynamic kiln_assets_audio_load_info_ogg(const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                                        const Dynamic& offset, const Dynamic& length) {
    return open_source(format_ogg, id, load, bytes, offset, length);
}
Dynamic kiln_assets_audio_read_bytes_ogg(const Dynamic& info, const Dynamic& start, const Dynamic& length) {
    return read_portion(format_ogg, info, start, length);
}
Dynamic kiln_assets_audio_seek_bytes_ogg(const Dynamic& info, const Dynamic& position) {
    return seek_source(format_ogg, info, position);
}

// Positions for the WAV functions count from the first sample byte, not from the start of the
// file.
Dynamic kiln_assets_audio_load_info_wav(const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                                        const Dynamic& offset, const Dynamic& length) {
    return open_source(format_wav, id, load, bytes, offset, length);
}
Dynamic kiln_assets_audio_read_bytes_wav(const Dynamic& info, const Dynamic& start, const Dynamic& length) {
    return read_portion(format_wav, info, start, length);
}
Dynamic kiln_assets_audio_seek_bytes_wav(const Dynamic& info, const Dynamic& position) {
    return seek_source(format_wav, info, position);
}

// With no header to check, a source that can be opened and measured is accepted as PCM, whatever
// it contains.
Dynamic kiln_assets_audio_load_info_pcm(const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                                        const Dynamic& offset, const Dynamic& length) {
    return open_source(format_pcm, id, load, bytes, offset, length);
}
Dynamic kiln_assets_audio_read_bytes_pcm(const Dynamic& info, const Dynamic& start, const Dynamic& length) {
    return read_portion(format_pcm, info, start, length);
}
Dynamic kiln_assets_audio_seek_bytes_pcm(const Dynamic& info, const Dynamic& position) {
    return seek_source(format_pcm, info, position);
}

std::size_t audio_source_count() { return sources().size(); }

// Works for all formats. The source leaves the table, so its handle no longer finds anything, and
// a second release of the same record returns false.
bool audio_source_release(const Dynamic& info) { return sources().take(info.get("handle")) != nullptr; }

}  // namespace kiln::native
