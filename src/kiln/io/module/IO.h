#pragma once
// The native IO module behind the IO system: the application and preference
// directories, whole-file loads and saves over the file streams (kiln::api::File),
// URL opening, the file dialogs, file watching and the primitives of the
// saved-string slots. Its event, update and destroy hooks have nothing to do
// on the desktop.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Promise.h"
#include "kiln/io/File.h"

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
    std::string app_path();
    // The per-user preference directory for the start-up record's app_package
    // ("org.example.app": organisation "org.example", application "app").
    virtual std::string app_path_prefs();
    // A null or empty path does nothing; any other is made absolute first.
    void watch_add(const base::Dynamic& path);
    // Whether the path was listed (and so is watched once less now).
    bool watch_remove(const base::Dynamic& path);
    // The chosen path, or "" when the user cancels. Titles default to "Select
    // file", "Save file" and "Select folder"; filters are {extension, desc}
    // records (a list for open, one record or null for save).
    std::string dialog_open(const base::Dynamic& title, const base::Dynamic& filters);
    std::string dialog_save(const base::Dynamic& title, const base::Dynamic& filter);
    std::string dialog_folder(const base::Dynamic& title);
    // "<preference folder>/<prefix>.<slot>", the prefix being the IO system's.
    std::string string_save_path(std::int32_t slot);
    // A null or empty url does nothing.
    void url_open(const base::Dynamic& url);
    // A promise of the file's bytes (base::Bytes), run at the next promise
    // step; rejected with error("data_load file cannot be opened <path>").
    api::PromisePtr data_load(const std::string& path, const base::Dynamic& options);
    // Writes the view's bytes (its own offset and length) as the whole file;
    // whether the file was opened, written completely and closed. An empty
    // view empties the file and counts as written.
    bool data_save(const std::string& path, const api::ByteView& data, const base::Dynamic& options);
    void init();
    void update();
    void destroy();
    void on_event(const base::Dynamic& event);
    // Writes the text as the slot's file (text mode).
    bool string_slot_save(std::int32_t slot, const std::string& contents);
    // The slot file's whole text, or nullopt when it cannot be opened.
    std::optional<std::string> string_slot_load(std::int32_t slot);
    // Base64 of the text's bytes, and back; null raises null_assertion
    // "_string was null".
    std::string string_slot_encode(const base::Dynamic& text);
    std::string string_slot_decode(const base::Dynamic& text);
    // The whole file, or null when it cannot be opened or measured. Binary when
    // the options' `binary` is true (the same bytes on this platform). A short
    // read leaves the tail zero.
    std::shared_ptr<base::Bytes> _data_load(const std::string& path, const base::Dynamic& options);

    // Absolute against the working directory, normalised, without trailing
    // separators.
    static std::string path_resolve(const std::string& path);
    // True for a path beginning with "/" or whose third character is ":".
    static bool isAbsolute(const std::string& path);
};

}  // namespace kiln::core::native::io
