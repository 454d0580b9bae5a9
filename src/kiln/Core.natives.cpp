// The core group of the platform's native functions.
#include "kiln/Runtime.h"
#include "kiln/common/Registry.h"

namespace {
// Pairs each native function with the name it is looked up by. `Core` loads the first five by
// these exact strings, so a rename has to be made in both places.
const kiln::native::RegistrationTable core_natives{
    kiln::native::native("kiln_init", &kiln_init),
    kiln::native::native("kiln_shutdown", &kiln_shutdown),
    kiln::native::native("kiln_timestamp", &kiln_timestamp),
    kiln::native::native("kiln_idle_until", &kiln_idle_until),
    kiln::native::native("kiln_events_wait_until", &kiln_events_wait_until),
    kiln::native::native("kiln_app_path", &kiln_app_path),
    kiln::native::native("kiln_pref_path", &kiln_pref_path),
};
}  // namespace
