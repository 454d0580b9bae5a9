/*
 * Forwards file loading and the core's calls to a native module, and chains loading with
 * processing. A data flow runs a provider, passes its data to an optional processor and settles
 * one promise with the outcome.
 */
#include "kiln/system/io/IO.h"

#include "kiln/core/native/io/IO.h"

namespace kiln::system::io {

const base::Reflection& IO::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.io.IO", &base::Object::static_reflection());
        r.field("string_save_prefix", &IO::string_save_prefix);
        return r;
    }();
    return r;
}

IO::IO(Kiln* owner) : app(owner), module(std::make_shared<core::native::io::IO>(this)) { module->init(); }

api::PromisePtr IO::data_load(const std::string& path, const base::Dynamic& options) {
    return module->data_load(path, options);
}

api::PromisePtr IO::default_provider(Kiln*, const std::string& id) { return module->data_load(id, nullptr); }

api::PromisePtr IO::data_flow(const std::string& id, Processor processor, Provider provider) {
    // Captures this, so the system has to live at least until the flow calls its provider.
    if (!provider) provider = [this](Kiln* a, const std::string& i) { return default_provider(a, i); };
    Kiln* owner = app;
    return api::Promise::create([owner, id, processor = std::move(processor), provider = std::move(provider)](
                                    const api::Reaction& resolve, const api::Reaction& reject) {
        api::PromisePtr raw = provider(owner, id);
        api::PromisePtr after = raw->then(
            [owner, id, processor, resolve, reject](const base::Dynamic& data) {
                if (!processor) {
                    resolve(data);
                    return;
                }
                // The processor's own promise settles the flow: its value and its rejection are
                // both passed straight on.
                processor(owner, id, data)->then(resolve, reject);
            },
            nullptr);
        // The then above has no rejection handler, so a provider's failure passes through to here;
        // without this line the flow would stay pending.
        after->error(reject);
    });
}

void IO::on_event(const base::Dynamic& event) { module->on_event(event); }
void IO::update() { module->update(); }
void IO::destroy() { module->destroy(); }

}  // namespace kiln::system::io
