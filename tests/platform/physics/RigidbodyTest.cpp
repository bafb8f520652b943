#include "PhysicsFixture.h"

#include <cmath>

using namespace platform;
using tk_test::HookRecorder;

namespace {

class RigidbodyTest : public tk_test::PhysicsTest {};

TEST_F(RigidbodyTest, FallingBoxLandsOnStaticBoxAndComesToRest) {
    auto& ground = StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    auto& crate = DynamicBox("Crate", {0, 4, 0});
    auto& crateHooks = crate.AddComponent<HookRecorder>();
    auto& groundHooks = ground.AddComponent<HookRecorder>();

    RunSeconds(3);

    EXPECT_NEAR(crate.Node().Position().y, 1.0f, 0.05f);  // ground top 0.5 + half a crate
    EXPECT_LT(glm::length(crate.GetComponent<Rigidbody>()->Velocity()), 0.05f);
    // A resting contact is entered once, not every step.
    EXPECT_EQ(crateHooks.Count("collide Ground"), 1);
    EXPECT_EQ(groundHooks.Count("collide Crate"), 1);
    ASSERT_EQ(crateHooks.collisions.size(), 1u);
    const Collision& hit = crateHooks.collisions[0];
    EXPECT_EQ(hit.Rigidbody, nullptr);
    EXPECT_GT(hit.RelativeVelocity.y, 5.0f);  // the ground rushing up at the falling crate
    ASSERT_FALSE(hit.Contacts.empty());
    EXPECT_NEAR(hit.Contacts[0].Normal.y, 1.0f, 1e-3f);  // from the ground toward the crate
    EXPECT_NEAR(hit.Contacts[0].Point.y, 0.5f, 0.05f);
    EXPECT_EQ(groundHooks.collisions[0].Rigidbody, crate.GetComponent<Rigidbody>());
    EXPECT_NEAR(groundHooks.collisions[0].Contacts[0].Normal.y, -1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRules) {
    struct Case {
        ForceMode mode;
        bool atOnce;     // changes the velocity before the next step
        float expected;  // x velocity after one step, for 10 units of force on a body of mass 2
    };
    const float step = engine.Time().FixedDeltaTime;
    const Case cases[] = {
        {ForceMode::Force, false, 10 / 2.f * step},
        {ForceMode::Acceleration, false, 10 * step},
        {ForceMode::Impulse, true, 10 / 2.f},
        {ForceMode::VelocityChange, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto& o = FloatingSphere("Ball", {0, 0, 0});
        auto& rb = *o.GetComponent<Rigidbody>();
        rb.SetMass(2);
        rb.AddForce({10, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb.Velocity().x, c.atOnce ? c.expected : 0);
        RunSteps(1);
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-4f);
        RunSteps(1);  // a force lasts one step only
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-4f);
        scene().Destroy(o);
        engine.Tick(0);
    }
}

TEST_F(RigidbodyTest, GravityAndDrag) {
    auto& falling = DynamicBox("Falling", {0, 100, 0});
    auto& floating = FloatingSphere("Floating", {10, 100, 0});
    auto& dragged = FloatingSphere("Dragged", {20, 100, 0});
    dragged.GetComponent<Rigidbody>()->SetDrag(2);
    dragged.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});

    RunSteps(50);

    EXPECT_NEAR(falling.GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.01f);
    EXPECT_EQ(floating.GetComponent<Rigidbody>()->Velocity(), Vec3(0));
    EXPECT_NEAR(floating.Node().Position().y, 100, 1e-4f);
    // v *= 1 / (1 + drag * dt) per step.
    const float expected = 10 * std::pow(1 / (1 + 2 * engine.Time().FixedDeltaTime), 50.f);
    EXPECT_NEAR(dragged.GetComponent<Rigidbody>()->Velocity().x, expected, 0.01f);
}

// Moves its kinematic body at a constant velocity, the way a lift or conveyor does.
class PlatformMover : public Component {
public:
    void FixedStep() override {
        if (velocity == Vec3(0)) return;  // standing still lets it sleep
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->Position() + velocity * Time::DeltaTime());
    }
    Vec3 velocity{0};
};

TEST_F(RigidbodyTest, KinematicPlatformCarriesABoxRestingOnIt) {
    auto& platform = DynamicBox("Platform", {0, 0, 0}, {6, 0.5f, 6});
    auto& prb = *platform.GetComponent<Rigidbody>();
    prb.SetKinematic(true);
    auto& mover = platform.AddComponent<PlatformMover>();
    auto& crate = DynamicBox("Crate", {0, 0.8f, 0});
    auto& crb = *crate.GetComponent<Rigidbody>();

    // Long enough for both to fall asleep: the platform starting must wake the crate.
    RunSeconds(5);
    ASSERT_NEAR(crate.Node().Position().y, 0.75f, 0.05f);
    EXPECT_TRUE(crb.IsSleeping());
    EXPECT_EQ(prb.Velocity(), Vec3(0));

    mover.velocity = {1.5f, 0, 0};
    RunSeconds(1.5f);

    EXPECT_NEAR(prb.Velocity().x, 1.5f, 1e-3f);  // the velocity implied by the moves
    EXPECT_NEAR(platform.Node().Position().x, 1.5f * 1.5f, 0.05f);
    EXPECT_NEAR(crb.Velocity().x, 1.5f, 0.05f);
    // Friction needs a moment to bring the crate up to speed; after that it rides along.
    const float lag = platform.Node().Position().x - crate.Node().Position().x;
    EXPECT_GT(lag, 0.0f);
    EXPECT_LT(lag, 0.5f);
    RunSeconds(1);
    EXPECT_NEAR(platform.Node().Position().x - crate.Node().Position().x, lag, 0.02f);
    EXPECT_NEAR(crate.Node().Position().y, 0.75f, 0.05f);

    mover.velocity = {0, 0, 0};
    RunSteps(2);
    EXPECT_EQ(prb.Velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, FrozenRotationKeepsAPostUprightWhenStruckHigh) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen);
        auto& ground = StaticBox("Ground", {0, 0, 0}, {20, 1, 20});
        auto& post = DynamicBox("Post", {0, 1.5f, 0}, {0.4f, 2, 0.4f});
        post.GetComponent<Rigidbody>()->SetFreezeRotation(frozen, frozen, frozen);
        RunSeconds(0.5f);
        // A heavy ball hits the post near its top.
        auto& ball = FloatingSphere("Ball", {-2, 2.2f, 0}, 0.3f);
        ball.GetComponent<Rigidbody>()->SetMass(5);
        ball.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});

        RunSeconds(2);

        const float upright = post.Node().Up().y;
        if (frozen)
            EXPECT_GT(upright, 0.9999f);
        else
            EXPECT_LT(upright, 0.9f);
        scene().Destroy(post);
        scene().Destroy(ball);
        scene().Destroy(ground);
        engine.Tick(0);
    }
}

TEST_F(RigidbodyTest, WritingTheNodeTeleportsTheBodyAndKeepsItsVelocity) {
    auto& crate = DynamicBox("Crate", {0, 50, 0});
    auto& rb = *crate.GetComponent<Rigidbody>();
    RunSteps(10);
    const float fallSpeed = rb.Velocity().y;

    crate.Node().SetPosition({7, 20, 0});
    RunSteps(1);

    EXPECT_NEAR(crate.Node().Position().x, 7, 1e-4f);
    EXPECT_NEAR(crate.Node().Position().y, 20 + (fallSpeed - 9.81f * 0.02f) * 0.02f, 1e-3f);
    EXPECT_NEAR(rb.Position().y, crate.Node().Position().y, 1e-5f);
    EXPECT_LT(rb.Velocity().y, fallSpeed);
}

TEST_F(RigidbodyTest, CollidersOnChildObjectsFormOneCompoundBody) {
    StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    auto& body = DynamicBox("Body", {0, 5, 0});
    auto& foot = scene().CreateObject("Foot", &body);
    foot.Node().SetLocalPosition({0, -1, 0});
    auto& footSphere = foot.AddComponent<SphereCollider>();
    auto& footHooks = foot.AddComponent<HookRecorder>();
    auto& bodyHooks = body.AddComponent<HookRecorder>();
    auto& rb = *body.GetComponent<Rigidbody>();
    rb.SetFreezeRotation(true, true, true);

    EXPECT_EQ(footSphere.AttachedRigidbody(), &rb);
    EXPECT_EQ(body.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);

    RunSeconds(3);

    // The foot sphere (radius 0.5, one metre below the body) stands on the ground top at 0.5.
    EXPECT_NEAR(body.Node().Position().y, 2.0f, 0.05f);
    EXPECT_NEAR(foot.Node().Position().y, 1.0f, 0.05f);
    EXPECT_EQ(footHooks.Count("collide Ground"), 1);
    // The body's object hears about every one of its colliders.
    EXPECT_EQ(bodyHooks.Count("collide Ground"), 1);
}

// The body a collider belongs to is the nearest one up its hierarchy, as the hierarchy is now:
// it follows the collider into and out of a body's object tree, and the body's going.
TEST_F(RigidbodyTest, AColliderBelongsToTheBodyOfTheTreeItIsIn) {
    auto& body = DynamicBox("Body", {0, 5, 0});
    auto& rb = *body.GetComponent<Rigidbody>();
    auto& arm = scene().CreateObject("Arm", &body);
    auto& neighbour = DynamicBox("Neighbour", {4, 5, 0});
    auto& loose = scene().CreateObject("Loose");
    auto& hand = scene().CreateObject("Hand", &loose);
    auto& sphere = hand.AddComponent<SphereCollider>();
    RunSeconds(0.1f);
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);

    hand.Node().SetParent(&arm.Node());
    RunSeconds(0.1f);
    EXPECT_EQ(sphere.AttachedRigidbody(), &rb) << "two levels down";
    hand.Node().SetParent(&neighbour.Node());
    EXPECT_EQ(sphere.AttachedRigidbody(), neighbour.GetComponent<Rigidbody>());
    hand.Node().SetParent(&loose.Node());
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);

    hand.Node().SetParent(&arm.Node());
    rb.SetEnabled(false);
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr) << "a switched-off body holds nothing";
    rb.SetEnabled(true);
    EXPECT_EQ(sphere.AttachedRigidbody(), &rb);
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesItsCollidersStatic) {
    StaticBox("Ground", {0, 0, 0}, {10, 1, 10});
    auto& crate = DynamicBox("Crate", {0, 5, 0});
    auto& rb = *crate.GetComponent<Rigidbody>();
    rb.SetEnabled(false);
    RunSeconds(1);
    EXPECT_EQ(crate.Node().Position().y, 5);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, AllLayers, hit));
    EXPECT_NEAR(hit.Point.y, 5.5f, 1e-3f);

    rb.SetEnabled(true);
    RunSeconds(2);
    EXPECT_NEAR(crate.Node().Position().y, 1.0f, 0.05f);
}

TEST_F(RigidbodyTest, BadSettingsAreLoggedAndIgnored) {
    auto& crate = DynamicBox("Crate", {0, 5, 0});
    auto& rb = *crate.GetComponent<Rigidbody>();
    LogCapture log;
    rb.SetMass(0);
    rb.SetDrag(-1);
    EXPECT_EQ(rb.Mass(), 1);
    EXPECT_EQ(rb.Drag(), 0);
    EXPECT_TRUE(log.Contains("Rigidbody mass 0 on 'Crate' must be above zero"));
    EXPECT_TRUE(log.Contains("Rigidbody drag -1 on 'Crate' must not be negative"));
}

TEST(PhysicsWorldLifetime, ComponentsEnabledBeforeTheWorldJoinIt) {
    Log::SetQuiet(true);
    Engine engine;
    auto& ground = engine.ActiveScene().CreateObject("Ground");
    ground.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    auto& crate = engine.ActiveScene().CreateObject("Crate");
    crate.Node().SetPosition({0, 3, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    {
        PhysicsWorld world;
        engine.AddSystem(world);
        EXPECT_EQ(world.BodyCount(), 1);
        EXPECT_EQ(world.ColliderCount(), 2);
        engine.RunFrames(120, 1 / 60.f);
        EXPECT_NEAR(crate.Node().Position().y, 1, 0.05f);
        engine.RemoveSystem(world);
    }
    // Without a world the components stay put and queries find nothing.
    EXPECT_FALSE(PhysicsWorld::HasCurrent());
    engine.RunFrames(10, 1 / 60.f);
    EXPECT_NEAR(crate.Node().Position().y, 1, 0.05f);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5, AllLayers).empty());
}

}  // namespace
