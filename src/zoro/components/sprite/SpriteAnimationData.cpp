/*
 * Turns a description of a sprite animation into a list of playable steps. The frameset texts are
 * first expanded to plain image numbers by four patterns tried in turn; each number then becomes
 * an entry with the events, texture rectangle, full size and offset looked up for that image.
 * Images without a source record are placed in a grid over the sprite's texture, so the type and
 * frame size must be set before the entries are built. A named image sequence is loaded last,
 * because it hands its textures to the finished entries.
 */
#include "zoro/components/sprite/SpriteAnimationData.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "kiln/gl/GL_FFI.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/Resources.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"
#include "zoro_support/utils/Utils.h"

namespace zoro::components::sprite {

using base::Dynamic;
using GL = kiln::modules::opengl::native::GL_FFI;

// The numbers the header gives without the GL binding's header.
static_assert(SpriteAnimationData::filter_linear == GL::LINEAR && SpriteAnimationData::filter_nearest == GL::NEAREST);

// The digit groups may be empty, and an empty range end counts as 0. The word boundaries demand a
// word character on both sides of the hyphen and its blanks: "6 - 4" is a range, while "-5" is not
// and falls through to frame_regex.
const utils::Regex SpriteAnimationData::frame_range_regex(R"((\d*)(\b\s*?-\s*?\b)(\d*))", utils::Regex::caseless);
// The blank required before "hold" tells "5 hold 3" from "hold 3", which is left to
// frame_hold_prev_regex.
const utils::Regex SpriteAnimationData::frame_hold_regex(R"((\d*)(\shold\s)(\d*))", utils::Regex::caseless);
const utils::Regex SpriteAnimationData::frame_hold_prev_regex(R"((\bhold\s)(\d*))", utils::Regex::caseless);
// Matches every text, if need be with an empty group at its start, so it has to be tried last.
const utils::Regex SpriteAnimationData::frame_regex(R"((\d*))", utils::Regex::caseless);

namespace {

// A number read from the start of the value's text form; NaN without one.
double number_of(const Dynamic& value) { return importers::texturepacker::TexturePackerJSON::read_number(value); }

// An image number read from the start of the value's text form (blanks, a
// sign, 0x for hexadecimal); none without one.
std::optional<int> image_number_of(const Dynamic& value) {
    if (value.is_absent()) return std::nullopt;
    return importers::bitmapfont::BitmapFontParser::read_int(value.to_string());
}

bool flag_of(const Dynamic& value) { return !value.is_absent() && value.to_string() == "true"; }

bool present(const Dynamic& value) { return !value.is_nothing(); }

// A run of ASCII digits (a pattern group) as a number, 0 when empty; a run
// too long for 32 bits saturates.
int digits_value(std::string_view digits) {
    // Clamping after each digit keeps n at or below 2147483647, so the next n * 10 + 9 stays far
    // inside 64 bits however long the run is.
    std::int64_t n = 0;
    for (const char c : digits) n = std::min<std::int64_t>(n * 10 + (c - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(n);
}

// Tells a missing number from a written 0: the hold parsers add nothing without a count, while a
// missing image or range end becomes 0 in the callers.
std::optional<int> group_number(const utils::Regex::Match& match, const std::string& item, std::size_t group) {
    const std::string_view digits = match.group(item, group);
    if (digits.empty()) return std::nullopt;
    return digits_value(digits);
}

// Refuses to grow the steps beyond the limit.
void make_room(const std::vector<int>& frames, std::uint64_t count) {
    // Subtracting from the limit avoids a sum that could wrap. This relies on frames never
    // exceeding max_steps, which holds because parse_frameset starts empty and each growth passes
    // through here first. With 65530 steps present, 6 more pass and 7 throw.
    if (count > SpriteAnimationData::max_steps - frames.size())
        throw std::runtime_error("SpriteAnimationData: a frameset may hold at most " +
                                 std::to_string(SpriteAnimationData::max_steps) + " steps");
}

// Appends `count` copies of `image`; nothing for a count below 1.
void append(std::vector<int>& frames, int image, std::int64_t count) {
    if (count <= 0) return;
    make_room(frames, static_cast<std::uint64_t>(count));
    frames.insert(frames.end(), static_cast<std::size_t>(count), image);
}

std::shared_ptr<prism::Vector> vector_of(const Dynamic& xy) {
    if (!present(xy)) return std::make_shared<prism::Vector>(0, 0);
    return std::make_shared<prism::Vector>(number_of(xy.get("x")), number_of(xy.get("y")));
}

std::shared_ptr<prism::Rectangle> rectangle_of(const Dynamic& r) {
    if (!present(r)) return std::make_shared<prism::Rectangle>(0, 0, 0, 0);
    return std::make_shared<prism::Rectangle>(number_of(r.get("x")), number_of(r.get("y")), number_of(r.get("w")),
                                              number_of(r.get("h")));
}

bool names_image(const std::optional<int>& frame, int image) { return frame && *frame == image; }

}  // namespace

SpriteAnimationData::SpriteAnimationData(const std::shared_ptr<Sprite>& sprite_, std::string name_)
    : name(std::move(name_)), frame_size(std::make_shared<prism::Vector>(0, 0)), sprite(sprite_) {}

int SpriteAnimationData::get_frame_count() const { return static_cast<int>(frameset.size()); }

SpriteAnimationData& SpriteAnimationData::from_json(const Dynamic& json) {
    const Dynamic items = json.get("frameset");
    if (!items.is_array())
        throw std::runtime_error("SpriteAnimationData: the animation " + name + " has no frameset list");
    const Dynamic size = json.get("frame_size");
    const Dynamic speed_value = json.get("speed");
    const Dynamic image_sequence = json.get("image_sequence");
    const Dynamic filter = json.get("filter_type");
    const Dynamic events = json.get("events");
    const Dynamic sources = json.get("frame_sources");

    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (const Dynamic& item : items.as_array()) texts.push_back(item.to_string());
    // Expanded before the first member is assigned, so a frameset refused for its length leaves
    // the record as it was.
    const std::vector<int> images = parse_frameset(texts);

    type = SpriteAnimationType::animated_uv;
    if (present(filter)) {
        // Any other text leaves filter_type at its former value.
        const std::string f = filter.to_string();
        if (f == "linear") filter_type = filter_linear;
        if (f == "nearest") filter_type = filter_nearest;
    }
    frame_size = vector_of(size);
    const bool pingpong_flag = flag_of(json.get("pingpong"));
    const bool loop_flag = flag_of(json.get("loop"));
    const bool reverse_flag = flag_of(json.get("reverse"));
    // Steps per second: the default of 2 gives a frame_time of 0.5 and a speed of 10 gives 0.1.
    const double speed = present(speed_value) ? number_of(speed_value) : 2;

    std::optional<FrameEvents> event_records;
    if (events.is_array()) event_records = parse_event_set(events);
    std::optional<FrameSources> source_records;
    if (sources.is_array()) source_records = parse_frame_sources_set(sources);

    frameset.reserve(frameset.size() + images.size());
    for (const int image : images) {
        auto entry = std::make_shared<FrameEntry>();
        entry->image_frame = image;
        entry->events = parse_event_for_frame(event_records, image);
        entry->frame_source = parse_source_for_frame(source_records, image);
        entry->frame_size = parse_source_size_for_frame(source_records, image);
        entry->frame_pos = parse_source_pos_for_frame(source_records, image);
        frameset.push_back(std::move(entry));
    }

    if (present(image_sequence)) load_image_sequence(image_sequence.to_string());

    pingpong = pingpong_flag;
    loop = loop_flag;
    reverse = reverse_flag;
    frame_time = 1 / speed;
    return *this;
}

// When no ids are found, the type still switches and image_set is left empty; the entries get no
// image_source and image_set_list is not touched.
void SpriteAnimationData::load_image_sequence(const std::string& base_name) {
    const std::vector<std::string> ids =
        Zoro::utils ? Zoro::utils->find_assets_image_sequence(base_name) : std::vector<std::string>{};
    type = SpriteAnimationType::animated_texture;
    image_set.emplace();
    if (ids.empty()) return;
    image_set_list = ids;
    // An id without a loaded texture still takes a slot, as null; skipping it would shift every
    // later image number by one.
    for (const std::string& id : ids)
        image_set->push_back(Zoro::resources ? std::dynamic_pointer_cast<prism::Texture>(Zoro::resources->texture(id))
                                             : nullptr);

    const int count = static_cast<int>(image_set->size());
    for (const FrameEntryPtr& entry : frameset) {
        // With 4 textures, image 5 is passed over with its image_source untouched, image 4 takes
        // element 3, and image 0 gets an image_source that is set but null.
        if (entry->image_frame > count) continue;
        std::shared_ptr<prism::Texture> texture;
        if (entry->image_frame >= 1) texture = (*image_set)[static_cast<std::size_t>(entry->image_frame - 1)];
        entry->image_source = texture;
        // The filter is set on the loaded texture itself, not on a copy, so other users of the
        // same texture object are affected too.
        if (filter_type && texture) {
            texture->set_filter_mag(*filter_type);
            texture->set_filter_min(*filter_type);
        }
    }
}

std::vector<int> SpriteAnimationData::parse_frameset(const std::vector<std::string>& items) const {
    std::vector<int> frames;
    // The order matters because the patterns are searched anywhere in the text:
    // frame_hold_prev_regex would also find the "hold 3" in "5 hold 3" and lose the 5 if it came
    // first.
    for (const std::string& item : items) {
        if (const auto m = frame_range_regex.find(item))
            parse_frameset_range(frames, *m, item);
        else if (const auto h = frame_hold_regex.find(item))
            parse_frameset_hold(frames, *h, item);
        else if (const auto p = frame_hold_prev_regex.find(item))
            parse_frameset_prev_hold(frames, *p, item);
        else if (const auto f = frame_regex.find(item))
            parse_frameset_frame(frames, *f, item);
    }
    return frames;
}

void SpriteAnimationData::parse_frameset_range(std::vector<int>& frames, const utils::Regex::Match& match,
                                               const std::string& item) const {
    const std::int64_t s = group_number(match, item, 1).value_or(0);
    const std::int64_t e = group_number(match, item, 3).value_or(0);
    // The distance is taken in 64 bits, since a range from 0 to a saturated end has 2147483648
    // steps, too many for an int. Checking before the loop means a refused range appends nothing.
    make_room(frames, static_cast<std::uint64_t>(s > e ? s - e : e - s) + 1);
    const std::int64_t step = s <= e ? 1 : -1;
    // The end is tested after the push, so both ends are included: "6 - 4" gives 6, 5, 4 and "3-3"
    // gives a single 3.
    for (std::int64_t f = s;; f += step) {
        frames.push_back(static_cast<int>(f));
        if (f == e) break;
    }
}

void SpriteAnimationData::parse_frameset_hold(std::vector<int>& frames, const utils::Regex::Match& match,
                                              const std::string& item) const {
    const auto count = group_number(match, item, 3);
    if (count) append(frames, group_number(match, item, 1).value_or(0), *count);
}

void SpriteAnimationData::parse_frameset_prev_hold(std::vector<int>& frames, const utils::Regex::Match& match,
                                                   const std::string& item) const {
    const auto count = group_number(match, item, 2);
    // The copies come on top of the step already there: 2 followed by "hold 2" gives 2, 2, 2. With
    // no step yet, the image is 0.
    if (count) append(frames, frames.empty() ? 0 : frames.back(), *count);
}

void SpriteAnimationData::parse_frameset_frame(std::vector<int>& frames, const utils::Regex::Match& match,
                                               const std::string& item) const {
    append(frames, group_number(match, item, 1).value_or(0), 1);
}

FrameEvents SpriteAnimationData::parse_event_set(const Dynamic& events) const {
    FrameEvents out;
    if (!events.is_array()) return out;
    for (const Dynamic& e : events.as_array()) {
        // Records that are no map or lack a frame are dropped. One whose frame is present but
        // holds no number is kept, though names_image never matches it.
        if (!e.is_map() || !present(e.get("frame"))) continue;
        const Dynamic event = e.get("event");
        out.push_back(std::make_shared<FrameEvent>(image_number_of(e.get("frame")),
                                                   present(event) ? event.to_string() : std::string()));
    }
    return out;
}

FrameEvents SpriteAnimationData::parse_event_for_frame(const std::optional<FrameEvents>& records, int image) const {
    FrameEvents out;
    if (!records) return out;
    for (const FrameEventPtr& e : *records)
        if (names_image(e->frame, image)) out.push_back(e);
    return out;
}

FrameSources SpriteAnimationData::parse_frame_sources_set(const Dynamic& sources) const {
    FrameSources out;
    if (!sources.is_array()) return out;
    for (const Dynamic& s : sources.as_array()) {
        const Dynamic frame = s.get("frame");
        out.push_back(FrameSource{present(frame) ? image_number_of(frame) : std::nullopt, rectangle_of(s.get("source")),
                                  vector_of(s.get("size")), vector_of(s.get("pos"))});
    }
    return out;
}

std::shared_ptr<prism::Rectangle> SpriteAnimationData::parse_source_for_frame(
    const std::optional<FrameSources>& records, int image) const {
    if (records) {
        // Searched from the back, so of several records for one image the last gives the
        // rectangle, whereas the size and pos lookups return the first.
        for (auto it = records->rbegin(); it != records->rend(); ++it)
            if (names_image(it->frame, image)) return it->source;
    }
    // The description can make fw NaN. The form !(fw > 0) below rejects that too, which fw <= 0
    // would let through, and width < fw then ensures that per_row is at least 1.
    const double fw = frame_size->x;
    const double fh = frame_size->y;
    const std::shared_ptr<prism::Texture> texture =
        type == SpriteAnimationType::animated_uv ? sprite_texture() : nullptr;
    const double width = texture ? texture->width : 0;
    // A grid needs at least one whole frame across the texture.
    if (!texture || !(fw > 0) || !std::isfinite(fw) || width < fw)
        return std::make_shared<prism::Rectangle>(0, 0, fw, fh);
    // Images run row by row from the top left, as many to a row as fit whole;
    // the pixels left over at the right edge hold no frame.
    const double per_row = std::floor(width / fw);
    // Images count from 1. With a texture 128 wide and frames of 32 by 32, per_row is 4: image 6
    // gives row ceil(1.5) = 2 and column 5 mod 4 = 1, so its cell starts at (32, 32), while image
    // 4 stays in row 1, column 3. The texture's height is not consulted.
    const double row = std::trunc(std::ceil(image / per_row));
    const double column = std::fmod(image - 1.0, per_row);
    return std::make_shared<prism::Rectangle>(column * fw, (row - 1) * fh, fw, fh);
}

std::shared_ptr<prism::Vector> SpriteAnimationData::parse_source_size_for_frame(
    const std::optional<FrameSources>& records, int image) const {
    if (records) {
        for (const FrameSource& s : *records)
            if (names_image(s.frame, image)) return s.size;
    }
    // Not a copy: entries without a source record share the animation's own vector, so writing
    // into one changes them all.
    return frame_size;
}

std::shared_ptr<prism::Vector> SpriteAnimationData::parse_source_pos_for_frame(
    const std::optional<FrameSources>& records, int image) const {
    if (records) {
        for (const FrameSource& s : *records)
            if (names_image(s.frame, image)) return s.pos;
    }
    return std::make_shared<prism::Vector>(0, 0);
}

std::shared_ptr<prism::Texture> SpriteAnimationData::sprite_texture() const {
    const std::shared_ptr<Sprite> s = sprite.lock();
    return s ? s->get_texture() : nullptr;
}

// ---- reflection ----

namespace {

Dynamic optional_int(const std::optional<int>& v) { return v ? Dynamic(*v) : Dynamic::null(); }

}  // namespace

const base::Reflection& FrameEvent::static_reflection() {
    // The function-local static builds the table once, on first use, so it does not depend on the
    // order in which source files initialise their globals.
    static const base::Reflection r = [] {
        base::Reflection r("FrameEvent", &base::Object::static_reflection());
        r.custom("frame", [](const base::Object& o) { return optional_int(static_cast<const FrameEvent&>(o).frame); });
        r.field("event", &FrameEvent::event);
        return r;
    }();
    return r;
}

const base::Reflection& FrameEntry::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("FrameEntry", &base::Object::static_reflection());
        r.field("image_frame", &FrameEntry::image_frame);
        r.custom("events", [](const base::Object& o) {
            base::Array out;
            for (const FrameEventPtr& e : static_cast<const FrameEntry&>(o).events) out.emplace_back(e);
            return Dynamic(std::move(out));
        });
        r.field("frame_source", &FrameEntry::frame_source);
        r.field("frame_size", &FrameEntry::frame_size);
        r.field("frame_pos", &FrameEntry::frame_pos);
        r.custom("image_source", [](const base::Object& o) {
            // Keeps two cases apart: an unset image_source reads as a default Dynamic, while one
            // that is set passes on its pointer, even a null one.
            const auto& source = static_cast<const FrameEntry&>(o).image_source;
            return source ? Dynamic(*source) : Dynamic();
        });
        return r;
    }();
    return r;
}

const base::Reflection& SpriteAnimationData::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("SpriteAnimationData", &base::Object::static_reflection());
        r.field("name", &SpriteAnimationData::name);
        r.custom("type", [](const base::Object& o) {
            const auto& t = static_cast<const SpriteAnimationData&>(o).type;
            return t ? Dynamic(static_cast<int>(*t)) : Dynamic::null();
        });
        r.custom("filter_type", [](const base::Object& o) {
            return optional_int(static_cast<const SpriteAnimationData&>(o).filter_type);
        });
        r.field("frame_size", &SpriteAnimationData::frame_size);
        r.field("frame_time", &SpriteAnimationData::frame_time);
        r.field("loop", &SpriteAnimationData::loop);
        r.field("pingpong", &SpriteAnimationData::pingpong);
        r.field("reverse", &SpriteAnimationData::reverse);
        r.property("frame_count", &SpriteAnimationData::get_frame_count);
        return r;
    }();
    return r;
}

}  // namespace zoro::components::sprite
