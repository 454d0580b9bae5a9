// Reading sprite-animation descriptions: the frameset syntax, the values of a
// description, frame events and source records, image sequences.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "prism/Rectangle.h"
#include "prism/RenderRig.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/Zoro.h"
#include "zoro/components/sprite/SpriteAnimationData.h"
#include "zoro_support/Resources.h"
#include "zoro_support/utils/Utils.h"

namespace {

using base::Dynamic;
using zoro::components::sprite::FrameEntryPtr;
using zoro::components::sprite::SpriteAnimationData;
using zoro::components::sprite::SpriteAnimationType;

// The record gets a null sprite, so steps without a source record of their own take their
// rectangle from the frame size and not from a grid cell. An error from the parser or from
// from_json passes straight to the caller.
std::shared_ptr<SpriteAnimationData> read(const std::string& json) {
    auto record = std::make_shared<SpriteAnimationData>(nullptr, "walk");
    record->from_json(base::json::parse(json));
    return record;
}

std::vector<int> images(const SpriteAnimationData& record) {
    std::vector<int> out;
    for (const FrameEntryPtr& e : record.frameset) out.push_back(e->image_frame);
    return out;
}

std::vector<double> rect(const prism::Rectangle& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

TEST(SpriteAnimationData, FramesetItemsExpandToImageNumbers) {
    // Each row pairs the frameset array, as JSON text, with the images of its steps in order. In
    // the first row "1-3" gives 1, 2, 3, "hold 2" repeats the image before it twice more, "5 hold
    // 3" gives 5 three times in all, and "6 - 4" counts down. A leading "hold 2" has nothing to
    // repeat and yields image 0 twice; 3.5 is cut to 3.
    const struct {
        const char* frameset;
        std::vector<int> images;
    } cases[] = {
        {R"(["1-3", "hold 2", "5 hold 3", 2, "6 - 4"])", {1, 2, 3, 3, 3, 5, 5, 5, 2, 6, 5, 4}},
        {R"(["1-3", "3-1", "2-2"])", {1, 2, 3, 3, 2, 1, 2}},
        {R"(["1 - 3", "\"1-3\""])", {1, 2, 3, 1, 2, 3}},
        {R"(["1-3", "HOLD 2"])", {1, 2, 3, 3, 3}},
        {R"(["hold 2"])", {0, 0}},
        {R"(["2 hold 0", "2 hold", "hold", "abc"])", {2, 0, 0}},
        // The held-image pattern is first found at the second blank, without an image.
        {R"(["3  hold 5"])", {0, 0, 0, 0, 0}},
        {R"([1, 2, 3.5])", {1, 2, 3}},
        // Digit runs too long for 32 bits saturate.
        {R"(["99999999999-99999999998"])", {2147483647}},
    };
    for (const auto& c : cases) {
        const auto record = read(std::string(R"({"frameset": )") + c.frameset + "}");
        EXPECT_EQ(images(*record), c.images) << c.frameset;
        // The count is that of the expanded steps, not of the items: the first row has five items
        // and twelve steps.
        EXPECT_EQ(record->get_frame_count(), static_cast<int>(c.images.size())) << c.frameset;
    }
}

// The limit of 65536 holds for the whole frameset, so "1-65536" passes alone, but one more held
// step makes 65537 and the description is refused. A missing frameset, or one given as a plain
// string, is refused with the same exception type.
TEST(SpriteAnimationData, RefusesDescriptionsWithoutStepsOrWithTooMany) {
    EXPECT_EQ(read(R"({"frameset": ["1-65536"]})")->get_frame_count(), 65536) << "the limit itself is allowed";
    for (const char* json : {R"({"frameset": ["1-65536", "hold 1"]})", R"({"frameset": ["1-4000000000"]})",
                             R"({"frameset": ["7 hold 99999999999"]})", R"({"speed": 2})", R"({"frameset": "1-3"})"}) {
        // The record is built here and not through read(), because it has to be still at hand
        // after the throw to show that its frameset stayed empty, even where the first item alone
        // would have fitted.
        auto record = std::make_shared<SpriteAnimationData>(nullptr, "walk");
        EXPECT_THROW(record->from_json(base::json::parse(json)), std::runtime_error) << json;
        EXPECT_TRUE(record->frameset.empty()) << json;
    }
}

TEST(SpriteAnimationData, ReadsFlagsNumbersAndFilterAsTheirTextForms) {
    const auto defaults = read(R"({"frameset": ["1"], "loop": 1, "raw": {"frames": []}})");
    EXPECT_FALSE(defaults->loop) << "1 is not true";
    EXPECT_FALSE(defaults->pingpong);
    EXPECT_DOUBLE_EQ(defaults->frame_time, 0.5);
    // An absent frame size becomes 0 by 0, whereas a size given with one coordinate leaves the
    // other NaN, as the second description shows.
    EXPECT_EQ(defaults->frame_size->x, 0);
    EXPECT_EQ(defaults->frame_size->y, 0);
    EXPECT_EQ(defaults->type, SpriteAnimationType::animated_uv);
    EXPECT_FALSE(defaults->filter_type);

    // Numbers are taken from the start of a text: "10 steps" reads as 10 and gives a frame time of
    // 1/10 s, and the blank before 16 is skipped. Flags accept the boolean true or the exact text
    // "true", so "TRUE" leaves reverse off.
    const auto set = read(R"({"frameset": ["1"], "loop": true, "pingpong": "true", "reverse": "TRUE",
                              "speed": "10 steps", "frame_size": {"x": " 16"}, "filter_type": "linear"})");
    EXPECT_TRUE(set->loop);
    EXPECT_TRUE(set->pingpong);
    EXPECT_FALSE(set->reverse) << "exactly \"true\"";
    EXPECT_DOUBLE_EQ(set->frame_time, 0.1);
    EXPECT_EQ(set->frame_size->x, 16);
    EXPECT_TRUE(std::isnan(set->frame_size->y)) << "a coordinate missing from a given size";
    EXPECT_EQ(set->filter_type, 9729) << "stored without an image sequence";
    EXPECT_EQ(set->type, SpriteAnimationType::animated_uv);

    // The frame time is one divided by the speed, so speed 0 gives infinity and a text without a
    // number gives NaN; neither is refused.
    EXPECT_EQ(read(R"({"frameset": ["1"], "speed": 0})")->frame_time, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(read(R"({"frameset": ["1"], "speed": "fast"})")->frame_time));
    EXPECT_FALSE(read(R"({"frameset": ["1"], "filter_type": "Linear"})")->filter_type);

    // Reading into a record a second time does not start afresh. The two steps are added behind
    // the first two, while the frame time goes from 0.25 back to the default 0.5 because the
    // second description names no speed.
    auto twice = read(R"({"frameset": ["1-2"], "speed": 4})");
    twice->from_json(base::json::parse(R"({"frameset": ["1-2"]})"));
    EXPECT_EQ(images(*twice), (std::vector<int>{1, 2, 1, 2})) << "steps are appended";
    EXPECT_DOUBLE_EQ(twice->frame_time, 0.5) << "the rest is read again";
}

TEST(SpriteAnimationData, FrameEventsAreSharedByEveryStepOfTheirImage) {
    // Image 3 is shown by steps 0 and 2 and collects two events: "step", and the nameless one
    // whose " 0x3" reads as hexadecimal 3. The entry without a frame, the one with "abc" and the
    // bare 7 reach no step here.
    const auto record = read(R"({"frameset": ["3", "1", "3"], "events": [
        {"frame": 3, "event": "step"}, {"event": "no frame"}, {"frame": " 0x3"}, {"frame": "abc", "event": "never"},
        7]})");
    const auto& first = record->frameset[0]->events;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->event, "step");
    EXPECT_EQ(first[1]->event, "") << "a record without a name keeps the empty name";
    // Comparing the lists compares the pointers in them, so equality means both steps hold the
    // same event objects. The lists themselves are separate, which means that adding an event to
    // one step's list leaves the other's as it was.
    EXPECT_EQ(record->frameset[2]->events, first) << "the same record objects";
    EXPECT_NE(&record->frameset[2]->events, &first);
    EXPECT_TRUE(record->frameset[1]->events.empty());

    EXPECT_TRUE(read(R"({"frameset": ["3"], "events": {"frame": 3}})")->frameset[0]->events.empty())
        << "a list that is no array counts as absent";
}

TEST(SpriteAnimationData, SourceRecordsGiveRectanglesSizesAndPlaces) {
    // Image 4 has two records, the second giving its number as text, and image 2 has none. The
    // record without a frame and the null are passed over, so neither their values nor an error
    // show up in the steps.
    const auto record = read(R"({"frameset": ["4", "2", "4", "2"], "frame_size": {"x": 32, "y": 16},
        "frame_sources": [
            {"frame": 4, "source": {"x": 1, "y": 2, "w": 3, "h": 4}, "size": {"x": 10, "y": 11}, "pos": {"x": 5, "y": 6}},
            {"source": {"x": 9, "y": 9, "w": 9, "h": 9}},
            {"frame": "4", "source": {"x": 7, "w": 8}, "size": {"x": 20, "y": 21}},
            null]})");
    const auto& four = *record->frameset[0];
    EXPECT_EQ(rect(*four.frame_source)[0], 7) << "the rectangle comes from the last record of the image";
    // The last record replaces the rectangle as a whole: its missing y becomes NaN and is not
    // filled in with the 2 of the earlier record.
    EXPECT_TRUE(std::isnan(four.frame_source->y));
    EXPECT_EQ(four.frame_size->x, 10) << "size and place from the first";
    EXPECT_EQ(four.frame_pos->y, 6);
    EXPECT_EQ(record->frameset[2]->frame_source, four.frame_source);
    EXPECT_EQ(record->frameset[2]->frame_size, four.frame_size);

    const auto& two = *record->frameset[1];
    EXPECT_EQ(rect(*two.frame_source), (std::vector<double>{0, 0, 32, 16})) << "no sprite: no grid";
    // Without a source record the step points at the same size object as the description, so
    // writing to that size in place changes both. The rectangle and the place, in contrast, are
    // made anew for each such step.
    EXPECT_EQ(two.frame_size, record->frame_size) << "the record's own size object";
    EXPECT_EQ(two.frame_pos->x, 0);
    EXPECT_NE(record->frameset[3]->frame_source, two.frame_source) << "a rectangle of its own per step";
    EXPECT_NE(record->frameset[3]->frame_pos, two.frame_pos);
}

// An engine whose asset list holds a numbered image sequence, with the
// resource cache answering which images are loaded.
struct ImageSequence : ::testing::Test {
    prism_test::RenderRig rig;
    std::shared_ptr<zoro::Resources> resources = std::make_shared<zoro::Resources>();
    // Kept in image order, so textures[i] belongs to image i + 1.
    std::vector<std::shared_ptr<prism::Texture>> textures;

    void SetUp() override {
        zoro::utils::Utils::Host host;
        host.resource_cached = [r = resources](const std::string& id) { return r->has(id); };
        // The ids are deliberately out of order and mixed with a foreign one: the sequence has to
        // pick out the walk images and sort them by number.
        host.asset_ids = [] { return std::vector<std::string>{"walk3.png", "walk1.png", "walk2.png", "run.png"}; };
        zoro::Zoro::utils = std::make_shared<zoro::utils::Utils>(host);
        zoro::Zoro::resources = resources;
        for (const char* id : {"walk1.png", "walk2.png", "walk3.png"}) {
            textures.push_back(zoro::resource::Resource::make<prism::Texture>(Dynamic::map({{"id", id}})));
            resources->add(textures.back());
        }
    }
    // Both services are static members of Zoro and would outlast the fixture, so they are cleared
    // for whichever test runs next in the same process.
    void TearDown() override {
        zoro::Zoro::utils.reset();
        zoro::Zoro::resources.reset();
    }
};

TEST_F(ImageSequence, StepsTakeTheTexturesOfTheirImages) {
    // Indices 0 to 3 of the frameset hold images 1 to 4, and index 4 holds image 0. Only images 1
    // to 3 have a texture in the sequence.
    const auto record = read(R"({"frameset": ["1-4", "0"], "image_sequence": "walk", "filter_type": "nearest"})");
    EXPECT_EQ(record->type, SpriteAnimationType::animated_texture);
    EXPECT_EQ(record->image_set_list, (std::vector<std::string>{"walk1.png", "walk2.png", "walk3.png"}));
    ASSERT_TRUE(record->image_set);
    EXPECT_EQ(*record->image_set, textures);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(record->frameset[i]->image_source, textures[i]);
    EXPECT_FALSE(record->frameset[3]->image_source) << "image 4 is beyond the sequence";
    // Two kinds of nothing are kept apart: image 4 has no image source at all, while image 0 has
    // one that holds a null texture. Code reading a step must check both before using the texture.
    ASSERT_TRUE(record->frameset[4]->image_source);
    EXPECT_EQ(*record->frameset[4]->image_source, nullptr) << "image 0 has an empty texture";
    for (const auto& t : textures) {
        EXPECT_EQ(t->filter_mag, 9728);
        EXPECT_EQ(t->filter_min, 9728);
    }
}

TEST_F(ImageSequence, UnknownSequenceLeavesNoTextures) {
    // The second and third images are still cached, yet without the first the whole sequence
    // counts as unknown. The type is animated_texture all the same, and the image set exists but
    // is empty, so having a set does not mean having textures.
    resources->remove(textures[0]);  // the sequence is known by its first image
    const auto record = read(R"({"frameset": ["1"], "image_sequence": "walk"})");
    EXPECT_EQ(record->type, SpriteAnimationType::animated_texture);
    ASSERT_TRUE(record->image_set);
    EXPECT_TRUE(record->image_set->empty());
    EXPECT_FALSE(record->image_set_list);
    EXPECT_FALSE(record->frameset[0]->image_source);
}
