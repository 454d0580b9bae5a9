// Registration of the native file-stream functions.

#include "kiln/io/native/FileStream.h"
#include "kiln/common/Registry.h"

namespace {
using namespace kiln::native;

// Builds a table during static initialisation that registers the six file-stream functions under
// their own names, so that the object side can look them up by name.
const RegistrationTable file_stream_natives{
    native("kiln_iosrc_from_file", &kiln_iosrc_from_file),   native("kiln_iosrc_file_read", &kiln_iosrc_file_read),
    native("kiln_iosrc_file_write", &kiln_iosrc_file_write), native("kiln_iosrc_file_seek", &kiln_iosrc_file_seek),
    native("kiln_iosrc_file_tell", &kiln_iosrc_file_tell),   native("kiln_iosrc_file_close", &kiln_iosrc_file_close),
};
}  // namespace
