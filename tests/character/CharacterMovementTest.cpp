/*
 * Drives a character through the real runtime with stick and key input and checks the speeds,
 * headings, states and events that come out. A test builds its scene, spawns the character,
 * usually lets it settle for some frames and then presses something. One frame is one physics step
 * of 1/60 s, so frame counts here are also step counts and durations. Values that exist just for
 * an instant, such as the velocity at a state change, are caught by listeners writing into locals;
 * those locals start at a value the listener would not write, so a listener that never ran shows
 * up as a failure.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "arena/ClimbWall.h"
#include "arena/MovingPlatform.h"
#include "arena/TrampolinePad.h"
#include "character/ClimbTrigger.h"
#include "character/ZoomControls.h"
#include "support/ParamNames.h"
#include "values/FloatVariable.h"

namespace character_test {
namespace {

using platform::Vec2;
using platform::Vec3;

class CharacterMovementTest : public CharacterFixture {};

TEST_F(CharacterMovementTest, SetUpInstallsStatesInOrderAndStartsIdle) {
    Ground();
    int installed = 0;
    // stateSetThen starts as true, the opposite of what is expected, so that false can come from
    // nothing but the listener.
    bool statesThen = false, stateSetThen = true;
    Character* built = nullptr;
    {
        // Created runs when the batch closes, so a listener can be there before it.
        platform::SceneBatch batch(Scene());
        built = &Spawn();
        built->OnStatesInstalled.Add([&] {
            ++installed;
            statesThen = built->GetStateMachine().HasStatesBeenAdded();
            stateSetThen = built->GetStateMachine().CurrentState() != nullptr;
        });
    }
    // The batch has closed by now, so set-up has run and the listener has been called, without a
    // single frame having passed.
    Character& c = *built;
    EXPECT_EQ(installed, 1);
    EXPECT_TRUE(statesThen);
    EXPECT_FALSE(stateSetThen);  // raised right after registering, before idle is set
    Frames(3);
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(Character::Instance(), &c);
    EXPECT_TRUE(c.GetStateMachine().HasStatesBeenAdded());
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
    const std::vector<std::string> names = {
        c.SIdle().StateName(),   c.SRun().StateName(), c.SHover().StateName(), c.SJump().StateName(),
        c.SAction().StateName(), c.SFly().StateName(), c.SClimb().StateName()};
    EXPECT_EQ(names, (std::vector<std::string>{"Character+IdleState", "Character+RunState",
                                               "Character+HoverBoardState", "Character+JumpState",
                                               "Character+ActionState", "Character+FlyState",
                                               "Character+ClimbState"}));
    EXPECT_NE(c.CameraTransform(), nullptr);
    EXPECT_NE(c.Items(), nullptr);
}

TEST_F(CharacterMovementTest, ASecondCharacterDestroysItselfAndNeverBecomesInstance) {
    Ground();
    Character& first = Spawn();
    // Built with the content builder, three metres aside so that the two bodies do not touch. The
    // instance is checked at once and again after a frame, because the newcomer must not take the
    // place even for a moment.
    content::BuildCharacter(Scene(), {3, 1, 0});
    EXPECT_EQ(Character::Instance(), &first);
    Frame();
    int characters = 0;
    for (auto& o : Scene().Objects())
        if (o->GetComponent<Character>()) ++characters;
    EXPECT_EQ(characters, 1);
    EXPECT_EQ(Character::Instance(), &first);
}

TEST_F(CharacterMovementTest, SpringHoldsTheRideHeightOverGround) {
    Ground();
    // Starts 0.4 m above the ride height of 1 m and gets 120 frames, two seconds, for the spring
    // to pull it down and stop swinging. The near-zero vertical speed tells rest from merely
    // passing through the right height.
    Character& c = Spawn({0, 1.4f, 0});
    Frames(120);
    EXPECT_TRUE(c.IsGrounded());
    EXPECT_NEAR(c.Node().Position().y, 1.0f, 0.08f);
    EXPECT_NEAR(c.Body()->Velocity().y, 0.0f, 0.05f);
}

struct SpeedCase {
    Vec2 stick;
    float expectedSpeed;  // in units of _speed
    Vec3 expectedHeading;
    float hoverBoardModifier = 0;  // above 0: on the hoverboard, with this SpeedModifier
};

class SteeringSpeedTest : public CharacterFixture, public ::testing::WithParamInterface<SpeedCase> {};

// With deflection d the settled speed is the limit times d / (2 - d). Full stick gives 1 / 1, the
// limit itself; half stick gives 0.5 / 1.5, a third of it and not half.
TEST_P(SteeringSpeedTest, SpeedSettlesAtTheLimitTimesDeflectionOverTwoMinusDeflection) {
    const SpeedCase& p = GetParam();
    Ground();
    CharacterDef def = content::CharacterTuning();
    // Replaces the pointer instead of writing through it, so anything else that shares the
    // tuning's own variable keeps its value.
    if (p.hoverBoardModifier > 0) def.SpeedModifier = std::make_shared<FloatVariable>(p.hoverBoardModifier);
    Character& c = SpawnWith(def);
    if (p.hoverBoardModifier > 0) c.ToggleHoverBoard();
    Stick(p.stick);
    // Four seconds, enough to turn to the side and reach the final speed in the slowest case.
    Frames(240);
    EXPECT_EQ(c.CurrentStateName(),
              p.hoverBoardModifier > 0 ? "Character+HoverBoardState" : "Character+RunState");
    // Speed() is the walking speed even on the board, which is why board cases can exceed 1: a
    // modifier of 1.2 gives 10 * 1.2 / 6 = 2, so 12 m/s are expected where Speed() is 6.
    EXPECT_NEAR(HorizontalSpeed(c), p.expectedSpeed * c.Speed(), 0.02f * c.Speed());
    const Vec3 v = c.Body()->Velocity();
    // This is the direction of travel, not of facing. The vertical part is dropped so that the
    // spring's movement does not tilt it.
    const Vec3 heading = glm::normalize(Vec3(v.x, 0, v.z));
    EXPECT_NEAR(heading.x, p.expectedHeading.x, 0.02f);
    EXPECT_NEAR(heading.z, p.expectedHeading.z, 0.02f);
}

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const SpeedCase& param, std::ostream* os) {
    *os << tk_test::ParamNames("stick", param.stick.x, param.stick.y, "board", param.hoverBoardModifier);
}

INSTANTIATE_TEST_SUITE_P(Deflections, SteeringSpeedTest,
                         ::testing::Values(SpeedCase{{0, 1}, 1.0f, {0, 0, 1}},  // full stick ahead
                                           SpeedCase{
                                               {0, 0.5f}, 1.0f / 3.0f, {0, 0, 1}},  // half stick: a third
                                           SpeedCase{{1, 0}, 1.0f, {1, 0, 0}},      // turns right first
                                           SpeedCase{{-1, 0}, 1.0f, {-1, 0, 0}},
                                           // The board's 10 m/s times the modifier, over the 6 of _speed.
                                           SpeedCase{{0, 1}, 10 * 0.5f / 6, {0, 0, 1}, 0.5f},
                                           SpeedCase{{0, 1}, 10 * 1.2f / 6, {0, 0, 1}, 1.2f}),
                         [](const auto& info) {
                             // gtest needs a distinct name for each case. The stick (0, 1) occurs
                             // three times, and the board value 0, 0.5 or 1.2 is what tells those
                             // apart.
                             return tk_test::ParamNames("stick", info.param.stick.x, info.param.stick.y,
                                                        "board", info.param.hoverBoardModifier);
                         });

TEST_F(CharacterMovementTest, StoppingTheStickReturnsToIdleAndBrakes) {
    Ground();
    Character& c = Spawn();
    Stick({0, 1});
    Frames(60);
    float runEnded = -1, idleEntered = -1;
    // Both speeds must be taken during the handover itself: run's as it ends, idle's once its
    // entry has steered. After the frame, further braking would have blurred the difference.
    c.SRun().OnStopAction.Add([&] { runEnded = HorizontalSpeed(c); });
    c.SIdle().OnSetupAction.Add([&] { idleEntered = HorizontalSpeed(c); });
    Stick({0, 0});
    Frame();
    Frame();
    ASSERT_EQ(c.CurrentStateName(), "Character+IdleState");
    // Near full speed, and proof that the listener ran, since runEnded starts at -1. Leaving run
    // at 6 m/s, idle's entry should show about 3.6.
    ASSERT_GT(runEnded, 5.0f);
    // Entering idle steers once at once: 40 % of the way to standing still.
    EXPECT_NEAR(idleEntered, 0.6f * runEnded, 0.01f);
    // Together with the two frames above this makes one second of braking.
    Frames(58);
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
    EXPECT_LT(HorizontalSpeed(c), 0.01f);
}

TEST_F(CharacterMovementTest, CameraLookingStraightDownLeavesOnlyTheRightAxis) {
    Ground();
    // At a pitch of 90 degrees the camera's forward has no horizontal part, so the 0.8 ahead has
    // nothing to act on. The 0.6 to the right stays 0.6: it is not scaled up to full length to
    // make good the loss.
    Character& c = Spawn({0, 1, 0}, {90, 0, 0});
    Stick({0.6f, 0.8f});
    Frames(90);
    EXPECT_NEAR(c.MovementDirection().x, 0.6f, 1e-4f);
    // Compared exactly: a rounding residue of the flattened forward, or a NaN from normalising a
    // zero vector, would fail here.
    EXPECT_EQ(c.MovementDirection().z, 0.0f);
    EXPECT_GT(c.Node().Position().x, 1.0f);
    // It drifts ahead only while turning from its initial facing toward +X.
    EXPECT_NEAR(c.Node().Position().z, 0.0f, 0.2f);
    EXPECT_NEAR(c.Body()->Velocity().z, 0.0f, 0.01f);
}

TEST_F(CharacterMovementTest, MoveDirectionFollowsTheCameraYaw) {
    Ground();
    Character& c = Spawn({0, 1, 0}, {30, 90, 0});  // camera looking along +X
    Stick({0, 1});
    Frame();
    EXPECT_NEAR(c.MovementDirection().x, 1.0f, 1e-4f);
    EXPECT_NEAR(c.MovementDirection().z, 0.0f, 1e-4f);
}

TEST_F(CharacterMovementTest, MovementLockKeepsTheLastInputUntilUnlock) {
    Ground();
    Character& c = Spawn();
    Stick({0, 1});
    Frames(30);
    // The gesture is announced through ZoomControls, not through the character, which listens to
    // it. The stick changes after the lock, so the new value must be ignored for the whole
    // following second.
    ZoomControls::OnZoomStart().Raise();
    Stick({-1, 0});
    Frames(60);
    EXPECT_TRUE(c.IsMovementLocked());
    EXPECT_EQ(c.InputValue(), Vec2(0, 1));
    // The locked input still steers: the character keeps running ahead at full speed instead of
    // coming to a halt.
    EXPECT_NEAR(c.Body()->Velocity().z, c.Speed(), 0.1f);
    ZoomControls::OnZoomEnd().Raise();
    // Unlocking does not bring back the current stick value by itself in this check; a frame is
    // given for it to be read.
    Frame();
    EXPECT_FALSE(c.IsMovementLocked());
    EXPECT_EQ(c.InputValue(), Vec2(-1, 0));
}

TEST_F(CharacterMovementTest, ADisabledCharacterNoLongerFollowsTheZoomGesture) {
    Ground();
    Character& c = Spawn();
    c.SetEnabled(false);
    ZoomControls::OnZoomStart().Raise();
    EXPECT_FALSE(c.IsMovementLocked());
    // Enabling it again must restore the reaction. Without this half, a character that never
    // listened at all would pass.
    c.SetEnabled(true);
    ZoomControls::OnZoomStart().Raise();
    EXPECT_TRUE(c.IsMovementLocked());
    ZoomControls::OnZoomEnd().Raise();
}

TEST_F(CharacterMovementTest, StandingStillOnAMovingPlatformConvergesOnItsVelocity) {
    // Its top lies at -10, far out of reach below the platform, so the platform is the ground the
    // character stands on.
    content::BuildBox(Scene(), "Floor", {0, -10.5f, 0}, {80, 1, 80});
    auto& platformObject = content::BuildMovingPlatform(Scene(), {0, 0.25f, 0}, {8, 0.5f, 8}, {40, 0, 0}, 2);
    // The platform's top is at 0.5, so this spawns right at the ride height. In two seconds at 2
    // m/s it covers about 4 m of a 40 m way, so it is still at constant speed when measured.
    Character& c = Spawn({0, 1.5f, 0});
    Frames(120);
    const Vec3 platformVelocity = platformObject.GetComponent<platform::Rigidbody>()->Velocity();
    EXPECT_NEAR(platformVelocity.x, 2.0f, 0.01f);
    EXPECT_NEAR(c.OtherVelocity().x, 2.0f, 0.01f);
    EXPECT_NEAR(c.Body()->Velocity().x, 2.0f, 0.05f);
    EXPECT_NEAR(c.Body()->Velocity().z, 0.0f, 0.05f);
    EXPECT_TRUE(c.IsGrounded());
    // Bounds the slip as well as the speed: while catching up the character may fall behind by no
    // more than 0.3 m.
    EXPECT_NEAR(c.Node().Position().x, platformObject.Node().Position().x, 0.3f);
}

// ---- turning ----

struct TurnCase {
    // Also the gtest case name, which may hold letters, digits and underscores but no spaces.
    const char* name;
    float fromYaw, toYaw;  // degrees, toYaw wrapped into the stick's -180..180
};

class TurnRateTest : public CharacterFixture, public ::testing::WithParamInterface<TurnCase> {};

// The rate follows the curve over the shorter way round, the same on either side of the
// 0/360 seam, and the skin leans by a fifth of what was turned.
TEST_P(TurnRateTest, OneRunStepTurnsByTheCurveOverTheWrappedErrorAndLeansAFifth) {
    const TurnCase& p = GetParam();
    Ground();
    Character& c = Spawn({0, 1, 0}, {30, 0, 0});
    Frames(5);
    // Facing is set before the stick, so the character enters run with the wanted error. It is set
    // again below because the handover frame may already have turned it; the lean is zeroed for
    // the same reason, leaving exactly one run step to measure.
    c.Node().SetEulerAngles({0, p.fromYaw, 0});
    const float toRad = p.toYaw * platform::Math::Deg2Rad;
    // Yaw 0 is ahead and 90 is right, hence sine for x and cosine for y. The camera's yaw is 0, so
    // the stick's angle is also the angle in the world.
    Stick({std::sin(toRad), std::cos(toRad)});
    Frame();  // idle hands over to run at the end of this frame
    ASSERT_EQ(c.CurrentStateName(), "Character+RunState");
    c.Node().SetEulerAngles({0, p.fromYaw, 0});
    c.SkinT()->SetLocalEulerAngles({0, 0, 0});
    Frame();  // one run step
    // DeltaAngle takes the short way: from 350 to 10 it gives 20, where plain subtraction would
    // give -340.
    const float turned = platform::Math::DeltaAngle(p.fromYaw, c.Node().EulerAngles().y);
    const float error = std::fabs(platform::Math::DeltaAngle(p.fromYaw, p.toYaw));
    // The curve is read at the size of the error, so 350 to 10 and 340 to -40 both look it up at
    // 20 degrees and must turn equally fast.
    const float expected = c.TurningMultiplier().Evaluate(error) * c.TurnSpeedDegPerSec() * Step;
    EXPECT_NEAR(std::fabs(turned), expected, 0.05f);
    // The lean has the opposite sign of the turn: turning by +5 degrees rolls the skin to -1.
    EXPECT_NEAR(platform::Math::DeltaAngle(0, c.SkinT()->EulerAngles().z), -0.2f * turned, 0.05f);
}

[[maybe_unused]] void PrintTo(const TurnCase& param, std::ostream* os) {
    *os << param.name;
}

INSTANTIATE_TEST_SUITE_P(Seam, TurnRateTest,
                         ::testing::Values(TurnCase{"Away_from_the_seam", 10, 30},
                                           TurnCase{"Across_the_seam_rightward", 350, 10},
                                           TurnCase{"Across_the_seam_leftward", 340, -40},
                                           TurnCase{"A_wide_turn", 0, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- jumping ----

struct CoyoteCase {
    // Counted from the first step without ground, which is itself number 1.
    int stepsAfterLeaving;
    bool jumps;
};

class CoyoteTimeTest : public CharacterFixture, public ::testing::WithParamInterface<CoyoteCase> {};

TEST_P(CoyoteTimeTest, JumpAfterWalkingOffALedge) {
    content::BuildBox(Scene(), "Ledge", {0, -0.5f, 0}, {4, 1, 4});
    // Deep enough that no landing can happen during the test and make the character grounded
    // again.
    content::BuildBox(Scene(), "Far below", {0, -40.5f, 0}, {80, 1, 80});
    Character& c = Spawn();
    Frames(10);
    Stick({0, 1});
    // The timer stays at CoyoteTime while there is ground and drops below it in the first step
    // without, which ends the loop. The guard stops it after 300 frames in case the character
    // never leaves the ledge.
    int guard = 0;
    while (c.CoyoteTimer() >= c.CoyoteTime() && guard++ < 300) Frame();  // first step without ground
    ASSERT_LT(guard, 300);
    // One less, because the loop's last frame was already the first step in the air.
    Frames(GetParam().stepsAfterLeaving - 1);
    // IsGrounded stays true through the grace time although nothing is below, and that is what
    // lets the jump through.
    EXPECT_EQ(c.IsGrounded(), GetParam().jumps);
    Key("space", true);
    Frame();
    Key("space", false);
    EXPECT_EQ(c.CurrentStateName() == "Character+JumpState", GetParam().jumps);
    if (GetParam().jumps) {
        // The jump must win over the falling speed gathered since the edge, not merely be added to
        // it.
        EXPECT_GT(c.Body()->Velocity().y, 2.0f);
    }
}

[[maybe_unused]] void PrintTo(const CoyoteCase& param, std::ostream* os) {
    *os << tk_test::ParamNames("steps", param.stepsAfterLeaving);
}

INSTANTIATE_TEST_SUITE_P(Delays, CoyoteTimeTest,
                         ::testing::Values(CoyoteCase{12, true},  // 0.2 s: within the grace time
                                           CoyoteCase{24, false}),
                         [](const auto& info) {
                             return tk_test::ParamNames("steps", info.param.stepsAfterLeaving);
                         });  // 0.4 s: the grace time is over

TEST_F(CharacterMovementTest, ALandingWithinTwentyStepsIsNotRecognised) {
    Ground();
    CharacterDef def = content::CharacterTuning();
    def.JumpPower = 1.5f;  // back down at the ride height well within 20 steps
    Character& c = SpawnWith(def);
    Frames(30);
    int frame = 0, runAt = -1;
    // The listener reads frame by reference, so the loops below must keep it at the number of the
    // step being run.
    c.SRun().OnSetupAction.Add([&] { runAt = frame; });
    Key("space", true);
    for (frame = 1; frame <= 20; ++frame) {
        Frame();
        // Releases the key after the first step; the later repeats change nothing.
        Key("space", false);
        ASSERT_EQ(c.CurrentStateName(), "Character+JumpState") << "step " << frame;
        ASSERT_FALSE(c.IsGrounded()) << "step " << frame;
    }
    EXPECT_LT(c.Node().Position().y, 1.3f);  // the ground was within the ray's reach meanwhile
    // The loop has left frame at 21, so this is step 21, the first one in which the ground is
    // sampled again.
    Frame();
    EXPECT_TRUE(c.IsGrounded());
    for (frame = 22; frame <= 30; ++frame) Frame();
    EXPECT_EQ(runAt, 25);  // five grounded steps: 21..25
}

struct BounceCase {
    const char* pattern;  // one letter per physics step after the landing delay: G ground, N near, A air
    float coyoteTime;
    int runAtIndex;  // index into pattern of the step that switches to run
};

class JumpBounceTest : public CharacterFixture, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(JumpBounceTest, FiveGroundedStepsInTotalSwitchToRun) {
    const BounceCase& p = GetParam();
    Ground();
    CharacterDef def = content::CharacterTuning();
    def.CoyoteTime = p.coyoteTime;
    // Without power the jump's entry does not launch the character, so its height is what the loop
    // sets and nothing else.
    def.JumpPower = 0;
    Character& c = SpawnWith(def);
    Frames(30);
    // Gravity would pull the body away from the height placed for each step.
    c.Body()->SetUseGravity(false);
    int index = -1, runAt = -1;
    c.SRun().OnSetupAction.Add([&] { runAt = index; });
    c.GetStateMachine().SetState<Character::JumpState>();
    Frames(20);  // the landing delay: nothing is sampled
    ASSERT_EQ(c.CurrentStateName(), "Character+JumpState");
    const std::string pattern = p.pattern;
    // Stops as soon as run is entered, since the pattern has no meaning in another state. The
    // listener stores index while Frame runs, so runAt names the very step that switched.
    for (index = 0; index < static_cast<int>(pattern.size()) && runAt < 0; ++index) {
        // Out of the ray's reach in an airborne step, at the ride height in a grounded one, 0.25 m
        // above it in a near one.
        const char step = pattern[static_cast<std::size_t>(index)];
        c.Node().SetPosition(Vec3(0, step == 'A' ? 3.0f : step == 'N' ? 1.25f : 1.0f, 0));
        // Clears what the spring added in the last step, which would otherwise carry the body away
        // from its new place.
        c.Body()->SetVelocity(Vec3(0));
        Frame();
    }
    EXPECT_EQ(runAt, p.runAtIndex);
}

[[maybe_unused]] void PrintTo(const BounceCase& param, std::ostream* os) {
    *os << tk_test::ParamNames(param.pattern, "coyote", param.coyoteTime);
}

// Grounded steps add up and are not reset by air. In GGGAAGG without grace time they are 0, 1, 2,
// 5 and 6, so the fifth is index 6. With 0.3 s the two airborne steps, about 0.03 s, count too,
// and the fifth is index 4.
INSTANTIATE_TEST_SUITE_P(Patterns, JumpBounceTest,
                         ::testing::Values(BounceCase{"GGGGGGG", 0.3f, 4},
                                           // The landing ray reaches 0.3 m past the ride height.
                                           BounceCase{"NNNNNNN", 0.0f, 4},
                                           // Without grace time airborne steps are not counted.
                                           BounceCase{"GGGAAGG", 0.0f, 6},
                                           // With it a short bounce still counts as ground.
                                           BounceCase{"GGGAAGG", 0.3f, 4}),
                         [](const auto& info) {
                             return tk_test::ParamNames(info.param.pattern, "coyote", info.param.coyoteTime);
                         });

TEST_F(CharacterMovementTest, JumpStateSteersInTheAir) {
    Ground();
    Character& c = Spawn();
    Frames(10);
    Key("space", true);
    Frame();
    Key("space", false);
    // Pushed after take-off, so the sideways speed can come from steering in the air alone. The 15
    // frames end before the landing delay of 20 steps does.
    Stick({1, 0});
    Frames(15);
    EXPECT_EQ(c.CurrentStateName(), "Character+JumpState");
    EXPECT_GT(c.Body()->Velocity().x, 1.0f);
}

TEST_F(CharacterMovementTest, HoverBoardJumpKeepsTheStateAndAddsThreeTimesForward) {
    Ground();
    Character& c = Spawn();
    Frames(10);
    // The board exists from the start and is switched on and off, so the pointer found while it is
    // inactive serves for the whole test.
    auto* board = Scene().Find("HoverBoard");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->ActiveSelf());
    Tap("b");
    EXPECT_TRUE(c.IsHoverBoardActive());
    EXPECT_TRUE(board->ActiveSelf());
    Frames(60);
    ASSERT_EQ(c.CurrentStateName(), "Character+HoverBoardState");
    ASSERT_TRUE(c.IsGrounded());
    const Vec3 before = c.Body()->Velocity();
    const Vec3 forward = c.Node().Forward();
    Vec3 after{0};
    // Starts as true, so the false expected below shows that the jump clears the grounded flag at
    // once, within the key's own event.
    bool groundedAfter = true;
    // Added after the character's own handler, so it sees what the jump left.
    Controls::GameControls().Player.Jump().Performed.Add([&](const platform::input::CallbackContext&) {
        after = c.Body()->Velocity();
        groundedAfter = c.IsGrounded();
    });
    Key("space", true);
    Frame();
    Key("space", false);
    const float power = c.HoverBoardJumpPower();
    EXPECT_NEAR(after.y - before.y, power, 1e-3f);
    // Projected on the facing taken before the jump, which separates the forward push from the
    // upward one checked above. A power of 2 would add 6 along it.
    EXPECT_NEAR(glm::dot(after - before, forward), 3 * power, 1e-3f);
    EXPECT_EQ(c.CurrentStateName(), "Character+HoverBoardState");
    EXPECT_FALSE(groundedAfter);
    // Run is counted through its entry, because by the end of the frame it may have handed on to
    // idle already.
    int runEntries = 0;
    c.SRun().OnSetupAction.Add([&] { ++runEntries; });
    // The gamepad's north button toggles the board just as the b key does.
    rt.Input().SetControl("<Gamepad>/buttonNorth", 1.0f);
    Frame();
    EXPECT_EQ(runEntries, 1);  // off the board into run (and on to idle, the stick being at rest)
    EXPECT_NE(c.CurrentStateName(), "Character+HoverBoardState");
    EXPECT_FALSE(c.IsHoverBoardActive());
    EXPECT_FALSE(board->ActiveSelf());
}

TEST_F(CharacterMovementTest, TrampolineGivesItsForcePlusJumpPowerInOneStep) {
    Ground();
    content::BuildTrampoline(Scene(), {0, 0.5f, 3}, 10);
    Character& c = Spawn();
    float launch = 0, before = 0;
    // Read at the entry of the jump state, after pad and jump have both pushed and before gravity
    // takes its share. A launch of 0 means that it has not happened yet, which keeps the loop
    // going.
    c.SJump().OnSetupAction.Add([&] { launch = c.Body()->Velocity().y; });
    Stick({0, 1});
    for (int i = 0; i < 120 && launch == 0; ++i) {
        // Keeps the vertical speed from before the launching frame. Whatever the spring was doing
        // then may still be in the result, so it widens the tolerance.
        before = c.Body()->Velocity().y;
        Frame();
    }
    EXPECT_NEAR(launch, 10 + c.JumpPower(), 0.5f + std::fabs(before));
    EXPECT_EQ(c.CurrentStateName(), "Character+JumpState");
    Frames(5);
    EXPECT_GT(c.Node().Position().y, 2.0f);
}

// ---- climbing ----

struct ClimbCase {
    Vec3 start;
    bool grounded;  // when the climb begins
    Vec2 stick{0, 1};
};

class WallJumpTest : public CharacterFixture, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(WallJumpTest, JumpOnAWallLeapsOnlyWhenTheClimbBeganInTheAir) {
    const ClimbCase& p = GetParam();
    Ground();
    content::BuildClimbWall(Scene(), {0, 0, 10}, {4, 6, 1});
    Character& c = Spawn(p.start);
    // Starts before the climb, so that the lines logged during it are captured.
    platform::LogCapture log;
    Stick(p.stick);
    // Two seconds to reach the wall; the assertion after the loop reports a character that never
    // did.
    for (int i = 0; i < 120 && c.CurrentStateName() != "Character+ClimbState"; ++i) Frame();
    ASSERT_EQ(c.CurrentStateName(), "Character+ClimbState");
    // The flag keeps the value it had when the climb began, and the jump below is decided by it.
    EXPECT_EQ(c.IsGrounded(), p.grounded);
    EXPECT_FALSE(c.Body()->UseGravity());
    ASSERT_NE(c.ClimbTargetRB(), nullptr);
    // Lets go of the stick so that the climbing speed can ease down to the standstill checked
    // below.
    Stick({0, 0});
    Frames(20);
    EXPECT_NEAR(c.Node().Position().z, 9.5f, 0.1f);     // held 0.5 m in front of the wall
    EXPECT_NEAR(c.Node().EulerAngles().y, 0.0f, 1.0f);  // turned to face it, however it came
    // One line per physics step: kept for diagnosis, at debug level.
    bool climbLine = false;
    for (const auto& line : log.Lines())
        if (line.Text.starts_with("ClimbSpeedHolder = ")) {
            climbLine = true;
            EXPECT_EQ(line.Level, platform::LogLevel::Debug);
        }
    EXPECT_TRUE(climbLine);
    EXPECT_NEAR(c.SClimb().ClimbSpeedHolder(), 0.0f, 0.05f);

    // Taken inside the key event, after the character's own handler, since the physics step that
    // follows would change the velocity.
    Vec3 after{0};
    Controls::GameControls().Player.Jump().Performed.Add(
        [&](const platform::input::CallbackContext&) { after = c.Body()->Velocity(); });
    Key("space", true);
    Frame();
    Key("space", false);
    EXPECT_EQ(c.CurrentStateName(), "Character+JumpState");
    EXPECT_TRUE(c.Body()->UseGravity());
    if (p.grounded) {
        // Having walked into the wall, it merely lets go: there is no push backwards.
        EXPECT_NEAR(after.z, 0.0f, 0.3f);
    } else {
        EXPECT_LT(after.z, -c.JumpPower() + 0.3f);     // pushed away from the wall
        EXPECT_GT(after.y, 2 * c.JumpPower() - 0.3f);  // the leap and the jump's entry
        Frames(30);
        EXPECT_NEAR(c.Node().EulerAngles().y, 180.0f, 1.0f);  // faces away from the wall
    }
}

[[maybe_unused]] void PrintTo(const ClimbCase& param, std::ostream* os) {
    *os << tk_test::ParamNames(param.grounded ? "walked" : "jumped", "x", param.start.x, "stick",
                               param.stick.x);
}

INSTANTIATE_TEST_SUITE_P(Entries, WallJumpTest,
                         ::testing::Values(ClimbCase{{0, 1, 7}, true},              // walked into the wall
                                           ClimbCase{{-1, 1, 7}, true, {0.4f, 1}},  // at an angle
                                           ClimbCase{{0, 3, 8.3f}, false}),
                         [](const auto& info) {
                             return tk_test::ParamNames(info.param.grounded ? "walked" : "jumped", "x",
                                                        info.param.start.x, "stick", info.param.stick.x);
                         });  // reached it in the air

TEST_F(CharacterMovementTest, ClimbingUpFollowsTheStickAndLeavingRestoresGravity) {
    Ground();
    // Just 3 m high, so the top is reached well within the 240 frames allowed below.
    content::BuildClimbWall(Scene(), {0, 0, 10}, {4, 3, 1});
    Character& c = Spawn({0, 1, 7});
    Stick({0, 1});
    for (int i = 0; i < 120 && c.CurrentStateName() != "Character+ClimbState"; ++i) Frame();
    ASSERT_EQ(c.CurrentStateName(), "Character+ClimbState");
    Frames(20);
    // The holder eases toward the stick and multiplies the climbing speed: at full stick it nears
    // 1, so the body rises at ClimbSpeed itself.
    EXPECT_NEAR(c.SClimb().ClimbSpeedHolder(), 1.0f, 0.05f);
    EXPECT_NEAR(c.Body()->Velocity().y, c.ClimbSpeed(), 0.1f);
    for (int i = 0; i < 240 && c.CurrentStateName() == "Character+ClimbState"; ++i) Frame();
    EXPECT_EQ(c.CurrentStateName(), "Character+RunState");  // left the zone over the top
    EXPECT_TRUE(c.Body()->UseGravity());
}

TEST_F(CharacterMovementTest, ClimbingDownToTheFootOfTheWallStepsOffOntoTheGround) {
    Ground();
    content::BuildClimbWall(Scene(), {0, 0, 10}, {4, 6, 1});
    Character& c = Spawn({0, 1, 7});
    Stick({0, 1});
    for (int i = 0; i < 120 && c.CurrentStateName() != "Character+ClimbState"; ++i) Frame();
    ASSERT_EQ(c.CurrentStateName(), "Character+ClimbState");
    // Gains height first, so that the way down is long enough to be climbing and not just the
    // moment of entry.
    Frames(40);
    ASSERT_GT(c.Node().Position().y, 2.5f);
    Stick({0, -1});  // down, held all the way to the ground and beyond
    for (int i = 0; i < 120 && c.CurrentStateName() == "Character+ClimbState"; ++i) Frame();
    EXPECT_EQ(c.CurrentStateName(), "Character+RunState");
    EXPECT_TRUE(c.Body()->UseGravity());
    // The stick is still held down here, so this also shows that the climb does not press the body
    // into the ground; 6 cm are tolerated.
    EXPECT_GT(c.Node().Position().y, 0.94f);  // the feet, 1 m below the node, at the ground
    Stick({0, 0});
    Frames(30);
    EXPECT_NEAR(c.Node().Position().y, 1.0f, 0.1f);
    // Standing at the foot of the wall must not start the climb again.
    EXPECT_NE(c.CurrentStateName(), "Character+ClimbState");
}

TEST_F(CharacterMovementTest, AWallDestroyedWhileClimbedLetsGoOfTheCharacter) {
    Ground();
    ClimbTrigger& wall = content::BuildClimbWall(Scene(), {0, 0, 10}, {4, 6, 1});
    Character& c = Spawn({0, 1, 7});
    Stick({0, 1});
    for (int i = 0; i < 120 && c.CurrentStateName() != "Character+ClimbState"; ++i) Frame();
    ASSERT_EQ(c.CurrentStateName(), "Character+ClimbState");
    // Destroys the object at the root of the trigger's hierarchy, which takes the trigger with it
    // even where that sits on a child. The reference wall must not be used after this.
    Scene().Destroy(wall.Node().Root().Object());
    Frames(3);  // steps after the wall is gone must not read it
    // The stick still points at the wall, so it is the loss of the wall that ends the climb, and
    // gravity has to come back on this way out too.
    EXPECT_EQ(c.CurrentStateName(), "Character+RunState");
    EXPECT_TRUE(c.Body()->UseGravity());
}

}  // namespace
}  // namespace character_test
