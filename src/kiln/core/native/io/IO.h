#pragma once
// The native IO module behind the IO system: the application and preference
// directories and whole-file loads over the native file streams. Its event,
// update and destroy hooks have nothing to do on the desktop.

#include <memory>
#include <string>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/api/Promise.h"

namespace kiln::system::io {
class IO;
}

namespace kiln::core::native::io {

class IO : public base::Object {
    BASE_REFLECTED(IO)
public:
    explicit IO(system::io::IO* system);

    system::io::IO* system = nullptr;  // the owning IO system; not owned

    // The application's base directory as the native side recorded it (with a
    // trailing separator), or the empty text.
    virtual std::string app_path();
    // The per-user preference directory for the start-up record's app_package
    // ("org.example.app": organisation "org.example", application "app").
    virtual std::string app_path_prefs();
    virtual api::PromisePtr data_load(const std::string& path, const base::Dynamic& options);
    // The whole file, or null when it cannot be opened. Binary when the
    // options' `binary` is true (the same bytes on this platform).
    virtual std::shared_ptr<base::Bytes> _data_load(const std::string& path, const base::Dynamic& options);
    virtual void init();
    virtual void update();
    virtual void destroy();
    virtual void on_event(const base::Dynamic& event);
};

}  // namespace kiln::core::native::io
