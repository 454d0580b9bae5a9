/*
 * Checks the frame type Spatial through its public calls: the position, rotation and scale it
 * holds, the matrix with its float copy, and the callbacks that report changes. Most tests attach
 * recording handlers to a new frame, change a component or swap a whole object, then compare the
 * recorded calls with the expected list. Handlers must be attached before the change under test,
 * and recorded calls are cleared whenever the setup itself reports. Later tests cover lifetimes,
 * decomposing a matrix, separate float copies per frame, and how a stored callback compares with
 * the one read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Spatial.h"
#include "prism/Vector.h"

using prism::Matrix;
using prism::Quaternion;
using prism::Spatial;
using prism::Vector;

namespace {

// Records which callback ran and whether it got the frame's current object.
struct Reports {
    std::vector<std::string> calls;
    // The handlers keep this object and the frame by reference, so both must stay in place for as
    // long as a report can arrive. Comparing the argument with the getter is by pointer: an equal
    // vector at another address is recorded as stale.
    void attach(Spatial& s) {
        s.pos_changed = [this, &s](const std::shared_ptr<Vector>& v) {
            calls.push_back(v == s.get_pos() ? "pos" : "pos(stale)");
        };
        s.rotation_changed = [this, &s](const std::shared_ptr<Quaternion>& q) {
            calls.push_back(q == s.get_rotation() ? "rotation" : "rotation(stale)");
        };
        s.scale_changed = [this, &s](const std::shared_ptr<Vector>& v) {
            calls.push_back(v == s.get_scale() ? "scale" : "scale(stale)");
        };
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(Spatial, StartsAsTheIdentityFrame) {
    Spatial s;
    EXPECT_TRUE(s.get_pos()->equals(Vector(0, 0, 0, 0)));
    EXPECT_TRUE(s.get_rotation()->equals(Quaternion(0, 0, 0, 1)));
    EXPECT_TRUE(s.get_scale()->equals(Vector(1, 1, 1, 0)));
    EXPECT_EQ(s.get_matrix()->elements, Matrix().elements);
    ASSERT_TRUE(s.get_floats());
    EXPECT_EQ(*s.get_floats(), Matrix().float32array());
}

TEST(Spatial, EveryListenedComponentWriteIsReportedWithTheWholeObject) {
    // Reports count component writes, not calls or real changes: set_xyz gives three, and writing
    // the x already held still gives one. The position's w is assigned as a plain field, so
    // nothing is reported. A null position and a new matrix leave the list empty too.
    const struct {
        const char* what;
        std::function<void(Spatial&)> change;
        Calls expected;
    } cases[] = {
        {"x with its present value", [](Spatial& s) { s.get_pos()->set_x(0); }, {"pos"}},
        {"set_xy", [](Spatial& s) { s.get_pos()->set_xy(1, 2); }, {"pos", "pos"}},
        {"set_xyz", [](Spatial& s) { s.get_pos()->set_xyz(1, 2, 3); }, {"pos", "pos", "pos"}},
        {"w of the position", [](Spatial& s) { s.get_pos()->w = 5; }, {}},
        {"scale z", [](Spatial& s) { s.get_scale()->set_z(4); }, {"scale"}},
        {"rotation w", [](Spatial& s) { s.get_rotation()->set_w(0.5); }, {"rotation"}},
        {"set_pos", [](Spatial& s) { s.set_pos(std::make_shared<Vector>(3, 4)); }, {"pos"}},
        {"set_rotation", [](Spatial& s) { s.set_rotation(std::make_shared<Quaternion>()); }, {"rotation"}},
        {"set_scale", [](Spatial& s) { s.set_scale(std::make_shared<Vector>(2, 2, 2)); }, {"scale"}},
        {"set_pos(null)", [](Spatial& s) { s.set_pos(nullptr); }, {}},
        {"set_matrix", [](Spatial& s) { s.set_matrix(std::make_shared<Matrix>()); }, {}},
        {"propagate_scale", [](Spatial& s) { s.propagate_scale(s.get_scale()); }, {"scale"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new frame and recorder, so reports from one row cannot leak into the
        // next.
        Spatial s;
        Reports r;
        r.attach(s);
        c.change(s);
        EXPECT_EQ(r.calls, c.expected);
    }
}

TEST(Spatial, IgnoringListenersStillStoresAndListens) {
    Spatial s;
    Reports r;
    r.attach(s);
    s.ignore_listeners = true;
    auto v = std::make_shared<Vector>(1, 2);
    EXPECT_EQ(s.set_pos(v), v);
    v->set_x(7);
    // Calling the propagation directly is muted as well, so the flag covers both the listener's
    // path and this one.
    s.propagate_pos(v);
    EXPECT_EQ(r.calls, Calls{});

    s.ignore_listeners = false;
    v->set_x(8);  // the listener went on while ignoring
    EXPECT_EQ(r.calls, Calls{"pos"});
}

TEST(Spatial, ObjectsReportToTheLastFrameThatTookThem) {
    Spatial a, b;
    Reports ra, rb;
    ra.attach(a);
    rb.attach(b);
    auto v = std::make_shared<Vector>();
    a.set_pos(v);
    b.set_pos(v);
    // Both set_pos calls have reported by now; without clearing, those entries would be mixed with
    // the one from set_x.
    ra.calls.clear();
    rb.calls.clear();
    v->set_x(1);
    EXPECT_EQ(ra.calls, Calls{});
    EXPECT_EQ(rb.calls, Calls{"pos"});

    // A let-go object still reports, with the frame's current object.
    auto w = std::make_shared<Vector>();
    // From here b holds w while v still has b's listener. Writing v must record "pos" and not
    // "pos(stale)", which shows that the handler is passed w, the object b holds, and not the v
    // that was written.
    b.set_pos(w);
    rb.calls.clear();
    v->set_y(2);
    EXPECT_EQ(rb.calls, Calls{"pos"});
}

TEST(Spatial, ObjectsOutlivingTheirFrameCallNothing) {
    auto v = std::make_shared<Vector>();
    int calls = 0;
    {
        Spatial s;
        s.pos_changed = [&calls](const std::shared_ptr<Vector>&) { ++calls; };
        s.set_pos(v);
        // Taking v counts as a report, so the counter starts again before the frame goes out of
        // scope. The three writes of set_xyz below would otherwise raise it while the frame lived.
        calls = 0;
    }
    v->set_xyz(1, 2, 3);
    EXPECT_EQ(calls, 0);
}

TEST(Spatial, AReportMayReplaceItsOwnHandlerWhileItRuns) {
    Spatial s;
    std::vector<int> seen;
    // The handler's captures outlive the handler's slot only through the
    // report's own hold on them.
    auto values = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    s.pos_changed = [&s, &seen, values](const std::shared_ptr<Vector>&) {
        s.pos_changed = [&seen](const std::shared_ptr<Vector>&) { seen.push_back(0); };
        for (int v : *values) seen.push_back(v);
    };
    // Leaves the copy captured by the first handler as the only owner of the list. That handler
    // overwrites its own slot before it reads the list, so the loop works only if the running
    // handler is kept alive until it returns. The first write then adds 1 and 2, and the second
    // reaches the new handler and adds 0.
    values.reset();
    s.get_pos()->set_x(1);
    s.get_pos()->set_x(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
}

TEST(Spatial, DecomposeReplacesTheObjectsWhenForcedOrAutomatic) {
    Matrix m;
    // The quaternion is a quarter turn about z, as the sine and cosine of 45 degrees are both the
    // root of 0.5. The three scales differ, so swapped axes would show.
    m.compose(Vector(5, 6, 7), Quaternion(0, 0, std::sqrt(0.5), std::sqrt(0.5)), Vector(2, 3, 4));

    Spatial s;
    s.set_matrix(std::make_shared<Matrix>(m));
    // Holding the former objects keeps their addresses from being reused, so the later pointer
    // comparison is reliable, and lets their values be read after the replacement.
    const auto old_pos = s.get_pos();
    const auto old_rotation = s.get_rotation();
    Reports r;
    r.attach(s);

    s.decompose(false);  // neither forced nor automatic
    EXPECT_EQ(s.get_pos(), old_pos);
    EXPECT_EQ(r.calls, Calls{});

    s.decompose();  // forced by default
    EXPECT_EQ(r.calls, (Calls{"pos", "rotation", "scale"}));
    EXPECT_NE(s.get_pos(), old_pos);
    EXPECT_TRUE(old_pos->equals(Vector()));  // the former objects keep their values
    EXPECT_TRUE(old_rotation->equals(Quaternion()));
    EXPECT_TRUE(s.get_pos()->equals(Vector(5, 6, 7)));
    EXPECT_NEAR(s.get_scale()->x, 2, 1e-12);
    EXPECT_NEAR(s.get_scale()->y, 3, 1e-12);
    EXPECT_NEAR(s.get_scale()->z, 4, 1e-12);
    EXPECT_NEAR(s.get_rotation()->z, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(s.get_rotation()->w, std::sqrt(0.5), 1e-12);

    // The new objects report to this frame.
    r.calls.clear();
    s.get_scale()->set_x(1);
    EXPECT_EQ(r.calls, Calls{"scale"});

    // The same unforced call that left the first frame untouched finds this one at 5, 6, 7,
    // because the automatic flag is set.
    Spatial automatic;
    automatic.auto_decompose = true;
    automatic.set_matrix(std::make_shared<Matrix>(m));
    automatic.decompose(false);
    EXPECT_TRUE(automatic.get_pos()->equals(Vector(5, 6, 7)));
}

TEST(Spatial, FloatsAreASnapshotAndDestroyDropsTheParts) {
    Spatial s;
    auto m = std::make_shared<Matrix>();
    m->makeTranslation(1.5, 2, 3);
    s.set_matrix(m);
    // Edits the matrix in place after the frame has taken it. The floats still show 1.5, and only
    // assigning the matrix again, even as the same object, refreshes them.
    m->elements[12] = 99;
    EXPECT_EQ((*s.get_floats())[12], 1.5f);
    s.set_matrix(nullptr);  // null keeps the old copy
    EXPECT_EQ((*s.get_floats())[12], 1.5f);
    s.set_matrix(m);
    EXPECT_EQ((*s.get_floats())[12], 99.0f);

    int calls = 0;
    s.pos_changed = [&calls](const std::shared_ptr<Vector>&) { ++calls; };
    // This hold lets the position outlive destroy, so it can still be written afterwards. The
    // handler remains set, so a count of zero comes from the missing position and not from a
    // cleared callback.
    const auto old_pos = s.get_pos();
    s.destroy();
    EXPECT_FALSE(s.get_matrix());
    EXPECT_FALSE(s.get_floats());
    EXPECT_FALSE(s.get_pos());
    EXPECT_FALSE(s.get_rotation());
    EXPECT_FALSE(s.get_scale());
    EXPECT_TRUE(s.pos_changed);
    old_pos->set_x(1);  // reports the frame's (now missing) position: nothing
    EXPECT_EQ(calls, 0);
}

// Each frame's copy is its own, whichever matrix it took last: frames that
// hold the identity's copy are not reached by another frame's assignment.
TEST(Spatial, EachFrameKeepsItsOwnFloats) {
    Matrix moved;
    moved.makeTranslation(4, 5, 6);
    Spatial a, b;
    b.set_matrix(std::make_shared<Matrix>(moved));
    EXPECT_EQ(*a.get_floats(), Matrix().float32array());
    EXPECT_EQ(*b.get_floats(), moved.float32array());
    // The roles are swapped: b returns to the identity before a takes the moved matrix. If the two
    // shared one identity copy, a's assignment would show up in b's floats.
    b.set_matrix(std::make_shared<Matrix>());
    a.set_matrix(std::make_shared<Matrix>(moved));
    EXPECT_EQ(*b.get_floats(), Matrix().float32array());
    EXPECT_EQ(*a.get_floats(), moved.float32array());
}

// A callback reads back as the handler stored: equal to it, callable when
// it was, whether it is a handler, an empty one or a mark with nothing to
// call (which a transform puts on its local frame).
TEST(Spatial, ACallbackReadsBackAsTheHandlerStored) {
    using Callback = Spatial::VectorCallback;
    // Only the addresses of these two matter, as the names of two different owners; their values
    // are not used.
    const int owner = 0, other = 0;
    const std::uint64_t pos_key = decltype(Spatial::pos_changed)::mark_key;
    const struct {
        const char* what;
        Callback stored;
        bool callable;
    } cases[] = {
        {"empty", Callback(), false},
        {"a callable", Callback([](const std::shared_ptr<Vector>&) {}), true},
        {"the position's mark", Callback::keyed_mark(&owner, pos_key), false},
        {"another owner's mark", Callback::keyed_mark(&other, pos_key), false},
        {"a mark of another key", Callback::keyed_mark(&owner, pos_key + 1), false},
        {"a callable named as the mark", Callback::keyed(&owner, pos_key, [](const std::shared_ptr<Vector>&) {}), true},
        {"a mark at an odd address", Callback::keyed_mark(reinterpret_cast<const char*>(&owner) + 1, pos_key), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spatial s;
        // Starting from a callable makes the next assignment a replacement, so even the empty row
        // has something to clear.
        s.pos_changed = Callback([](const std::shared_ptr<Vector>&) {});  // replaced below
        s.pos_changed = c.stored;
        const Callback read = s.pos_changed;
        EXPECT_TRUE(read == c.stored);
        EXPECT_EQ(static_cast<bool>(s.pos_changed), c.callable);
        EXPECT_EQ(static_cast<bool>(read), c.callable);
        EXPECT_EQ(s.pos_changed.holds_mark_of(&owner), c.stored == Callback::keyed_mark(&owner, pos_key));
        // Compares what was read with the other rows, skipping those that equal the stored
        // callback. A slot that mixed up owner, key or kind would match a row it should differ
        // from.
        for (const auto& d : cases)
            if (!(d.stored == c.stored)) EXPECT_FALSE(read == d.stored) << d.what;
    }
}
