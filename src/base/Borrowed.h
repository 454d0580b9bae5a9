#pragma once
// A pointer to an object held elsewhere (an owner, the engine core), as a
// reflected value: the object itself while something shares it, else null.
// Such members are read by name only; a shared value handed to a setter could
// not keep a pointer that owns nothing alive.

#include <memory>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace base {

template <class T>
Dynamic borrowed(const T* p) {
    if (!p) return nullptr;
    return Dynamic(std::const_pointer_cast<Object>(p->weak_from_this().lock()));
}

}  // namespace base
