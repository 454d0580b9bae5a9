#pragma once
// What the two hue models of a colour share: hue (degrees) and saturation,
// next to a third component of each model's own (lightness or value). A write
// of any of the three through its setter rewrites r, g and b; the models'
// `set`, text and tween are the same but for the third component's name.

#include <memory>
#include <optional>
#include <string>

#include "prism/Color.h"

namespace prism {

class HueColor : public Color {
    BASE_REFLECTED(HueColor)

public:
    double h = 0;
    double s = 0;

    double get_h() const { return h; }
    double get_s() const { return s; }
    double set_h(double value) { return store(h, value); }
    double set_s(double value) { return store(s, value); }

    // Rewrites r, g and b (and a) from the model.
    virtual HueColor& _refresh() = 0;
    // Arguments read as h, s, the third component and a; absent ones keep
    // their values.
    HueColor& set(std::optional<double> h_ = {}, std::optional<double> s_ = {}, std::optional<double> third_ = {},
                  std::optional<double> a_ = {}) override;
    // "{ h:<h> , s:<s> , <third>:<value> , a:<a> }".
    std::string toString() const override;
    // Animates r, g, b, a as the colour does, then h, s, the third component
    // and a in a second animation (all four when the destination is a colour
    // of the same model); returns the second animator. With override, the
    // second stops the first wherever both name the same field.
    color_tween::Animator tween(std::optional<double> time, const base::Dynamic& properties,
                                std::optional<bool> override = {}) override;

protected:
    HueColor() = default;

    // The model's third component: its name, its value and its setter.
    virtual const char* third_name() const = 0;
    virtual double third() const = 0;
    virtual void set_third(double value) = 0;
    // Whether the destination of a tween is a colour of this same model.
    virtual bool same_model(const base::Dynamic& destination) const = 0;
    // Writes h, s, the third component and a, then refreshes r, g and b.
    HueColor& assign(double h_, double s_, double third_, double a_);
    // A component's setter: store, rewrite r, g and b, give the value back.
    double store(double& component, double value) {
        component = value;
        _refresh();
        return value;
    }
};

// What a model adds that differs only by its class. `Self` names its own
// third component: `third_member` points at it, `third_label` is its name.
template <class Self>
class HueModel : public HueColor {
public:
    // Refreshes and returns this same colour.
    Self& toColor() { return static_cast<Self&>(_refresh()); }
    std::shared_ptr<Color> clone() const override { return std::make_shared<Self>(self()); }

protected:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }

    // A write of r, g or b re-derives the model from them.
    void derive_from_rgb() override { self().fromColor(*this); }
    const char* third_name() const override { return Self::third_label; }
    double third() const override { return self().*Self::third_member; }
    void set_third(double value) override { store(self().*Self::third_member, value); }
    bool same_model(const base::Dynamic& destination) const override { return destination.as<Self>() != nullptr; }
};

}  // namespace prism
