/*
 * Finds the application and preference directories through primitives of the kiln native library,
 * and loads whole files through SDL streams, directly or behind a promise. Both primitives are
 * resolved on first use and shared by all instances. data_load relies on _data_load and turns its
 * null into a rejection.
 */
#include "kiln/core/native/io/IO.h"

#include <SDL.h>

#include "kiln/Kiln.h"
#include "kiln/api/Libs.h"
#include "kiln/native/RW.h"
#include "kiln/system/io/IO.h"
#include "kiln/types/Error.h"

namespace kiln::core::native::io {

namespace {
struct Natives {
    api::NativeFunction<std::string()> kiln_app_path;
    api::NativeFunction<std::string(const std::string&, const std::string&)> kiln_pref_path;
};
// The last argument of load_as matches the number of parameters in the signature and has to change
// with it.
const Natives& natives() {
    static const Natives n = [] {
        Natives out;
        out.kiln_app_path = api::Libs::load_as<std::string()>("kiln", "kiln_app_path", 0);
        out.kiln_pref_path =
            api::Libs::load_as<std::string(const std::string&, const std::string&)>("kiln", "kiln_pref_path", 2);
        return out;
    }();
    return n;
}
}  // namespace

const base::Reflection& IO::static_reflection() {
    static const base::Reflection r("kiln.core.native.io.IO", &base::Object::static_reflection());
    return r;
}

IO::IO(system::io::IO* owner) : system(owner) {}

std::string IO::app_path() { return natives().kiln_app_path(); }

std::string IO::app_path_prefs() {
    std::string package = Kiln::default_app_package;
    // The default package stands in when there is no owner or no running app, and is also the
    // fallback for a missing setting.
    if (system && system->app) package = system->app->kiln_config.get_string("app_package", package);
    // Splits at the last dot. A name without one, such as "demo", gives an empty organisation and
    // the application "demo".
    const std::size_t dot = package.rfind('.');
    const std::string organisation = dot == std::string::npos ? "" : package.substr(0, dot);
    const std::string application = dot == std::string::npos ? package : package.substr(dot + 1);
    return natives().kiln_pref_path(organisation, application);
}

std::shared_ptr<base::Bytes> IO::_data_load(const std::string& path, const base::Dynamic& options) {
    const bool binary = options.get_bool("binary", false);
    SDL_RWops* rw = kiln_rw_from_file(path.c_str(), binary ? "rb" : "r");
    if (!rw) return nullptr;
    // The size is found by seeking to the end, so the stream must be rewound before reading. A
    // failed seek returns a negative value, which leads to an empty buffer.
    const Sint64 end = SDL_RWseek(rw, 0, RW_SEEK_END);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    auto bytes = base::Bytes::alloc(end > 0 ? static_cast<std::size_t>(end) : 0);
    // A short read leaves the tail zero; an empty file gives an empty buffer.
    if (!bytes->empty()) SDL_RWread(rw, bytes->data(), bytes->length(), 1);
    SDL_RWclose(rw);
    return bytes;
}

api::PromisePtr IO::data_load(const std::string& path, const base::Dynamic& options) {
    // path and options are copied into the closure, but this object is held by plain pointer and
    // must live until the closure has run.
    return api::Promise::create([this, path, options](const api::Reaction& resolve, const api::Reaction& reject) {
        std::shared_ptr<base::Bytes> bytes = _data_load(path, options);
        if (bytes)
            resolve(base::Dynamic(bytes));
        else
            reject(api::error_value(types::Error::error("data_load file cannot be opened " + path)));
    });
}

void IO::init() {}
void IO::update() {}
void IO::destroy() {}
void IO::on_event(const base::Dynamic&) {}

}  // namespace kiln::core::native::io
