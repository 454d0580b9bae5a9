#pragma once
// Shared by the fuzz targets: a quiet native log, and the fuzzer's bytes as
// the byte array a reader is handed.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Bytes.h"
#include "kiln/common/Log.h"

namespace fuzz {

// Every log line is still formatted (so its arguments are exercised) at the
// most detailed level, then dropped instead of written.
inline void quiet_log() {
    static const bool once = [] {
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        kiln::native::set_log_level(5);
        return true;
    }();
    (void)once;
}

inline std::shared_ptr<base::Bytes> bytes_of(const std::uint8_t* data, std::size_t size) {
    return base::Bytes::of(std::vector<std::uint8_t>(data, data + size));
}

}  // namespace fuzz
