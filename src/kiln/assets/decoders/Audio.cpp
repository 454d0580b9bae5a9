/*
 * Carries calls made with Dynamic values to the Ogg, WAV and raw PCM decoders, with open sources
 * kept in one shared table. An open builds a source, lets the format's decoder fill it in, then
 * files it under a handle returned in the record. Reads and seeks take that record back and find
 * the source by its handle, so an open has to come first. A source keeps its position between
 * calls, so a seek decides where a following read with start -1 begins.
 */
#include "kiln/assets/decoders/Audio.h"

#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "kiln/assets/decoders/AudioSource.h"
#include "kiln/common/Log.h"
#include "kiln/common/Streams.h"

namespace kiln::native {

namespace audio_source {

// Built on the first call, so no caller depends on the order in which files set up their statics.
decoders::HandleTable<AudioSource>& sources() {
    static decoders::HandleTable<AudioSource> table;
    return table;
}

const char* format_name(Format f) { return f == format_ogg ? "ogg" : f == format_wav ? "wav" : "pcm"; }

}  // namespace audio_source

namespace {

using namespace audio_source;
using decoders::integer_arg;

Dynamic open_source(Format format, const Dynamic& id, const Dynamic& load, const Dynamic& bytes, const Dynamic& offset,
                    const Dynamic& length) {
    const std::string name = id.is_string() ? id.as_string() : id.to_string();
    // Held by pointer because the Ogg decoder keeps this address for its callbacks; the later move
    // into the table leaves the object where it is.
    auto src = std::make_unique<AudioSource>(format, name);
    // Without bytes, only a string id serves as a path. A non-string id, or bytes that give no
    // slice, leaves rw empty, which the Ogg and PCM opens report as failure.
    if (bytes.is_nothing()) {
        if (id.is_string()) src->rw = decoders::rw_from_file(name, "rb");
    } else if (auto slice = decoders::byte_slice(bytes, offset, length)) {
        src->rw = decoders::rw_from_shared(slice->bytes, slice->offset, slice->length);
    }
    const bool whole = load.is_bool() && load.as_bool();
    std::vector<std::uint8_t> buffer;
    bool ok = false;
    switch (format) {
        case format_ogg: ok = kiln_audio_ogg_open(*src, whole, buffer); break;
        case format_wav: ok = kiln_audio_wav_open(*src, whole, buffer); break;
        case format_pcm: ok = kiln_audio_pcm_open(*src, whole, buffer); break;
    }
    // The source is destroyed here, before it has a handle, so a failed open adds nothing to the
    // table.
    if (!ok) return nullptr;
    // Read the fields before the move below, which leaves src null.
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

// The format must match as well as the handle: Ogg calls work on decoder state that a WAV or PCM
// open does not set up.
AudioSource* source_of(const Dynamic& info, Format format) {
    AudioSource* src = sources().find(info.get("handle"));
    return src && src->format == format ? src : nullptr;
}

Dynamic read_portion(Format format, const Dynamic& info, const Dynamic& start, const Dynamic& length) {
    AudioSource* src = source_of(info, format);
    if (!src) return nullptr;
    const auto from = integer_arg(start);
    const auto count = integer_arg(length);
    // Start may be -1 (go on from here) and a length of 0 passes, but start -2 or a non-integer
    // gives null.
    if (!from || !count || *from < -1 || *count < 0) {
        kiln_log(1, "/ kiln / %s / cannot read %s bytes from %s", format_name(format), length.to_string().c_str(),
                 start.to_string().c_str());
        return nullptr;
    }
    // The formats signal the end differently. With 100 bytes left, a WAV or PCM read of exactly
    // 100 sets complete at once, while Ogg normally sets it on the next read.
    bool complete = false;
    std::vector<std::uint8_t> out = format == format_ogg ? kiln_audio_ogg_read(*src, *from, *count, complete)
                                                         : stored_read(*src, *from, *count, complete);
    return Dynamic::map({{"bytes", base::Bytes::of(std::move(out))}, {"complete", complete}});
}

Dynamic seek_source(Format format, const Dynamic& info, const Dynamic& position) {
    AudioSource* src = source_of(info, format);
    const auto to = integer_arg(position);
    // Unlike a read, a seek has no "current position" value, so -1 is refused here.
    if (!src || !to || *to < 0) return false;
    return format == format_ogg ? kiln_audio_ogg_seek(*src, *to) : stored_seek(*src, *to);
}

}  // namespace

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

// Looks up by handle alone, so a record of any of the formats will do.
bool audio_source_release(const Dynamic& info) { return sources().take(info.get("handle")) != nullptr; }

}  // namespace kiln::native
