#pragma once
// The asset container format: every asset file of the game, keyed by the
// path the game asks for it by, in one zlib-compressed text.
//
// The text is a tagged serialisation: each value is a one-letter tag with a
// little data after it ("i42", "y5:hello", "o...g" for a record). Texts are
// numbered as they are first written, and later copies are written as "R"
// with that number. Byte blocks use a 64-letter alphabet, three bytes to four
// letters, unpadded.
//
// `compress_pack` writes a container (the asset tool uses it); the game only
// reads, through `uncompress_pack`. Both print one line on standard output.
// Broken input raises std::runtime_error with the reader's message; nothing
// it reads can make it index outside the text or a byte block.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "kiln/common/buffers/ArrayBufferView.h"

// The container record.
struct PackContainer {
    // The container's name, printed in the log lines; absent prints "null".
    base::Dynamic id;
    // One unsigned-byte view per asset, keyed by the asset's path.
    std::map<std::string, std::shared_ptr<kiln::api::buffers::ArrayBufferView>> items;
};

class Packer {
public:
    // The container is a zlib stream of the text; false writes and reads the
    // bare text.
    static inline bool use_zip = true;

    // More than any real container holds once inflated (the game's is a few
    // MiB): a stream that inflates beyond it is refused, so a small hostile
    // file cannot make the reader take gigabytes of memory and many seconds.
    static constexpr std::size_t MAX_INFLATED = std::size_t{64} << 20;
    // Asked every few MiB while a container inflates; true stops the reading
    // with `Interrupted` (the game asks whether the player asked to quit).
    static inline std::function<bool()> interrupted;
    struct Interrupted : std::runtime_error {
        Interrupted() : std::runtime_error("the reading of the asset container was stopped by a quit request") {}
    };

    static std::shared_ptr<base::Bytes> compress_pack(const PackContainer& container);
    static PackContainer uncompress_pack(const base::Bytes& bytes);

    // The text layer on its own.
    static std::string serialize(const PackContainer& container);
    static PackContainer unserialize(std::string_view text);

    // Any value the format can hold. Maps are written as records; a byte block
    // is a base::Bytes object and an asset view an ArrayBufferView object.
    // Reading gives records and text-keyed maps as maps, integer-keyed maps
    // as maps keyed by the integer's decimal text, object-keyed maps as a
    // list of [key, value] pairs, dates as their milliseconds.
    static std::string serialize_value(const base::Dynamic& value);
    static base::Dynamic unserialize_value(std::string_view text);

    // An unsigned-byte view over a copy of the bytes: how an asset file is
    // held in a container.
    static std::shared_ptr<kiln::api::buffers::ArrayBufferView> item_of(std::string_view bytes);
};
