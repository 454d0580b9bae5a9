/*
 * Resolves native functions by name and argument count in the linked-in registry and remembers,
 * per library, which candidate name worked. load() separates a library's first lookup, which goes
 * through tryLoad() and yields null on failure, from later ones, which go straight to
 * runtime_lookup() and let its exception out.
 */
#include "kiln/common/Libs.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace kiln::api {

std::optional<std::map<std::string, std::string>> Libs::__moduleNames;

std::string native_text(const native::NativeEntry* entry) { return entry ? "[native " + entry->name + "]" : "null"; }

void Libs::loaderTrace(const std::string& message) {
    if (std::getenv("KILN_LOAD_DEBUG") != nullptr) {
        std::fputs(message.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

std::string Libs::findDevLib(const std::string&) { return ""; }

std::string Libs::get_system_name() { return SDL_GetPlatform(); }

const native::NativeEntry* Libs::runtime_lookup(const std::string& candidate, const std::string& name,
                                                int argument_count) {
    // The candidate plays no part in the search; it only appears in the error text.
    const std::string reg = native::registration_name(name, argument_count);
    if (const native::NativeEntry* e = native::Registry::instance().find(reg)) return e;
    // No separately built libraries exist in this build, so none can be opened.
    throw ModuleLoadError("could not load module " + candidate + " (looking for " + reg + ")");
}

// Dereferences __moduleNames, so load() must have created the map first.
const native::NativeEntry* Libs::tryLoad(const std::string& candidate, const std::string& library,
                                         const std::string& name, int argument_count) {
    try {
        const native::NativeEntry* e = runtime_lookup(candidate, name, argument_count);
        if (!e) return nullptr;
        loaderTrace("Got result " + candidate);
        (*__moduleNames)[library] = candidate;
        return e;
    } catch (const ModuleLoadError&) {
        loaderTrace("Failed to load : " + candidate);
        return nullptr;
    }
}

const native::NativeEntry* Libs::load(const std::string& library, const std::string& name, int argument_count) {
    if (!__moduleNames) __moduleNames.emplace();
    auto known = __moduleNames->find(library);
    if (known != __moduleNames->end()) return runtime_lookup(known->second, name, argument_count);

    (*__moduleNames)[library] = library;
    const native::NativeEntry* result = nullptr;
    // As the registry search ignores the candidate, a registered function is found on the first
    // pass, and "kiln" is then recorded as "./kiln". If all three fail, the entry made above
    // stays, so the next failed lookup in this library throws instead of returning null.
    for (const std::string& candidate : {"./" + library, ".\\" + library, library}) {
        result = tryLoad(candidate, library, name, argument_count);
        if (result) break;
    }
    loaderTrace("Result : " + native_text(result));
    return result;
}

}  // namespace kiln::api
