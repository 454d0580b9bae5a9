#pragma once
// Stepped time for the tween tests: the platform clock is a number the test
// moves, and each step feeds the driver as the engine's update event would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"
#include "zoro_support/tween/easing/Linear.h"

namespace tween_test {

// A drawable stand-in: plain fields, and a property behind accessors.
class Sprite : public base::Object {
    BASE_REFLECTED(Sprite)
public:
    double x = 0;
    double y = 0;
    double alpha = 1;
    double rotation = 0;
    bool visible = true;
    int frame = 0;
};

// A derived class whose "scale" is a property with a setter that counts writes.
class Card : public Sprite {
    BASE_REFLECTED(Card)
public:
    double get_scale() const { return scale_; }
    void set_scale(double s) {
        scale_ = s;
        ++scale_writes;
    }
    int scale_writes = 0;

private:
    double scale_ = 1;
};

inline const base::Reflection& Sprite::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Sprite", &base::Object::static_reflection());
        r.field("x", &Sprite::x)
            .field("y", &Sprite::y)
            .field("alpha", &Sprite::alpha)
            .field("rotation", &Sprite::rotation)
            .field("visible", &Sprite::visible)
            .field("frame", &Sprite::frame);
        return r;
    }();
    return r;
}

inline const base::Reflection& Card::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Card", &Sprite::static_reflection());
        r.property("scale", &Card::get_scale, &Card::set_scale);
        return r;
    }();
    return r;
}

inline double& fake_now() {
    static double now = 1000;
    return now;
}

class TweenTest : public ::testing::Test {
protected:
    using Animate = zoro::tween::Animate;
    using Driver = zoro::tween::animators::SimpleAnimator;

    void SetUp() override {
        Driver::set_timestamp_source([] { return fake_now(); });
        Animate::reset();
        Driver::on_internal_update(0);  // drops what earlier tests left behind
        ASSERT_EQ(Driver::animatorsLength(), 0u);
    }
    void TearDown() override {
        Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
    }

    // One frame: both clocks move by dt.
    static void step(double dt) { step(dt, dt); }
    // One frame in which the platform clock moves by `wall` and the engine's delta is dt.
    static void step(double wall, double dt) {
        fake_now() += wall;
        Driver::on_internal_update(dt);
    }

    static std::shared_ptr<const zoro::tween::easing::IEasing> linear() {
        return zoro::tween::easing::Linear::get_easeNone();
    }
    static base::Dynamic rec(std::initializer_list<std::pair<const std::string, base::Dynamic>> fields) {
        return base::Dynamic::map(fields);
    }
    static std::size_t library_size(const base::Dynamic& target) {
        const Animate::Library* lib = Animate::getLibrary(target, false);
        return lib ? lib->size() : 0;
    }
};

}  // namespace tween_test
