#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"

using prism::Matrix;
using prism::Quaternion;
using prism::Spatial;
using prism::Transform;
using prism::Vector;

namespace {

using Calls = std::vector<std::string>;

// local = T(pos) x S(scale) x R(rotation) x T(-origin), built from separate
// matrices; world = the parent's world x local, all the way up.
Matrix direct_local(const Transform& t) {
    const Vector &p = *t.get_pos(), &s = *t.get_scale(), &o = *t.get_origin();
    Matrix m, scale, rotation, undo;
    m.makeTranslation(p.x, p.y, p.z);
    scale.makeScale(s.x, s.y, s.z);
    rotation.makeRotationFromQuaternion(*t.get_rotation());
    undo.makeTranslation(-o.x, -o.y, -o.z);
    m.multiply(scale).multiply(rotation).multiply(undo);
    return m;
}

Matrix direct_world(const Transform& t) {
    Matrix local = direct_local(t);
    const auto parent = t.get_parent();
    if (!parent) return local;
    Matrix world = direct_world(*parent);
    world.multiply(local);
    return world;
}

void expect_matrix_near(const Matrix& actual, const Matrix& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.elements[i], expected.elements[i], 1e-9) << "element " << i;
}

const Matrix& world_matrix(Transform& t) { return *t.get_world()->get_matrix(); }

// Counts the world computations of a transform (each one runs the clean list).
struct Computations {
    int count = 0;
    explicit Computations(Transform& t) {
        t.listen([this](Transform&) { ++count; });
    }
};

Quaternion turn(double x, double y, double z, double angle) {
    Quaternion q;
    const double l = std::sqrt(x * x + y * y + z * z);
    q.setFromAxisAngle(Vector(x / l, y / l, z / l), angle);
    return q;
}

const double QUARTER = std::sqrt(0.5);

}  // namespace

TEST(Transform, StartsDirtyWithAnIdentityFrameAndNoLists) {
    auto t = std::make_shared<Transform>();
    auto u = std::make_shared<Transform>();
    EXPECT_TRUE(t->get_dirty());
    EXPECT_EQ(t->name, "transform");
    EXPECT_FALSE(t->id.empty());
    EXPECT_NE(t->id, u->id);
    EXPECT_EQ(t->toString(), "Transform (" + t->id + ")");
    EXPECT_FALSE(t->get_parent());
    EXPECT_TRUE(t->get_origin()->equals(Vector(0, 0, 0, 0)));
    EXPECT_TRUE(t->get_pos()->equals(Vector()));
    EXPECT_TRUE(t->get_scale()->equals(Vector(1, 1, 1)));
    EXPECT_TRUE(t->get_rotation()->equals(Quaternion()));
    EXPECT_FALSE(t->_clean_handlers || t->_dirty_handlers || t->_pos_handlers || t->_rotation_handlers ||
                 t->_scale_handlers || t->_origin_handlers || t->_parent_handlers);
}

TEST(Transform, WorldMatricesOfHandWorkedFrames) {
    // Scale after rotation, about the origin, then the move to the position.
    auto t = std::make_shared<Transform>();
    t->set_pos(std::make_shared<Vector>(10, 20, 0));
    t->set_origin(std::make_shared<Vector>(5, 5, 0));
    t->set_scale(std::make_shared<Vector>(2, 3, 1));
    const Matrix& w = world_matrix(*t);
    const std::array<double, 16> scaled{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
    EXPECT_EQ(w.elements, scaled);
    EXPECT_EQ(t->get_local()->get_matrix()->elements, scaled);
    Vector origin(5, 5, 0);
    EXPECT_TRUE(origin.transform(w).equals(Vector(10, 20, 0)));

    auto turned = std::make_shared<Transform>();
    turned->set_rotation(std::make_shared<Quaternion>(0, 0, QUARTER, QUARTER));
    turned->set_scale(std::make_shared<Vector>(2, 1, 1));
    const Matrix& r = world_matrix(*turned);
    EXPECT_NEAR(r.elements[0], 0, 1e-12);
    EXPECT_NEAR(r.elements[1], 1, 1e-12);
    EXPECT_NEAR(r.elements[4], -2, 1e-12);
    EXPECT_NEAR(r.elements[5], 0, 1e-12);

    auto parent = std::make_shared<Transform>(), child = std::make_shared<Transform>();
    parent->set_pos(std::make_shared<Vector>(100, 0, 0));
    child->set_pos(std::make_shared<Vector>(10, 0, 0));
    child->set_parent(parent);
    EXPECT_TRUE(world_matrix(*child).getPosition().equals(Vector(110, 0, 0, 1)));
    parent->set_rotation(std::make_shared<Quaternion>(0, 0, QUARTER, QUARTER));
    EXPECT_NEAR(world_matrix(*child).elements[12], 100, 1e-12);
    EXPECT_NEAR(world_matrix(*child).elements[13], 10, 1e-12);
}

// Moves, turns and scales each of three levels, the levels in every order,
// reading after every single change in three patterns (the child alone, all
// bottom up, all top down); every read must equal the direct product.
TEST(TransformHierarchy, WorldMatricesFollowEveryChangeAtEveryLevel) {
    enum Pattern { ChildOnly, BottomUp, TopDown };
    std::array<int, 3> order{0, 1, 2};
    do {
        for (Pattern pattern : {ChildOnly, BottomUp, TopDown}) {
            std::array<std::shared_ptr<Transform>, 3> level;  // grandparent, parent, child
            for (int i = 0; i < 3; ++i) {
                level[i] = std::make_shared<Transform>();
                level[i]->set_pos(std::make_shared<Vector>(10 * (i + 1), -5 * i, i));
                level[i]->set_origin(std::make_shared<Vector>(2 + i, 3, 0));
                if (i > 0) level[i]->set_parent(level[i - 1]);
            }
            int step = 0;
            const auto check = [&] {
                std::vector<int> reads;
                if (pattern == ChildOnly) reads = {2};
                if (pattern == BottomUp) reads = {2, 1, 0};
                if (pattern == TopDown) reads = {0, 1, 2};
                for (int i : reads) {
                    SCOPED_TRACE("order " + std::to_string(order[0]) + std::to_string(order[1]) +
                                 std::to_string(order[2]) + " pattern " + std::to_string(pattern) + " step " +
                                 std::to_string(step) + " reading " + std::to_string(i));
                    expect_matrix_near(world_matrix(*level[i]), direct_world(*level[i]));
                }
            };
            check();
            for (int i : order) {
                Transform& t = *level[i];
                ++step;
                t.get_pos()->set_xy(3.0 * step, -2.0 * step + i);  // component writes
                check();
                ++step;
                t.set_rotation(std::make_shared<Quaternion>(turn(1, 2, 2, 0.3 * step)));  // a new object
                check();
                ++step;
                t.get_scale()->set_xyz(1 + 0.1 * step, 2 - 0.05 * step, 1.5);
                check();
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(TransformHierarchy, ReadsRecomputeOnlyWhatChanged) {
    auto root = std::make_shared<Transform>(), mid = std::make_shared<Transform>(),
         leaf = std::make_shared<Transform>();
    mid->set_parent(root);
    leaf->set_parent(mid);
    Computations r(*root), m(*mid), l(*leaf);
    const auto counts = [&] { return std::array<int, 3>{r.count, m.count, l.count}; };

    for (int i = 0; i < 3; ++i) world_matrix(*leaf);
    EXPECT_EQ(counts(), (std::array<int, 3>{1, 1, 1}));
    world_matrix(*root);
    world_matrix(*mid);
    EXPECT_EQ(counts(), (std::array<int, 3>{1, 1, 1}));

    root->get_pos()->set_x(4);  // a change computes nothing until read
    EXPECT_EQ(counts(), (std::array<int, 3>{1, 1, 1}));
    EXPECT_FALSE(leaf->get_dirty());
    world_matrix(*leaf);
    world_matrix(*leaf);
    EXPECT_EQ(counts(), (std::array<int, 3>{2, 2, 2}));

    leaf->get_pos()->set_x(1);
    world_matrix(*leaf);
    world_matrix(*mid);
    EXPECT_EQ(counts(), (std::array<int, 3>{2, 2, 3}));

    // Without a parent every computation installs a new world matrix; with
    // one, the matrix is rewritten in place. Unchanged reads keep it.
    const Matrix* root_matrix = &world_matrix(*root);
    const Matrix* leaf_matrix = &world_matrix(*leaf);
    EXPECT_EQ(&world_matrix(*root), root_matrix);
    root->get_pos()->set_x(5);
    EXPECT_NE(&world_matrix(*root), root_matrix);
    EXPECT_EQ(&world_matrix(*leaf), leaf_matrix);
    EXPECT_EQ(world_matrix(*leaf).elements[12], 6);
}

// A child made dirty only by its parent's move reuses its local matrix; every
// way its own frame can change still reaches the result.
TEST(TransformHierarchy, AChildsOwnChangesReachItsWorldAlsoBetweenItsParentsMoves) {
    auto parent = std::make_shared<Transform>(), child = std::make_shared<Transform>();
    child->set_parent(parent);
    child->get_pos()->set_xy(1, 2);
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        expect_matrix_near(world_matrix(*child), direct_world(*child));
    };
    check("first read");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the parent moves", [&] { parent->get_pos()->set_x(10); }},
        {"the child moves", [&] { child->get_pos()->set_y(5); }},
        {"the child turns", [&] { child->get_rotation()->copy(turn(0, 0, 1, 0.5)); }},
        {"the child scales", [&] { child->get_scale()->set_xy(2, 3); }},
        {"a new origin", [&] { child->set_origin(std::make_shared<Vector>(4, 1)); }},
        {"a new position object", [&] { child->set_pos(std::make_shared<Vector>(-3, 7)); }},
        {"the parent turns", [&] { parent->get_rotation()->copy(turn(0, 0, 1, -1)); }},
    };
    for (const auto& [step, change] : changes) {
        change();
        parent->get_pos()->set_y(parent->get_pos()->y + 1);  // the parent moves after each
        check(step);
    }

    // Written past the listeners, a component waits for a reported change;
    // `set_dirty(true)` is one.
    const double local_x = child->get_local()->get_matrix()->elements[12];
    child->get_pos()->x = 100;
    parent->get_pos()->set_x(11);
    world_matrix(*child);
    EXPECT_EQ(child->get_local()->get_matrix()->elements[12], local_x);
    child->set_dirty(true);
    check("set_dirty");

    // A local matrix object put in place from outside is written at the next
    // computation, as every computation writes it.
    auto other = std::make_shared<Matrix>();
    child->get_local()->set_matrix(other);
    parent->get_pos()->set_x(12);
    check("a new local matrix object");
    expect_matrix_near(*other, direct_local(*child));
}

TEST(TransformHierarchy, ARootRecomputedEveryFrameTakesTurnsWithTwoMatricesUnlessOneIsHeld) {
    auto root = std::make_shared<Transform>();
    std::vector<const Matrix*> seen;
    for (int frame = 1; frame <= 6; ++frame) {
        root->get_pos()->set_x(frame);
        const Matrix& m = world_matrix(*root);
        EXPECT_EQ(m.elements[12], frame);
        // The first computation may keep the matrix the transform was made
        // with, which nobody had seen; from the matrix handed out on, turns.
        if (frame > 1 && std::find(seen.begin(), seen.end(), &m) == seen.end()) seen.push_back(&m);
    }
    EXPECT_EQ(seen.size(), 2u) << "a steady recomputation makes no new matrix";

    // A replaced matrix somebody holds is never rewritten.
    const std::shared_ptr<Matrix> held = root->get_world()->get_matrix();
    for (int frame = 7; frame <= 9; ++frame) {
        root->get_pos()->set_x(frame);
        EXPECT_NE(&world_matrix(*root), held.get());
        EXPECT_EQ(world_matrix(*root).elements[12], frame);
    }
    EXPECT_EQ(held->elements[12], 6);
}

TEST(TransformHierarchy, ChildrenBecomeDirtyWhenTheirParentIsRecomputed) {
    auto parent = std::make_shared<Transform>(), child = std::make_shared<Transform>();
    child->set_parent(parent);
    world_matrix(*child);
    Calls calls;
    child->listen_dirty([&calls](Transform&) { calls.push_back("child dirty"); });
    parent->listen([&calls](Transform&) { calls.push_back("parent computed"); });
    child->listen([&calls](Transform&) { calls.push_back("child computed"); });

    parent->get_pos()->set_x(100);
    EXPECT_FALSE(child->get_dirty());
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(world_matrix(*child).elements[12], 100);
    // The parent's clean list runs in attachment order: the child's entry
    // (from set_parent) before the test's handler.
    EXPECT_EQ(calls, (Calls{"child dirty", "parent computed", "child computed"}));
}

// Children's entries and other clean handlers share one list and run in its
// order; a child that went, or was taken out during the pass, is not told.
TEST(TransformHierarchy, TheCleanListTellsChildrenAndHandlersInItsOrder) {
    auto parent = std::make_shared<Transform>();
    auto a = std::make_shared<Transform>(), gone = std::make_shared<Transform>(), b = std::make_shared<Transform>();
    Calls calls;
    parent->listen([&calls](Transform&) { calls.push_back("first"); });
    a->set_parent(parent);
    gone->set_parent(parent);
    b->set_parent(parent);
    parent->listen([&calls](Transform&) { calls.push_back("last"); });
    for (const auto& t : {a, gone, b}) world_matrix(*t);
    calls.clear();
    gone.reset();
    a->listen_dirty([&calls](Transform&) { calls.push_back("a dirty"); });
    b->listen_dirty([&calls](Transform&) { calls.push_back("b dirty"); });

    parent->get_pos()->set_x(1);
    world_matrix(*parent);
    EXPECT_EQ(calls, (Calls{"first", "a dirty", "b dirty", "last"}));
    EXPECT_EQ(world_matrix(*b).elements[12], 1);

    calls.clear();
    a->listen_dirty([&b, once = true](Transform&) mutable {
        if (std::exchange(once, false)) b->set_parent(nullptr);
    });
    parent->get_pos()->set_x(2);
    world_matrix(*parent);
    EXPECT_EQ(calls, (Calls{"first", "a dirty", "b dirty", "last"}));  // b's own dirty, from set_parent
    calls.clear();
    parent->get_pos()->set_x(3);
    world_matrix(*parent);
    EXPECT_EQ(calls, (Calls{"first", "a dirty", "last"}));
}

// The transform reacts to its local frame only through the callbacks it put
// there: a callback the caller replaced is called instead, and a frame taken
// by another transform reports to that one only, also once it went.
TEST(TransformHandlers, ALocalFrameReportsThroughTheCallbacksItHolds) {
    auto t = std::make_shared<Transform>();
    Calls calls;
    t->listen_dirty([&calls](Transform&) { calls.push_back("dirty"); });
    t->listen_pos([&calls](const std::shared_ptr<Vector>&) { calls.push_back("pos"); });
    const std::shared_ptr<Spatial> local = t->get_local();
    const Spatial::VectorCallback own = local->pos_changed;
    local->pos_changed = [&calls](const std::shared_ptr<Vector>&) { calls.push_back("replaced"); };
    world_matrix(*t);
    t->get_pos()->set_xy(1, 2);
    EXPECT_EQ(calls, (Calls{"replaced", "replaced"}));
    EXPECT_FALSE(t->get_dirty());

    local->pos_changed = own;
    calls.clear();
    t->get_pos()->set_xy(3, 4);
    EXPECT_EQ(calls, (Calls{"dirty", "pos", "dirty", "pos"}));
    EXPECT_EQ(world_matrix(*t).elements[13], 4);

    auto other = std::make_shared<Transform>();
    other->listen_pos([&calls](const std::shared_ptr<Vector>&) { calls.push_back("other pos"); });
    other->set_local(local);
    calls.clear();
    local->get_pos()->set_x(5);
    EXPECT_EQ(calls, Calls{"other pos"});
    EXPECT_FALSE(t->get_dirty());
    other.reset();
    local->get_pos()->set_x(6);
    local->propagate_pos(local->get_pos());
    EXPECT_EQ(calls, Calls{"other pos"});

    // A frame the transform let go still reports to it through its callbacks.
    auto mine = std::make_shared<Transform>();
    mine->listen_pos([&calls](const std::shared_ptr<Vector>&) { calls.push_back("mine pos"); });
    const std::shared_ptr<Spatial> first = mine->get_local();
    mine->set_local(std::make_shared<Spatial>());
    calls.clear();
    first->get_pos()->set_x(1);
    mine->get_pos()->set_x(1);
    EXPECT_EQ(calls, (Calls{"mine pos", "mine pos"}));
}

// A transform makes its lists, its parent entry and its frames' callables
// only when first needed: handlers added after it was made, moved, drawn and
// parented see every later change, as if they had been there from the start.
TEST(TransformHandlers, HandlersAddedAfterConstructionSeeEveryLaterChange) {
    auto t = std::make_shared<Transform>();
    auto parent = std::make_shared<Transform>();
    t->get_pos()->set_xy(1, 2);
    world_matrix(*t);
    t->set_parent(parent);
    world_matrix(*t);
    Calls calls;
    t->listen_dirty([&calls](Transform&) { calls.push_back("dirty"); });
    t->listen_pos([&calls](const std::shared_ptr<Vector>&) { calls.push_back("pos"); });
    t->listen_scale([&calls](const std::shared_ptr<Vector>&) { calls.push_back("scale"); });
    t->listen_origin([&calls](const std::shared_ptr<Vector>&) { calls.push_back("origin"); });
    t->listen([&calls](Transform&) { calls.push_back("clean"); });
    parent->listen([&calls](Transform&) { calls.push_back("parent clean"); });

    t->get_pos()->set_x(3);
    t->get_scale()->set_y(2);
    t->set_origin(std::make_shared<Vector>(1, 1));
    EXPECT_EQ(calls, (Calls{"dirty", "pos", "dirty", "scale", "dirty", "origin"}));
    calls.clear();
    parent->get_pos()->set_x(10);
    EXPECT_EQ(world_matrix(*t).elements[12], 10 + 3 - 1);
    EXPECT_EQ(calls, (Calls{"dirty", "parent clean", "clean"})) << "the child's entry came first";
    calls.clear();
    t->get_pos()->set_x(4);
    t->get_pos()->set_x(5);
    EXPECT_EQ(calls, (Calls{"dirty", "pos", "dirty", "pos"}));
}

TEST(TransformHierarchy, SetParentMovesTheEntryAndRefusesCycles) {
    auto parent = std::make_shared<Transform>(), a = std::make_shared<Transform>(), b = std::make_shared<Transform>();
    a->set_parent(parent);
    b->set_parent(parent);
    a->set_parent(parent);  // again: one entry, now the last
    ASSERT_EQ(parent->_clean_handlers->size(), 2u);
    world_matrix(*a);
    world_matrix(*b);
    Calls order;
    a->listen_dirty([&order](Transform&) { order.push_back("a"); });
    b->listen_dirty([&order](Transform&) { order.push_back("b"); });
    parent->set_dirty(true);
    world_matrix(*parent);
    EXPECT_EQ(order, (Calls{"b", "a"}));

    a->set_parent(nullptr);
    EXPECT_EQ(parent->_clean_handlers->size(), 1u);
    // The entry that left was a's own: b is still told, a no longer.
    world_matrix(*a);
    world_matrix(*b);
    parent->set_dirty(true);
    world_matrix(*parent);
    EXPECT_TRUE(b->get_dirty());
    EXPECT_FALSE(a->get_dirty());

    // A cycle is refused before anything changes.
    b->set_parent(a);
    world_matrix(*b);
    int reactions = 0;
    parent->listen_dirty([&reactions](Transform&) { ++reactions; });
    parent->listen_parent([&reactions](const Transform::Ptr&) { ++reactions; });
    EXPECT_THROW(parent->set_parent(parent), std::runtime_error);
    a->set_parent(parent);
    EXPECT_THROW(parent->set_parent(b), std::runtime_error);
    EXPECT_EQ(reactions, 0);
    EXPECT_FALSE(parent->get_parent());
}

// Which handlers each kind of change runs, in order, and whether each got the
// transform's current object.
TEST(TransformHandlers, CallTablesForEveryKindOfChange) {
    struct Fixture {
        std::shared_ptr<Transform> t = std::make_shared<Transform>();
        std::shared_ptr<Transform> other = std::make_shared<Transform>();
        Calls log;
    };
    const struct {
        const char* what;
        std::function<void(Fixture&)> change;
        Calls expected;
    } cases[] = {
        {"x with its present value", [](Fixture& f) { f.t->get_pos()->set_x(0); }, {"dirty", "pos"}},
        {"set_xy", [](Fixture& f) { f.t->get_pos()->set_xy(1, 2); }, {"dirty", "pos", "dirty", "pos"}},
        {"w of the position", [](Fixture& f) { f.t->get_pos()->w = 3; }, {}},
        {"set_pos", [](Fixture& f) { f.t->set_pos(std::make_shared<Vector>(1)); }, {"dirty", "pos"}},
        {"set_pos(null)", [](Fixture& f) { f.t->set_pos(nullptr); }, {}},
        {"rotation z", [](Fixture& f) { f.t->get_rotation()->set_z(0.5); }, {"dirty", "rotation"}},
        {"set_rotation", [](Fixture& f) { f.t->set_rotation(std::make_shared<Quaternion>()); }, {"dirty", "rotation"}},
        {"scale set_xyz",
         [](Fixture& f) { f.t->get_scale()->set_xyz(2, 2, 2); },
         {"dirty", "scale", "dirty", "scale", "dirty", "scale"}},
        {"set_scale", [](Fixture& f) { f.t->set_scale(std::make_shared<Vector>(1, 1, 1)); }, {"dirty", "scale"}},
        {"set_origin", [](Fixture& f) { f.t->set_origin(std::make_shared<Vector>(1, 1)); }, {"dirty", "origin"}},
        {"set_origin with the same vector",
         [](Fixture& f) { f.t->set_origin(f.t->get_origin()); },
         {"dirty", "origin"}},
        {"set_origin(null)", [](Fixture& f) { f.t->set_origin(nullptr); }, {"dirty", "origin"}},
        {"an origin component", [](Fixture& f) { f.t->get_origin()->set_x(9); }, {}},
        {"set_parent", [](Fixture& f) { f.t->set_parent(f.other); }, {"dirty", "parent"}},
        {"set_parent(null) without a parent", [](Fixture& f) { f.t->set_parent(nullptr); }, {"dirty", "parent"}},
        {"set_dirty(true) twice",
         [](Fixture& f) {
             f.t->set_dirty(true);
             f.t->set_dirty(true);
         },
         {"dirty", "dirty"}},
        {"set_dirty(false)", [](Fixture& f) { f.t->set_dirty(false); }, {}},
        {"set_local", [](Fixture& f) { f.t->set_local(std::make_shared<Spatial>()); }, {"dirty"}},
        {"set_local(null)", [](Fixture& f) { f.t->set_local(nullptr); }, {}},
        {"set_world", [](Fixture& f) { f.t->set_world(std::make_shared<Spatial>()); }, {"dirty"}},
        {"a read after a change",
         [](Fixture& f) {
             f.t->get_pos()->set_x(1);
             f.t->get_world();
         },
         {"dirty", "pos", "clean"}},
        {"a read without a change", [](Fixture& f) { f.t->get_world(); }, {}},
        {"clean without a change", [](Fixture& f) { f.t->clean(); }, {}},
        {"an ignoring local frame",
         [](Fixture& f) {
             f.t->get_local()->ignore_listeners = true;
             f.t->set_pos(std::make_shared<Vector>(4));
             f.t->get_pos()->set_x(5);
         },
         {}},
        {"a write to a replaced local frame",
         [](Fixture& f) {
             const auto old = f.t->get_local();
             f.t->set_local(std::make_shared<Spatial>());
             old->get_pos()->set_x(1);
         },
         {"dirty", "dirty", "pos(other)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        Transform& t = *f.t;
        t.get_world();  // clean to begin with
        Calls& log = f.log;
        const auto mark = [&log](bool current, const char* name) {
            log.push_back(current ? name : std::string(name) + "(other)");
        };
        t.listen([&](Transform& arg) { mark(&arg == &t, "clean"); });
        t.listen_dirty([&](Transform& arg) { mark(&arg == &t, "dirty"); });
        t.listen_pos([&](const std::shared_ptr<Vector>& v) { mark(v == t.get_pos(), "pos"); });
        t.listen_rotation([&](const std::shared_ptr<Quaternion>& q) { mark(q == t.get_rotation(), "rotation"); });
        t.listen_scale([&](const std::shared_ptr<Vector>& v) { mark(v == t.get_scale(), "scale"); });
        t.listen_origin([&](const std::shared_ptr<Vector>& v) { mark(v == t.get_origin(), "origin"); });
        t.listen_parent([&](const Transform::Ptr& p) { mark(p == t.get_parent(), "parent"); });
        c.change(f);
        EXPECT_EQ(f.log, c.expected);
    }
}

TEST(TransformHandlers, DirtyHandlersSeeTheOldValueAndOthersTheNew) {
    auto t = std::make_shared<Transform>(), p = std::make_shared<Transform>();
    const auto old_origin = t->get_origin();
    bool dirty_saw_old = false, parent_saw_new = false;
    t->listen_dirty([&](Transform& x) { dirty_saw_old = x.get_origin() == old_origin && !x.get_parent(); });
    t->listen_parent([&](const Transform::Ptr& np) { parent_saw_new = np == p && !p->_clean_handlers; });
    t->set_origin(std::make_shared<Vector>(1));
    EXPECT_TRUE(dirty_saw_old);
    t->set_origin(old_origin);
    t->set_parent(p);
    EXPECT_TRUE(parent_saw_new);  // before the entry in p's clean list
    EXPECT_EQ(p->_clean_handlers->size(), 1u);
}

// A pass over a list survives handlers that change the list: nothing is skipped
// or called twice, removed entries are not called, appended ones are.
TEST(TransformHandlers, ListsSurviveHandlersThatChangeThem) {
    struct Fixture {
        std::shared_ptr<Transform> t = std::make_shared<Transform>();
        Calls log;
        Transform::TransformHandler a, b, c, d;
    };
    const struct {
        const char* what;
        std::function<void(Fixture&)> in_a;  // what handler a does when it runs
        Calls first_pass, second_pass;
    } cases[] = {
        {"a removes itself", [](Fixture& f) { f.t->unlisten_dirty(f.a); }, {"a", "b", "c"}, {"b", "c"}},
        {"a removes b", [](Fixture& f) { f.t->unlisten_dirty(f.b); }, {"a", "c"}, {"a", "c"}},
        {"a removes c and adds it again",
         [](Fixture& f) {
             f.t->unlisten_dirty(f.c);
             f.t->listen_dirty(f.c);
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a appends d",
         [](Fixture& f) {
             f.t->listen_dirty(f.d);
             f.t->unlisten_dirty(f.a);
         },
         {"a", "b", "c", "d"},
         {"b", "c", "d"}},
        {"a runs the list again",
         [](Fixture& f) {
             f.t->unlisten_dirty(f.a);
             f.t->set_dirty(true);
         },
         {"a", "b", "c", "b", "c"},
         {"b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const auto named = [&f](const char* n) {
            return Transform::TransformHandler([&f, n](Transform&) { f.log.push_back(n); });
        };
        f.a = Transform::TransformHandler([&f, &c](Transform&) {
            f.log.push_back("a");
            c.in_a(f);
        });
        f.b = named("b");
        f.c = named("c");
        f.d = named("d");
        f.t->listen_dirty(f.a);
        f.t->listen_dirty(f.b);
        f.t->listen_dirty(f.c);
        f.t->set_dirty(true);
        EXPECT_EQ(f.log, c.first_pass);
        f.log.clear();
        f.t->propagate_dirty();
        EXPECT_EQ(f.log, c.second_pass);
    }

    // b removes a (an earlier entry): c is still reached.
    Fixture f;
    f.a = Transform::TransformHandler([&f](Transform&) { f.log.push_back("a"); });
    f.b = Transform::TransformHandler([&f](Transform&) {
        f.log.push_back("b");
        f.t->unlisten_dirty(f.a);
    });
    f.c = Transform::TransformHandler([&f](Transform&) { f.log.push_back("c"); });
    f.t->listen_dirty(f.a);
    f.t->listen_dirty(f.b);
    f.t->listen_dirty(f.c);
    f.t->propagate_dirty();
    EXPECT_EQ(f.log, (Calls{"a", "b", "c"}));

    // Outside a pass the first entry goes and the next takes its place; a
    // list emptied and filled again runs only what it holds now.
    f.log.clear();
    EXPECT_TRUE(f.t->unlisten_dirty(f.b));
    f.t->listen_dirty(f.a);
    f.t->propagate_dirty();
    EXPECT_EQ(f.log, (Calls{"c", "a"}));
    f.log.clear();
    EXPECT_TRUE(f.t->unlisten_dirty(f.c));
    EXPECT_TRUE(f.t->unlisten_dirty(f.a));
    EXPECT_TRUE(f.t->_dirty_handlers->empty());
    f.t->listen_dirty(f.c);
    f.t->propagate_dirty();
    EXPECT_EQ(f.log, (Calls{"c"}));
}

TEST(TransformHandlers, DuplicatesAndBoundMethodsUnlistenOneAtATime) {
    struct Watcher {
        int calls = 0;
        void moved(const std::shared_ptr<Vector>&) { ++calls; }
    } w;
    auto t = std::make_shared<Transform>();
    using H = Transform::VectorHandler;
    EXPECT_FALSE(t->unlisten_pos(H::method(&w, &Watcher::moved)));  // no list yet
    t->listen_pos(H::method(&w, &Watcher::moved));
    t->listen_pos(H::method(&w, &Watcher::moved));
    t->get_pos()->set_x(1);
    EXPECT_EQ(w.calls, 2);
    EXPECT_TRUE(t->unlisten_pos(H::method(&w, &Watcher::moved)));  // made anew, equal
    t->get_pos()->set_x(1);
    EXPECT_EQ(w.calls, 3);
    EXPECT_TRUE(t->unlisten_pos(H::method(&w, &Watcher::moved)));
    EXPECT_FALSE(t->unlisten_pos(H::method(&w, &Watcher::moved)));
    EXPECT_TRUE(t->_pos_handlers);  // the list stays, empty
    EXPECT_TRUE(t->_pos_handlers->empty());
}

TEST(TransformWorld, ReadsDuringAndAfterAComputationDoNotNest) {
    auto parent = std::make_shared<Transform>(), child = std::make_shared<Transform>();
    child->set_parent(parent);
    world_matrix(*child);
    Computations computed(*child);

    // A clean handler reading the world gets the new frame at once.
    double seen = -1;
    child->listen([&](Transform& t) { seen = t.get_world()->get_matrix()->elements[12]; });
    child->get_pos()->set_x(7);
    world_matrix(*child);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(computed.count, 1);

    // The child's computation brings its moved parent up to date; the
    // parent's clean entry makes the child dirty again, and a dirty handler
    // reading the child then gets its frame without a nested computation.
    child->get_pos()->set_x(8);
    parent->get_pos()->set_x(100);
    int nested_reads = 0;
    child->listen_dirty([&](Transform& t) {
        ++nested_reads;
        t.get_world();
    });
    child->clean();
    EXPECT_EQ(nested_reads, 1);
    EXPECT_EQ(computed.count, 2);
    EXPECT_FALSE(child->get_dirty());
    EXPECT_EQ(world_matrix(*child).elements[12], 108);
    EXPECT_EQ(computed.count, 2);
}

TEST(TransformWorld, FloatsFollowTheWorldAndDecompositionIsOptIn) {
    auto t = std::make_shared<Transform>();
    t->set_pos(std::make_shared<Vector>(1.25, 2, 3));
    t->get_world();
    const auto& world = t->get_world();
    EXPECT_EQ(*world->get_floats(), world->get_matrix()->float32array());
    EXPECT_NE(world->get_matrix(), t->get_local()->get_matrix());
    EXPECT_EQ(*t->get_local()->get_floats(), Matrix().float32array());  // untouched by computing
    EXPECT_TRUE(world->get_pos()->equals(Vector()));                    // not decomposed

    world->auto_decompose = true;
    t->get_pos()->set_x(4);
    EXPECT_TRUE(t->get_world()->get_pos()->equals(Vector(4, 2, 3)));
    EXPECT_EQ((*t->get_world()->get_floats())[12], 4.0f);
}

// The world frame's parts and change functions are made when first reached:
// a callback set before that hears every write in place, into each part and
// into an object the frame took before making the others.
TEST(TransformWorld, AWorldFramesCallbacksHearItsPartsReachedLate) {
    const struct {
        const char* what;
        std::function<void(Spatial&)> change;
        Calls expected;
    } cases[] = {
        {"position x", [](Spatial& w) { w.get_pos()->set_x(3); }, {"pos"}},
        {"rotation w", [](Spatial& w) { w.get_rotation()->set_w(0.5); }, {"rotation"}},
        {"scale set_xy", [](Spatial& w) { w.get_scale()->set_xy(2, 2); }, {"scale", "scale"}},
        {"a position given first, then the scale reached",
         [](Spatial& w) {
             const auto v = std::make_shared<Vector>();
             w.set_pos(v);
             v->set_y(1);
             w.get_scale()->set_x(2);
         },
         {"pos", "pos", "scale"}},
        {"decomposed", [](Spatial& w) { w.decompose(); }, {"pos", "rotation", "scale"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_shared<Transform>();
        t->set_pos(std::make_shared<Vector>(1, 2));
        Spatial& world = *t->get_world();
        Calls calls;
        world.pos_changed = [&calls, &t](const std::shared_ptr<Vector>& v) {
            calls.push_back(v == t->get_world()->get_pos() ? "pos" : "other pos");
        };
        world.rotation_changed = [&calls](const std::shared_ptr<Quaternion>&) { calls.push_back("rotation"); };
        world.scale_changed = [&calls](const std::shared_ptr<Vector>&) { calls.push_back("scale"); };
        c.change(world);
        EXPECT_EQ(calls, c.expected);
    }
}

// A world frame first reached after moves and a parent change holds what
// one made at construction would; a callback set on it then hears writes in
// place and every later decomposition, through later parents' moves too.
TEST(TransformWorld, AWorldFrameReachedLateFollowsLaterMovesAndParents) {
    auto parent = std::make_shared<Transform>(), t = std::make_shared<Transform>();
    t->get_pos()->set_xy(3, 4);
    t->set_parent(parent);
    parent->get_pos()->set_x(10);
    const std::shared_ptr<Spatial> world = t->get_world();
    EXPECT_TRUE(world->get_pos()->equals(Vector()));  // not decomposed
    EXPECT_TRUE(world->get_rotation()->equals(Quaternion()));
    EXPECT_TRUE(world->get_scale()->equals(Vector(1, 1, 1)));
    EXPECT_EQ((*world->get_floats())[12], 13.0f);

    world->auto_decompose = true;
    Calls calls;
    world->pos_changed = [&calls](const std::shared_ptr<Vector>& v) {
        calls.push_back(std::to_string(int(v->x)) + "," + std::to_string(int(v->y)));
    };
    world->get_pos()->set_x(1);
    auto other = std::make_shared<Transform>();
    other->get_pos()->set_y(100);
    t->set_parent(other);
    EXPECT_EQ(t->get_world(), world);
    other->get_pos()->set_x(5);
    t->get_world();
    EXPECT_EQ(calls, (Calls{"1,0", "3,104", "8,104"}));
    EXPECT_TRUE(world->get_pos()->equals(Vector(8, 104, 0)));
    EXPECT_EQ((*world->get_floats())[12], 8.0f);
    EXPECT_EQ((*world->get_floats())[13], 104.0f);
}

// Without a parent every computation gives the world frame a new matrix:
// whoever holds the former one, however they came by it, keeps it as it
// was, and the frame's new one follows the move.
TEST(TransformWorld, AHeldWorldMatrixIsLeftAsItWasByTheNextComputation) {
    const struct {
        const char* what;
        std::function<std::shared_ptr<Matrix>(Transform&)> hold;
    } cases[] = {
        {"read through get_matrix", [](Transform& t) { return t.get_world()->get_matrix(); }},
        {"read through its field", [](Transform& t) { return t.get_world()->get_field("matrix").as<Matrix>(); }},
        {"given through set_matrix",
         [](Transform& t) {
             auto m = std::make_shared<Matrix>(*t.get_world()->get_matrix());
             t.get_world()->set_matrix(m);
             return m;
         }},
        {"read under a parent that then went",
         [](Transform& t) {
             auto parent = std::make_shared<Transform>();
             t.set_parent(parent);
             auto m = t.get_world()->get_matrix();
             t.set_parent(nullptr);
             return m;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_shared<Transform>();
        t->get_pos()->set_x(3);
        t->get_world();
        t->get_world();  // computed before anything was held
        const std::shared_ptr<Matrix> held = c.hold(*t);
        ASSERT_TRUE(held);
        t->get_pos()->set_x(7);
        const auto& world = t->get_world();
        EXPECT_EQ(held->elements[12], 3);
        EXPECT_NE(world->get_matrix(), held);
        EXPECT_EQ(world->get_matrix()->elements[12], 7);
        EXPECT_EQ((*world->get_floats())[12], 7.0f);
    }
}

// The world frame's float copy is the last computation's, however late it
// is read: a holder's later write into the matrix does not reach it, nor
// does dropping the matrix, with or without a parent.
TEST(TransformWorld, TheWorldFloatsAreTheLastComputationsHoweverLateRead) {
    for (const bool parented : {false, true}) {
        SCOPED_TRACE(parented ? "under a parent at x 100" : "without a parent");
        auto parent = std::make_shared<Transform>(), t = std::make_shared<Transform>();
        parent->get_pos()->set_x(100);
        if (parented) t->set_parent(parent);
        const float base = parented ? 100 : 0;
        t->get_pos()->set_x(2);
        t->get_world();
        t->get_pos()->set_x(5);
        const std::shared_ptr<Spatial> world = t->get_world();
        EXPECT_EQ((*world->get_floats())[12], base + 5);

        t->get_pos()->set_x(6);
        t->get_world();
        const std::shared_ptr<Matrix> held = world->get_matrix();
        held->elements[12] = 99;
        EXPECT_EQ((*world->get_floats())[12], base + 6);

        t->get_pos()->set_x(7);
        t->get_world();
        world->set_matrix(nullptr);
        EXPECT_EQ((*world->get_floats())[12], base + 7);
    }
}

TEST(TransformLifetime, DestroyDismantlesSilently) {
    auto parent = std::make_shared<Transform>(), t = std::make_shared<Transform>();
    t->set_parent(parent);
    t->get_world();
    int reactions = 0;
    t->listen_dirty([&](Transform&) { ++reactions; });
    t->listen_origin([&](const std::shared_ptr<Vector>&) { ++reactions; });
    t->listen([&](Transform&) { ++reactions; });
    const auto old_pos = t->get_pos();

    t->destroy();
    t->destroy();  // a second call does nothing
    EXPECT_EQ(reactions, 0);
    EXPECT_FALSE(t->get_world());
    EXPECT_TRUE(t->get_dirty());
    EXPECT_EQ(t->get_parent(), parent);
    EXPECT_TRUE(parent->_clean_handlers->empty());
    EXPECT_FALSE(t->get_local() || t->get_origin() || t->_dirty_handlers);

    // Nothing of it computes or reacts any more, and nothing crashes.
    t->clean_check();
    t->clean();
    old_pos->set_x(3);
    EXPECT_FALSE(t->get_pos());
    EXPECT_EQ(reactions, 0);

    // A child of a destroyed parent is left dirty, not computed.
    auto child = std::make_shared<Transform>();
    child->set_parent(t);
    EXPECT_TRUE(child->get_world());
    EXPECT_TRUE(child->get_dirty());
}

TEST(TransformLifetime, ATransformThatGoesLeavesItsParentsList) {
    auto parent = std::make_shared<Transform>();
    std::shared_ptr<Spatial> frame;
    {
        auto child = std::make_shared<Transform>();
        child->set_parent(parent);
        frame = child->get_local();
    }
    EXPECT_TRUE(parent->_clean_handlers->empty());
    parent->get_world();
    frame->get_pos()->set_x(1);  // the frame outlived its transform: nothing to tell
}

// The reactions to a local change hand the frame's held object to every
// handler: a handler that puts a new position in place (which lets the old
// one go) leaves the later handlers with the object that changed, alive.
TEST(TransformHandlers, LaterHandlersSeeTheChangedObjectAfterAnEarlierOneReplacedIt) {
    auto t = std::make_shared<Transform>();
    const std::shared_ptr<Vector> old = t->get_pos();
    std::vector<std::pair<const Vector*, double>> seen;
    bool replaced = false;
    t->listen_pos([&](const std::shared_ptr<Vector>& v) {
        seen.emplace_back(v.get(), v->x);
        if (!replaced) {
            replaced = true;
            t->set_pos(std::make_shared<Vector>(50));
        }
    });
    t->listen_pos([&](const std::shared_ptr<Vector>& v) { seen.emplace_back(v.get(), v->x); });
    old->set_x(7);
    ASSERT_EQ(seen.size(), 4u);
    // The first handler's replacement reports the new object to both handlers
    // inside the first call; the second handler then still gets the old one.
    EXPECT_EQ(seen[0], std::make_pair(static_cast<const Vector*>(old.get()), 7.0));
    EXPECT_EQ(seen[1].second, 50);
    EXPECT_EQ(seen[2].second, 50);
    EXPECT_EQ(seen[3], std::make_pair(static_cast<const Vector*>(old.get()), 7.0));
    EXPECT_NE(t->get_pos(), old);
    EXPECT_EQ(world_matrix(*t).elements[12], 50);
}

// The chain is read without holding its members when it has nothing to do;
// a parent that has gone leaves its child computing as a root, and a dirty
// ancestor anywhere above is still found and computed first.
TEST(TransformHierarchy, ReadsFindADirtyAncestorAtAnyHeightAndSkipAParentThatWent) {
    auto top = std::make_shared<Transform>(), mid = std::make_shared<Transform>(), leaf = std::make_shared<Transform>();
    mid->set_parent(top);
    leaf->set_parent(mid);
    Computations t(*top), m(*mid), l(*leaf);
    world_matrix(*leaf);
    top->get_pos()->set_x(3);
    world_matrix(*leaf);  // the top is found two levels up, and all three computed in turn
    EXPECT_EQ((std::array<int, 3>{t.count, m.count, l.count}), (std::array<int, 3>{2, 2, 2}));
    EXPECT_EQ(world_matrix(*leaf).elements[12], 3);
    world_matrix(*leaf);
    EXPECT_EQ(l.count, 2);

    leaf->get_pos()->set_x(1);
    mid.reset();
    EXPECT_EQ(world_matrix(*leaf).elements[12], 1);
    EXPECT_EQ(world_matrix(*leaf).elements[13], 0);
    EXPECT_EQ(l.count, 3);
}

// What a child whose local frame adds nothing is drawn with: its parent's
// world matrix while nobody waits for its own computation, its own otherwise;
// a handler registered on it sees every dirtying and computation it saw
// before.
TEST(TransformDrawnMatrix, ChildAddingNothingIsDrawnWithItsParentsMatrix) {
    auto parent = std::make_shared<Transform>();
    auto child = std::make_shared<Transform>();
    child->set_parent(parent);
    parent->get_pos()->set_xy(5, 6);
    child->get_world();  // the local matrix is made once
    parent->get_pos()->set_xy(7, 8);
    EXPECT_EQ(child->drawn_matrix(), parent->get_world()->get_matrix().get());
    EXPECT_TRUE(child->get_dirty()) << "not computed for the draw";
    EXPECT_EQ(child->get_world()->get_matrix()->elements[12], 7) << "computed when read";

    // With a local offset it is drawn with its own world matrix.
    child->get_pos()->set_x(1);
    const Matrix* own = child->drawn_matrix();
    EXPECT_EQ(own, child->get_world()->get_matrix().get());
    EXPECT_EQ(own->elements[12], 8);
    child->get_pos()->set_x(0);
    child->get_world();

    // Registered handlers: dirtying and computation as before.
    int dirtied = 0, cleaned = 0;
    child->listen_dirty([&](Transform&) { ++dirtied; });
    child->listen([&](Transform&) { ++cleaned; });
    for (int k = 1; k <= 3; ++k) {
        parent->get_pos()->set_x(10 + k);
        const Matrix* m = child->drawn_matrix();
        EXPECT_EQ(m, child->get_world()->get_matrix().get());
        EXPECT_EQ(m->elements[12], 10 + k);
        EXPECT_EQ(dirtied, k);
        EXPECT_EQ(cleaned, k);
    }
    child->drawn_matrix();
    EXPECT_EQ(cleaned, 3) << "nothing moved";

    // A grandchild in the child's clean list needs the child computed.
    auto grandchild = std::make_shared<Transform>();
    grandchild->set_parent(child);
    parent->get_pos()->set_x(20);
    EXPECT_EQ(grandchild->drawn_matrix()->elements[12], 20);
    EXPECT_FALSE(child->get_dirty());
}

// What a vector's write reports to its transform does not depend on who
// listens: listeners that come, go or replace a slot between the reports of
// one write hear exactly the reports made after, in order, and the world
// follows every reported write, also those nobody listened to.
TEST(TransformHandlers, ListenersJoiningOrLeavingBetweenTheReportsOfOneWriteHearTheRest) {
    struct Fixture {
        std::shared_ptr<Transform> t = std::make_shared<Transform>();
        std::shared_ptr<Transform> child = std::make_shared<Transform>();
        std::shared_ptr<Transform> other = std::make_shared<Transform>();
        Calls log;
        bool once = true;
        std::shared_ptr<Vector> kept;
        Transform::VectorHandler leaving_pos;
        Transform::TransformHandler leaving_dirty;
        Transform::VectorHandler logging_pos() {
            return
                [this](const std::shared_ptr<Vector>& v) { log.push_back(v == t->get_pos() ? "pos" : "pos(other)"); };
        }
        Transform::TransformHandler logging_dirty(const char* name) {
            return [this, name](Transform&) { log.push_back(name); };
        }
    };
    const struct {
        const char* what;
        std::function<void(Fixture&)> setup;
        std::function<void(Fixture&)> change;
        Calls expected;
        double world_x, world_y;
    } cases[] = {
        {"nobody listens", [](Fixture&) {}, [](Fixture& f) { f.t->get_pos()->set_xy(1, 2); }, {}, 1, 2},
        {"a dirty handler listened by the x report hears y and z",
         [](Fixture& f) {
             f.t->listen_pos([&f](const std::shared_ptr<Vector>&) {
                 f.log.push_back("pos");
                 if (std::exchange(f.once, false)) f.t->listen_dirty(f.logging_dirty("dirty"));
             });
         },
         [](Fixture& f) { f.t->get_pos()->set_xyz(1, 2, 3); },
         {"pos", "dirty", "pos", "dirty", "pos"},
         1,
         2},
        {"handlers that leave at x leave y moving the transform alone",
         [](Fixture& f) {
             f.leaving_dirty = [&f](Transform& t) {
                 f.log.push_back("dirty");
                 t.unlisten_dirty(f.leaving_dirty);
             };
             f.leaving_pos = [&f](const std::shared_ptr<Vector>&) {
                 f.log.push_back("pos");
                 f.t->unlisten_pos(f.leaving_pos);
             };
             f.t->listen_dirty(f.leaving_dirty);
             f.t->listen_pos(f.leaving_pos);
         },
         [](Fixture& f) { f.t->get_pos()->set_xy(3, 4); },
         {"dirty", "pos"},
         3,
         4},
        {"a slot replaced during the x report calls the replacement for y",
         [](Fixture& f) {
             f.t->listen_pos([&f](const std::shared_ptr<Vector>& v) {
                 f.log.push_back("pos");
                 v->set_listen_y([&f](double y) { f.log.push_back("y=" + std::to_string(int(y))); });
             });
         },
         [](Fixture& f) { f.t->get_pos()->set_xy(5, 6); },
         {"pos", "y=6"},
         5,
         6},
        {"a write nested in a report is reported inside it",
         [](Fixture& f) {
             f.t->listen_pos(f.logging_pos());
             f.other->listen_pos([&f](const std::shared_ptr<Vector>&) { f.log.push_back("other"); });
             f.t->listen_pos([&f](const std::shared_ptr<Vector>& v) {
                 if (v->x == 7 && std::exchange(f.once, false)) f.other->get_pos()->set_xy(1, 1);
             });
         },
         [](Fixture& f) { f.t->get_pos()->set_xy(7, 8); },
         {"pos", "other", "other", "pos"},
         7,
         8},
        {"a vector that is both position and scale reports as the scale",
         [](Fixture& f) {
             f.t->set_scale(f.t->get_pos());
             f.t->listen_pos(f.logging_pos());
             f.t->listen_scale([&f](const std::shared_ptr<Vector>&) { f.log.push_back("scale"); });
         },
         [](Fixture& f) { f.t->get_pos()->set_xy(2, 3); },
         {"scale", "scale"},
         2,
         3},
        {"a position the frame let go reports the frame's current one",
         [](Fixture& f) {
             f.kept = f.t->get_pos();
             f.t->set_pos(std::make_shared<Vector>(5, 5));
             f.t->get_world();
             f.t->listen_pos(f.logging_pos());
         },
         [](Fixture& f) { f.kept->set_xy(1, 2); },
         {"pos", "pos"},
         5,
         5},
        {"a frame's function copied onto another vector",
         [](Fixture& f) { f.t->listen_pos(f.logging_pos()); },
         [](Fixture& f) {
             const auto& pos = f.t->get_pos();
             pos->ignore_listeners = true;
             pos->set_xy(3, 3);  // reaches the world at the next report only
             pos->ignore_listeners = false;
             f.log.push_back("at " + std::to_string(int(world_matrix(*f.t).elements[12])));
             Vector w;
             w.set_listen_x(pos->listen_x());
             w.set_xy(1, 2);
         },
         {"at 0", "pos"},
         3,
         3},
        {"a child's dirty handler hears its parent's quiet move once, at the read",
         [](Fixture& f) {
             f.child->set_parent(f.t);
             f.child->get_world();
             f.child->listen_dirty(f.logging_dirty("child dirty"));
         },
         [](Fixture& f) {
             f.t->get_pos()->set_xy(4, 5);
             f.log.push_back("read");
             f.child->get_world();
         },
         {"read", "child dirty"},
         4,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.t->get_world();
        f.other->get_world();
        c.setup(f);
        f.once = true;
        c.change(f);
        EXPECT_EQ(f.log, c.expected);
        const Matrix& world = world_matrix(*f.t);
        EXPECT_EQ(world.elements[12], c.world_x);
        EXPECT_EQ(world.elements[13], c.world_y);
        expect_matrix_near(world_matrix(*f.child), direct_world(*f.child));
    }
}

// A vector outlives the transform that held it (as its position, or as one
// it let go before), or one that was dismantled, and its writes then reach
// nothing.
TEST(TransformLifetime, APositionOutlivingItsTransformReachesNothing) {
    std::shared_ptr<Vector> kept, let_go, dismantled;
    std::shared_ptr<Quaternion> turn;  // its change function goes last
    {
        auto t = std::make_shared<Transform>();
        turn = t->get_rotation();
        let_go = t->get_pos();
        t->set_pos(std::make_shared<Vector>());
        kept = t->get_pos();
        auto d = std::make_shared<Transform>();
        dismantled = d->get_pos();
        d->destroy();
        dismantled->set_xyz(1, 2, 3);
    }
    kept->set_xy(1, 2);
    let_go->set_xyz(1, 2, 3);
    dismantled->set_x(4);
    EXPECT_EQ(kept->x, 1);
    EXPECT_EQ(let_go->z, 3);
    EXPECT_EQ(dismantled->x, 4);
    let_go.reset();
    kept.reset();
    turn->set_w(0.5);
    EXPECT_EQ(turn->w, 0.5);
}
