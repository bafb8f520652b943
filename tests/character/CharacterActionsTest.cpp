/*
 * Checks what a character does besides walking: striking, balloon flight, held items, trigger
 * zones, respawning after a fall, and losing health. Most tests spawn a character in a small
 * physics world, send keys or stick input, and run fixed steps until the effect shows in its state
 * name, position or event counts. Strikes meet a probe target that records hits and damage, while
 * the character's own events tell a dig from a swing at nothing. The item and health tests need no
 * character and run on a bare runtime. Timing matters throughout: input set before a frame is read
 * in that frame.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "CharacterFixture.h"
#include "arena/Pickup.h"
#include "character/AbstractTrigger.h"
#include "character/CharacterFailsafe.h"
#include "character/CharacterHealth.h"
#include "character/CharacterItem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "skins/CharacterSkin.h"
#include "support/ParamNames.h"

namespace character_test {
namespace {

using platform::Vec2;
using platform::Vec3;

class CharacterActionsTest : public CharacterFixture {
protected:
    // Tells the outcomes of a strike apart: dig for a target in reach, hit for a swing while
    // running or a tapped target, hitIdle for a swing while standing.
    struct Counts {
        int dig = 0, hit = 0, hitIdle = 0;
    };
    // Call this once per character, since a second call would add the handlers again and count
    // each event twice.
    void Count(Character& c) {
        c.OnDig.Add([this] { ++counts.dig; });
        c.OnHit.Add([this] { ++counts.hit; });
        c.OnHitIdle.Add([this] { ++counts.hitIdle; });
    }
    // The box is 0.4 m wide, so its near face lies 0.2 m in front of the given position. Reach is
    // measured to that face.
    HittableProbe& Target(Vec3 position) {
        auto& target = content::BuildBox(Scene(), "Target", position, {0.4f, 0.4f, 0.4f});
        return target.AddComponent<HittableProbe>();
    }
    // Frames until the character leaves the action state (limit + 1 when it never does).
    int FramesInAction(Character& c, int limit = 300) {
        // Returns 0 if the character is not in the action state to begin with. The comparison with
        // the limit includes equality, which is why a character that never leaves yields limit +
        // 1.
        int frames = 0;
        while (c.CurrentStateName() == "Character+ActionState" && frames <= limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // EndTime is the fraction of the clip that is played, so a clip of 1 s that ends at 0.8 and
    // runs at double speed takes 0.4 s, about 24 steps. A partly used step counts as a full one.
    static int ClipFrames(const platform::ClipTransition& t) {
        return static_cast<int>(std::ceil(t.Clip->Length() * t.EndTime() / t.Speed / Step));
    }
    Counts counts;
};

// ---- strike ----

struct IgnoredStrikeCase {
    const char* name;
    std::function<void(Character&)> enter;
};

class StrikeIgnoredTest : public CharacterActionsTest,
                          public ::testing::WithParamInterface<IgnoredStrikeCase> {};

TEST_P(StrikeIgnoredTest, StrikeInputOutsideIdleAndRunDoesNothing) {
    Ground();
    Character& c = Spawn();
    // The target stands 1 m ahead, within reach, so a strike that was not ignored would hit it.
    auto& target = Target({0, 1, 1});
    Count(c);
    Frames(10);
    GetParam().enter(c);
    const std::string before = c.CurrentStateName();
    Key("leftCtrl", true);
    Frame();
    Key("leftCtrl", false);
    // The counters only go up, so a sum of zero means that none of the three events was raised.
    EXPECT_EQ(counts.dig + counts.hit + counts.hitIdle, 0);
    EXPECT_EQ(target.hits, 0);
    EXPECT_NE(c.CurrentStateName(), "Character+ActionState") << "from " << before;
}

INSTANTIATE_TEST_SUITE_P(
    States, StrikeIgnoredTest,
    ::testing::Values(
        IgnoredStrikeCase{"jump", [](Character& c) { c.GetStateMachine().SetState<Character::JumpState>(); }},
        IgnoredStrikeCase{"climb",
                          [](Character& c) { c.GetStateMachine().SetState<Character::ClimbState>(); }},
        IgnoredStrikeCase{"fly", [](Character& c) { c.GetStateMachine().SetState<Character::FlyState>(); }},
        IgnoredStrikeCase{"hoverboard", [](Character& c) { c.ToggleHoverBoard(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterActionsTest, StrikeInputInTheActionStateWaitsForTheSwingToEnd) {
    Ground();
    Character& c = Spawn();
    auto& target = Target({0, 1, 1});
    Frames(10);
    Tap("leftCtrl");
    ASSERT_EQ(target.hits, 1);
    ASSERT_EQ(c.CurrentStateName(), "Character+ActionState");
    Tap("leftCtrl");
    // The second tap comes while the first swing is still running; it neither hits again nor
    // restarts the strike.
    EXPECT_EQ(target.hits, 1);
}

struct EmptyStrikeCase {
    Vec2 stick;
    const char* stateBefore;
    int hit, hitIdle;
};

class EmptyStrikeTest : public CharacterActionsTest, public ::testing::WithParamInterface<EmptyStrikeCase> {};

TEST_P(EmptyStrikeTest, StrikeAtNothingRaisesHitIdleInIdleAndHitInRun) {
    const EmptyStrikeCase& p = GetParam();
    Ground();
    Character& c = Spawn();
    auto& farTarget = Target({0, 1, -6});  // behind, out of reach
    Count(c);
    damage.value = 5;
    c.SetDamageSource(&damage);
    Stick(p.stick);
    // Ten frames give the stick time to bring the character from idle into the run state, which
    // the next line confirms.
    Frames(10);
    ASSERT_EQ(c.CurrentStateName(), p.stateBefore);
    Key("leftCtrl", true);
    Frame();
    Key("leftCtrl", false);
    EXPECT_EQ(counts.hit, p.hit);
    EXPECT_EQ(counts.hitIdle, p.hitIdle);
    EXPECT_EQ(counts.dig, 0);
    EXPECT_EQ(farTarget.hits, 0);
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
    EXPECT_FALSE(c.SAction().IsStoppingAction);
    // A swing brakes like a dig, so one while running does not slide on.
    Frames(10);
    EXPECT_LT(HorizontalSpeed(c), 0.05f);
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
    // The swing at nothing hands back to idle when the skin's swing clip ends.
    auto* skin = c.Object().GetComponentInChildren<CharacterSkin>();
    ASSERT_NE(skin, nullptr);
    const int swing = ClipFrames(skin->HitClipTransition);
    // Ten frames of the swing have already passed, so they are added back before the comparison
    // with the clip's length. The tolerance of 2 covers rounding and the frame in which the state
    // changes.
    EXPECT_NEAR(FramesInAction(c) + 10, swing, 2);
    // The count stops at the first frame outside the action state, so idle is seen here even in
    // the case where the stick is still held forward.
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
}

INSTANTIATE_TEST_SUITE_P(States, EmptyStrikeTest,
                         ::testing::Values(EmptyStrikeCase{{0, 0}, "Character+IdleState", 0, 1},
                                           EmptyStrikeCase{{0, 1}, "Character+RunState", 1, 0}),
                         [](const auto& info) { return tk_test::ParamNames(info.param.stateBefore); });

TEST_F(CharacterActionsTest, StrikeAtAHittableInReachDigsItWithTheDamage) {
    Ground();
    Character& c = Spawn();
    auto& target = Target({0.4f, 1, 1.2f});
    Count(c);
    damage.value = 7;
    c.SetDamageSource(&damage);
    // A short push leaves the character with some speed, so there is something for the dig to
    // brake.
    Stick({0, 1});
    Frame();
    Stick({0, 0});
    Frames(2);
    Key("leftCtrl", true);
    Frame();
    Key("leftCtrl", false);
    EXPECT_EQ(counts.dig, 1);
    EXPECT_EQ(counts.hit + counts.hitIdle, 0);
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(target.lastDamage, 7);
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
    EXPECT_TRUE(c.SAction().IsStoppingAction);
    // A dig brakes to a stop, turns toward the target and lasts as long as the skin's dig clip.
    auto* skin = c.Object().GetComponentInChildren<CharacterSkin>();
    ASSERT_NE(skin, nullptr);
    const int dig = ClipFrames(skin->DigClipTransition);
    // The check below runs dig - 3 frames after the strike, so this guarantees at least 23 frames
    // for braking and turning.
    ASSERT_GT(dig, 25);
    Frames(dig - 3);
    EXPECT_LT(HorizontalSpeed(c), 0.01f);
    const Vec3 to = target.Node().Position() - c.Node().Position();
    // Yaw is 0 along +z and grows toward +x, hence atan2(x, z) and not the usual order of
    // arguments.
    EXPECT_NEAR(c.Node().EulerAngles().y, std::atan2(to.x, to.z) * platform::Math::Rad2Deg, 2.0f);
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
    // With dig - 3 frames already gone, at most 6 more put the end of the state within about three
    // frames of the clip's length.
    EXPECT_LE(FramesInAction(c), 6);
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
}

struct ReachCase {
    const char* name;
    Vec2 stick;
    float gap;  // from the character's node to the target's near face, metres
    bool digs;
};

class StrikeReachTest : public CharacterActionsTest, public ::testing::WithParamInterface<ReachCase> {};

// A strike reaches StrikeReach (1.9 m here) from the node; a dig brakes to a stop also when it
// comes at a run.
TEST_P(StrikeReachTest, AStrikeReachesWithinTheStrikeReachAndBrakes) {
    const ReachCase& p = GetParam();
    Ground();
    Character& c = Spawn();
    Count(c);
    Stick(p.stick);
    Frames(40);
    ASSERT_NEAR(c.StrikeReach(), 1.9f, 1e-6f);
    const Vec3 forward = c.Node().Forward();
    // The target is placed from where the character stands after its 40 frames, which matters for
    // the case that runs. The added 0.2 is half the box, so the gap is measured to the near face:
    // 1.8 falls inside the reach of 1.9 and 1.96 just outside.
    auto& target = Target(c.Node().Position() + forward * (p.gap + 0.2f));
    Key("leftCtrl", true);
    Frame();
    Key("leftCtrl", false);
    EXPECT_EQ(target.hits, p.digs ? 1 : 0);
    EXPECT_EQ(counts.dig, p.digs ? 1 : 0);
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
    Stick({0, 0});
    Frames(10);
    EXPECT_LT(HorizontalSpeed(c), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Gaps, StrikeReachTest,
                         ::testing::Values(ReachCase{"InsideTheReach", {0, 0}, 1.8f, true},
                                           ReachCase{"JustOutsideTheReach", {0, 0}, 1.96f, false},
                                           ReachCase{"DigWhileRunning", {0, 1}, 1.3f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterActionsTest, StrikeWithoutDamageSourceDealsZero) {
    Ground();
    Character& c = Spawn();
    auto& target = Target({0, 1, 1});
    Frames(5);
    Tap("leftCtrl");
    // The strike still goes through without a source; it only carries no damage.
    EXPECT_EQ(target.lastDamage, 0);
    EXPECT_EQ(c.Damage(), 0);
}

TEST_F(CharacterActionsTest, TappedTargetIsStruckWithoutTurningOrStateChange) {
    Ground();
    Vec3 played{0};
    float intensity = 0;
    CharacterDef def = content::CharacterTuning();
    def.HitParticlesPlayer = [&](const Vec3& at, float k) {
        played = at;
        intensity = k;
    };
    Character& c = SpawnWith(def);
    auto& target = Target({5, 1, 0});
    Count(c);
    damage.value = 3;
    c.SetDamageSource(&damage);
    Frames(5);
    // Hit is called directly, so neither facing nor reach is tested: the target is 5 m to the
    // side. No frame runs before the checks, which means the event, damage and particles must all
    // happen within the call.
    c.Hit(target, target.Node().Position());
    EXPECT_EQ(counts.hit, 1);
    EXPECT_EQ(target.lastDamage, 3);
    EXPECT_EQ(played, Vec3(5, 1, 0));
    EXPECT_EQ(intensity, 1.0f);
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
    EXPECT_FALSE(c.SAction().IsStoppingAction);
}

// ---- balloon ----

TEST_F(CharacterActionsTest, BalloonFlightLastsOneHundredLiftingStepsThenIdle) {
    Ground();
    auto& pickup = content::BuildPickup(Scene(), {0, 1, 0}, 0);
    (void)pickup;
    Character& c = Spawn();
    // One frame is enough to touch the pickup at the spawn point, receive the balloon and remove
    // the pickup.
    Frame();
    ASSERT_TRUE(c.Items()->HaveItemBalloon());
    EXPECT_EQ(Scene().Find("Pickup"), nullptr);  // taken pickups are gone by the end of the frame
    EXPECT_EQ(c.Items()->BalloonForce(), c.Items()->BalloonLift());
    Frames(10);
    const float startY = c.Node().Position().y;
    Key("space", true);  // the jump button flies instead
    // The balloon starts with 100 units and each lifting step uses one, so 99 steps leave 1 and
    // the flight state has to hold through all of them.
    for (int step = 1; step <= 99; ++step) {
        Frame();
        ASSERT_EQ(c.CurrentStateName(), "Character+FlyState") << "step " << step;
    }
    EXPECT_EQ(c.Items()->BalloonTime(), 1.0f);
    EXPECT_GT(c.Node().Position().y, startY + 1.0f);
    Stick({1, 0});  // read in this frame, steered with in the next step
    Frame();
    // This frame uses the last unit. The item is gone at once, but the state changes only in the
    // next step.
    EXPECT_FALSE(c.Items()->HaveItemBalloon());
    EXPECT_EQ(c.CurrentStateName(), "Character+FlyState");
    const float yaw = c.Node().EulerAngles().y;
    Frame();
    // Idle took over in this step, and the flight still turned in it: idle's entry turn (18 deg
    // at the 90 deg error) and the flight's own (16.8 deg at the 72 deg left).
    EXPECT_NEAR(platform::Math::DeltaAngle(yaw, c.Node().EulerAngles().y), 34.8f, 0.1f);
    // Only the end of the flight is checked here, as the stick is still held. Idle is checked
    // after the stick and the key are released.
    EXPECT_NE(c.CurrentStateName(), "Character+FlyState");
    Stick({0, 0});
    Key("space", false);
    Frames(2);
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
}

TEST_F(CharacterActionsTest, ReleasingFlyWithBalloonLeftReturnsToIdle) {
    Ground();
    Character& c = Spawn();
    c.Items()->GetRocketItem();
    Frames(5);
    Key("space", true);
    Frames(10);
    EXPECT_EQ(c.CurrentStateName(), "Character+FlyState");
    Key("space", false);
    Frame();
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
    // The five frames before the key went down cost nothing; the ten flying frames used 10 of the
    // 100 units.
    EXPECT_EQ(c.Items()->BalloonTime(), 90.0f);
}

// ---- items ----

TEST(CharacterItemsTest, GrantsReplaceWhatWasHeldAndTimeRunsOut) {
    platform::Runtime rt{OneStepPerFrame()};
    auto& object = rt.GetEngine().ActiveScene().CreateObject("Items");
    auto& items = object.AddComponent<CharacterItems>();
    items.GetBalloonItem();
    for (int i = 0; i < 40; ++i) items.UseBalloon();
    EXPECT_EQ(items.BalloonTime(), 60.0f);
    EXPECT_EQ(items.BalloonForce(), items.BalloonLift());
    items.GetRocketItem();
    // A new grant sets the time back to 100 and does not add to the 60 that were left. It also
    // swaps the balloon's lift for the rocket's.
    EXPECT_EQ(items.BalloonTime(), 100.0f);
    EXPECT_EQ(items.BalloonForce(), items.RocketLift());
    EXPECT_GT(items.RocketLift(), items.BalloonLift());
    items.GetLavaShield();
    EXPECT_TRUE(items.HaveLavaShied());
    // The shield is still held after 29 s and gone 61 frames later, at just over 30 s, which pins
    // its duration to that last second.
    rt.RunFrames(60 * 29, Step);
    EXPECT_TRUE(items.HaveLavaShied());
    rt.RunFrames(61, Step);
    EXPECT_FALSE(items.HaveLavaShied());
}

// ---- trigger zones ----

class CountingTrigger : public AbstractTrigger {
public:
    // Counts calls of the overridden handlers. The test counts the public event separately, so
    // both ways of being told about an entry are covered.
    int enters = 0, exits = 0;

protected:
    void OnTriggerEnterHandler() override { ++enters; }
    void OnTriggerExitHandler() override { ++exits; }
};

TEST_F(CharacterActionsTest, TriggersReactToTheCharacterLayerOnly) {
    Ground();
    auto& zoneObject = content::BuildBox(Scene(), "Zone", {0, 1, 3}, {2, 2, 2});
    // As a trigger the box reports overlaps without blocking, so the ball and the character can
    // pass through it.
    zoneObject.GetComponent<platform::BoxCollider>()->SetTrigger(true);
    auto& zone = zoneObject.AddComponent<CountingTrigger>();
    int raised = 0;
    zone.OnTriggerEntered.Add([&] { ++raised; });

    auto& ball = Scene().CreateObject("Ball");  // layer 0 falls through the zone
    // The ball drops at x = 0.8, to the side of the line the character later walks along.
    ball.Node().SetPosition({0.8f, 4.0f, 3.0f});
    ball.AddComponent<platform::Rigidbody>();
    ball.AddComponent<platform::SphereCollider>().SetRadius(0.2f);
    Frames(60);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(zone.enters, 0);

    Character& c = Spawn();
    Stick({0, 1});
    Frames(60);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(zone.enters, 1);
    EXPECT_EQ(zone.exits, 1);
    // The zone ends at z = 4, so being past 4.5 shows the character walked right through, and the
    // single exit above belongs to a complete crossing.
    EXPECT_GT(c.Node().Position().z, 4.5f);
}

struct FailsafeCase {
    const char* name;
    // Left empty, the default rule applies and the character keeps its own z, which is the 7 it
    // was spawned with.
    std::optional<Vec3> respawn;
    Vec3 expected;
};

class FailsafeTest : public CharacterActionsTest, public ::testing::WithParamInterface<FailsafeCase> {};

// By default the character comes back at (0, 2, its z); a respawn point overrides that. Either
// way it arrives at rest, not with the speed of its fall.
TEST_P(FailsafeTest, FallingIntoItPutsTheCharacterBackAtRest) {
    const FailsafeCase& p = GetParam();
    // No ground is built here, so the character falls from y = 1 to the top of the pit at -18.
    auto& pit = content::BuildBox(Scene(), "Pit", {0, -20, 0}, {80, 4, 80});
    pit.GetComponent<platform::BoxCollider>()->SetTrigger(true);
    pit.AddComponent<CharacterFailsafe>(CharacterFailsafeDef{.Respawn = p.respawn});
    Character& c = Spawn({3, 1, 7});
    float fallSpeed = 0;
    int guard = 0;
    // A plain fall leaves x at 3 while both cases expect another x, so reaching it marks the
    // respawn. The guard ends the loop after about 10 s, and the position checks then fail instead
    // of the test hanging.
    while (std::fabs(c.Node().Position().x - p.expected.x) > 1e-4f && guard++ < 600) {
        fallSpeed = std::max(fallSpeed, -c.Body()->Velocity().y);
        Frame();
    }
    // Proves that there was a real fall to cancel; without it the check for rest at the end would
    // mean little.
    ASSERT_GT(fallSpeed, 15.0f);
    EXPECT_NEAR(c.Node().Position().x, p.expected.x, 1e-4f);
    EXPECT_NEAR(c.Node().Position().y, p.expected.y, 0.01f);
    EXPECT_NEAR(c.Node().Position().z, p.expected.z, 0.01f);
    // Not exactly zero, because gravity may already have acted for a step since the respawn.
    EXPECT_LT(glm::length(c.Body()->Velocity()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Respawns, FailsafeTest,
                         ::testing::Values(FailsafeCase{"KeepsZ", std::nullopt, {0, 2, 7}},
                                           FailsafeCase{"AtTheRespawnPoint", Vec3(-2, 3, 1), {-2, 3, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- health ----

TEST(CharacterHealthTest, DamageHonoursTheCoolDownAndReloadsAtZero) {
    platform::Runtime rt{OneStepPerFrame()};
    platform::LogCapture quiet;
    // The reload builds the scene again by calling this function, so the scene has to be
    // registered under a name and not filled in by hand.
    platform::SceneRegistry::Register("CharacterHealthTest", [](platform::Scene& scene) {
        scene.CreateObject("Player").AddComponent<CharacterHealth>(CharacterHealthDef{.Health = 1});
    });
    ASSERT_TRUE(rt.GetEngine().LoadSceneNow("CharacterHealthTest"));
    auto* health = rt.GetEngine().FindComponent<CharacterHealth>();
    float shake = 0;
    health->SetImpulseSource([&](float strength) { shake = strength; });
    health->ApplyDamage(1);
    EXPECT_EQ(health->Health(), 0.0f);
    EXPECT_EQ(shake, 0.1f);
    rt.RunFrames(30, Step);  // 0.5 s: still cooling down
    health->ApplyDamage(1);
    EXPECT_EQ(health->Health(), 0.0f);
    // With the 30 frames before, this makes 61, just over one second since the first hit, so the
    // cool-down has run out.
    rt.RunFrames(31, Step);
    health->ApplyDamage(1);  // already at zero: the scene restarts at the end of the frame
    rt.RunFrames(1, Step);
    // The restart replaces the scene's objects, so the old health pointer must not be used any
    // more and the component is looked up again. Full health and no cool-down show that it is a
    // new one.
    auto* fresh = rt.GetEngine().FindComponent<CharacterHealth>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Health(), 1.0f);
    EXPECT_EQ(fresh->CoolDown(), 0.0f);
}

}  // namespace
}  // namespace character_test
