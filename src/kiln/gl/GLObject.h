#pragma once
// Handles on OpenGL objects: the name OpenGL gave the object and a flag set
// when the binding deleted it (the id then reads -1). One class a kind of
// object; a handle type is a shared pointer to it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "base/Object.h"

namespace kiln::modules::opengl::native {

class GLObject : public base::Object {
    BASE_REFLECTED(GLObject)
public:
    explicit GLObject(int object_id) : id(object_id) {}

    int id;
    // Written only through set_invalidated.
    bool get_invalidated() const { return invalidated_; }
    // Sets the id to -1 whatever the value, then the flag; returns the value.
    bool set_invalidated(bool value) {
        id = -1;
        invalidated_ = value;
        return value;
    }
    int get_id() const { return id; }

    int toInt() const { return id; }
    base::Dynamic toDynamic() const { return id; }
    std::optional<int> toNullInt() const { return id; }

    virtual std::string toString() const { return text("GLObject"); }

protected:
    std::string text(const char* kind) const { return std::string(kind) + "(" + std::to_string(id) + ")"; }

private:
    bool invalidated_ = false;
};

// The conversions every handle kind offers.
template <class Self>
class GLObjectOf : public GLObject {
public:
    using GLObject::GLObject;
    static std::shared_ptr<Self> fromInt(int object_id) { return std::make_shared<Self>(object_id); }
    // The value read as a number and truncated toward zero; nothing gives id 0.
    static std::shared_ptr<Self> fromDynamic(const base::Dynamic& value) {
        return fromInt(value.is_number() ? base::to_int(value.as_float()) : 0);
    }
};

class GLSO final : public GLObjectOf<GLSO> {
    BASE_REFLECTED(GLSO)
public:
    using GLObjectOf::GLObjectOf;
    std::string toString() const override { return text("GLShader"); }
};

class GLTO final : public GLObjectOf<GLTO> {
    BASE_REFLECTED(GLTO)
public:
    using GLObjectOf::GLObjectOf;
    std::string toString() const override { return text("GLTexture"); }
};

class GLRBO final : public GLObjectOf<GLRBO> {
    BASE_REFLECTED(GLRBO)
public:
    using GLObjectOf::GLObjectOf;
    std::string toString() const override { return text("GLRenderbuffer"); }
};

class GLFBO final : public GLObjectOf<GLFBO> {
    BASE_REFLECTED(GLFBO)
public:
    using GLObjectOf::GLObjectOf;
    std::string toString() const override { return text("GLFramebuffer"); }
};

class GLBO final : public GLObjectOf<GLBO> {
    BASE_REFLECTED(GLBO)
public:
    using GLObjectOf::GLObjectOf;
    std::string toString() const override { return text("GLBuffer"); }
};

using GLShader = std::shared_ptr<GLSO>;
using GLTexture = std::shared_ptr<GLTO>;
using GLRenderbuffer = std::shared_ptr<GLRBO>;
using GLFramebuffer = std::shared_ptr<GLFBO>;
using GLBuffer = std::shared_ptr<GLBO>;

class GLPO final : public GLObjectOf<GLPO> {
    BASE_REFLECTED(GLPO)
public:
    using GLObjectOf::GLObjectOf;
    // The shaders attached through the binding, in order, never pruned.
    std::vector<GLShader> shaders;
    std::string toString() const override { return text("GLProgram"); }
};

using GLProgram = std::shared_ptr<GLPO>;

}  // namespace kiln::modules::opengl::native
