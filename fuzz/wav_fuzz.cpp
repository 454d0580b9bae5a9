// WAV (RIFF/WAVE, PCM data) through the native audio decoder; see AudioFuzz.h.

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kiln::native;
    static const fuzz::AudioFormat format{kiln_assets_audio_load_info_wav, kiln_assets_audio_read_bytes_wav,
                                          kiln_assets_audio_seek_bytes_wav};
    return fuzz::fuzz_audio(format, data, size);
}
