// Writes the asset container: every file below <source>/assets of each source
// root, keyed by its path relative to that root ("assets/documents/sounds.csv"),
// packed into one file with the game's own container writer. The roots are the
// hand-written sources and the asset tools' output; two files of one key are
// an error, not a silent choice.
//
//   kestlund_pack [--digest <file> [--keep-intact]] <output> <id> <source>...
//
// --digest writes the size and CRC-32 of the container it packed to <file>;
// with --keep-intact it packs only when <output> is missing or no longer the
// container that digest describes (cut short, damaged, replaced). The build
// runs it so on every build: the file's time alone does not show a container
// damaged after it was written.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include <zlib.h>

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

// "<size> <crc32>" of a container's bytes.
std::string digest_of(const std::string& bytes) {
    const uLong crc = crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return std::to_string(bytes.size()) + " " + std::to_string(crc) + "\n";
}

bool intact(const fs::path& output, const fs::path& digest) {
    std::error_code ec;
    if (!fs::is_regular_file(output, ec) || !fs::is_regular_file(digest, ec)) return false;
    return read_file(digest) == digest_of(read_file(output));
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    fs::path digest;
    bool keep_intact = false;
    if (argc > 2 && std::string(argv[1]) == "--digest") {
        digest = argv[2];
        first = 3;
        if (argc > first && std::string(argv[first]) == "--keep-intact") {
            keep_intact = true;
            ++first;
        }
    }
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: kestlund_pack [--digest <file> [--keep-intact]] <output> <id> <source>...\n");
        return 2;
    }
    try {
        const fs::path output = argv[first];
        if (keep_intact && intact(output, digest)) return 0;
        if (keep_intact)
            std::printf("kestlund_pack: %s is damaged or not what was packed; packing it again\n",
                        output.string().c_str());
        PackContainer pack;
        pack.id = std::string(argv[first + 1]);
        for (int i = first + 2; i < argc; ++i) {
            const fs::path source = argv[i];
            for (const auto& entry : fs::recursive_directory_iterator(source / "assets")) {
                if (!entry.is_regular_file()) continue;
                const std::string key = entry.path().lexically_relative(source).generic_string();
                if (!pack.items.emplace(key, Packer::item_of(read_file(entry.path()))).second)
                    throw std::runtime_error(key + " comes from more than one source");
            }
        }
        const auto bytes = Packer::compress_pack(pack);
        write_file(output, *bytes);
        if (!digest.empty()) {
            std::ofstream out(digest, std::ios::trunc);
            out << digest_of(bytes->to_string());
            if (!out) throw std::runtime_error("cannot write " + digest.string());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestlund_pack: %s\n", e.what());
        return 1;
    }
}
