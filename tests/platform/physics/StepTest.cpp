#include "PhysicsFixture.h"
#include "support/AllocationCounter.h"

using namespace platform;
using tk_test::HookRecorder;

namespace {

using Calls = std::vector<std::string>;

class StepTest : public tk_test::PhysicsTest {};

// Counts hooks without allocating, so it can sit in a step that must allocate nothing.
class HookCounter : public Component {
public:
    void TriggerStay(Collider&) override { ++stays; }
    void CollisionEnter(const Collision&) override { ++collisions; }
    int stays = 0;
    int collisions = 0;
};

TEST_F(StepTest, RestingInATriggerOnTheGroundAllocatesNothing) {
    struct Case {
        const char* how;
        bool keepAwake;
    };
    for (const Case c : {Case{"kept awake", true}, Case{"left to sleep", false}}) {
        SCOPED_TRACE(c.how);
        auto& floor = StaticBox("Floor", {0, 0, 0}, {10, 1, 10});
        auto& crate = DynamicBox("Crate", {0, 1, 0});
        auto& zone = TriggerBox("Zone", {0, 1, 0}, {4, 4, 4});
        auto& crateHooks = crate.AddComponent<HookCounter>();
        auto& zoneHooks = zone.AddComponent<HookCounter>();
        auto& body = *crate.GetComponent<Rigidbody>();

        // Warm-up: the first steps size our event buffers and Bullet's pair and manifold pools.
        for (int i = 0; i < 120; ++i) world.PhysicsStep(Dt);
        ASSERT_EQ(crateHooks.collisions, 1);
        const int crateStays = crateHooks.stays, zoneStays = zoneHooks.stays;

        tk_test::AllocationScope allocations;
        constexpr int Steps = 200;
        for (int i = 0; i < Steps; ++i) {
            if (c.keepAwake) body.WakeUp();
            world.PhysicsStep(Dt);
        }
        EXPECT_EQ(allocations.Count(), 0);
        // Every step walked the stays: the crate's zone, and the zone's crate and floor.
        EXPECT_EQ(crateHooks.stays - crateStays, Steps);
        EXPECT_EQ(zoneHooks.stays - zoneStays, 2 * Steps);
        EXPECT_EQ(crateHooks.collisions, 1);
        EXPECT_NEAR(crate.Node().Position().y, 1, 0.05f);
        EXPECT_EQ(body.IsSleeping(), !c.keepAwake);

        scene().Destroy(zone);
        scene().Destroy(crate);
        scene().Destroy(floor);
        engine.Tick(Dt);
    }
}

// Runs a whole step from inside the first trigger enter it hears.
class NestedStepper : public Component {
public:
    void TriggerEnter(Collider&) override {
        if (ran) return;
        ran = true;
        PhysicsWorld::Current().PhysicsStep(1 / 60.f);
    }
    bool ran = false;
};

TEST_F(StepTest, AStepRunFromAHookLeavesTheOuterStepsEventsWhole) {
    auto& floor = StaticBox("Floor", {0, 0, 0}, {10, 1, 10});
    auto& crate = DynamicBox("Crate", {0, 1, 0});
    auto& zone = TriggerBox("Zone", {0, 1, 0}, {4, 4, 4});
    auto& stepper = zone.AddComponent<NestedStepper>();
    auto& zoneHooks = zone.AddComponent<HookRecorder>();
    auto& crateHooks = crate.AddComponent<HookRecorder>();
    auto& floorHooks = floor.AddComponent<HookRecorder>();

    world.PhysicsStep(Dt);

    ASSERT_TRUE(stepper.ran);
    // The nested step saw both pairs as already inside; the outer one still finishes its enters
    // and then its collision, whose contact data was taken before any hook ran.
    EXPECT_EQ(zoneHooks.Count("enter Crate"), 1);
    EXPECT_EQ(zoneHooks.Count("enter Floor"), 1);
    EXPECT_EQ(crateHooks.Count("enter Zone"), 1);
    ASSERT_EQ(crateHooks.Count("collide Floor"), 1);
    ASSERT_EQ(floorHooks.Count("collide Crate"), 1);
    const Collision& onCrate = crateHooks.collisions[0];
    EXPECT_EQ(onCrate.Collider, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(onCrate.Rigidbody, nullptr);
    ASSERT_FALSE(onCrate.Contacts.empty());
    for (const ContactPoint& p : onCrate.Contacts) EXPECT_GT(p.Normal.y, 0.9f);
    const Collision& onFloor = floorHooks.collisions[0];
    EXPECT_EQ(onFloor.Rigidbody, crate.GetComponent<Rigidbody>());
    EXPECT_EQ(onFloor.Contacts.size(), onCrate.Contacts.size());
}

TEST_F(StepTest, TheBodyThatHearsATriggerFollowsItsParentAndTheBodysLifetime) {
    auto makeCarrier = [&](const char* name) -> SceneObject& {
        auto& o = scene().CreateObject(name);
        o.AddComponent<Rigidbody>().SetKinematic(true);
        return o;
    };
    auto& first = makeCarrier("First");
    auto& second = makeCarrier("Second");
    auto& firstHooks = first.AddComponent<HookRecorder>();
    auto& secondHooks = second.AddComponent<HookRecorder>();
    auto& sensor = scene().CreateObject("Sensor", &first);
    auto& sphere = sensor.AddComponent<SphereCollider>();
    sphere.SetTrigger(true);
    StaticBox("Post", {0, 0, 0}, {1, 1, 1});

    RunSteps(1);
    EXPECT_EQ(firstHooks.calls, (Calls{"enter Post"}));

    sensor.Node().SetParent(&second.Node());
    RunSteps(1);
    EXPECT_EQ(sphere.AttachedRigidbody(), second.GetComponent<Rigidbody>());
    EXPECT_EQ(firstHooks.calls, (Calls{"enter Post"}));
    EXPECT_EQ(secondHooks.calls, (Calls{"stay Post"}));

    // Without its body the sensor is static: the carrier's object no longer hears about it.
    second.GetComponent<Rigidbody>()->SetEnabled(false);
    RunSteps(1);
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);
    EXPECT_EQ(secondHooks.calls, (Calls{"stay Post"}));

    second.GetComponent<Rigidbody>()->SetEnabled(true);
    RunSteps(1);
    EXPECT_EQ(secondHooks.calls, (Calls{"stay Post", "stay Post"}));
}

}  // namespace
