/*
 * Looks a name up in three tables in turn and takes the first hit, so a version text hides a
 * shader or built-in file of the same name.
 */
#include "zoro/Compiled.h"

#include <map>

#include "prism/DefaultShaders.h"
#include "zoro_support/BuiltinFiles.h"

namespace zoro::compiled {

const std::string* text(const std::string& name) {
    static const std::map<std::string, std::string> texts = {
        {"version", "1.0.0-alpha.1"},
        {"build", "+0000000000"},
    };
    auto it = texts.find(name);
    if (it != texts.end()) return &it->second;
    const auto& shaders = prism::default_shader_sources();
    auto shader = shaders.find(name);
    if (shader != shaders.end()) return &shader->second;
    const auto& files = builtin_files();
    auto file = files.find(name);
    // The pointer refers into the table itself, so callers must not free it.
    return file == files.end() ? nullptr : &file->second;
}

}  // namespace zoro::compiled
