/*
 * Keeps sounds registered by name and stands between callers and the platform module. Creation
 * goes through the module and files the result in the maps; the name-based calls look a sound up
 * there and forward to it; events a sound raises come back through sound_event to handlers stored
 * under event and name. The module is initialised on demand by open(), which creation, update,
 * suspend and resume call before using it. The `active` flag gates updates and playback commands,
 * and suspend, resume and destroy switch it.
 */
#include "kiln/audio/Audio.h"

#include <algorithm>
#include <limits>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/audio/openal/Audio.h"
#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"

namespace kiln::system::audio {

using api::Promise;
using api::PromisePtr;
using api::Reaction;
using base::Dynamic;

const base::Reflection& Audio::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.audio.Audio", &base::Object::static_reflection());
        r.field("active", &Audio::active);
        return r;
    }();
    return r;
}

namespace {

// Loops run over this copy because a sound they call may reach kill(), which erases map entries
// and would invalidate an iterator on the live map. The copied pointers also keep each sound alive
// until the loop ends.
std::vector<SoundPtr> snapshot(const std::map<std::string, SoundPtr>& list) {
    std::vector<SoundPtr> out;
    out.reserve(list.size());
    for (const auto& [name, sound] : list) out.push_back(sound);
    return out;
}

}  // namespace

Audio::Audio(Kiln* owner) : active(false), app(owner) {
    module = std::make_shared<modules::openal::Audio>(this);
    active = true;
}

void Audio::open() {
    // Once destroyed, the system never initialises the module again, however late the call. The
    // flag is set before init() so that a nested call returns at once.
    if (opened_ || destroyed_) return;
    opened_ = true;
    module->init();
}

PromisePtr Audio::create(const std::string& id, std::string name, bool is_stream) {
    if (name.empty()) name = app->make_uniqueid(nullptr);
    return Promise::create([this, id, name, is_stream](const Reaction& resolve, const Reaction& reject) {
        open();
        PromisePtr made;
        // A file that cannot be read or decoded is the caller's failure to
        // handle, not the process's: it rejects this promise.
        try {
            made = module->create_sound(id, name, is_stream, std::nullopt);
        } catch (const types::Error& e) {
            reject(api::error_value(e));
            return;
        } catch (const std::exception& e) {
            reject(api::error_value(types::Error::error(e.what())));
            return;
        }
        // The base module answers null for every creation, so a platform without sound support
        // ends in a rejection here, not a null dereference.
        if (!made) {
            reject(api::error_value(types::Error::error("failed to create sound " + id)));
            return;
        }
        made->then(
                [this, name, is_stream, resolve](const Dynamic& value) {
                    SoundPtr sound = value.as<Sound>();
                    // Registration comes before resolve and before "load", so code run by either
                    // can already find the sound by name. A sound that held the name before is
                    // replaced in the map but not destroyed.
                    sound_list[name] = sound;
                    if (is_stream) stream_list[name] = sound;
                    resolve(value);
                    sound->emit("load");
                },
                nullptr)
            ->error(reject);
    });
}

SoundPtr Audio::create_from_bytes(std::string name, const api::buffers::ArrayBufferViewPtr& bytes,
                                  std::optional<int> format) {
    if (name.empty()) name = app->make_uniqueid(nullptr);
    open();
    SoundPtr sound = module->create_sound_from_bytes(name, bytes, format);
    // A null result throws before the map is touched, so no empty entry is registered under the
    // name.
    api::assert_not_null(sound, "sound");
    sound_list[name] = sound;
    return sound;
}

void Audio::uncreate(const std::string& name) {
    if (SoundPtr sound = get(name)) sound->destroy();
}

void Audio::add(const SoundPtr& sound) {
    if (!sound) return;
    sound_list[sound->name] = sound;
    if (sound->is_stream) stream_list[sound->name] = sound;
}

void Audio::on(const std::string& name, const std::string& event, const SoundHandler& handler) {
    // A sound that is already loaded answers at once and the handler is not stored. Otherwise it
    // is stored even when no sound has this name yet, which lets a caller register before create()
    // finishes.
    if (event == "load") {
        SoundPtr sound = get(name);
        if (sound && sound->get_loaded()) {
            handler(sound);
            return;
        }
    }
    if (!handlers) handlers.emplace();
    std::vector<SoundHandler>& list = (*handlers)[event + splitter + name];
    if (std::find(list.begin(), list.end(), handler) != list.end())
        throw std::runtime_error("Audio on event adding the same handler twice");
    list.push_back(handler);
}

void Audio::off(const std::string& name, const std::string& event, const SoundHandler& handler) {
    if (!handlers) return;
    auto it = handlers->find(event + splitter + name);
    if (it == handlers->end()) return;
    auto found = std::find(it->second.begin(), it->second.end(), handler);
    if (found != it->second.end()) it->second.erase(found);
}

SoundPtr Audio::get(const std::string& name) const {
    auto it = sound_list.find(name);
    return it == sound_list.end() ? nullptr : it->second;
}

double Audio::volume(const std::string& name, std::optional<double> value) {
    SoundPtr s = get(name);
    if (!s) return 0;
    // With a value this sets and returns what the setter gives; without one it only reads. An
    // unknown name yields 0, as in the similar accessors below.
    return value ? s->set_volume(*value) : s->get_volume();
}

double Audio::pan(const std::string& name, std::optional<double> value) {
    SoundPtr s = get(name);
    if (!s) return 0;
    return value ? s->set_pan(*value) : s->get_pan();
}

double Audio::pitch(const std::string& name, std::optional<double> value) {
    SoundPtr s = get(name);
    if (!s) return 0;
    return value ? s->set_pitch(*value) : s->get_pitch();
}

double Audio::position(const std::string& name, std::optional<double> value) {
    SoundPtr s = get(name);
    if (!s) return 0;
    return value ? s->set_position(*value) : s->get_position();
}

double Audio::duration(const std::string& name) {
    SoundPtr s = get(name);
    return s ? s->get_duration() : 0;
}

void Audio::play(const std::string& name) {
    if (!active) return;
    if (SoundPtr s = get(name)) s->play();
}

void Audio::loop(const std::string& name) {
    if (!active) return;
    if (SoundPtr s = get(name)) s->loop();
}

void Audio::pause(const std::string& name) {
    if (!active) return;
    if (SoundPtr s = get(name)) s->pause();
}

void Audio::stop(const std::string& name) {
    if (!active) return;
    if (SoundPtr s = get(name)) s->stop();
}

void Audio::toggle(const std::string& name) {
    if (!active) return;
    if (SoundPtr s = get(name)) s->toggle();
}

namespace {

// Bytes per second of decoded sound: a rate of 44100 with 16 bits and 2 channels gives 44100 x 2 x
// 2 = 176400. Null info gives 0.
std::int64_t byte_rate(const AudioInfo* info) {
    if (!info) return 0;
    const int width = info->data.bits_per_sample == 16 ? 2 : 1;
    // The product is taken as a 32-bit value, as the platform keeps it.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(info->data.rate) * static_cast<std::uint32_t>(width) *
                                     static_cast<std::uint32_t>(info->data.channels));
}

}  // namespace

double Audio::bytes_to_seconds(const AudioInfo* info, std::int64_t bytes) const {
    // At 176400 bytes per second, 88200 bytes give 0.5. The division is in floating point, so a
    // zero rate yields infinity or NaN instead of trapping.
    return static_cast<double>(bytes) / static_cast<double>(byte_rate(info));
}

int Audio::seconds_to_bytes(const AudioInfo* info, double seconds) const {
    return static_cast<int>(base::to_int(static_cast<double>(byte_rate(info)) * seconds));
}

void Audio::kill(const SoundPtr& sound) {
    if (!sound) return;
    auto it = sound_list.find(sound->name);
    // The pointer is compared because a newer sound may have taken the name; removing the old one
    // must leave the newer registered.
    if (it != sound_list.end() && it->second == sound) sound_list.erase(it);
    it = stream_list.find(sound->name);
    if (it != stream_list.end() && it->second == sound) stream_list.erase(it);
}

void Audio::suspend() {
    if (!active) return;
    // A second suspend finds the flag cleared and does nothing, so a freeze followed by a
    // background event pauses the streams once. Streams pause before the module does; resume()
    // runs in the opposite order, so they restart on a working module.
    active = false;
    open();
    for (const SoundPtr& s : snapshot(stream_list)) s->internal_pause();
    module->suspend();
}

void Audio::resume() {
    // destroy() also leaves `active` false, so that flag alone cannot tell suspended from
    // destroyed.
    if (active || destroyed_) return;
    active = true;
    open();
    module->resume();
    for (const SoundPtr& s : snapshot(stream_list)) s->internal_play();
}

void Audio::on_event(const Dynamic& event) {
    module->on_event(event);
    const std::int64_t type = event.get_int("type", 0);
    if (type == sysevent::app_willenterbackground)
        suspend();
    else if (type == sysevent::app_willenterforeground)
        resume();
}

void Audio::update() {
    if (!active) return;
    open();
    for (const SoundPtr& s : snapshot(sound_list))
        if (s->get_playing()) s->internal_update();
    module->update();
}

void Audio::destroy() {
    if (destroyed_) return;
    // Both flags change first, so a nested destroy() returns early and playback by name is ignored
    // while the sounds shut down. The sounds go before the module they were created by.
    destroyed_ = true;
    active = false;
    for (const SoundPtr& s : snapshot(sound_list)) s->destroy();
    // A device that was never opened has nothing to close.
    if (opened_) module->destroy();
}

void Audio::sound_event(const SoundPtr& sound, const std::string& event) {
    if (!handlers || !sound) return;
    const std::string key = event + splitter + sound->name;
    // A handler may call on() or off(), which can reallocate the list, so each pass looks it up
    // afresh by index and calls a copy of the handler. Handlers appended during the event run in
    // the same event.
    for (std::size_t i = 0;; ++i) {
        auto it = handlers->find(key);
        if (it == handlers->end() || i >= it->second.size()) break;
        const SoundHandler h = it->second[i];
        h(sound);
    }
}

}  // namespace kiln::system::audio
