/*
 * Passes a sprite's options and later property changes on to its quad geometry. Values set before
 * the quad exists are only remembered; `on_geometry_created` then writes them to it, and from
 * there on the flip, uv and size setters reach it directly. A change inside the uv rectangle comes
 * back through one listener, which runs `set_uv` again. While the geometry is not a quad,
 * `geometry_quad_` is null and the steps meant for a quad are skipped.
 */
#include "zoro/Sprite.h"

#include <stdexcept>
#include <utility>

#include "prism/Texture.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/GeometryHit.h"
#include "zoro/Options.h"
#include "zoro_support/resource/Resource.h"

namespace zoro {

using base::Dynamic;

namespace {

// Runs inside the base initializer, so absent options throw before the visual is constructed.
Dynamic required(Dynamic options) {
    if (options.is_nothing()) throw std::runtime_error("Sprite needs not-null options at the moment");
    return options;
}

}  // namespace

const base::Reflection& Sprite::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Sprite", &Visual::static_reflection());
        r.property("centered", &Sprite::get_centered, &Sprite::set_centered)
            .property("flipx", &Sprite::get_flipx, &Sprite::set_flipx)
            .property("flipy", &Sprite::get_flipy, &Sprite::set_flipy)
            .property("uv", &Sprite::get_uv, &Sprite::set_uv)
            .property("geometry_quad", &Sprite::get_geometry_quad);
        return r;
    }();
    return r;
}

Sprite::Sprite(Dynamic options) : Visual(required(std::move(options))) {}

// The rectangle can be held elsewhere and outlive the sprite, whose `uv_room_` the listener was
// bound in, so the listener is cut first.
Sprite::~Sprite() { uv_listener_.cut(); }

void Sprite::build() {
    // The flags are read before the visual builds, so that `on_geometry_created` finds the
    // requested values and not the defaults.
    if (options::present(options, "centered")) set_centered(options::truthy(options.get("centered")));
    if (options::present(options, "flipx")) set_flipx(options::truthy(options.get("flipx")));
    if (options::present(options, "flipy")) set_flipy(options::truthy(options.get("flipy")));
    Visual::build();
    // The empty rectangle a sprite starts from is made only when nothing
    // replaced it: a textured quad gets its own at once, and nothing in
    // between reads `uv`. Kept as the first one would have been, without
    // reaching the quad (it never reached one).
    if (!uv_) keep_uv(std::make_shared<prism::Rectangle>(0, 0, 0, 0));
}

void Sprite::on_geometry_created() {
    Visual::on_geometry_created();
    if (const auto& texture = get_texture()) {
        const auto given = options.get("uv").as<prism::Rectangle>();
        set_uv(given ? given : std::make_shared<prism::Rectangle>(0, 0, texture->width, texture->height));
        // This wins over the option: a `flipy` given as false still ends up true here.
        if (texture->resource_type == resource::ResourceType::render_texture) set_flipy(true);
    }
    set_centered(centered_);
    if (geometry_quad_) {
        // Written straight to the quad: with `flipx_` already true from the options,
        // `set_flipx(true)` would return early and never reach a new quad.
        geometry_quad_->set_flipx(flipx_);
        geometry_quad_->set_flipy(flipy_);
    }
}

Visual::GeometryPtr Sprite::set_geometry(GeometryPtr g) {
    // The cast comes before g is moved away.
    geometry_quad_ = std::dynamic_pointer_cast<prism::geometry::QuadGeometry>(g);
    return Visual::set_geometry(std::move(g));
}

std::shared_ptr<prism::Vector> Sprite::set_size(std::shared_ptr<prism::Vector> v) {
    if (geometry_quad_ && v) {
        geometry_quad_->resize(prism::Vector(v->x, v->y));
        // A new size of 64 by 32 moves the origin to (32, 16).
        if (!has_custom_origin() && centered_)
            set_origin(std::make_shared<prism::Vector>(v->x * 0.5, v->y * 0.5, v->z * 0.5, v->w));
    }
    return Visual::set_size(std::move(v));
}

std::shared_ptr<prism::Rectangle> Sprite::set_uv(std::shared_ptr<prism::Rectangle> r) {
    // A null r leaves the quad as it was, while `uv` itself becomes null.
    if (geometry_quad_ && r) geometry_quad_->uv(*r);
    keep_uv(std::move(r));
    return uv_;
}

void Sprite::keep_uv(std::shared_ptr<prism::Rectangle> r) {
    uv_ = std::move(r);
    if (!uv_) return;
    if (!uv_listener_) {
        // The rectangle may be shared and outlive this sprite (see the
        // visual's size listener).
        if (const std::weak_ptr<base::Object> self = weak_from_this(); !self.expired())
            prism::Listener::bound_in<&Sprite::uv_change_of>(uv_room_, this, self, uv_listener_);
        else
            uv_listener_ = [](double) {};
    }
    prism::Rectangle::listen(*uv_, uv_listener_);
}

void Sprite::_uv_change(double) { set_uv(uv_); }

void Sprite::uv_change_of(Sprite& s) {
    // The lock keeps the sprite alive during the update, and gives nothing once its last owner is
    // gone.
    if (const auto alive = s.weak_from_this().lock()) static_cast<Sprite&>(*alive)._uv_change(0);
}

bool Sprite::set_flipy(bool v) {
    if (v == flipy_) return flipy_;
    if (geometry_quad_) geometry_quad_->set_flipy(v);
    return flipy_ = v;
}

bool Sprite::set_flipx(bool v) {
    if (v == flipx_) return flipx_;
    if (geometry_quad_) geometry_quad_->set_flipx(v);
    return flipx_ = v;
}

bool Sprite::set_centered(bool c) {
    // An unchanged flag is not skipped here, so a repeated call recomputes the origin: a size of
    // 100 by 40 gives (50, 20) when c is true. Without a size only the flag is stored.
    if (const auto& size = get_size()) {
        set_origin(c ? std::make_shared<prism::Vector>(size->x * 0.5, size->y * 0.5)
                     : std::make_shared<prism::Vector>(0, 0));
    }
    return centered_ = c;
}

bool Sprite::point_inside(const prism::Vector& p) const {
    const auto& geometry = get_geometry();
    if (!geometry) return false;
    return zoro::point_in_geometry(p, *geometry);
}

bool Sprite::point_inside_AABB(const prism::Vector& p) const {
    const auto pos = get_pos();
    const auto& size = get_size();
    if (!pos || !size) return false;
    // With pos (100, 100), size 40 by 20 and scale (2, 1), w is 80 and h is 20, so a centred
    // sprite covers x from 60 to 140 and y from 90 to 110. A missing scale counts as 1.
    const auto scale = get_scale();
    const double w = size->x * (scale ? scale->x : 1);
    const double h = size->y * (scale ? scale->y : 1);
    double left = pos->x, top = pos->y, right = w + pos->x, bottom = h + pos->y;
    if (centered_) {
        left -= w * 0.5;
        top -= h * 0.5;
        right -= w * 0.5;
        bottom -= h * 0.5;
    }
    // Written as the four refusals, so a coordinate that is not a number
    // fails none of them.
    return !(left > p.x || top > p.y || p.x > right || p.y > bottom);
}

}  // namespace zoro
