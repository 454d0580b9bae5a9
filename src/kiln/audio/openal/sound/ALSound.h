#pragma once
// The playback instances of an OpenAL sound. ALSound plays samples decoded
// whole: one source, one buffer. ALStream decodes while it plays: a fixed ring
// of buffers, refilled from the decoder on the main thread during the audio
// system's update, looping by rewinding the decoder. An instance never
// outlives its owner; it holds no OpenAL object until `update_info`.

#include <cstdint>
#include <optional>
#include <vector>

#include "kiln/assets/native/NativeAssets.h"

namespace kiln::modules::openal::sound {

class Sound;
using core::native::assets::AudioInfoPtr;
using core::native::assets::AudioPortion;

class ALSound {
public:
    explicit ALSound(Sound* owner) : owner(owner) {}
    virtual ~ALSound() = default;
    ALSound(const ALSound&) = delete;
    ALSound& operator=(const ALSound&) = delete;

    int source = 0;
    int buffer = -1;
    int format = 0;
    Sound* owner;  // owns this instance
    static constexpr double half_pi = 1.5707;

    void play();
    void loop();
    virtual void pause();
    virtual void stop();
    virtual void destroy();
    virtual void internal_update();
    virtual void internal_play() {}
    void internal_loop() {}
    void internal_stop() {}
    virtual void internal_pause() {}
    virtual void update_info(const AudioInfoPtr& info);
    bool set_playing(bool v) { return v; }
    bool set_paused(bool v) { return v; }
    bool set_loaded(bool v) { return v; }
    // In sample frames, not bytes.
    virtual int get_position_bytes() const;
    virtual double get_position() const;
    double set_pan(double pan);
    double set_pitch(double pitch);
    double set_volume(double volume);
    virtual bool set_looping(bool looping);
    virtual int set_position_bytes(int frames);
    virtual double set_position(double seconds);
};

class ALStream : public ALSound {
public:
    explicit ALStream(Sound* owner) : ALSound(owner) {}

    std::vector<int> buffers;
    int buffers_left = 0;
    double current_time = 0;  // seconds taken back since the last seek or loop

    void pause() override;
    void stop() override;
    void destroy() override;
    void internal_update() override;
    void internal_play() override;
    void internal_pause() override;
    void update_info(const AudioInfoPtr& info) override;
    int get_position_bytes() const override;  // in bytes of decoded data
    double get_position() const override;
    bool set_looping(bool looping) override { return looping; }
    int set_position_bytes(int bytes) override;
    double set_position(double seconds) override;

    // Reads the next portion into `buffer`; uploads only real bytes.
    std::optional<AudioPortion> fill_buffer(int buffer);
    // Rewinds the decoder to `start` unless it is -1, then fills and queues
    // every buffer that received data.
    void init_queue(std::int64_t start = -1);
    void flush_queue();
    // The per-frame refill; false once the stream has played out.
    bool update_stream();

private:
    // Stops the source and restarts the queue at `seconds`; the source plays
    // again only when `restart` is set.
    double reposition(double seconds, bool restart);
};

}  // namespace kiln::modules::openal::sound
