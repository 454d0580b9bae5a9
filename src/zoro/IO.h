#pragma once
// The engine's facade over the platform's io system.

#include <optional>
#include <string>

#include "base/Object.h"

namespace zoro {

class Core;

class IO : public base::Object {
    BASE_REFLECTED(IO)
public:
    explicit IO(Core* core) : core(core) {}

    Core* core = nullptr;  // not owned

    // Opens the url with the system's default handler.
    void url_open(const std::string& url);
    // Saves a text in a saved-string slot; false when it could not be saved.
    bool string_save(const std::string& key, const std::string& value, int slot = 0);
    // The text saved under the key, or nothing.
    std::optional<std::string> string_load(const std::string& key, int slot = 0);
    // The application directory.
    std::string get_app_path() const;
    // The preference directory.
    std::string get_app_path_prefs() const;
    virtual void init() {}
};

}  // namespace zoro
