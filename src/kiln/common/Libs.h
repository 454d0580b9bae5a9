#pragma once
// The lookup front end of the native registry. Classes look each native
// function up once, by library, name and argument count, keep the result in a
// class-level field named like the function, and call it like a function.
//
// All native functions of this build are linked into the executable, so the
// fall-backs for separately built libraries find nothing; the development
// fall-back that ran an external locator program and loaded libraries from the
// working directory is left out on purpose.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "kiln/common/Registry.h"

namespace kiln::api {

// Raised when a library's later lookup names an unregistered function.
class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A looked-up native function; calling a null one raises "Null Function Pointer".
template <class Sig>
class NativeFunction;

template <class R, class... A>
class NativeFunction<R(A...)> {
public:
    NativeFunction() = default;
    explicit NativeFunction(R (*fn)(A...)) : fn_(fn) {}
    explicit operator bool() const { return fn_ != nullptr; }
    R operator()(A... a) const {
        if (!fn_) throw std::runtime_error("Null Function Pointer");
        return fn_(a...);
    }
    R (*get() const)(A...) { return fn_; }

private:
    R (*fn_)(A...) = nullptr;
};

class Libs {
public:
    // Library name -> the candidate under which its first lookup succeeded;
    // null until the first lookup.
    static std::optional<std::map<std::string, std::string>> __moduleNames;

    // The lookup every class uses (library "kiln" throughout): the entry, or
    // null when the first lookup of a library finds nothing. A later lookup of
    // an unregistered name raises ModuleLoadError.
    static const native::NativeEntry* load(const std::string& library, const std::string& name, int argument_count);
    static const native::NativeEntry* tryLoad(const std::string& candidate, const std::string& library,
                                              const std::string& name, int argument_count);
    // Prints the message and a line break when KILN_LOAD_DEBUG is set.
    static void loaderTrace(const std::string& message);
    // The development root of a library; always empty in this build.
    static std::string findDevLib(const std::string& library);
    static std::string get_system_name();

    // The typed lookup: the function, or a null one when not found. An entry
    // registered with another signature is an error, never a call through the
    // wrong type.
    template <class Sig>
    static NativeFunction<Sig> load_as(const std::string& library, const std::string& name, int argument_count) {
        const native::NativeEntry* e = load(library, name, argument_count);
        if (!e) return NativeFunction<Sig>();
        if (e->signature != typeid(Sig*))
            throw std::runtime_error("native function " + e->name + " was registered with another signature");
        return NativeFunction<Sig>(reinterpret_cast<Sig*>(e->fn));
    }

    // Forgets every recorded library (tests only).
    static void reset() { __moduleNames.reset(); }

private:
    static const native::NativeEntry* runtime_lookup(const std::string& candidate, const std::string& name,
                                                     int argument_count);
};

// The text form of a lookup result.
std::string native_text(const native::NativeEntry* entry);

}  // namespace kiln::api
