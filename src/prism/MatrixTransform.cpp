/*
 * Builds the reflection table of the decomposition record on the first call and returns that same
 * table afterwards; the three shared pointers are listed as plain fields.
 */
#include "prism/MatrixTransform.h"

#include "prism/Quaternion.h"
#include "prism/Vector.h"

namespace prism {

const base::Reflection& MatrixTransform::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("MatrixTransform", &base::Object::static_reflection());
        r.field("pos", &MatrixTransform::pos)
            .field("rotation", &MatrixTransform::rotation)
            .field("scale", &MatrixTransform::scale);
        return r;
    }();
    return r;
}

}  // namespace prism
