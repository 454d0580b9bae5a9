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
// third component with PRISM_HUE_COMPONENT, and how r, g and b follow from it
// with `paint` (a Color member that reads the model).
template <class Self>
class HueModel : public HueColor {
public:
    // Refreshes and returns this same colour.
    Self& toColor() { return static_cast<Self&>(_refresh()); }
    std::shared_ptr<Color> clone() const override { return std::make_shared<Self>(self()); }

protected:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }

    // The model's class name over the hue colour's, with its own component.
    static base::Reflection model_reflection(const char* class_name) {
        base::Reflection r(class_name, &HueColor::static_reflection());
        r.property(Self::third_label, Self::third_getter, Self::third_setter);
        return r;
    }
    // What a model's constructor does once its component exists.
    void init(bool Color::*model_flag, double h_, double s_, double third_, double a_) {
        this->*model_flag = true;
        assign(h_, s_, third_, a_);
    }
    // r, g and b (and a) from the model, without re-deriving the model.
    Self& refresh() {
        refreshing = true;
        (this->*Self::paint)(self());
        refreshing = false;
        return self();
    }

    // A write of r, g or b re-derives the model from them.
    void derive_from_rgb() override { self().fromColor(*this); }
    const char* third_name() const override { return Self::third_label; }
    double third() const override { return self().*Self::third_member; }
    void set_third(double value) override { store(self().*Self::third_member, value); }
    bool same_model(const base::Dynamic& destination) const override { return destination.as<Self>() != nullptr; }
};

// The members by which the two models differ only in the name of their third
// component (`l` or `v`), its saturation's start and the flag that tells the
// model: the reflection, the component with its accessors, the constructor
// and copy through the model, the refresh, and the derivation from a colour's
// r, g and b (all computed before the first write; a from c.a).
#define PRISM_HUE_MODEL(Class, name, initial_s, model_flag)                                   \
public:                                                                                       \
    static const ::base::Reflection& static_reflection() {                                    \
        static const ::base::Reflection r = model_reflection(#Class);                         \
        return r;                                                                             \
    }                                                                                         \
    const ::base::Reflection& reflection() const override { return static_reflection(); }     \
                                                                                              \
    double name = 1;                                                                          \
    double get_##name() const { return name; }                                                \
    double set_##name(double value) { return store(name, value); }                            \
    static constexpr double Class::*third_member = &Class::name;                              \
    static constexpr const char* third_label = #name;                                         \
    static constexpr double (Class::*third_getter)() const = &Class::get_##name;              \
    static constexpr double (Class::*third_setter)(double) = &Class::set_##name;              \
                                                                                              \
    explicit Class(double h_ = 0, double s_ = initial_s, double name##_ = 1, double a_ = 1) { \
        init(&Class::model_flag, h_, s_, name##_, a_);                                        \
    }                                                                                         \
    Class(const Class& o) : Class(o.h, o.s, o.name, o.a) {}                                   \
    Class& _refresh() override { return refresh(); }                                          \
    Class& fromColor(const Color& c)

// Hue (degrees), saturation and lightness, kept in step with r, g and b in
// both directions.
class ColorHSL final : public HueModel<ColorHSL> {
    PRISM_HUE_MODEL(ColorHSL, l, 1, is_hsl_);
    static constexpr auto paint = &Color::fromColorHSL;
};

// Hue (degrees), saturation and value. A write of h, s or v through its setter
// rewrites r, g and b; a write of r, g or b through the colour's setters
// rewrites h, s and v.
class ColorHSV final : public HueModel<ColorHSV> {
    PRISM_HUE_MODEL(ColorHSV, v, 0, is_hsv_);
    static constexpr auto paint = &Color::fromColorHSV;
    std::shared_ptr<ColorHSL> toColorHSL() override;
    // Refreshes c first, so its r, g, b follow its h, s, l.
    ColorHSV& fromColorHSL(ColorHSL& c) override;
};

}  // namespace prism
