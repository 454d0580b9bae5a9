#pragma once
// A sound kept by the audio system under a name: its audio info, state flags,
// playback properties, stream settings and the two functions through which a
// stream reads and repositions its decoded data. The playback operations, the
// setters and the position, length and duration getters are hooks that the
// platform sound overrides; events go to the handlers the audio system keeps
// for the sound's name.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Handler.h"
#include "base/Object.h"
#include "kiln/assets/native/NativeAssets.h"

namespace kiln::system::audio {

class Audio;
class Sound;
using SoundPtr = std::shared_ptr<Sound>;
using SoundHandler = base::Handler<void(const SoundPtr&)>;
using core::native::assets::AudioInfoPtr;
using core::native::assets::AudioPortion;

class Sound : public base::Object {
public:
    Sound(Audio* system, std::string name, bool is_stream = false);

    Audio* system = nullptr;  // the owning audio system; outlives its sounds
    std::string name;
    bool playing = false;
    bool paused = false;
    bool loaded = false;
    AudioInfoPtr info;
    double pitch = 1;
    double volume = 1;
    double pan = 0;
    bool looping = false;
    double position = 0;
    double duration = 0;
    int length_bytes = 0;
    int position_bytes = 0;
    bool is_stream = false;
    int stream_buffer_length = 0;
    int stream_buffer_count = 0;
    std::function<std::optional<AudioPortion>(std::int64_t start, std::int64_t length)> stream_data_get;
    std::function<bool(std::int64_t to)> stream_data_seek;

    void emit(const std::string& event);
    void on(const std::string& event, const SoundHandler& handler);
    void off(const std::string& event, const SoundHandler& handler);
    virtual void play() {}
    virtual void loop() {}
    virtual void stop() {}
    virtual void pause() {}
    virtual void destroy() {}
    virtual void internal_update() {}
    virtual void internal_play() {}
    virtual void internal_loop() {}
    virtual void internal_stop() {}
    virtual void internal_pause() {}
    void toggle();
    bool default_stream_data_seek(std::int64_t to);
    std::optional<AudioPortion> default_stream_data_get(std::int64_t start, std::int64_t length);

    bool get_playing() const { return playing; }
    bool get_paused() const { return paused; }
    bool get_loaded() const { return loaded; }
    AudioInfoPtr get_info() const { return info; }
    virtual AudioInfoPtr set_info(AudioInfoPtr v) { return info = std::move(v); }
    double get_pan() const { return pan; }
    double get_pitch() const { return pitch; }
    double get_volume() const { return volume; }
    bool get_looping() const { return looping; }
    virtual double get_position() const { return position; }
    virtual int get_position_bytes() const { return position_bytes; }
    virtual int get_length_bytes() const { return length_bytes; }
    virtual double get_duration() const { return 0; }
    virtual bool set_playing(bool v) { return playing = v; }
    virtual bool set_paused(bool v) { return paused = v; }
    virtual bool set_loaded(bool v) { return loaded = v; }
    virtual double set_pan(double v) { return pan = v; }
    virtual double set_pitch(double v) { return pitch = v; }
    virtual double set_volume(double v) { return volume = v; }
    virtual double set_position(double v) { return position = v; }
    virtual bool set_looping(bool v) { return looping = v; }
    virtual int set_position_bytes(int v) { return position_bytes = v; }

protected:
    SoundPtr self() { return std::static_pointer_cast<Sound>(shared_from_this()); }
};

}  // namespace kiln::system::audio
