#include <memory>

#include "base/Dynamic.h"
#include "kiln/App.h"
#include "kiln/Entry.h"
#include "kiln/Kiln.h"

namespace {

// The host until the engine takes over: it asks for no window of its own and
// lets the platform run its loop until the quit request.
class StartupHost : public kiln::App {
public:
    base::Dynamic config(base::Dynamic config) override {
        config.get("window").set("title", "The Kestlund Clarion");
        return config;
    }
};

}  // namespace

int main() {
    return kiln::run_entry([] {
        auto platform = std::make_shared<kiln::Kiln>();
        platform->init(base::Dynamic::map({
                           {"has_loop", true},
                           {"config_runtime_path", "config.json"},
                           {"config_assets_path", "manifest"},
                           {"app_package", "org.kestlund.clarion"},
                       }),
                       std::make_shared<StartupHost>());
        return 0;
    });
}
