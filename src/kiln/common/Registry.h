#pragma once
// The process-wide registry of native functions, filled by registration tables
// during static initialisation and read by kiln::api::Libs.
//
// A registration name is the function name, two underscores and the argument
// count ("kiln_init__2"); a function of more than five arguments is registered
// as the name followed by "__MULT" and takes its arguments as one array.
// Entries keep the C++ signature they were registered with, so a lookup with
// another signature is refused instead of calling through the wrong type.
//
// The registry lives in a function-local static, so tables may register from
// any translation unit's static initialisers in any order.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace kiln::native {

struct NativeEntry {
    std::string name;        // registration name, e.g. "kiln_init__2"
    void (*fn)() = nullptr;  // the entry point, type-erased
    std::type_index signature = typeid(void);
};

// "name__N" for N in 0..5, "name__MULT" above.
std::string registration_name(std::string_view name, int argument_count);

class Registry {
public:
    static Registry& instance();

    // Registers one entry; a name already present is replaced and a duplicate
    // warning goes to standard error.
    void add(NativeEntry entry);
    const NativeEntry* find(std::string_view registration_name) const;
    std::size_t size() const { return entries_.size(); }
    // Registration names in the order they were first registered.
    const std::vector<std::string>& order() const { return order_; }

private:
    std::unordered_map<std::string, NativeEntry> entries_;
    std::vector<std::string> order_;
};

// One entry of a registration table. The argument count comes from the
// function's own type; `mult` marks the one-array form.
template <class R, class... A>
NativeEntry native(std::string_view name, R (*fn)(A...)) {
    return NativeEntry{registration_name(name, static_cast<int>(sizeof...(A))), reinterpret_cast<void (*)()>(fn),
                       typeid(R(*)(A...))};
}
template <class R, class Args>
NativeEntry native_mult(std::string_view name, R (*fn)(Args)) {
    return NativeEntry{std::string(name) + "__MULT", reinterpret_cast<void (*)()>(fn), typeid(R(*)(Args))};
}

// A registration table: a static instance registers its entries, in order,
// while the program is loaded.
struct RegistrationTable {
    RegistrationTable(std::initializer_list<NativeEntry> entries);
};

}  // namespace kiln::native
