/*
 * Turns loosely typed native arguments into plain text and filter records before they reach SDL or
 * the dialogs. The three dialog natives differ in the mode they hand to dialog_run, and return its
 * result as it comes. URL opening goes through a replaceable function, and a failure there ends in
 * the log, not in the result.
 */
#include "kiln/io/native/IO.h"

#include <SDL.h>

#include "kiln/common/Log.h"

namespace kiln::native {

namespace {
std::string text_or(const base::Dynamic& record, const char* key, const char* fallback) {
    const base::Dynamic v = record.get(key);
    return v.is_string() ? v.as_string() : fallback;
}

std::string title_of(const base::Dynamic& title) { return title.is_string() ? title.as_string() : ""; }
}  // namespace

std::vector<DialogFilter> kiln_dialog_filters_from_value(const base::Dynamic& filters) {
    std::vector<DialogFilter> out;
    if (!filters.is_array()) return out;
    for (const base::Dynamic& f : filters.as_array()) {
        if (!f.is_map()) continue;
        out.push_back(DialogFilter{text_or(f, "extension", "*"), text_or(f, "desc", "")});
    }
    return out;
}

// The opener is a static returned by reference, so assigning to the result replaces it for later
// calls.
UrlOpener& kiln_url_opener() {
    // SDL hands the text to the desktop's opener as a single argument.
    static UrlOpener opener = [](const char* url) { return SDL_OpenURL(url); };
    return opener;
}

}  // namespace kiln::native

base::Dynamic kiln_io_url_open(const base::Dynamic& url) {
    if (url.is_string() && !url.as_string().empty()) {
        // Zero means success, as with SDL_OpenURL; a replacement that returns anything else has
        // its calls logged as failures.
        if (kiln::native::kiln_url_opener()(url.as_string().c_str()) != 0)
            kiln_log(3, "/ kiln / url could not be opened: %s\n", SDL_GetError());
    }
    return nullptr;
}

base::Dynamic kiln_io_dialog_open(const base::Dynamic& title, const base::Dynamic& filters) {
    using namespace kiln::native;
    return dialog_run(DialogMode::open, title_of(title), kiln_dialog_filters_from_value(filters));
}

base::Dynamic kiln_io_dialog_save(const base::Dynamic& title, const base::Dynamic& filters) {
    using namespace kiln::native;
    return dialog_run(DialogMode::save, title_of(title), kiln_dialog_filters_from_value(filters));
}

base::Dynamic kiln_io_dialog_folder(const base::Dynamic& title) {
    using namespace kiln::native;
    // Folders have no extension to filter by, so the filter list is empty.
    return dialog_run(DialogMode::folder, title_of(title), {});
}
