#pragma once
// The numbers that name the records of the native run loop: the type of every
// system event record, and the kinds of the input and file records that
// system events 6 and 14 carry.

namespace kiln {

// System event record types (the `type` of every record from the native side).
namespace sysevent {
enum : int {
    unknown = 0,
    init = 1,
    ready = 2,
    update = 3,
    shutdown = 4,
    window = 5,
    input = 6,
    quit = 7,
    app_terminating = 8,
    app_lowmemory = 9,
    app_willenterbackground = 10,
    app_didenterbackground = 11,
    app_willenterforeground = 12,
    app_didenterforeground = 13,
    file = 14,
};
}

// File record types (the `type` of the `file` payload of system event 14).
namespace fileevent {
enum : int { modify = 1, remove = 2, create = 3, drop = 4 };
}

// Input record kinds (the `type` of the `input` payload of system event 6).
namespace inputevent {
enum : int { unknown = 0, key = 1, mouse = 2, touch = 3, joystick = 4, controller = 5 };
}

}  // namespace kiln
