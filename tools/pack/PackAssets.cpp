// Writes the asset container: every file below <source>/assets of each source
// root, keyed by its path relative to that root ("assets/documents/sounds.csv"),
// packed into one file with the game's own container writer. The roots are the
// hand-written sources and the asset tools' output; two files of one key are
// an error, not a silent choice.
//
//   kestlund_pack <output> <id> <source>...

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "game/Packer.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written next to the output and renamed over it, so an interrupted build
// never leaves half a container behind.
void write_file(const fs::path& path, const base::Bytes& bytes) {
    fs::create_directories(path.parent_path());
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.length()));
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kestlund_pack <output> <id> <source>...\n");
        return 2;
    }
    try {
        const fs::path output = argv[1];
        PackContainer pack;
        pack.id = std::string(argv[2]);
        for (int i = 3; i < argc; ++i) {
            const fs::path source = argv[i];
            for (const auto& entry : fs::recursive_directory_iterator(source / "assets")) {
                if (!entry.is_regular_file()) continue;
                const std::string key = entry.path().lexically_relative(source).generic_string();
                if (!pack.items.emplace(key, Packer::item_of(read_file(entry.path()))).second)
                    throw std::runtime_error(key + " comes from more than one source");
            }
        }
        write_file(output, *Packer::compress_pack(pack));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestlund_pack: %s\n", e.what());
        return 1;
    }
}
