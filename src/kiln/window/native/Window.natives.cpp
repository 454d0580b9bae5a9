// Registration of the native window, display and system functions.

#include "kiln/window/native/Window.h"
#include "kiln/common/Registry.h"

namespace {
using namespace kiln::native;

// Pairs name strings with the addresses of the native window, system and desktop functions, so
// that they can be found by name. The compiler checks the address but not the string: a misspelt
// name still builds, so a rename has to touch both halves of an entry. The table has internal
// linkage and no code here refers to it, so it takes effect through its construction during static
// initialisation. The order of that across source files is unspecified, so another static
// initialiser can't count on these entries. Linked from a static archive, the object may be
// skipped, as nothing refers to it.
const RegistrationTable window_natives{
    native("kiln_window_create", &kiln_window_create),
    native("kiln_window_close", &kiln_window_close),
    native("kiln_window_show", &kiln_window_show),
    native("kiln_window_destroy_window", &kiln_window_destroy_window),
    native("kiln_window_update", &kiln_window_update),
    native("kiln_window_render", &kiln_window_render),
    native("kiln_window_swap", &kiln_window_swap),
    native("kiln_window_simple_message", &kiln_window_simple_message),
    native("kiln_window_set_size", &kiln_window_set_size),
    native("kiln_window_set_position", &kiln_window_set_position),
    native("kiln_window_set_title", &kiln_window_set_title),
    native("kiln_window_set_max_size", &kiln_window_set_max_size),
    native("kiln_window_set_min_size", &kiln_window_set_min_size),
    native("kiln_window_fullscreen", &kiln_window_fullscreen),
    native("kiln_window_bordered", &kiln_window_bordered),
    native("kiln_window_grab", &kiln_window_grab),
    native("kiln_window_set_cursor_position", &kiln_window_set_cursor_position),
    native("kiln_system_show_cursor", &kiln_system_show_cursor),
    native("kiln_system_lock_cursor", &kiln_system_lock_cursor),
    native("kiln_system_enable_vsync", &kiln_system_enable_vsync),
    native("kiln_desktop_get_display_count", &kiln_desktop_get_display_count),
    native("kiln_desktop_get_display_mode_count", &kiln_desktop_get_display_mode_count),
    native("kiln_desktop_get_display_native_mode", &kiln_desktop_get_display_native_mode),
    native("kiln_desktop_get_display_current_mode", &kiln_desktop_get_display_current_mode),
    native("kiln_desktop_get_display_mode", &kiln_desktop_get_display_mode),
    native("kiln_desktop_get_display_bounds", &kiln_desktop_get_display_bounds),
    native("kiln_desktop_get_display_name", &kiln_desktop_get_display_name),
};
}  // namespace
