#pragma once
// The interface of a platform audio module, as the audio system drives it.
// Every operation of this base does nothing; the create operations give null.

#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"
#include "kiln/common/buffers/ArrayBufferView.h"

namespace kiln::system::audio {
class Audio;
class Sound;
}  // namespace kiln::system::audio

namespace kiln::core::native::audio {

class Audio : public base::Object {
public:
    explicit Audio(system::audio::Audio* owner) : system(owner) {}

    system::audio::Audio* system = nullptr;  // the owning audio system; not owned

    virtual void init() {}
    virtual void update() {}
    virtual void destroy() {}
    void on_event(const base::Dynamic&) {}
    virtual api::PromisePtr create_sound(const std::string&, const std::string&, bool, std::optional<int>) {
        return nullptr;
    }
    virtual std::shared_ptr<system::audio::Sound> create_sound_from_bytes(const std::string&,
                                                                          const api::buffers::ArrayBufferViewPtr&,
                                                                          std::optional<int>) {
        return nullptr;
    }
    virtual void suspend() {}
    virtual void resume() {}
};

}  // namespace kiln::core::native::audio
