// The programs' allocator's settings; cmake/Layers.cmake builds this file
// into every program that it links the allocator into.
//
// The allocator takes its memory from the system in 2 MiB pages. A frame
// walks every sprite's objects, and over a scene of thousands the 4 KiB
// pages' address translations cost the walk more than the objects' reads
// (50 000 moving sprites: 56 ms of CPU a frame with large pages, 84
// without). Building a large scene pays for them instead: the kernel finds
// and clears each large page on its first touch (50 000 sprites built in
// about twice the time); the start-up is alike either way. An allocator
// setting in the environment is left as it is.
#include <mimalloc.h>

#include <cstring>

namespace {

constexpr char kSetting[] = "MIMALLOC_LARGE_OS_PAGES=";

// Reads the environment the program was started with: this early the C
// library's own copy, which getenv reads, is not set up yet.
void tune_allocator(int, char**, char** environment) {
    for (char** entry = environment; entry && *entry; ++entry)
        if (std::strncmp(*entry, kSetting, sizeof kSetting - 1) == 0) return;
    mi_option_set(mi_option_large_os_pages, 1);
}

// Run before any library's start-up code, that is before the first
// allocation: the allocator's first blocks of memory, which serve most of
// the start-up, are taken with the setting already in place. Setting an
// option only stores it, so the allocator need not have started yet.
using StartFunction = void (*)(int, char**, char**);
[[maybe_unused]] __attribute__((section(".preinit_array"), used)) const StartFunction tune_early = tune_allocator;

}  // namespace
