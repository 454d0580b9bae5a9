#pragma once
// The asset container the build packs beside the program, read once through
// the game's own container reader, and the bytes of its items.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/Bytes.h"
#include "game/Packer.h"
#include "support/Support.h"

namespace builtassets {

inline const PackContainer& container() {
    static const PackContainer pack = [] {
        const auto built = std::filesystem::path(testsupport::binary_dir()).parent_path() / "assets" / "data.parcel";
        testing::internal::CaptureStdout();  // the reader's log line
        PackContainer p = Packer::uncompress_pack(*base::Bytes::of_string(testsupport::read_file(built.string())));
        testing::internal::GetCapturedStdout();
        return p;
    }();
    return pack;
}

inline std::string item_text(const PackContainer& pack, const std::string& path) {
    const auto& view = pack.items.at(path);
    return view->buffer->to_string().substr(static_cast<std::size_t>(view->byteOffset),
                                            static_cast<std::size_t>(view->byteLength));
}

// The item of that path in the built container, or nothing.
inline std::optional<std::string> item(const std::string& path) {
    const PackContainer& pack = container();
    if (!pack.items.count(path)) return std::nullopt;
    return item_text(pack, path);
}

}  // namespace builtassets
