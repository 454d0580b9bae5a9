#include "kiln/assets/decoders/AudioSource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kiln/common/Log.h"

// Ogg Vorbis, decoded to signed 16-bit little-endian samples.

namespace kiln::native::audio_source {

namespace {

size_t kiln_ogg_read_cb(void* ptr, size_t size, size_t nmemb, void* user) {
    auto* src = static_cast<AudioSource*>(user);
    return src->rw ? SDL_RWread(src->rw.get(), ptr, size, nmemb) : 0;
}

int kiln_ogg_seek_cb(void* user, ogg_int64_t offset, int whence) {
    auto* src = static_cast<AudioSource*>(user);
    if (!src->rw) return -1;
    // The decoder's origins 0, 1, 2 are SDL's set, current and end.
    return SDL_RWseek(src->rw.get(), offset, whence) < 0 ? -1 : 0;
}

int kiln_ogg_close_cb(void* user) {
    auto* src = static_cast<AudioSource*>(user);
    kiln_log(2, "/ kiln / ogg closing the file source for %s", src->name.c_str());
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

}  // namespace

bool kiln_audio_ogg_seek(AudioSource& src, std::int64_t position) {
    kiln_log(3, "/ kiln / seeking in %s ogg source to %lld/%lld (%f)", src.name.c_str(),
             static_cast<long long>(position), static_cast<long long>(src.length_pcm),
             src.length_pcm > 0 ? static_cast<double>(position) / static_cast<double>(src.length_pcm) : 0.0);
    if (src.channels <= 0) return false;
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
    std::int64_t at = 0;
    if (frame > 0 && __builtin_mul_overflow(static_cast<std::int64_t>(frame), std::int64_t{src.channels} * 2, &at))
        at = src.length_pcm;
    const std::int64_t left = std::max<std::int64_t>(src.length_pcm - at, 0);
    if (left == 0) {
        complete = length > 0;
        return out;
    }
    // Asking past the promised end ends the stream there, as the decoder's own end would.
    const bool past_end = length > left;
    length = std::min(length, left);
    // The buffer grows with what is decoded, so an outsized request (or a
    // forged length_pcm) costs nothing up front.
    out.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, std::int64_t{1} << 20)));
    std::int64_t total = 0;
    int broken = 0;
    while (total < length) {
        const int want = static_cast<int>(std::min<std::int64_t>(length - total, 4096));
        out.resize(static_cast<std::size_t>(total + want));
        int section = 0;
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
            continue;
        }
        total += std::min<long>(got, want);
    }
    if (past_end && total == length) complete = true;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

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
    const int result = ov_open_callbacks(&src, &src.vf, nullptr, 0, callbacks);
    if (result < 0) {
        // A failed open leaves the stream to us.
        kiln_log(1, "/ kiln / %s result:%d   code:%s \n", "ogg file failed to open!?", result,
                 kiln_ogg_error_text(result));
        src.rw.reset();
        return false;
    }
    src.vf_open = true;
    vorbis_info* info = ov_info(&src.vf, -1);
    vorbis_comment* comments = ov_comment(&src.vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&src.vf, -1);
    const int rewound = frames < 0 ? static_cast<int>(frames) : ov_pcm_seek(&src.vf, 0);
    if (!info || info->channels <= 0 || rewound != 0) {
        kiln_log(1, "/ kiln / ogg source %s cannot be measured or rewound (%d)", src.name.c_str(), rewound);
        return false;
    }
    src.channels = info->channels;
    src.rate = info->rate;
    src.bitrate = info->bitrate_nominal;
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
        buffer = kiln_audio_ogg_read(src, 0, src.length_pcm, complete);
    }
    return true;
}

}  // namespace kiln::native::audio_source
