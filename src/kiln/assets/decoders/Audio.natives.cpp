// Registration of the native audio decoders.

#include "kiln/assets/decoders/Audio.h"
#include "kiln/common/Registry.h"

namespace {
using namespace kiln::native;

// Pairs the text name of each decoder function with its address while statics are set up, since
// nothing here calls the table. The compiler does not compare the strings with the functions, so a
// renamed or added function needs its entry changed by hand.
const RegistrationTable audio_natives{
    native("kiln_assets_audio_load_info_ogg", &kiln_assets_audio_load_info_ogg),
    native("kiln_assets_audio_read_bytes_ogg", &kiln_assets_audio_read_bytes_ogg),
    native("kiln_assets_audio_seek_bytes_ogg", &kiln_assets_audio_seek_bytes_ogg),
    native("kiln_assets_audio_load_info_wav", &kiln_assets_audio_load_info_wav),
    native("kiln_assets_audio_read_bytes_wav", &kiln_assets_audio_read_bytes_wav),
    native("kiln_assets_audio_seek_bytes_wav", &kiln_assets_audio_seek_bytes_wav),
    native("kiln_assets_audio_load_info_pcm", &kiln_assets_audio_load_info_pcm),
    native("kiln_assets_audio_read_bytes_pcm", &kiln_assets_audio_read_bytes_pcm),
    native("kiln_assets_audio_seek_bytes_pcm", &kiln_assets_audio_seek_bytes_pcm),
};
}  // namespace
