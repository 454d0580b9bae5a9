#pragma once
// The common base class. Every object exposes its fields and properties by name
// through one static table per class (`Reflection`), chained to the table of its
// parent class. The tween engine, the inspector views and JSON printing reach
// objects through this and nothing else.
//
// A class opts in with BASE_REFLECTED(Class) in its body and defines
// `Class::static_reflection()` in its source file:
//
//   const base::Reflection& Vector::static_reflection() {
//       static const base::Reflection r = [] {
//           base::Reflection r("Vector", &base::Object::static_reflection());
//           r.field("x", &Vector::x).property("length", &Vector::get_length, &Vector::set_length);
//           return r;
//       }();
//       return r;
//   }
//
// A derived class that registers a name its parent already has overrides it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Dynamic.h"

namespace base {

class Object;

class Reflection {
public:
    using Getter = std::function<Dynamic(const Object&)>;
    using Setter = std::function<void(Object&, const Dynamic&)>;

    struct Member {
        std::string name;
        Getter get;
        Setter set;  // empty for read-only members
    };

    explicit Reflection(std::string class_name, const Reflection* parent = nullptr)
        : name_(std::move(class_name)), parent_(parent) {}

    const std::string& name() const { return name_; }
    const Reflection* parent() const { return parent_; }

    // A data member read and written directly.
    template <class C, class T>
    Reflection& field(std::string name, T C::*member) {
        using V = std::remove_cv_t<T>;
        Member m{std::move(name),
                 [member](const Object& o) { return DynamicTraits<V>::to(static_cast<const C&>(o).*member); },
                 {}};
        if constexpr (!std::is_const_v<T>) {
            m.set = [member](Object& o, const Dynamic& v) { static_cast<C&>(o).*member = DynamicTraits<V>::from(v); };
        }
        return add(std::move(m));
    }

    // A property behind a getter and an optional setter (member functions; the
    // setter may return anything, which is ignored).
    template <class C, class G>
    Reflection& property(std::string name, G (C::*getter)() const) {
        using V = std::remove_cvref_t<G>;
        return add(
            Member{std::move(name),
                   [getter](const Object& o) { return DynamicTraits<V>::to((static_cast<const C&>(o).*getter)()); },
                   {}});
    }
    template <class C, class G, class R, class A>
    Reflection& property(std::string name, G (C::*getter)() const, R (C::*setter)(A)) {
        using V = std::remove_cvref_t<G>;
        using In = std::remove_cvref_t<A>;
        return add(Member{
            std::move(name),
            [getter](const Object& o) { return DynamicTraits<V>::to((static_cast<const C&>(o).*getter)()); },
            [setter](Object& o, const Dynamic& v) { (static_cast<C&>(o).*setter)(DynamicTraits<In>::from(v)); }});
    }

    // A member made of arbitrary accessors, for anything the forms above cannot say.
    Reflection& custom(std::string name, Getter get, Setter set = {}) {
        return add(Member{std::move(name), std::move(get), std::move(set)});
    }

    // The member of that name in this class or the nearest ancestor, or null.
    const Member* find(std::string_view name) const;
    // Every member name, ancestors' first, each once.
    std::vector<std::string> names() const;

private:
    Reflection& add(Member m);

    std::string name_;
    const Reflection* parent_;
    std::vector<Member> members_;
};

#define BASE_REFLECTED(Class)                             \
public:                                                   \
    static const ::base::Reflection& static_reflection(); \
    const ::base::Reflection& reflection() const override { return static_reflection(); }

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    static const Reflection& static_reflection();
    virtual const Reflection& reflection() const { return static_reflection(); }

    const std::string& class_name() const { return reflection().name(); }

    bool has_field(std::string_view name) const { return reflection().find(name) != nullptr; }
    // The member's value; absent when the class has no such member.
    Dynamic get_field(std::string_view name) const;
    // Writes a member. Returns false when the class has no such member or it is
    // read-only; a value of the wrong type throws from the conversion.
    bool set_field(std::string_view name, const Dynamic& value);
    bool is_writable(std::string_view name) const;
    std::vector<std::string> field_names() const { return reflection().names(); }

    // The fields as a string-keyed map (what printing an object as JSON uses).
    Map to_map() const;
};

}  // namespace base
