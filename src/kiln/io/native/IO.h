#pragma once
// The registered natives of the io group: opening a URL with the desktop's
// handler and the three file dialogs. (The file watch's two natives are in
// FileWatch.h.) Arguments and results are base::Dynamic values, as for the
// other groups.

#include <vector>

#include "base/Dynamic.h"
#include "kiln/io/native/Dialog.h"

// (url) -> null. Hands a text to the desktop's URL handler as one argument;
// anything else is ignored. Nothing is reported either way.
base::Dynamic kiln_io_url_open(const base::Dynamic& url);
// (title, filters) -> the chosen path, or "" on cancel. Filters are a list of
// {extension, desc} records; null gives none.
base::Dynamic kiln_io_dialog_open(const base::Dynamic& title, const base::Dynamic& filters);
base::Dynamic kiln_io_dialog_save(const base::Dynamic& title, const base::Dynamic& filters);
// (title) -> the chosen folder, or "" on cancel.
base::Dynamic kiln_io_dialog_folder(const base::Dynamic& title);

namespace kiln::native {

// The filter records of a list value: a missing or non-text extension reads
// as "*", a missing or non-text desc as ""; entries that are not records are
// skipped.
std::vector<DialogFilter> kiln_dialog_filters_from_value(const base::Dynamic& filters);

// What kiln_io_url_open calls (SDL_OpenURL unless a test puts a recorder here).
using UrlOpener = int (*)(const char* url);
UrlOpener& kiln_url_opener();

}  // namespace kiln::native
