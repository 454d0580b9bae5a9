#pragma once
// A visual that draws a rectangle of a texture: its geometry is the quad the
// visual makes, and the sprite adds the part of the texture shown (`uv`, in
// texture pixels), mirroring, centring of its origin and two point tests.
//
// Options read besides the visual's: centered, flipx, flipy (true when they
// convert to a nonzero integer) and, once the quad exists and only with a
// texture, uv (a rectangle, held by reference). Without `uv` the sprite shows
// the whole texture; a render texture is shown flipped vertically.
//
// The `uv` rectangle is listened to (weakly), so a change of one of its fields
// reaches the quad; the size vector likewise resizes the quad and, on a
// centred sprite without an `origin` option, moves the origin to its centre.
//
// Made with `Entity::create<Sprite>(options)`; a subclass extends `build`.

#include <memory>

#include "prism/Rectangle.h"
#include "zoro/Visual.h"

namespace prism::geometry {
class QuadGeometry;
}

namespace zoro {

class Sprite : public Visual {
    BASE_REFLECTED(Sprite)
public:
    // Throws "Sprite needs not-null options at the moment" when the options
    // are absent or null.
    explicit Sprite(base::Dynamic options);
    ~Sprite() override;

    // Whether p (world coordinates) lies inside the quad as drawn: rotation,
    // scale, origin and parents count. False without a geometry.
    bool point_inside(const prism::Vector& p) const;
    // The axis-aligned box of `size` times `scale` around `pos` (its centre
    // when centred, else its top-left corner), edges included; p is in the
    // space of `pos`. Rotation, the actual origin and parents are ignored.
    bool point_inside_AABB(const prism::Vector& p) const;
    // Shows the pixel rectangle r (when there is a quad) and listens to it.
    std::shared_ptr<prism::Rectangle> set_uv(std::shared_ptr<prism::Rectangle> r);
    // Nothing happens when the flag does not change.
    bool set_flipy(bool v);
    bool set_flipx(bool v);
    // With a size, puts the origin at its centre (true) or top-left corner
    // (false), also over an `origin` option.
    bool set_centered(bool c);
    // The uv rectangle's listener: runs the current uv through `set_uv`.
    void _uv_change(double value);

    bool get_centered() const { return centered_; }
    bool get_flipx() const { return flipx_; }
    bool get_flipy() const { return flipy_; }
    const std::shared_ptr<prism::Rectangle>& get_uv() const { return uv_; }
    // The geometry when it is a quad, else null.
    const std::shared_ptr<prism::geometry::QuadGeometry>& get_geometry_quad() const { return geometry_quad_; }

    // As the visual's: the sprite's size setter does nothing with the
    // visual's empty size (there is no quad yet), so it counts as the visual's.
    template <class T>
    void learn_class() {
        own_size_setter_ = std::is_same_v<decltype(&T::set_size), decltype(&Sprite::set_size)>;
    }

    void on_geometry_created() override;
    GeometryPtr set_geometry(GeometryPtr g) override;
    // Resizes the quad and (centred, no `origin` option) re-centres the
    // origin, then stores and listens as the visual does.
    std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v) override;

protected:
    void build() override;

private:
    // Stores r as `uv` and listens to it, without touching the quad.
    void keep_uv(std::shared_ptr<prism::Rectangle> r);

private:
    bool centered_ = true;
    bool flipx_ = false;
    bool flipy_ = false;
    std::shared_ptr<prism::Rectangle> uv_;
    // The uv rectangle's listener, made once and put on every rectangle the
    // sprite shows, in `uv_room_` as the visual makes its size listener.
    prism::Listener uv_listener_;
    static void uv_change_of(Sprite& s);
    prism::Listener::RoomOne<Sprite, &Sprite::uv_change_of> uv_room_;
    std::shared_ptr<prism::geometry::QuadGeometry> geometry_quad_;
};

}  // namespace zoro
