// A node keeps its world matrix while nothing on its chain up changes, and its versions tell
// exactly when something did: a stale matrix would draw, collide and fade things where they were.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "CoreTestHelpers.h"
#include "platform/core/SceneNode.h"
#include "platform/render/MeshRenderer.h"
#include "support/ParamNames.h"

namespace {

using platform::Mat4;
using platform::SceneNode;
using platform::SceneObject;
using platform::Vec3;

// The world matrix worked out afresh from the local placements, to hold the cached one against.
Mat4 Uncached(const SceneNode& n) {
    // Walks up to the node without a parent and multiplies on the way back, parent on the left, so
    // the leaf's own placement is applied first. It must not call LocalToWorld, or the cache would
    // be checked against itself.
    return n.Parent() ? Uncached(*n.Parent()) * n.LocalMatrix() : n.LocalMatrix();
}

void ExpectSameMatrix(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}

// Root > Mid > Leaf, and Other beside them.
class SceneNodeVersionTest : public core_test::EngineTest {
protected:
    // The leaf starts at (1,2,1): its offset (1,0,0) is doubled and turned by mid to (0,0,-2),
    // then moved by root. Other is placed and turned differently, so going under it shows in the
    // matrix when the local placement is kept.
    SceneNodeVersionTest() {
        LoadScene("main", [this](platform::Scene& s) {
            root = &s.CreateObject("Root");
            mid = &s.CreateObject("Mid", root);
            leaf = &s.CreateObject("Leaf", mid);
            other = &s.CreateObject("Other");
        });
        root->Node().SetLocalPosition({1, 2, 3});
        mid->Node().SetLocalEulerAngles({0, 90, 0});
        mid->Node().SetLocalScale({2, 2, 2});
        leaf->Node().SetLocalPosition({1, 0, 0});
        other->Node().SetLocalPosition({-4, 0, 1});
        other->Node().SetLocalEulerAngles({30, 0, 0});
    }
    SceneObject* root = nullptr;
    SceneObject* mid = nullptr;
    SceneObject* leaf = nullptr;
    SceneObject* other = nullptr;
};

struct Change {
    const char* name;
    std::function<void(SceneObject& root, SceneObject& mid, SceneObject& leaf, SceneObject& other)> apply;
    bool leafMoves;  // false: the change keeps the leaf's world placement
};

// The case names hold spaces and commas, which GoogleTest does not accept in a parameter's name,
// so they go through ParamName.
std::string ChangeName(const testing::TestParamInfo<Change>& info) {
    return tk_test::ParamName(info.param.name);
}

class SceneNodeChangeTest : public SceneNodeVersionTest, public testing::WithParamInterface<Change> {};

TEST_P(SceneNodeChangeTest, TheLeafsWorldMatrixAndVersionFollow) {
    // Reading the matrix before the change matters: with nothing kept yet, a change that fails to
    // mark the leaf as stale would go unnoticed.
    const Mat4 before = leaf->Node().LocalToWorld();  // made and kept
    const std::uint64_t version = leaf->Node().Version();
    GetParam().apply(*root, *mid, *leaf, *other);
    // The leaf is asked before mid, so it has to find out about changes further up by itself, with
    // no earlier call having refreshed its parent.
    const Mat4 after = leaf->Node().LocalToWorld();
    ExpectSameMatrix(after, Uncached(leaf->Node()));
    ExpectSameMatrix(mid->Node().LocalToWorld(), Uncached(mid->Node()));
    ExpectSameMatrix(leaf->Node().LocalToWorld(), after);  // asked again, the same
    // Guards the table: a case that left the leaf in place would pass the matrix checks without
    // testing anything. The sum takes in the position and two axis columns, because a turn can
    // leave the position as it was.
    if (GetParam().leafMoves) {
        EXPECT_GT(glm::length(Vec3(after[3]) - Vec3(before[3])) + glm::length(after[0] - before[0]) +
                      glm::length(after[1] - before[1]),
                  1e-3f)
            << "the case should move the leaf";
    }
    // This holds for the case that keeps the leaf in place too: a version may move on without the
    // matrix changing, but not the other way round.
    EXPECT_GT(leaf->Node().Version(), version);
}

// The cases write at each level of the leaf's chain, in local and in world terms, and change the
// chain itself. The arguments come in the order root, mid, leaf, other.
const Change changes[] = {
    {"root moves",
     [](auto& r, auto&, auto&, auto&) {
         r.Node().SetLocalPosition({5, 0, -2});
     },
     true},
    {"mid turns",
     [](auto&, auto& m, auto&, auto&) {
         m.Node().SetLocalEulerAngles({0, 10, 45});
     },
     true},
    {"mid grows",
     [](auto&, auto& m, auto&, auto&) {
         // The leaf sits at local x 1, so the x scale going from 2 to 3 moves it from (1,2,1) to
         // (1,2,0).
         m.Node().SetLocalScale({3, 1, 0.5f});
     },
     true},
    {"root turns in world",
     [](auto& r, auto&, auto&, auto&) {
         // The leaf lies at (0,0,-2) from root, right on the axis of this roll. Its position stays
         // and only its axes turn, which is what the axis columns in the leafMoves check are there
         // for.
         r.Node().SetEulerAngles({0, 0, 90});
     },
     true},
    {"leaf moves",
     [](auto&, auto&, auto& l, auto&) {
         // A world position, so the write has to be turned back through mid and root into a local
         // one.
         l.Node().SetPosition({0, 7, 0});
     },
     true},
    {"mid under other, local kept",
     [](auto&, auto& m, auto&, auto& o) { m.Node().SetParent(&o.Node(), false); }, true},
    {"mid under other, world kept",
     [](auto&, auto& m, auto&, auto& o) { m.Node().SetParent(&o.Node(), true); }, false},
    {"leaf to the top, local kept", [](auto&, auto&, auto& l, auto&) { l.Node().SetParent(nullptr, false); },
     true},
    {"mid under other which then moves",
     [](auto&, auto& m, auto&, auto& o) {
         // The read between the two writes makes a matrix under the new parent. The write that
         // follows has to make that one stale as well, through a link that did not exist when the
         // scene was loaded.
         m.Node().SetParent(&o.Node(), true);
         (void)m.Node().LocalToWorld();
         o.Node().SetLocalPosition({0, -3, 0});
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Changes, SceneNodeChangeTest, testing::ValuesIn(changes), ChangeName);

TEST_F(SceneNodeVersionTest, AMatrixAskedForBeforeAnyChangeHoldsAndOtherNodesKeepTheirVersions) {
    const Mat4 world = leaf->Node().LocalToWorld();
    ExpectSameMatrix(world, Uncached(leaf->Node()));
    const std::uint64_t leafVersion = leaf->Node().Version(), midVersion = mid->Node().Version();
    // Other is not on the leaf's chain, so this write must leave mid's version alone, just as the
    // write to the leaf below it must.
    other->Node().SetLocalPosition({9, 9, 9});
    leaf->Node().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(mid->Node().Version(), midVersion) << "a child's write is not its parent's";
    EXPECT_GT(leaf->Node().Version(), leafVersion);
    ExpectSameMatrix(leaf->Node().LocalToWorld(), Uncached(leaf->Node()));
}

TEST_F(SceneNodeVersionTest, ReparentingNeverBringsBackAnEarlierVersion) {
    // Under a version summed over the chain, a move to a parent with one write less than the old
    // one reads as no change at all (the reparent itself being the one write more).
    platform::Scene& s = ActiveScene();
    SceneObject& a = s.CreateObject("A");
    SceneObject& b = s.CreateObject("B");
    SceneObject& c = s.CreateObject("C", &a);
    // Two writes on A against one on B. With versions summed over the chain, C would read 2 under
    // A, then 1 for B plus 1 for the move, which is 2 again.
    a.Node().SetLocalPosition({1, 0, 0});
    a.Node().SetLocalPosition({2, 0, 0});
    b.Node().SetLocalPosition({0, 5, 0});
    const Mat4 underA = c.Node().LocalToWorld();
    // Holds each version C has shown so far, so going back to A in the second round is checked
    // against the first stay there and not just against the round before.
    std::vector<std::uint64_t> seen{c.Node().Version()};
    for (int round = 0; round < 3; ++round) {
        // The rounds go to B, to A and to B again. The local placement is kept, so C lands exactly
        // on its parent each time.
        c.Node().SetParent(&(round % 2 == 0 ? b : a).Node(), false);
        for (std::uint64_t v : seen) EXPECT_NE(c.Node().Version(), v) << "round " << round;
        seen.push_back(c.Node().Version());
        ExpectSameMatrix(c.Node().LocalToWorld(), Uncached(c.Node()));
    }
    // C ends under B, at height 5. The matrix taken under A is a copy and still holds A's x of 2.
    EXPECT_NEAR(c.Node().Position().y, 5, 1e-4f);
    EXPECT_NEAR(underA[3].x, 2, 1e-4f);
}

TEST_F(SceneNodeVersionTest, VersionBelowABodyIgnoresTheBodyButNotWhatLiesBetween) {
    const SceneNode& body = root->Node();
    // Counts what lies from the leaf up to the body without the body itself: here the leaf and
    // mid. Something fixed to a body can tell by it whether it has shifted relative to that body.
    const std::uint64_t below = leaf->Node().VersionBelow(body);
    root->Node().SetLocalPosition({0, 40, 0});
    root->Node().SetLocalEulerAngles({0, 33, 0});
    EXPECT_EQ(leaf->Node().VersionBelow(body), below) << "the body moving carries the leaf along";
    EXPECT_EQ(root->Node().VersionBelow(body), 0u) << "nothing between a node and itself";
    // Mid lies between the leaf and the body, so its move shifts the leaf relative to the body and
    // has to count.
    mid->Node().SetLocalPosition({0, 0.5f, 0});
    EXPECT_GT(leaf->Node().VersionBelow(body), below);
}

// What lies below a node: its TreeVersion moves on, its Version (its placement's) does not.
struct BelowChange {
    const char* name;
    std::function<void(platform::Scene& s, SceneObject& root, SceneObject& mid, SceneObject& leaf,
                       SceneObject& other)>
        apply;
};

std::string BelowChangeName(const testing::TestParamInfo<BelowChange>& info) {
    return tk_test::ParamName(info.param.name);
}

class SceneNodeBelowTest : public SceneNodeVersionTest, public testing::WithParamInterface<BelowChange> {};

TEST_P(SceneNodeBelowTest, TheRootsTreeVersionMovesOnItsVersionStays) {
    // The renderer is added before the versions are read, so that its arrival is not mistaken for
    // the change under test. The cases that switch it off or change its mesh need it there.
    auto* renderer = &leaf->AddComponent<platform::MeshRenderer>("box");
    (void)renderer;
    engine.Tick(kFrame);
    const std::uint64_t tree = root->Node().TreeVersion(), version = root->Node().Version();
    GetParam().apply(ActiveScene(), *root, *mid, *leaf, *other);
    // A frame runs before the second reading, so a change that takes hold only during a frame is
    // counted as well.
    engine.Tick(kFrame);
    EXPECT_GT(root->Node().TreeVersion(), tree);
    EXPECT_EQ(root->Node().Version(), version);
}

// Besides moves, the cases cover what is in the tree and how it looks: nodes and renderers that
// come or go, and a renderer's state and mesh. None of them writes to root, so its own Version has
// to stay.
const BelowChange belowChanges[] = {
    {"leaf moves",
     [](auto&, auto&, auto&, auto& l, auto&) {
         l.Node().SetLocalPosition({0, 3, 0});
     }},
    {"mid grows",
     [](auto&, auto&, auto& m, auto&, auto&) {
         m.Node().SetLocalScale({1, 4, 1});
     }},
    {"leaf leaves", [](auto&, auto&, auto&, auto& l, auto& o) { l.Node().SetParent(&o.Node()); }},
    {"a renderer joins",
     [](auto& s, auto&, auto& m, auto&, auto&) {
         // The scene's type depends on the lambda's auto parameter, so the word template is needed
         // for the compiler to read the angle bracket as an argument list.
         s.CreateObject("New", &m).template AddComponent<platform::MeshRenderer>("sphere");
     }},
    {"the leaf's renderer is switched off",
     [](auto&, auto&, auto&, auto& l, auto&) {
         l.template GetComponent<platform::MeshRenderer>()->SetEnabled(false);
     }},
    {"the leaf is deactivated", [](auto&, auto&, auto&, auto& l, auto&) { l.SetActive(false); }},
    {"the leaf changes mesh",
     [](auto&, auto&, auto&, auto& l, auto&) {
         // The test gave this renderer the mesh "box", so "sphere" is a real change.
         l.template GetComponent<platform::MeshRenderer>()->SetMesh("sphere");
     }},
    {"the leaf is destroyed", [](auto& s, auto&, auto&, auto& l, auto&) { s.Destroy(l); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, SceneNodeBelowTest, testing::ValuesIn(belowChanges), BelowChangeName);

TEST_F(SceneNodeVersionTest, AnObjectMadeAfterOneIsDestroyedStartsFromItsOwnPlacement) {
    // Its node may take the memory of the old one, whose matrix was kept.
    platform::Scene& s = ActiveScene();
    // Several rounds give the allocator more than one chance to hand the old node's memory to the
    // new one.
    for (int round = 0; round < 4; ++round) {
        // Old sits far out under Other and its matrix is read, so a matrix left behind in reused
        // memory would differ plainly from the one expected under mid.
        SceneObject& old = s.CreateObject("Old", other);
        old.Node().SetLocalPosition({100, 0, 0});
        (void)old.Node().LocalToWorld();
        s.Destroy(old);
        engine.Tick(kFrame);
        // Made gets no write of its own, so nothing but its creation can have marked its matrix as
        // not yet worked out.
        SceneObject& made = s.CreateObject("Made", mid);
        ExpectSameMatrix(made.Node().LocalToWorld(), Uncached(made.Node()));
        s.Destroy(made);
        engine.Tick(kFrame);
    }
}

// Any run of writes and reparentings over a small forest: every cached matrix matches a fresh one,
// and a node's version moves on whenever its matrix did.
RC_GTEST_PROP(SceneNodeVersionProperty, CachedMatricesAndVersionsFollowAnyRunOfChanges, ()) {
    // A property has no fixture, so each run builds an engine of its own and works in the scene
    // that is active from the start.
    platform::Engine engine;
    platform::Scene& s = engine.ActiveScene();
    constexpr int count = 5;
    std::array<SceneObject*, count> nodes{};
    // All five begin without a parent; the tree grows only out of the SetParent steps.
    for (int i = 0; i < count; ++i) nodes[static_cast<std::size_t>(i)] = &s.CreateObject("N");
    const int steps = *rc::gen::inRange(1, 40);
    std::array<Mat4, count> lastMatrix{};
    std::array<std::uint64_t, count> lastVersion{};
    for (int i = 0; i < count; ++i) {
        lastMatrix[static_cast<std::size_t>(i)] = nodes[static_cast<std::size_t>(i)]->Node().LocalToWorld();
        lastVersion[static_cast<std::size_t>(i)] = nodes[static_cast<std::size_t>(i)]->Node().Version();
    }
    for (int step = 0; step < steps; ++step) {
        SceneNode& n = nodes[static_cast<std::size_t>(*rc::gen::inRange(0, count))]->Node();
        // Quarters from -5 to 5, which a float holds exactly.
        const float a = static_cast<float>(*rc::gen::inRange(-20, 21)) / 4;
        switch (*rc::gen::inRange(0, 5)) {
            case 0:
                n.SetLocalPosition({a, 1, -a});
                break;
            case 1:
                n.SetLocalEulerAngles({a * 10, a * 20, 0});
                break;
            case 2:
                // The x scale stays between 1 and 2 (a = 5 gives 1 + 25/25 = 2). A scale of zero
                // could not be undone when a world position is turned into a local one.
                n.SetLocalScale({1 + a * a / 25, 1, 2});
                break;
            case 3: {
                // -1 stands for no parent. The pick may also be the node itself or one below it: a
                // refused move changes nothing, and the checks below hold for that too.
                const int p = *rc::gen::inRange(-1, count);
                n.SetParent(p < 0 ? nullptr : &nodes[static_cast<std::size_t>(p)]->Node(),
                            *rc::gen::arbitrary<bool>());
                break;
            }
            default:
                n.SetPosition({a, a, 0});
                break;
        }
        // Only some nodes are looked at each step, so others keep matrices from several steps back.
        const int looked = *rc::gen::inRange(0, count);
        // Nodes 0 up to the drawn number are read, so node 0 is read at each step and node 4 only
        // when 4 is drawn.
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const SceneNode& m = nodes[k]->Node();
            if (i > looked) continue;
            const Mat4 world = m.LocalToWorld(), fresh = Uncached(m);
            // The allowance grows with the entry, as float error does through nested scales and
            // offsets: 0.001 near 0, about 0.1 at 100.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    RC_ASSERT(std::abs(world[c][r] - fresh[c][r]) <= 1e-3f * (1 + std::abs(fresh[c][r])));
            RC_ASSERT(m.Version() >= lastVersion[k]);
            // The matrices are compared exactly, so even the smallest change needs a newer
            // version. The reverse isn't asked: a write of the same value may move the version on.
            if (world != lastMatrix[k]) RC_ASSERT(m.Version() > lastVersion[k]);
            // Updated only for the nodes that were read, so the next comparison spans all the
            // steps since this node's last reading.
            lastMatrix[k] = world;
            lastVersion[k] = m.Version();
        }
    }
}

}  // namespace
