/*
 * Forwards url opening, saved strings and directory lookups to the platform's io objects, which
 * are reached through the core afresh at each call. Two helpers walk that chain, one to the io
 * system and one to its module. They give null when a link is missing, and the methods then do
 * nothing or return false, no value or an empty string.
 */
#include "zoro/IO.h"

#include "kiln/Kiln.h"
#include "kiln/io/IO.h"
#include "kiln/io/module/IO.h"
#include "zoro/Core.h"

namespace zoro {

namespace {
// The pointer is borrowed from the io system, so use it within the call and don't keep it.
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

namespace {
kiln::system::io::IO* system_of(const Core* core) { return core && core->app ? core->app->io.get() : nullptr; }
}  // namespace

void IO::url_open(const std::string& url) {
    if (auto* m = module_of(core)) m->url_open(base::Dynamic(url));
}

bool IO::string_save(const std::string& key, const std::string& value, int slot) {
    auto* io = system_of(core);
    return io && io->string_save(base::Dynamic(key), base::Dynamic(value), slot);
}

std::optional<std::string> IO::string_load(const std::string& key, int slot) {
    auto* io = system_of(core);
    if (!io) return std::nullopt;
    const base::Dynamic v = io->string_load(base::Dynamic(key), slot);
    // Anything but a string counts as not found; a saved empty string still comes back as a value.
    if (!v.is_string()) return std::nullopt;
    return v.as_string();
}

std::string IO::get_app_path() const {
    auto* m = module_of(core);
    return m ? m->app_path() : std::string();
}

std::string IO::get_app_path_prefs() const {
    auto* m = module_of(core);
    return m ? m->app_path_prefs() : std::string();
}

}  // namespace zoro
