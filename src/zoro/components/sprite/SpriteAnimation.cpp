/*
 * Turns elapsed time into steps of the chosen record and shows them on a sprite. Whatever moves
 * the animation (an update, a restart, a new choice, a write to the frame) ends in `set_frame`,
 * which records the step, fires its events and then refreshes the sprite by texture rectangle or
 * by whole texture. `current` and `current_frame` are the state these stages share, and they are
 * read afresh after the listeners have run. Records must be added before one can be chosen, and
 * the component must be attached before a step can reach a sprite.
 */
#include "zoro/components/sprite/SpriteAnimation.h"

#include <algorithm>
#include <cmath>

#include "base/Json.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Sprite.h"

namespace zoro::components::sprite {

using base::Dynamic;

SpriteAnimation::SpriteAnimation(const Dynamic& options)
    : Component(options), uv_cache(std::make_shared<prism::Rectangle>(0, 0, 0, 0)) {}

// On an entity that is no Sprite the pointer stays empty: steps still advance and fire their
// events, and only the refresh does nothing.
void SpriteAnimation::onadded() { sprite = std::dynamic_pointer_cast<Sprite>(get_entity()); }

// Does nothing until an animation is chosen; if one was chosen earlier, step 1 is set again and
// its events fire again.
void SpriteAnimation::init() { set_frame(1); }

void SpriteAnimation::update(double dt) {
    if (!current || !playing) return;
    const int f = frame_;
    time += dt;
    if (!(time >= next_frame_time)) return;  // also when either is NaN
    // Timed from now, not from when the step was due: a long frame takes one
    // step and the missed ones are not made up.
    next_frame_time = time + current->frame_time;
    // With 4 steps, going forwards from step 4, f + 1 is 5, so a plain loop sets step 1. Ping-pong
    // turns round and sets step 4 once more, so each end is held for two turns: 1 2 3 4 4 3 2 1 1
    // 2.
    const int last = current->get_frame_count();
    if (reverse) {
        if (f - 1 >= 1) {
            set_frame(f - 1);
        } else if (loop) {
            if (pingpong) reverse = false;
            set_frame(pingpong ? 1 : last);
        } else {
            // Stopped before the step is set, so that a listener fired by `set_frame` finds
            // `playing` false and can call `play` to go on. The end step is set a second time,
            // which fires its events again.
            stop();
            set_frame(1);
        }
    } else {
        if (f + 1 <= last) {
            set_frame(f + 1);
        } else if (loop) {
            if (pingpong) reverse = true;
            set_frame(pingpong ? last : 1);
        } else {
            stop();
            set_frame(last);
        }
    }
}

// The clock and the pending due time are left alone, so step 1 lasts for what remains of the
// current wait, not a full frame time.
void SpriteAnimation::restart() {
    set_frame(1);
    play();
}

void SpriteAnimation::play() { playing = true; }

// `update` returns before adding to `time` while stopped, so the wait is frozen too: stopped at
// 1.20 with a step due at 1.25, it needs 0.05 more after `play`.
void SpriteAnimation::stop() { playing = false; }

// Replacing the record being played does not touch `current`, which keeps the old record alive and
// in use until the name is chosen again.
void SpriteAnimation::add_from_anim_data(const std::shared_ptr<SpriteAnimationData>& anim) {
    if (anim) animations[anim->name] = anim;
}

void SpriteAnimation::add_from_json_object(const Dynamic& object) {
    if (!object.is_map()) return;
    // Taken from the entity at this moment: before the component is attached, the records are made
    // with a null sprite.
    const std::shared_ptr<Sprite> target = std::dynamic_pointer_cast<Sprite>(get_entity());
    for (const auto& [name, description] : object.as_map()) {
        // Read completely before it is stored, so a description that throws leaves an earlier
        // record of that name in place.
        auto record = std::make_shared<SpriteAnimationData>(target, name);
        record->from_json(description);
        animations[name] = std::move(record);
    }
}

void SpriteAnimation::add_from_json(const std::string& text) { add_from_json_object(base::json::parse(text)); }

// Matches image numbers, not step numbers: in a frameset showing images 5, 6, 5, asking for image
// 5 visits steps 1 and 3.
template <class F>
void SpriteAnimation::for_image(const std::string& animation_name, int image, F&& f) {
    const auto it = animations.find(animation_name);
    if (it == animations.end()) return;
    for (const FrameEntryPtr& entry : it->second->frameset)
        if (entry->image_frame == image) f(*entry);
}

namespace {

// An event without an image number never matches, so `remove_event` leaves it in place;
// `remove_events` drops it with the rest.
bool is_event(const FrameEventPtr& e, int image, const std::string& event) {
    return e->frame && *e->frame == image && e->event == event;
}

}  // namespace

void SpriteAnimation::add_event(const std::string& animation_name, int image, const std::string& event) {
    for_image(animation_name, image, [&](FrameEntry& entry) {
        // Tested for each entry separately, so an entry lacking the event gains it even when
        // another step of the same image has it.
        const bool known = std::any_of(entry.events.begin(), entry.events.end(),
                                       [&](const FrameEventPtr& e) { return is_event(e, image, event); });
        if (!known) entry.events.push_back(std::make_shared<FrameEvent>(image, event));
    });
}

void SpriteAnimation::remove_event(const std::string& animation_name, int image, const std::string& event) {
    for_image(animation_name, image, [&](FrameEntry& entry) {
        std::erase_if(entry.events, [&](const FrameEventPtr& e) { return is_event(e, image, event); });
    });
}

void SpriteAnimation::remove_events(const std::string& animation_name, int image) {
    for_image(animation_name, image, [](FrameEntry& entry) { entry.events = FrameEvents{}; });
}

// Steps count from 1 and the frameset from 0, so step 3 is frameset[2]; this relies on the
// frameset holding at least `get_frame_count()` entries. A refused step returns the number still
// in force.
int SpriteAnimation::set_frame(int n) {
    if (!current || n < 1 || n > current->get_frame_count()) return frame_;
    frame_ = n;
    current_frame = current->frameset[static_cast<std::size_t>(n - 1)];
    image_frame = current_frame->image_frame;
    // The events come first: a listener still sees the previous picture.
    emit_frame_events();
    // Reads `current_frame` again, so if a listener has set another step, that newer one is
    // applied here.
    refresh_sprite();
    return frame_;
}

void SpriteAnimation::emit_frame_events() {
    // The local copies of entry, owner and name keep this walk on the step it began with, even if
    // a listener chooses another animation.
    const FrameEntryPtr entry = current_frame;
    const std::shared_ptr<Entity> owner = get_entity();
    if (!entry || !owner || !current) return;
    // Before the first choice of an animation, its events go by the record's name.
    const std::string animation_name = animation_.value_or(current->name);
    // By index with the length read again: events a listener adds are fired
    // too, and one that empties the list ends the walk.
    for (std::size_t i = 0; i < entry->events.size(); ++i) {
        if (!owner->events) return;  // a listener destroyed the entity
        const FrameEventPtr record = entry->events[i];
        const std::string name =
            record->event.empty() ? animation_name + ".event." + std::to_string(entry->image_frame) : record->event;
        owner->events->fire(name, Dynamic::map({{"animation", animation_name},
                                                {"event", name},
                                                {"frame_event", Dynamic(record)},
                                                {"frame", Dynamic(entry)},
                                                {"image_frame", entry->image_frame}}));
    }
}

// A record without a type shows nothing; any type other than animated_uv takes the texture path.
void SpriteAnimation::refresh_sprite() {
    const std::shared_ptr<Sprite> target = sprite.lock();
    if (!target || !current || !current_frame || !current->type) return;
    if (*current->type == SpriteAnimationType::animated_uv)
        apply_uv_step(*target, *current_frame);
    else
        apply_texture_step(*target, *current_frame);
}

void SpriteAnimation::apply_uv_step(Sprite& target, const FrameEntry& entry) {
    const auto& fs = entry.frame_source;
    const auto& fz = entry.frame_size;
    const auto& fp = entry.frame_pos;
    // An entry missing any of the three leaves the previous picture and placement untouched.
    if (!fs || !fz || !fp) return;
    uv_cache->set(fs->x, fs->y, fs->w, fs->h);

    // The quad keeps the sprite's size for the full frame: scaled to the part
    // the source covers and shifted to where it was cut from. The entity's
    // scale reaches the quad through its parent as well, hence E twice.
    const auto& size = target.get_size();
    const auto entity_scale = target.get_scale();
    const auto& geometry = target.get_geometry();
    if (size && entity_scale && geometry && geometry->transform) {
        const auto& scale = geometry->transform->get_scale();
        const auto& origin = geometry->transform->get_origin();
        // Along x, take a source 32 wide cut at 8 from a frame of 64, on a sprite of 128 with
        // scale 1. rx is 64 / 128 = 0.5 and sx is 32 / 64 = 0.5. The cut position becomes 8 / 0.5
        // = 16 units, and ox is -16 / 0.5 = -32, divided by sx because the quad's own scale
        // applies to it. With an entity scale of 2, sx is 1 and ox is still -32.
        const double rx = fz->x / size->x;
        const double ry = fz->y / size->y;
        const double sx = (fs->w / fz->x) * entity_scale->x;
        const double sy = (fs->h / fz->y) * entity_scale->y;
        const double ox = -((fp->x / rx) * entity_scale->x) / sx;
        const double oy = -((fp->y / ry) * entity_scale->y) / sy;
        // Zero sizes would give infinite or undefined placements: such a step
        // only changes the part of the texture shown.
        const bool finite = std::isfinite(sx) && std::isfinite(sy) && std::isfinite(ox) && std::isfinite(oy);
        if (scale && origin && finite) {
            scale->set_x(sx);
            scale->set_y(sy);
            origin->set_x(ox);
            origin->set_y(oy);
        }
    }
    target.set_uv(uv_cache);
}

void SpriteAnimation::apply_texture_step(Sprite& target, const FrameEntry& entry) {
    // With 3 images, frame 4 returns and keeps the old picture, frame 3 takes index 2 and frame 0
    // clears the texture. Without an image set the count is 0, so a frame of 1 or more returns
    // before the set is dereferenced.
    const int count = current->image_set ? static_cast<int>(current->image_set->size()) : 0;
    if (entry.image_frame > count) return;
    target.set_texture(entry.image_frame >= 1 ? (*current->image_set)[static_cast<std::size_t>(entry.image_frame - 1)]
                                              : nullptr);
    // Without a source rectangle, the one left by the last step that had one is handed on again.
    if (const auto& fs = entry.frame_source) uv_cache->set(fs->x, fs->y, fs->w, fs->h);
    target.set_uv(uv_cache);
}

// A speed of 20 gives 0.05 seconds a step, counted from the next step on, as the pending due time
// stays. Without a chosen record the number is only stored; choosing one later does not apply it.
double SpriteAnimation::set_speed(double s) {
    if (current) current->frame_time = 1 / s;
    speed_ = s;
    return s;
}

std::optional<std::string> SpriteAnimation::set_animation(const std::string& name) {
    const auto it = animations.find(name);
    if (it == animations.end()) return animation_;
    current = it->second;
    loop = current->loop;
    pingpong = current->pingpong;
    reverse = current->reverse;
    next_frame_time = time;  // the first update that finds it playing steps at once
    // Step 1 is shown whatever the direction; a reversed record that loops without ping-pong goes
    // from here to its last step.
    set_frame(1);
    animation_ = name;
    return animation_;
}

// Built once, on first use. Writes to frame, speed and animation go through their setters, so
// setting frame by name fires events and refreshes the sprite, while the plain fields are written
// directly.
const base::Reflection& SpriteAnimation::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("SpriteAnimation", &Component::static_reflection());
        r.field("image_frame", &SpriteAnimation::image_frame);
        r.field("playing", &SpriteAnimation::playing);
        r.field("loop", &SpriteAnimation::loop);
        r.field("pingpong", &SpriteAnimation::pingpong);
        r.field("reverse", &SpriteAnimation::reverse);
        r.field("time", &SpriteAnimation::time);
        r.field("next_frame_time", &SpriteAnimation::next_frame_time);
        r.field("current", &SpriteAnimation::current);
        r.property("frame", &SpriteAnimation::get_frame, &SpriteAnimation::set_frame);
        r.property("speed", &SpriteAnimation::get_speed, &SpriteAnimation::set_speed);
        // Custom because the name is optional: it reads as null before the first choice, and a
        // written value is turned into text first.
        r.custom(
            "animation",
            [](const base::Object& o) {
                const auto& a = static_cast<const SpriteAnimation&>(o).get_animation();
                return a ? Dynamic(*a) : Dynamic::null();
            },
            [](base::Object& o, const Dynamic& v) { static_cast<SpriteAnimation&>(o).set_animation(v.to_string()); });
        return r;
    }();
    return r;
}

}  // namespace zoro::components::sprite
