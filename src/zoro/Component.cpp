/*
 * Lets a component act on the entity it is attached to as if the entity's components and transform
 * were its own. Calls go through `attached`, which turns the weak back reference into a strong one
 * or throws, and then on to the entity or its transform. `set_entity` is the one place that writes
 * that reference, so it has to run before the forwarding calls can work.
 */
#include "zoro/Component.h"

#include <stdexcept>

#include "prism/Quaternion.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"

namespace zoro {

using base::Dynamic;

namespace {
// Options that are not a map count as having no name, so they too end in a fresh id instead of an
// error.
std::string name_from(const Dynamic& options) {
    const Dynamic name = options.is_map() ? options.get("name") : Dynamic();
    std::string text = name.is_nothing() ? std::string() : name.to_string();
    return text.empty() ? unique_id() : text;
}
}  // namespace

const base::Reflection& Component::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Component", &ID::static_reflection());
        // The transform values are registered through their accessors, so reading or writing `pos`
        // by name also reaches the entity and throws on a detached component. `transform` is the
        // plain member, which stays readable at any time.
        r.property("entity", &Component::get_entity, &Component::set_entity)
            .field("transform", &Component::transform)
            .property("pos", &Component::get_pos, &Component::set_pos)
            .property("rotation", &Component::get_rotation, &Component::set_rotation)
            .property("scale", &Component::get_scale, &Component::set_scale)
            .property("origin", &Component::get_origin, &Component::set_origin);
        return r;
    }();
    return r;
}

Component::Component(const Dynamic& options) : ID(name_from(options)) {}

std::shared_ptr<Entity> Component::attached() const {
    // A destroyed entity leaves the weak reference empty, so it is reported just like one that was
    // never set. The strong pointer returned keeps the entity alive while the caller uses it.
    std::shared_ptr<Entity> e = entity_.lock();
    if (!e) throw std::logic_error("component " + name + " is not attached to an entity");
    return e;
}

std::shared_ptr<Component> Component::add(const std::shared_ptr<Component>& component) {
    return attached()->add(component);
}
bool Component::remove(const std::string& n) { return attached()->remove(n); }
std::shared_ptr<Component> Component::get(const std::string& n, bool in_children) const {
    return attached()->get(n, in_children);
}
std::vector<std::shared_ptr<Component>> Component::get_any(const std::string& n, bool in_children,
                                                           bool first_only) const {
    return attached()->get_any(n, in_children, first_only);
}
bool Component::has(const std::string& n) const { return attached()->has(n); }

std::shared_ptr<Entity> Component::set_entity(const std::shared_ptr<Entity>& e) {
    // The detach step runs while `entity_` still names the old entity, and the attach step once it
    // names the new one. Null is accepted and leaves the component detached. Only the back
    // reference changes here; the entity's component set is not touched.
    _detach_entity();
    entity_ = e;
    _attach_entity();
    return e;
}

std::shared_ptr<prism::Vector> Component::set_pos(std::shared_ptr<prism::Vector> v) {
    const std::shared_ptr<prism::Transform> t = attached()->get_transform();
    t->set_pos(std::move(v));
    // The argument has been moved away, so the result is read back from the transform: the caller
    // gets what the transform now holds. The other setters follow the same pattern.
    return t->get_pos();
}
std::shared_ptr<prism::Vector> Component::get_pos() const { return attached()->get_transform()->get_pos(); }
std::shared_ptr<prism::Quaternion> Component::set_rotation(std::shared_ptr<prism::Quaternion> q) {
    const std::shared_ptr<prism::Transform> t = attached()->get_transform();
    t->set_rotation(std::move(q));
    return t->get_rotation();
}
std::shared_ptr<prism::Quaternion> Component::get_rotation() const {
    return attached()->get_transform()->get_rotation();
}
std::shared_ptr<prism::Vector> Component::set_scale(std::shared_ptr<prism::Vector> v) {
    const std::shared_ptr<prism::Transform> t = attached()->get_transform();
    t->set_scale(std::move(v));
    return t->get_scale();
}
std::shared_ptr<prism::Vector> Component::get_scale() const { return attached()->get_transform()->get_scale(); }
std::shared_ptr<prism::Vector> Component::set_origin(std::shared_ptr<prism::Vector> v) {
    const std::shared_ptr<prism::Transform> t = attached()->get_transform();
    t->set_origin(std::move(v));
    return t->get_origin();
}
std::shared_ptr<prism::Vector> Component::get_origin() const { return attached()->get_transform()->get_origin(); }
std::shared_ptr<prism::Transform> Component::set_transform(std::shared_ptr<prism::Transform> t) {
    // The entity is looked up once and held, so the write and the read back are sure to concern
    // the same entity.
    const std::shared_ptr<Entity> e = attached();
    e->set_transform(std::move(t));
    return e->get_transform();
}
std::shared_ptr<prism::Transform> Component::get_transform() const { return attached()->get_transform(); }

}  // namespace zoro
