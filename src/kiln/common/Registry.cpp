/*
 * Builds registration names and keeps the map of native entries beside a list of their names. Each
 * table constructor passes its entries to the one shared registry, and later lookups need the full
 * suffixed name.
 */
#include "kiln/common/Registry.h"

#include <cstdio>

namespace kiln::native {

// A negative count also takes the "__MULT" suffix.
std::string registration_name(std::string_view name, int argument_count) {
    std::string out(name);
    if (argument_count >= 0 && argument_count <= 5)
        out += "__" + std::to_string(argument_count);
    else
        out += "__MULT";
    return out;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

void Registry::add(NativeEntry entry) {
    auto it = entries_.find(entry.name);
    // Replacing leaves order_ alone, so a name keeps its first place and is listed once.
    if (it != entries_.end()) {
        std::fprintf(stderr, "/ kiln / warning: duplicate native function registration %s\n", entry.name.c_str());
        it->second = std::move(entry);
        return;
    }
    order_.push_back(entry.name);
    std::string key = entry.name;
    entries_.emplace(std::move(key), std::move(entry));
}

const NativeEntry* Registry::find(std::string_view registration_name) const {
    auto it = entries_.find(std::string(registration_name));
    return it == entries_.end() ? nullptr : &it->second;
}

RegistrationTable::RegistrationTable(std::initializer_list<NativeEntry> entries) {
    for (const NativeEntry& e : entries) Registry::instance().add(e);
}

}  // namespace kiln::native
