/*
 * Loads and releases a group of assets and reports on the way. `load` waits, then `pass` walks the
 * lists and either reports an entry at once or schedules a `request` for it, whose promise ends in
 * `one_loaded` or `one_failed`. A pass shares one counter among its requests, and a loaded report
 * whose count equals the listed total leads to `do_complete`. Timers and promise callbacks hold
 * the parcel weakly, so work still pending when it dies does nothing. Reports go to the emitter's
 * listeners first and then to the matching callback.
 */
#include "zoro_support/Parcel.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "kiln/App.h"
#include "kiln/Kiln.h"
#include "kiln/Timer.h"
#include "kiln/audio/Audio.h"
#include "kiln/common/Error.h"
#include "kiln/gl/GL_FFI.h"
#include "zoro_support/Resources.h"
#include "zoro_support/Shared.h"
#include "zoro_support/resource/Resource.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

using base::Dynamic;
using GL = kiln::modules::opengl::native::GL_FFI;
using kiln::api::Promise;
using kiln::api::PromisePtr;

namespace {

// The lists in the order a pass walks them; sounds come last.
constexpr std::array<const char*, 7> kinds = {"bytes", "texts", "jsons", "textures", "fonts", "shaders", "sounds"};
constexpr const char* sounds = "sounds";

// Ids and names that are not strings are turned into text, so every lookup by id compares strings.
std::string text_of(const Dynamic& v) { return v.is_string() ? v.as_string() : v.to_string(); }
std::string entry_id(const Dynamic& entry) { return text_of(entry.get("id")); }

// A texture entry of a parcel-list document with its option names turned into
// the GL numbers; names that are not known leave the option out.
Dynamic texture_entry(const Dynamic& e) {
    // The record starts with the id alone, so fields other than the four options and the alpha
    // flag are dropped. An entry with filter_min "nearest" and clamp_s "tile" comes out with its
    // id and filter_min = GL::NEAREST.
    Dynamic out = Dynamic::map({{"id", entry_id(e)}});
    const auto filter = [](const Dynamic& v) -> Dynamic {
        if (!v.is_string()) return {};
        if (v.as_string() == "nearest") return GL::NEAREST;
        if (v.as_string() == "linear") return GL::LINEAR;
        return {};
    };
    const auto clamp = [](const Dynamic& v) -> Dynamic {
        if (!v.is_string()) return {};
        if (v.as_string() == "edge") return GL::CLAMP_TO_EDGE;
        if (v.as_string() == "repeat") return GL::REPEAT;
        if (v.as_string() == "mirror") return GL::MIRRORED_REPEAT;
        return {};
    };
    for (const char* k : {"filter_min", "filter_mag"})
        if (Dynamic v = filter(e.get(k)); !v.is_absent()) out.set(k, v);
    for (const char* k : {"clamp_s", "clamp_t"})
        if (Dynamic v = clamp(e.get(k)); !v.is_absent()) out.set(k, v);
    if (e.has("load_premultiply_alpha")) out.set("load_premultiply_alpha", e.get("load_premultiply_alpha"));
    return out;
}

// The named fields of an entry that it has, in a new record.
Dynamic copy_fields(const Dynamic& entry, std::initializer_list<const char*> keys) {
    // A key the entry lacks stays absent here; it is not set to null.
    Dynamic out = Dynamic::map();
    for (const char* k : keys)
        if (entry.has(k)) out.set(k, entry.get(k));
    return out;
}

// Lets an early failure travel the same way as a failed load, so callers can chain on the result
// without a separate check.
PromisePtr rejected(const std::string& message) {
    return Promise::reject(kiln::api::error_value(kiln::types::Error::error(message)));
}

// Null while there is no app or the app has no platform object yet. The sound hooks below each
// test for that.
kiln::system::audio::Audio* platform_audio() {
    kiln::Kiln* k = Shared::app ? Shared::app->app : nullptr;
    return k ? k->audio.get() : nullptr;
}

}  // namespace

const base::Reflection& Parcel::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Parcel", &base::Object::static_reflection());
        r.field("id", &Parcel::id)
            .field("list", &Parcel::list)
            .field("time_to_load", &Parcel::time_to_load)
            .field("state", &Parcel::state)
            .field("emitter", &Parcel::emitter)
            .field("start_load", &Parcel::start_load)
            .field("load_time_spacing", &Parcel::load_time_spacing)
            .field("load_start_delay", &Parcel::load_start_delay)
            .property("length", &Parcel::get_length);
        return r;
    }();
    return r;
}

std::shared_ptr<Parcel> Parcel::create(Dynamic options) {
    // Anything but a map counts as no options, since the constructor writes defaults into the
    // record.
    if (!options.is_map()) options = Dynamic::map();
    auto parcel = std::make_shared<Parcel>(Key{}, options);
    // Tracking needs a shared pointer to the parcel, which does not exist until the constructor
    // has returned. A constructor that throws therefore leaves nothing tracked.
    if (std::shared_ptr<Resources> cache = parcel->system.lock()) cache->track(parcel);
    return parcel;
}

Parcel::Parcel(Key, Dynamic options) {
    if (!options.has("system")) options.set("system", Shared::resources);
    // Without the engine's utilities the id is the fixed text "parcel", so several such parcels
    // share it.
    if (!options.has("id")) options.set("id", Shared::utils ? Shared::utils->uniqueid() : std::string("parcel"));

    // The lambda holds its own handle to the callable, so the callback does not depend on the
    // options record staying unchanged.
    if (const Dynamic f = options.get("oncomplete"); f.is_callable())
        oncomplete = [f](const std::shared_ptr<Parcel>& p) { f.call({Dynamic(p)}); };
    if (const Dynamic f = options.get("onprogress"); f.is_callable())
        onprogress = [f](const Dynamic& report) { f.call({report}); };
    if (const Dynamic f = options.get("onfailed"); f.is_callable())
        onfailed = [f](const Dynamic& report) { f.call({report}); };
    if (const Dynamic v = options.get("load_time_spacing"); v.is_number()) load_time_spacing = v.as_float();
    if (const Dynamic v = options.get("load_start_delay"); v.is_number()) load_start_delay = v.as_float();

    emitter = std::make_shared<Emitter>();
    system = options.get("system").as<Resources>();
    id = text_of(options.get("id"));

    // Starting from seven empty arrays means a kind left out of the options is still an array that
    // `from_json` can append to.
    list = empty_list();
    for (const char* kind : kinds) {
        const Dynamic given = options.get(kind);
        if (given.is_nothing()) continue;
        if (!given.is_array()) throw std::runtime_error(std::string("Parcel:: the ") + kind + " list is not an array");
        // The caller's array itself goes into the list, so entries appended later, by either side,
        // are seen by both.
        list.set(kind, given);
    }
}

Dynamic Parcel::empty_list() {
    Dynamic out = Dynamic::map();
    for (const char* kind : kinds) out.set(kind, Dynamic::array());
    return out;
}

void Parcel::on(int event, const EventHandler& handler) { emitter->on(event, handler); }
void Parcel::off(int event, const EventHandler& handler) { emitter->off(event, handler); }
void Parcel::emit(int event, const Dynamic& data) {
    // The local pointer keeps the emitter alive if a listener replaces the `emitter` field during
    // the call.
    const std::shared_ptr<Emitter> e = emitter;
    e->emit(event, data);
}

bool Parcel::is_loaded(const std::string& entry) const {
    // A linear search, run once for each non-sound entry of a pass.
    return std::find(loaded.begin(), loaded.end(), entry) != loaded.end();
}

int Parcel::get_length() const {
    // Duplicate ids count once per entry, and `pass` also reports once per entry, which keeps the
    // count and the total comparable.
    std::size_t n = 0;
    for (const char* kind : kinds) n += list.get(kind).is_array() ? list.get(kind).size() : 0;
    return static_cast<int>(n);
}

std::vector<std::string> Parcel::get_listed() const {
    std::vector<std::string> out;
    for (const char* kind : kinds) {
        // Converting to std::string compares the characters; comparing two const char* values
        // would compare addresses.
        if (std::string(kind) == sounds) continue;
        const Dynamic entries = list.get(kind);
        for (std::size_t i = 0; i < entries.size() && entries.is_array(); ++i) out.push_back(entry_id(entries.at(i)));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Loading

void Parcel::load(std::optional<std::string> load_id) {
    // The state changes at the call, before the start delay has run.
    state = ParcelState::loading;
    std::weak_ptr<Parcel> weak = self();
    schedule(load_start_delay, [weak, load_id] {
        // With no `load_id` the parcel's id is read when the timer fires, so a change of `id`
        // during the delay shows up in the reports.
        if (auto p = weak.lock()) p->pass(load_id ? *load_id : p->id);
    });
}

void Parcel::pass(const std::string& load_id) {
    // The clock starts after the start delay, so `time_to_load` leaves that delay out.
    start_load = kiln::Kiln::get_timestamp();
    // With no entries there would be no report to trigger completion, so it is done directly.
    if (get_length() == 0) {
        do_complete();
        return;
    }
    // Shared by the pass and every request it makes: the reports' running count.
    auto counter = std::make_shared<int>(0);
    std::weak_ptr<Parcel> weak = self();
    for (const char* kind_name : kinds) {
        const std::string kind = kind_name;
        const bool sound = kind == sounds;
        const Dynamic entries = list.get(kind);
        // By index with the length read again: a report's listener may append.
        for (std::size_t i = 0; entries.is_array() && i < entries.size(); ++i) {
            const Dynamic entry = entries.at(i);
            if (!sound) {
                const std::string eid = entry_id(entry);
                if (is_loaded(eid)) {
                    // The resource may be missing from the cache: it may have been removed, or
                    // this may be a duplicate whose first request is still waiting on its timer.
                    // The entry is then reported with a null resource.
                    std::shared_ptr<Resources> cache = system.lock();
                    resource::ResourcePtr held = cache ? cache->get(eid) : nullptr;
                    // Raised before the report, so indexes start at 1 and the last of three
                    // entries carries index 3 of total 3.
                    ++*counter;
                    one_loaded(load_id, held ? Dynamic(held) : Dynamic(nullptr), *counter, get_length());
                    continue;
                }
                // Marked when the request is scheduled, not when it succeeds. A second entry with
                // the same id in this pass thus takes the branch above and makes no second
                // request. The mark stays until `unload` removes it.
                loaded.push_back(eid);
            } else if (sound_exists(text_of(entry.get_or("name", "")))) {
                // Sounds are not kept in `loaded`; the audio system is asked by name instead. They
                // have no resource object, so the report carries null.
                ++*counter;
                one_loaded(load_id, nullptr, *counter, get_length());
                continue;
            }
            // The counter is read while the lists are walked, so it holds the entries reported so
            // far and not those scheduled. With spacing 0.05 and two entries already reported, a
            // texture waits 0.05 * 2 = 0.1 seconds, and with none reported it waits 0. Bytes wait
            // 0.05 in either case.
            const double delay = kind == "bytes" ? load_time_spacing : load_time_spacing * *counter;
            schedule(delay, [weak, kind, sound, entry, counter, load_id] {
                std::shared_ptr<Parcel> p = weak.lock();
                // The parcel may have been released while the timer ran; the request is then not
                // made at all.
                if (!p) return;
                p->request(kind, entry)
                    ->then(
                        [weak, sound, counter, load_id](const Dynamic& value) {
                            std::shared_ptr<Parcel> q = weak.lock();
                            if (!q) return;
                            // Counted as requests settle, so the index gives the order of arrival
                            // and not the position in the lists.
                            ++*counter;
                            // A value that is not a resource, like the result of any sound, is
                            // reported as null, so listeners find either a resource or null in
                            // that field.
                            const bool is_resource = !sound && value.as<resource::Resource>() != nullptr;
                            q->one_loaded(load_id, is_resource ? value : Dynamic(nullptr), *counter, q->get_length());
                        },
                        [weak, counter, load_id, eid = entry_id(entry)](const Dynamic& error) {
                            std::shared_ptr<Parcel> q = weak.lock();
                            if (!q) return;
                            ++*counter;
                            // The total is read again at this moment, so entries appended since
                            // the pass began are included.
                            q->one_failed(load_id, error, *counter, q->get_length(), eid);
                        });
            });
        }
    }
}

PromisePtr Parcel::request(const std::string& kind, const Dynamic& entry) {
    // Whatever goes wrong while asking reaches the listeners as a failure report.
    try {
        // Sounds come before the cache check because they load through the audio system and work
        // without a cache.
        if (kind == sounds) {
            // `is_stream` counts only when it is a real boolean; a missing field or another type
            // means false.
            return sound_create(entry_id(entry), text_of(entry.get_or("name", "")),
                                entry.get("is_stream").is_bool() && entry.get("is_stream").as_bool());
        }
        std::shared_ptr<Resources> cache = system.lock();
        if (!cache) return rejected("Parcel:: " + id + " has no resource cache");
        const std::string eid = entry_id(entry);
        if (kind == "bytes") return cache->load_bytes(eid);
        if (kind == "texts") return cache->load_text(eid);
        if (kind == "jsons") return cache->load_json(eid);
        if (kind == "textures") {
            return cache->load_texture(
                eid, copy_fields(entry, {"load_premultiply_alpha", "filter_min", "filter_mag", "clamp_s", "clamp_t"}));
        }
        if (kind == "fonts") return cache->load_font(eid, copy_fields(entry, {"texture_path"}));
        // Shaders are the one kind left after the tests above, so a new kind needs its own branch
        // before this line.
        return cache->load_shader(eid, copy_fields(entry, {"frag_id", "vert_id"}));
    } catch (const kiln::types::Error& e) {
        // Passes the engine's own error on whole, where the branch below keeps just the message
        // text.
        return Promise::reject(kiln::api::error_value(e));
    } catch (const std::exception& e) {
        return rejected(e.what());
    }
}

void Parcel::one_loaded(const std::string& load_id, const Dynamic& resource, int index, int total) {
    const Dynamic report =
        Dynamic::map({{"load_id", load_id}, {"resource", resource}, {"index", index}, {"total", total}});
    emit(ParcelEvent::progress, report);
    // Calling a copy lets the callback replace or clear `onprogress` while it runs.
    if (ReportFn f = onprogress) f(report);
    // `total` was fixed before the listeners ran. If the listener of report 3 of 3 appends a
    // fourth entry, this report still completes the parcel.
    if (index == total) do_complete();
}

void Parcel::one_failed(const std::string& load_id, const Dynamic& error, int index, int total,
                        const std::string& entry) {
    Dynamic report = Dynamic::map({{"load_id", load_id}, {"error", error}, {"index", index}, {"total", total}});
    // With no entry id the key is left out, so a listener can test for its presence.
    if (!entry.empty()) report.set("id", entry);
    emit(ParcelEvent::failed, report);
    if (ReportFn f = onfailed) f(report);
}

void Parcel::do_complete() {
    // State and load time are set before anyone is told, so listeners that read the parcel see the
    // finished values.
    state = ParcelState::loaded;
    time_to_load = kiln::Kiln::get_timestamp() - start_load;
    // This pointer also keeps the parcel alive if a listener drops the last other reference.
    const std::shared_ptr<Parcel> me = self();
    emit(ParcelEvent::complete, me);
    if (CompleteFn f = oncomplete) f(me);
}

// ---------------------------------------------------------------------------
// Releasing and appending

void Parcel::unload(bool clear) {
    // The cache may already be gone. Sounds are still released and the `loaded` marks still
    // cleared in that case.
    std::shared_ptr<Resources> cache = system.lock();
    for (const char* kind : kinds) {
        const Dynamic entries = list.get(kind);
        const bool sound = std::string(kind) == sounds;
        for (std::size_t i = 0; entries.is_array() && i < entries.size(); ++i) {
            const Dynamic entry = entries.at(i);
            if (sound) {
                sound_uncreate(text_of(entry.get_or("name", "")));
                continue;
            }
            const std::string eid = entry_id(entry);
            if (cache) cache->destroy(eid);
            // One erase per entry is enough, because `pass` adds an id only when it is not there
            // yet. Without the mark, a later `load` requests the asset again.
            if (auto it = std::find(loaded.begin(), loaded.end(), eid); it != loaded.end()) loaded.erase(it);
        }
    }
    // New arrays replace the old ones instead of emptying them, so arrays the caller passed in
    // keep their entries.
    if (clear) list = empty_list();
    state = ParcelState::not_loaded;
}

void Parcel::from_json(const Dynamic& json) {
    if (!json.is_map()) throw std::runtime_error("Parcel:: the parcel list of " + id + " is not an object");
    // The document's keys, in the order they are taken, and the lists they go to.
    static const std::array<std::pair<const char*, const char*>, 7> keys = {{{"bytes", "bytes"},
                                                                             {"text", "texts"},
                                                                             {"json", "jsons"},
                                                                             {"textures", "textures"},
                                                                             {"fonts", "fonts"},
                                                                             {"shaders", "shaders"},
                                                                             {"sounds", "sounds"}}};
    // Checked first, so a bad document appends nothing.
    for (const auto& [key, kind] : keys) {
        // A missing or null key is accepted and adds nothing.
        const Dynamic v = json.get(key);
        if (!v.is_nothing() && !v.is_array())
            throw std::runtime_error(std::string("Parcel:: \"") + key + "\" of a parcel list is not an array");
    }
    for (const auto& [key, kind] : keys) {
        const Dynamic v = json.get(key);
        if (!v.is_array()) continue;
        Dynamic target = list.get(kind);
        // `list` is a public field, so a kind may no longer hold an array. It is then replaced and
        // read again, so that `target` refers to the array now stored in the list.
        if (!target.is_array()) {
            list.set(kind, Dynamic::array());
            target = list.get(kind);
        }
        const bool textures = std::string(kind) == "textures";
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Dynamic e = v.at(i);
            // A null entry is skipped, so it does not raise the length that completion is measured
            // against.
            if (e.is_null()) continue;
            // Texture entries are rebuilt with GL numbers; entries of other kinds are pushed as
            // they stand in the document.
            target.push(textures ? texture_entry(e) : e);
        }
    }
}

// ---------------------------------------------------------------------------
// Platform hooks

void Parcel::schedule(double delay, std::function<void()> f) { kiln::api::Timer::delay(delay, std::move(f)); }

bool Parcel::sound_exists(const std::string& name) const {
    kiln::system::audio::Audio* audio = platform_audio();
    // False without an audio system, which sends the sound on to `sound_create`, where it becomes
    // a failure report.
    return audio && audio->get(name) != nullptr;
}

PromisePtr Parcel::sound_create(const std::string& sound_id, const std::string& name, bool is_stream) {
    kiln::system::audio::Audio* audio = platform_audio();
    // `request` hands this result to code that calls `then` on it directly, so the missing audio
    // system has to be a rejected promise and not null.
    if (!audio) return rejected("Parcel:: no audio system for " + sound_id);
    return audio->create(sound_id, name, is_stream);
}

void Parcel::sound_uncreate(const std::string& name) {
    // With no audio system this does nothing, so `unload` can run before the app exists.
    if (kiln::system::audio::Audio* audio = platform_audio()) audio->uncreate(name);
}

}  // namespace zoro
