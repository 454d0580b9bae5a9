// The programs' allocator's settings; cmake/Layers.cmake builds this file
// into every program that it links the allocator into.
//
// A frame walks every sprite's objects, and over a scene of thousands the
// 4 KiB pages' address translations cost the walk more than the objects'
// reads (50 000 moving sprites: 56 ms of CPU a frame in 2 MiB pages, 84 in
// 4 KiB ones). But a 2 MiB page taken on its first touch costs the thread
// that touches it the kernel's search for a free 2 MiB of memory, often a
// compaction, and its clearing: building 50 000 sprites so took about twice
// the time. So the allocator takes its memory in 4 KiB pages, from one
// region this file reserves, and a thread of its own below the program's
// priority asks the kernel to put each 2 MiB of that region which is wholly
// in use into one large page: the thread that made the objects never waits
// for it, and a scene walked frame after frame soon lies in large pages.
// With an allocator setting of large pages in the environment the region is
// not made, and the allocator does as the setting says.
#include <mimalloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Addresses only: nothing of it is memory until it is touched. More than any
// of the programs uses; past it the allocator takes memory from the system
// as before, just not in large pages.
constexpr std::size_t kRegion = std::size_t{16} << 30;
// The allocator's blocks of a region are this large and aligned to it.
constexpr std::size_t kRegionAlign = std::size_t{64} << 20;
constexpr std::size_t kLarge = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kPagesPerLarge = kLarge / kPage;
constexpr std::size_t kLarges = kRegion / kLarge;
// The allocator fills its region from the start up: a scan ends after this
// many large pages' worth of untouched memory in a row.
constexpr std::size_t kUntouchedEnd = 32;
// Pages a pass may find newly in use since the last (a quarter of a second
// before) for the program to count as not taking memory quickly: 4 MiB.
constexpr std::size_t kSteadyGrowth = 1024;

#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;
#endif

std::uint8_t* region = nullptr;
// Which of the region's 2 MiB have been put into large pages (or found not
// to be put): written and read by the collapsing thread only.
std::uint8_t settled[kLarges];
// Which were found wholly in use by the last pass.
std::uint8_t full[kLarges];

// One pass over the region. While the program is taking memory into use
// quickly (a scene being built) it only counts: a collapse holds the
// region's mapping, and every first touch of a page waits on it. Once that
// stops, each 2 MiB whose every page is in use is put into a large page.
// Returns whether the region changed.
bool collapse_pass(std::size_t& last_in_use) {
    unsigned char resident[kPagesPerLarge];
    std::size_t untouched = 0;
    std::size_t total = 0;
    std::size_t end = 0;
    for (; end < kLarges && untouched < kUntouchedEnd; ++end) {
        if (settled[end]) {
            total += kPagesPerLarge;
            untouched = 0;
            continue;
        }
        if (mincore(region + end * kLarge, kLarge, resident) != 0) break;
        std::size_t in_use = 0;
        for (unsigned char page : resident) in_use += page & 1U;
        total += in_use;
        untouched = in_use == 0 ? untouched + 1 : 0;
        full[end] = in_use == kPagesPerLarge;
    }
    bool changed = total != last_in_use;
    bool growing = total > last_in_use + kSteadyGrowth;
    last_in_use = total;
    if (growing) return true;
    for (std::size_t k = 0; k < end; ++k) {
        if (settled[k] || !full[k]) continue;
        // A refusal (no large page to be had, or a kernel without the
        // request) leaves the memory as it was, in small pages; one that
        // says to try again (the pages busy meanwhile) is tried next pass.
        if (madvise(region + k * kLarge, kLarge, MADV_COLLAPSE) == 0)
            changed = true;
        else if (errno == EAGAIN)
            continue;
        settled[k] = 1;
    }
    return changed;
}

// Looks four times a second while memory is being taken into use, and less
// often, down to every 4 s, while nothing new is: a program sitting still
// costs it next to nothing.
void* collapse_thread(void*) {
    setpriority(PRIO_PROCESS, 0, 10);
    long wait_ms = 250;
    std::size_t in_use = 0;
    for (;;) {
        timespec wait{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
        nanosleep(&wait, nullptr);
        wait_ms = collapse_pass(in_use) ? 250 : (wait_ms * 2 > 4000 ? 4000 : wait_ms * 2);
    }
    return nullptr;
}

// Once the allocator has started (after the libraries' own start-up, before
// the program's): the region is handed to it, and the thread started.
__attribute__((constructor(101))) void reserve_region() {
    if (std::getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) return;
    void* addresses = mmap(nullptr, kRegion + kRegionAlign, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (addresses == MAP_FAILED) return;
    auto first = reinterpret_cast<std::uintptr_t>(addresses);
    std::uintptr_t aligned = (first + kRegionAlign - 1) & ~(kRegionAlign - 1);
    if (aligned > first) munmap(addresses, aligned - first);
    std::size_t tail = first + kRegionAlign - aligned;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kRegion), tail);
    auto* start = reinterpret_cast<std::uint8_t*>(aligned);
    // Zero, and handed over as not yet in use (though the kernel would give
    // a page on its first touch): the allocator then gives back to the
    // kernel what it frees, where it would keep all committed memory (a
    // play-through then peaked at 257 000 KiB resident; so, at 248 000).
    if (!mi_manage_os_memory(start, kRegion, false, false, true, -1)) {
        munmap(start, kRegion);
        return;
    }
    region = start;
    // What is freed is given back to the kernel only after a second unused:
    // the GL driver frees and makes again its vertex buffers every frame,
    // and given back at once (the allocator's 25 ms) they were taken again
    // page by page each frame (50 000 moving sprites: 45 000 page faults a
    // second, 97 ms of CPU a frame against 59).
    if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr) mi_option_set(mi_option_decommit_delay, 1000);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, collapse_thread, nullptr) == 0) pthread_detach(thread);
}

}  // namespace
