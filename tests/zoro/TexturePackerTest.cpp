// Texture-packer atlas descriptions in both layouts, and the sprite-animation
// descriptions built from their frame names.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Json.h"
#include "support/Support.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro/importers/texturepacker/TexturePackerSpriteAnimation.h"

namespace {

using base::Dynamic;
using namespace zoro::importers::texturepacker;
using Names = std::vector<std::string>;

// Each call parses the file again, so a test gets a description of its own.
Dynamic fixture_json(const std::string& name) {
    return base::json::parse(testsupport::read_file(testsupport::fixture("texturepacker/" + name)));
}

Names names_of(const TexturePackerData& atlas) {
    Names out;
    for (const auto& f : atlas.frames) out.push_back(f->filename.value_or("<none>"));
    return out;
}

// A hash-layout atlas of untrimmed 8 x 8 frames with these names.
std::shared_ptr<TexturePackerData> atlas_of(const Names& names) {
    // The key order here does not decide the frame order, since parse sorts the names.
    Dynamic frames = Dynamic::map();
    double x = 0;
    for (const std::string& n : names) {
        frames.set(n, Dynamic::map({{"frame", Dynamic::map({{"x", x}, {"y", 0}, {"w", 8}, {"h", 8}})},
                                    {"spriteSourceSize", Dynamic::map({{"x", 0}, {"y", 0}, {"w", 8}, {"h", 8}})},
                                    {"sourceSize", Dynamic::map({{"w", 8}, {"h", 8}})}}));
        // Each frame sits 8 further right, so its x identifies it: the third name is at 16. The
        // sequence test relies on this to get from a source rectangle back to a name.
        x += 8;
    }
    return TexturePackerJSON::parse(Dynamic::map({{"frames", frames}}));
}

TEST(TexturePackerJSON, HashLayoutSortsByBytesAndMapsNamesWithoutExtension) {
    auto atlas = TexturePackerJSON::parse(fixture_json("hash.json"));
    ASSERT_TRUE(atlas);
    // In byte order capitals come before small letters, so "B.png" precedes "a.png", and
    // "icon.jpg" precedes "icon.png" because j is less than p.
    EXPECT_EQ(names_of(*atlas), (Names{"B.png", "a.png", "b.png", "icon.jpg", "icon.png", "ui/button.png"}));
    // Six frames give five keys, because both icons are stored under "icon". The frame list still
    // holds both.
    EXPECT_EQ(atlas->frame_map.size(), 5u);
    EXPECT_EQ(atlas->frame("icon")->filename, "icon.png");  // the later of the two in sorted order
    EXPECT_TRUE(atlas->frame("ui/button"));
    EXPECT_FALSE(atlas->frame("a.png"));  // looked up without the extension only
    EXPECT_FALSE(atlas->frame("c"));

    // A trimmed frame: the page rectangle, the trimmed size and what was cut off.
    const AtlasFrame& a = *atlas->frame("a");
    // The uv rectangle is in page pixels, not in fractions from 0 to 1.
    EXPECT_EQ(a.uv.x, 64);
    EXPECT_EQ(a.uv.y, 0);
    EXPECT_EQ(a.uv.w, 28);
    EXPECT_EQ(a.uv.h, 26);
    EXPECT_EQ(a.size.x, 28);
    EXPECT_EQ(a.size.y, 26);
    // The origin is the untrimmed size less the trimmed one, not the offset of the picture: 28 + 4
    // and 26 + 6 both lead back to 32.
    EXPECT_EQ(a.origin.x, 4);
    EXPECT_EQ(a.origin.y, 6);
    EXPECT_TRUE(a.rotated);  // the text "true" counts
    EXPECT_TRUE(a.trimmed);

    // Numbers are read from their text form; what holds none is NaN.
    const AtlasFrame& big_b = *atlas->frame("B");
    // A fraction survives the reading; coordinates are not rounded to whole pixels.
    EXPECT_EQ(big_b.frame.x, 12.5);
    // NaN is not equal even to itself, so only isnan can check for it. An unreadable number does
    // not make parse throw, so code that uses these fields may meet NaN.
    EXPECT_TRUE(std::isnan(big_b.frame.y));
    EXPECT_TRUE(std::isnan(big_b.size.y));  // spriteSourceSize without h
    EXPECT_FALSE(big_b.rotated);            // 1 is not true
    EXPECT_FALSE(big_b.trimmed);            // nor is "yes"
    EXPECT_FALSE(atlas->frame("b")->rotated);

    // ASSERT instead of EXPECT, because the next lines dereference meta and must not run when it
    // is null.
    ASSERT_TRUE(atlas->meta);
    EXPECT_EQ(atlas->meta->app, "packer");
    EXPECT_EQ(atlas->meta->format, "RGBA8888");
    EXPECT_EQ(atlas->meta->size->w, 128);
    EXPECT_EQ(atlas->meta->scale, 0.5);
}

TEST(TexturePackerJSON, ArrayLayoutKeepsByteOrderAndPutsNamelessFramesLast) {
    auto atlas = TexturePackerJSON::parse(fixture_json("array.json"));
    ASSERT_TRUE(atlas);
    // Names compare byte by byte and digits are not read as numbers, so "walk10" comes before
    // "walk2": 1 is less than 2 at the first place where they differ.
    EXPECT_EQ(names_of(*atlas), (Names{"walk10.png", "walk2.png", "<none>"}));
    // walk2 is 12 wide untrimmed and 10 packed, so its origin is 2. Its offset inside the
    // untrimmed picture is 1, which the animation reports as pos.
    EXPECT_EQ(atlas->frame("walk2")->origin.x, 2);
    ASSERT_TRUE(atlas->meta);
    // Missing parts of the meta block stay recognisable: no size is a null pointer and no scale is
    // NaN, not a default of 1.
    EXPECT_FALSE(atlas->meta->size);
    EXPECT_TRUE(std::isnan(atlas->meta->scale));
    // The layout may be forced: a list read as a hash is refused.
    EXPECT_THROW(TexturePackerJSON::parse(fixture_json("array.json"), TexturePackerJSONType::hash), std::runtime_error);
    // An empty frame list is accepted, and without a meta block the atlas has a null meta.
    EXPECT_FALSE(TexturePackerJSON::parse(Dynamic::map({{"frames", Dynamic::array()}}))->meta);
}

TEST(TexturePackerJSON, BrokenDescriptionsAreRefusedWithAMessage) {
    // Each pair is a description and the exact message. The messages give a list frame's index or
    // a hash frame's name, extension included. In the fourth case the other two records are
    // present but empty, so the missing sourceSize is what gets reported.
    const char* cases[][2] = {
        {R"({"meta": {}})", "TexturePackerJSON:: the atlas has no \"frames\""},
        {R"({"frames": [null]})", "TexturePackerJSON:: frame 0 is not an object"},
        {R"({"frames": {"x.png": 3}})", "TexturePackerJSON:: frame \"x.png\" is not an object"},
        {R"({"frames": {"x.png": {"frame": {}, "spriteSourceSize": {}}}})",
         "TexturePackerJSON:: frame \"x.png\" has no sourceSize"},
        {R"({"frames": 12})", "TexturePackerJSON:: \"frames\" is not an object"},
    };
    for (const auto& c : cases) {
        try {
            TexturePackerJSON::parse(base::json::parse(c[0]));
            // Reached only if parse returned normally. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c[0] << " was accepted";
        } catch (const std::runtime_error& e) {
            // Compares the characters, where EXPECT_EQ on two C strings would compare pointers.
            EXPECT_STREQ(e.what(), c[1]);
        }
    }
}

TEST(TexturePackerJSON, ExtensionRemovalLooksAtTheLastPathComponent) {
    // Only the last dot after the last separator counts, and both kinds of slash separate.
    // "a.b.png" therefore loses just ".png", "dir.v2/name" keeps the dot of its directory, and
    // ".hidden" becomes empty because its only dot comes first.
    const std::pair<const char*, const char*> cases[] = {
        {"ui/button.png", "ui/button"}, {"a.b.png", "a.b"}, {"dir.v2/name", "dir.v2/name"},
        {"dir\\x.png", "dir\\x"},       {"noext", "noext"}, {".hidden", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(without_extension(in), out) << in;
}

TEST(TexturePackerSpriteAnimation, WholeAtlasBecomesOneNamedAnimation) {
    auto atlas = TexturePackerJSON::parse(fixture_json("array.json"));
    const Dynamic all = TexturePackerSpriteAnimation::parse(atlas);
    ASSERT_TRUE(all.has("anim"));
    const Dynamic anim = all.get("anim");
    EXPECT_EQ(anim.get("raw").as<TexturePackerData>(), atlas);
    // The quote marks are part of the value here, whereas parse_by_sequence gives its range
    // without them.
    EXPECT_EQ(anim.get("frameset").at(0), Dynamic("\"1-3\""));
    // The fallbacks passed to the getters differ from the expected values, so a missing key fails
    // the check instead of passing by way of its default.
    EXPECT_EQ(anim.get_int("speed", 0), 30);
    EXPECT_FALSE(anim.get_bool("loop", true));
    EXPECT_FALSE(anim.get_bool("pingpong", true));
    EXPECT_EQ(anim.get("frame_size"), base::json::parse(R"({"x":10,"y":20})"));  // walk10 comes first
    const Dynamic sources = anim.get("frame_sources");
    ASSERT_EQ(sources.size(), 3u);
    // walk2: trimmed offset in pos, the untrimmed size in size, the packed rectangle in source.
    EXPECT_EQ(sources.at(1), base::json::parse(R"({"frame": 2, "pos": {"x": 1, "y": 2}, "size": {"x": 12, "y": 24},
                                                  "source": {"x": 10, "y": 0, "w": 10, "h": 20}})"));
    // Frame numbers start at 1, so list index 2 is frame 3. The nameless frame is included and
    // numbered like the others.
    EXPECT_EQ(sources.at(2).get_int("frame", 0), 3);

    // The second argument names the animation, "anim" when left out. With no frames the range ends
    // before it starts, "1-0", and there is no first frame to take a frame_size from.
    const Dynamic empty = TexturePackerSpriteAnimation::parse(atlas_of({}), "idle").get("idle");
    EXPECT_EQ(empty.get("frameset").at(0), Dynamic("\"1-0\""));
    EXPECT_EQ(empty.get("frame_sources").size(), 0u);
    EXPECT_FALSE(empty.has("frame_size"));
}

TEST(TexturePackerSpriteAnimation, SequencesSelectNumberedNamesInAtlasOrder) {
    auto atlas = atlas_of({"walk1.png", "walk_02.png", "walk-3.png", "Walk4.png", "sidewalk5.png", "walk.png",
                           "walking1.png", "walk12a.png", "run10.png", "run2.png", "idle1.png"});
    // A name matches when "walk" in either case, with anything before it, is followed by an
    // optional - or _ and then digits up to the extension. "walk.png" has no digits,
    // "walking1.png" has letters before them and "walk12a.png" has one after them.
    const Dynamic walk = TexturePackerSpriteAnimation::parse_by_sequence(atlas, "walk");
    Names picked;
    for (std::size_t i = 0; i < walk.get("frame_sources").size(); ++i) {
        // The sources carry no filename, so the frame is found again by its x. The fallback of -1
        // matches no frame, and a source without x would shorten the list.
        const double x = walk.get("frame_sources").at(i).get("source").get_float("x", -1);
        for (const auto& f : atlas->frames)
            if (f->frame.x == x) picked.push_back(*f->filename);
    }
    // Atlas order, not number order: W sorts before s and w, and after "walk" the bytes run -, 1,
    // _. So 3 comes before 1 and 2.
    EXPECT_EQ(picked, (Names{"Walk4.png", "sidewalk5.png", "walk-3.png", "walk1.png", "walk_02.png"}));
    // The range counts the picked frames by position; the digits in their names do not appear in
    // it.
    EXPECT_EQ(walk.get("frameset").at(0), Dynamic("1-5"));
    EXPECT_FALSE(walk.has("speed") || walk.has("frame_size"));

    const Dynamic none = TexturePackerSpriteAnimation::parse_by_sequence(atlas, "jump");
    // A sequence that matches nothing is no error: it gives an animation with the empty range
    // "1-0" and no sources.
    EXPECT_EQ(none.get("frameset").at(0), Dynamic("1-0"));
    EXPECT_EQ(none.get("frame_sources").size(), 0u);

    const Dynamic both = TexturePackerSpriteAnimation::parse_by_sequences(atlas, {"idle", "run"});
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(both.get("run").get("frameset").at(0), Dynamic("1-2"));
    // Results are stored by sequence name, so a repeated name yields one entry.
    EXPECT_EQ(TexturePackerSpriteAnimation::parse_by_sequences(atlas, {"idle", "idle"}).size(), 1u);

    // The sequence is a pattern: a broken one is an error, not a crash.
    EXPECT_THROW(TexturePackerSpriteAnimation::parse_by_sequence(atlas, "walk("), std::runtime_error);
}

}  // namespace
