// The asset registry, the four asset kinds and the native asset module, over
// real files in a temporary folder.
#include <gtest/gtest.h>

#include "kiln/AudioRig.h"
#include "kiln/assets/native/NativeAssets.h"
#include "kiln/common/Debug.h"
#include "kiln/common/buffers/TypedArray.h"

namespace {

using namespace kiln::system::assets;
using audiotest::Rig;
using base::Dynamic;
using kiln::api::PromisePtr;
namespace AudioFormat = kiln::core::native::assets::AudioFormat;
using NativeAssets = kiln::core::native::assets::Assets;

std::string fixture(const std::string& name) { return testsupport::fixture("decoders/" + name); }

// What a settled promise holds: the asset, or the rejection's text.
struct Outcome {
    int state = kiln::api::Promise::pending;
    Dynamic value;
    std::string error;
};
// Six rounds of the promise queue are run first, which also moves along other pending loads. The
// value is filled for a rejection too, so a test can inspect the error object and not just its
// text; a promise that is still pending shows in the state.
Outcome settle(Rig& rig, const PromisePtr& p) {
    rig.steps(6);
    Outcome o;
    o.state = p->state;
    o.value = p->result;
    if (p->state == kiln::api::Promise::rejected) o.error = kiln::api::text_of(p->result);
    return o;
}

// Returns the text of a null-check failure. Another exception type passes through and fails the
// test, and a call that throws nothing gives a marker that matches no expected text.
std::string null_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const kiln::api::DebugError& e) {
        return e.text();
    }
    return "<no throw>";
}

TEST(AssetRegistry, ListAndPaths) {
    Rig rig(false);
    Assets& a = *rig.app.assets;
    // The rig points the root at its temporary folder, so it is cleared to see bare paths.
    a.root = "";
    EXPECT_FALSE(a.listed("a.json"));
    EXPECT_EQ(a.path("a.png"), "a.png");
    a.list = {"a.json", "b.png"};
    EXPECT_TRUE(a.listed("a.json"));
    // Names are compared as exact strings: neither letter case nor a leading ./ is evened out.
    EXPECT_FALSE(a.listed("A.json"));
    EXPECT_FALSE(a.listed("./a.json"));
    a.root = "data";
    // Root and name are simply joined with no separator, so a root has to end in its own slash, as
    // the rig's folder does.
    EXPECT_EQ(a.path("x.png"), "datax.png");
}

TEST(AssetKinds, LoadsArePendingThenHoldTheirValue) {
    Rig rig(false);
    const std::string& d = rig.dir;
    // A byte order mark and a CR LF ending, both of which a text-mode or cleaning reader would
    // change.
    testsupport::write_file(d + "t.txt", "\xEF\xBB\xBFhi\r\n");
    testsupport::write_file(d + "empty.txt", "");
    testsupport::write_file(d + "list.json", "[1, \"two\", {\"x\": null}]\n");
    // The length is given because the data starts with a zero byte, at which a plain literal would
    // end and leave an empty file.
    testsupport::write_file(d + "b.bin", std::string("\0\1\2", 3));
    Assets& a = *rig.app.assets;

    // Text, JSON and bytes take the path as given, hence the folder in front; images are looked up
    // below the root and get the bare name in the other tests.
    PromisePtr text = a.text(d + "t.txt");
    PromisePtr empty = a.text(d + "empty.txt");
    PromisePtr json = a.json(d + "list.json");  // not listed: still loads
    PromisePtr bytes = a.bytes(d + "b.bin");
    // The call itself finishes nothing; the result arrives when the queue is stepped.
    EXPECT_EQ(text->state, kiln::api::Promise::pending);

    auto t = settle(rig, text).value.as<AssetText>();
    ASSERT_TRUE(t);
    EXPECT_EQ(*t->text, "\xEF\xBB\xBFhi\r\n");  // signature and line ends kept
    EXPECT_TRUE(t->loaded);
    EXPECT_EQ(t->type, AssetType::text);

    auto e = settle(rig, empty).value.as<AssetText>();
    ASSERT_TRUE(e);
    // An empty file gives an empty string that exists, which is distinct from the missing text
    // after destroy().
    EXPECT_EQ(*e->text, "");
    EXPECT_TRUE(e->loaded);

    auto j = settle(rig, json).value.as<AssetJSON>();
    ASSERT_TRUE(j);
    ASSERT_TRUE(j->json.is_array());
    EXPECT_EQ(j->json.size(), 3u);

    auto b = settle(rig, bytes).value.as<AssetBytes>();
    ASSERT_TRUE(b && b->bytes);
    EXPECT_EQ(b->bytes->byteLength, 3);

    // destroy empties; reload fills the same object again.
    t->destroy();
    EXPECT_FALSE(t->loaded);
    EXPECT_FALSE(t->text);
    Outcome again = settle(rig, t->reload());
    // The promise resolves with the very same object, so holders of the asset see the reloaded
    // text without fetching it again.
    EXPECT_EQ(again.value.as<AssetText>(), t);
    EXPECT_TRUE(t->loaded);
}

TEST(AssetKinds, FailedReloadsRejectAndKeepTheOldValue) {
    Rig rig(false);
    const std::string& d = rig.dir;
    testsupport::write_file(d + "t.txt", "old");
    testsupport::write_file(d + "j.json", "{\"a\": 1}");
    // Copied into the temporary folder so that the test can delete it afterwards.
    testsupport::write_file(d + "p.png", testsupport::read_file(fixture("rgb.png")));
    Assets& a = *rig.app.assets;
    auto t = settle(rig, a.text(d + "t.txt")).value.as<AssetText>();
    auto j = settle(rig, a.json(d + "j.json")).value.as<AssetJSON>();
    auto img = settle(rig, a.image("p.png")).value.as<AssetImage>();
    ASSERT_TRUE(t && j && img);

    std::remove((d + "t.txt").c_str());
    std::remove((d + "p.png").c_str());
    // The JSON file stays readable but is cut off, so its reload fails in the parser and not at
    // opening, unlike the two deleted files.
    testsupport::write_file(d + "j.json", "{\"a\": ");

    Outcome ot = settle(rig, t->reload());
    // The rejection carries the path that was tried. The text keeps both its old value and its
    // loaded flag.
    EXPECT_EQ(ot.error, "error(data_load file cannot be opened " + d + "t.txt)");
    EXPECT_EQ(*t->text, "old");
    EXPECT_TRUE(t->loaded);

    Outcome oj = settle(rig, j->reload());
    ASSERT_EQ(oj.state, kiln::api::Promise::rejected);
    // The rejected value is the error object itself, and its kind tells bad content from a missing
    // file.
    EXPECT_EQ(kiln::api::error_of(oj.value)->kind(), kiln::types::ErrorKind::parse);
    EXPECT_EQ(j->json.get_int("a", 0), 1);

    // An image differs from text here: its loaded flag drops although the old pixels are still
    // there, so the flag alone doesn't tell whether there is something to draw.
    Outcome oi = settle(rig, img->reload());
    EXPECT_EQ(oi.error, "error(failed to load " + d + "p.png : does the file exist?)");
    EXPECT_FALSE(img->loaded);  // stale: the old record stays
    EXPECT_TRUE(img->image);
}

TEST(AssetImages, EveryImageHoldsFourBytesPerPixel) {
    Rig rig(false);
    Assets& a = *rig.app.assets;
    testsupport::write_file(rig.dir + "rgb.png", testsupport::read_file(fixture("rgb.png")));
    auto file = settle(rig, a.image("rgb.png")).value.as<AssetImage>();
    ASSERT_TRUE(file && file->image);
    EXPECT_EQ(file->image->bpp, 4);
    // The buffer is exactly width times height times 4, with no padding between rows.
    EXPECT_EQ(file->image->pixels->byteLength, file->image->width * file->image->height * 4);

    // From bytes: a sub-view of a larger buffer decodes exactly its own bytes.
    const std::string png = testsupport::read_file(fixture("rgb.png"));
    // Four bytes of junk on either side: a decoder that ignored the view's offset would start at
    // the junk and fail.
    auto store = base::Bytes::of_string("junk" + png + "junk");
    auto view = kiln::api::buffers::Uint8Array::fromBytes(store, 4, static_cast<int>(png.size())).view();
    auto from_bytes = settle(rig, a.image_from_bytes("mem", view)).value.as<AssetImage>();
    ASSERT_TRUE(from_bytes && from_bytes->image);
    EXPECT_EQ(from_bytes->image->width, file->image->width);
    // Compares the full pixel buffers, so both routes must decode to the same bytes.
    EXPECT_EQ(from_bytes->image->pixels->buffer->vector(), file->image->pixels->buffer->vector());

    // From pixels: no promise, loaded at once, the caller's view itself.
    auto pixels = kiln::api::buffers::Uint8Array(16).view();
    auto raw = a.image_from_pixels("px", 2, 2, pixels);
    EXPECT_TRUE(raw->loaded);
    // The same view and not a copy, so later writes by the caller change the image too.
    EXPECT_EQ(raw->image->pixels, pixels);
    EXPECT_EQ(raw->image->bpp_source, 4);
    EXPECT_EQ(raw->image->width_actual, 2);

    // Eight blank bytes are no image format; decoding gives null, which becomes a rejection and
    // not a null asset.
    Outcome bad = settle(rig, a.image_from_bytes("junk", kiln::api::buffers::Uint8Array(8).view()));
    EXPECT_EQ(bad.error, "error(failed to load image from bytes, native code returned null.)");
}

TEST(AssetImages, MissingArgumentsAreReportedInOrder) {
    Rig rig(false);
    Assets* a = rig.app.assets.get();
    // A present pixel view, so that the row using it gets past the check on the bytes and reaches
    // the one on the system.
    auto px = kiln::api::buffers::Uint8Array(4).view();
    // Several rows leave out more than one argument, and the text names the check that comes
    // first. With id, bytes and system all absent the id is reported; with the id given it is the
    // bytes, and the system comes last.
    struct Case {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[] { AssetText(nullptr, std::nullopt); }, "_id was null"},
        {[] { AssetText(nullptr, "x"); }, "_system was null"},
        {[] { AssetImage::load(nullptr, std::nullopt); }, "_id was null"},
        {[] { AssetImage::load_from_bytes(nullptr, std::nullopt, nullptr); }, "_id was null"},
        {[] { AssetImage::load_from_bytes(nullptr, "x", nullptr); }, "_bytes was null"},
        {[px] { AssetImage::load_from_bytes(nullptr, "x", px); }, "_system was null"},
        {[] { AssetImage::load_from_pixels(nullptr, "x", 1, 1, nullptr); }, "_pixels was null"},
        {[a] { a->bytes(std::nullopt); }, "_id was null"},
    };
    for (const Case& c : cases) EXPECT_EQ(null_text(c.call), c.text);
}

TEST(NativeAssetModule, AudioFormatFollowsTheExactExtension) {
    // The text after the last dot decides, and its case matters: a.tar.ogg is Ogg while a.OGG is
    // unknown. A dot in a folder name gives no format to a file without an extension, and
    // backslash paths work as well.
    struct Case {
        const char* path;
        int format;
    } cases[] = {
        {"a.ogg", AudioFormat::OGG},       {"a.OGG", AudioFormat::UNKNOWN},
        {"x/a.tar.ogg", AudioFormat::OGG}, {"sounds.old/theme", AudioFormat::UNKNOWN},
        {"a.wav", AudioFormat::WAV},       {"c:\\s\\a.pcm", AudioFormat::PCM},
        {"..", AudioFormat::UNKNOWN},      {"noext", AudioFormat::UNKNOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(NativeAssets::format_of_path(c.path), c.format) << c.path;
}

// Bad sources fail with the module's own error and leave no decoder open.
TEST(NativeAssetModule, BadAudioFailsCleanly) {
    Rig rig(false);
    NativeAssets& m = *rig.app.assets->module;
    const std::string ogg = testsupport::read_file(fixture("stereo.ogg"));
    // Sixty bytes are too few for a complete stream, so opening fails although the extension is
    // right.
    testsupport::write_file(rig.dir + "cut.ogg", ogg.substr(0, 60));
    std::string bad_header = audiotest::wav(0.01, 440);
    // Byte 8 is where the WAVE tag stands, after RIFF and the four-byte size.
    bad_header.replace(8, 4, "WAVX");
    testsupport::write_file(rig.dir + "bad.wav", bad_header);
    // WAV data under an Ogg name: it fails while the extension decides and loads further down once
    // the format is given.
    testsupport::write_file(rig.dir + "tone.ogg", audiotest::wav(0.01, 440));
    const std::string missing = rig.dir + "missing.wav";

    struct Case {
        std::string path;
        // Empty in these rows, so the format comes from the extension. tone.OGG therefore fails
        // for its unknown extension, before its content could matter.
        std::optional<int> format;
    } cases[] = {
        {rig.dir + "cut.ogg", std::nullopt},  {rig.dir + "bad.wav", std::nullopt},  {missing, std::nullopt},
        {rig.dir + "tone.OGG", std::nullopt}, {rig.dir + "tone.ogg", std::nullopt},  // WAV bytes are no Ogg stream
    };
    for (const Case& c : cases) {
        try {
            m.audio_load_info(c.path, true, c.format);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const kiln::types::Error& e) {
            // A missing file, a damaged one and an unknown format give the same text, so callers
            // can't tell them apart by it.
            EXPECT_EQ(e.argument(), "failed to load " + c.path + " : does the file exist?");
        }
    }
    // The format given wins over the extension.
    auto info = m.audio_load_info(rig.dir + "tone.ogg", false, AudioFormat::WAV);
    EXPECT_EQ(info->format, AudioFormat::WAV);
    // 0.01 seconds at 44100 Hz are 441 samples, and at two bytes each 882. The length is a byte
    // count.
    EXPECT_EQ(info->data.length_pcm, 882);
    EXPECT_EQ(info->data.samples->byteLength, 0);  // opened, not decoded

    // Asking for more than there is returns what is left, 882 of 1000 bytes, and marks the portion
    // complete.
    auto portion = m.audio_load_portion(*info, 0, 1000);
    ASSERT_TRUE(portion);
    EXPECT_EQ(portion->bytes->byteLength, 882);
    EXPECT_TRUE(portion->complete);
    EXPECT_TRUE(m.audio_seek_source(*info, 0));

    // A default record has no usable format. Reading gives null and seeking gives false instead of
    // an error.
    kiln::core::native::assets::AudioInfo unknown;
    EXPECT_FALSE(m.audio_load_portion(unknown, 0, 10));
    EXPECT_FALSE(m.audio_seek_source(unknown, 0));
}

TEST(NativeAssetModule, AudioFromBytesReadsOnlyItsView) {
    Rig rig(false);
    NativeAssets& m = *rig.app.assets->module;
    // 80 samples of one byte each, so the decoded length of 80 shows that neither the padding nor
    // the header was counted as sound.
    const std::string w = audiotest::wav(0.01, 440, 8000, 1, 8);
    auto store = base::Bytes::of_string("xx" + w + "yyyy");
    auto view = kiln::api::buffers::Uint8Array::fromBytes(store, 2, static_cast<int>(w.size())).view();
    auto info = m.audio_info_from_bytes(view, AudioFormat::WAV);
    // With no path to name it, the id is built from the operation and the format's number, with
    // null in that place when no format was given.
    EXPECT_EQ(info->id, "audio_info_from_bytes/2");
    EXPECT_EQ(info->data.samples->byteLength, 80);
    EXPECT_EQ(info->data.bits_per_sample, 8);
    try {
        m.audio_info_from_bytes(view, std::nullopt);
        ADD_FAILURE();
    } catch (const kiln::types::Error& e) {
        EXPECT_EQ(e.argument(), "failed to process bytes for audio_info_from_bytes/null");
    }
    EXPECT_EQ(null_text([&] { m.audio_info_from_bytes(nullptr, 1); }), "_bytes was null");
}

// Each format has its four operations under its own name: they hand their
// arguments to that format's decoder and return its record or flag unchanged.
TEST(NativeAssetModule, PerFormatOperationsReachTheirOwnDecoder) {
    using kiln::core::native::assets::Natives;
    std::vector<std::string> calls;
    Natives& t = Natives::table();
    const auto loads = [&](const char* f) {
        // The fake notes its arguments as one line of text. The buffer is shown just as present or
        // absent, because the offset and length behind it say which part is meant.
        return [&calls, f](const Dynamic& id, const Dynamic& load, const Dynamic& buffer, const Dynamic& off,
                           const Dynamic& len) {
            calls.push_back(std::string("load ") + f + " " + id.to_string() + " " + load.to_string() + " " +
                            (buffer.is_nothing() ? "-" : "bytes") + " " + off.to_string() + " " + len.to_string());
            return Dynamic::map({{"id", id}, {"format", f}});
        };
    };
    const auto reads = [&](const char* f) {
        return [&calls, f](const Dynamic& info, const Dynamic& start, const Dynamic& len) {
            calls.push_back(std::string("read ") + f + " " + info.get("id").to_string() + " " + start.to_string() +
                            " " + len.to_string());
            return Dynamic::map({{"complete", true}});
        };
    };
    // The answer is passed in so that true, false and no answer can be tried with one fake.
    const auto seeks = [&](const char* f, Dynamic answer) {
        return [&calls, f, answer](const Dynamic& info, const Dynamic& to) {
            calls.push_back(std::string("seek ") + f + " " + info.get("id").to_string() + " " + to.to_string());
            return answer;
        };
    };
    // Each slot gets a fake that knows its own format name, so a call routed to the wrong slot
    // shows in the record.
    t.load_ogg = loads("ogg");
    t.load_wav = loads("wav");
    t.load_pcm = loads("pcm");
    t.read_ogg = reads("ogg");
    t.read_wav = reads("wav");
    t.read_pcm = reads("pcm");
    t.seek_ogg = seeks("ogg", Dynamic(true));
    t.seek_wav = seeks("wav", Dynamic(false));
    t.seek_pcm = seeks("pcm", Dynamic());

    // Works without an asset system here, since the operations below go straight to the table.
    NativeAssets m(nullptr);
    auto store = base::Bytes::of_string("abcdef");
    // Three bytes from offset 1 of a larger buffer: the decoder must get the offset and length
    // along with the buffer, seen below as "1 3".
    auto view = kiln::api::buffers::Uint8Array::fromBytes(store, 1, 3).view();
    kiln::core::native::assets::AudioInfo info;
    info.id = "song";
    EXPECT_EQ(m.audio_load_ogg("a.ogg", false).get("format"), Dynamic("ogg"));
    EXPECT_EQ(m.audio_load_wav_from_bytes("w", view).get("format"), Dynamic("wav"));
    // The load flag is left out here and arrives as true; without a buffer the offset and length
    // arrive as 0.
    EXPECT_EQ(m.audio_load_pcm("p.pcm").get("format"), Dynamic("pcm"));
    // A start of -1 is handed on as it is; what it means is up to the decoder.
    EXPECT_EQ(m.audio_load_portion_wav(info, -1, 64).get("complete"), Dynamic(true));
    EXPECT_TRUE(m.audio_seek_source_ogg(info, 8));
    EXPECT_FALSE(m.audio_seek_source_wav(info, 8));
    EXPECT_FALSE(m.audio_seek_source_pcm(info, 8)) << "a missing answer is no seek";
    // The fakes refer to the local list of calls, so they must not stay in the table after this
    // test returns.
    Natives::reset();
    // One list for all the formats, so it also checks that no operation called a second decoder or
    // called its own twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"load ogg a.ogg false - 0 0", "load wav w true bytes 1 3",
                                               "load pcm p.pcm true - 0 0", "read wav song -1 64", "seek ogg song 8",
                                               "seek wav song 8", "seek pcm song 8"}));
}

}  // namespace
