// The asset container turned into engine resources, the screen bundles and
// the asset lookups of the game shell.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "ShellSupport.h"
#include "base/Json.h"
#include "game/Pack.h"
#include "game/Packer.h"
#include "game/ParcelManager.h"
#include "kiln/common/Error.h"
#include "prism/BitmapFont.h"
#include "prism/Texture.h"
#include "zoro/Audio.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/Parcel.h"

using base::Dynamic;
using game::Pack;
using game::ParcelManager;
using shelltest::Shell;
namespace ResourceState = zoro::resource::ResourceState;

namespace {

std::string fixture_bytes(const std::string& name) { return testsupport::read_file(testsupport::fixture(name)); }

// Records the sounds made from bytes instead of decoding them.
struct RecordingAudio : zoro::Audio {
    std::vector<std::string> made;
    RecordingAudio() : zoro::Audio(nullptr) {}
    SoundPtr create_from_bytes(const std::string& name, const kiln::api::buffers::ArrayBufferViewPtr& bytes,
                               std::optional<int> format) override {
        made.push_back(name + " " + std::to_string(format.value_or(-1)) + " " + std::to_string(bytes->byteLength));
        return nullptr;
    }
};

struct AudioScope {
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    AudioScope() { zoro::Zoro::audio = audio; }
    ~AudioScope() { zoro::Zoro::audio.reset(); }
};

}  // namespace

TEST(Pack, EveryItemBecomesAResourceByItsExtension) {
    Shell shell;
    AudioScope sound;
    // "assets/fonts/m.fnt" sorts before its page "assets/fonts/measure.png".
    shell.add_container("assets/data.parcel", {
                                                  {"assets/fonts/m.fnt", fixture_bytes("bitmapfont/measure.fnt")},
                                                  {"assets/fonts/measure.png", fixture_bytes("decoders/rgb.png")},
                                                  {"assets/documents/v.json", R"({"a": [1, 2]})"},
                                                  {"assets/documents/t.csv", "a;b\n"},
                                                  {"data.json.txt", "plain"},
                                                  {"photo.JPG", fixture_bytes("decoders/rgb.png")},
                                                  {"readme", "x"},
                                                  {"fonts.old/readme", "x"},
                                                  {"assets/music/kestlund_3.ogg", "ogg!"},
                                                  {"assets/sounds/erase.wav", "wave"},
                                                  {"raw.pcm", "pcm"},
                                              });
    int completed = 0;
    const auto pack =
        Pack::create("assets/data.parcel", [&](Pack& p) { completed += static_cast<int>(p.pack.items.size()); });
    EXPECT_EQ(completed, 11);

    const auto& cache = *zoro::Zoro::resources;
    EXPECT_EQ(ParcelManager::findJson("assets/documents/v.json")->json(), base::json::parse(R"({"a": [1, 2]})"));
    EXPECT_EQ(ParcelManager::findText("assets/documents/t.csv")->text(), "a;b\n");
    EXPECT_EQ(ParcelManager::findText("data.json.txt")->text(), "plain");
    for (const char* skipped : {"photo.JPG", "readme", "fonts.old/readme", "raw.pcm", "assets/sounds/erase.wav"})
        EXPECT_FALSE(cache.has(skipped)) << skipped;
    EXPECT_EQ(sound.audio->made, (std::vector<std::string>{"kestlund_3 1 4", "erase 2 4", "raw 0 3"}));

    // The font was made after its page texture, whatever the order of the items.
    const auto font = cache.fetch<prism::BitmapFont>("assets/fonts/m.fnt");
    const auto page = ParcelManager::findTexture("assets/fonts/measure.png");
    ASSERT_TRUE(font && page);
    EXPECT_EQ(font->get_state(), ResourceState::loaded);
    EXPECT_EQ(font->page(0), page);
    EXPECT_DOUBLE_EQ(font->width_of_line("A", 10), 8) << "the description was read";

    // A texture exists at once, loading, and fills in place once decoded.
    EXPECT_EQ(page->get_state(), ResourceState::loading);
    shell.engine.frame(0);
    EXPECT_EQ(page->get_state(), ResourceState::loaded);
    EXPECT_EQ(page->width, 3);
    EXPECT_EQ(page->height, 2);
}

TEST(Pack, AContainerThatIsMissingOrDoesNotReadFailsWithItsName) {
    Shell shell;
    try {
        Pack::create("assets/data.parcel");
        FAIL() << "no container";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Pack: the asset container assets/data.parcel was not loaded");
    }
    shell.add_bytes("broken.parcel", "not a zlib stream");
    try {
        Pack::create("broken.parcel");
        FAIL() << "a broken container";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Pack: the asset container broken.parcel does not read: ", 0), 0u)
            << e.what();
    }
    shell.add_container("json.parcel", {{"bad.json", "{nope"}});
    EXPECT_THROW(Pack::create("json.parcel"), std::runtime_error);

    // An image that does not decode stays registered, loading, without an error.
    shell.add_container("image.parcel", {{"bad.png", "not a png"}});
    Pack::create("image.parcel");
    shell.engine.frame(0);
    EXPECT_EQ(ParcelManager::findTexture("bad.png")->get_state(), ResourceState::loading);
}

// The start unpacks the bytes the engine's start-up parcel read, and never the
// file a second time: what the file holds by then neither stands in for them
// nor rescues a damaged container.
TEST(Pack, TheContainerIsUnpackedFromTheBytesTheEngineReadOnly) {
    const std::string engine = Shell::packed({{"a.txt", "engine"}});
    const std::string path = testsupport::temp_dir() + "/data.parcel";
    testsupport::write_file(path, Shell::packed({{"a.txt", "file"}}));
    struct Case {
        const char* name;
        std::string bytes;  // what the engine read
        std::string want;   // the item's text, or the start of the error
    };
    const Case cases[] = {
        {"another container in the file", engine, "engine"},
        {"damaged bytes, a good file", "not a zlib stream", "Pack: the asset container " + path + " does not read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        shell.add_bytes(path, c.bytes);
        std::string got;
        try {
            Pack::create(path);
            got = ParcelManager::findText("a.txt")->text().value_or("");
        } catch (const std::runtime_error& e) {
            got = std::string(e.what()).substr(0, c.want.size());
        }
        EXPECT_EQ(got, c.want);
    }
}

namespace {

// Unpacks the container `id` as the game's start does, with `first` decoded at once.
std::shared_ptr<Pack> staged(const std::string& id, const std::set<std::string>& first) {
    auto pack = Pack::create(id, {}, false);
    pack->staged = true;
    pack->first = first;
    pack->preload();
    return pack;
}

}  // namespace

// The game's start decodes its first picture at once and leaves the other
// pictures to the decoding thread and the sounds for later; a bundle's
// preparation or the frames' background work fill them.
TEST(Pack, TheStagedStartLeavesAllButItsFirstPictureForLater) {
    Shell shell;
    AudioScope sound;
    testing::internal::CaptureStdout();
    shell.add_container("assets/data.parcel", {
                                                  {"assets/fonts/m.fnt", fixture_bytes("bitmapfont/measure.fnt")},
                                                  {"assets/fonts/measure.png", fixture_bytes("decoders/rgb.png")},
                                                  {"assets/first.png", fixture_bytes("decoders/rgba.png")},
                                                  {"assets/later.png", fixture_bytes("decoders/rgb.png")},
                                                  {"assets/music/a.ogg", fixture_bytes("decoders/stereo.ogg")},
                                                  {"assets/sounds/b.wav", fixture_bytes("decoders/extensible24.wav")},
                                              });
    staged("assets/data.parcel", {"assets/first.png"});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sound.audio->made.empty()) << "no sound is made on the first frame's road";
    const auto first = ParcelManager::findTexture("assets/first.png");
    const auto later = ParcelManager::findTexture("assets/later.png");
    const auto page = ParcelManager::findTexture("assets/fonts/measure.png");
    ASSERT_TRUE(first && later && page);
    EXPECT_EQ(Pack::font_pages.at("assets/fonts/m.fnt"), (std::vector<std::string>{"assets/fonts/measure.png"}));
    shell.engine.frame(0);
    EXPECT_EQ(first->get_state(), ResourceState::loaded);
    EXPECT_EQ(later->get_state(), ResourceState::loading) << "left to the decoding thread";
    EXPECT_TRUE(Pack::waiting("assets/later.png"));

    // Asked for, the page is filled at once, whatever the thread has done.
    Pack::fill_now("assets/fonts/measure.png");
    EXPECT_FALSE(Pack::waiting("assets/fonts/measure.png"));
    shell.engine.frame(0);
    EXPECT_EQ(page->get_state(), ResourceState::loaded);
    EXPECT_EQ(page->width, 3);

    // Between frames the rest is filled once decoded, then the sounds made.
    while (Pack::waiting("assets/later.png")) {
        if (!Pack::fill_later_image()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    shell.engine.frame(0);
    EXPECT_EQ(later->get_state(), ResourceState::loaded);
    EXPECT_EQ(later->width, 3);
    const std::string a = "a 1 " + std::to_string(fixture_bytes("decoders/stereo.ogg").size());
    const std::string b = "b 2 " + std::to_string(fixture_bytes("decoders/extensible24.wav").size());
    zoro::Zoro::audio->play("a");
    EXPECT_EQ(sound.audio->made, (std::vector<std::string>{a})) << "a sound asked for by name is made first";
    EXPECT_TRUE(ParcelManager::StepBackground());
    EXPECT_FALSE(ParcelManager::StepBackground());
    EXPECT_EQ(sound.audio->made, (std::vector<std::string>{a, b}));
}

// A sound whose header passes the start's check but whose data the decoder
// refuses when it is made later ends the game naming the file, as the start
// does: between frames (a short sound) or when first played (the music).
TEST(Pack, ASoundThatFailsWhenMadeLaterIsNamedAsAtTheStart) {
    struct RefusingAudio : zoro::Audio {
        RefusingAudio() : zoro::Audio(nullptr) {}
        SoundPtr create_from_bytes(const std::string&, const kiln::api::buffers::ArrayBufferViewPtr&,
                                   std::optional<int>) override {
            throw kiln::types::Error::error("the data does not decode");
        }
    };
    const std::function<void()> roads[] = {[] { ParcelManager::StepBackground(); },
                                           [] { zoro::Zoro::audio->play("a"); }};
    const char* const messages[] = {
        "Pack: the sound assets/sounds/b.wav does not read: error(the data does not decode)",
        "Pack: the sound assets/music/a.ogg does not read: error(the data does not decode)"};
    for (int i = 0; i < 2; ++i) {
        Shell shell;
        zoro::Zoro::audio = std::make_shared<RefusingAudio>();
        testing::internal::CaptureStdout();
        shell.add_container("assets/data.parcel",
                            {{i == 0 ? "assets/sounds/b.wav" : "assets/music/a.ogg",
                              fixture_bytes(i == 0 ? "decoders/extensible24.wav" : "decoders/stereo.ogg")}});
        staged("assets/data.parcel", {});
        testing::internal::GetCapturedStdout();
        try {
            roads[i]();
            ADD_FAILURE() << messages[i];
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), messages[i]);
        }
        zoro::Zoro::audio.reset();
    }
}

// Every image's header is read at the start: one that is no image, or that
// is larger than any page of the game, ends it naming the file, before any
// decoding of its pixels.
TEST(Pack, TheStagedStartRefusesAnImageThatIsNoneOrTooLarge) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"not a png", "Pack: the image assets/x.png does not read: not a PNG image"},
        {fixture_bytes("decoders/rgb.png").substr(0, 50),
         "Pack: the image assets/x.png does not read: a pixel-data chunk runs past the end of the data"},
        {testsupport::png_declaring(16000, 16000, 300000),
         "Pack: the image assets/x.png is 16000x16000 pixels, larger than any page of the game (4096x4096 at most)"},
        {testsupport::png_declaring(4097, 16, 64),
         "Pack: the image assets/x.png is 4097x16 pixels, larger than any page of the game (4096x4096 at most)"},
    };
    for (const Case& c : cases) {
        Shell shell;
        testing::internal::CaptureStdout();
        shell.add_container("assets/data.parcel", {{"assets/x.png", c.bytes}});
        try {
            staged("assets/data.parcel", {});
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        testing::internal::GetCapturedStdout();
    }
    // The largest page the game may have passes.
    Shell shell;
    testing::internal::CaptureStdout();
    shell.add_container("assets/data.parcel", {{"assets/x.png", testsupport::png_declaring(4096, 4096, 64 << 10)}});
    EXPECT_NO_THROW(staged("assets/data.parcel", {}));
    testing::internal::GetCapturedStdout();
}

// A reader's message that quotes a byte of the broken text shows it as \xNN.
TEST(Pack, ABrokenContainerTextIsReportedInPlainCharacters) {
    Shell shell;
    Packer::use_zip = false;
    shell.add_bytes("raw.parcel", std::string("\x01\xff", 2));
    try {
        Pack::create("raw.parcel");
        ADD_FAILURE() << "a broken container";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Pack: the asset container raw.parcel does not read: Invalid char \\x01 at position 0");
    }
    Packer::use_zip = true;
}

// The bundles find their sounds by the names they list: the menu music is
// made as "menu_music", the others under their file names.
TEST(ParcelManager, TheAssetPackMakesEachSoundUnderTheNameItsBundleAsksFor) {
    Shell shell;
    AudioScope sound;
    testing::internal::CaptureStdout();
    // Real sounds: the start opens each to check it.
    const std::string ogg = fixture_bytes("decoders/stereo.ogg"), wav = fixture_bytes("decoders/extensible24.wav");
    const std::string ogg_size = std::to_string(ogg.size()), wav_size = std::to_string(wav.size());
    shell.add_container("assets/data.parcel", {{"assets/music/kestlund_menu-loop.ogg", ogg},
                                               {"assets/music/projector.ogg", ogg},
                                               {"assets/sounds/unlisted.wav", wav}});
    ParcelManager::LoadAssetPack();
    testing::internal::GetCapturedStdout();
    // The start leaves the sounds for later: the short ones are made between
    // frames, the music when a bundle that lists it is prepared or when it is
    // asked for.
    EXPECT_TRUE(sound.audio->made.empty());
    while (ParcelManager::StepBackground()) {}
    EXPECT_EQ(sound.audio->made, (std::vector<std::string>{"unlisted 2 " + wav_size}));
    ParcelManager::PrepareBundle(*ParcelManager::MENU_BUNDLE, false);
    zoro::Zoro::audio->exists("projector");  // the recording audio makes it, and has no platform to answer
    EXPECT_EQ(sound.audio->made, (std::vector<std::string>{"unlisted 2 " + wav_size, "menu_music 1 " + ogg_size,
                                                           "projector 1 " + ogg_size}));
    const auto names = ParcelManager::BundleSoundNames();
    EXPECT_EQ(names.at("assets/music/kestlund_menu-loop.ogg"), "menu_music");
    EXPECT_EQ(names.at("assets/sounds/paper_sound_2.wav"), "paper_sound_2");
    EXPECT_EQ(names.size(), 15u);
    ParcelManager::Reset();
}

TEST(Pack, ExtensionsAreTheTextAfterTheLastDotOfTheLastSegment) {
    struct Case {
        const char* path;
        const char* extension;
    };
    for (const Case c : {Case{"a/b.png", "png"}, Case{"data.json.txt", "txt"}, Case{"fonts.old/readme", ""},
                         Case{"fonts.old\\readme", ""}, Case{"photo.JPG", "JPG"}, Case{"readme", ""}, Case{"a/.", ""}})
        EXPECT_EQ(Pack::extension_of(c.path), c.extension) << c.path;
}

namespace {

// A frame of the array form of an atlas.
Dynamic frame(const std::string& name, int x = 0) {
    return base::json::parse(R"({"filename": ")" + name + R"(", "frame": {"x": )" + std::to_string(x) +
                             R"(, "y": 0, "w": 4, "h": 4}, "rotated": false, "trimmed": false,
        "spriteSourceSize": {"x": 0, "y": 0, "w": 4, "h": 4}, "sourceSize": {"w": 4, "h": 4}})");
}

Dynamic atlas(const std::vector<std::string>& names) {
    Dynamic frames = Dynamic::array();
    int x = 0;
    for (const auto& n : names) frames.push(frame(n, x += 4));
    return Dynamic::map({{"frames", frames}});
}

// The page x of each frame of an animation, in the animation's order.
std::vector<int> frame_xs(const std::map<std::string, Dynamic>& anims, const std::string& key) {
    std::vector<int> xs;
    for (const Dynamic& source : anims.at(key).get(key).get("frame_sources").as_array())
        xs.push_back(static_cast<int>(source.get("source").get("x").as_int()));
    return xs;
}

}  // namespace

TEST(ParcelManager, AnimationsGroupFramesByAllButTheLastPieceOfTheirNames) {
    const auto anims = ParcelManager::parseAnimations(
        atlas({"letter_open_01.png", "letter_open_02.png", "letter_closed.png", "background.png", "_1.png", "x.y_1.png",
               "walk_2.png", "walk_10.png", "a/run_1.png", "b/run_1.png"}));
    std::vector<std::string> keys;
    for (const auto& [key, anim] : anims) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"letter", "letter_open", "run", "walk"}));
    // Frames sit 4 pixels apart in list order; within an animation they follow
    // the text order of their whole names, folders included.
    EXPECT_EQ(frame_xs(anims, "letter_open"), (std::vector<int>{4, 8}));
    EXPECT_EQ(frame_xs(anims, "letter"), (std::vector<int>{12}));
    EXPECT_EQ(frame_xs(anims, "walk"), (std::vector<int>{32, 28}));
    EXPECT_EQ(frame_xs(anims, "run"), (std::vector<int>{36, 40}));
    EXPECT_EQ(anims.at("letter_open").get("letter_open").get("speed"), Dynamic(30));
    EXPECT_EQ(anims.at("letter_open").get("letter_open").get("loop"), Dynamic(false));

    EXPECT_THROW(ParcelManager::parseAnimations(Dynamic::null()), std::runtime_error);
    try {
        ParcelManager::parseAnimations(Dynamic());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Json is null");
    }
}

TEST(ParcelManager, JoinRangeJoinsThePiecesBeforeTheEnd) {
    const std::vector<std::string> list = {"a", "b", "c"};
    EXPECT_EQ(ParcelManager::joinRange(list, 0, 2), "a_b");
    EXPECT_EQ(ParcelManager::joinRange(list, 0, 3), "a_b_c");
    EXPECT_EQ(ParcelManager::joinRange(list, 0, 0), "");
    EXPECT_EQ(ParcelManager::joinRange(list, 0, -1), "");
    EXPECT_EQ(ParcelManager::joinRange(list, 1, 9), "b_c");
    EXPECT_EQ(ParcelManager::joinRange({"", "x"}, 0, 2), "_x");
}

TEST(ParcelManager, AtlasBundlesAreMadeOnceWithNearestRepeatingPages) {
    Shell shell;
    shell.add_json("assets/textures/packs/desk.json", atlas({"paper.png", "walk_1.png", "walk_2.png"}));
    auto page = prism_test::page_texture("assets/textures/packs/desk.png");
    zoro::Zoro::resources->add(page);

    const auto desk = ParcelManager::findTexturePackerBundle("desk");
    EXPECT_EQ(ParcelManager::findTexturePackerBundle("desk"), desk) << "cached per name";
    EXPECT_EQ(desk->texture, page);
    EXPECT_EQ(page->filter_min, ParcelManager::NEAREST);
    EXPECT_EQ(page->filter_mag, ParcelManager::NEAREST);
    EXPECT_EQ(page->clamp_s, ParcelManager::REPEAT);
    EXPECT_EQ(page->clamp_t, ParcelManager::REPEAT);
    ASSERT_TRUE(desk->packData->frame("paper"));
    EXPECT_EQ(desk->anims.size(), 1u);
    EXPECT_EQ(frame_xs(desk->anims, "walk"), (std::vector<int>{8, 12}));

    // A name whose atlas or page is not loaded is an error that names it.
    EXPECT_THROW(ParcelManager::findTexturePackerBundle("menu"), std::runtime_error);
    shell.add_json("assets/textures/packs/menu.json", atlas({"paper.png"}));
    try {
        ParcelManager::findTexturePackerBundle("menu");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ParcelManager: the atlas page assets/textures/packs/menu.png is not loaded");
    }
}

TEST(ParcelManager, LookupsAnswerOnlyTheirOwnKind) {
    Shell shell;
    shell.add_text("t.txt", "text");
    shell.add_json("j.json", Dynamic::map());
    EXPECT_TRUE(ParcelManager::findText("t.txt"));
    EXPECT_FALSE(ParcelManager::findJson("t.txt"));
    EXPECT_FALSE(ParcelManager::findTexture("t.txt"));
    EXPECT_FALSE(ParcelManager::findText("j.json"));
    EXPECT_FALSE(ParcelManager::findText("missing"));

    EXPECT_FALSE(ParcelManager::findFont("measure"));
    auto font = prism_test::measure_font("assets/fonts/measure.fnt");
    zoro::Zoro::resources->add(font);
    EXPECT_EQ(ParcelManager::findFont("measure"), font);
    EXPECT_EQ(font->page(0)->filter_min, ParcelManager::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(font->page(0)->filter_mag, ParcelManager::NEAREST);
}

TEST(ParcelManager, BundlesShareOneParcelAndTheirListsLoadInIt) {
    Shell shell;
    ParcelManager::InitBundles();
    const auto& parcel = ParcelManager::DESK_BUNDLE->parcel;
    for (const auto& b : {ParcelManager::MENU_BUNDLE, ParcelManager::LOADING_BUNDLE, ParcelManager::PRINT_BUNDLE,
                          ParcelManager::INTRO_BUNDLE, ParcelManager::COFFEE_BREAK_BUNDLE, ParcelManager::END_BUNDLE,
                          ParcelManager::SPLASH_BUNDLE}) {
        EXPECT_EQ(b->parcel, parcel);
        EXPECT_FALSE(b->loaded);
    }
    for (const auto& b : {ParcelManager::INTRO_BUNDLE, ParcelManager::COFFEE_BREAK_BUNDLE, ParcelManager::END_BUNDLE})
        EXPECT_EQ(b->resource_list, ParcelManager::DESK_LOAD_LIST);

    // Every list is a document the parcel reads; the desk's has 78 entries.
    parcel->from_json(base::json::parse(ParcelManager::DESK_LOAD_LIST));
    EXPECT_EQ(parcel->get_length(), 78);
    for (const std::string* list : {&ParcelManager::MENU_LOAD_LIST, &ParcelManager::LOADING_LOAD_LIST,
                                    &ParcelManager::PRINT_LOAD_LIST, &ParcelManager::SPLASH_LOAD_LIST})
        EXPECT_NO_THROW(parcel->from_json(base::json::parse(*list))) << *list;
    const Dynamic menu = base::json::parse(ParcelManager::MENU_LOAD_LIST);
    EXPECT_EQ(base::json::stringify(menu.get("sounds")),
              R"([{"id":"assets/music/kestlund_menu-loop.ogg","is_music":"true","name":"menu_music"}])");

    ParcelManager::loadLoadScreenParcel();
    EXPECT_TRUE(ParcelManager::LOADING_BUNDLE->loaded);
}
