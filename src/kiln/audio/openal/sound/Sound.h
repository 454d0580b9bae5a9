#pragma once
// The OpenAL sound: a system sound that owns one playback instance, a
// buffered ALSound or a streamed ALStream, forwards every playback operation
// and property change to it and turns the end of playback into "end".

#include <memory>

#include "kiln/audio/Sound.h"
#include "kiln/audio/openal/sound/ALSound.h"

namespace kiln::modules::openal::sound {

class Sound : public system::audio::Sound {
public:
    Sound(system::audio::Audio* system, std::string name, bool is_stream = false);

    std::unique_ptr<ALSound> instance;

    void play() override;
    void loop() override;
    void pause() override;
    void stop() override;
    // Stops, reports "end", releases the OpenAL objects and unregisters this
    // sound (and only this one) from the audio system. A second call does nothing.
    void destroy() override;
    void internal_update() override { instance->internal_update(); }
    void internal_play() override { instance->internal_play(); }
    void internal_loop() override { instance->internal_loop(); }
    void internal_stop() override { instance->internal_stop(); }
    void internal_pause() override { instance->internal_pause(); }

    AudioInfoPtr set_info(AudioInfoPtr v) override;
    double get_position() const override { return instance->get_position(); }
    int get_position_bytes() const override { return instance->get_position_bytes(); }
    int get_length_bytes() const override;
    double get_duration() const override;
    bool set_playing(bool v) override { return playing = instance->set_playing(v); }
    bool set_paused(bool v) override { return paused = instance->set_paused(v); }
    bool set_loaded(bool v) override { return loaded = instance->set_loaded(v); }
    double set_pan(double v) override { return pan = instance->set_pan(v); }
    double set_pitch(double v) override { return pitch = instance->set_pitch(v); }
    double set_volume(double v) override { return volume = instance->set_volume(v); }
    double set_position(double v) override { return position = instance->set_position(v); }
    bool set_looping(bool v) override { return looping = instance->set_looping(v); }
    int set_position_bytes(int v) override { return position_bytes = instance->set_position_bytes(v); }

    void onended();

private:
    bool destroyed_ = false;
};

}  // namespace kiln::modules::openal::sound
