// Writes a C++ source that compiles files into the program, for the table of
// built-in files (zoro_support/BuiltinFiles.h):
//
//   kestlund_embed <output.cpp> <name>=<file>...

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/Image.h"

// Builds the whole source in memory: out collects one byte array per file while entries collects
// the matching map rows, which must follow the arrays they refer to. With no pairs given, the
// table is empty.
int main(int argc, char** argv) {
    return assettools::run_tool(
        argc, argv, 1, true, "kestlund_embed <output.cpp> <name>=<file>...", [argc](char** args) {
            std::string out =
                "// Written by kestlund_embed at build time.\n#include \"zoro_support/BuiltinFiles.h\"\n\n"
                "namespace zoro::compiled {\n\nnamespace {\n";
            std::string entries;
            // args starts past the program name, so the pairs end at args[argc - 2].
            for (int i = 1; i < argc - 1; ++i) {
                const std::string arg = args[i];
                // Splits at the first equals sign, so a path may contain more of them.
                const auto eq = arg.find('=');
                if (eq == std::string::npos || eq == 0)
                    throw std::runtime_error("\"" + arg + "\" is not <name>=<file>");
                const std::string name = arg.substr(0, eq);
                // The name is pasted unescaped into a string literal, which these characters would
                // break.
                if (name.find_first_of("\"\\\n") != std::string::npos)
                    throw std::runtime_error("a name cannot hold \"" + name + "\"");
                const std::string bytes = assettools::read_text(arg.substr(eq + 1));
                // Hexadecimal byte values: a string literal that long would pass
                // the compilers' limits.
                out += "const unsigned char file" + std::to_string(i) + "[] = {";
                for (std::size_t k = 0; k < bytes.size(); ++k) {
                    if (k % 24 == 0) out += "\n";
                    char hex[8];
                    // Without the cast, a byte from 0x80 up could be sign-extended and print too
                    // many digits for the buffer.
                    std::snprintf(hex, sizeof hex, "0x%02x,", static_cast<unsigned char>(bytes[k]));
                    out += hex;
                }
                // The extra zero keeps an empty file's array from having no elements. The length
                // written below leaves it out: "hi" yields three elements and length 2.
                out += "0x00};\n";
                entries += "        {\"" + name + "\", std::string(reinterpret_cast<const char*>(file" +
                           std::to_string(i) + "), " + std::to_string(bytes.size()) + ")},\n";
            }
            out +=
                "\n}  // namespace\n\nconst std::map<std::string, std::string>& builtin_files() {\n"
                "    static const std::map<std::string, std::string> files = {\n" +
                entries + "    };\n    return files;\n}\n\n}  // namespace zoro::compiled\n";
            // Reached only once every file was read, so a bad argument leaves an earlier output
            // untouched.
            assettools::write_text(args[0], out);
        });
}
