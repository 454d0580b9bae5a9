#pragma once
// A named set of asset lists by kind (bytes, texts, JSON documents, textures,
// fonts, shaders, sounds) loaded as one job. After a start delay every entry is
// requested on a timer through the resource cache (sounds through the platform
// audio system); each settled request is reported with a running count, and
// the report whose count equals the number of listed entries completes the
// parcel. Ids already requested are reported at once on a later load, without
// a new request; `unload` releases everything listed.
//
// Construction is two-phase (`Parcel::create`): the parcel registers itself
// with its cache, which keeps it for the cache's life.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"
#include "zoro_support/Emitter.h"

namespace zoro {

class Resources;

namespace ParcelState {
enum : int { not_loaded = 0, loading = 1, loaded = 2 };
}

namespace ParcelEvent {
enum : int { progress = 1, complete = 2, failed = 3 };
}

class Parcel final : public base::Object {
    BASE_REFLECTED(Parcel)

private:
    struct Key {};  // construction goes through `create`

public:
    using CompleteFn = std::function<void(const std::shared_ptr<Parcel>&)>;
    using ReportFn = std::function<void(const base::Dynamic& report)>;

    // Options (all optional): id, system, the seven lists bytes, texts, jsons,
    // textures, fonts, shaders, sounds (arrays of entry records, kept by
    // reference), oncomplete, onprogress, onfailed (callables), and the numbers
    // load_time_spacing and load_start_delay. The defaults of `id` and
    // `system` are written back into the record. A list that is not an array
    // is an error.
    static std::shared_ptr<Parcel> create(base::Dynamic options = {});
    Parcel(Key, base::Dynamic options);

    std::weak_ptr<Resources> system;  // the cache keeps the parcel, not the other way
    std::string id;
    base::Dynamic list;
    std::vector<std::string> loaded;
    double time_to_load = 0;
    int state = ParcelState::not_loaded;
    std::shared_ptr<Emitter> emitter;
    CompleteFn oncomplete;
    ReportFn onprogress;
    ReportFn onfailed;
    double start_load = 0;
    double load_time_spacing = 0.05;
    double load_start_delay = 0.2;

    void on(int event, const EventHandler& handler);
    void off(int event, const EventHandler& handler);
    void emit(int event, const base::Dynamic& data);
    bool is_loaded(const std::string& id) const;
    // Starts a loading pass after `load_start_delay`; reports carry `load_id`
    // (the parcel's id when none is given).
    void load(std::optional<std::string> load_id = std::nullopt);
    void unload(bool clear = false);
    // Appends the entries of a parcel-list document (an object with the keys
    // "bytes", "text", "json", "textures", "fonts", "shaders", "sounds");
    // anything that is not an object, or a key that holds no array, is an error.
    void from_json(const base::Dynamic& json);
    void one_loaded(const std::string& load_id, const base::Dynamic& resource, int index, int total);
    // The report also names the failed entry's id when one is given, so a
    // listener can say which asset did not load.
    void one_failed(const std::string& load_id, const base::Dynamic& error, int index, int total,
                    const std::string& entry = {});
    // Every listed id but the sounds', in the kinds' order.
    std::vector<std::string> get_listed() const;
    // The number of entries of all seven lists.
    int get_length() const;
    void do_complete();
    static base::Dynamic empty_list();

protected:
    // Calls f once after `delay` seconds of the platform clock, on the timer
    // pass of a later frame.
    void schedule(double delay, std::function<void()> f);
    // The platform audio system's side of sound entries.
    bool sound_exists(const std::string& name) const;
    kiln::api::PromisePtr sound_create(const std::string& id, const std::string& name, bool is_stream);
    void sound_uncreate(const std::string& name);

private:
    std::shared_ptr<Parcel> self() { return std::static_pointer_cast<Parcel>(shared_from_this()); }
    void pass(const std::string& load_id);
    kiln::api::PromisePtr request(const std::string& kind, const base::Dynamic& entry);
};

}  // namespace zoro
