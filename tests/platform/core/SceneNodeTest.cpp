/*
 * Checks where a scene node ends up in the world when its parent is moved, turned and scaled, and
 * the angle maths this rests on. The fixture loads a scene with a Parent and a Child, and the
 * expected numbers in its tests follow from the parent's placement. The MathTest cases need no
 * engine: they try Euler conversion, axis directions and angle wrapping on their own. Values are
 * compared with a tolerance, since they come out of float arithmetic.
 */
#include "platform/core/SceneNode.h"

#include "CoreTestHelpers.h"

namespace {

using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
namespace Math = platform::Math;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations, so both 1 and -1 mean no difference.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4f);
}

class SceneNodeTest : public core_test::EngineTest {
protected:
    // The load callback fills in both pointers, and they are used as soon as LoadScene returns.
    SceneNodeTest() {
        LoadScene("main", [this](platform::Scene& s) {
            parent = &s.CreateObject("Parent");
            child = &s.CreateObject("Child", parent);
        });
        // A child-local point is doubled, turned by yaw 90, then moved by (1,2,3). Changing any of
        // these three lines changes the expected numbers in the tests below.
        parent->Node().SetLocalPosition({1, 2, 3});
        parent->Node().SetLocalEulerAngles({0, 90, 0});
        parent->Node().SetLocalScale({2, 2, 2});
    }
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
};

TEST_F(SceneNodeTest, WorldPositionGoesThroughParentScaleRotationAndTranslation) {
    child->Node().SetLocalPosition({1, 0, 0});
    // Yaw 90 turns right (1,0,0) to back (0,0,-1); scale 2 doubles the offset.
    ExpectNear(child->Node().Position(), {1, 2, 1});
    // The way back: (1,2,7) less the parent's (1,2,3) is (0,0,4), undoing the yaw gives (-4,0,0),
    // and halving it gives (-2,0,0).
    child->Node().SetPosition({1, 2, 7});
    ExpectNear(child->Node().LocalPosition(), {-2, 0, 0});
    ExpectNear(child->Node().LossyScale(), {2, 2, 2});
    ExpectNear(child->Node().InverseTransformPoint(child->Node().TransformPoint({0.5f, 1, -1})),
               {0.5f, 1, -1});
}

TEST_F(SceneNodeTest, WorldRotationComposesAndSetsBack) {
    // Yaw 90 under the parent's yaw 90 makes 180, so forward points to the back.
    child->Node().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(child->Node().Forward(), {0, 0, -1});
    // The quaternion's first number is w, so this is no rotation at all in world space. The child
    // then needs a local yaw of -90 to cancel its parent's 90, and that reads back as 270.
    child->Node().SetRotation(Quat{1, 0, 0, 0});
    ExpectNear(child->Node().Forward(), {0, 0, 1});
    ExpectNear(child->Node().LocalEulerAngles(), {0, 270, 0});
}

TEST_F(SceneNodeTest, SetParentKeepsWorldPlacementOnlyWhenAsked) {
    SceneObject& loose = ActiveScene().CreateObject("Loose");
    loose.Node().SetPosition({5, 0, 0});
    loose.Node().SetEulerAngles({0, 45, 0});
    // Keeping the world placement under a parent of scale 2 takes a local scale of 0.5, which is
    // why LossyScale must still read 1.
    loose.Node().SetParent(&parent->Node(), true);
    ExpectNear(loose.Node().Position(), {5, 0, 0});
    ExpectSameRotation(loose.Node().Rotation(), Math::FromEuler({0, 45, 0}));
    ExpectNear(loose.Node().LossyScale(), {1, 1, 1});
    EXPECT_EQ(loose.Path(), "Parent/Loose");

    SceneObject& kept = ActiveScene().CreateObject("Kept");
    kept.Node().SetPosition({1, 0, 0});
    // Here the local numbers stay, so the world position jumps from (1,0,0) to (1,2,1), as for the
    // child in the first test.
    kept.Node().SetParent(&parent->Node(), false);
    ExpectNear(kept.Node().LocalPosition(), {1, 0, 0});
    ExpectNear(kept.Node().Position(), {1, 2, 1});

    loose.Node().SetParent(nullptr, true);
    ExpectNear(loose.Node().Position(), {5, 0, 0});
    EXPECT_EQ(loose.Node().Parent(), nullptr);
}

TEST_F(SceneNodeTest, SetParentRefusesCycles) {
    // A node under its own child would make a loop with no root. The call must leave both links as
    // they were.
    parent->Node().SetParent(&child->Node());
    EXPECT_EQ(parent->Node().Parent(), nullptr);
    EXPECT_EQ(child->Node().Parent(), &parent->Node());
}

TEST_F(SceneNodeTest, ReparentingUnderAnInactiveParentDeactivates) {
    core_test::HookLog& hooks = log;
    SceneObject& mover = ActiveScene().CreateObject("Mover");
    mover.AddComponent<core_test::Probe>(hooks, "m");
    parent->SetActive(false);
    // The parent is already inactive, so the move alone has to run the Disabled hook, and at once:
    // no frame is ticked before the check.
    mover.Node().SetParent(&parent->Node());
    EXPECT_FALSE(mover.ActiveInHierarchy());
    EXPECT_EQ(hooks.back(), "m.Disabled");
}

TEST(MathTest, EulerRoundTrip) {
    const Vec3 angles[] = {{0, 0, 0},    {30, 0, 0},     {0, 45, 0},   {0, 0, 60},  {30, 45, 60},
                           {-30, 45, 0}, {10, 200, 300}, {89, 10, 20}, {0, -90, 0}, {45, 180, 90}};
    for (const Vec3& e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = Math::ToEuler(Math::FromEuler(e));
        ExpectSameRotation(Math::FromEuler(back), Math::FromEuler(e));
        // Each pitch in the table lies less than 90 degrees from level, where the angles are
        // unique up to whole turns and can be compared one by one. DeltaAngle makes -30 and the
        // 330 that comes back count as equal.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Math::DeltaAngle(back[i], e[i]), 0.0f, 1e-2f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(MathTest, EulerAxesAndOrder) {
    ExpectNear(Math::FromEuler({0, 90, 0}) * Math::Forward, {1, 0, 0});
    ExpectNear(Math::FromEuler({90, 0, 0}) * Math::Forward, {0, -1, 0});  // positive pitch looks down
    ExpectNear(Math::FromEuler({0, 0, 90}) * Math::Right, {0, 1, 0});
    // Roll first, then pitch, then yaw.
    const Quat composed =
        Math::FromEuler({0, 90, 0}) * Math::FromEuler({30, 0, 0}) * Math::FromEuler({0, 0, 60});
    ExpectSameRotation(Math::FromEuler({30, 90, 60}), composed);
    // Straight up or down: the gimbal case still reproduces the rotation.
    const Quat up = Math::FromEuler({-90, 30, 0});
    // At pitch -90 yaw and roll turn about the same line, so many angle pairs give one rotation:
    // only the rotation can be compared, not the angles.
    ExpectSameRotation(Math::FromEuler(Math::ToEuler(up)), up);
}

TEST_F(SceneNodeTest, LookAtPointsForwardAtTheTarget) {
    struct Case {
        Vec3 from, target;
    };
    // The last two targets lie straight above and straight below, where the direction is parallel
    // to the up axis and a sideways axis can't be found from those two.
    for (Case c : {Case{{0, 0, 0}, {0, 0, 5}}, Case{{1, 1, 1}, {4, 5, 1}}, Case{{0, 0, 0}, {-1, 0, -1}},
                   Case{{0, 0, 0}, {0, 10, 0}}, Case{{2, 0, 0}, {2, -3, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
        child->Node().SetPosition(c.from);  // under the rotated, scaled parent
        child->Node().LookAt(c.target);
        ExpectNear(child->Node().Forward(), glm::normalize(c.target - c.from));
        ExpectNear(child->Node().Position(), c.from);
    }
    child->Node().SetParent(nullptr);
    child->Node().SetPosition({0, 0, 0});
    child->Node().LookAt({3, 0, 0});
    // Forward alone would leave the roll open. Looking along x with up kept, right is up cross
    // forward: (0,1,0) x (1,0,0) = (0,0,-1).
    ExpectNear(child->Node().Up(), {0, 1, 0});
    ExpectNear(child->Node().Right(), {0, 0, -1});
}

TEST(MathTest, AnglesWrapTheShortWay) {
    struct Case {
        float a, b, delta;
    };
    // The result lies above -180 and up to 180: a half turn is +180 from either side, while 181
    // becomes -179.
    for (Case c : {Case{10, 350, -20}, Case{350, 10, 20}, Case{0, 180, 180}, Case{0, -180, 180},
                   Case{720, 90, 90}, Case{-90, 90, 180}, Case{45, 45, 0}, Case{0, 181, -179}}) {
        SCOPED_TRACE(testing::Message() << c.a << "->" << c.b);
        EXPECT_NEAR(Math::DeltaAngle(c.a, c.b), c.delta, 1e-4f);
    }
    struct Move {
        float current, target, max, expected;
    };
    // The step takes the short way and stops at the target: 350 towards 10 by 5 gives 355, by 30
    // it gives 10 since the gap is only 20, and 0 towards 270 goes down to -10.
    for (Move m : {Move{350, 10, 5, 355}, Move{10, 350, 5, 5}, Move{350, 10, 30, 10}, Move{0, 90, 90, 90},
                   Move{0, 270, 10, -10}}) {
        SCOPED_TRACE(testing::Message() << m.current << "->" << m.target << " by " << m.max);
        EXPECT_NEAR(Math::DeltaAngle(Math::MoveTowardsAngle(m.current, m.target, m.max), m.expected), 0.0f,
                    1e-4f);
    }
}

}  // namespace
