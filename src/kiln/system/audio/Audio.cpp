/*
 * Tracks whether audio is active and switches it on the application's background and foreground
 * records, ignoring other types. Destroying the system leaves it inactive.
 */
#include "kiln/system/audio/Audio.h"

#include "kiln/Kiln.h"

namespace kiln::system::audio {

const base::Reflection& Audio::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.audio.Audio", &base::Object::static_reflection());
        r.field("active", &Audio::active);
        return r;
    }();
    return r;
}

Audio::Audio(Kiln* owner) : app(owner) {}

void Audio::on_event(const base::Dynamic& event) {
    const std::int64_t type = event.get_int("type", 0);
    if (type == sysevent::app_willenterbackground)
        suspend();
    else if (type == sysevent::app_willenterforeground)
        resume();
}

void Audio::update() {}

void Audio::destroy() { active = false; }

void Audio::suspend() {
    // The test makes a repeated suspend do nothing: the core's freeze and the background record
    // can both ask for it.
    if (active) active = false;
}

void Audio::resume() {
    if (!active) active = true;
}

}  // namespace kiln::system::audio
