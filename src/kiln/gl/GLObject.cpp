/*
 * Builds the reflection records of the OpenGL handle classes, with GLObject's record as the parent
 * of each specific kind.
 */
#include "kiln/gl/GLObject.h"

namespace kiln::modules::opengl::native {

const base::Reflection& GLObject::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("GLObject", &base::Object::static_reflection());
        // invalidated goes through its accessors, so writing it by reflection also resets the id
        // to -1, as a direct call does.
        r.field("id", &GLObject::id).property("invalidated", &GLObject::get_invalidated, &GLObject::set_invalidated);
        return r;
    }();
    return r;
}

// #Class makes the C++ class name the reflected name, so renaming a class changes both.
#define KILN_GL_OBJECT_REFLECTION(Class)                                         \
    const base::Reflection& Class::static_reflection() {                         \
        static const base::Reflection r(#Class, &GLObject::static_reflection()); \
        return r;                                                                \
    }
KILN_GL_OBJECT_REFLECTION(GLSO)
KILN_GL_OBJECT_REFLECTION(GLTO)
KILN_GL_OBJECT_REFLECTION(GLRBO)
KILN_GL_OBJECT_REFLECTION(GLFBO)
KILN_GL_OBJECT_REFLECTION(GLBO)
KILN_GL_OBJECT_REFLECTION(GLPO)
#undef KILN_GL_OBJECT_REFLECTION

}  // namespace kiln::modules::opengl::native
