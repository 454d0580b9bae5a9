#include "kiln/assets/decoders/AudioSource.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kiln/common/Log.h"

// Raw 16-bit PCM (mono, 44100 Hz), and the reads of stored sample bytes that
// WAV shares with it.

namespace kiln::native::audio_source {

namespace {

// The stream position `offset` (>= 0) bytes into the data. An offset past the
// data's end stops there: nothing is read beyond it either way, and the sum
// cannot overflow however large a position the caller asks for.
std::int64_t data_position(const AudioSource& src, std::int64_t offset) {
    return src.data_start + std::min(offset, src.length_pcm);
}

}  // namespace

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
    const Sint64 position = SDL_RWtell(rw);
    if (position < 0) {
        complete = true;
        return out;
    }
    const std::int64_t remaining = src.data_start + src.length_pcm - position;
    const std::int64_t n = std::min(length, remaining);
    if (n <= 0) {
        complete = length >= remaining;
        return out;
    }
    kiln_log(2, "/ kiln / %s / reading %lld bytes from %lld", kind, static_cast<long long>(n),
             static_cast<long long>(start));
    out.resize(static_cast<std::size_t>(n));
    const std::size_t got = SDL_RWread(rw, out.data(), 1, out.size());
    out.resize(got);
    complete = length >= remaining || got < static_cast<std::size_t>(n);
    kiln_log(2, "/ kiln / %s / total read %lld bytes, complete? %d", kind, static_cast<long long>(got),
             complete ? 1 : 0);
    return out;
}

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
    if (size < 0 || SDL_RWseek(src.rw.get(), src.data_start, RW_SEEK_SET) != src.data_start) {
        kiln_log(1, "/ kiln / %s : %s\n", src.name.c_str(), "cannot measure or seek the source");
        return false;
    }
    const std::int64_t present = std::max<std::int64_t>(size - src.data_start, 0);
    if (src.length_pcm > present) {
        kiln_log(2, "/ kiln / %s / %s holds %lld of its %lld data bytes", format_name(src.format), src.name.c_str(),
                 static_cast<long long>(present), static_cast<long long>(src.length_pcm));
        src.length = src.length_pcm = present;
    }
    if (load) {
        bool complete = false;
        buffer = stored_read(src, -1, src.length_pcm, complete);
    }
    return true;
}

bool kiln_audio_pcm_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer) {
    if (!src.rw) {
        kiln_log(1, "/ kiln / cannot open pcm file from %s", src.name.c_str());
        return false;
    }
    src.length = src.length_pcm = decoders::rw_measure(src.rw.get());
    src.channels = 1;
    src.rate = 44100;
    src.bitrate = 88200;
    src.bits_per_sample = 16;
    src.data_start = 0;
    return stored_finish(src, load, buffer);
}

}  // namespace kiln::native::audio_source
