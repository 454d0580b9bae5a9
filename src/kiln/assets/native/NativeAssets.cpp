/*
 * Turns the records that the native image and audio decoders answer into typed info objects, and
 * their failures into rejected promises, thrown errors or empty results. Loads, audio reads and
 * audio seeks go through one replaceable table of functions, while decoding ahead, the image
 * header check and the release of an audio source call the native functions directly. Views go
 * down to the decoders as a buffer with an offset and a length, and the byte data that comes back
 * is wrapped as a view again. An audio info keeps the handle its load answered, and later seeks
 * and portion reads send that handle back to the decoder of the info's format.
 */
#include "kiln/assets/native/NativeAssets.h"

#include "base/Bytes.h"
#include "kiln/assets/decoders/Audio.h"
#include "kiln/assets/decoders/Image.h"
#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/common/buffers/TypedArray.h"

namespace kiln::core::native::assets {

using api::Promise;
using api::PromisePtr;
using api::Reaction;
using base::Dynamic;
using types::Error;

// The description is built by a lambda inside a function-local static, so it is made on first use
// and exactly once, and the reference stays valid afterwards. The pixels are not registered here,
// only the numbers and the id.
const base::Reflection& ImageInfo::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.core.native.assets.ImageInfo", &base::Object::static_reflection());
        r.field("id", &ImageInfo::id)
            .field("bpp", &ImageInfo::bpp)
            .field("width", &ImageInfo::width)
            .field("height", &ImageInfo::height)
            .field("width_actual", &ImageInfo::width_actual)
            .field("height_actual", &ImageInfo::height_actual)
            .field("bpp_source", &ImageInfo::bpp_source);
        return r;
    }();
    return r;
}

// Registers id and format only; the handle and the sample data that audio_info_of also fills are
// left out.
const base::Reflection& AudioInfo::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.core.native.assets.AudioInfo", &base::Object::static_reflection());
        r.field("id", &AudioInfo::id).field("format", &AudioInfo::format);
        return r;
    }();
    return r;
}

const base::Reflection& Assets::static_reflection() {
    static const base::Reflection r("kiln.core.native.assets.Assets", &base::Object::static_reflection());
    return r;
}

namespace {

// Returns a fresh table by value, so that first use and reset take the same set of functions from
// one place. A new slot in the table needs its line here.
Natives real_natives() {
    namespace n = kiln::native;
    Natives t;
    t.image_load_info = n::kiln_assets_image_load_info;
    t.image_info_from_bytes = n::kiln_assets_image_info_from_bytes;
    t.load_ogg = n::kiln_assets_audio_load_info_ogg;
    t.load_wav = n::kiln_assets_audio_load_info_wav;
    t.load_pcm = n::kiln_assets_audio_load_info_pcm;
    t.read_ogg = n::kiln_assets_audio_read_bytes_ogg;
    t.read_wav = n::kiln_assets_audio_read_bytes_wav;
    t.read_pcm = n::kiln_assets_audio_read_bytes_pcm;
    t.seek_ogg = n::kiln_assets_audio_seek_bytes_ogg;
    t.seek_wav = n::kiln_assets_audio_seek_bytes_wav;
    t.seek_pcm = n::kiln_assets_audio_seek_bytes_pcm;
    return t;
}

// A key the record lacks reads as 0, which image_header_from_bytes relies on for records that hold
// only a reason.
int int_of(const Dynamic& record, const char* key) { return static_cast<int>(record.get_int(key, 0)); }

// The decoder's bpp is the channel count of the delivered pixels and bpp_source that of the
// source: an RGB image asked for with bpp 4 gives 4 and 3, asked for with bpp 0 it gives 3 and 3.
// The actual sizes equal the plain ones, as no padding is added.
ImageInfoPtr image_info_of(const Dynamic& record) {
    auto info = std::make_shared<ImageInfo>();
    info->id = record.get_string("id", "");
    info->bpp = int_of(record, "bpp");
    info->width = info->width_actual = int_of(record, "width");
    info->height = info->height_actual = int_of(record, "height");
    info->bpp_source = int_of(record, "bpp_source");
    info->pixels = Assets::view_over(record.get("data"));
    return info;
}

// The record has two levels: id, format and handle at the top, the description of the samples
// under "data". Callers reject a record without "data" before they come here, since the nested
// reads need it.
AudioInfoPtr audio_info_of(const Dynamic& record) {
    const Dynamic data = record.get("data");
    auto info = std::make_shared<AudioInfo>();
    info->id = record.get_string("id", "");
    info->format = int_of(record, "format");
    // Kept as the decoder gave it, because native_record passes it back to find the open source
    // again.
    info->handle = record.get("handle");
    info->data.samples = Assets::view_over(data.get("bytes"));
    info->data.length = data.get_int("length", 0);
    info->data.length_pcm = data.get_int("length_pcm", 0);
    info->data.channels = int_of(data, "channels");
    info->data.rate = int_of(data, "rate");
    info->data.bitrate = int_of(data, "bitrate");
    info->data.bits_per_sample = int_of(data, "bits_per_sample");
    return info;
}

// What the decoders read of an info: its handle.
Dynamic native_record(const AudioInfo& info) { return Dynamic::map({{"id", info.id}, {"handle", info.handle}}); }

// The source bytes of a view as the decoders take them: the buffer, offset and length.
struct Range {
    Dynamic buffer;
    int offset = 0;
    int length = 0;
};
// The view is dereferenced at once, so a caller has to rule out null first. The offset and length
// count bytes within the whole buffer: a view of 100 bytes starting at byte 16 yields that buffer
// with 16 and 100, not a cut-out piece.
Range range_of(const ArrayBufferViewPtr& view) {
    Range r;
    // A view without a buffer leaves an empty value here, so the decoder is given no bytes.
    if (view->buffer) r.buffer = Dynamic(view->buffer);
    r.offset = view->byteOffset;
    r.length = view->byteLength;
    return r;
}

}  // namespace

// The reference is to the live table, so an entry assigned through it serves the calls that follow
// until reset.
Natives& Natives::table() {
    static Natives t = real_natives();
    return t;
}

// Assigns into the existing object, so references to the table taken earlier stay valid and see
// the restored functions.
void Natives::reset() { table() = real_natives(); }

Assets::Assets(system::assets::Assets* owner) : system(owner) {}

// Raw bytes are wrapped in a Uint8Array view, a value that already is a view is passed through,
// and anything else, null included, gives a null view.
ArrayBufferViewPtr Assets::view_over(const Dynamic& bytes) {
    std::shared_ptr<base::Bytes> b = bytes.as<base::Bytes>();
    if (!b) {
        if (auto view = bytes.as<api::buffers::ArrayBufferView>()) return view;
        return nullptr;
    }
    return api::buffers::Uint8Array::fromBytes(std::move(b)).view();
}

// Goes by the text after the last dot of the last path part, compared case by case: "a/b.tar.ogg"
// is OGG, while "b.OGG", "b." and "b" are UNKNOWN. Both kinds of slash separate parts.
int Assets::format_of_path(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last == "." || last == "..") return AudioFormat::UNKNOWN;
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) return AudioFormat::UNKNOWN;
    const std::string ext = last.substr(dot + 1);
    if (ext == "wav") return AudioFormat::WAV;
    if (ext == "ogg") return AudioFormat::OGG;
    if (ext == "pcm") return AudioFormat::PCM;
    return AudioFormat::UNKNOWN;
}

// A failed load reaches the caller through the rejection, not as an exception from this call. The
// path is captured by value, so the executor does not lean on the caller's string.
PromisePtr Assets::image_load_info(const std::string& path, int bpp) {
    return Promise::create([path, bpp](const Reaction& resolve, const Reaction& reject) {
        const Dynamic record = Natives::table().image_load_info(path, bpp);
        if (record.is_nothing()) {
            reject(api::error_value(Error::error("failed to load " + path + " : does the file exist?")));
        } else if (record.get("data").is_nothing()) {
            // The image decoder puts data in each record it answers, so this case concerns a
            // function set in the table in its place.
            reject(api::error_value(Error::error("failed to load " + path + " : data was null.")));
        } else {
            resolve(Dynamic(image_info_of(record)));
        }
    });
}

PromisePtr Assets::image_info_from_bytes(const std::optional<std::string>& id, const ArrayBufferViewPtr& bytes,
                                         int bpp) {
    // Thrown straight to the caller, before there is a promise that could be rejected.
    if (!id) throw api::DebugError(api::DebugErrorKind::null_assertion, "_id was null");
    api::assert_not_null(bytes, "_bytes");
    // The lambda holds its own copies of the id and the view pointer, and reads the view's offset
    // and length only when it runs.
    return Promise::create([name = *id, bytes, bpp](const Reaction& resolve, const Reaction& reject) {
        const Range r = range_of(bytes);
        const Dynamic record = Natives::table().image_info_from_bytes(name, r.buffer, r.offset, r.length, bpp);
        if (record.is_nothing()) {
            reject(api::error_value(Error::error("failed to load image from bytes, native code returned null.")));
        } else if (record.get("data").is_nothing()) {
            reject(api::error_value(Error::error("failed to load image from bytes, native code returned null data.")));
        } else {
            resolve(Dynamic(image_info_of(record)));
        }
    });
}

// A null view is skipped silently, leaving any complaint to the later request. The job goes to the
// native queue and not through the table, so only the native image_info_from_bytes claims it; with
// another function in that slot it stays queued until replaced or dropped.
void Assets::image_info_from_bytes_ahead(const std::string& id, const ArrayBufferViewPtr& bytes, int bpp) {
    if (!bytes) return;
    const Range r = range_of(bytes);
    kiln::native::kiln_assets_image_decode_ahead(id, r.buffer, r.offset, r.length, bpp);
}

// True does not prove that a record is waiting: an id that was never queued, or was already
// claimed, answers true as well.
bool Assets::image_info_from_bytes_ahead_done(const std::string& id) {
    return kiln::native::kiln_assets_image_decode_ahead_done(id);
}

// An empty fault means the header was accepted. On refusal the record holds only the reason, so
// the fault carries that text and both sizes are 0.
Assets::ImageHeader Assets::image_header_from_bytes(const ArrayBufferViewPtr& bytes) {
    ImageHeader header;
    if (!bytes) {
        header.fault = "no bytes";
        return header;
    }
    const Range r = range_of(bytes);
    const Dynamic record = kiln::native::kiln_assets_image_header_from_bytes(r.buffer, r.offset, r.length);
    header.fault = record.get_string("reason", "");
    header.width = int_of(record, "width");
    header.height = int_of(record, "height");
    return header;
}

// Wraps ready pixels without any decoding. They are described as four channels of a byte each, so
// the caller must supply width x height x 4 bytes, such as 24 for a 2 by 3 image.
ImageInfoPtr Assets::image_info_from_pixels(const std::optional<std::string>& id, int width, int height,
                                            const ArrayBufferViewPtr& pixels) {
    if (!id) throw api::DebugError(api::DebugErrorKind::null_assertion, "_id was null");
    api::assert_not_null(pixels, "_pixels");
    auto info = std::make_shared<ImageInfo>();
    info->id = *id;
    info->bpp = info->bpp_source = 4;
    info->width = info->width_actual = width;
    info->height = info->height_actual = height;
    // The info shares the caller's view, so later writes through that view show in the image.
    info->pixels = pixels;
    return info;
}

AudioInfoPtr Assets::audio_load_info(const std::string& path, bool load, std::optional<int> format) {
    Dynamic record;
    // A format given by the caller wins over the file extension. One that matches no case calls no
    // decoder and leaves the record empty, which ends in the first throw below.
    switch (format ? *format : format_of_path(path)) {
        case AudioFormat::OGG: record = audio_load_ogg(path, load); break;
        case AudioFormat::WAV: record = audio_load_wav(path, load); break;
        case AudioFormat::PCM: record = audio_load_pcm(path, load); break;
        default: break;
    }
    if (record.is_nothing()) throw Error::error("failed to load " + path + " : does the file exist?");
    if (record.get("data").is_nothing()) throw Error::error("failed to load " + path + " : data was null.");
    return audio_info_of(record);
}

// Bytes have no path to tell a format from, so the caller has to name it; without a match no
// decoder runs and the empty record throws. The id only labels messages: format 2 gives
// "audio_info_from_bytes/2", a missing one ends in "null".
AudioInfoPtr Assets::audio_info_from_bytes(const ArrayBufferViewPtr& bytes, std::optional<int> format) {
    api::assert_not_null(bytes, "_bytes");
    const std::string id = "audio_info_from_bytes/" + (format ? std::to_string(*format) : std::string("null"));
    Dynamic record;
    switch (format.value_or(0)) {
        case AudioFormat::OGG: record = audio_load_ogg_from_bytes(id, bytes); break;
        case AudioFormat::WAV: record = audio_load_wav_from_bytes(id, bytes); break;
        case AudioFormat::PCM: record = audio_load_pcm_from_bytes(id, bytes); break;
        default: break;
    }
    if (record.is_nothing()) throw Error::error("failed to process bytes for " + id);
    if (record.get("data").is_nothing()) throw Error::error("failed to process bytes for " + id + ", data was null.");
    return audio_info_of(record);
}

// Opens the source without loading its samples, to learn whether the decoder accepts it. The id is
// built as in audio_info_from_bytes, so a refusal reads the same from both.
void Assets::audio_check_from_bytes(const ArrayBufferViewPtr& bytes, std::optional<int> format) {
    api::assert_not_null(bytes, "_bytes");
    const std::string id = "audio_info_from_bytes/" + (format ? std::to_string(*format) : std::string("null"));
    const Range r = range_of(bytes);
    Dynamic record;
    switch (format.value_or(0)) {
        case AudioFormat::OGG: record = Natives::table().load_ogg(id, false, r.buffer, r.offset, r.length); break;
        case AudioFormat::WAV: record = Natives::table().load_wav(id, false, r.buffer, r.offset, r.length); break;
        case AudioFormat::PCM: record = Natives::table().load_pcm(id, false, r.buffer, r.offset, r.length); break;
        default: break;
    }
    if (record.is_nothing()) throw Error::error("failed to process bytes for " + id);
    // The record and its handle go no further than this method, so the source is let go here; no
    // later call could name it.
    kiln::native::audio_source_release(record);
}

bool Assets::audio_seek_source(const AudioInfo& info, std::int64_t to) {
    switch (info.format) {
        case AudioFormat::OGG: return audio_seek_source_ogg(info, to);
        case AudioFormat::WAV: return audio_seek_source_wav(info, to);
        case AudioFormat::PCM: return audio_seek_source_pcm(info, to);
        default: return false;
    }
}

// An empty result means an unmatched format or a read that answered nothing, which is different
// from a portion whose complete flag is set.
std::optional<AudioPortion> Assets::audio_load_portion(const AudioInfo& info, std::int64_t start, std::int64_t len) {
    Dynamic record;
    switch (info.format) {
        case AudioFormat::OGG: record = audio_load_portion_ogg(info, start, len); break;
        case AudioFormat::WAV: record = audio_load_portion_wav(info, start, len); break;
        case AudioFormat::PCM: record = audio_load_portion_pcm(info, start, len); break;
        default: return std::nullopt;
    }
    if (record.is_nothing()) return std::nullopt;
    AudioPortion portion;
    portion.bytes = view_over(record.get("bytes"));
    // A record that lacks the flag counts as not complete.
    portion.complete = record.get_bool("complete", false);
    return portion;
}

namespace {

// The decoder's first argument is the path here and a mere label in load_from_bytes; the null
// buffer marks the difference.
Dynamic load_from_path(const Natives::Load& open, const std::string& path, bool load) {
    return open(path, load, nullptr, 0, 0);
}

// Audio from bytes is always decoded whole.
Dynamic load_from_bytes(const Natives::Load& open, const std::string& id, const ArrayBufferViewPtr& bytes) {
    const Range r = range_of(bytes);
    return open(id, true, r.buffer, r.offset, r.length);
}

bool seek_to(const Natives::Seek& seek, const AudioInfo& info, std::int64_t to) {
    const Dynamic moved = seek(native_record(info), to);
    // The type is tested before the value is read, so an answer that is no boolean, such as null,
    // counts as a failed seek.
    return moved.is_bool() && moved.as_bool();
}

}  // namespace

// This and the wrappers below look up their table entry on each call, so a replaced function takes
// effect from the next call on.
Dynamic Assets::audio_load_ogg(const std::string& path, bool load) {
    return load_from_path(Natives::table().load_ogg, path, load);
}
Dynamic Assets::audio_load_wav(const std::string& path, bool load) {
    return load_from_path(Natives::table().load_wav, path, load);
}
Dynamic Assets::audio_load_pcm(const std::string& path, bool load) {
    return load_from_path(Natives::table().load_pcm, path, load);
}
// The three loads from bytes reach range_of without a null test of their own;
// audio_info_from_bytes makes it before calling them.
Dynamic Assets::audio_load_ogg_from_bytes(const std::string& id, const ArrayBufferViewPtr& bytes) {
    return load_from_bytes(Natives::table().load_ogg, id, bytes);
}
Dynamic Assets::audio_load_wav_from_bytes(const std::string& id, const ArrayBufferViewPtr& bytes) {
    return load_from_bytes(Natives::table().load_wav, id, bytes);
}
Dynamic Assets::audio_load_pcm_from_bytes(const std::string& id, const ArrayBufferViewPtr& bytes) {
    return load_from_bytes(Natives::table().load_pcm, id, bytes);
}
// Only the info's id and handle travel to the decoder; start and len are passed on unchanged, and
// samples already held in the info are not touched.
Dynamic Assets::audio_load_portion_ogg(const AudioInfo& info, std::int64_t start, std::int64_t len) {
    return Natives::table().read_ogg(native_record(info), start, len);
}
Dynamic Assets::audio_load_portion_wav(const AudioInfo& info, std::int64_t start, std::int64_t len) {
    return Natives::table().read_wav(native_record(info), start, len);
}
Dynamic Assets::audio_load_portion_pcm(const AudioInfo& info, std::int64_t start, std::int64_t len) {
    return Natives::table().read_pcm(native_record(info), start, len);
}
// The position is handed on as given, with no range test here; whether it can be reached is the
// decoder's answer.
bool Assets::audio_seek_source_ogg(const AudioInfo& info, std::int64_t to) {
    return seek_to(Natives::table().seek_ogg, info, to);
}
bool Assets::audio_seek_source_wav(const AudioInfo& info, std::int64_t to) {
    return seek_to(Natives::table().seek_wav, info, to);
}
bool Assets::audio_seek_source_pcm(const AudioInfo& info, std::int64_t to) {
    return seek_to(Natives::table().seek_pcm, info, to);
}

}  // namespace kiln::core::native::assets
