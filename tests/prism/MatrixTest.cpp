/*
 * Runs gtest cases on the 4x4 Matrix class and on its work with Vector and Quaternion. Results are
 * checked against hand-worked numbers, against a second route to the same matrix, or by a round
 * trip such as Euler angles to quaternion to matrix and back. Many Matrix methods change the
 * object in place and return it for chaining, so operands are copied wherever the old value is
 * still needed. Some checks demand exact doubles, so reordering the arithmetic can fail a case
 * even when the maths is unchanged. The cases share only constants and helpers, never a matrix,
 * and do not depend on run order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Recorder.h"
#include "prism/Matrix.h"
#include "prism/MatrixTransform.h"
#include "prism/Quaternion.h"
#include "prism/Vector.h"

using prism::Matrix;
using prism::Quaternion;
using prism::Vector;
using prism_test::Call;
using prism_test::Recorder;

namespace {

constexpr double PI = 3.141592653589793;
using Elements = std::array<double, 16>;

// EXPECT rather than ASSERT, so one run reports each element that differs. A tolerance of 0
// demands equal values, though -0 still matches 0, and a NaN fails at any tolerance.
void expect_elements(const Matrix& m, const Elements& e, double tol) {
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(m.elements[i], e[i], tol) << "element " << i;
}

void expect_identity(const Matrix& m, double tol) { expect_elements(m, Matrix().elements, tol); }

// A general affine matrix with no special structure.
Matrix general() {
    // The arguments run row by row while storage runs by column: 3, -4 and 5 are the translation
    // and land in elements[12], [13] and [14].
    return Matrix(2, -1, 0.5, 3,      //
                  0.25, 1.5, -2, -4,  //
                  1, 0.75, 3, 5,      //
                  0, 0, 0, 1);
}

}  // namespace

TEST(Matrix, StorageIsColumnMajorAndNamedElementsAreTransposed) {
    expect_identity(Matrix(), 0);
    const Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m.elements, (Elements{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    // In the accessors the first digit is the column: M12 reads elements[1], which is row 2 of
    // column 1. toString below labels the other way round, so its "12" is 2, the value get_M21
    // returns.
    EXPECT_EQ(m.get_M12(), 5);
    EXPECT_EQ(m.get_M21(), 2);
    EXPECT_EQ(m.get_M41(), 4);
    EXPECT_EQ(m.toString(),
              "{ 11:1, 12:2, 13:3, 14:4 }, { 21:5, 22:6, 23:7, 24:8 }, { 31:9, 32:10, 33:11, 34:12 }, "
              "{ 41:13, 42:14, 43:15, 44:16 }");

    auto shared = std::make_shared<Matrix>();
    std::shared_ptr<base::Object> o = shared;
    // Writes through the base class by field name. M41 must reach the same storage as
    // elements[12].
    EXPECT_TRUE(o->set_field("M41", 7.5));  // the x translation
    EXPECT_EQ(shared->elements[12], 7.5);
    EXPECT_EQ(o->get_field("elements").as_array().size(), 16u);
}

TEST(Matrix, TextCutsToThreeDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0019, "0.001"},
                 {-2.9999, "-2.999"},
                 {0.0001, "0"},
                 {2.5, "2.5"},
                 {std::numeric_limits<double>::quiet_NaN(), "-2147483.648"}};
    // Three decimals are cut toward zero, not rounded: 0.0019 gives 0.001, and -2.9999 gives
    // -2.999. NaN prints as the lowest 32-bit integer divided by 1000.
    for (const auto& c : cases) {
        Matrix m;
        m.elements[0] = c.value;
        const std::string s = m.toString();
        // Only the text before the first comma is compared, which is the "11" entry holding
        // elements[0].
        EXPECT_EQ(s.substr(0, s.find(',')), std::string("{ 11:") + c.text) << c.value;
    }
}

TEST(Matrix, Float32CopyIsFreshEachTime) {
    Matrix m;
    m.elements[0] = 0.1;
    auto a = m.float32array();
    m.elements[0] = 5;
    // The float nearest to 0.1, widened back to double. The array taken earlier must not follow
    // the later write of 5.
    EXPECT_EQ(static_cast<double>(a[0]), 0.10000000149011612);
    EXPECT_EQ(m.float32array()[0], 5.0f);
}

TEST(Matrix, ProductsOrderAndAliasing) {
    Matrix t, s;
    t.makeTranslation(1, 0, 0);
    s.makeScale(2, 2, 2);
    Matrix ts = t, st = s;
    // multiply puts its argument on the right. t*s scales first and then moves, so the x
    // translation stays 1; s*t also scales the move, giving 2.
    ts.multiply(s);
    st.multiply(t);
    EXPECT_EQ(ts.elements[0], 2);
    EXPECT_EQ(ts.elements[12], 1);
    EXPECT_EQ(st.elements[12], 2);

    // Squaring in place equals squaring a copy.
    const Matrix g = general();
    Matrix square;
    square.multiplyMatrices(g, g);
    Matrix self = g;
    // Source and target are one object here, so the product must read its factors before
    // overwriting them; otherwise later elements would be built from new values.
    self.multiply(self);
    EXPECT_EQ(self.elements, square.elements);
    // multiplyMatrices(this, b) equals multiply(b); writing into the second factor is safe too.
    Matrix b;
    b.makeRotationZ(0.3);
    Matrix first = g, second = b, expected;
    expected.multiplyMatrices(g, b);
    first.multiplyMatrices(first, b);
    second.multiplyMatrices(g, second);
    EXPECT_EQ(first.elements, expected.elements);
    EXPECT_EQ(second.elements, expected.elements);

    std::vector<double> out(3, -1.0);
    Matrix r;
    // The output vector starts with 3 entries and must be grown to 16 and overwritten from index
    // 0.
    r.multiplyToArray(t, s, out);
    EXPECT_EQ(out.size(), 16u);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[12], 1);
}

TEST(Matrix, ArraysOfPointsAndFlattening) {
    std::vector<double> pts{1, 2, 3, 4};
    // Four numbers are one point and a third of another. The missing coordinates count as 0, so
    // the list grows to six and the second point is (4, 0, 0).
    Matrix().multiplyVector3Array(pts);
    EXPECT_EQ(pts, (std::vector<double>{1, 2, 3, 4, 0, 0}));
    std::vector<double> empty;
    EXPECT_TRUE(Matrix().multiplyVector3Array(empty).empty());
    Matrix half;
    // With a bottom-right element of 2, w becomes 2 and the result is divided by it: (2, 4, 6)
    // turns into (1, 2, 3).
    half.elements[15] = 2;
    std::vector<double> h{2, 4, 6};
    half.multiplyVector3Array(h);
    EXPECT_EQ(h, (std::vector<double>{1, 2, 3}));

    const Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m.flattenToArray().size(), 16u);
    std::vector<double> packed(16, 0.0);
    m.flattenToArrayOffset(packed, 16);
    // ASSERT stops the test here if the list did not grow, since the reads up to index 31 would
    // then be out of bounds.
    ASSERT_EQ(packed.size(), 32u);
    EXPECT_EQ(packed[16], m.elements[0]);
    EXPECT_EQ(packed[31], m.elements[15]);
    std::vector<double> cut(16, -1.0);
    // Element i goes to index i - 4. The first four would fall before the start and are dropped,
    // elements 4 to 15 fill indices 0 to 11, and the last four entries keep their -1.
    m.flattenToArrayOffset(cut, -4);
    EXPECT_EQ(cut[0], m.elements[4]);
    EXPECT_EQ(cut[11], m.elements[15]);
    EXPECT_EQ(cut[12], -1);
}

TEST(Matrix, DeterminantTransposeAndRotationBuilders) {
    EXPECT_EQ(Matrix().determinant(), 1);
    // Rotation and translation leave the determinant alone, and the 1.5 scale applies to x and y
    // only: 1.5 * 1.5 = 2.25.
    EXPECT_NEAR(Matrix().make2D(3, 4, 1.5, 37).determinant(), 2.25, 1e-14);
    // Expanding along the first row: 2 * 6 + 1 * 2.75 + 0.5 * -1.3125 = 12 + 2.75 - 0.65625.
    EXPECT_NEAR(general().determinant(), 14.09375, 1e-12);  // worked out by hand (3x3 part)

    Matrix tr;
    tr.makeTranslation(1, 2, 3).transpose();
    EXPECT_EQ(tr.elements[3], 1);
    EXPECT_EQ(tr.elements[7], 2);
    EXPECT_EQ(tr.elements[11], 3);
    Matrix twice = general();
    twice.transpose().transpose();
    EXPECT_EQ(twice.elements, general().elements);

    Matrix rot2d;
    // make2D takes degrees and turns the opposite way to makeRotationZ, which takes radians: here
    // elements[4] is positive and elements[1] negative, while the quarter turn below has those
    // signs swapped.
    rot2d.make2D(0, 0, 2, 90);
    EXPECT_EQ(rot2d.elements[4], 2);
    EXPECT_EQ(rot2d.elements[1], -2);
    EXPECT_NEAR(rot2d.elements[0], 0, 1e-14);
    Matrix moved;
    moved.make2D(10, 20);
    expect_elements(moved, Matrix().makeTranslation(10, 20, 0).elements, 0);

    Matrix z;
    z.makeRotationZ(PI / 2);
    EXPECT_EQ(z.elements[1], 1);
    EXPECT_EQ(z.elements[4], -1);
    // The cosine of the double nearest to half pi is this tiny number, not 0, and it is kept as it
    // is.
    EXPECT_EQ(z.elements[0], 6.123233995736766e-17);

    Matrix scaled;
    scaled.makeScale(2, 3, 4).setPosition(Vector(5, 6, 7));
    Matrix rot;
    // Only the 3x3 part is written, with the scale of 2, 3, 4 divided out. The target keeps its
    // own translation and does not take (5, 6, 7) from the source.
    rot.makeTranslation(-1, -2, -3).extractRotation(scaled);
    expect_elements(rot, Matrix().makeTranslation(-1, -2, -3).elements, 0);

    Matrix q0, qz;
    q0.makeRotationFromQuaternion(Quaternion(0, 0, 0, 0));
    expect_identity(q0, 0);
    // A quaternion holds the half angle, so PI / 4 here describes the same quarter turn as z.
    qz.makeRotationFromQuaternion(Quaternion(0, 0, std::sin(PI / 4), std::cos(PI / 4)));
    expect_elements(qz, z.elements, 1e-15);

    EXPECT_TRUE(Matrix().getPosition().equals(Vector(0, 0, 0, 1)));
}

TEST(Matrix, EulerOrdersAreTheProductsOfElementaryRotations) {
    const Vector angles(0.3, -0.7, 1.1);
    Matrix rx, ry, rz;
    rx.makeRotationX(angles.x);
    ry.makeRotationY(angles.y);
    rz.makeRotationZ(angles.z);
    auto product = [](const Matrix& a, const Matrix& b, const Matrix& c) {
        // multiply works in place, so the first factor is copied to keep rx, ry and rz intact for
        // the other products.
        Matrix m = a;
        return m.multiply(b).multiply(c);
    };
    // The index is the order number: 0 is XYZ, 1 YXZ, 2 ZXY, 3 ZYX, 4 YZX, 5 XZY. The leftmost
    // factor acts last on a point.
    const Matrix expected[] = {product(rx, ry, rz), product(ry, rx, rz), product(rz, rx, ry),
                               product(rz, ry, rx), product(ry, rz, rx), product(rx, rz, ry)};
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        Matrix m;
        // Starts from a translation to show that makeRotationFromEuler clears it, unlike
        // extractRotation, which keeps it.
        m.makeTranslation(9, 9, 9).makeRotationFromEuler(angles, order);
        expect_elements(m, expected[order].elements, 1e-15);
    }
    // An unknown order keeps the rotation part but resets the rest.
    for (int order : {6, -1}) {
        Matrix m = general();
        // general() has 0 here, so a non-zero value is planted to prove that the bottom row is
        // reset as well.
        m.elements[3] = 5;
        m.makeRotationFromEuler(angles, order);
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(m.elements[i], general().elements[i]);
        for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m.elements[i], 0);
        EXPECT_EQ(m.elements[15], 1);
    }
}

TEST(Matrix, EulerQuaternionMatrixEulerRoundTrip) {
    // Angles within a quarter turn either way, so that each order's angles are unique.
    const Vector samples[] = {Vector(0.3, -0.7, 1.1), Vector(-1.2, 0.4, -0.9), Vector(1.0, 1.3, 0.2)};
    for (int order = 0; order < 6; ++order) {
        for (const Vector& angles : samples) {
            SCOPED_TRACE(testing::Message() << "order " << order << " angles " << angles.toString());
            Quaternion q;
            q.setFromEuler(angles, order);
            EXPECT_NEAR(q.length(), 1, 1e-15);
            Matrix from_q, from_euler;
            from_q.makeRotationFromQuaternion(q);
            from_euler.makeRotationFromEuler(angles, order);
            // The quaternion and the Euler builder must agree on what an order number means, or
            // the two matrices differ here before any angle is read back.
            expect_elements(from_q, from_euler.elements, 1e-14);

            Vector back;
            back.setEulerFromRotationMatrix(from_q, order);
            EXPECT_NEAR(back.x, angles.x, 1e-12);
            EXPECT_NEAR(back.y, angles.y, 1e-12);
            EXPECT_NEAR(back.z, angles.z, 1e-12);
            Vector from_quaternion;
            from_quaternion.setEulerFromQuaternion(q, order);
            EXPECT_NEAR(from_quaternion.x, angles.x, 1e-12);
            EXPECT_NEAR(from_quaternion.y, angles.y, 1e-12);
            EXPECT_NEAR(from_quaternion.z, angles.z, 1e-12);
        }
    }
}

TEST(Matrix, LookAt) {
    const Vector origin;
    Matrix m;
    // The z axis is the second point minus the first, normalised: (0, 0, 5) gives (0, 0, 1), hence
    // no rotation. The translation already in the matrix is kept.
    m.makeTranslation(4, 5, 6).lookAt(origin, Vector(0, 0, 5), Vector(0, 1, 0));
    expect_elements(m, Matrix().makeTranslation(4, 5, 6).elements, 0);

    Matrix same;
    // Equal points give no direction, so the z axis falls back to (0, 0, 1).
    same.lookAt(origin, origin, Vector(0, 1, 0));
    EXPECT_EQ(same.elements[8], 0);
    EXPECT_EQ(same.elements[9], 0);
    EXPECT_EQ(same.elements[10], 1);

    Matrix parallel;  // up along the view axis: nudged sideways
    parallel.lookAt(origin, Vector(0, 0, 5), Vector(0, 0, 1));
    // The cross product of up and z is zero, so z.x gains 0.0001 and the product is taken again.
    // The x axis becomes (0, 1, 0) and y, as z cross x, becomes (-1, 0, 0.0001). The z axis is not
    // normalised again: its last part stays 1, and 1e-12 is tight enough to tell.
    expect_elements(parallel, Elements{0, 1, 0, 0, -1, 0, 0.0001, 0, 0.0001, 0, 1, 0, 0, 0, 0, 1}, 1e-12);

    Matrix no_up;
    no_up.lookAt(origin, Vector(0, 0, 5), Vector());
    // A zero up vector makes the cross product zero even after a nudge. Normalising must then give
    // zeros, not NaN.
    for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(no_up.elements[i], 0);
}

TEST(Matrix, InverseTimesMatrixIsIdentity) {
    // The last two matrices have a bottom row other than 0, 0, 0, 1, so an inverse that handled
    // only affine matrices would fail on them.
    const Matrix cases[] = {
        general(),
        Matrix().compose(Vector(1, -2, 3), Quaternion().setFromAxisAngle(Vector(0.6, 0, 0.8), 1.2), Vector(2, 0.5, 3)),
        Matrix().makePerspective(60, 1.5, 0.1, 100),
        Matrix(1, 2, 3, 4, 0, 1, 5, 6, 0, 0, 1, 7, 2, 0, 0, 1),
    };
    for (const Matrix& m : cases) {
        SCOPED_TRACE(m.toString());
        bool ok = false;
        const Matrix inv = m.inverse(&ok);
        EXPECT_TRUE(ok);
        Matrix left = inv, right = m;
        left.multiply(m);
        right.multiply(inv);
        expect_identity(left, 1e-12);
        expect_identity(right, 1e-12);
    }

    Matrix t;
    t.makeTranslation(1, 2, 3);
    expect_elements(t.inverse(), Matrix().makeTranslation(-1, -2, -3).elements, 0);
    expect_elements(Matrix().makeScale(2, 4, 8).inverse(), Matrix().makeScale(0.5, 0.25, 0.125).elements, 0);

    // In place equals from a copy; `inverse` leaves the original alone.
    Matrix g = general();
    const Matrix from_copy = Matrix().getInverse(general());
    // Target and source are the same object, so the elements must be read before the first one is
    // written.
    g.getInverse(g);
    EXPECT_EQ(g.elements, from_copy.elements);
    const Matrix untouched = general();
    untouched.inverse();
    EXPECT_EQ(untouched.elements, general().elements);
}

TEST(Matrix, SingularMatricesInvertToTheIdentityAndSaySo) {
    const Matrix singular[] = {
        Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), Matrix().makeScale(1, 0, 1),
        Matrix(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 0, 0, 0, 1),  // two proportional rows
    };
    for (const Matrix& m : singular) {
        bool ok = true;
        // Starts from a non-identity matrix, so the check proves that failure overwrites the
        // target instead of leaving it alone.
        Matrix r = general();
        r.getInverse(m, &ok);
        EXPECT_FALSE(ok);
        expect_identity(r, 0);
        ok = true;
        expect_identity(m.inverse(&ok), 0);
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    Matrix nan;
    nan.elements[0] = std::numeric_limits<double>::quiet_NaN();
    // A NaN determinant is reported as failure too, but without the reset to the identity: NaN
    // shows up in the result, so callers need the flag to notice.
    const Matrix r = nan.inverse(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(std::isnan(r.elements[5]));
}

TEST(Matrix, ScaleAndMaxScale) {
    // The result is the length of the longest axis, so the sign is lost and -3 counts as 3.
    EXPECT_EQ(Matrix().makeScale(2, -3, 1).getMaxScaleOnAxis(), 3);
    Matrix m = general();
    m.scale(Vector(2, 3, 4));
    Matrix expected = general();
    expected.multiply(Matrix().makeScale(2, 3, 4));
    // scale equals multiplying by a scale matrix on the right: it stretches the three axis columns
    // and leaves the translation column alone.
    EXPECT_EQ(m.elements, expected.elements);
}

TEST(Matrix, ProjectionsAgainstHandWorkedValues) {
    Matrix p;
    // The angle is in degrees. With near 1 and far 100, elements[10] is -(100 + 1) / 99 and
    // elements[14] is -2 * 100 * 1 / 99. The 1.0000000000000018 is rounding left from the tangent
    // of 45 degrees.
    p.makePerspective(90, 1, 1, 100);
    EXPECT_EQ(p.elements[0], 1.0000000000000018);
    EXPECT_EQ(p.elements[5], 1.0000000000000018);
    EXPECT_EQ(p.elements[10], -1.02020202020202);
    EXPECT_EQ(p.elements[11], -1);
    EXPECT_EQ(p.elements[14], -2.0202020202020203);
    EXPECT_EQ(p.elements[15], 0);
    // The near plane's centre goes to depth -1, the far plane's to +1.
    Vector near_pt(0, 0, -1), far_pt(0, 0, -100);
    near_pt.applyProjection(p);
    far_pt.applyProjection(p);
    EXPECT_NEAR(near_pt.z, -1, 1e-12);
    EXPECT_NEAR(far_pt.z, 1, 1e-12);

    Matrix f;
    f.makeFrustum(-1, 3, -2, 2, 1, 3);  // off-centre in x
    // The width is 4, so elements[0] is 2 * 1 / 4 = 0.5, and the off-centre term elements[8] is (3
    // - 1) / 4 = 0.5. In depth, -(3 + 1) / 2 = -2 and -2 * 3 * 1 / 2 = -3.
    expect_elements(f, Elements{0.5, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0, -2, -1, 0, 0, -3, 0}, 1e-15);

    Matrix o;
    // Top is 0 and bottom 640, so y grows downwards and its factor is negative: 2 / (0 - 640) =
    // -0.003125. The corner (0, 0) therefore lands at (-1, 1).
    o.makeOrthographic(0, 960, 0, 640, 1000, -1000);
    expect_elements(o, Elements{0.0020833333333333333, 0, 0, 0, 0, -0.003125, 0, 0, 0, 0, 0.001, 0, -1, 1, 0, 1}, 0);
    Vector top_left(0, 0), bottom_right(960, 640);
    top_left.applyProjection(o);
    bottom_right.applyProjection(o);
    EXPECT_TRUE(top_left.equals(Vector(-1, 1, 0)));
    EXPECT_NEAR(bottom_right.x, 1, 1e-15);
    EXPECT_NEAR(bottom_right.y, -1, 1e-15);
}

TEST(Matrix, ComposeAndDecompose) {
    Matrix c;
    c.compose(Vector(1, 2, 3), Quaternion(), Vector(2, 2, 2));
    // Scale acts first and translation last, so the position is stored unscaled as 1, 2, 3.
    expect_elements(c, Elements{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, 0);

    Quaternion turn;
    turn.setFromAxisAngle(Vector(0.48, 0.6, 0.64), 2.2);
    Matrix m;
    m.compose(Vector(-4, 5, 0.5), turn, Vector(1.5, 0.25, 3));
    const auto record = m.decompose();
    EXPECT_TRUE(record->pos->equals(Vector(-4, 5, 0.5)));
    EXPECT_NEAR(record->scale->x, 1.5, 1e-14);
    EXPECT_NEAR(record->scale->y, 0.25, 1e-14);
    EXPECT_NEAR(record->scale->z, 3, 1e-14);
    const double sign = record->rotation->dot(turn) < 0 ? -1 : 1;  // -q is the same rotation
    EXPECT_NEAR(record->rotation->x, sign * turn.x, 1e-12);
    EXPECT_NEAR(record->rotation->y, sign * turn.y, 1e-12);
    EXPECT_NEAR(record->rotation->z, sign * turn.z, 1e-12);
    EXPECT_NEAR(record->rotation->w, sign * turn.w, 1e-12);
    Matrix again;
    // Rebuilding the matrix checks the three parts together, and holds for either sign of the
    // quaternion.
    again.compose(*record->pos, *record->rotation, *record->scale);
    expect_elements(again, m.elements, 1e-12);

    // A mirror is not detected: its scale comes out positive.
    const auto mirror = Matrix().makeScale(-1, 1, 1).decompose();
    EXPECT_TRUE(mirror->scale->equals(Vector(1, 1, 1)));
}

TEST(Matrix, DecomposeKeepsOneRecordAndWritesTheGivenObjects) {
    Matrix m;
    m.compose(Vector(1, 2, 3), Quaternion(), Vector(4, 5, 6));
    const auto first = m.decompose();
    // Holding this pointer keeps the first vector alive, so its address cannot be reused and the
    // inequality below is meaningful.
    const auto first_pos = first->pos;
    const auto second = m.decompose();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(second->pos.get(), first_pos.get());  // new objects without arguments

    auto pos = std::make_shared<Vector>();
    auto rot = std::make_shared<Quaternion>();
    auto scale = std::make_shared<Vector>();
    Recorder rec;
    // The listeners are attached before decompose runs, so the recorder sees the writes into the
    // caller's objects in order.
    pos->set_listen_x(rec.on("pos.x"));
    pos->set_listen_y(rec.on("pos.y"));
    pos->set_listen_z(rec.on("pos.z"));
    scale->set_listen_x(rec.on("scale.x"));
    scale->set_listen_y(rec.on("scale.y"));
    scale->set_listen_z(rec.on("scale.z"));
    rot->listen_w = rec.on("rot.w");
    const auto record = m.decompose(pos, rot, scale);
    EXPECT_EQ(record.get(), first.get());
    EXPECT_EQ(record->pos, pos);
    EXPECT_EQ(record->rotation, rot);
    EXPECT_EQ(record->scale, scale);
    // Position is written first, then scale, then rotation. The w listener fires twice with 1, so
    // code listening to it must accept a repeated value.
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"pos.x", 1},
                                            {"pos.y", 2},
                                            {"pos.z", 3},
                                            {"scale.x", 4},
                                            {"scale.y", 5},
                                            {"scale.z", 6},
                                            {"rot.w", 1},
                                            {"rot.w", 1}}));

    // A copy of the matrix has no cached record of its own.
    Matrix copy = m.clone();
    EXPECT_NE(copy.decompose().get(), first.get());

    // destroy drops the record's references only. The caller's own pointer keeps the position
    // alive with its values unchanged.
    record->destroy();
    EXPECT_FALSE(record->pos);
    EXPECT_FALSE(record->rotation);
    EXPECT_TRUE(pos->equals(Vector(1, 2, 3)));
}

TEST(Matrix, ComposeWithOriginTurnsAboutThePivot) {
    Matrix scaled;
    scaled.compose_with_origin(Vector(1, 0, 0), Vector(), Quaternion(), Vector(2, 2, 2));
    // Unlike compose, the scale reaches the position as well: 1 * 2 = 2.
    EXPECT_EQ(scaled.elements[12], 2);  // the position is scaled too
    EXPECT_EQ(scaled.elements[13], 0);

    Quaternion quarter;
    quarter.setFromAxisAngle(Vector(0, 0, 1), PI / 2);
    Matrix m;
    m.compose_with_origin(Vector(), Vector(1, 1, 0), quarter, Vector(1, 1, 1));
    Vector pivot(1, 1, 0), zero;
    pivot.transform(m);
    zero.transform(m);
    EXPECT_NEAR(pivot.x, 1, 1e-15);
    EXPECT_NEAR(pivot.y, 1, 1e-15);
    // The point (0, 0) is (-1, -1) seen from the pivot; a quarter turn makes that (1, -1), and
    // adding the pivot back gives (2, 0).
    EXPECT_NEAR(zero.x, 2, 1e-15);
    EXPECT_NEAR(zero.y, 0, 1e-15);
}

TEST(Matrix, ListsCopiesAndDirections) {
    Matrix t;
    t.makeTranslation(1, 2, 3);
    EXPECT_EQ(t.toArray(), (Elements{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    std::vector<double> list{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Matrix m;
    m.fromArray(list);
    list[0] = 99;
    EXPECT_EQ(m.elements[0], 1);
    m.fromArray(std::vector<double>{7, 8});
    // A short list fills the rest with 0, not with identity values or what was there before, so
    // even elements[15] ends as 0.
    EXPECT_EQ(m.elements, (Elements{7, 8}));

    const Matrix id;
    EXPECT_TRUE(id.up().equals(Vector(0, 1, 0)));
    EXPECT_TRUE(id.right().equals(Vector(1, 0, 0)));
    EXPECT_TRUE(id.backward().equals(Vector(0, 0, 1)));
    const Vector fwd = id.forward();
    EXPECT_TRUE(fwd.equals(Vector(0, 0, -1)));
    // forward negates the z axis, which turns 0 into -0. Since -0 equals 0, only signbit can show
    // it.
    EXPECT_TRUE(std::signbit(fwd.x));
    EXPECT_TRUE(id.down().equals(Vector(0, -1, 0)));
    EXPECT_TRUE(id.left().equals(Vector(-1, 0, 0)));
}
