#pragma once
// The decoders' shared parts: one open source of any format, the table of the
// open ones behind their handles, and each format's open, read and seek
// (AudioOgg.cpp, AudioWav.cpp, AudioPcm.cpp). Audio.cpp holds the entry
// points that pick among them.

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kiln/common/Handles.h"
#include "kiln/common/Streams.h"

namespace kiln::native::audio_source {

using decoders::RWPtr;

enum Format { format_ogg = 1, format_wav = 2, format_pcm = 3 };

struct AudioSource {
    Format format;
    RWPtr rw;
    std::string name;

    int channels = 0;
    long rate = 0;
    long bitrate = 0;  // ogg: nominal bits per second; wav and pcm: bytes per second
    int bits_per_sample = 0;
    std::int64_t data_start = 0;  // wav and pcm: stream position of the first sample byte
    std::int64_t length = 0;
    std::int64_t length_pcm = 0;

    // Ogg Vorbis only.
    OggVorbis_File vf{};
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

// The open sources, by handle.
decoders::HandleTable<AudioSource>& sources();

// "ogg", "wav" or "pcm": the name the log lines give the format.
const char* format_name(Format f);

// Each open reads the source's description (and, with `load`, all of its data
// into `buffer`); false, after a log line, when the source is not of its format.
bool kiln_audio_ogg_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer);
bool kiln_audio_wav_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer);
bool kiln_audio_pcm_open(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer);

// Ogg Vorbis reads decode (AudioOgg.cpp).
std::vector<std::uint8_t> kiln_audio_ogg_read(AudioSource& src, std::int64_t start, std::int64_t length,
                                              bool& complete);
bool kiln_audio_ogg_seek(AudioSource& src, std::int64_t position);

// Reads and seeks of the stored bytes of WAV and raw PCM, and the common tail
// of their opens (AudioPcm.cpp).
std::vector<std::uint8_t> stored_read(AudioSource& src, std::int64_t start, std::int64_t length, bool& complete);
bool stored_seek(AudioSource& src, std::int64_t position);
bool stored_finish(AudioSource& src, bool load, std::vector<std::uint8_t>& buffer);

}  // namespace kiln::native::audio_source
