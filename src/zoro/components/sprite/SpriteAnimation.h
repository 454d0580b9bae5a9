#pragma once
// Plays named frame animations on the sprite it is attached to. It keeps a
// map of animation records, one of which is chosen at a time; while it plays,
// each update advances through the chosen record's steps at the record's
// frame time, forwards or backwards, looping, bouncing (ping-pong) or
// stopping at an end. Each step shows its rectangle of the sprite's texture
// (scaling and shifting the quad so that a trimmed rectangle sits where it
// was cut from its full frame), or its own texture of an image sequence, and
// fires the named events attached to its image on the entity's event bus.
//
// The component keeps its own clock: `time` grows only while it plays, and
// the next step is due at an absolute value of that clock; at most one step
// is taken per update.
//
// Frame events are fired under their name, or "<animation>.event.<image>"
// for an empty name, with the properties {animation, event, frame_event (the
// event record), frame (the step's entry), image_frame}; before the first
// choice of an animation, the chosen record's own name stands for
// <animation>. They fire before the sprite changes, every time a step is set.
//
// Ownership: the entity owns the component, which owns its records; `sprite`
// is a weak back reference to the entity.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Component.h"
#include "zoro/components/sprite/SpriteAnimationData.h"

namespace prism {
class Rectangle;
}

namespace zoro {
class Sprite;
}

namespace zoro::components::sprite {

class SpriteAnimation final : public Component {
    BASE_REFLECTED(SpriteAnimation)
public:
    // Only `name` is read from the options.
    explicit SpriteAnimation(const base::Dynamic& options = {});

    std::shared_ptr<SpriteAnimationData> current;  // the chosen record
    FrameEntryPtr current_frame;                   // the entry of the step shown
    std::map<std::string, std::shared_ptr<SpriteAnimationData>> animations;
    int image_frame = 0;  // image number of the step shown
    bool playing = false;
    bool loop = false;      // copied from the record when it is chosen, then free to change
    bool pingpong = false;  // with loop: turn back at each end
    bool reverse = false;
    double time = 0;             // seconds played
    double next_frame_time = 0;  // the value of `time` at which the next step is due
    std::weak_ptr<Sprite> sprite;
    std::shared_ptr<prism::Rectangle> uv_cache;  // refilled and handed to the sprite at every step

    // The entity seen as a sprite; an entity that is none leaves `sprite` empty.
    void onadded() override;
    // Shows step 1 of the chosen animation.
    void init() override;
    void update(double dt) override;
    void onremoved() override {}
    void ondestroy() override {}

    // Shows step 1 and plays.
    void restart();
    void play();
    // Keeps the step shown; `play` resumes from it.
    void stop();
    // Stores the record under its name, replacing one of that name.
    void add_from_anim_data(const std::shared_ptr<SpriteAnimationData>& anim);
    // One record per field of a set of descriptions, for this entity's sprite.
    // A record that fails to read throws; those stored before it stay.
    void add_from_json_object(const base::Dynamic& object);
    // Parses the text (a parse failure throws base::JsonError), then reads it
    // as add_from_json_object does.
    void add_from_json(const std::string& text);
    // Frame events by image number: every step showing the image gets its own
    // copy. Adding an event the image already has does nothing. An unknown
    // animation name does nothing.
    void add_event(const std::string& animation_name, int image, const std::string& event = "");
    void remove_event(const std::string& animation_name, int image, const std::string& event = "");
    void remove_events(const std::string& animation_name, int image);
    // Applies the step shown to the sprite.
    void refresh_sprite();
    // Fires the events of the step shown.
    void emit_frame_events();

    // The step shown, counted from 1.
    int get_frame() const { return frame_; }
    // Shows step n of the chosen animation: fires its events, then applies it
    // to the sprite. Without an animation, or for a step outside 1 to its
    // frame count, nothing happens.
    int set_frame(int n);
    // The last value given to set_speed.
    double get_speed() const { return speed_; }
    // Steps per second: sets the chosen record's frame time to 1 / s (the
    // record keeps it when another animation is chosen).
    double set_speed(double s);
    // The chosen animation's name; none before the first choice.
    const std::optional<std::string>& get_animation() const { return animation_; }
    // Chooses the record of that name (an unknown name changes nothing): takes
    // its flags, makes the next step due at once and shows step 1, whose
    // events still carry the previous name. `playing` is left as it is.
    std::optional<std::string> set_animation(const std::string& name);

private:
    void apply_uv_step(Sprite& target, const FrameEntry& entry);
    void apply_texture_step(Sprite& target, const FrameEntry& entry);
    // The entries of that image in the named record, or none for an unknown name.
    template <class F>
    void for_image(const std::string& animation_name, int image, F&& f);

    std::optional<std::string> animation_;
    double speed_ = 30;
    int frame_ = 1;
};

}  // namespace zoro::components::sprite
