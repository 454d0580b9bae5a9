#pragma once
// The native asset module: decoded images and audio for the asset registry and
// the audio code. Images arrive through promises; audio loads answer at once
// and throw on failure. The records it hands out wrap the decoders' byte
// arrays as views, uncopied.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"
#include "kiln/common/buffers/ArrayBufferView.h"

namespace kiln::system::assets {
class Assets;
}

namespace kiln::core::native::assets {

using api::buffers::ArrayBufferViewPtr;

namespace AudioFormat {
enum : int { UNKNOWN = 0, OGG = 1, WAV = 2, PCM = 3 };
}

// A decoded image: `pixels` holds width x height x bpp bytes.
class ImageInfo : public base::Object {
    BASE_REFLECTED(ImageInfo)
public:
    std::string id;
    int bpp = 0;
    int width = 0;
    int height = 0;
    int width_actual = 0;
    int height_actual = 0;
    int bpp_source = 0;
    ArrayBufferViewPtr pixels;
};
using ImageInfoPtr = std::shared_ptr<ImageInfo>;

struct AudioData {
    ArrayBufferViewPtr samples;   // all decoded bytes, or empty for a stream
    std::int64_t length = 0;      // encoded size in bytes
    std::int64_t length_pcm = 0;  // decoded size in bytes
    int channels = 0;
    int rate = 0;
    int bitrate = 0;
    int bits_per_sample = 0;
};

// An opened audio source. The decoder behind `handle` stays open.
class AudioInfo : public base::Object {
    BASE_REFLECTED(AudioInfo)
public:
    std::string id;
    int format = AudioFormat::UNKNOWN;
    base::Dynamic handle;
    AudioData data;
};
using AudioInfoPtr = std::shared_ptr<AudioInfo>;

struct AudioPortion {
    ArrayBufferViewPtr bytes;  // the decoded bytes read; empty at the end
    bool complete = false;     // this read reached the end of the data
};

// The decoder entry points; tests may swap them for recording fakes.
struct Natives {
    using Load = std::function<base::Dynamic(const base::Dynamic&, const base::Dynamic&, const base::Dynamic&,
                                             const base::Dynamic&, const base::Dynamic&)>;
    using Read = std::function<base::Dynamic(const base::Dynamic&, const base::Dynamic&, const base::Dynamic&)>;
    using Seek = std::function<base::Dynamic(const base::Dynamic&, const base::Dynamic&)>;
    std::function<base::Dynamic(const base::Dynamic&, const base::Dynamic&)> image_load_info;
    Load image_info_from_bytes;  // id, bytes, offset, length, bpp
    Load load_ogg, load_wav, load_pcm;
    Read read_ogg, read_wav, read_pcm;
    Seek seek_ogg, seek_wav, seek_pcm;

    static Natives& table();
    static void reset();  // back to the real decoders
};

class Assets : public base::Object {
    BASE_REFLECTED(Assets)
public:
    explicit Assets(system::assets::Assets* system);

    system::assets::Assets* system = nullptr;  // the owning registry; not owned

    api::PromisePtr image_load_info(const std::string& path, int bpp = 4);
    // Throws null_assertion "_id was null" / "_bytes was null".
    api::PromisePtr image_info_from_bytes(const std::optional<std::string>& id, const ArrayBufferViewPtr& bytes,
                                          int bpp = 4);
    // Starts decoding the bytes on a thread of its own, ahead of the
    // image_info_from_bytes that will ask for them: that call (same id, bytes
    // and bpp) then settles with this decoding's image instead of decoding
    // again. Nothing happens for a null view.
    void image_info_from_bytes_ahead(const std::string& id, const ArrayBufferViewPtr& bytes, int bpp = 4);
    // Whether the decoding asked for ahead under `id` has ended (true when
    // none waits), so that its image_info_from_bytes would not wait for it.
    bool image_info_from_bytes_ahead_done(const std::string& id);
    // What an image's header declares, read without decoding its pixels.
    struct ImageHeader {
        int width = 0;
        int height = 0;
        std::string fault;  // why the bytes are no image they could hold; empty when they are
    };
    static ImageHeader image_header_from_bytes(const ArrayBufferViewPtr& bytes);
    ImageInfoPtr image_info_from_pixels(const std::optional<std::string>& id, int width, int height,
                                        const ArrayBufferViewPtr& pixels);
    // Throws error("failed to load <path> : does the file exist?") when the
    // source cannot be opened or decoded, or the format is unknown.
    AudioInfoPtr audio_load_info(const std::string& path, bool load = true, std::optional<int> format = std::nullopt);
    AudioInfoPtr audio_info_from_bytes(const ArrayBufferViewPtr& bytes, std::optional<int> format);
    // Opens the sound as audio_info_from_bytes does and measures its length,
    // without decoding its samples, then lets it go: throws as that call
    // would where the bytes do not open as a sound of the format.
    void audio_check_from_bytes(const ArrayBufferViewPtr& bytes, std::optional<int> format);
    bool audio_seek_source(const AudioInfo& info, std::int64_t to);
    std::optional<AudioPortion> audio_load_portion(const AudioInfo& info, std::int64_t start, std::int64_t len);

    // The per-format operations hand their arguments to their decoder and
    // return its native record (or flag) unchanged; the generic operations
    // above pick one of them by the format code.
    base::Dynamic audio_load_ogg(const std::string& path, bool load = true);
    base::Dynamic audio_load_ogg_from_bytes(const std::string& id, const ArrayBufferViewPtr& bytes);
    base::Dynamic audio_load_portion_ogg(const AudioInfo& info, std::int64_t start, std::int64_t len);
    bool audio_seek_source_ogg(const AudioInfo& info, std::int64_t to);
    base::Dynamic audio_load_wav(const std::string& path, bool load = true);
    base::Dynamic audio_load_wav_from_bytes(const std::string& id, const ArrayBufferViewPtr& bytes);
    base::Dynamic audio_load_portion_wav(const AudioInfo& info, std::int64_t start, std::int64_t len);
    bool audio_seek_source_wav(const AudioInfo& info, std::int64_t to);
    base::Dynamic audio_load_pcm(const std::string& path, bool load = true);
    base::Dynamic audio_load_pcm_from_bytes(const std::string& id, const ArrayBufferViewPtr& bytes);
    base::Dynamic audio_load_portion_pcm(const AudioInfo& info, std::int64_t start, std::int64_t len);
    bool audio_seek_source_pcm(const AudioInfo& info, std::int64_t to);

    void init() {}
    void update() {}
    void destroy() {}
    void on_event(const base::Dynamic&) {}

    // The format that a path's extension names (exact, case included).
    static int format_of_path(const std::string& path);
    // A view over all of a byte array held in a value; null when it holds none.
    static ArrayBufferViewPtr view_over(const base::Dynamic& bytes);
};

}  // namespace kiln::core::native::assets
