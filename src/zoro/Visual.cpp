/*
 * Gives an entity something to draw and relays its render settings to it. The constructor just
 * checks the options; construct later runs build once, which fills the fields from the options and
 * then adopts a given geometry or makes a quad. Setters store their value with or without a
 * geometry, and set_geometry hands the stored colour, group, depth and visibility to one that
 * arrives later. The geometry's transform hangs under the entity's, which is how it follows moves
 * and rotation.
 */
#include "zoro/Visual.h"

#include <stdexcept>
#include <utility>

#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/Options.h"
#include "zoro/Zoro.h"

namespace zoro {

using base::Dynamic;

namespace {

Dynamic required_visual_options(Dynamic options) {
    if (options.is_nothing()) throw std::runtime_error("Visual needs not-null options at the moment");
    return options;
}

}  // namespace

const base::Reflection& Visual::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Visual", &Entity::static_reflection());
        r.property("size", &Visual::get_size, &Visual::set_size)
            .property("geometry", &Visual::get_geometry, &Visual::set_geometry)
            .property("locked", &Visual::get_locked, &Visual::set_locked)
            .property("texture", &Visual::get_texture, &Visual::set_texture)
            .property("shader", &Visual::get_shader, &Visual::set_shader)
            .property("color", &Visual::get_color, &Visual::set_color)
            .property("visible", &Visual::get_visible, &Visual::set_visible)
            .property("depth", &Visual::get_depth, &Visual::set_depth)
            .property("group", &Visual::get_group, &Visual::set_group)
            .property("clip_rect", &Visual::get_clip_rect, &Visual::set_clip_rect)
            .property("radians", &Visual::get_radians, &Visual::set_radians)
            .property("rotation_z", &Visual::get_rotation_z, &Visual::set_rotation_z);
        return r;
    }();
    return r;
}

Visual::Visual(Dynamic options) : Entity(required_visual_options(std::move(options))) {}

// A shared size vector can outlive this visual while still holding its listener, so the link is
// cut before the members go.
Visual::~Visual() { size_listener_.cut(); }

// Building waits for this call because build is virtual: run from the constructor, it would miss a
// subclass's override. The flag goes up before build, so a repeated or nested call does not build
// twice.
void Visual::construct() {
    Entity::construct();
    if (built_) return;
    built_ = true;
    build();
}

// The fields are filled first and the geometry made last, so that a new quad can take them all at
// once. An override that wants its own geometry adopted must put it into the options before
// calling this, as Text does.
void Visual::build() {
    // The white is only the default: a colour given replaces it before
    // anything could see it, so it is not made then.
    if (!options::present(options, "color")) set_color(std::make_shared<prism::Color>(1, 1, 1, 1));
    // The empty size is replaced below before any setter in between reads
    // it; only a size setter of another class could see it, so for this
    // class's own it is not made.
    if (!own_size_setter_) set_size(std::make_shared<prism::Vector>(0, 0, 0, 0));
    // Must come before the size is chosen, since the fallback there reads texture_.
    if (options::present(options, "texture")) set_texture(options.get("texture").as<prism::Texture>());
    if (options::present(options, "shader")) set_shader(options.get("shader").as<prism::Shader>());
    if (options::present(options, "color")) set_color(options.get("color").as<prism::Color>());
    if (options::present(options, "depth")) set_depth(options.get("depth").as_float());
    if (options::present(options, "group")) set_group(base::to_int(options.get("group").as_float()));
    if (options::present(options, "visible")) set_visible(options::truthy(options.get("visible")));
    // A given size wins, then the texture's own: a texture of 128 by 32 makes a visual of 128 by
    // 32. With neither, it is 64 by 64.
    if (options::present(options, "size")) {
        set_size(options.get("size").as<prism::Vector>());
    } else if (texture_) {
        set_size(std::make_shared<prism::Vector>(texture_->width, texture_->height));
    } else {
        set_size(std::make_shared<prism::Vector>(64, 64));
    }
    _create_geometry();
}

void Visual::_create_geometry() {
    // An entity named "hero" gets a geometry called "hero.visual"; an adopted geometry is renamed
    // the same way below.
    const std::string id = get_name() + ".visual";
    if (options::present(options, "geometry")) {
        set_geometry(options.get("geometry").as<prism::geometry::Geometry>());
    } else if (!options::flag(options, "no_geometry")) {
        // While this is set, set_geometry skips pushing colour, group, depth and visibility,
        // because the quad's settings already carry them.
        creating_geometry_ = true;
        std::shared_ptr<prism::Batcher> batcher;
        if (!options::flag(options, "no_batcher_add")) {
            if (options::present(options, "batcher"))
                batcher = options.get("batcher").as<prism::Batcher>();
            else if (Zoro::renderer)
                batcher = Zoro::renderer->batcher;
        }
        // The quad's settings as its options record would give them, filled
        // in directly: no record is built to be read once.
        prism::geometry::QuadGeometry::QuadSettings quad_settings{
            {}, {}, {}, prism::Rectangle(0, 0, size_ ? size_->x : 0.0, size_ ? size_->y : 0.0), {}, {}};
        auto& made = quad_settings.geometry;
        made.id = id;
        made.texture = texture_;
        made.color = color_;
        made.shader = shader_;
        made.batcher = batcher;
        // Given only as a number; the quad keeps its own otherwise.
        if (const Dynamic depth = options.get("depth"); depth.is_number())
            made.depth = depth.as_float();
        else if (depth.is_nothing())
            made.depth = 0.0;
        // The same three cases as for depth: the number 3 gives group 3, an absent key gives 0,
        // and a value of another kind leaves the setting unfilled.
        if (const Dynamic group = options.get("group"); group.is_number())
            made.group = base::to_int(group.as_float());
        else if (group.is_nothing())
            made.group = 0;
        const bool visible = options::present(options, "visible") ? options::truthy(options.get("visible")) : visible_;
        made.visible = visible;
        quad_settings.visible = visible;
        auto quad = prism::geometry::QuadGeometry::make(quad_settings);
        set_geometry(quad);
        // Lowered before the hook runs, so a hook that swaps in another geometry gets the full
        // push of settings. The hook is called for a quad made here, not for an adopted geometry.
        creating_geometry_ = false;
        on_geometry_created();
    }
    if (geometry_) {
        geometry_->id = id;
        geometry_->transform.id_from_geometry();
    }
    // Applied after build has set the size, so the given origin has the last word if a size setter
    // placed one of its own.
    if (options::present(options, "origin")) {
        has_custom_origin_ = true;
        set_origin(options.get("origin").as<prism::Vector>());
    }
    if (options::present(options, "rotation_z")) set_rotation_z(options.get("rotation_z").as_float());
}

// ---------------------------------------------------------------------------
// Render properties

bool Visual::set_visible(bool v) {
    visible_ = v;
    if (geometry_) geometry_->set_visible(v);
    return visible_;
}

double Visual::set_depth(double d) {
    if (geometry_) geometry_->set_depth(d);
    return depth_ = d;
}

int Visual::set_group(int g) {
    if (geometry_) geometry_->set_group(g);
    return group_ = g;
}

std::shared_ptr<prism::Color> Visual::set_color(std::shared_ptr<prism::Color> c) {
    // A geometry's vertices must keep a colour: drawing reads it.
    if (color_ && geometry_ && c) geometry_->set_color(c);
    // A null is stored here too, so the getter answers null while the geometry keeps its last
    // colour.
    color_ = std::move(c);
    return color_;
}

std::shared_ptr<prism::Texture> Visual::set_texture(std::shared_ptr<prism::Texture> t) {
    // A new texture object re-files the geometry in its batchers.
    if (geometry_ && geometry_->get_texture() != t) geometry_->set_texture(t);
    texture_ = std::move(t);
    return texture_;
}

std::shared_ptr<prism::Shader> Visual::set_shader(std::shared_ptr<prism::Shader> s) {
    if (geometry_ && geometry_->get_shader() != s) geometry_->set_shader(s);
    shader_ = std::move(s);
    return shader_;
}

Visual::GeometryPtr Visual::set_geometry(GeometryPtr g) {
    // Without this return, setting the same geometry again would drop the very one that is to be
    // kept.
    if (g == geometry_) return geometry_;
    if (geometry_) geometry_->drop();
    geometry_ = std::move(g);
    if (geometry_) {
        // The parent is set even for a quad being created, as its settings carry no transform.
        geometry_->transform.set_parent(get_transform());
        if (!creating_geometry_) {
            if (color_) geometry_->set_color(color_);
            geometry_->set_group(group_);
            geometry_->set_depth(depth_);
            geometry_->set_visible(visible_);
        }
    }
    return geometry_;
}

// Keeps the caller's vector itself, not a copy, so later edits of its fields count as size
// changes. The listener is made at the first non-null size and reused for later vectors; a null is
// stored without listening.
std::shared_ptr<prism::Vector> Visual::set_size(std::shared_ptr<prism::Vector> v) {
    size_ = std::move(v);
    if (size_) {
        if (!size_listener_) {
            // The vector may be shared and outlive this visual. A visual that
            // no shared pointer owns has no block to keep, and its listener
            // never had anyone to call.
            if (const std::weak_ptr<base::Object> self = weak_from_this(); !self.expired())
                prism::Listener::bound_in<&Visual::size_change_of>(size_room_, this, self, size_listener_);
            else
                size_listener_ = [](double) {};
        }
        prism::Vector::Listen(*size_, size_listener_);
    }
    return size_;
}

// Running the whole setter again makes an edited field take the same path as a newly assigned
// vector.
void Visual::_size_change(double) { set_size(size_); }

void Visual::size_change_of(Visual& v) {
    // Held while it runs: the change may drop every other owner.
    if (const auto alive = v.weak_from_this().lock()) static_cast<Visual&>(*alive)._size_change(0);
}

bool Visual::set_locked(bool v) {
    if (geometry_) geometry_->set_locked(v);
    return locked_ = v;
}

// The geometry is given the pointer before it is moved into the field; the other way round it
// would receive null.
std::shared_ptr<prism::Rectangle> Visual::set_clip_rect(std::shared_ptr<prism::Rectangle> r) {
    if (geometry_) geometry_->set_clip_rect(r);
    clip_rect_ = std::move(r);
    return clip_rect_;
}

// ---------------------------------------------------------------------------
// Rotation

double Visual::get_rotation_z() const { return get_radians() * prism::Vector::TO_DEGREES; }

// Answers the degrees it was given, while the getter converts back from radians and may differ in
// the last digits.
double Visual::set_rotation_z(double degrees) {
    set_radians(degrees * prism::Vector::TO_RADIANS);
    return degrees;
}

// Allocated at the first rotation, so a visual that never turns carries one null pointer. The
// const readers use the shared unrotated value instead and allocate nothing.
Visual::Rotation& Visual::rotation() {
    if (!rotation_) rotation_ = std::make_unique<Rotation>();
    return *rotation_;
}

const Visual::Rotation& Visual::unrotated() {
    static const Rotation none;
    return none;
}

const prism::Vector& Visual::rotation_euler() const { return (rotation_ ? *rotation_ : unrotated()).euler; }

const prism::Quaternion& Visual::rotation_quat() const { return (rotation_ ? *rotation_ : unrotated()).quat; }

// The quaternion is derived from the Euler angles, so those are set first. The angle is stored as
// given: 7.0 stays 7.0, although the quaternion describes the same orientation as a turn of about
// 0.717.
double Visual::set_radians(double r) {
    Rotation& at = rotation();
    at.euler.set_z(r);
    at.quat.setFromEuler(at.euler);
    // The entity gets a clone, so that it and the cached quaternion can change independently.
    set_rotation(std::make_shared<prism::Quaternion>(at.quat.clone()));
    return radians_ = r;
}

// The opposite direction to set_radians: the cached angles and quaternion follow a rotation set on
// the transform. A null reaches the base but leaves the cache as it was.
void Visual::set_rotation_from_transform(const std::shared_ptr<prism::Quaternion>& q) {
    Entity::set_rotation_from_transform(q);
    if (!q) return;
    Rotation& at = rotation();
    at.euler.setEulerFromQuaternion(*q);
    at.quat.copy(*q);
}

void Visual::set_parent_from_transform(const std::shared_ptr<prism::Transform>& t) {
    Entity::set_parent_from_transform(t);
    // The geometry hangs under the entity's own transform, not under t, and is attached to it
    // again after the change of parent.
    if (geometry_) geometry_->transform.set_parent(get_transform());
}

// ---------------------------------------------------------------------------
// Lifecycle

void Visual::ondestroy() {
    if (geometry_ && geometry_->added) geometry_->drop(true);
    set_geometry(nullptr);
    // Comes after the geometry is released, so set_texture finds none and clears just the field.
    set_texture(nullptr);
}

}  // namespace zoro
