// The programs' allocator's settings; cmake/Layers.cmake builds this file
// into every program that it links the allocator into.
//
// The allocator takes its memory from the system in 2 MiB pages: each fresh
// 4 KiB page costs a fault when first touched, and the start-up alone
// touches thousands of them (the GL driver's set-up and shader compiles
// above all, which allocate through it too), where the large pages cost a
// few. An allocator setting in the environment is left as it is.
#include <mimalloc.h>

#include <cstdlib>

namespace {

void tune_allocator(int, char**, char**) {
    if (std::getenv("MIMALLOC_LARGE_OS_PAGES") == nullptr) mi_option_set(mi_option_large_os_pages, 1);
}

// Run before any library's start-up code, that is before the first
// allocation: the allocator's first blocks of memory, which serve most of
// the start-up, are taken with the setting already in place. Setting an
// option only stores it, so the allocator need not have started yet.
using StartFunction = void (*)(int, char**, char**);
[[maybe_unused]] __attribute__((section(".preinit_array"), used)) const StartFunction tune_early = tune_allocator;

}  // namespace
