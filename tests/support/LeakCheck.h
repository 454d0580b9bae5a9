#pragma once
// Whether the program is built with the leak checker (AddressSanitizer's,
// under clang or g++).
#if defined(__SANITIZE_ADDRESS__)
#define KESTLUND_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTLUND_LEAK_CHECKED 1
#endif
#endif
#ifndef KESTLUND_LEAK_CHECKED
#define KESTLUND_LEAK_CHECKED 0
#endif
