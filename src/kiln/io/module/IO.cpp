/*
 * Serves the IO system along two routes: whole files go through api::File streams, while
 * directories, URLs, watches and dialogs go to functions looked up by name in the "kiln" library.
 * Saved-string slots use the file route: string_save_path builds the path from the preference
 * directory and the owner's prefix, and the slot methods hand it to _data_load and data_save. A
 * failed load gives null and a failed save gives false; data_load turns that null into a rejected
 * promise. The owner pointer is the module's only field and may be null, in which case defaults
 * are used.
 */
#include "kiln/io/module/IO.h"

#include <filesystem>
#include <system_error>

#include "kiln/Kiln.h"
#include "kiln/common/Error.h"
#include "kiln/common/Libs.h"
#include "kiln/io/IO.h"
#include "kiln/io/native/Slot.h"

namespace kiln::core::native::io {

namespace {

using base::Dynamic;
using Fn1 = Dynamic(const Dynamic&);
using Fn2 = Dynamic(const Dynamic&, const Dynamic&);

// Looked up on first use: a lookup while the program is loaded could run
// before the registration tables.
struct Natives {
    api::NativeFunction<std::string()> kiln_app_path = api::Libs::load_as<std::string()>("kiln", "kiln_app_path", 0);
    api::NativeFunction<std::string(const std::string&, const std::string&)> kiln_pref_path =
        api::Libs::load_as<std::string(const std::string&, const std::string&)>("kiln", "kiln_pref_path", 2);
    api::NativeFunction<Fn1> kiln_io_url_open = api::Libs::load_as<Fn1>("kiln", "kiln_io_url_open", 1);
    api::NativeFunction<Fn1> kiln_io_add_watch = api::Libs::load_as<Fn1>("kiln", "kiln_io_add_watch", 1);
    api::NativeFunction<Fn1> kiln_io_remove_watch = api::Libs::load_as<Fn1>("kiln", "kiln_io_remove_watch", 1);
    api::NativeFunction<Fn2> kiln_io_dialog_open = api::Libs::load_as<Fn2>("kiln", "kiln_io_dialog_open", 2);
    api::NativeFunction<Fn2> kiln_io_dialog_save = api::Libs::load_as<Fn2>("kiln", "kiln_io_dialog_save", 2);
    api::NativeFunction<Fn1> kiln_io_dialog_folder = api::Libs::load_as<Fn1>("kiln", "kiln_io_dialog_folder", 1);
};

// The first call resolves all entries together, so using one of them needs the others to be
// registered by then as well.
const Natives& natives() {
    static const Natives n;
    return n;
}

bool empty_text(const Dynamic& v) { return v.is_nothing() || (v.is_string() && v.as_string().empty()); }

std::string text_result(const Dynamic& v) { return v.is_string() ? v.as_string() : ""; }

// Only null takes the fallback; an empty title is passed on as given.
Dynamic title_or(const Dynamic& title, const char* fallback) { return title.is_nothing() ? Dynamic(fallback) : title; }

}  // namespace

const base::Reflection& IO::static_reflection() {
    static const base::Reflection r("kiln.core.native.io.IO", &base::Object::static_reflection());
    return r;
}

IO::IO(system::io::IO* owner) : system(owner) {}

std::string IO::app_path() { return natives().kiln_app_path(); }

std::string IO::app_path_prefs() {
    // Serves twice: as the package when there is no owner or core, and as the fallback when the
    // configuration has no "app_package".
    std::string package = Kiln::default_app_package;
    if (system && system->app) package = system->app->kiln_config.get_string("app_package", package);
    // The last dot splits the name: "com.studio.games.demo" gives "com.studio.games" and "demo".
    // Without a dot the organisation is empty and the whole name is the application.
    const std::size_t dot = package.rfind('.');
    const std::string organisation = dot == std::string::npos ? "" : package.substr(0, dot);
    const std::string application = dot == std::string::npos ? package : package.substr(dot + 1);
    return natives().kiln_pref_path(organisation, application);
}

void IO::watch_add(const Dynamic& path) {
    if (empty_text(path)) return;
    natives().kiln_io_add_watch(path_resolve(path.as_string()));
}

bool IO::watch_remove(const Dynamic& path) {
    if (empty_text(path)) return false;
    // Resolved the same way as in watch_add, because the native list is matched by exact text:
    // "assets/" added and "./assets" removed meet as one path, as long as the working directory
    // has not changed in between.
    const Dynamic removed = natives().kiln_io_remove_watch(path_resolve(path.as_string()));
    return removed.is_bool() && removed.as_bool();
}

std::string IO::dialog_open(const Dynamic& title, const Dynamic& filters) {
    return text_result(natives().kiln_io_dialog_open(title_or(title, "Select file"),
                                                     filters.is_nothing() ? Dynamic::array() : filters));
}

std::string IO::dialog_save(const Dynamic& title, const Dynamic& filter) {
    // The native side takes a list here as it does for opening, so a single filter is wrapped;
    // null becomes an empty list, not a list holding null.
    return text_result(natives().kiln_io_dialog_save(
        title_or(title, "Save file"), filter.is_nothing() ? Dynamic::array() : Dynamic::array({filter})));
}

std::string IO::dialog_folder(const Dynamic& title) {
    return text_result(natives().kiln_io_dialog_folder(title_or(title, "Select folder")));
}

std::string IO::string_save_path(std::int32_t slot) {
    const std::string prefix = system ? system->string_save_prefix : std::string("slot");
    // The prefix and directory are read on each call, so a changed prefix applies to the next load
    // or save. app_path_prefs is virtual: an override moves the slot files too.
    return kiln::native::slot_file_path(app_path_prefs(), slot, prefix);
}

void IO::url_open(const Dynamic& url) {
    if (empty_text(url)) return;
    natives().kiln_io_url_open(url);
}

std::shared_ptr<base::Bytes> IO::_data_load(const std::string& path, const Dynamic& options) {
    // A folder opens for reading here and claims a size of no real meaning.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return nullptr;
    const bool binary = options.get_bool("binary", false);
    std::shared_ptr<api::File> file = api::File::from_file(path, binary ? "rb" : "r");
    if (!file) return nullptr;
    // A file that cannot be measured cannot be loaded.
    const std::int64_t size = file->seek(0, api::File::seek_end) >= 0 ? file->tell() : -1;
    // The size is the position at the end of the file: for 300 bytes, tell gives 300. The stream
    // must then go back to 0, or the read below would start at the end and find nothing.
    if (size < 0 || file->seek(0, api::File::seek_set) != 0) {
        file->close();
        return nullptr;
    }
    auto bytes = base::Bytes::alloc(static_cast<std::size_t>(size));
    // An empty file skips the read and still returns an array, so data_load resolves with zero
    // bytes; null is kept for failure.
    if (!bytes->empty()) file->read(bytes, static_cast<std::int64_t>(bytes->length()), 1);
    file->close();
    return bytes;
}

api::PromisePtr IO::data_load(const std::string& path, const Dynamic& options) {
    // The read runs at a later promise step: the module is kept alive until
    // then when it is shared.
    std::shared_ptr<base::Object> keep = weak_from_this().lock();
    // path and options are captured by copy, since the caller's references may be gone when the
    // step runs. When the module is not shared, keep is null and the module's holder must let it
    // outlive the step.
    return api::Promise::create([this, keep, path, options](const api::Reaction& resolve, const api::Reaction& reject) {
        std::shared_ptr<base::Bytes> bytes = _data_load(path, options);
        if (bytes)
            resolve(Dynamic(bytes));
        else
            reject(api::error_value(types::Error::error("data_load file cannot be opened " + path)));
    });
}

bool IO::data_save(const std::string& path, const api::ByteView& data, const Dynamic& options) {
    // Checked before anything is opened, so a bad view never empties a file.
    if (!data.buffer || !data.buffer->contains(data.byte_offset, data.byte_length)) return false;
    const bool binary = options.get_bool("binary", false);
    std::shared_ptr<api::File> file = api::File::from_file(path, binary ? "wb" : "w");
    if (!file) return false;
    // The view goes out as one item of byte_length bytes, so 1 means complete and a partial write
    // counts as failure. Opening has already emptied the file, which is all an empty view needs.
    const bool written =
        data.byte_length == 0 || file->write(data, static_cast<std::int64_t>(data.byte_length), 1) == 1;
    // A failed close can lose buffered bytes.
    const bool closed = file->close() == 0;
    return written && closed;
}

void IO::init() {}
void IO::update() {}
void IO::destroy() {}
void IO::on_event(const Dynamic&) {}

bool IO::string_slot_save(std::int32_t slot, const std::string& contents) {
    return data_save(string_save_path(slot), base::Bytes::of_string(contents), nullptr);
}

std::optional<std::string> IO::string_slot_load(std::int32_t slot) {
    std::shared_ptr<base::Bytes> bytes = _data_load(string_save_path(slot), nullptr);
    // Only a failed load gives nullopt; an empty slot file gives an empty text.
    if (!bytes) return std::nullopt;
    return bytes->to_string();
}

std::string IO::string_slot_encode(const Dynamic& text) { return kiln::native::slot_encode(text); }
std::string IO::string_slot_decode(const Dynamic& text) { return kiln::native::slot_decode(text); }

std::string IO::path_resolve(const std::string& path) {
    std::filesystem::path p(path);
    if (!isAbsolute(path)) {
        std::error_code ec;
        // If the working directory cannot be determined, current_path gives an empty path and the
        // result stays relative.
        p = std::filesystem::current_path(ec) / p;
    }
    // Works on the text alone: the path need not exist and links are not resolved. "/a/./b/../c/"
    // becomes "/a/c/" and then "/a/c"; a lone "/" is kept.
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool IO::isAbsolute(const std::string& path) {
    return (!path.empty() && path[0] == '/') || (path.size() > 2 && path[2] == ':');
}

}  // namespace kiln::core::native::io
