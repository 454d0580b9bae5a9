#include "zoro/IO.h"

#include "kiln/Kiln.h"
#include "kiln/core/native/io/IO.h"
#include "kiln/system/io/IO.h"
#include "zoro/Core.h"

namespace zoro {

namespace {
kiln::core::native::io::IO* module_of(const Core* core) {
    if (!core || !core->app || !core->app->io) return nullptr;
    return core->app->io->module.get();
}
}  // namespace

const base::Reflection& IO::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.IO", &base::Object::static_reflection());
        r.property("app_path", &IO::get_app_path).property("app_path_prefs", &IO::get_app_path_prefs);
        return r;
    }();
    return r;
}

// The platform's io system does not offer url opening and saved-string slots
// yet: until it does, nothing is opened, nothing is saved and nothing loads.
void IO::url_open(const std::string& /*url*/) {}

bool IO::string_save(const std::string& /*key*/, const std::string& /*value*/, int /*slot*/) { return false; }

std::optional<std::string> IO::string_load(const std::string& /*key*/, int /*slot*/) { return std::nullopt; }

std::string IO::get_app_path() const {
    auto* m = module_of(core);
    return m ? m->app_path() : std::string();
}

std::string IO::get_app_path_prefs() const {
    auto* m = module_of(core);
    return m ? m->app_path_prefs() : std::string();
}

}  // namespace zoro
