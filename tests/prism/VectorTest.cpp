/*
 * Checks a vector type from three sides: the listener calls its writes make, the numbers its
 * arithmetic returns, and access to its fields by name. The listener tests attach recording
 * callables to a vector, run an operation and compare the recorded name and value pairs, in order,
 * with a list. Listeners must therefore be attached after the vector is built or copied, since
 * copies start without them. The numeric tests compare x, y and z through one shared helper and
 * check w separately where it matters. The last tests tie vectors to matrices and quaternions by
 * turning the same vector both ways, or by rebuilding a matrix from the angles taken out of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Recorder.h"
#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Vec.h"
#include "prism/Vector.h"

using prism::Vector;
using prism_test::Call;
using prism_test::Recorder;

namespace {

constexpr double PI = 3.141592653589793;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Gives each component its own recorder entry, so the recorded list shows both which setter fired
// and in what order. The recorder has to outlive later writes to the vector, because those writes
// still append to it.
void listen_all(Vector& v, Recorder& rec) {
    v.set_listen_x(rec.on("x"));
    v.set_listen_y(rec.on("y"));
    v.set_listen_z(rec.on("z"));
}

// A tolerance of 0 selects exact comparison, which also lets infinities match; a difference of two
// infinities would be NaN and fail the near check. w is not compared, so tests that care about it
// check it themselves.
void expect_xyz(const Vector& v, double x, double y, double z, double tol = 0) {
    if (tol == 0) {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
    } else {
        EXPECT_NEAR(v.x, x, tol);
        EXPECT_NEAR(v.y, y, tol);
        EXPECT_NEAR(v.z, z, tol);
    }
}

// One row of the call table: op runs on a copy of start, and expected lists the resulting calls in
// order, including repeated calls for the same component.
struct ListenerCase {
    const char* name;
    Vector start;
    std::function<void(Vector&)> op;
    std::vector<Call> expected;
};

}  // namespace

TEST(Vector, ListenerCallSequences) {
    prism::Matrix translate;
    // The offset must not show up in the transformDirection row: (3, 0, 4) is first written
    // unchanged, then divided by its length 5 to give (0.6, 0, 0.8).
    translate.makeTranslation(5, 6, 7);
    const Vector other(1, 2, 3, 9);
    // Operations built from two steps report both. set_length(5) on (3, 4, 0) first writes the
    // unit vector (0.6, 0.8, 0), then scales it back to (3, 4, 0), giving six calls. A write that
    // leaves a value unchanged is reported as well: lerp_xy with -1 stays at the start and still
    // calls x and y. set_angle2D(0) on (0, 3, 4) uses the full length 5, z included, so x becomes
    // 5.
    const ListenerCase cases[] = {
        {"set_x", Vector(1, 2, 3), [](Vector& v) { v.set_x(7); }, {{"x", 7}}},
        {"set", Vector(), [](Vector& v) { v.set(1, 2, 3, 4); }, {{"x", 1}, {"y", 2}, {"z", 3}}},
        {"set_xy leaves z silent", Vector(0, 0, 9), [](Vector& v) { v.set_xy(1, 2); }, {{"x", 1}, {"y", 2}}},
        {"set_xyz", Vector(), [](Vector& v) { v.set_xyz(4, 5, 6); }, {{"x", 4}, {"y", 5}, {"z", 6}}},
        {"copy_from", Vector(), [&](Vector& v) { v.copy_from(other); }, {{"x", 1}, {"y", 2}, {"z", 3}}},
        {"add", Vector(1, 1, 1), [&](Vector& v) { v.add(other); }, {{"x", 2}, {"y", 3}, {"z", 4}}},
        {"lerp_xy outside 0..1 still reports",
         Vector(0, 0),
         [](Vector& v) { v.lerp_xy(10, 10, -1); },
         {{"x", 0}, {"y", 0}}},
        {"set_angle2D reports x and y", Vector(0, 3, 4), [](Vector& v) { v.set_angle2D(0); }, {{"x", 5}, {"y", 0}}},
        {"set_length runs twice",
         Vector(3, 4, 0),
         [](Vector& v) { v.set_length(5); },
         {{"x", 0.6}, {"y", 0.8}, {"z", 0}, {"x", 3}, {"y", 4}, {"z", 0}}},
        {"truncate runs twice",
         Vector(3, 4, 0),
         [](Vector& v) { v.truncate(2); },
         {{"x", 0.6}, {"y", 0.8}, {"z", 0}, {"x", 0.6 * 2}, {"y", 0.8 * 2}, {"z", 0}}},
        {"normalize of zero still reports", Vector(), [](Vector& v) { v.normalize(); }, {{"x", 0}, {"y", 0}, {"z", 0}}},
        {"int_y through its setter", Vector(1.4, 2.5, 3), [](Vector& v) { v.int_y(); }, {{"y", 3}}},
        {"transformDirection runs twice",
         Vector(3, 0, 4),
         [&](Vector& v) { v.transformDirection(translate); },
         {{"x", 3}, {"y", 0}, {"z", 4}, {"x", 0.6}, {"y", 0}, {"z", 0.8}}},
        {"unknown Euler order still reports",
         Vector(1, 2, 3),
         [&](Vector& v) { v.setEulerFromRotationMatrix(translate, 6); },
         {{"x", 1}, {"y", 2}, {"z", 3}}},
    };
    for (const ListenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Listeners go on this copy, after construction, so neither building the row nor copying
        // it adds calls to the list.
        Vector v = c.start;
        Recorder rec;
        listen_all(v, rec);
        c.op(v);
        EXPECT_EQ(rec.calls, c.expected);
    }
}

TEST(Vector, ListenersSeeEveryComponentWrittenAndReadValuesAtCallTime) {
    Vector v;
    std::vector<Vector> seen;
    // Each listener sees the whole vector already written.
    Vector::Listen(v, [&](double) { seen.push_back(v.clone()); });
    v.set(1, 2, 3, 4);
    ASSERT_EQ(seen.size(), 3u);
    // equals also compares w, so this shows that w is stored before the first listener runs,
    // although w itself makes no call.
    for (const Vector& s : seen) EXPECT_TRUE(s.equals(Vector(1, 2, 3, 4)));

    // A listener that changes a later component: the later call hands over the new value.
    Vector u;
    Recorder rec;
    // Assigning the field directly bypasses the setter, so this write makes no call of its own.
    // The only y call is the one from set_xy, and it passes 42 instead of the 2 that was given.
    u.set_listen_x([&](double) { u.y = 42; });
    u.set_listen_y(rec.on("y"));
    u.set_xy(1, 2);
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"y", 42}}));

    // A listener that clears its own slots keeps its captures to the end of
    // its call, and the cleared slots call nothing more.
    Vector w;
    std::vector<double> got;
    auto captured = std::make_shared<double>(5);
    Vector::Listen(w, [&w, &got, captured](double value) {
        Vector::Listen(w, nullptr);
        got.push_back(value + *captured);
    });
    // Drops the test's own reference, leaving the number alive only through the listener's
    // capture. After the listener clears its slots, the running call must still keep that capture
    // valid to compute 1 + 5 = 6. The y slot is empty by then, so there is no second entry.
    captured.reset();
    w.set_xy(1, 2);
    EXPECT_EQ(got, std::vector<double>{6});
}

// Slots are set, replaced and cleared in any order on a live vector: each
// later write calls exactly what its slot holds at that time, whether one
// callable is in several slots or each slot has its own.
TEST(Vector, ListenersSetAndClearedLaterSeeEveryLaterWrite) {
    // One step of a case, applied in list order, so a later step overrides an earlier one on the
    // same slot.
    struct Put {
        int slot;          // 0..2, or -1 for all three through Listen
        const char* name;  // nullptr clears
    };
    struct Case {
        const char* what;
        std::vector<Put> puts;
        std::vector<Call> expected;  // of set_xyz(1, 2, 3)
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"one slot", {{1, "a"}}, {{"a", 2}}},
        {"one callable on all", {{-1, "a"}}, {{"a", 1}, {"a", 2}, {"a", 3}}},
        {"then another on one slot", {{-1, "a"}, {1, "b"}}, {{"a", 1}, {"b", 2}, {"a", 3}}},
        {"then one slot cleared", {{-1, "a"}, {0, nullptr}}, {{"a", 2}, {"a", 3}}},
        {"all cleared, then one set", {{-1, "a"}, {-1, nullptr}, {2, "b"}}, {{"b", 3}}},
        {"different ones, then the same on all", {{0, "a"}, {1, "b"}, {-1, "c"}}, {{"c", 1}, {"c", 2}, {"c", 3}}},
        {"different ones, then cleared one by one", {{0, "a"}, {2, "b"}, {0, nullptr}}, {{"b", 3}}},
    };
    for (const Case& c : cases) {
        Vector v;
        Recorder rec;
        // Keeps one callable per name within a case, so repeating a name puts the same callable in
        // several slots rather than a fresh one that records alike.
        std::map<std::string, prism::Listener> made;
        for (const Put& p : c.puts) {
            // Stays empty when the step has no name, and storing an empty listener is what clears
            // a slot.
            prism::Listener l;
            if (p.name) {
                auto [it, fresh] = made.try_emplace(p.name);
                if (fresh) it->second = rec.on(p.name);
                l = it->second;
            }
            if (p.slot < 0) Vector::Listen(v, l);
            if (p.slot == 0) v.set_listen_x(l);
            if (p.slot == 1) v.set_listen_y(l);
            if (p.slot == 2) v.set_listen_z(l);
        }
        v.set_xyz(1, 2, 3);
        EXPECT_EQ(rec.calls, c.expected) << c.what;
        // set_xyz(1, 2, 3) hands 2 to the y slot alone, so a recorded 2 means that slot is filled,
        // and the getter must agree.
        EXPECT_EQ(bool(v.listen_y()),
                  std::any_of(c.expected.begin(), c.expected.end(), [](const Call& k) { return k.value == 2; }))
            << c.what;
        // A single write calls the same as the three did.
        rec.calls.clear();
        v.set_z(7);
        // z is called last, so if its slot is filled the final expected entry has the value 3. The
        // list may be empty, which is why that is tested before back().
        const bool z_heard = !c.expected.empty() && c.expected.back().value == 3;
        EXPECT_EQ(rec.calls.size(), z_heard ? 1u : 0u) << c.what;
    }
}

TEST(Vector, IgnoreListenersIsTestedBeforeEveryCall) {
    Vector v;
    Recorder rec;
    listen_all(v, rec);
    v.ignore_listeners = true;
    v.set_x(1);
    v.set_xyz(1, 2, 3);
    v.multiplyScalar(2);
    EXPECT_TRUE(rec.calls.empty());
    v.ignore_listeners = false;
    v.set_x(9);  // no replay of the silent changes
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"x", 9}}));

    // A first listener that silences the vector stops the rest of that operation.
    rec.calls.clear();
    // Replaces only the x listener; the y and z recorders are still attached. Testing the flag
    // once at the start of set_xyz would let them record 5 and 6.
    v.set_listen_x([&](double) { v.ignore_listeners = true; });
    v.set_xyz(4, 5, 6);
    EXPECT_TRUE(rec.calls.empty());

    // A listener that removes itself while it runs is safe, and stays removed.
    Vector u;
    int calls = 0;
    u.set_listen_x([&](double) {
        ++calls;
        u.set_listen_x(nullptr);
    });
    u.set_x(1);
    u.set_x(2);
    EXPECT_EQ(calls, 1);
}

TEST(Vector, ArithmeticLeavesWAlone) {
    Vector v(1, 2, 3, 7);
    // Traced: (2, 3, 4) after add, (4, 3, 4) after the multiply, (3, 2, 3) after the subtract,
    // then negated. The operand's w of 100 never reaches v.
    v.add(Vector(1, 1, 1, 100)).multiply_xyz(2).subtract_xyz(1, 1, 1).invert();  // y, z multiplied by 1
    expect_xyz(v, -3, -2, -3);
    EXPECT_EQ(v.w, 7);
    // The in-place division by zero yields zeros, unlike the / operator, which yields infinities
    // or NaN.
    v.divideScalar(0);
    expect_xyz(v, 0, 0, 0);
    EXPECT_EQ(v.w, 7);

    // cross may take the vector itself as an operand
    Vector a(1, 0, 0);
    // The products must be computed before any component is stored. Writing x = 0 first would make
    // z = x * 1 come out as 0 instead of 1.
    a.cross(a, Vector(0, 1, 0));
    expect_xyz(a, 0, 0, 1);
    EXPECT_EQ(Vector(1, 2, 3).dot(Vector(4, 5, 6)), 32);
}

TEST(Vector, RoundingInterpolationAndAverages) {
    Vector v(2.5, -2.5, -2.6);
    // Halves round upward, not away from zero: 2.5 becomes 3 but -2.5 becomes -2, while -2.6 goes
    // to -3.
    v.int_xyz();
    expect_xyz(v, 3, -2, -3);

    Vector l(0, 0);
    // The factor 2 is limited to 1, so the result stops at the target instead of reaching 20.
    l.lerp_xy(10, 10, 2);
    expect_xyz(l, 10, 10, 0);
    l.lerp(Vector(20, 30, 40), 0.5);
    expect_xyz(l, 15, 20, 20);

    Vector avg(0, 0);
    avg.weighted_average_xy(1, 1, 1);
    expect_xyz(avg, 1, 1, 0);
    Vector zero_weight(0, 0);
    // A zero weight gives a large finite number rather than infinity: the result matches dividing
    // by 1e-8. The tolerance allows for that division not being exact.
    zero_weight.weighted_average_xy(1, 1, 0);
    expect_xyz(zero_weight, 100000000, 100000000, 0, 1e-6);
    Vector three(10, 10, 10);
    // The old value counts weight - 1 times: (10 * 1 + 0) / 2 = 5.
    three.weighted_average_xyz(0, 0, 0, 2);
    expect_xyz(three, 5, 5, 5);
}

TEST(Vector, LengthDirectionAndAngles) {
    Vector v(3, 4, 0);
    EXPECT_EQ(v.get_length(), 5);
    EXPECT_EQ(v.get_lengthsq(), 25);
    // A limit above the length keeps the vector, but the value still passes through the unit
    // vector and back, hence the tolerance.
    v.truncate(10);
    expect_xyz(v, 3, 4, 0, 1e-12);
    v.truncate(2);
    expect_xyz(v, 1.2, 1.6, 0, 1e-12);

    // The copying form divides 0 by 0 and returns NaN, whereas normalize() on a zero vector leaves
    // zeros.
    const Vector n = Vector().get_normalized();
    EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
    expect_xyz(Vector(1, -2, 3, 4).get_inverted(), -1, 2, -3);
    EXPECT_EQ(Vector(1, -2, 3, 4).get_inverted().w, 0);

    EXPECT_EQ(Vector(0, 1).get_angle2D(), PI / 2);
    Vector degrees(PI, 0, 0);
    degrees.degrees();
    // The exact excess over 180 pins the conversion factor in use; a slightly more precise factor
    // would fail here.
    EXPECT_EQ(degrees.x, 180.00000000000017);
    Vector radians(180, 0, 0);
    radians.radians();
    EXPECT_EQ(radians.toString(), "{ x:3.14159265358979, y:0, z:0 }");
}

// The five results fit -(180 + atan2(x, y) in degrees), with x and y taken as the offset to the
// target. For (1, 0) that is -(180 + 90) = -270, and a zero offset gives -180.
TEST(Vector, RotationToInDegrees) {
    const struct {
        Vector to;
        double expected;
    } cases[] = {
        {Vector(0, 1), -180}, {Vector(1, 0), -270}, {Vector(0, -1), -360}, {Vector(-1, 0), -90}, {Vector(0, 0), -180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toString());
        EXPECT_DOUBLE_EQ(Vector().rotationTo(c.to), c.expected);
        EXPECT_DOUBLE_EQ(Vector::RotationTo(Vector(), c.to), c.expected);
    }
}

TEST(Vector, TextEqualityAndCopies) {
    EXPECT_EQ(Vector().toString(), "{ x:0, y:0, z:0 }");
    EXPECT_EQ(Vector(1, 2.5, -3).toString(), "{ x:1, y:2.5, z:-3 }");
    // Text carries 15 significant digits, so nearby doubles can print alike.
    EXPECT_EQ(Vector(1.0 / 3).toString(), "{ x:0.333333333333333, y:0, z:0 }");

    EXPECT_FALSE(Vector(0, 0, 0, 1).equals(Vector(0, 0, 0, 0)));
    // NaN is unequal to itself, so a vector holding one does not even equal an identical vector.
    EXPECT_FALSE(Vector(NaN).equals(Vector(NaN)));

    Vector v(1, 2, 3, 4);
    Recorder rec;
    listen_all(v, rec);
    Vector copy = v.clone();
    EXPECT_TRUE(copy.equals(v));
    EXPECT_FALSE(copy.listen_x());  // listeners stay with the object they were put on
    copy.set_x(5);
    Vector copied(v);
    EXPECT_FALSE(copied.listen_y());
    EXPECT_TRUE(rec.calls.empty());
}

TEST(Vector, StaticFunctionsAndOperatorsMakeNewVectorsWithoutW) {
    Vector a(1, 2, 3, 9);
    const Vector b(4, 5, 6, 9);
    Recorder rec;
    listen_all(a, rec);

    expect_xyz(a + b, 5, 7, 9);
    EXPECT_EQ((a + b).w, 0);
    expect_xyz(a * 2.0, 2, 4, 6);
    EXPECT_EQ((a * 2).w, 0);
    expect_xyz(b - a, 3, 3, 3);
    // The / operator follows floating-point rules per component: 6 / 0 is infinity here, and 0 / 0
    // below is NaN.
    expect_xyz(Vector(2, 4, 6) / Vector(2, 2, 0), 1, 2, INF);
    const Vector nan = Vector() / 0;
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z));
    expect_xyz(a / 0, INF, INF, INF);
    expect_xyz(a + 1, 2, 3, 4);
    expect_xyz(a - 1.5, -0.5, 0.5, 1.5);
    expect_xyz(Vector::Cross(Vector(1, 0, 0), Vector(0, 1, 0)), 0, 0, 1);
    EXPECT_TRUE(prism::Vec::_new().equals(Vector()));
    EXPECT_TRUE(prism::Vec::_new(1, 2, 3, 4).equals(Vector(1, 2, 3, 4)));
    // The integer divisor does not make this an integer division: 1 / 2 gives 0.5.
    expect_xyz(prism::Vec::_divide_scalar_int(a, 2), 0.5, 1, 1.5);
    EXPECT_EQ(Vector::Radians(Vector(180, 0, 0, 5)).w, 5);  // the unit converters carry w

    // Nothing above may write to a. Its values, its w and the silent recorder together confirm
    // that the results are separate vectors.
    expect_xyz(a, 1, 2, 3);
    EXPECT_EQ(a.w, 9);
    EXPECT_TRUE(rec.calls.empty());
}

TEST(Vector, ByNameWritesGoThroughTheSetters) {
    auto v = std::make_shared<Vector>(3, 4, 0);
    Recorder rec;
    listen_all(*v, rec);
    // Going through the base type leaves only access by field name, so these writes test the name
    // lookup and not the C++ members.
    std::shared_ptr<base::Object> o = v;
    EXPECT_TRUE(o->set_field("x", 6));
    EXPECT_TRUE(o->set_field("w", 2));
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"x", 6}}));
    // x is now 6 and y still 4, so the length is the square root of 36 + 16 = 52.
    EXPECT_DOUBLE_EQ(o->get_field("length").as_float(), std::sqrt(52.0));
    EXPECT_TRUE(o->set_field("length", 1));
    EXPECT_NEAR(v->get_length(), 1, 1e-15);
    EXPECT_FALSE(o->set_field("lengthsq", 3));  // read-only
    EXPECT_EQ(v->w, 2);
    EXPECT_EQ(o->class_name(), "prism.Vector");

    // The computed copies, new vectors each time.
    v->set_xyz(0, 3, 4);
    rec.calls.clear();
    const auto unit = o->get_field("normalized").as<Vector>();
    const auto negated = o->get_field("inverted").as<Vector>();
    ASSERT_TRUE(unit && negated);
    EXPECT_NEAR(unit->y, 0.6, 1e-15);
    EXPECT_NEAR(unit->z, 0.8, 1e-15);
    EXPECT_TRUE(negated->equals(Vector(0, -3, -4)));
    // Compares the pointers, not the contents: two reads must return different objects.
    EXPECT_NE(unit, o->get_field("normalized").as<Vector>());

    // While `_construct` is set the single-component setters stay silent,
    // by name too; the listeners can be read, called and replaced by name.
    EXPECT_TRUE(o->set_field("_construct", true));
    v->set_x(1);
    o->set_field("y", 2);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(o->set_field("_construct", false));
    // Calls the stored listener directly with 7. No component is written, so the vector keeps its
    // z.
    o->get_field("listen_z").call({base::Dynamic(7)});
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"z", 7}}));
    std::vector<double> heard;
    EXPECT_TRUE(o->set_field("listen_x", base::Dynamic::function([&heard](const base::Array& a) {
                                 heard.push_back(a.at(0).as_float());
                                 return base::Dynamic();
                             })));
    v->set_x(5);
    EXPECT_EQ(heard, std::vector<double>{5});
    EXPECT_TRUE(o->set_field("listen_x", nullptr));
    EXPECT_TRUE(o->get_field("listen_x").is_null());
}

TEST(Vector, MatrixAndQuaternionTransforms) {
    prism::Matrix m;
    Vector p(1, 2, 3);
    p.transform(m);
    expect_xyz(p, 1, 2, 3);
    m.makeTranslation(5, 6, 7);
    p.transform(m);
    expect_xyz(p, 6, 8, 10);
    Vector d(1, 2, 3);
    // Only the rotation part applies to a direction, so the offset is ignored and the result is
    // scaled to length 1; the starting length is the root of 1 + 4 + 9.
    d.transformDirection(m);
    const double l = std::sqrt(14.0);
    expect_xyz(d, 1 / l, 2 / l, 3 / l, 1e-15);
    Vector zero;
    // A zero direction has no length to divide by and must stay zero instead of turning into NaN.
    zero.transformDirection(m);
    expect_xyz(zero, 0, 0, 0);

    prism::Matrix half;
    // The last element makes the projected divisor 2, so each component is halved.
    half.elements[15] = 2;
    Vector h(2, 4, 6);
    h.applyProjection(half);
    expect_xyz(h, 1, 2, 3);

    Vector q(1, 0, 0);
    q.applyQuaternion(prism::Quaternion());
    expect_xyz(q, 1, 0, 0);
    // Half-angle sine and cosine on the z axis make a quarter turn, which carries the x axis onto
    // y.
    q.applyQuaternion(prism::Quaternion(0, 0, std::sin(PI / 4), std::cos(PI / 4)));
    expect_xyz(q, 0, 1, 0, 1e-15);
    // The quaternion's rotation agrees with the matrix made from it.
    prism::Quaternion turn;
    // The axis already has length 1, since 0.2304 + 0.36 + 0.4096 = 1. An oblique axis brings in
    // all the cross terms, which a turn about z would leave at zero.
    turn.setFromAxisAngle(Vector(0.48, 0.6, 0.64), 2.2);
    Vector by_q(1, 2, 3), by_m(1, 2, 3);
    by_q.applyQuaternion(turn);
    by_m.transform(prism::Matrix().makeRotationFromQuaternion(turn));
    expect_xyz(by_q, by_m.x, by_m.y, by_m.z, 1e-12);
}

TEST(Vector, EulerFromIdentityAndPoles) {
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        Vector a(1, 1, 1), b(1, 1, 1);
        a.setEulerFromRotationMatrix(prism::Matrix(), order);
        b.setEulerFromQuaternion(prism::Quaternion(), order);
        expect_xyz(a, 0, 0, 0);
        expect_xyz(b, 0, 0, 0);
    }
    // Orders outside 0 to 5 must leave the vector as it was. The quaternion is not the identity,
    // so a conversion that ran anyway could change it.
    for (int order : {6, -1}) {
        Vector v(1, 2, 3);
        v.setEulerFromQuaternion(prism::Quaternion(0.5, 0.5, 0.5, 0.5), order);
        expect_xyz(v, 1, 2, 3);
    }
    // Pitch of a quarter turn in order 0: the pole formulas give z = 0.
    prism::Matrix pole(0, 0, 1, 0,   //
                       0, 1, 0, 0,   //
                       -1, 0, 0, 0,  //
                       0, 0, 0, 1);
    Vector e(9, 9, 9);
    e.setEulerFromRotationMatrix(pole, 0);
    EXPECT_DOUBLE_EQ(e.y, PI / 2);
    EXPECT_EQ(e.z, 0);
    // ... and the angles still describe the same rotation.
    prism::Matrix back;
    back.makeRotationFromEuler(e, 0);
    // These indices cover the 3 by 3 rotation block and skip the fourth row and column. Comparing
    // matrices rather than angles is needed because several angle triples describe one rotation at
    // the pole.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(back.elements[i], pole.elements[i], 1e-12) << i;
}
