/*
 * Builds the humanoid rig's animation clips in code, as keyed bone rotations in degrees plus small
 * offsets of the hips. Each builder function makes one clip, and the stride and climb builders are
 * called twice with different numbers to give walk and run, up and down. MinerClips calls them all
 * once, on first use, and then hands out the same set. Some clips carry more than poses: the idle
 * and stride clips have a weight curve for each foot, and the dig clip has an event at the moment
 * of impact.
 */
#include "skins/HumanoidClips.h"

#include <memory>
#include <vector>

using platform::AnimationClip;
using platform::AnimationCurve;
using platform::HumanBone;
using platform::Vec3;

// Angles are degrees from the standing rest pose. For a limb hanging down, negative pitch swings
// it forward; positive pitch on a shin bends the knee back, negative pitch on a forearm bends the
// elbow forward. Positive spine pitch leans forward. Negative roll lifts the left arm sideways,
// positive roll the right one.

namespace content {
namespace {

using B = HumanBone;

// Joins the keys with straight ramps, not jumps, in spite of the name. Stride uses it for the foot
// weights, where a short ramp lets a foot take hold or come free over a few hundredths of a
// second.
AnimationCurve Steps(std::vector<AnimationCurve::Keyframe> keys) {
    return AnimationCurve(std::move(keys), AnimationCurve::Interpolation::Linear);
}

// A 2.4 s loop with most tracks keyed at 0 and 1.2 s only. No track has a key at 2.4 s, so the way
// back to the first pose is left to the clip's looping.
std::shared_ptr<AnimationClip> Idle() {
    auto c = std::make_shared<AnimationClip>("Idle", 2.4f, true);
    c->Key(B::Spine, 0, {0, 0, 0}).Key(B::Spine, 1.2f, {3, 0, 0});
    // The head turns from -6 to 6 degrees of yaw over 1.8 s and has the last 0.6 s of the loop to
    // come back, so the return is quicker than the look across.
    c->Key(B::Head, 0, {-2, -6, 0}).Key(B::Head, 1.2f, {2, 0, 0}).Key(B::Head, 1.8f, {0, 6, 0});
    c->Key(B::LeftUpperArm, 0, {2, 0, -6}).Key(B::LeftUpperArm, 1.2f, {-2, 0, -9});
    c->Key(B::RightUpperArm, 0, {2, 0, 6}).Key(B::RightUpperArm, 1.2f, {-2, 0, 9});
    c->Key(B::LeftLowerArm, 0, {-12, 0, 0}).Key(B::LeftLowerArm, 1.2f, {-18, 0, 0});
    c->Key(B::RightLowerArm, 0, {-12, 0, 0}).Key(B::RightLowerArm, 1.2f, {-18, 0, 0});
    c->HipsKey(0, {0, 0, 0}).HipsKey(1.2f, {0, -0.015f, 0});
    // The legs have no keys in this clip, and both feet keep full weight through the whole loop,
    // even as the hips sink by 1.5 cm.
    c->Curve("LeftFootIK", AnimationCurve::Constant(1)).Curve("RightFootIK", AnimationCurve::Constant(1));
    return c;
}

// One stride cycle; left foot forward at 0, right foot forward at half the cycle.
std::shared_ptr<AnimationClip> Stride(const char* name, float length, float legSwing, float kneeSwing,
                                      float kneeStance, float armSwing, float elbow, float lean, float bob,
                                      float plantedWeight) {
    auto c = std::make_shared<AnimationClip>(name, length, true);
    // Key times are fractions of the length, so one shape serves any pace: a 1.0 s walk has its
    // quarter, half and three-quarter keys at 0.25, 0.5 and 0.75 s, a 0.62 s run at 0.155, 0.31
    // and 0.465 s.
    const float h = length * 0.5f, q = length * 0.25f, tq = length * 0.75f;
    // The leg reaches further forward than back: a swing of 28 gives -28 in front and 22.4 behind.
    // The right leg takes the same two values half a cycle later.
    c->Key(B::LeftUpperLeg, 0, {-legSwing, 0, 0}).Key(B::LeftUpperLeg, h, {legSwing * 0.8f, 0, 0});
    c->Key(B::RightUpperLeg, 0, {legSwing * 0.8f, 0, 0}).Key(B::RightUpperLeg, h, {-legSwing, 0, 0});
    // The knee folds while the leg swings through and stays nearly straight while it carries.
    c->Key(B::LeftLowerLeg, 0, {kneeStance, 0, 0})
        .Key(B::LeftLowerLeg, q, {kneeStance, 0, 0})
        .Key(B::LeftLowerLeg, h, {kneeStance * 2, 0, 0})
        .Key(B::LeftLowerLeg, tq, {kneeSwing, 0, 0});
    // The left shin's keys moved by half a cycle: the left knee folds at three quarters, the right
    // one at a quarter. A change to one side needs the same change here, or the walk limps.
    c->Key(B::RightLowerLeg, 0, {kneeStance * 2, 0, 0})
        .Key(B::RightLowerLeg, q, {kneeSwing, 0, 0})
        .Key(B::RightLowerLeg, h, {kneeStance, 0, 0})
        .Key(B::RightLowerLeg, tq, {kneeStance, 0, 0});
    // Positive pitch points the toes down, so a foot lands with its toes raised by 10 degrees and
    // pushes off with them lowered by 20.
    c->Key(B::LeftFoot, 0, {-10, 0, 0}).Key(B::LeftFoot, h, {20, 0, 0}).Key(B::LeftFoot, tq, {10, 0, 0});
    c->Key(B::RightFoot, 0, {20, 0, 0}).Key(B::RightFoot, q, {10, 0, 0}).Key(B::RightFoot, h, {-10, 0, 0});
    // Arms against the legs.
    c->Key(B::LeftUpperArm, 0, {armSwing, 0, -5}).Key(B::LeftUpperArm, h, {-armSwing, 0, -5});
    c->Key(B::RightUpperArm, 0, {-armSwing, 0, 5}).Key(B::RightUpperArm, h, {armSwing, 0, 5});
    // A single key leaves nothing to blend towards, so the elbows keep one bend for the whole
    // cycle.
    c->Key(B::LeftLowerArm, 0, {-elbow, 0, 0});
    c->Key(B::RightLowerArm, 0, {-elbow, 0, 0});
    // The chest twists one way and then the other with the stride, by 4.2 degrees each way for a
    // leg swing of 28.
    c->Key(B::Spine, 0, {lean, -legSwing * 0.15f, 0}).Key(B::Spine, h, {lean, legSwing * 0.15f, 0});
    // The head hangs from the spine, so it tips back to win some of the lean back: with a lean of
    // 16 it gets -9.6 and still faces 6.4 degrees down.
    c->Key(B::Head, 0, {-lean * 0.6f, 0, 0});
    // Two rises in a cycle, one for each step: the hips are lowest at both contacts, when the legs
    // are spread, and highest as the legs pass each other.
    c->HipsKey(0, {0, -bob, 0}).HipsKey(q, {0, bob, 0}).HipsKey(h, {0, -bob, 0}).HipsKey(tq, {0, bob, 0});
    // A foot is planted while it carries: from its forward contact until it pushes off.
    const float w = plantedWeight;
    // With a 1 s walk and w = 1 the left foot holds until 0.45 s, is free from 0.5 to 0.95 s and
    // holds again at 1 s. The last key equals the first, so the weight doesn't jump at the loop.
    // The right foot's curve mirrors this one, and the two weights add up to w at every moment,
    // also during the ramps.
    c->Curve("LeftFootIK", Steps({{0, w}, {h * 0.9f, w}, {h, 0}, {length * 0.95f, 0}, {length, w}}));
    c->Curve("RightFootIK", Steps({{0, 0}, {h * 0.9f, 0}, {h, w}, {length * 0.95f, w}, {length, 0}}));
    return c;
}

// Plays once over 0.4 s. The key at 0.15 s is the bottom of the crouch for legs, spine and hips
// alike, so these times have to move together.
std::shared_ptr<AnimationClip> JumpStand() {
    auto c = std::make_shared<AnimationClip>("JumpStand", 0.4f, false);
    // Crouch, then spring up with the arms thrown up.
    for (B leg : {B::LeftUpperLeg, B::RightUpperLeg})
        c->Key(leg, 0, {-10, 0, 0}).Key(leg, 0.15f, {-55, 0, 0}).Key(leg, 0.4f, {-5, 0, 0});
    for (B shin : {B::LeftLowerLeg, B::RightLowerLeg})
        c->Key(shin, 0, {15, 0, 0}).Key(shin, 0.15f, {85, 0, 0}).Key(shin, 0.4f, {10, 0, 0});
    // Pitches add up down the leg, and the foot cancels what thigh and shin leave over: in the
    // crouch -55 + 85 - 25 = 5 degrees, as at the start with -10 + 15 + 0, so the sole stays
    // nearly level. At the end the sum is 40 and the toes point down.
    for (B foot : {B::LeftFoot, B::RightFoot})
        c->Key(foot, 0, {0, 0, 0}).Key(foot, 0.15f, {-25, 0, 0}).Key(foot, 0.4f, {35, 0, 0});
    c->Key(B::Spine, 0, {5, 0, 0}).Key(B::Spine, 0.15f, {30, 0, 0}).Key(B::Spine, 0.4f, {-8, 0, 0});
    c->Key(B::Head, 0, {0, 0, 0}).Key(B::Head, 0.15f, {-20, 0, 0}).Key(B::Head, 0.4f, {-10, 0, 0});
    c->Key(B::LeftUpperArm, 0, {10, 0, -10})
        .Key(B::LeftUpperArm, 0.15f, {45, 0, -15})
        .Key(B::LeftUpperArm, 0.4f, {-160, 0, -25});
    c->Key(B::RightUpperArm, 0, {10, 0, 10})
        .Key(B::RightUpperArm, 0.15f, {45, 0, 15})
        .Key(B::RightUpperArm, 0.4f, {-160, 0, 25});
    c->Key(B::LeftLowerArm, 0, {-20, 0, 0}).Key(B::LeftLowerArm, 0.4f, {-10, 0, 0});
    c->Key(B::RightLowerArm, 0, {-20, 0, 0}).Key(B::RightLowerArm, 0.4f, {-10, 0, 0});
    // The drop follows from the folded legs: two parts of 0.24 m at -55 and 30 degrees to the
    // vertical reach about 0.35 m down instead of 0.48 m. Deeper knees need lower hips, or the
    // feet leave the ground.
    c->HipsKey(0, {0, -0.02f, 0}).HipsKey(0.15f, {0, -0.16f, 0}).HipsKey(0.4f, {0, 0.02f, 0});
    return c;
}

// Plays once over 0.35 s and goes straight from the first pose to the last, with no crouch in
// between.
std::shared_ptr<AnimationClip> JumpMove() {
    auto c = std::make_shared<AnimationClip>("JumpMove", 0.35f, false);
    // A leap: the left knee drives up and forward, the right leg trails.
    c->Key(B::LeftUpperLeg, 0, {-20, 0, 0}).Key(B::LeftUpperLeg, 0.35f, {-75, 0, 0});
    c->Key(B::LeftLowerLeg, 0, {20, 0, 0}).Key(B::LeftLowerLeg, 0.35f, {85, 0, 0});
    c->Key(B::RightUpperLeg, 0, {15, 0, 0}).Key(B::RightUpperLeg, 0.35f, {30, 0, 0});
    c->Key(B::RightLowerLeg, 0, {20, 0, 0}).Key(B::RightLowerLeg, 0.35f, {45, 0, 0});
    c->Key(B::RightFoot, 0, {10, 0, 0}).Key(B::RightFoot, 0.35f, {40, 0, 0});
    c->Key(B::LeftUpperArm, 0, {20, 0, -10}).Key(B::LeftUpperArm, 0.35f, {55, 0, -20});
    // The right arm goes up in front while the left goes back, against the legs as in Stride,
    // since it is the left knee that leads.
    c->Key(B::RightUpperArm, 0, {-20, 0, 10}).Key(B::RightUpperArm, 0.35f, {-120, 0, 20});
    c->Key(B::LeftLowerArm, 0, {-40, 0, 0});
    c->Key(B::RightLowerArm, 0, {-40, 0, 0}).Key(B::RightLowerArm, 0.35f, {-20, 0, 0});
    c->Key(B::Spine, 0, {10, 0, 0}).Key(B::Spine, 0.35f, {14, 10, 0});
    c->HipsKey(0, {0, 0, 0}).HipsKey(0.35f, {0, 0.04f, 0});
    return c;
}

std::shared_ptr<AnimationClip> JumpEnd() {
    auto c = std::make_shared<AnimationClip>("JumpEnd", 0.7f, false);
    // Tucked in the air with the arms out for balance, then reaching down for the ground.
    for (auto [leg, shin, side] : {std::tuple{B::LeftUpperLeg, B::LeftLowerLeg, -1.0f},
                                   std::tuple{B::RightUpperLeg, B::RightLowerLeg, 1.0f}}) {
        // Subtracting side * 10 makes the tuck uneven at first: the left thigh starts at -40 and
        // the right at -60, and both meet at -45 halfway. The roll takes its sign from side, so
        // each leg spreads outwards.
        c->Key(leg, 0, {-50 - side * 10, 0, side * 5})
            .Key(leg, 0.35f, {-45, 0, side * 8})
            .Key(leg, 0.7f, {-20, 0, side * 4});
        // The knees open from 80 to 35 while the thighs come down, which stretches the legs
        // towards the landing.
        c->Key(shin, 0, {80, 0, 0}).Key(shin, 0.35f, {70, 0, 0}).Key(shin, 0.7f, {35, 0, 0});
    }
    c->Key(B::LeftUpperArm, 0, {-60, 0, -70})
        .Key(B::LeftUpperArm, 0.35f, {-30, 0, -85})
        .Key(B::LeftUpperArm, 0.7f, {-20, 0, -45});
    c->Key(B::RightUpperArm, 0, {-60, 0, 70})
        .Key(B::RightUpperArm, 0.35f, {-30, 0, 85})
        .Key(B::RightUpperArm, 0.7f, {-20, 0, 45});
    c->Key(B::LeftLowerArm, 0, {-30, 0, 0}).Key(B::LeftLowerArm, 0.7f, {-20, 0, 0});
    c->Key(B::RightLowerArm, 0, {-30, 0, 0}).Key(B::RightLowerArm, 0.7f, {-20, 0, 0});
    c->Key(B::Spine, 0, {15, 0, 0}).Key(B::Spine, 0.7f, {10, 0, 0});
    c->Key(B::Head, 0, {-10, 0, 0}).Key(B::Head, 0.7f, {5, 0, 0});
    c->HipsKey(0, {0, 0.08f, 0}).HipsKey(0.7f, {0, -0.04f, 0});
    return c;
}

// A two-handed overhead swing of the pickaxe, down onto what is in front.
std::shared_ptr<AnimationClip> Dig() {
    auto c = std::make_shared<AnimationClip>("Dig", 0.75f, false);
    // The keys share these times so that the body moves as one: 0.28 s to raise the pick, 0.14 s
    // for the blow and 0.33 s to recover.
    const float up = 0.28f, strike = 0.42f, end = 0.75f;
    for (auto [arm, fore, side] : {std::tuple{B::LeftUpperArm, B::LeftLowerArm, -1.0f},
                                   std::tuple{B::RightUpperArm, B::RightLowerArm, 1.0f}}) {
        // At -185 the arms are 5 degrees past straight up. The key at 0.55 s is close to the one
        // at the strike, so the blow rests for a moment before the arms come back.
        c->Key(arm, 0, {-20, 0, side * 8})
            .Key(arm, up, {-185, 0, side * 14})
            .Key(arm, strike, {-38, 0, side * 6})
            .Key(arm, 0.55f, {-32, 0, side * 6})
            .Key(arm, end, {-10, 0, side * 6});
        c->Key(fore, 0, {-30, 0, 0})
            .Key(fore, up, {-70, 0, 0})
            .Key(fore, strike, {-5, 0, 0})
            .Key(fore, end, {-15, 0, 0});
    }
    // The arms hang from the spine, so its lean is part of the blow: at the strike 32 - 38 - 5
    // puts the forearms at -11 degrees, almost straight down. Changing the lean alone moves the
    // point of impact.
    c->Key(B::Spine, 0, {0, 0, 0})
        .Key(B::Spine, up, {-14, 0, 0})
        .Key(B::Spine, strike, {32, 0, 0})
        .Key(B::Spine, 0.55f, {28, 0, 0})
        .Key(B::Spine, end, {0, 0, 0});
    c->Key(B::Head, 0, {0, 0, 0})
        .Key(B::Head, up, {-10, 0, 0})
        .Key(B::Head, strike, {-15, 0, 0})
        .Key(B::Head, end, {0, 0, 0});
    // Feet apart, knees giving as the blow lands.
    c->Key(B::LeftUpperLeg, 0, {-10, 0, -6})
        .Key(B::LeftUpperLeg, strike, {-30, 0, -6})
        .Key(B::LeftUpperLeg, end, {-5, 0, -3});
    c->Key(B::RightUpperLeg, 0, {8, 0, 6})
        .Key(B::RightUpperLeg, strike, {-5, 0, 6})
        .Key(B::RightUpperLeg, end, {0, 0, 3});
    c->Key(B::LeftLowerLeg, 0, {10, 0, 0})
        .Key(B::LeftLowerLeg, strike, {40, 0, 0})
        .Key(B::LeftLowerLeg, end, {5, 0, 0});
    c->Key(B::RightLowerLeg, 0, {10, 0, 0})
        .Key(B::RightLowerLeg, strike, {30, 0, 0})
        .Key(B::RightLowerLeg, end, {5, 0, 0});
    c->HipsKey(0, {0, 0, 0})
        .HipsKey(up, {0, 0.02f, 0})
        .HipsKey(strike, {0, -0.09f, 0})
        .HipsKey(end, {0, 0, 0});
    // Uses the same constant as the pose keys, so the signal stays on the moment of contact when
    // the timing is changed.
    c->Event(strike, "Strike");
    return c;
}

// A quick one-handed swing with the right arm.
std::shared_ptr<AnimationClip> Hit() {
    // Legs have no keys here and there is no event, unlike in Dig. The wind-up peaks at 0.16 s and
    // the blow lands at 0.3 s.
    auto c = std::make_shared<AnimationClip>("Hit", 0.5f, false);
    c->Key(B::RightUpperArm, 0, {-10, 0, 10})
        .Key(B::RightUpperArm, 0.16f, {-165, 0, 30})
        .Key(B::RightUpperArm, 0.3f, {-35, 0, 5})
        .Key(B::RightUpperArm, 0.5f, {-5, 0, 6});
    c->Key(B::RightLowerArm, 0, {-20, 0, 0})
        .Key(B::RightLowerArm, 0.16f, {-60, 0, 0})
        .Key(B::RightLowerArm, 0.3f, {-5, 0, 0})
        .Key(B::RightLowerArm, 0.5f, {-15, 0, 0});
    c->Key(B::LeftUpperArm, 0, {0, 0, -8})
        .Key(B::LeftUpperArm, 0.3f, {25, 0, -20})
        .Key(B::LeftUpperArm, 0.5f, {0, 0, -8});
    // The chest winds up to -20 degrees of yaw and turns through to 18, so the arm gets 38 degrees
    // of body turn behind it. The head turns back by 10 to stay nearer the front.
    c->Key(B::Spine, 0, {0, 0, 0})
        .Key(B::Spine, 0.16f, {-8, -20, 0})
        .Key(B::Spine, 0.3f, {22, 18, 0})
        .Key(B::Spine, 0.5f, {0, 0, 0});
    c->Key(B::Head, 0, {0, 0, 0}).Key(B::Head, 0.3f, {-12, -10, 0}).Key(B::Head, 0.5f, {0, 0, 0});
    c->HipsKey(0, {0, 0, 0}).HipsKey(0.3f, {0, -0.05f, 0}).HipsKey(0.5f, {0, 0, 0});
    return c;
}

// Hand over hand up the wall; played backwards it climbs down.
std::shared_ptr<AnimationClip> Climb(const char* name, bool down) {
    auto c = std::make_shared<AnimationClip>(name, 0.8f, true);
    // The two poses swap times with the direction: going up, pose a is at 0 and pose b at 0.4 s,
    // going down it is the reverse. For the way down the later key is therefore added first, so
    // the Key calls below are not always in time order.
    const float a = down ? 0.4f : 0.0f, b = down ? 0.0f : 0.4f;
    // Pose a has the left arm stretched high and the right knee drawn up, pose b the mirror image,
    // so opposite hand and foot always work together.
    c->Key(B::LeftUpperArm, a, {-175, 0, -12}).Key(B::LeftUpperArm, b, {-120, 0, -20});
    c->Key(B::RightUpperArm, a, {-120, 0, 20}).Key(B::RightUpperArm, b, {-175, 0, 12});
    c->Key(B::LeftLowerArm, a, {-10, 0, 0}).Key(B::LeftLowerArm, b, {-70, 0, 0});
    c->Key(B::RightLowerArm, a, {-70, 0, 0}).Key(B::RightLowerArm, b, {-10, 0, 0});
    c->Key(B::LeftUpperLeg, a, {-20, 0, -8}).Key(B::LeftUpperLeg, b, {-70, 0, -12});
    c->Key(B::RightUpperLeg, a, {-70, 0, 12}).Key(B::RightUpperLeg, b, {-20, 0, 8});
    c->Key(B::LeftLowerLeg, a, {30, 0, 0}).Key(B::LeftLowerLeg, b, {95, 0, 0});
    c->Key(B::RightLowerLeg, a, {95, 0, 0}).Key(B::RightLowerLeg, b, {30, 0, 0});
    // Looking up the wall on the way up, down past the feet on the way down.
    c->Key(B::Spine, 0, {down ? 8.0f : -4.0f, 0, 0});
    c->Key(B::Head, 0, {down ? 30.0f : -25.0f, 0, 0});
    c->HipsKey(a, {0, 0, 0}).HipsKey(b, {0, 0.05f, 0});
    return c;
}

// Riding the board: side-on stance, knees bent, arms out.
std::shared_ptr<AnimationClip> Hover() {
    auto c = std::make_shared<AnimationClip>("Hover", 1.6f, true);
    // The yaws of hips, spine and head nearly cancel: 35 - 25 - 15 = -5 degrees. The hips stand
    // side-on while the face looks ahead, so a change to one of the three needs another to make up
    // for it.
    c->Key(B::Hips, 0, {0, 35, 0});
    c->Key(B::Spine, 0, {8, -25, -4}).Key(B::Spine, 0.8f, {10, -22, 4});
    c->Key(B::Head, 0, {0, -15, 0});
    c->Key(B::LeftUpperLeg, 0, {-30, 0, -14});
    c->Key(B::RightUpperLeg, 0, {15, 0, 14});
    // The knees bend 8 degrees more at 0.8 s, when the hips are 3 cm lower, so that the feet stay
    // about where they are.
    c->Key(B::LeftLowerLeg, 0, {50, 0, 0}).Key(B::LeftLowerLeg, 0.8f, {58, 0, 0});
    c->Key(B::RightLowerLeg, 0, {40, 0, 0}).Key(B::RightLowerLeg, 0.8f, {48, 0, 0});
    c->Key(B::LeftUpperArm, 0, {-20, 0, -65}).Key(B::LeftUpperArm, 0.8f, {-10, 0, -55});
    c->Key(B::RightUpperArm, 0, {-20, 0, 65}).Key(B::RightUpperArm, 0.8f, {-10, 0, 55});
    c->Key(B::LeftLowerArm, 0, {-20, 0, 0});
    c->Key(B::RightLowerArm, 0, {-20, 0, 0});
    c->HipsKey(0, {0, -0.1f, 0}).HipsKey(0.8f, {0, -0.13f, 0});
    return c;
}

}  // namespace

// The first call builds the set, and C++ guarantees that this happens once even with several
// threads. The reference stays good until the program ends.
const HumanoidClips& MinerClips() {
    // Immutable, shared by every skin and every scene of the run.
    static const HumanoidClips clips = [] {
        HumanoidClips c;
        c.idle = Idle();
        c.walk = Stride("Walk", 1.0f, 28, 55, 6, 24, 20, 4, 0.025f, 1);
        // The last argument sets the planted weight to 0, so both foot curves of the run are flat
        // at zero, while the walk plants its feet fully.
        c.run = Stride("Run", 0.62f, 50, 105, 18, 55, 85, 16, 0.06f, 0);
        c.jumpStand = JumpStand();
        c.jumpMove = JumpMove();
        c.jumpEnd = JumpEnd();
        c.dig = Dig();
        c.hit = Hit();
        c.climbUp = Climb("ClimbUp", false);
        c.climbDown = Climb("ClimbDown", true);
        c.hover = Hover();
        return c;
    }();
    return clips;
}

}  // namespace content
