// JSON documents ("config.json", the asset list "manifest", tuning values) as
// the platform reads them: base::json::parse, which either answers a value or
// throws base::JsonError. A value must print and read back to itself, as far
// as printing goes: it stops 64 levels down (the bound that keeps cycles of
// shared maps printable).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Json.h"

namespace {

// The deepest level of any element; the document itself is level 0.
int levels(const base::Dynamic& v) {
    int deepest = 0;
    if (v.is_array())
        for (const base::Dynamic& e : v.as_array()) deepest = std::max(deepest, 1 + levels(e));
    if (v.is_map())
        for (const auto& [k, e] : v.as_map()) deepest = std::max(deepest, 1 + levels(e));
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    base::Dynamic value;
    try {
        value = base::json::parse(text);
    } catch (const base::JsonError&) {
        return 0;
    }
    if (levels(value) > 64) return 0;
    for (int indent : {-1, 2}) {
        const std::string printed = base::json::stringify(value, indent);
        base::Dynamic again;
        try {
            again = base::json::parse(printed);
        } catch (const base::JsonError&) {
            std::abort();  // what we print must read back
        }
        if (again != value) std::abort();
    }
    return 0;
}
