#pragma once
// An entity that owns one drawable geometry and keeps it in step with itself:
// the geometry's transform is a child of the entity's transform, and the render
// properties (texture, shader, colour, depth, group, visibility, lock, clip
// rectangle) are forwarded to the geometry whenever they change. The visual
// never draws: its geometry sits in a batcher.
//
// By default the visual makes a textured quad of its size, adds it to the
// renderer's default batcher and calls `on_geometry_created`, where subclasses
// finish their set-up. The options can hand a finished geometry in
// (`geometry`) or ask for none (`no_geometry`), to install one later.
//
// Construction is two-phase, through `Entity::create<T>(options)`: the
// constructor only checks the options and builds the entity; `construct` then
// joins the scene and runs `build`, whose virtual setters and hooks reach the
// overrides of the actual class. A subclass extends `build` (running its
// base's first or around it), never the constructor.
//
// Options read (present = held and not null): texture, shader, color, depth,
// group, visible, size, geometry, no_geometry, no_batcher_add, batcher,
// origin, rotation_z; the entity reads the rest (name, pos, scene, ...).
//
// Ownership: the geometry is owned; size, colour, texture, shader, clip
// rectangle and a given origin are shared with their givers. The size vector
// is listened to (its listener holds the visual weakly), so a change of one
// of its components runs `set_size` again.

#include <memory>
#include <type_traits>

#include "prism/Quaternion.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"

namespace prism {
class Color;
class Rectangle;
class Shader;
class Texture;
}  // namespace prism
namespace prism::geometry {
class Geometry;
}

namespace zoro {

class Visual : public Entity {
    BASE_REFLECTED(Visual)
public:
    using GeometryPtr = std::shared_ptr<prism::geometry::Geometry>;

    // Throws "Visual needs not-null options at the moment" when the options
    // are absent or null, before the entity is built.
    explicit Visual(base::Dynamic options);
    ~Visual() override;

    // Joins the scene, then builds the visual once.
    void construct() override;

    // ---- hooks ----
    void _create_geometry();
    // Called once, right after `_create_geometry` installed the quad it made
    // (not for a given geometry); empty here.
    virtual void on_geometry_created() {}

    // ---- render properties: each stores, forwards to the geometry when
    // there is one, and returns what it stored ----
    bool set_visible(bool v);
    double set_depth(double d);
    int set_group(int g);
    // Forwarded only while the visual had a colour, and never a null one.
    std::shared_ptr<prism::Color> set_color(std::shared_ptr<prism::Color> c);
    // Forwarded only when it is another object than the geometry's.
    std::shared_ptr<prism::Texture> set_texture(std::shared_ptr<prism::Texture> t);
    std::shared_ptr<prism::Shader> set_shader(std::shared_ptr<prism::Shader> s);
    // Drops the old geometry, parents the new one's transform to the entity's
    // and (outside `_create_geometry`) pushes colour, group, depth and
    // visibility into it. Returns the current geometry.
    virtual GeometryPtr set_geometry(GeometryPtr g);
    // Stores v and becomes the listener of its x, y and z, replacing theirs.
    virtual std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v);
    double get_rotation_z() const;
    double set_rotation_z(double degrees);
    // Rotates the entity about z; rotations set through the entity's
    // `rotation` leave `radians` as it was.
    double set_radians(double r);
    double get_radians() const { return radians_; }
    bool set_locked(bool v);
    std::shared_ptr<prism::Rectangle> set_clip_rect(std::shared_ptr<prism::Rectangle> r);
    // The size vector's listener: runs the current size through `set_size`.
    void _size_change(double value);

    const std::shared_ptr<prism::Vector>& get_size() const { return size_; }
    const GeometryPtr& get_geometry() const { return geometry_; }
    bool get_locked() const { return locked_; }
    const std::shared_ptr<prism::Texture>& get_texture() const { return texture_; }
    const std::shared_ptr<prism::Shader>& get_shader() const { return shader_; }
    const std::shared_ptr<prism::Color>& get_color() const { return color_; }
    bool get_visible() const { return visible_; }
    double get_depth() const { return depth_; }
    int get_group() const { return group_; }
    const std::shared_ptr<prism::Rectangle>& get_clip_rect() const { return clip_rect_; }
    // True once the options gave `origin`.
    bool has_custom_origin() const { return has_custom_origin_; }
    // True only while `_create_geometry` installs the quad it made.
    bool creating_geometry() const { return creating_geometry_; }
    // The Euler angles (radians, x y z) and quaternion of the entity's rotation.
    const prism::Vector& rotation_euler() const;
    const prism::Quaternion& rotation_quat() const;

    // ---- entity overrides ----
    void ondestroy() override;
    void set_rotation_from_transform(const std::shared_ptr<prism::Quaternion>& q) override;
    void set_parent_from_transform(const std::shared_ptr<prism::Transform>& t) override;

    // Told by `Entity::create` the class made: whether its size setter is
    // this class's own.
    template <class T>
    void learn_class() {
        own_size_setter_ = std::is_same_v<decltype(&T::set_size), decltype(&Visual::set_size)>;
    }

protected:
    // The constructor's work once the object's full type is in force.
    virtual void build();

private:
    std::shared_ptr<prism::Vector> size_;
    GeometryPtr geometry_;
    std::shared_ptr<prism::Texture> texture_;
    std::shared_ptr<prism::Shader> shader_;
    std::shared_ptr<prism::Color> color_;
    double depth_ = 0;
    std::shared_ptr<prism::Rectangle> clip_rect_;
    double radians_ = 0;
    // The rotation as angles and quaternion, made when the visual is first
    // rotated: most visuals never are, and the pair is over 300 bytes.
    struct Rotation {
        prism::Vector euler{0, 0, 0, 0};
        prism::Quaternion quat{0, 0, 0, 1};
    };
    std::unique_ptr<Rotation> rotation_;
    Rotation& rotation();
    // What an unrotated visual's angles and quaternion read.
    static const Rotation& unrotated();
    // The size vector's listener, made once and put on every size vector
    // this visual is given: a new size costs no allocation. It is made in
    // `size_room_`, inside the visual's own block, which it keeps (weakly)
    // while any vector holds it; from the visual's end on it calls nothing.
    prism::Listener size_listener_;
    static void size_change_of(Visual& v);
    prism::Listener::RoomOne<Visual, &Visual::size_change_of> size_room_;
    // The small fields together, in one word with the flag above.
    int group_ = 0;
    bool locked_ = false;
    bool visible_ = true;
    bool has_custom_origin_ = false;
    bool creating_geometry_ = false;
    bool built_ = false;

protected:
    // True when the class's size setter does nothing with the empty size the
    // visual starts from that anyone could see: only its own and the ones
    // that say so (`Entity::create` tells through `learn_class`).
    bool own_size_setter_ = false;
};

}  // namespace zoro
