/*
 * Checks which enter, stay and exit hooks a trigger overlap raises, on which objects, and when the
 * layer matrix silences a pair. A test builds its scene with the fixture's helpers, adds a
 * HookRecorder where it wants to listen, advances physics by steps or seconds, then compares the
 * recorded strings. A first overlapping step records an enter and later ones a stay, so step
 * counts matter wherever the raw calls are compared. Folded merges repeated stays into one entry
 * for tests that run longer.
 */
#include "PhysicsFixture.h"

using namespace platform;
using tk_test::HookRecorder;

namespace {

using Calls = std::vector<std::string>;

class TriggerTest : public tk_test::PhysicsTest {};

// The zone reaches from -1 to 1 and the ball has radius 0.5, so they overlap while the ball's
// centre is between -1.5 and 1.5. From -3 at 5 m/s that is from 0.3 s to 0.9 s, and the 2 s run
// leaves ample time for the exit.
TEST_F(TriggerTest, ABodyPassingThroughReportsEnterStayExitToBothSides) {
    auto& zone = TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    auto& zoneHooks = zone.AddComponent<HookRecorder>();
    auto& ball = FloatingSphere("Ball", {-3, 0, 0});
    auto& ballHooks = ball.AddComponent<HookRecorder>();
    ball.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});

    RunSeconds(2);

    EXPECT_EQ(zoneHooks.Folded(), (Calls{"enter Ball", "stay Ball", "exit Ball"}));
    EXPECT_EQ(ballHooks.Folded(), (Calls{"enter Zone", "stay Zone", "exit Zone"}));
    // Inside for (2 + 2 * 0.5) m at 5 m/s: about 30 steps of stay.
    EXPECT_NEAR(zoneHooks.Count("stay Ball"), 30, 2);
    // Triggers never push.
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().x, 5, 1e-4f);
}

// The wall has no Rigidbody, yet both sides must hear the overlap. The lift starts with its
// underside at 4.5, clear of the zone's top at 1, so the first two steps must report the wall
// alone.
TEST_F(TriggerTest, TriggersSeeStaticAndKinematicColliders) {
    auto& zone = TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    auto& zoneHooks = zone.AddComponent<HookRecorder>();
    auto& wall = StaticBox("Wall", {0.5f, 0, 0}, {1, 1, 1});
    auto& wallHooks = wall.AddComponent<HookRecorder>();
    auto& lift = DynamicBox("Lift", {0, 5, 0});
    lift.GetComponent<Rigidbody>()->SetKinematic(true);

    RunSteps(2);
    EXPECT_EQ(zoneHooks.Folded(), (Calls{"enter Wall", "stay Wall"}));
    EXPECT_EQ(wallHooks.Folded(), (Calls{"enter Zone", "stay Zone"}));

    // The move takes effect in the following step, which is why one step is run before looking for
    // the enter.
    lift.GetComponent<Rigidbody>()->MovePosition({0, 0.5f, 0});
    RunSteps(1);
    EXPECT_EQ(zoneHooks.Count("enter Lift"), 1);
}

// The sensor collider sits on a child without a Rigidbody or a recorder of its own. The event must
// climb to the object that holds the body, which is where the recorder is.
TEST_F(TriggerTest, ATriggerOnAKinematicBodyFollowsItAndReportsToTheBody) {
    auto& carrier = scene().CreateObject("Carrier");
    carrier.Node().SetPosition({-5, 0, 0});
    carrier.AddComponent<Rigidbody>().SetKinematic(true);
    auto& sensor = scene().CreateObject("Sensor", &carrier);
    sensor.AddComponent<SphereCollider>().SetTrigger(true);
    auto& carrierHooks = carrier.AddComponent<HookRecorder>();
    StaticBox("Post", {0, 0, 0}, {1, 1, 1});

    EXPECT_EQ(sensor.GetComponent<SphereCollider>()->AttachedRigidbody(), carrier.GetComponent<Rigidbody>());
    RunSteps(1);
    EXPECT_TRUE(carrierHooks.calls.empty());
    // At -5 the sensor, like the carrier, is well clear of the post. Moving the body to the origin
    // carries the child along, so the enter also proves that the collider follows its parent's
    // body.
    carrier.GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
    RunSteps(1);
    EXPECT_EQ(carrierHooks.Folded(), (Calls{"enter Post"}));
}

// However a collider stops being a solid presence in the zone, the pair must close with exactly
// one exit. The cases differ in how the ball leaves and in whether the ball still exists
// afterwards.
TEST_F(TriggerTest, LeavingTheWorldReportsExit) {
    struct Case {
        const char* how;
        void (*leave)(Scene&, SceneObject&);
        bool destroys;
    };
    const Case cases[] = {
        {"collider disabled",
         [](Scene&, SceneObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(false); }, false},
        {"object deactivated", [](Scene&, SceneObject& o) { o.SetActive(false); }, false},
        {"object destroyed", [](Scene& s, SceneObject& o) { s.Destroy(o); }, true},
        {"turned into a trigger",
         [](Scene&, SceneObject& o) { o.GetComponent<SphereCollider>()->SetTrigger(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto& zone = TriggerBox("Zone", {0, 0, 0}, {4, 4, 4});
        auto& zoneHooks = zone.AddComponent<HookRecorder>();
        auto& ball = FloatingSphere("Ball", {0, 0, 0});
        RunSteps(2);
        // Two steps are needed to get past the enter and into the stay, so that each case breaks
        // an established overlap.
        ASSERT_EQ(zoneHooks.Folded(), (Calls{"enter Ball", "stay Ball"}));

        c.leave(scene(), ball);
        engine.Tick(0);  // destruction happens at the end of a frame
        EXPECT_EQ(zoneHooks.Folded(), (Calls{"enter Ball", "stay Ball", "exit Ball"}));
        RunSteps(2);
        EXPECT_EQ(zoneHooks.Count("exit Ball"), 1);
        // Two more steps must add nothing after the exit. For the ball that became a trigger this
        // also shows that two overlapping triggers do not report each other.
        EXPECT_EQ(zoneHooks.Folded().back(), "exit Ball");

        scene().Destroy(zone);
        // A destroyed ball is already gone after the Tick above, so its reference must not be used
        // again. Clearing both objects keeps the next case's zone from hearing leftovers.
        if (!c.destroys) scene().Destroy(ball);
        engine.Tick(0);
    }
}

// Single steps make the raw list exact. Coming back must start a new enter, not resume as a stay,
// so the old pair may not be remembered across the inactive step.
TEST_F(TriggerTest, AReenabledColliderEntersAgain) {
    auto& zone = TriggerBox("Zone", {0, 0, 0}, {4, 4, 4});
    auto& zoneHooks = zone.AddComponent<HookRecorder>();
    auto& ball = FloatingSphere("Ball", {0, 0, 0});
    RunSteps(1);
    ball.SetActive(false);
    RunSteps(1);
    ball.SetActive(true);
    RunSteps(1);
    EXPECT_EQ(zoneHooks.calls, (Calls{"enter Ball", "exit Ball", "enter Ball"}));
}

// Events are kept per collider, not per body. The feet start at the zone's centre while the body's
// own sphere is 3 m above it.
TEST_F(TriggerTest, EachColliderOfACompoundBodyCrossesOnItsOwn) {
    auto& zone = TriggerBox("Zone", {0, 0, 0}, {1, 1, 1});
    auto& zoneHooks = zone.AddComponent<HookRecorder>();
    auto& body = FloatingSphere("Body", {0, 3, 0}, 0.25f);
    auto& feet = scene().CreateObject("Feet", &body);
    feet.Node().SetLocalPosition({0, -3, 0});
    feet.AddComponent<SphereCollider>().SetRadius(0.25f);
    RunSteps(1);
    EXPECT_EQ(zoneHooks.calls, (Calls{"enter Feet"}));
    // At 30 m/s and 0.02 s a step, the body moves 0.6 m each time. Its own sphere goes from 3 to
    // 0.6 in four steps and enters, while the feet reach -1.2 in two and are out, beyond the 0.75
    // at which they still touch.
    body.GetComponent<Rigidbody>()->SetVelocity({0, -30, 0});
    RunSteps(6);
    EXPECT_EQ(zoneHooks.Count("enter Body"), 1);
    EXPECT_EQ(zoneHooks.Count("exit Feet"), 1);
}

TEST_F(TriggerTest, HooksReachOnlyLiveComponents) {
    auto& zone = TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    auto& live = zone.AddComponent<HookRecorder>();
    auto& off = zone.AddComponent<HookRecorder>();
    off.SetEnabled(false);
    FloatingSphere("Ball", {0, 0, 0});
    RunSteps(1);
    EXPECT_EQ(live.calls, (Calls{"enter Ball"}));
    EXPECT_TRUE(off.calls.empty());
}

// Like a pickup: entering switches the other collider off, so that pair must hear nothing more.
class Collector : public Component {
public:
    // Switching the collider off from inside the hook changes the set of pairs while the step is
    // still delivering its events.
    void TriggerEnter(Collider& other) override { other.SetEnabled(false); }
    void TriggerStay(Collider& other) override { stays.push_back(&other); }
    std::vector<Collider*> stays;
};

// The recorder shares the zone object with the collector, so it still hears the enter that the
// collector acted on, followed by the exit. An empty list of stays shows that the pair did not
// survive into later steps.
TEST_F(TriggerTest, AHookMayDisableTheOtherCollider) {
    auto& zone = TriggerBox("Pickup", {0, 0, 0}, {2, 2, 2});
    auto& collector = zone.AddComponent<Collector>();
    auto& zoneHooks = zone.AddComponent<HookRecorder>();
    auto& ball = FloatingSphere("Ball", {0, 0, 0});
    auto& ballHooks = ball.AddComponent<HookRecorder>();
    RunSteps(3);
    EXPECT_TRUE(collector.stays.empty());
    EXPECT_EQ(zoneHooks.calls, (Calls{"enter Ball", "exit Ball"}));
    // The ball's own side hears the exit but never the enter: it left before its turn came.
    EXPECT_EQ(ballHooks.calls, (Calls{"exit Pickup"}));
}

// The ghost on layer 3 must fall through both the layer 4 ground and the layer 4 zone, while the
// crate on layer 0 lands and is noticed. Setting 3/4 and reading 4/3 checks that the matrix is
// symmetric.
TEST_F(TriggerTest, LayerMatrixBlocksTriggersAndContacts) {
    world.SetLayerCollision(3, 4, false);
    EXPECT_FALSE(world.GetLayerCollision(4, 3));
    EXPECT_TRUE(world.GetLayerCollision(3, 3));

    StaticBox("Ground", {0, 0, 0}, {10, 1, 10}, 4);
    auto& ghost = DynamicBox("Ghost", {0, 3, 0}, {1, 1, 1}, 3);
    auto& crate = DynamicBox("Crate", {3, 3, 0}, {1, 1, 1}, 0);
    auto& zone = TriggerBox("Zone", {0, 3, 0}, {20, 2, 20}, 4);
    auto& zoneHooks = zone.AddComponent<HookRecorder>();

    RunSeconds(2);

    EXPECT_LT(ghost.Node().Position().y, -5);
    EXPECT_NEAR(crate.Node().Position().y, 1, 0.05f);
    EXPECT_EQ(zoneHooks.Count("enter Ghost"), 0);
    EXPECT_EQ(zoneHooks.Count("enter Crate"), 1);

    // Changing the matrix applies to pairs already in contact.
    world.SetLayerCollision(0, 4, false);
    // The crate was resting at height 1. A second of free fall takes it about 4.9 m down, well
    // past zero, if the existing contact is really dropped.
    RunSeconds(1);
    EXPECT_LT(crate.Node().Position().y, 0);
}

// The pair 3/4 is blocked from the start, but the crate is not on layer 3 until it has landed. The
// later fall can therefore come only from the layer change on an object already in contact.
TEST_F(TriggerTest, ChangingAnObjectsLayerTakesEffectNextStep) {
    world.SetLayerCollision(3, 4, false);
    StaticBox("Ground", {0, 0, 0}, {10, 1, 10}, 4);
    auto& crate = DynamicBox("Crate", {0, 3, 0});
    RunSeconds(1.5f);
    ASSERT_NEAR(crate.Node().Position().y, 1, 0.05f);
    crate.SetLayer(3);
    RunSeconds(1);
    EXPECT_LT(crate.Node().Position().y, 0);
}

TEST_F(TriggerTest, BadLayerPairIsLoggedAndIgnored) {
    LogCapture log;
    world.SetLayerCollision(2, 40, false);
    EXPECT_TRUE(log.Contains("Layer collision 2 / 40 is outside 0..31"));
    // 40 modulo 32 is 8, so an index that wrapped round instead of being refused would have
    // switched off the pair 2/8.
    EXPECT_TRUE(world.GetLayerCollision(2, 8));
}

}  // namespace
