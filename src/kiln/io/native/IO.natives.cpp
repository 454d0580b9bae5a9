// The io group of the platform's native functions.
#include "kiln/io/native/IO.h"
#include "kiln/common/Registry.h"
#include "kiln/io/native/FileWatch.h"

namespace {
using kiln::native::native;

// Pairs each name with the address of its function. The two file-watch natives are declared in
// FileWatch.h but belong to this group, so they are listed here.
const kiln::native::RegistrationTable io_natives{
    native("kiln_io_url_open", &kiln_io_url_open),       native("kiln_io_dialog_open", &kiln_io_dialog_open),
    native("kiln_io_dialog_save", &kiln_io_dialog_save), native("kiln_io_dialog_folder", &kiln_io_dialog_folder),
    native("kiln_io_add_watch", &kiln_io_add_watch),     native("kiln_io_remove_watch", &kiln_io_remove_watch),
};
}  // namespace
