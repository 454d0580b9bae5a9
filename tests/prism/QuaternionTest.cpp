/*
 * Exercises quaternion arithmetic, rotation building, interpolation and change reporting, mostly
 * against components worked out by hand. The listener tests attach a Recorder to all four
 * components, run one operation and compare the whole recorded list, so the order and the repeats
 * of calls both count. A quaternion also carries an Euler vector derived from its components, and
 * further tests follow when that vector is refreshed, held back by ignore_euler, or first made.
 * Exact results are compared with no tolerance; the others allow a little rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Recorder.h"
#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Vector.h"

using prism::Quaternion;
using prism::Vector;
using prism_test::Call;
using prism_test::Recorder;

namespace {

// Pi radians to the nearest double, so the cosine of half of it is about 6.1e-17 and not 0; the
// axis-angle expectations below include that residue.
constexpr double HALF_TURN = 3.141592653589793;

// The four listeners write into the same recorder, which puts their calls in one sequence and must
// live as long as q is being written.
void listen_all(Quaternion& q, Recorder& rec) {
    q.listen_x = rec.on("x");
    q.listen_y = rec.on("y");
    q.listen_z = rec.on("z");
    q.listen_w = rec.on("w");
}

// With tol 0 the components must be numerically equal, though 0 and -0 still pass; a NaN component
// fails at any tolerance.
void expect_q(const Quaternion& q, double x, double y, double z, double w, double tol = 1e-15) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

// One operation and the exact calls it must cause. The listeners are attached after start is
// copied, so building the value is never part of expected.
struct ListenerCase {
    const char* name;
    Quaternion start;
    std::function<void(Quaternion&)> op;
    std::vector<Call> expected;
};

}  // namespace

// Two patterns are told apart here. Grouped writes report each component as it is stored and again
// once the Euler vector is updated, so set gives eight calls; per-component operations such as add
// report once for each component.
TEST(Quaternion, ListenerCallSequences) {
    // The add and copy rows capture this by reference, so it has to be declared before the table
    // and outlive the loop.
    const Quaternion other(0.5, 0.5, 0.5, 0.5);
    const ListenerCase cases[] = {
        {"set_x: once", Quaternion(), [](Quaternion& q) { q.set_x(5); }, {{"x", 5}}},
        {"set: during the writes, then after the Euler update",
         Quaternion(),
         [](Quaternion& q) { q.set(1, 2, 3, 4); },
         {{"x", 1}, {"y", 2}, {"z", 3}, {"w", 4}, {"x", 1}, {"y", 2}, {"z", 3}, {"w", 4}}},
        {"set_xyz leaves w silent",
         Quaternion(),
         [](Quaternion& q) { q.set_xyz(1, 2, 3); },
         {{"x", 1}, {"y", 2}, {"z", 3}, {"x", 1}, {"y", 2}, {"z", 3}}},
        {"conjugate",
         Quaternion(1, 2, 3, 4),
         [](Quaternion& q) { q.conjugate(); },
         {{"x", -1}, {"y", -2}, {"z", -3}, {"x", -1}, {"y", -2}, {"z", -3}}},
        {"multiplyScalar: per component, no closing pass",
         Quaternion(1, 2, 3, 4),
         [](Quaternion& q) { q.multiplyScalar(2); },
         {{"x", 2}, {"y", 4}, {"z", 6}, {"w", 8}}},
        {"add: per component",
         Quaternion(1, 2, 3, 4),
         [&](Quaternion& q) { q.add(other); },
         {{"x", 1.5}, {"y", 2.5}, {"z", 3.5}, {"w", 4.5}}},
        {"copy",
         Quaternion(),
         [&](Quaternion& q) { q.copy(other); },
         {{"x", 0.5}, {"y", 0.5}, {"z", 0.5}, {"w", 0.5}, {"x", 0.5}, {"y", 0.5}, {"z", 0.5}, {"w", 0.5}}},
        {"unknown Euler order writes the components back",
         Quaternion(1, 2, 3, 4),
         [](Quaternion& q) { q.setFromEuler(Vector(1, 1, 1), 6); },
         {{"x", 1}, {"y", 2}, {"z", 3}, {"w", 4}, {"x", 1}, {"y", 2}, {"z", 3}, {"w", 4}}},
        {"slerp towards the far side: per component w, x, y, z, then grouped",
         Quaternion(),
         [](Quaternion& q) { q.slerp(Quaternion(0, 0, 0, -1), 0.5); },
         {{"w", -(-1.0)},
          {"x", -0.0},
          {"y", -0.0},
          {"z", -0.0},  // the negated target
          {"x", 0},
          {"y", 0},
          {"z", 0},
          {"w", 1},
          {"x", 0},
          {"y", 0},
          {"z", 0},
          {"w", 1}}},
    };
    for (const ListenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = c.start;
        Recorder rec;
        listen_all(q, rec);
        c.op(q);
        // Call treats 0 and -0 as equal, so the signed zeros in the slerp row document the negated
        // target but are not told apart by this comparison.
        EXPECT_EQ(rec.calls, c.expected);
    }
}

// A listener that reads the whole quaternion can see a half-written value during the first pass;
// only the closing pass shows the finished one.
TEST(Quaternion, GroupedWritesReportWithLaterComponentsStillOld) {
    Quaternion q;
    std::vector<std::array<double, 4>> seen;
    // One callback serves all four components and takes a snapshot at each call, so set yields
    // four snapshots while writing and four afterwards.
    Quaternion::Listen(q, [&](double) { seen.push_back(q.toArray()); });
    q.set(1, 2, 3, 4);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0], (std::array<double, 4>{1, 0, 0, 1}));  // x written, y, z, w not yet
    // The third call comes after z is stored, while w still has the default 1 and not yet the 4
    // being set.
    EXPECT_EQ(seen[2], (std::array<double, 4>{1, 2, 3, 1}));
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(seen[i], (std::array<double, 4>{1, 2, 3, 4}));
}

// Counts the reports of the Euler vector to show how often it is derived: each derivation writes
// x, y and z, giving three calls.
TEST(Quaternion, EulerMirrorFollowsEveryChange) {
    Quaternion q(0, 0, 1, 0);
    expect_q(q, 0, 0, 1, 0);
    EXPECT_TRUE(q.euler().equals(Vector()));  // not derived by the constructor
    // The value of w does not change, but going through the setter is enough to derive the vector:
    // (0, 0, 1, 0) is a half turn about z.
    q.set_w(0);
    EXPECT_NEAR(q.euler().z, HALF_TURN, 1e-15);

    Recorder rec;
    Vector::Listen(q.euler(), rec.on("euler"));
    // A grouped write derives once, after all four components are in, hence three calls.
    q.set(0, 0, 0, 1);
    EXPECT_EQ(rec.calls.size(), 3u);
    rec.calls.clear();
    // Each of the four components is written and followed by its own derivation, so four times
    // three calls arrive.
    q.multiplyScalar(2);
    EXPECT_EQ(rec.calls.size(), 12u);

    // ignore_listeners silences the quaternion but not its Euler vector
    rec.calls.clear();
    // A second recorder keeps the quaternion's own reports apart from those of its Euler vector,
    // which still go to rec.
    Recorder own;
    listen_all(q, own);
    q.ignore_listeners = true;
    q.set_x(0.3);
    EXPECT_TRUE(own.calls.empty());
    EXPECT_EQ(rec.calls.size(), 3u);
    q.ignore_listeners = false;

    // ignore_euler freezes it for single setters; the next grouped write clears it
    q.ignore_euler = true;
    // euler() hands back the live vector, so a clone is needed to have something to compare with
    // after the write.
    const Vector before = q.euler().clone();
    q.set_y(0.4);
    EXPECT_TRUE(q.euler().equals(before));
    // The half angle is stored, so the sine and cosine of an eighth of a full turn describe a
    // quarter turn, and the derived z is HALF_TURN / 2.
    q.set(0, 0, std::sin(HALF_TURN / 4), std::cos(HALF_TURN / 4));
    EXPECT_FALSE(q.ignore_euler);
    EXPECT_NEAR(q.euler().z, HALF_TURN / 2, 1e-15);
}

// The Euler vector is made when first reached: reached only after a run of
// changes, it must hold what a vector reached from the start holds, frozen
// writes and direct component writes included.
TEST(Quaternion, EulerReachedLateReadsAsReachedFromTheStart) {
    // The order matters: the frozen setter and the direct write to z leave components that the
    // Euler vector does not reflect. Deriving it from the current components on first access would
    // therefore give a wrong answer after those steps.
    const std::vector<std::function<void(Quaternion&)>> steps = {
        [](Quaternion&) {},  // never changed: (0, 0, 0, 0)
        [](Quaternion& q) { q.setFromAxisAngle(Vector(0, 0, 1), 0.7); },
        [](Quaternion& q) { q.set_x(0.2); },
        [](Quaternion& q) { q.ignore_euler = true; },
        [](Quaternion& q) { q.set_y(0.5); },           // frozen
        [](Quaternion& q) { q.z = 0.9; },              // past the setters
        [](Quaternion& q) { q.multiplyScalar(0.5); },  // re-derived, one by one
        [](Quaternion& q) { q.ignore_euler = true; },
        [](Quaternion& q) { q.set(0.1, 0.2, 0.3, 0.9); },  // grouped: clears the freeze
        [](Quaternion& q) { q.normalize(); },
    };
    // Each round replays a longer prefix on fresh objects, from no steps up to the full list, so
    // the late vector is first reached after every possible point in the sequence.
    for (std::size_t n = 0; n <= steps.size(); ++n) {
        SCOPED_TRACE(n);
        Quaternion early(0, 0, 1, 0), late(0, 0, 1, 0);
        // Called only for its effect: it makes the vector before any step runs.
        early.euler();
        for (std::size_t i = 0; i < n; ++i) {
            steps[i](early);
            steps[i](late);
        }
        const Vector& e = early.euler();
        const Vector& l = late.euler();
        // Compared without tolerance and with w included, so both ways must arrive at the very
        // same numbers.
        EXPECT_EQ(std::vector<double>({l.x, l.y, l.z, l.w}), std::vector<double>({e.x, e.y, e.z, e.w}));
        EXPECT_EQ(&late.euler(), &l);  // one object from then on
    }
}

TEST(Quaternion, TextEqualityArraysAndClones) {
    EXPECT_EQ(Quaternion().toString(), "{ x:0, y:0, z:0, w:1 }");
    Quaternion c;
    // Negating the zeros of the identity gives -0, which the text shows but equals ignores.
    c.conjugate();
    EXPECT_EQ(c.toString(), "{ x:-0, y:-0, z:-0, w:1 }");
    EXPECT_TRUE(c.equals(Quaternion()));
    // equals has no tolerance: a difference of 1e-7 in one component is enough to fail.
    EXPECT_FALSE(Quaternion().equals(Quaternion(0, 0, 0, 1.0000001)));
    const Quaternion nan(std::nan(""), 0, 0, 1);
    EXPECT_FALSE(nan.equals(nan));

    Quaternion a;
    // Components the array does not supply become 0, including w, which was 1 before; they are
    // neither kept nor reset to the identity.
    a.fromArray(std::vector<double>{1, 2});
    expect_q(a, 1, 2, 0, 0, 0);
    // The fifth element is ignored.
    a.fromArray(std::vector<double>{1, 2, 3, 4, 5});
    expect_q(a, 1, 2, 3, 4, 0);

    Quaternion::Listen(a, [](double) {});
    // A clone takes the components but neither the listeners nor the derived Euler vector, which
    // reads as zero in the copy although the source has one.
    const Quaternion copy = a.clone();
    EXPECT_FALSE(copy.listen_x);
    EXPECT_TRUE(copy.euler().equals(Vector()));
    EXPECT_FALSE(a.euler().equals(Vector()));

    // toeuler answers in degrees. The trailing digits are the rounding of the conversion, compared
    // exactly.
    const Vector deg = Quaternion(0, 0, 1, 0).toeuler();
    EXPECT_EQ(deg.z, 180.00000000000017);
}

TEST(Quaternion, ArithmeticAndNormalisation) {
    // Products of the unit axes in x, y, z, w order: x times y gives z, y times x gives -z, so
    // swapped factors would be caught, and z times itself gives -1 in w.
    const struct {
        Quaternion a, b;
        std::array<double, 4> product;
    } products[] = {
        {Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), {0, 0, 1, 0}},
        {Quaternion(0, 1, 0, 0), Quaternion(1, 0, 0, 0), {0, 0, -1, 0}},
        {Quaternion(0, 0, 1, 0), Quaternion(0, 0, 1, 0), {0, 0, 0, -1}},
    };
    for (const auto& p : products) {
        Quaternion r;
        r.multiplyQuaternions(p.a, p.b);
        EXPECT_EQ(r.toArray(), p.product);
        EXPECT_EQ(Quaternion::Multiply(p.a, p.b).toArray(), p.product);
    }
    // The product may be written into one of its factors.
    Quaternion self(0, 0, 1, 0);
    // All factors must be read before anything is stored. If z were stored first it would become
    // 0, and w would then come out as 0 instead of -1.
    self.multiply(self);
    expect_q(self, 0, 0, 0, -1, 0);
    Quaternion a(1, 2, 3, 4);
    const Quaternion b(5, 6, 7, 8);
    Quaternion expected;
    // Built from a separate copy of the first factor, because a is overwritten by the call under
    // test.
    expected.multiplyQuaternions(Quaternion(1, 2, 3, 4), b);
    Quaternion& r = a.multiplyQuaternions(a, b);
    EXPECT_EQ(&r, &a);
    EXPECT_TRUE(a.equals(expected));

    Quaternion z(0, 0, 0, 0);
    // A zero length cannot be divided by, so the result is the identity.
    z.normalize();
    expect_q(z, 0, 0, 0, 1, 0);
    Quaternion two(0, 0, 0, 2);
    two.normalize();
    expect_q(two, 0, 0, 0, 1, 0);
    Quaternion inv(1, 2, 3, 4);
    // The conjugate is divided by the length, the root of 1 + 4 + 9 + 16, so the result has unit
    // length even though the input does not.
    inv.inverse();
    const double l = std::sqrt(30.0);
    expect_q(inv, -1 / l, -2 / l, -3 / l, 4 / l);
    EXPECT_EQ(Quaternion(1, 2, 3, 4).lengthSq(), 30);
    EXPECT_EQ(Quaternion::Dot(Quaternion(1, 2, 3, 4), Quaternion(1, 1, 1, 1)), 10);
    expect_q(Quaternion::Add(Quaternion(1, 2, 3, 4), Quaternion(1, 1, 1, 1)), 2, 3, 4, 5, 0);
    expect_q(Quaternion::MultiplyScalar(Quaternion(1, 2, 3, 4), 0.5), 0.5, 1, 1.5, 2, 0);
}

TEST(Quaternion, RotationBuilders) {
    // Zero angles must give the identity in all six known orders, 0 to 5, and replace every old
    // component.
    for (int order = 0; order < 6; ++order) {
        Quaternion q(1, 2, 3, 4);
        q.setFromEuler(Vector(), order);
        expect_q(q, 0, 0, 0, 1, 0);
    }
    Quaternion zq;
    zq.setFromEuler(Vector(0, 0, HALF_TURN / 2));
    EXPECT_EQ(zq.toArray(), (std::array<double, 4>{0, 0, 0.7071067811865475, 0.7071067811865476}));
    // Quarter turns about x and y do not commute, so two different orders must give different
    // quaternions.
    Quaternion o0, o3;
    o0.setFromEuler(Vector(HALF_TURN / 2, HALF_TURN / 2, 0), 0);
    o3.setFromEuler(Vector(HALF_TURN / 2, HALF_TURN / 2, 0), 3);
    EXPECT_FALSE(o0.equals(o3));

    Quaternion axis;
    // The angle is halved: sin gives 1 for z and cos the tiny residue in w. An axis of length 2
    // then simply doubles z.
    axis.setFromAxisAngle(Vector(0, 0, 1), HALF_TURN);
    EXPECT_EQ(axis.toArray(), (std::array<double, 4>{0, 0, 1, 6.123233995736766e-17}));
    axis.setFromAxisAngle(Vector(0, 0, 2), HALF_TURN);  // the axis is not normalised
    EXPECT_EQ(axis.toArray(), (std::array<double, 4>{0, 0, 2, 6.123233995736766e-17}));

    // Each half turn has w = 0 and a different largest diagonal element, so x, y and z must each
    // be recoverable without dividing by w. The all-zero matrix is no rotation; its row fixes what
    // comes out anyway.
    const struct {
        const char* name;
        prism::Matrix m;
        std::array<double, 4> q;
    } matrices[] = {
        {"identity", prism::Matrix(), {0, 0, 0, 1}},
        {"half turn about x", prism::Matrix(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), {1, 0, 0, 0}},
        {"half turn about y", prism::Matrix(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), {0, 1, 0, 0}},
        {"half turn about z", prism::Matrix(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), {0, 0, 1, 0}},
        {"all zero", prism::Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), {0, 0, 0.5, 0}},
    };
    for (const auto& c : matrices) {
        SCOPED_TRACE(c.name);
        Quaternion q;
        q.setFromRotationMatrix(c.m);
        EXPECT_EQ(q.toArray(), c.q);
    }
    // A general rotation survives quaternion -> matrix -> quaternion.
    Quaternion turn;
    // The axis has unit length (0.2304 + 0.36 + 0.4096 = 1). The half angle 1.25 keeps w positive,
    // which matters because a quaternion and its negation give the same matrix.
    turn.setFromAxisAngle(Vector(0.48, 0.6, 0.64), 2.5);
    Quaternion back;
    back.setFromRotationMatrix(prism::Matrix().makeRotationFromQuaternion(turn));
    expect_q(back, turn.x, turn.y, turn.z, turn.w, 1e-12);
}

TEST(Quaternion, Slerp) {
    const Quaternion start;
    const Quaternion quarter(0, 0, std::sin(HALF_TURN / 4), std::cos(HALF_TURN / 4));
    Quaternion q;
    // Halfway from the identity to a quarter turn is an eighth of a turn, whose half angle is
    // HALF_TURN / 8.
    q.slerp(quarter, 0.5);
    expect_q(q, 0, 0, std::sin(HALF_TURN / 8), std::cos(HALF_TURN / 8));

    // t is not clamped to 0..1: at 2 the quarter turn is carried on to a half turn.
    const struct {
        const char* name;
        double t;
        std::array<double, 4> expected;
    } ts[] = {
        {"t = 0 is the start", 0, {0, 0, 0, 1}},
        {"t = 1 is the target", 1, {0, 0, std::sin(HALF_TURN / 4), std::cos(HALF_TURN / 4)}},
        {"t = 2 goes beyond", 2, {0, 0, std::sin(HALF_TURN / 2), std::cos(HALF_TURN / 2)}},
    };
    for (const auto& c : ts) {
        SCOPED_TRACE(c.name);
        Quaternion s;
        s.slerp(quarter, c.t);
        expect_q(s, c.expected[0], c.expected[1], c.expected[2], c.expected[3], 1e-15);
    }
    // Towards its own negation: the same rotation, so the start comes back.
    Quaternion n(0, 0, std::sin(HALF_TURN / 4), std::cos(HALF_TURN / 4));
    // The dot product is -1, so the target is negated first and then coincides with the start.
    n.slerp(Quaternion(0, 0, -std::sin(HALF_TURN / 4), -std::cos(HALF_TURN / 4)), 0.5);
    expect_q(n, 0, 0, std::sin(HALF_TURN / 4), std::cos(HALF_TURN / 4));
    // A target less than ~0.11 degrees away gives the midpoint whatever t is.
    const double tiny = 0.001 * HALF_TURN / 180;
    Quaternion m;
    // Here t = 0.9 would put z near 7.9e-6, while the midpoint is near 4.4e-6, far enough apart
    // for the tolerance to tell them.
    m.slerp(Quaternion(0, 0, std::sin(tiny / 2), std::cos(tiny / 2)), 0.9);
    expect_q(m, 0, 0, 0.5 * std::sin(tiny / 2), 0.5 * (1 + std::cos(tiny / 2)));

    // The odd starting values show that all four components of out are overwritten, while start
    // stays as it was.
    Quaternion out(9, 9, 9, 9);
    Quaternion& r = Quaternion::Slerp(start, quarter, out, 0.5);
    EXPECT_EQ(&r, &out);
    expect_q(out, 0, 0, std::sin(HALF_TURN / 8), std::cos(HALF_TURN / 8));
    expect_q(start, 0, 0, 0, 1, 0);
}

// Writing through the base object must have the effects of the setters: one report per write, and
// an Euler vector that follows.
TEST(Quaternion, ByNameWritesGoThroughTheSetters) {
    auto q = std::make_shared<Quaternion>();
    Recorder rec;
    listen_all(*q, rec);
    std::shared_ptr<base::Object> o = q;
    EXPECT_TRUE(o->set_field("z", 1.0));
    EXPECT_TRUE(o->set_field("w", 0.0));
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"z", 1}, {"w", 0}}));
    EXPECT_NEAR(q->euler().z, HALF_TURN, 1e-15);
    EXPECT_DOUBLE_EQ(o->get_field("z").as_float(), 1.0);
}
