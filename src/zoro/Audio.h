#pragma once
// The engine's audio facade. It owns no sounds: each call goes to the
// operation of the same name of the platform audio system, found afresh
// through the core at every call, which keeps the sounds by name. The one
// state it keeps is the sounds to be made later (`create_from_bytes_later`):
// any call by such a sound's name makes it first.
//
// Without a platform audio system (a headless core) playback calls do
// nothing, queries answer none or 0 and `create` rejects: a game that makes
// sounds keeps running, and a load it waits for reports why it failed.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/audio/Sound.h"
#include "kiln/common/Promise.h"
#include "kiln/common/buffers/ArrayBufferView.h"

namespace kiln::system::audio {
class Audio;
}

namespace zoro {

class Core;

class Audio : public base::Object {
    BASE_REFLECTED(Audio)
public:
    using SoundPtr = kiln::system::audio::SoundPtr;
    using SoundHandler = kiln::system::audio::SoundHandler;

    explicit Audio(Core* core) : core(core) {}
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    Core* core = nullptr;  // not owned

    virtual void init() {}
    virtual void destroy() {}
    // A promise of the sound, registered under `name` (an empty name lets the
    // platform make one up).
    virtual kiln::api::PromisePtr create(const std::string& id, const std::string& name = "", bool is_stream = false);
    virtual SoundPtr create_from_bytes(const std::string& name, const kiln::api::buffers::ArrayBufferViewPtr& bytes,
                                       std::optional<int> format);
    // Without a name the platform makes one up, as `create` does.
    SoundPtr create_from_bytes(const kiln::api::buffers::ArrayBufferViewPtr& bytes, std::optional<int> format) {
        return create_from_bytes("", bytes, format);
    }
    // Keeps the bytes of a sound to be made under `name` when it is first asked
    // for by that name (a query such as `exists` included): decoding is kept
    // off the road of a frame that does not play the sound. A sound that does
    // not decode fails where it is made, as `create_from_bytes` does, or with
    // what `fault` throws for the decoder's error (the caller knows the file
    // the bytes came from; the facade does not). A second call for one name
    // replaces the first.
    using Fault = std::function<void(const std::exception&)>;
    void create_from_bytes_later(const std::string& name, const kiln::api::buffers::ArrayBufferViewPtr& bytes,
                                 std::optional<int> format, Fault fault = {});
    bool waiting(const std::string& name) const { return later_.count(name) > 0; }
    virtual void uncreate(const std::string& name);
    virtual void add(const SoundPtr& sound);
    virtual void on(const std::string& name, const std::string& event, const SoundHandler& handler);
    virtual void off(const std::string& name, const std::string& event, const SoundHandler& handler);
    virtual SoundPtr get(const std::string& name) const;
    bool exists(const std::string& name) const { return get(name) != nullptr; }
    // A hook for subclasses; the facade does nothing with it.
    void on_complete(const SoundPtr& /*sound*/, const base::Dynamic& /*data*/) {}
    virtual void loop(const std::string& name);
    virtual void stop(const std::string& name);
    virtual void play(const std::string& name);
    virtual void pause(const std::string& name);
    virtual void toggle(const std::string& name);
    // With a value each sets the property; either way each answers its value.
    virtual double volume(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double pan(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double pitch(const std::string& name, std::optional<double> value = std::nullopt);
    // The playing position in seconds.
    virtual double position(const std::string& name, std::optional<double> value = std::nullopt);
    virtual double duration(const std::string& name);
    // The platform loop updates the audio system itself.
    virtual void process() {}

private:
    kiln::system::audio::Audio* platform() const;
    // Makes the sound waiting under `name`, if one does.
    void make_waiting(const std::string& name) const;

    struct Later {
        kiln::api::buffers::ArrayBufferViewPtr bytes;
        std::optional<int> format;
        Fault fault;
    };
    // Mutable: asking for a sound by name, a query included, makes it.
    mutable std::map<std::string, Later> later_;
};

}  // namespace zoro
