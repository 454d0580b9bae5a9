#pragma once
// The IO system: file loading and the data flow through which assets and
// configuration files are loaded and processed. It forwards to its native
// module, which the platform core also reaches directly for events, updates,
// destroy and the application and preference directories.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/api/Promise.h"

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

    // A promise of the file's bytes (base::Bytes); rejected with
    // error("data_load file cannot be opened <path>").
    virtual api::PromisePtr data_load(const std::string& path, const base::Dynamic& options);
    // provider(app, id), then processor(app, id, data) when there is one. A
    // failing provider rejects the flow with its reason; the processor's
    // promise settles it otherwise.
    virtual api::PromisePtr data_flow(const std::string& id, Processor processor, Provider provider);
    virtual api::PromisePtr default_provider(Kiln* app, const std::string& id);
    virtual void on_event(const base::Dynamic& event);
    virtual void update();
    virtual void destroy();
};

}  // namespace kiln::system::io
