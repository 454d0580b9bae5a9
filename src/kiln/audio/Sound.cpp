/*
 * Holds the parts of a sound that do not depend on the platform module: stream settings read from
 * the configuration, event calls forwarded to the audio system under the sound's name, and default
 * stream reading and seeking through the native asset module.
 */
#include "kiln/audio/Sound.h"

#include "kiln/Kiln.h"
#include "kiln/assets/Assets.h"
#include "kiln/audio/Audio.h"

namespace kiln::system::audio {

Sound::Sound(Audio* owner, std::string sound_name, bool stream)
    : system(owner), name(std::move(sound_name)), is_stream(stream) {
    const base::Dynamic native = system->app->config.get("native");
    stream_buffer_length = static_cast<int>(native.get_int("audio_buffer_length", 0));
    stream_buffer_count = static_cast<int>(native.get_int("audio_buffer_count", 0));
    // Stream data is fetched through these two replaceable callbacks. They capture a bare `this`,
    // so a copy must not be called after the sound is gone.
    stream_data_get = [this](std::int64_t start, std::int64_t length) {
        return default_stream_data_get(start, length);
    };
    stream_data_seek = [this](std::int64_t to) { return default_stream_data_seek(to); };
}

void Sound::emit(const std::string& event) { system->sound_event(self(), event); }

void Sound::on(const std::string& event, const SoundHandler& handler) { system->on(name, event, handler); }

void Sound::off(const std::string& event, const SoundHandler& handler) { system->off(name, event, handler); }

void Sound::toggle() {
    // The state is flipped, then read back to choose the action; a looping sound restarts with
    // loop(), since play() would not carry that choice.
    set_playing(!get_playing());
    if (get_playing()) {
        if (get_looping())
            loop();
        else
            play();
    } else {
        pause();
    }
}

bool Sound::default_stream_data_seek(std::int64_t to) {
    AudioInfoPtr i = get_info();
    return i && system->app->assets->module->audio_seek_source(*i, to);
}

std::optional<AudioPortion> Sound::default_stream_data_get(std::int64_t start, std::int64_t length) {
    AudioInfoPtr i = get_info();
    if (!i) return std::nullopt;
    return system->app->assets->module->audio_load_portion(*i, start, length);
}

}  // namespace kiln::system::audio
