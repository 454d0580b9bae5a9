#pragma once
// The platform audio system. It owns the platform audio module, keeps every
// sound under a name (streams in a second map too), routes sound events to
// handlers registered per sound name and event name, and offers name-based
// playback operations. The platform core creates it on ready, updates it once
// per tick (playing streams refill their buffers then), hands it every record,
// suspends and resumes it with the core's freeze and the application's
// background and foreground events, and destroys it at shutdown.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/audio/AudioModule.h"
#include "kiln/audio/Sound.h"
#include "kiln/common/Promise.h"

namespace kiln {
class Kiln;
}

namespace kiln::system::audio {

using core::native::assets::AudioInfo;

class Audio : public base::Object {
    BASE_REFLECTED(Audio)
public:
    explicit Audio(Kiln* app);

    std::shared_ptr<core::native::audio::Audio> module;
    bool active = false;
    Kiln* app = nullptr;  // the owning platform core; not owned
    std::map<std::string, SoundPtr> sound_list;
    std::map<std::string, SoundPtr> stream_list;
    std::optional<std::map<std::string, std::vector<SoundHandler>>> handlers;

    static inline const std::string splitter = " \xE2\x80\xA2 ";

    // Fulfils with the sound once it is registered (then emits "load"); a
    // file that cannot be opened or decoded rejects with the loader's error.
    virtual api::PromisePtr create(const std::string& id, std::string name = "", bool is_stream = false);
    virtual SoundPtr create_from_bytes(std::string name, const api::buffers::ArrayBufferViewPtr& bytes,
                                       std::optional<int> format);
    virtual void uncreate(const std::string& name);
    // Opens the audio device now, unless it is open already. The device is
    // opened on first need: the first frame update, or any earlier call that
    // reaches the module; opening it costs the start-up tens of
    // milliseconds that the first frame does not need.
    void open();
    bool is_open() const { return opened_; }
    virtual void add(const SoundPtr& sound);
    // Throws "Audio on event adding the same handler twice".
    virtual void on(const std::string& name, const std::string& event, const SoundHandler& handler);
    virtual void off(const std::string& name, const std::string& event, const SoundHandler& handler);
    virtual SoundPtr get(const std::string& name) const;
    virtual double volume(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double pan(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double pitch(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double position(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double duration(const std::string& name);
    virtual void play(const std::string& name);
    virtual void loop(const std::string& name);
    virtual void pause(const std::string& name);
    virtual void stop(const std::string& name);
    virtual void toggle(const std::string& name);
    double bytes_to_seconds(const AudioInfo* info, std::int64_t bytes) const;
    int seconds_to_bytes(const AudioInfo* info, double seconds) const;
    // Unregisters the sound: only map entries that hold this very sound.
    void kill(const SoundPtr& sound);
    void suspend();
    void resume();
    void on_event(const base::Dynamic& event);
    void destroy();
    void update();
    void sound_event(const SoundPtr& sound, const std::string& event);

private:
    bool destroyed_ = false;
    bool opened_ = false;
};

}  // namespace kiln::system::audio
