// Ogg Vorbis through the native audio decoder; see AudioFuzz.h.

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kiln::native;
    static const fuzz::AudioFormat format{kiln_assets_audio_load_info_ogg, kiln_assets_audio_read_bytes_ogg,
                                          kiln_assets_audio_seek_bytes_ogg};
    return fuzz::fuzz_audio(format, data, size);
}
