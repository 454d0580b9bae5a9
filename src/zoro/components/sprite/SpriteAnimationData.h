#pragma once
// One named frame animation of a sprite: the steps to play with the image each
// shows, the part of the texture each step shows, the events attached to the
// images, the time per step and the playing flags. `from_json` fills it from
// a sprite-animation description, a JSON object:
//
//   {"frameset": ["1-3", "hold 2", "5 hold 3", 2, "6 - 4"],
//    "frame_size": {"x": 32, "y": 32}, "speed": 10, "loop": true,
//    "pingpong": false, "reverse": false, "image_sequence": "walk",
//    "filter_type": "nearest",
//    "events": [{"frame": 3, "event": "step"}],
//    "frame_sources": [{"frame": 1, "source": {"x": 0, "y": 0, "w": 30, "h": 32},
//                       "size": {"x": 32, "y": 32}, "pos": {"x": 2, "y": 0}}]}
//
// Frameset items, each tried in this order and found anywhere in its text:
//   "a-b" (blanks allowed round the hyphen): images a to b, up or down;
//   "f hold n": image f, n times (blanks needed on both sides of "hold");
//   "hold n": the previous image again, n times;
//   anything else: the number its text starts with (0 without one).
// Flags are set by true or "true" only; numbers are read from the start of
// their text form (NaN when there is none); other keys are ignored.
//
// Ownership: the record refers to its sprite weakly (the sprite's animation
// component owns the record). Entries and event records are shared objects:
// every entry of one image holds the same event records and, when the image
// has a source record, the same rectangle and vectors.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro_support/utils/Regex.h"

namespace prism {
class Rectangle;
class Texture;
class Vector;
}  // namespace prism

namespace zoro {
class Sprite;
}

namespace zoro::components::sprite {

enum class SpriteAnimationType : int {
    animated_texture = 0,  // each image number is a texture of an image sequence
    animated_uv = 1,       // each step shows a rectangle of the sprite's own texture
};

// An event attached to an image number.
class FrameEvent : public base::Object {
    BASE_REFLECTED(FrameEvent)
public:
    FrameEvent(std::optional<int> frame_, std::string event_) : frame(frame_), event(std::move(event_)) {}

    std::optional<int> frame;  // none when the description held no number: never matches an image
    std::string event;         // empty: fired under the component's default name
};

using FrameEventPtr = std::shared_ptr<FrameEvent>;
using FrameEvents = std::vector<FrameEventPtr>;

// One step of an animation.
class FrameEntry : public base::Object {
    BASE_REFLECTED(FrameEntry)
public:
    int image_frame = 0;                             // the image shown, counted from 1
    FrameEvents events;                              // the events of that image
    std::shared_ptr<prism::Rectangle> frame_source;  // the part of the texture shown, in pixels
    std::shared_ptr<prism::Vector> frame_size;       // the full frame the source was cut from
    std::shared_ptr<prism::Vector> frame_pos;        // the source's place inside that frame
    // Only in image sequences; holds null for an image without a loaded texture.
    std::optional<std::shared_ptr<prism::Texture>> image_source;
};

using FrameEntryPtr = std::shared_ptr<FrameEntry>;

// The texture rectangle of an image, the full frame it was cut from and its
// place in that frame, as a description's `frame_sources` gives them.
struct FrameSource {
    std::optional<int> frame;
    std::shared_ptr<prism::Rectangle> source;
    std::shared_ptr<prism::Vector> size;
    std::shared_ptr<prism::Vector> pos;
};

using FrameSources = std::vector<FrameSource>;

class SpriteAnimationData final : public base::Object {
    BASE_REFLECTED(SpriteAnimationData)
public:
    // The most steps one description may expand to: a range or hold written
    // with a huge count is refused instead of exhausting memory.
    static constexpr std::size_t max_steps = 65536;

    // GL's LINEAR and NEAREST.
    static constexpr std::int32_t filter_linear = 0x2601;
    static constexpr std::int32_t filter_nearest = 0x2600;

    explicit SpriteAnimationData(const std::shared_ptr<Sprite>& sprite, std::string name = "anim");

    std::string name;
    std::optional<SpriteAnimationType> type;                 // set by from_json
    std::optional<std::int32_t> filter_type;                 // for the textures of an image sequence
    std::vector<FrameEntryPtr> frameset;                     // one entry per step, in playing order
    std::optional<std::vector<std::string>> image_set_list;  // asset ids of the image sequence
    // Element k serves image number k + 1; null where an id is no loaded texture.
    std::optional<std::vector<std::shared_ptr<prism::Texture>>> image_set;
    std::shared_ptr<prism::Vector> frame_size;
    FrameSources frame_sources;  // stays empty: the parsed sources live only while from_json runs
    double frame_time = 0.05;    // seconds per step
    bool loop = false;
    bool pingpong = false;
    bool reverse = false;
    std::weak_ptr<Sprite> sprite;

    int get_frame_count() const;
    // Appends the description's steps to `frameset` and recomputes every
    // other field. A description without a `frameset` list, or one that
    // expands to more than `max_steps` steps, throws std::runtime_error.
    SpriteAnimationData& from_json(const base::Dynamic& json);

    // A new list of the records of that image (none: an empty list).
    FrameEvents parse_event_for_frame(const std::optional<FrameEvents>& records, int image) const;
    std::shared_ptr<prism::Vector> parse_source_size_for_frame(const std::optional<FrameSources>& records,
                                                               int image) const;
    std::shared_ptr<prism::Vector> parse_source_pos_for_frame(const std::optional<FrameSources>& records,
                                                              int image) const;
    // The image's source record, else its cell in a grid of `frame_size`
    // frames over the sprite's texture (animated_uv), else (0, 0, frame_size).
    std::shared_ptr<prism::Rectangle> parse_source_for_frame(const std::optional<FrameSources>& records,
                                                             int image) const;
    FrameSources parse_frame_sources_set(const base::Dynamic& sources) const;
    FrameEvents parse_event_set(const base::Dynamic& events) const;

    // Each appends the expansion of `item` to `frames` from the groups of
    // `match`, the match that the pattern of its kind made in that item.
    void parse_frameset_range(std::vector<int>& frames, const utils::Regex::Match& match,
                              const std::string& item) const;
    void parse_frameset_hold(std::vector<int>& frames, const utils::Regex::Match& match, const std::string& item) const;
    void parse_frameset_prev_hold(std::vector<int>& frames, const utils::Regex::Match& match,
                                  const std::string& item) const;
    void parse_frameset_frame(std::vector<int>& frames, const utils::Regex::Match& match,
                              const std::string& item) const;
    // The image numbers of the items, one per step.
    std::vector<int> parse_frameset(const std::vector<std::string>& items) const;

    // Compiled once, case-insensitive, shared by every record.
    static const utils::Regex frame_range_regex;
    static const utils::Regex frame_hold_regex;
    static const utils::Regex frame_hold_prev_regex;
    static const utils::Regex frame_regex;

private:
    std::shared_ptr<prism::Texture> sprite_texture() const;
    void load_image_sequence(const std::string& base_name);
};

}  // namespace zoro::components::sprite
