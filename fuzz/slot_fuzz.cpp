// Saved-string slot files as the IO system reads them: slot_file_read on a
// file holding the fuzzer's bytes, which answers the slot's entries or throws
// kiln::types::Error (parse). Entries are then decoded as string_load does, and
// must serialise and parse back to themselves.

#include <SDL.h>

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "kiln/common/Error.h"
#include "kiln/io/native/Slot.h"

namespace {

// One folder per fuzzing process, removed when the process ends.
class Folder {
public:
    Folder() {
        path_ = (std::filesystem::temp_directory_path() / "slot_fuzz.XXXXXX").string();
        if (!mkdtemp(path_.data())) std::abort();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& folder() {
    static const Folder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kiln::native;
    fuzz::quiet_log();
    {
        SDL_RWops* rw = SDL_RWFromFile(slot_file_path(folder(), 0).c_str(), "wb");
        if (!rw) std::abort();
        if (size > 0 && SDL_RWwrite(rw, data, size, 1) != 1) std::abort();
        if (SDL_RWclose(rw) != 0) std::abort();
    }
    std::optional<SlotStrings> slot;
    try {
        slot = slot_file_read(folder(), 0);
    } catch (const kiln::types::Error&) {
        return 0;
    }
    if (!slot) std::abort();  // the file is there
    for (const auto& [key, value] : *slot) {
        try {
            slot_decode(key);
            slot_decode(value);
        } catch (const kiln::types::Error&) {
            // A stored text that is not Base64 fails its own load only.
        }
    }
    if (slot_parse(slot_serialize(*slot)) != *slot) std::abort();
    return 0;
}
