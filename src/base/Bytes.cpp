/*
 * Builds the byte buffer's reflection once, on first use, with its length as property.
 */
#include "base/Bytes.h"

namespace base {

const Reflection& Bytes::static_reflection() {
    static const Reflection r = [] {
        Reflection r("Bytes", &Object::static_reflection());
        r.property("length", &Bytes::length);
        return r;
    }();
    return r;
}

}  // namespace base
