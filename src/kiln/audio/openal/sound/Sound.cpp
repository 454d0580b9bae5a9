/*
 * Drives the playback instance chosen at construction and keeps the sound's flags in step with it.
 * Playback calls reach the instance first, then set_playing and set_paused record the new state;
 * stop and destroy both end in onended(), which clears the two flags before it emits "end".
 */
#include "kiln/audio/openal/sound/Sound.h"

#include "kiln/audio/Audio.h"
#include "kiln/common/Debug.h"

namespace kiln::modules::openal::sound {

Sound::Sound(system::audio::Audio* owner, std::string sound_name, bool stream)
    : system::audio::Sound(owner, std::move(sound_name), stream) {
    if (is_stream)
        instance = std::make_unique<ALStream>(this);
    else
        instance = std::make_unique<ALSound>(this);
    api::assert_not_null(instance, "instance");
}

void Sound::play() {
    if (looping) set_looping(false);
    instance->play();
    set_playing(true);
    set_paused(false);
}

void Sound::loop() {
    if (!looping) set_looping(true);
    instance->loop();
    set_playing(true);
    set_paused(false);
}

void Sound::pause() {
    instance->pause();
    set_playing(false);
    set_paused(true);
}

void Sound::stop() {
    instance->stop();
    onended();
}

void Sound::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    instance->stop();
    onended();
    instance->destroy();
    system->kill(self());
}

void Sound::onended() {
    set_playing(false);
    set_paused(false);
    emit("end");
}

AudioInfoPtr Sound::set_info(AudioInfoPtr v) {
    // Old data is torn down before the new is taken. If destroy() already ran it returns at once,
    // and clearing destroyed_ below lets the next destroy() release what update_info sets up.
    if (info) destroy();
    info = nullptr;
    if (!v) return nullptr;
    info = std::move(v);
    destroyed_ = false;
    set_loaded(true);
    instance->update_info(info);
    return info;
}

int Sound::get_length_bytes() const { return info ? static_cast<int>(info->data.length_pcm) : 0; }

double Sound::get_duration() const {
    if (!info) return 0;
    return system->bytes_to_seconds(info.get(), get_length_bytes());
}

}  // namespace kiln::modules::openal::sound
