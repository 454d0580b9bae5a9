#pragma once
// The IO system: file loading and saving, the data flow through which assets
// and configuration files are loaded and processed, URL opening and the
// saved-string slots. It forwards to its native module, which the platform
// core also reaches directly for events, updates, destroy and the application
// and preference directories.
//
// Saved-string slots: numbered files in the preference folder, each holding a
// map from text keys to text values. A slot's file is read once, on its first
// use; from then on the map in `string_slots` is what counts, and every save
// writes it out whole. Keys and values are kept in their stored (Base64) form.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"
#include "kiln/io/File.h"
#include "kiln/io/native/Slot.h"

namespace kiln {
class Kiln;
}
namespace kiln::core::native::io {
class IO;
}

namespace kiln::system::io {

// Yields a promise of the raw data of `id`.
using Provider = std::function<api::PromisePtr(Kiln* app, const std::string& id)>;
// Turns raw data into a promise of the processed value.
using Processor = std::function<api::PromisePtr(Kiln* app, const std::string& id, const base::Dynamic& data)>;

class IO : public base::Object {
    BASE_REFLECTED(IO)
public:
    explicit IO(Kiln* app);

    Kiln* app = nullptr;  // the owning platform core; not owned
    std::shared_ptr<core::native::io::IO> module;
    std::string string_save_prefix = "slot";
    // Slots read so far, by number.
    std::map<std::int32_t, native::SlotStrings> string_slots;

    // A null or empty url does nothing.
    void url_open(const base::Dynamic& url);
    // A promise of the file's bytes (base::Bytes); rejected with
    // error("data_load file cannot be opened <path>").
    api::PromisePtr data_load(const std::string& path, const base::Dynamic& options);
    // Whether the view's bytes were written as the whole file.
    bool data_save(const std::string& path, const api::ByteView& data, const base::Dynamic& options);
    // provider(app, id), then processor(app, id, data) when there is one. A
    // failing provider rejects the flow with its reason; the processor's
    // promise settles it otherwise.
    api::PromisePtr data_flow(const std::string& id, Processor processor, Provider provider);
    std::string string_save_path(std::int32_t slot);
    // Stores the value under the key and rewrites the slot's file; whether the
    // file was written. A value whose write failed stays in memory and goes out
    // with the next save. A null key or value raises null_assertion
    // "_string was null" before anything changes.
    bool string_save(const base::Dynamic& key, const base::Dynamic& value, std::int32_t slot = 0);
    // The value stored under the key (a text), or null. A null key raises as
    // for string_save.
    base::Dynamic string_load(const base::Dynamic& key, std::int32_t slot = 0);
    // The slot's map in stored form, read from its file on first use. A file
    // that cannot be opened is an empty slot; one that is not a slot file
    // raises kiln::types::Error (parse) and leaves the slot unread.
    native::SlotStrings& string_slots_sync(std::int32_t slot = 0);
    api::PromisePtr default_provider(Kiln* app, const std::string& id);
    void on_event(const base::Dynamic& event);
    void update();
    void destroy();
};

}  // namespace kiln::system::io
