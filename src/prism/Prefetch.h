#pragma once
// Hints to the memory for walks over many objects that are read a chain at a
// time (the batcher's over its geometries): they ask for cache lines and read
// nothing, so an address that has gone stale costs nothing but the hint.

#include <cstddef>

namespace prism {

// Asks for the lines of `bytes` bytes from p (nothing for null).
inline void prefetch_object(const void* p, std::size_t bytes) {
    if (!p) return;
    const char* at = static_cast<const char*>(p);
    for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
}

// Asks for the lines of the bytes from `from` to the end of `to`: the fields
// a read uses, without the rest of their object.
template <class A, class B>
inline void prefetch_span(const A* from, const B* to) {
    const char* at = reinterpret_cast<const char*>(from);
    const char* end = reinterpret_cast<const char*>(to + 1);
    for (; at < end; at += 64) __builtin_prefetch(at);
    __builtin_prefetch(end - 1);
}

}  // namespace prism
