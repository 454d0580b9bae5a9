/*
 * Exercises reflection through base-class pointers, JSON printing of reflected objects, and the
 * identity and lifetime of callables held by a Handler. Shape and Square each build a static
 * reflection with a link to the parent's, so a Square also answers for Shape's entries while its
 * own "area" takes the place of the inherited one. The handler tests observe copies and
 * destruction from outside, through captured counters, weak pointers and a handler that destroys
 * itself during its call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "base/Handler.h"
#include "base/Json.h"
#include "base/Object.h"

namespace {

class Shape : public base::Object {
    BASE_REFLECTED(Shape)
public:
    double x = 0;
    std::string label = "shape";
    // The constant tells the getters apart: "area" reads 1 on a plain Shape and side * side on a
    // Square.
    virtual double get_area() const { return 1; }
    double set_area(double a) {
        stored_area = a;
        return a;
    }
    // Written by set_area alone, so a zero here after setting "area" on a Square shows that
    // Shape's setter did not run.
    double stored_area = 0;
};

class Square : public Shape {
    BASE_REFLECTED(Square)
public:
    double side = 2;
    double get_area() const override { return side * side; }
    double set_side_area(double a) {
        side = a / 2;
        return a;
    }
};

const base::Reflection& Shape::static_reflection() {
    // Built on the first call. The parent's reflection is fetched by a function call too, so it
    // exists by then whatever the order of static initialisation.
    static const base::Reflection r = [] {
        base::Reflection r("Shape", &base::Object::static_reflection());
        r.field("x", &Shape::x).field("label", &Shape::label).property("area", &Shape::get_area, &Shape::set_area);
        return r;
    }();
    return r;
}

const base::Reflection& Square::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Square", &Shape::static_reflection());
        // set_area is not virtual, so Square has to register "area" again to have its own setter
        // used.
        r.field("side", &Square::side).property("area", &Square::get_area, &Square::set_side_area);
        return r;
    }();
    return r;
}

}  // namespace

TEST(Reflection, DerivedClassThroughBasePointer) {
    std::shared_ptr<base::Object> o = std::make_shared<Square>();
    EXPECT_EQ(o->class_name(), "Square");
    // Inherited entries come first, and the re-registered "area" is listed once, at its inherited
    // place.
    EXPECT_EQ(o->field_names(), (std::vector<std::string>{"x", "label", "area", "side"}));
    EXPECT_DOUBLE_EQ(o->get_field("area").as_float(), 4.0);
    EXPECT_TRUE(o->set_field("x", 3.5));
    EXPECT_TRUE(o->set_field("label", "sq"));
    EXPECT_TRUE(o->set_field("area", 10));  // the override's setter
    auto& sq = static_cast<Square&>(*o);
    EXPECT_DOUBLE_EQ(sq.x, 3.5);
    EXPECT_EQ(sq.label, "sq");
    // set_side_area halves its argument, so 10 gives a side of 5.
    EXPECT_DOUBLE_EQ(sq.side, 5.0);
    EXPECT_DOUBLE_EQ(sq.stored_area, 0.0);
    // An unknown name is reported by the return value, while a value of the wrong type for a known
    // field throws.
    EXPECT_FALSE(o->set_field("nope", 1));
    EXPECT_TRUE(o->get_field("nope").is_absent());
    EXPECT_THROW(o->set_field("x", "text"), std::runtime_error);

    // The base class keeps its own property.
    Shape plain;
    EXPECT_DOUBLE_EQ(plain.get_field("area").as_float(), 1.0);
    plain.set_field("area", 6);
    EXPECT_DOUBLE_EQ(plain.stored_area, 6.0);
    EXPECT_EQ(plain.field_names().size(), 3u);
}

TEST(Reflection, ObjectsPrintAsJsonByTheirFields) {
    auto sq = std::make_shared<Square>();
    base::Dynamic d = base::Dynamic::map({{"shape", sq}});
    // Keys come out in alphabetical order, not in the registration order of field_names().
    EXPECT_EQ(base::json::stringify(d), R"({"shape":{"area":4.0,"label":"shape","side":2.0,"x":0.0}})");
    EXPECT_EQ(d.get("shape").as<Square>(), sq);
    EXPECT_EQ(d.get("shape").as<Shape>(), sq);
}

namespace {
struct Listener {
    int calls = 0;
    void on(int n) { calls += n; }
    void other(int n) { calls -= n; }
};
}  // namespace

TEST(Handler, IdentityFollowsTheBinding) {
    using H = base::Handler<void(int)>;
    Listener a, b;
    H a_on = H::method(&a, &Listener::on);
    EXPECT_EQ(a_on, H::method(&a, &Listener::on));
    EXPECT_NE(a_on, H::method(&b, &Listener::on));
    EXPECT_NE(a_on, H::method(&a, &Listener::other));

    H lambda = [](int) {};
    H copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_NE(lambda, H([](int) {}));

    // Keyed handlers compare by object and key: these two lambdas have different types, yet the
    // handlers are equal.
    EXPECT_EQ(H::keyed(&a, 1, [](int) {}), H::keyed(&a, 1, [](int) {}));
    EXPECT_NE(H::keyed(&a, 1, [](int) {}), H::keyed(&a, 2, [](int) {}));
    EXPECT_NE(H::keyed(&a, 1, [](int) {}), H::keyed(&b, 1, [](int) {}));

    a_on(3);
    EXPECT_EQ(a.calls, 3);
}

TEST(Handler, CallsAndCopiesShareTheCallableInsteadOfCopyingItsCaptures) {
    // Counts the copies made of the captured state.
    struct Counted {
        int* copies;
        explicit Counted(int* c) : copies(c) {}
        Counted(const Counted& o) : copies(o.copies) { ++*copies; }
        Counted& operator=(const Counted&) = delete;
    };
    int copies = 0, calls = 0;
    base::Handler<void(int)> h = [counted = Counted(&copies), &calls](int n) { calls += n; };
    // Counted has no move constructor, so moving the closure into the handler counts as a copy.
    // The baseline is therefore taken after binding.
    const int after_binding = copies;
    for (int i = 0; i < 3; ++i) h(1);
    const base::Handler<void(int)> copy = h;
    copy(2);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(copies, after_binding) << "a call or a copy of the handler copied its captures";
    EXPECT_EQ(copy, h);
}

TEST(Handler, TheCallableGoesWithItsLastHolderAndNotBefore) {
    using H = base::Handler<void(bool)>;
    // The captured token shows whether the callable still exists.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> alive = token;
    H a = [token](bool fail) {
        if (fail) throw std::runtime_error("refused");
    };
    // From here the captured copy is the token's only owner.
    token.reset();

    EXPECT_THROW(a(true), std::runtime_error);
    a(false);
    H b = a;
    H& self = b;
    b = self;  // to itself
    a = H();   // one holder left
    EXPECT_FALSE(alive.expired()) << "a holder left, yet the callable went";
    H c = std::move(b);
    H& moved = c;
    c = std::move(moved);  // to itself, moved
    EXPECT_TRUE(c);
    b = c;
    c = H();
    EXPECT_FALSE(alive.expired());
    b = H();
    EXPECT_TRUE(alive.expired()) << "the last holder went, or the throwing call kept a hold";
}

TEST(Handler, ACallOutlivesTheHandlerItDestroys) {
    using H = base::Handler<void()>;
    std::unique_ptr<H> slot;
    int after = 0;
    auto state = std::make_shared<int>(41);
    // slot is captured by reference and state by value, so reading 41 after the reset depends on
    // the call itself keeping the callable alive.
    slot = std::make_unique<H>([&slot, &after, state] {
        slot.reset();        // the running handler drops itself
        after = *state + 1;  // its captures must still be alive
    });
    state.reset();
    (*slot)();
    EXPECT_EQ(after, 42);
}
