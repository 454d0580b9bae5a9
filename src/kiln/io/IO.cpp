/*
 * Passes platform work to `module` and itself keeps the string slots and the promise chain of
 * data_flow. string_save and string_load both go through string_slots_sync, which loads a slot on
 * first use and then answers from memory. A save changes that copy and writes the whole slot out
 * again.
 */
#include "kiln/io/IO.h"

#include "kiln/io/module/IO.h"

#include <optional>

namespace kiln::system::io {

const base::Reflection& IO::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.io.IO", &base::Object::static_reflection());
        r.field("string_save_prefix", &IO::string_save_prefix);
        return r;
    }();
    return r;
}

// init runs in the body, when `module` is already assigned, so it can reach the module through
// this object.
IO::IO(Kiln* owner) : app(owner), module(std::make_shared<core::native::io::IO>(this)) { module->init(); }

void IO::url_open(const base::Dynamic& url) { module->url_open(url); }

bool IO::data_save(const std::string& path, const api::ByteView& data, const base::Dynamic& options) {
    return module->data_save(path, data, options);
}

std::string IO::string_save_path(std::int32_t slot) { return module->string_save_path(slot); }

native::SlotStrings& IO::string_slots_sync(std::int32_t slot) {
    // A slot already in memory is not read again, so later changes to the stored data from
    // elsewhere go unnoticed.
    if (auto found = string_slots.find(slot); found != string_slots.end()) return found->second;
    native::SlotStrings strings;
    // A slot with no contents is kept as an empty set of strings, so it is not looked up again
    // either.
    if (std::optional<std::string> contents = module->string_slot_load(slot); contents && !contents->empty())
        strings = native::slot_parse(native::base64_decode(*contents));
    return string_slots.emplace(slot, std::move(strings)).first->second;
}

bool IO::string_save(const base::Dynamic& key, const base::Dynamic& value, std::int32_t slot) {
    native::SlotStrings& strings = string_slots_sync(slot);
    std::string stored_key = module->string_slot_encode(key);
    std::string stored_value = module->string_slot_encode(value);
    // Replaces the value of an existing key. The change is in memory before the write, so
    // string_load returns it even if saving gives false.
    strings.insert_or_assign(std::move(stored_key), std::move(stored_value));
    return module->string_slot_save(slot, native::base64_encode(native::slot_serialize(strings)));
}

base::Dynamic IO::string_load(const base::Dynamic& key, std::int32_t slot) {
    const native::SlotStrings& strings = string_slots_sync(slot);
    // Keys are stored encoded, so the lookup must encode in the same way as string_save.
    const auto found = strings.find(module->string_slot_encode(key));
    if (found == strings.end()) return nullptr;
    return module->string_slot_decode(found->second);
}

api::PromisePtr IO::data_load(const std::string& path, const base::Dynamic& options) {
    return module->data_load(path, options);
}

api::PromisePtr IO::default_provider(Kiln*, const std::string& id) { return module->data_load(id, nullptr); }

api::PromisePtr IO::data_flow(const std::string& id, Processor processor, Provider provider) {
    // The default provider captures `this`, so the IO object must outlive a flow that uses it.
    if (!provider) provider = [this](Kiln* a, const std::string& i) { return default_provider(a, i); };
    Kiln* owner = app;
    return api::Promise::create([owner, id, processor = std::move(processor), provider = std::move(provider)](
                                    const api::Reaction& resolve, const api::Reaction& reject) {
        api::PromisePtr raw = provider(owner, id);
        api::PromisePtr after = raw->then(
            [owner, id, processor, resolve, reject](const base::Dynamic& data) {
                // Without a processor the loaded data is itself the result.
                if (!processor) {
                    resolve(data);
                    return;
                }
                // The processor's own promise settles the outer one, so it must return one.
                processor(owner, id, data)->then(resolve, reject);
            },
            nullptr);
        // `then` got no rejection handler, so a failed load is passed to the caller here.
        after->error(reject);
    });
}

void IO::on_event(const base::Dynamic& event) { module->on_event(event); }
void IO::update() { module->update(); }
// No slot is written here, because string_save writes at once.
void IO::destroy() { module->destroy(); }

}  // namespace kiln::system::io
