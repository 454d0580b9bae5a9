// The asset container as the game reads it: the first byte says whether the
// rest is a zlib stream (as shipped) or the bare serialised text, which
// Packer::uncompress_pack inflates and reads into a container or rejects
// with std::runtime_error. Whatever reads must write and read back to the
// same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "FuzzSupport.h"
#include "game/Packer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quiet_log();
    static const bool silenced = [] {
        std::cout.setstate(std::ios::failbit);  // the reader's log line
        return true;
    }();
    (void)silenced;
    if (size == 0) return 0;
    Packer::use_zip = (data[0] & 1) != 0;
    const auto bytes = fuzz::bytes_of(data + 1, size - 1);
    PackContainer pack;
    try {
        pack = Packer::uncompress_pack(*bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Written again, read back and written once more, the text is the same.
    const std::string text = Packer::serialize(pack);
    if (Packer::serialize(Packer::unserialize(text)) != text) std::abort();
    return 0;
}
