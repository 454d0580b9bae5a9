/*
 * Forwards sound calls by name to the platform audio system and delays decoding for sounds
 * registered as waiting. A call that works on a named sound first runs make_waiting, which turns
 * stored bytes into a real sound, and then looks up the platform and forwards. If no platform
 * system is found at that step, playback calls end there and queries answer null or 0, while the
 * two creating calls report an error.
 */
#include "zoro/Audio.h"

#include <utility>

#include "kiln/Kiln.h"
#include "kiln/audio/Audio.h"
#include "kiln/common/Error.h"
#include "zoro/Core.h"

namespace zoro {

using kiln::api::PromisePtr;

const base::Reflection& Audio::static_reflection() {
    static const base::Reflection r("zoro.Audio", &base::Object::static_reflection());
    return r;
}

namespace {
const char* const no_system = "Audio:: no platform audio system";
}

// Null as soon as one link is missing: the core, its app or the app's audio system. Callers test
// the result each time instead of storing it.
kiln::system::audio::Audio* Audio::platform() const { return core && core->app ? core->app->audio.get() : nullptr; }

PromisePtr Audio::create(const std::string& id, const std::string& name, bool is_stream) {
    if (auto* p = platform()) return p->create(id, name, is_stream);
    // The failure travels in the promise, so a caller handles it in the same place as a failed
    // load.
    return kiln::api::Promise::reject(kiln::api::error_value(kiln::types::Error::error(no_system)));
}

Audio::SoundPtr Audio::create_from_bytes(const std::string& name, const kiln::api::buffers::ArrayBufferViewPtr& bytes,
                                         std::optional<int> format) {
    auto* p = platform();
    // There is no promise here to carry the failure, so it is thrown.
    if (!p) throw kiln::types::Error::error(no_system);
    return p->create_from_bytes(name, bytes, format);
}

// Nothing is decoded or checked here, so bad bytes show up at the first use of the name.
void Audio::create_from_bytes_later(const std::string& name, const kiln::api::buffers::ArrayBufferViewPtr& bytes,
                                    std::optional<int> format, Fault fault) {
    later_[name] = Later{bytes, format, std::move(fault)};
}

void Audio::make_waiting(const std::string& name) const {
    const auto it = later_.find(name);
    if (it == later_.end()) return;
    // The entry is copied because erasing destroys it, and erased before the attempt, so a sound
    // that fails is tried once and later calls find nothing waiting.
    const Later later = it->second;
    later_.erase(it);
    // Never const in use: the facade is the engine's one shared object.
    try {
        const_cast<Audio*>(this)->create_from_bytes(name, later.bytes, later.format);
    } catch (const std::exception& e) {
        // `fault` may throw a better error of its own; if it returns or is empty, the original one
        // goes on.
        if (later.fault) later.fault(e);
        throw;
    }
}

// A waiting sound is dropped without ever being decoded, which is why this does not call
// make_waiting.
void Audio::uncreate(const std::string& name) {
    later_.erase(name);
    if (auto* p = platform()) p->uncreate(name);
}

void Audio::add(const SoundPtr& sound) {
    if (auto* p = platform()) p->add(sound);
}

// The sound is made before the handler is attached, so the platform already knows the name.
void Audio::on(const std::string& name, const std::string& event, const SoundHandler& handler) {
    make_waiting(name);
    if (auto* p = platform()) p->on(name, event, handler);
}

void Audio::off(const std::string& name, const std::string& event, const SoundHandler& handler) {
    make_waiting(name);
    if (auto* p = platform()) p->off(name, event, handler);
}

// Const, yet it may decode a waiting sound; `exists` comes through here too.
Audio::SoundPtr Audio::get(const std::string& name) const {
    make_waiting(name);
    const auto* p = platform();
    return p ? p->get(name) : nullptr;
}

void Audio::loop(const std::string& name) {
    make_waiting(name);
    if (auto* p = platform()) p->loop(name);
}

void Audio::stop(const std::string& name) {
    make_waiting(name);
    if (auto* p = platform()) p->stop(name);
}

void Audio::play(const std::string& name) {
    make_waiting(name);
    if (auto* p = platform()) p->play(name);
}

void Audio::pause(const std::string& name) {
    make_waiting(name);
    if (auto* p = platform()) p->pause(name);
}

void Audio::toggle(const std::string& name) {
    make_waiting(name);
    if (auto* p = platform()) p->toggle(name);
}

// An empty `value` is passed on as it is, which makes the call a plain read; pan, pitch and
// position work the same way.
double Audio::volume(const std::string& name, std::optional<double> value) {
    make_waiting(name);
    auto* p = platform();
    return p ? p->volume(name, value) : 0;
}

double Audio::pan(const std::string& name, std::optional<double> value) {
    make_waiting(name);
    auto* p = platform();
    return p ? p->pan(name, value) : 0;
}

double Audio::pitch(const std::string& name, std::optional<double> value) {
    make_waiting(name);
    auto* p = platform();
    return p ? p->pitch(name, value) : 0;
}

double Audio::position(const std::string& name, std::optional<double> value) {
    make_waiting(name);
    auto* p = platform();
    return p ? p->position(name, value) : 0;
}

// Even this pure query decodes a waiting sound, so its first call can be slow.
double Audio::duration(const std::string& name) {
    make_waiting(name);
    auto* p = platform();
    return p ? p->duration(name) : 0;
}

}  // namespace zoro
