#include "kiln/assets/decoders/AudioSource.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kiln/common/Log.h"

// WAV: the "fmt " and "data" chunks of a RIFF file of PCM samples, delivered
// as the file's own sample bytes (AudioPcm.cpp reads them).

namespace kiln::native::audio_source {

namespace {

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads exactly `n` bytes at stream position `at`.
bool read_at(SDL_RWops* rw, std::int64_t at, std::uint8_t* out, std::size_t n) {
    return SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, out, n, 1) == 1;
}

// The position of the chunk after the one at `at` with body size `size`;
// bodies of odd size are followed by one pad byte.
std::int64_t next_chunk(std::int64_t at, std::uint32_t size) {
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
    if (!read_at(rw, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        reason = "RIFF or WAVE header not found, is this a WAV file?";
        return false;
    }
    std::int64_t at = 12;
    std::uint8_t chunk[8];
    std::uint8_t fmt[40] = {};
    std::uint32_t fmt_size = 0;
    for (;;) {
        if (!read_at(rw, at, chunk, sizeof chunk)) {
            reason = "Invalid WAV format!";
            return false;
        }
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt_size = size;
            if (size < 16 || SDL_RWread(rw, fmt, std::min<std::size_t>(size, sizeof fmt), 1) != 1) {
                reason = "Invalid WAV format!";
                return false;
            }
            at = next_chunk(at, size);
            break;
        }
        at = next_chunk(at, size);
    }
    const std::uint16_t audio_format = le16(fmt);
    const bool pcm =
        audio_format == wave_format_pcm || (audio_format == wave_format_extensible && fmt_size >= 40 &&
                                            std::memcmp(fmt + 24, pcm_subformat, sizeof pcm_subformat) == 0);
    if (!pcm) {
        reason = "WAV data is not PCM (format " + std::to_string(audio_format) + "), it cannot be played";
        return false;
    }
    src.channels = le16(fmt + 2);
    src.rate = static_cast<long>(le32(fmt + 4));
    src.bitrate = static_cast<long>(le32(fmt + 8));
    src.bits_per_sample = le16(fmt + 14);
    for (;;) {
        if (!read_at(rw, at, chunk, sizeof chunk)) {
            reason = "Invalid WAV data header";
            return false;
        }
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            src.data_start = at + 8;
            src.length = src.length_pcm = size;
            return true;
        }
        at = next_chunk(at, size);
    }
}

}  // namespace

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

}  // namespace kiln::native::audio_source
