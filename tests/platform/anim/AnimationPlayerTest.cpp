// The animation player on a real rig in a real runtime: fades in both modes, layers and masks,
// blends, end callbacks, float curves, the IK pass and the animator's parameters and events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatedFloat.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "support/AllocationCounter.h"
#include "support/ParamNames.h"

using namespace platform;

namespace {

// The tests count time in these steps: 5 frames are 0.1 s and 50 are one second. Frame counts
// below depend on it, so changing it means working them out again.
constexpr float Dt = 0.02f;

// A rig of bare bone nodes: legs 0.5 + 0.45 m, arms, spine and head.
SceneObject& BuildFigure(Scene& scene) {
    SceneBatch batch(scene);
    auto& root = scene.CreateObject("Figure");
    // Each object takes its name from HumanBoneName because the player finds bones by name.
    // Positions are relative to the parent and no rotation is set, so every bone rests at pitch 0.
    auto bone = [&](HumanBone b, SceneObject& parent, Vec3 local) -> SceneObject& {
        auto& o = scene.CreateObject(std::string(HumanBoneName(b)), &parent);
        o.Node().SetLocalPosition(local);
        return o;
    };
    auto& hips = bone(HumanBone::Hips, root, {0, 1, 0});
    auto& spine = bone(HumanBone::Spine, hips, {0, 0.1f, 0});
    bone(HumanBone::Head, spine, {0, 0.5f, 0});
    bone(HumanBone::LeftLowerArm, bone(HumanBone::LeftUpperArm, spine, {-0.3f, 0.4f, 0}), {0, -0.25f, 0});
    bone(HumanBone::RightLowerArm, bone(HumanBone::RightUpperArm, spine, {0.3f, 0.4f, 0}), {0, -0.25f, 0});
    // The nested calls run from the inside out, so each parent exists before its child. The foot
    // ends at a height of 1 - 0.5 - 0.45 = 0.05, which the IK test relies on.
    bone(HumanBone::LeftFoot,
         bone(HumanBone::LeftLowerLeg, bone(HumanBone::LeftUpperLeg, hips, {-0.15f, 0, 0}), {0, -0.5f, 0}),
         {0, -0.45f, 0});
    bone(HumanBone::RightFoot,
         bone(HumanBone::RightLowerLeg, bone(HumanBone::RightUpperLeg, hips, {0.15f, 0, 0}), {0, -0.5f, 0}),
         {0, -0.45f, 0});
    // The player is added once all bones are in place, so it can find the complete rig.
    root.AddComponent<AnimationPlayer>();
    return root;
}

// Both ends have the same key, so the pose is constant over the whole clip. A measured pitch then
// depends on weights alone and not on the clip's time: 40 degrees at half weight reads about 20.
ClipPtr Pose1s(const char* name, HumanBone bone, Vec3 euler, bool looping = false, float length = 1) {
    auto clip = std::make_shared<AnimationClip>(name, length, looping);
    clip->Key(bone, 0, euler).Key(bone, length, euler);
    return clip;
}

class AnimationPlayerTest : public ::testing::Test {
protected:
    AnimationPlayerTest() { Log::SetQuiet(true); }
    Scene& S() { return rt.GetEngine().ActiveScene(); }
    AnimationPlayer& Player() { return *figure->GetComponent<AnimationPlayer>(); }
    void Frames(int n) { rt.RunFrames(n, Dt); }
    // DeltaAngle folds the angle into a signed one, so 330 reads as -30 and can be compared
    // directly with the pitch given to a clip.
    float PitchOf(HumanBone b) {
        return Math::DeltaAngle(0, Math::ToEuler(Player().Bone(b)->LocalRotation()).x);
    }

    // The runtime must stay declared before the figure, whose initialiser builds the rig in the
    // runtime's active scene.
    Runtime rt;
    SceneObject* figure = &BuildFigure(S());
};

TEST_F(AnimationPlayerTest, RigBonesAreFoundByName) {
    EXPECT_TRUE(Player().HasRig());
    // Every bone of the enumeration is checked, so a bone added there also needs a node in
    // BuildFigure.
    for (std::size_t b = 0; b < HumanBoneCount; ++b)
        EXPECT_NE(Player().Bone(static_cast<HumanBone>(b)), nullptr)
            << HumanBoneName(static_cast<HumanBone>(b));
    EXPECT_EQ(AnimationSystem::Current()->Count(), 1u);
}

TEST_F(AnimationPlayerTest, ClipRotatesItsBoneRelativeToRest) {
    auto& layer = Player().Layer(0);
    layer.PlayNow({Pose1s("raise", HumanBone::LeftUpperArm, {-90, 0, 0})});
    Frames(1);
    EXPECT_NEAR(PitchOf(HumanBone::LeftUpperArm), -90, 0.5f);
    // A bone the clip has no key for keeps its rest pose.
    EXPECT_NEAR(PitchOf(HumanBone::RightUpperArm), 0, 1e-3f);
}

struct FadeCase {
    FadeMode mode;
    // Both modes start with half the weight missing and a fade of 0.2 s. Fixed speed gains 0.02 /
    // 0.2 = 0.1 per frame and needs 5 frames. Fixed duration spreads the missing 0.5 over all 10
    // frames, 0.05 at a time.
    int framesToFinish;  // after the new play starts at half weight
};
class FadeModeTest : public AnimationPlayerTest, public ::testing::WithParamInterface<FadeCase> {};

// From a partial weight, fixed speed finishes sooner; fixed duration always takes the fade time.
TEST_P(FadeModeTest, FadeFromHalfWeight) {
    auto& layer = Player().Layer(0);
    ClipTransition a{Pose1s("a", HumanBone::Head, {10, 0, 0}, true), 0.2f};
    ClipTransition b{Pose1s("b", HumanBone::Head, {-10, 0, 0}, true), 0.2f};
    layer.PlayNow(a);
    Frames(1);
    layer.Play(b, 0.2f, GetParam().mode);
    // These five frames set up the half weights the cases start from. The assertion that follows
    // stops the test if the start is wrong, since the frame counts would then mean nothing.
    Frames(5);  // 0.1 s: b is half in
    ASSERT_NEAR(layer.FindState(b)->Weight(), 0.5f, 1e-4f);
    layer.Play(a, 0.2f, GetParam().mode);  // back to a, which is at 0.5
    int frames = 0;
    // The limit of 50 frames ends the loop if the fade never completes; the count then fails the
    // comparison below.
    while (layer.FindState(a)->Weight() < 1 && frames < 50) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, GetParam().framesToFinish);
    // The state that fades out has to reach exactly 0 in the same frame in which the other reaches
    // full weight.
    EXPECT_EQ(layer.FindState(b)->Weight(), 0);
}
INSTANTIATE_TEST_SUITE_P(Modes, FadeModeTest,
                         ::testing::Values(FadeCase{FadeMode::FixedSpeed, 5},
                                           FadeCase{FadeMode::FixedDuration, 10}),
                         [](const auto& info) {
                             return tk_test::ParamNames(
                                 info.param.mode == FadeMode::FixedSpeed ? "FixedSpeed" : "FixedDuration");
                         });

TEST_F(AnimationPlayerTest, LayerOverridesOnlyTheBonesOfItsMask) {
    Player().Layer(0).PlayNow({Pose1s("legs", HumanBone::LeftUpperLeg, {-30, 0, 0})});
    auto both = std::make_shared<AnimationClip>("swing", 1, true);
    // A single key at time 0 holds for the whole clip. The clip moves both a leg and the spine, so
    // the mask alone decides which of the two the upper layer changes.
    both->Key(HumanBone::LeftUpperLeg, 0, {40, 0, 0}).Key(HumanBone::Spine, 0, {20, 0, 0});
    auto& action = Player().Layer(1);
    action.SetMask(BoneMask::TopBody());
    action.PlayNow({both});
    Frames(1);
    EXPECT_NEAR(PitchOf(HumanBone::Spine), 20, 0.5f);
    EXPECT_NEAR(PitchOf(HumanBone::LeftUpperLeg), -30, 0.5f);
    // The new mask applies to the clip already playing, without another play, so the leg goes from
    // the base layer's -30 to the action's 40.
    action.SetMask(BoneMask::FullBody());
    Frames(1);
    EXPECT_NEAR(PitchOf(HumanBone::LeftUpperLeg), 40, 0.5f);
}

TEST_F(AnimationPlayerTest, LayerFadesInWithItsFirstPlayAndStopsWhenFadedOut) {
    auto& action = Player().Layer(1);
    // An upper layer starts with no weight. The first play has to raise it, or the clip would run
    // unseen.
    EXPECT_EQ(action.Weight(), 0);
    ClipTransition jump{Pose1s("jump", HumanBone::Spine, {30, 0, 0}), 0.1f};
    AnimationState* s = action.Play(jump, 0.1f, FadeMode::FixedDuration);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Weight(), 1);  // the layer fades, not the state
    Frames(5);
    EXPECT_NEAR(action.Weight(), 1, 1e-5f);
    EXPECT_NEAR(PitchOf(HumanBone::Spine), 30, 0.5f);
    // The way out takes 10 frames, so the weight is 0.5 after five and exactly 0 after ten.
    action.StartFade(0, 0.2f);
    Frames(5);
    EXPECT_NEAR(action.Weight(), 0.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(action.Weight(), 0);
    // At weight 0 the layer also stops its state, so a faded-out clip does not go on running
    // unseen.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_NEAR(PitchOf(HumanBone::Spine), 0, 1e-3f);
}

TEST_F(AnimationPlayerTest, EndCallbackRunsOnceAtTheEndTimeAndMayChainAnotherPlay) {
    auto& action = Player().Layer(1);
    ClipTransition takeOff{Pose1s("takeoff", HumanBone::Spine, {10, 0, 0}, false, 0.2f), 0};
    // The end lies at 0.45 × 0.2 = 0.09 s, between the fourth frame (0.08 s) and the fifth (0.10
    // s). Rounding of the frame times therefore cannot move the callback to another frame.
    takeOff.NormalizedEndTime = 0.45f;
    ClipTransition air{Pose1s("air", HumanBone::Spine, {-10, 0, 0}, true, 0.5f), 0.1f};
    int ends = 0, airEnds = 0;
    AnimationState* s = action.Play(takeOff, 0, FadeMode::FixedDuration);
    // The callback starts another play on the layer that is calling it, so the layer must allow
    // its current state to change during the call. The lambdas hold references to local variables,
    // which outlive every frame run here.
    s->OnEnd = [&] {
        ++ends;
        action.Play(air, 0.1f, FadeMode::FixedDuration)->OnEnd = [&] { ++airEnds; };
    };
    Frames(4);  // 0.08 s of 0.1 s
    EXPECT_EQ(ends, 0);
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(action.CurrentState()->Clip()->Name(), "air");
    // These 1.2 s cover more than two passes of the 0.5 s loop, so a callback run on every pass
    // would count 2 or more.
    Frames(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(airEnds, 1);  // a loop passes its end once per play
    // Played again after it faded out, the take-off starts over.
    action.Stop();
    // The new play gets a callback of its own that only counts. The state's time must be back at
    // 0, or the end would come too early.
    action.Play(takeOff, 0)->OnEnd = [&] { ++ends; };
    EXPECT_EQ(action.CurrentState()->NormalizedTime(), 0);
    // Five frames are 0.1 s, just past the end at 0.09 s again.
    Frames(5);
    EXPECT_EQ(ends, 2);
}

// A clip with a fade-out hands the layer back as smoothly as it took it: the weight falls over
// the last FadeOutDuration seconds, reaching 0 with the end, whose callback still runs; no frame
// jumps by more than a fade step.
TEST_F(AnimationPlayerTest, AFadeOutAtTheEndLowersTheLayerToNothingAsTheClipEnds) {
    auto& action = Player().Layer(1);
    ClipTransition swing{Pose1s("swing", HumanBone::Spine, {40, 0, 0}, false, 0.5f), 0.1f};
    swing.FadeOutDuration = 0.1f;
    int ends = 0;
    // The starting value of -1 makes the weight check fail if the callback never runs.
    float endWeight = -1;
    action.Play(swing, 0.1f, FadeMode::FixedDuration)->OnEnd = [&] {
        ++ends;
        endWeight = action.Weight();
    };
    // The rest pose is the starting point, so a jump in the very first frame is measured too.
    float last = PitchOf(HumanBone::Spine);
    float biggestJump = 0;
    std::vector<float> weights;
    // Thirty frames are 0.6 s, past the clip's 0.5 s, so a jump at the moment of the end or just
    // after it would be seen.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        weights.push_back(action.Weight());
        const float pitch = PitchOf(HumanBone::Spine);
        biggestJump = std::max(biggestJump, std::fabs(pitch - last));
        last = pitch;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(endWeight, 0, 1e-4f);
    EXPECT_NEAR(weights[15], 1, 1e-4f) << "fully in sight in the middle (0.32 s)";
    // Index 21 is the state after 22 frames, at 0.44 s. With 0.06 s of the 0.1 s fade-out left,
    // the weight is 0.06 / 0.1 = 0.6.
    EXPECT_NEAR(weights[21], 0.6f, 0.05f) << "on the way out 0.06 s before the end";
    // 40 degrees over five 0.02 s steps of fade each way.
    EXPECT_LT(biggestJump, 40.0f / 5 + 0.5f);
    EXPECT_NEAR(PitchOf(HumanBone::Spine), 0, 1e-3f);
}

TEST_F(AnimationPlayerTest, LinearBlendSharesWeightAndKeepsSynchronisedTimes) {
    LinearMixerTransition blend;
    // The children sit at parameters 0, 0.3 and 1. The false on idle leaves it out of the time
    // synchronisation that walk and run share.
    blend.Add({Pose1s("idle", HumanBone::Spine, {0, 0, 0}, true, 2.0f)}, 0, false)
        .Add({Pose1s("walk", HumanBone::Spine, {10, 0, 0}, true, 1.0f)}, 0.3f)
        .Add({Pose1s("run", HumanBone::Spine, {20, 0, 0}, true, 0.5f)}, 1);
    AnimationState* s = Player().Layer(0).PlayNow(blend);
    ASSERT_TRUE(s && s->IsMixer());
    struct Row {
        float p, w0, w1, w2;
    };
    // A parameter outside the range takes the nearest end child, as -1 and 2 show. Between two
    // children the weight is shared by distance: 0.15 is halfway from 0 to 0.3, and 0.65 is
    // halfway from 0.3 to 1.
    for (Row r : {Row{-1, 1, 0, 0}, Row{0, 1, 0, 0}, Row{0.15f, 0.5f, 0.5f, 0}, Row{0.3f, 0, 1, 0},
                  Row{0.65f, 0, 0.5f, 0.5f}, Row{2, 0, 0, 1}}) {
        s->Parameter = r.p;
        Frames(1);
        EXPECT_NEAR(s->ChildWeight(0), r.w0, 1e-5f) << r.p;
        EXPECT_NEAR(s->ChildWeight(1), r.w1, 1e-5f) << r.p;
        EXPECT_NEAR(s->ChildWeight(2), r.w2, 1e-5f) << r.p;
    }
    // Half walk, half run: one pass lasts (1 + 0.5) / 2 s for both; idle runs on its own clock.
    s->Parameter = 0.65f;
    // The reset gives the children a common start, without which the exact times below could not
    // be worked out.
    s->SetNormalizedTime(0);
    Frames(15);  // 0.3 s
    // The shared pass lasts 0.75 s, so 0.3 s is 0.3 / 0.75 = 0.4 of it for both children, although
    // their own lengths are 1 s and 0.5 s.
    EXPECT_NEAR(s->ChildNormalizedTime(1), 0.4f, 1e-3f);
    EXPECT_NEAR(s->ChildNormalizedTime(2), 0.4f, 1e-3f);
    // Half of walk's 10 degrees and half of run's 20 give 15.
    EXPECT_NEAR(PitchOf(HumanBone::Spine), 15, 0.5f);
    // Idle has weight 0 at this parameter, yet its clock has to go on.
    const float idleBefore = s->ChildNormalizedTime(0);
    Frames(15);
    EXPECT_NEAR(s->ChildNormalizedTime(0) - idleBefore, 0.15f, 1e-3f);  // 0.3 s of a 2 s clip
}

TEST_F(AnimationPlayerTest, FloatCurvesAreReadByNameAndBlendWithTheClips) {
    auto a = std::make_shared<AnimationClip>("a", 1, true);
    a->Curve("LeftFootIK", AnimationCurve::Constant(1)).Curve("RightFootIK", AnimationCurve::Constant(0.2f));
    auto b = std::make_shared<AnimationClip>("b", 1, true);
    b->Curve("LeftFootIK", AnimationCurve::Constant(0));
    // The order of the names gives the index: feet[0] reads LeftFootIK and feet[1] reads
    // RightFootIK.
    AnimatedFloat<2> feet(Player(), {"LeftFootIK", "RightFootIK"});
    auto& layer = Player().Layer(0);
    layer.PlayNow({a});
    Frames(1);
    EXPECT_FLOAT_EQ(feet[0], 1);
    EXPECT_FLOAT_EQ(feet[1], 0.2f);
    layer.Play({b}, 0.2f, FadeMode::FixedDuration);
    Frames(5);
    // Both clips weigh 0.5 after half the fade, so the left curve reads 1 × 0.5 + 0 × 0.5 = 0.5.
    EXPECT_NEAR(feet[0], 0.5f, 1e-4f);
    EXPECT_NEAR(feet[1], 0.1f, 1e-4f);  // only a has it: a clip without the curve counts as 0
    // A layer over it has its say by its weight, only for the curves its clips have.
    auto c = std::make_shared<AnimationClip>("c", 1, true);
    c->Curve("LeftFootIK", AnimationCurve::Constant(0.25f));
    Player().Layer(1).PlayNow({c});
    Frames(1);
    // Layer 1 is at full weight and its clip has this curve, so its 0.25 replaces the blend from
    // below.
    EXPECT_FLOAT_EQ(feet[0], 0.25f);
    // Clip c has no RightFootIK, so layer 1 leaves that curve alone. The base fade has gone on for
    // a sixth frame, in which a's weight fell to 0.4.
    EXPECT_NEAR(feet[1], 0.2f * 0.4f, 1e-4f);
}

TEST_F(AnimationPlayerTest, IKPassMovesTheFootToItsGoalOnlyOnAnIKLayer) {
    auto& base = Player().Layer(0);
    base.PlayNow({Pose1s("stand", HumanBone::Spine, {0, 0, 0}, true)});
    int passes = 0;
    // The goal is 0.3 up and 0.1 forward of the standing foot. That is about 0.66 from the hip and
    // within the leg's length of 0.95, so the foot can reach it exactly.
    const Vec3 goal = Player().Bone(HumanBone::LeftFoot)->Position() + Vec3(0, 0.3f, 0.1f);
    // The goal and its weight are set inside the callback, which the player runs during its own
    // evaluation. The counter shows whether a pass took place at all.
    Player().OnAnimatorIK = [&](int layer) {
        ++passes;
        EXPECT_EQ(layer, 0);
        Player().SetIKPosition(AvatarIKGoal::LeftFoot, goal);
        Player().SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
    };
    Frames(1);
    // The callback is set but the layer has not asked for IK, so it must not be called.
    EXPECT_EQ(passes, 0);
    base.ApplyAnimatorIK = true;
    Frames(1);
    EXPECT_EQ(passes, 1);
    EXPECT_LT(glm::distance(Player().Bone(HumanBone::LeftFoot)->Position(), goal), 1e-3f);
    // The knee bends forward: the shin hangs back from the knee.
    const Vec3 knee = Player().Bone(HumanBone::LeftLowerLeg)->Position();
    EXPECT_GT(knee.z, goal.z - 0.01f);
    const Vec3 rightBefore = Player().Bone(HumanBone::RightFoot)->Position();
    EXPECT_NEAR(rightBefore.y, 0.05f, 1e-4f);  // untouched leg, straight under the hip
}

TEST_F(AnimationPlayerTest, EvaluationAllocatesNothing) {
    LinearMixerTransition blend;
    auto walk = std::make_shared<AnimationClip>("walk", 1, true);
    // The clip has bone keys, a curve and an event, and is played through a mixer with the IK pass
    // on, so all of these paths run inside the measured loop.
    walk->Key(HumanBone::LeftUpperLeg, 0, {-30, 0, 0}).Key(HumanBone::LeftUpperLeg, 0.5f, {30, 0, 0});
    walk->Curve("LeftFootIK", AnimationCurve::Linear(0, 0, 1, 1)).Event(0.5f, "Step");
    blend.Add({walk}, 0).Add({walk}, 1);
    AnimatedFloat<2> feet(Player(), {"LeftFootIK", "RightFootIK"});
    Player().Layer(0).PlayNow(blend)->Parameter = 0.5f;
    Player().Layer(0).ApplyAnimatorIK = true;
    Player().OnAnimatorIK = [&](int) { Player().SetIKPositionWeight(AvatarIKGoal::LeftFoot, feet[0]); };
    int steps = 0;
    Player().OnAnimationEvent.Add([&](const std::string&) { ++steps; });
    // The first evaluation is left out of the count, so buffers set up once do not matter. What is
    // measured is the cost of every later frame.
    Player().Evaluate(Dt);
    tk_test::AllocationScope scope;
    // Evaluate is called directly, not through the runtime, so allocations elsewhere in a frame
    // are not counted. 200 steps are 4 s, enough for the looping clip to wrap and send its event
    // several times.
    for (int i = 0; i < 200; ++i) Player().Evaluate(Dt);
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(AnimationPlayerTest, AnimatorFollowsTriggersAndFloatsAndRelaysClipEvents) {
    auto& animator = figure->AddComponent<Animator>();
    auto attack = std::make_shared<AnimationClip>("attack", 0.5f, false);
    attack->Key(HumanBone::RightUpperArm, 0, {-120, 0, 0}).Key(HumanBone::RightUpperArm, 0.5f, {0, 0, 0});
    attack->Event(0.25f, "Attack");
    LinearMixerTransition move;
    move.Add({Pose1s("stand", HumanBone::Spine, {0, 0, 0}, true)}, 0)
        .Add({Pose1s("walk", HumanBone::Spine, {10, 0, 0}, true)}, 1);
    // Named fields, not braced temporaries: GCC 12 at -O3 misreads the clip's shared pointer in
    // such a temporary as uninitialised.
    platform::Animator::StateDef moveState;
    moveState.Name = "Move";
    moveState.Blend = move;
    moveState.BlendParameter = "Movement";
    animator.AddState(std::move(moveState));
    platform::Animator::StateDef attackState;
    attackState.Name = "Attack";
    attackState.Clip = {attack, 0.1f};
    animator.AddState(std::move(attackState));
    // The empty first name lets the trigger lead to Attack from the state the animator is in, here
    // Move. The second transition leaves Attack by a trigger, and the third needs no trigger and
    // returns to Move after the clip is over.
    animator.AddTransition({"", "Attack", "Attack"});
    animator.AddTransition({"Attack", "Move", "StopAttack"});
    animator.AddTransition({"Attack", "Move", "", "", 0, true, true});
    std::vector<std::string> events;
    animator.OnAnimationEvent.Add([&](const std::string& e) { events.push_back(e); });
    animator.Play("Move");
    EXPECT_EQ(animator.CurrentStateName(), "Move");
    animator.SetFloat("Movement", 1);
    Frames(20);
    EXPECT_NEAR(PitchOf(HumanBone::Spine), 10, 0.5f);
    animator.SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Attack");
    // Taking the transition uses the trigger up; if it stayed set, it could start the attack again
    // later.
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));
    // About 0.3 s of the attack have now passed, beyond its event at 0.25 s but short of its end
    // at 0.5 s. The event must have been relayed exactly once.
    Frames(14);
    EXPECT_EQ(events, std::vector<std::string>{"Attack"});
    Frames(20);
    EXPECT_EQ(animator.CurrentStateName(), "Move");  // back after the swing's end
    animator.SetTrigger("Attack");
    // Only about 0.04 s of the 0.5 s clip are played, so the return to Move below must come from
    // the trigger and not from the clip's end.
    Frames(2);
    animator.SetTrigger("StopAttack");
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Move");
}

}  // namespace
