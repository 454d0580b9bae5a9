/*
 * Pads file names: at width 16, an 8-character name gets 16 - 4 - 8 = 4 spaces.
 */
#include "zoro_support/Log.h"

namespace zoro {

std::string Log::_get_spacing(const std::string& file) {
    // Signed arithmetic lets a long name give a negative count, which becomes an empty string
    // instead of a huge unsigned length.
    const long n = static_cast<long>(_log_width) - 4 - static_cast<long>(file.size());
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

}  // namespace zoro
