// The asset container as the game reads it: the first byte says whether the
// rest is a zlib stream (as shipped) or the bare serialised text, which
// Packer::uncompress_pack inflates and reads into a container or rejects
// with std::runtime_error. Whatever reads must write and read back to the
// same container.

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
    const PackContainer back = Packer::unserialize(Packer::serialize(pack));
    if (back.items.size() != pack.items.size() || back.id != pack.id) std::abort();
    for (const auto& [path, view] : pack.items) {
        const auto& other = back.items.at(path);
        if (other->type != view->type || other->byteLength != view->byteLength || other->length != view->length)
            std::abort();
    }
    return 0;
}
