#pragma once
// Native audio decoders: Ogg Vorbis (delivered as signed 16-bit little-endian
// samples), WAV and raw 16-bit PCM (delivered as the file's own sample bytes).
// Positions and lengths are byte counts of the delivered data.
//
// Open and describe (id, load, bytes, offset, length) -> audio-info record
//   {id, format (1 ogg, 2 wav, 3 pcm), handle, data: {channels, rate, bitrate,
//   bits_per_sample, bytes, length, length_pcm}}, or null. With bytes null the
//   source is the file at the path `id`; otherwise the `length` bytes at
//   `offset` of `bytes` (a byte array, shared, or a text, copied). With load
//   true `data.bytes` holds all the decoded data, else it is empty.
// Read a portion (info, start, length) -> {bytes, complete}, or null for no
//   live source of that format: start is a byte position to move to first, or
//   -1 to go on from the current position.
// Seek (info, position) -> whether the source moved there.
//
// A source stays open, behind its handle, until the process ends.

#include <cstddef>

#include "base/Dynamic.h"

namespace kiln::native {

using base::Dynamic;

Dynamic kiln_assets_audio_load_info_ogg(const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                                        const Dynamic& offset, const Dynamic& length);
Dynamic kiln_assets_audio_read_bytes_ogg(const Dynamic& info, const Dynamic& start, const Dynamic& length);
Dynamic kiln_assets_audio_seek_bytes_ogg(const Dynamic& info, const Dynamic& position);

Dynamic kiln_assets_audio_load_info_wav(const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                                        const Dynamic& offset, const Dynamic& length);
Dynamic kiln_assets_audio_read_bytes_wav(const Dynamic& info, const Dynamic& start, const Dynamic& length);
Dynamic kiln_assets_audio_seek_bytes_wav(const Dynamic& info, const Dynamic& position);

Dynamic kiln_assets_audio_load_info_pcm(const Dynamic& id, const Dynamic& load, const Dynamic& bytes,
                                        const Dynamic& offset, const Dynamic& length);
Dynamic kiln_assets_audio_read_bytes_pcm(const Dynamic& info, const Dynamic& start, const Dynamic& length);
Dynamic kiln_assets_audio_seek_bytes_pcm(const Dynamic& info, const Dynamic& position);

// Live audio sources (tests use it to see that failed opens leave none).
std::size_t audio_source_count();
// Closes the source behind an audio-info record's handle; false when there is
// none. The game closes only the sources its start opens to check its sounds
// (`audio_check_from_bytes`); tests and the fuzzers, which open a great many
// in one process, close theirs.
bool audio_source_release(const Dynamic& info);

}  // namespace kiln::native
