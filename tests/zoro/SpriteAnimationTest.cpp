// The sprite animation component: timing of the steps, the ends of an
// animation, frame events, and what each step does to the sprite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "VisualSupport.h"
#include "base/Json.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Events.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/components/sprite/SpriteAnimation.h"
#include "zoro_support/Resources.h"
#include "zoro_support/utils/Utils.h"

using namespace visualtest;
using zoro::Sprite;
using zoro::components::sprite::SpriteAnimation;
using zoro::components::sprite::SpriteAnimationData;

namespace {

std::vector<double> rect_values(const prism::Rectangle& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

struct SpriteAnimationTest : VisualFixture {
    // A sheet of 4 x 2 frames of 32 x 32.
    std::shared_ptr<prism::Texture> sheet = texture("sheet", 128, 64);
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<SpriteAnimation> anim = std::make_shared<SpriteAnimation>(Dynamic::map({{"name", "anim"}}));
    std::vector<std::string> fired;  // "<event> <animation> <image>"

    // The base set-up runs first, before the sprite is created from the fixture's options. The
    // sprite is 32 by 32, the size of one frame of the sheet, so a full frame needs no scaling.
    void SetUp() override {
        VisualFixture::SetUp();
        sprite = zoro::Entity::create<Sprite>(opts(
            Dynamic::map({{"texture", Dynamic(sheet)}, {"size", Dynamic(std::make_shared<prism::Vector>(32, 32))}})));
        sprite->add(anim);
        // The "*" listener hears every event of the sprite, whatever its name, and notes them in
        // firing order. Choosing an animation already fires events, so tests call take_fired() to
        // drop those they don't want to count.
        sprite->events->listen("*", [this](const Dynamic& p) {
            fired.push_back(p.get("event").to_string() + " " + p.get("animation").to_string() + " " +
                            p.get("image_frame").to_string());
        });
    }

    // Chooses the animation of that description (frame time 1 s), plays it,
    // and lists the step shown after each of `updates` updates of 1 s.
    std::vector<int> steps(const std::string& description, int updates, int start = 1) {
        // Every call uses the name "a", so a later description takes the place of the earlier one
        // and the same component can serve many rows.
        anim->add_from_json(R"({"a": )" + description + "}");
        anim->set_animation("a");
        // The starting step is set before play and goes in as the first entry, so the result has
        // one entry more than there are updates.
        anim->set_frame(start);
        anim->play();
        std::vector<int> shown{anim->get_frame()};
        for (int i = 0; i < updates; ++i) {
            anim->update(1);
            shown.push_back(anim->get_frame());
        }
        return shown;
    }
    std::vector<std::string> take_fired() {
        std::vector<std::string> out;
        out.swap(fired);
        return out;
    }
};

TEST_F(SpriteAnimationTest, StepsAreTimedFromTheUpdateThatTakesThem) {
    anim->add_from_json(R"({"walk": {"frameset": ["1-8"], "loop": true}})");
    anim->set_animation("walk");
    anim->update(0.2);
    EXPECT_EQ(anim->get_frame(), 1) << "nothing happens before play";
    EXPECT_EQ(anim->time, 0);

    // The speed goes into the chosen record, so an animation has to be chosen first. Speed 2 means
    // a frame time of 0.5 s.
    anim->set_speed(2);
    anim->play();
    std::vector<int> shown;
    // Each due time counts from the update that took the last step, not from the time that step
    // was due. The step taken at 0.8 s was due at 0.7 s, and the next is due at 1.3 s, not 1.2 s,
    // so lateness adds up and is not made good.
    for (int i = 0; i < 7; ++i) {
        anim->update(0.2);
        shown.push_back(anim->get_frame());
    }
    // Steps at 0.2 s (at once), 0.8 s and 1.4 s: due at 0.7 s and 1.3 s.
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 2, 3, 3, 3, 4}));
    // At 0.5 s a step, 100 s would hold 200 of them; a long pause moves the animation on by one
    // and skips no frame events.
    anim->update(100);
    EXPECT_EQ(anim->get_frame(), 5) << "one step however long the frame";
}

TEST_F(SpriteAnimationTest, EndsOfAnAnimation) {
    // When a looping pingpong turns round, the end step is shown for one more update, hence 3, 3
    // and 1, 1. Without loop, pingpong does not turn back and stops at the end like a plain
    // animation. A reversed animation without loop that starts at step 1 is already at its end and
    // stops on the first update.
    const struct {
        const char* description;
        int start, updates;
        std::vector<int> shown;
        bool playing;
    } cases[] = {
        {R"({"frameset": ["1-3"], "speed": 1, "loop": true})", 1, 5, {1, 2, 3, 1, 2, 3}, true},
        {R"({"frameset": ["1-3"], "speed": 1, "loop": true, "pingpong": true})",
         1,
         9,
         {1, 2, 3, 3, 2, 1, 1, 2, 3, 3},
         true},
        {R"({"frameset": ["1-3"], "speed": 1, "loop": true, "reverse": true})", 3, 5, {3, 2, 1, 3, 2, 1}, true},
        {R"({"frameset": ["1-3"], "speed": 1})", 1, 4, {1, 2, 3, 3, 3}, false},
        {R"({"frameset": ["1-3"], "speed": 1, "pingpong": true})", 1, 4, {1, 2, 3, 3, 3}, false},
        {R"({"frameset": ["1-3"], "speed": 1, "reverse": true})", 1, 2, {1, 1, 1}, false},
        {R"({"frameset": ["1-3"], "speed": 1, "reverse": true})", 3, 3, {3, 2, 1, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steps(c.description, c.updates, c.start), c.shown) << c.description << " from " << c.start;
        EXPECT_EQ(anim->playing, c.playing) << c.description;
    }
}

TEST_F(SpriteAnimationTest, AFinishedAnimationShowsItsLastStepAgainAndRestartsFromTheFirst) {
    anim->add_from_json(R"({"a": {"frameset": ["1-2"], "speed": 1, "events": [{"frame": 2, "event": "end"}]}})");
    anim->set_animation("a");
    anim->play();
    // The first update takes step 2 at once and fires its event. The second finds no further step,
    // stops, and sets step 2 again, which fires the event a second time.
    anim->update(1);
    anim->update(1);
    EXPECT_FALSE(anim->playing);
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"end a 2", "end a 2"})) << "the end step is set again after stop";

    // Playing on after the end does not rewind. The animation stays at step 2, and one frame time
    // after the finishing update it runs into the end again, firing once more and stopping. Only
    // restart() goes back to step 1.
    anim->play();
    anim->update(0.5);
    EXPECT_TRUE(take_fired().empty()) << "the next step is not due yet";
    anim->update(0.5);
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"end a 2"}));
    EXPECT_FALSE(anim->playing);

    anim->restart();
    EXPECT_EQ(anim->get_frame(), 1);
    EXPECT_TRUE(anim->playing);
}

TEST_F(SpriteAnimationTest, FrameEventsFireBeforeTheSpriteChanges) {
    anim->add_from_json(R"({"walk": {"frameset": ["1-3", "3"], "frame_size": {"x": 32, "y": 32}, "speed": 1,
                                     "events": [{"frame": 1, "event": "start"}]},
                            "run": {"frameset": ["2"], "events": [{"frame": 2}]}})");
    // Choosing an animation shows its first step and so fires that step's events while the old
    // name is still in place. An event without a name is fired as "<animation>.event.<image>",
    // which is why the nameless event of "run" is reported under "walk".
    anim->set_animation("walk");
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"start walk 1"})) << "before any choice: the record's name";
    anim->set_animation("run");
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"walk.event.2 walk 2"})) << "the previous name";
    anim->set_animation("walk");

    // Events are added by image number, not by step. The repeated nameless event is taken once,
    // and an animation name that is not known is passed over without an error.
    anim->add_event("walk", 3, "");
    anim->add_event("walk", 3, "");
    anim->add_event("walk", 3, "step");
    anim->add_event("nowhere", 3, "step");
    std::vector<double> seen_uv;
    // This listener reads the sprite in the middle of the step change, which shows the order:
    // events first, then the new rectangle.
    sprite->events->listen("step", [&](const Dynamic&) { seen_uv = rect_values(*sprite->get_uv()); });
    take_fired();
    anim->set_frame(3);
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"walk.event.3 walk 3", "step walk 3"}));
    EXPECT_EQ(seen_uv, (std::vector<double>{0, 0, 32, 32})) << "the listener still sees step 1";
    EXPECT_EQ(rect_values(*sprite->get_uv()), (std::vector<double>{64, 0, 32, 32}));
    anim->set_frame(4);
    EXPECT_EQ(take_fired().size(), 2u) << "every step showing image 3 got the events";

    anim->remove_event("walk", 3, "step");
    anim->set_frame(3);
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"walk.event.3 walk 3"}));
    anim->remove_events("walk", 3);
    // Step 3 was the current one, so step 4 is set first and then step 3 again; both show image 3,
    // and both must have lost their events.
    anim->set_frame(4);
    anim->set_frame(3);
    EXPECT_TRUE(take_fired().empty());
}

TEST_F(SpriteAnimationTest, EventPropertiesCarryTheRecordAndTheStep) {
    anim->add_from_json(R"({"walk": {"frameset": ["2"], "events": [{"frame": 2, "event": "hop"}]}})");
    Dynamic props;
    sprite->events->listen("hop", [&](const Dynamic& p) {
        props = p;
        // The listener lengthens the list that is being fired at that moment. The firing loop must
        // therefore cope with a list that grows, and may not keep iterators or a length taken
        // beforehand. The added event has another name, so this listener is not called again.
        anim->add_event("walk", 2, "added by a listener");
    });
    anim->set_animation("walk");
    // Steps count from 1, but the frameset is indexed from 0, so step 1 is entry 0.
    const auto& entry = anim->current->frameset[0];
    EXPECT_EQ(props.get("frame").as<zoro::components::sprite::FrameEntry>(), entry);
    EXPECT_EQ(props.get("frame_event").as<zoro::components::sprite::FrameEvent>(), entry->events[0]);
    EXPECT_EQ(props.get("image_frame").as_int(), 2);
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"hop walk 2", "added by a listener walk 2"}))
        << "an event added while firing is fired too";
}

TEST_F(SpriteAnimationTest, GridStepsShowTheirCellOfTheSheet) {
    anim->add_from_json(R"({"walk": {"frameset": ["1", "4", "5"], "frame_size": {"x": 32, "y": 32}}})");
    anim->set_animation("walk");
    EXPECT_EQ(sprite->get_uv(), anim->uv_cache) << "the component's own rectangle";
    // Images are numbered from 1 along the rows of the sheet. At 128 / 32 = 4 columns, image 4 is
    // the last cell of the first row, x = 96, and image 5 starts the second row at x = 0, y = 32.
    const struct {
        int step;
        std::vector<double> uv;
    } cases[] = {{1, {0, 0, 32, 32}}, {2, {96, 0, 32, 32}}, {3, {0, 32, 32, 32}}};
    for (const auto& c : cases) {
        anim->set_frame(c.step);
        EXPECT_EQ(rect_values(*sprite->get_uv()), c.uv) << "step " << c.step;
    }
    const auto& quad = sprite->get_geometry()->transform;
    EXPECT_EQ(quad->get_scale()->x, 1) << "a full frame keeps the quad's scale";
    EXPECT_EQ(quad->get_origin()->x, 0);
}

TEST_F(SpriteAnimationTest, TrimmedSourcesAreScaledAndPlacedInTheirFullFrame) {
    // The sprite's scale is part of the placement worked out when a step is set, so it is given
    // before the animation is chosen.
    sprite->get_scale()->set_xy(2, 1);
    anim->add_from_json(R"({"walk": {"frameset": ["1", "2"], "frame_size": {"x": 32, "y": 32}, "frame_sources": [
        {"frame": 1, "source": {"x": 10, "y": 0, "w": 24, "h": 16}, "size": {"x": 32, "y": 32}, "pos": {"x": 4, "y": 8}},
        {"frame": 2, "source": {"x": 0, "y": 0, "w": 8, "h": 8}, "size": {"x": 0, "y": 32}}]}})");
    anim->set_animation("walk");
    const auto& quad = sprite->get_geometry()->transform;
    // The quad's scale is the trimmed part's share of the full frame times the sprite's scale: 24
    // / 32 * 2 = 1.5 across and 16 / 32 * 1 = 0.5 down. The origin is the negative offset, scaled
    // by the sprite and divided by the quad's scale, so across it is -(4 * 2) / 1.5, about -5.33,
    // and down it is -8 / 0.5 = -16.
    EXPECT_DOUBLE_EQ(quad->get_scale()->x, 24.0 / 32 * 2);
    EXPECT_DOUBLE_EQ(quad->get_scale()->y, 0.5);
    EXPECT_DOUBLE_EQ(quad->get_origin()->x, -(4.0 * 2) / 1.5);
    EXPECT_DOUBLE_EQ(quad->get_origin()->y, -8.0 / 0.5);
    EXPECT_EQ(rect_values(*sprite->get_uv()), (std::vector<double>{10, 0, 24, 16}));

    // A frame width of 0 would make the share 8 / 0. The step still shows its rectangle, but scale
    // and origin keep the values of step 1.
    anim->set_frame(2);
    EXPECT_EQ(rect_values(*sprite->get_uv()), (std::vector<double>{0, 0, 8, 8}));
    EXPECT_DOUBLE_EQ(quad->get_scale()->x, 1.5) << "a zero frame width leaves the placement as it was";
    EXPECT_TRUE(std::isfinite(quad->get_origin()->x));
}

TEST_F(SpriteAnimationTest, ImageSequenceStepsSwapTheTexture) {
    auto resources = std::make_shared<zoro::Resources>();
    zoro::utils::Utils::Host host;
    host.resource_cached = [resources](const std::string& id) { return resources->has(id); };
    host.asset_ids = [] { return std::vector<std::string>{"fly1.png", "fly2.png"}; };
    zoro::Zoro::utils = std::make_shared<zoro::utils::Utils>(host);
    zoro::Zoro::resources = resources;
    const auto one = texture("fly1.png", 16, 16);
    const auto two = texture("fly2.png", 16, 16);
    resources->add(one);
    resources->add(two);

    // Three steps are asked for, but only two images exist. Step 3 is still a valid step: the
    // frame number and the image number move on while the sprite keeps the texture it had.
    anim->add_from_json(R"({"fly": {"frameset": ["1-3"], "image_sequence": "fly", "frame_size": {"x": 16, "y": 16}}})");
    anim->set_animation("fly");
    EXPECT_EQ(sprite->get_texture(), one);
    EXPECT_EQ(rect_values(*sprite->get_uv()), (std::vector<double>{0, 0, 16, 16})) << "the grid cell of the sheet";
    anim->set_frame(2);
    EXPECT_EQ(sprite->get_texture(), two);
    anim->set_frame(3);
    EXPECT_EQ(sprite->get_texture(), two) << "an image beyond the sequence changes nothing";
    EXPECT_EQ(anim->image_frame, 3);

    // The fixture doesn't clear these static services, so the test does it itself. The checks
    // above are EXPECTs, which carry on after a failure, so a failed one does not skip the
    // clean-up.
    zoro::Zoro::utils.reset();
    zoro::Zoro::resources.reset();
}

TEST_F(SpriteAnimationTest, SpeedIsWrittenIntoTheChosenRecord) {
    anim->set_speed(4);
    EXPECT_EQ(anim->get_speed(), 4);
    anim->add_from_json(R"({"a": {"frameset": ["1-3"], "speed": 1}, "b": {"frameset": ["1-3"]}})");
    anim->set_animation("a");
    EXPECT_EQ(anim->current->frame_time, 1) << "a speed set before the choice does not carry over";
    // Speed 0 turns the frame time of record "a" into infinity. The value belongs to the record
    // and not to the component, so it survives the switch to "b" and back.
    anim->set_speed(0);
    anim->set_animation("b");
    anim->set_animation("a");
    EXPECT_EQ(anim->current->frame_time, std::numeric_limits<double>::infinity()) << "kept by the record";
    anim->play();
    // The first update after play takes a step at once whatever the frame time, giving step 2. The
    // next is due after an infinite time, so even 1000 s more change nothing.
    anim->update(1);
    anim->update(1000);
    EXPECT_EQ(anim->get_frame(), 2) << "only the step that was already due";
}

TEST_F(SpriteAnimationTest, BadNamesAndBadDescriptionsChangeNothing) {
    anim->add_from_json(R"({"a": {"frameset": ["1-3"]}})");
    anim->set_animation("a");
    anim->set_frame(2);
    // Both setters answer with the value in force afterwards, so a refusal shows as the old name
    // or the old step. Valid steps here are 1 to 3.
    EXPECT_EQ(anim->set_animation("missing"), "a");
    EXPECT_EQ(anim->set_frame(4), 2) << "a step outside the frameset is refused";
    EXPECT_EQ(anim->set_frame(0), 2);

    anim->add_from_json_object(Dynamic());
    anim->add_from_json_object(Dynamic::map());
    EXPECT_EQ(anim->animations.size(), 1u);
    EXPECT_THROW(anim->add_from_json("{\"b\": "), base::JsonError);
    // Reading several animations is not all or nothing. "b" is stored before "c" fails for want of
    // a frameset, so a caller that catches the error has to expect some of the new records to be
    // there.
    EXPECT_THROW(anim->add_from_json(R"({"b": {"frameset": ["2"]}, "c": {"speed": 1}})"), std::runtime_error);
    EXPECT_EQ(anim->animations.count("b"), 1u) << "the records read before the failure stay";
    EXPECT_EQ(anim->animations.count("c"), 0u);

    // This component has no sprite and no animation, and every call must get by without either.
    auto loose = std::make_shared<SpriteAnimation>();
    loose->set_frame(1);
    loose->restart();
    loose->update(1);
    EXPECT_EQ(loose->get_frame(), 1) << "no animation: nothing to show";
}

TEST_F(SpriteAnimationTest, TheEntitysInitialisationShowsStepOneOfTheChosenAnimation) {
    // The record is built by hand with the real sprite and handed over finished, which is the
    // other way in besides JSON text.
    anim->add_from_anim_data([this] {
        auto record = std::make_shared<SpriteAnimationData>(sprite, "idle");
        record->from_json(base::json::parse(R"({"frameset": ["2", "3"], "frame_size": {"x": 32, "y": 32},
                                                "events": [{"frame": 2, "event": "shown"}]})"));
        return record;
    }());
    anim->set_animation("idle");
    // Moving to step 2 and dropping the events so far makes the effect of init() visible;
    // otherwise step 1 would be showing already, with its event noted.
    anim->set_frame(2);
    take_fired();
    scene->init();
    EXPECT_EQ(anim->get_frame(), 1);
    // Step 1 shows image 2, so its event fires again on initialisation, and the rectangle is the
    // second cell, x = 32.
    EXPECT_EQ(take_fired(), (std::vector<std::string>{"shown idle 2"}));
    EXPECT_EQ(rect_values(*sprite->get_uv()), (std::vector<double>{32, 0, 32, 32}));
}
