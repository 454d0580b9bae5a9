// Registration of the native input functions.

#include "kiln/input/native/Input.h"
#include "kiln/common/Registry.h"

namespace {
using namespace kiln::native;

// Filled in during static initialization, so a lookup by name has to wait until that is done. The
// quoted names are the lookup keys.
const RegistrationTable input_natives{
    native("kiln_gamepad_open", &kiln_gamepad_open),         native("kiln_gamepad_close", &kiln_gamepad_close),
    native("kiln_input_text_start", &kiln_input_text_start), native("kiln_input_text_stop", &kiln_input_text_stop),
    native("kiln_input_text_rect", &kiln_input_text_rect),
};
}  // namespace
