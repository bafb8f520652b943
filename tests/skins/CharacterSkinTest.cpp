// The skin on the game's character: binding, blends, jump and action clips, weapon clips and
// foot IK, in a real scene with real physics.

#include <memory>

#include "SkinsFixture.h"
#include "character/Weapon.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/SceneNode.h"
#include "skins/HumanoidClips.h"
#include "support/ParamNames.h"

namespace skins_test {
namespace {

using platform::AvatarIKGoal;
using platform::Vec3;

class CharacterSkinTest : public SkinsFixture {
protected:
    // Layer 0 carries the run blend; jumps, digs and hits play on layer 1, above it.
    platform::AnimationLayer& Action(CharacterSkin& s) { return s.Player()->Layer(1); }
    // Gives an empty string for a layer with no state and for a state without a clip, so a
    // comparison fails with a readable message instead of following a null pointer.
    static std::string ClipOf(const platform::AnimationLayer& layer) {
        const auto* st = layer.CurrentState();
        return st && st->Clip() ? st->Clip()->Name() : std::string();
    }
};

TEST_F(CharacterSkinTest, BuiltInSkinIsBoundAndPlaysTheRunBlend) {
    Ground();
    Character& c = Spawn();
    Frames(2);
    CharacterSkin* skin = WornSkin(c);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->SkinId(), content::DefaultSkinId);
    EXPECT_TRUE(skin->IsBound());
    EXPECT_TRUE(skin->ApplyAnimatorIK());
    EXPECT_EQ(c.SkinT(), &skin->Node());
    EXPECT_NE(skin->LeftFoot(), nullptr);
    EXPECT_NE(skin->RightFoot(), nullptr);
    const auto* base = skin->Player()->Layer(0).CurrentState();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->IsMixer());
    // Three children also tell the run blend from the climb blend, which has two.
    EXPECT_EQ(base->ChildCount(), 3u);
}

struct JumpCase {
    float speed;  // horizontal, over a _speed of 10
    const char* clip;
};
class JumpChoiceTest : public CharacterSkinTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpChoiceTest, TakeOffClipFollowsScaledSpeed) {
    Ground();
    CharacterDef def = content::CharacterTuning();
    // A round top speed makes the cases easy to read: a velocity of 3 scales to 0.3.
    def.Speed = 10;
    Character& c = SpawnWith(def);
    Frames(2);
    CharacterSkin& skin = *WornSkin(c);
    // No frame runs between this and PlayJump, so physics cannot change the speed before the clip
    // is chosen.
    c.Body()->SetVelocity(Vec3(GetParam().speed, 0, 0));
    // Checks the premise first: the scaled speed must lie on the same side of 0.3 as the case's
    // speed does of 3. If the scaling changed, the test would stop here and not blame the choice
    // of clip.
    ASSERT_EQ(c.GetScaledSpeed() < 0.3f, GetParam().speed < 3.0f);
    skin.PlayJump();
    EXPECT_EQ(ClipOf(Action(skin)), GetParam().clip);
    EXPECT_EQ(Action(skin).Mask(), skin.FullBodyMask());
}
// Exactly 0.3 already counts as moving.
// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const JumpCase& param, std::ostream* os) {
    *os << tk_test::ParamNames("speed", param.speed, param.clip);
}

// 2.99 and 3 sit on the two sides of the limit: 0.299 still takes the standing clip and 0.3 the
// moving one.
INSTANTIATE_TEST_SUITE_P(Speeds, JumpChoiceTest,
                         ::testing::Values(JumpCase{3.0f, "JumpMove"}, JumpCase{2.99f, "JumpStand"},
                                           JumpCase{0, "JumpStand"}, JumpCase{8, "JumpMove"}),
                         [](const auto& info) {
                             return tk_test::ParamNames("speed", info.param.speed, info.param.clip);
                         });

TEST_F(CharacterSkinTest, JumpTakeOffHandsOverToTheJumpEndAndFadesOutOnLanding) {
    Ground();
    Character& c = Spawn();
    Frames(5);
    CharacterSkin& skin = *WornSkin(c);
    c.JumpForced(0);
    Frame();
    EXPECT_EQ(ClipOf(Action(skin)), "JumpStand");
    Frames(30);
    EXPECT_EQ(ClipOf(Action(skin)), "JumpEnd");
    // The cap of 300 frames turns a character that never lands into a failed assertion instead of
    // an endless loop.
    int frames = 0;
    while (c.IsIn<Character::JumpState>() && frames++ < 300) Frame();
    ASSERT_FALSE(c.IsIn<Character::JumpState>());
    // On landing only the target drops to 0; the weight itself needs the length of the fade to
    // follow, which is why it is checked some frames later.
    EXPECT_EQ(Action(skin).TargetWeight(), 0);
    Frames(13);  // 0.2 s
    EXPECT_EQ(Action(skin).Weight(), 0);
}

TEST_F(CharacterSkinTest, IdleBlendDecaysByFifteenPercentAFrameWithOneBindingAfterReEnable) {
    Ground();
    Character& c = Spawn();
    Frames(2);
    CharacterSkin& skin = *WornSkin(c);
    // Enable, disable, enable: exactly one binding, so one decay step per frame.
    skin.SetEnabled(false);
    EXPECT_FALSE(skin.IsBound());
    skin.SetEnabled(true);
    // The decay belongs to the idle state; while running, the parameter follows the scaled speed
    // instead.
    ASSERT_TRUE(c.IsIn<Character::IdleState>());
    auto* blend = skin.Player()->Layer(0).FindState(skin.RunMixerTransition());
    ASSERT_NE(blend, nullptr);
    // Starts the blend at full run so that the decay shows. One frame leaves 0.85 and ten leave
    // 0.85 to the tenth power, 0.19687. A second binding left over from the re-enable would decay
    // twice a frame and give 0.7225 after the first.
    blend->Parameter = 1;
    Frame();
    EXPECT_NEAR(skin.RunParameter(), 0.85f, 1e-6f);
    Frames(9);
    EXPECT_NEAR(skin.RunParameter(), 0.19687f, 1e-4f);
}

TEST_F(CharacterSkinTest, RunBlendFollowsScaledSpeed) {
    Ground();
    Character& c = Spawn();
    Frames(2);
    CharacterSkin& skin = *WornSkin(c);
    // The state and the velocity are set by hand and UpdateRun is called directly, so no frame can
    // leave the run state or slow the body in between.
    c.GetStateMachine().SetState<Character::RunState>();
    c.Body()->SetVelocity(Vec3(3, 0, 0));
    skin.UpdateRun();
    // Compared with the character's own figure and not a fixed number, since the tuning's top
    // speed is not set here.
    EXPECT_NEAR(skin.RunParameter(), c.GetScaledSpeed(), 1e-6f);
    EXPECT_FLOAT_EQ(skin.Player()->Layer(0).FindState(skin.RunMixerTransition())->Speed, 1.0f);
}

struct WeaponCase {
    const char* name;
    bool weaponDig, weaponHit;
};
class WeaponClipTest : public CharacterSkinTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(WeaponClipTest, WeaponClipsReplaceOnlyWhatTheWeaponHas) {
    Ground();
    auto swing = std::make_shared<platform::AnimationClip>("WeaponSwing", 0.3f, false);
    auto chop = std::make_shared<platform::AnimationClip>("WeaponChop", 0.3f, false);
    Weapon weapon;
    // A clip left unset means that the weapon has none of that kind, and the skin must then keep
    // its own.
    if (GetParam().weaponDig) weapon.DigClipTransition.Clip = chop;
    if (GetParam().weaponHit) weapon.HitClipTransition.Clip = swing;
    CharacterDef def = content::CharacterTuning();
    def.CurrentWeapon = weapon;
    Character& c = SpawnWith(def);
    Frames(2);  // the skin reads the weapon before its first frame
    CharacterSkin& skin = *WornSkin(c);
    // Dig and hit are decided separately: the hitOnly case expects "Dig" beside "WeaponSwing".
    EXPECT_EQ(skin.DigClipTransition.Clip->Name(), GetParam().weaponDig ? "WeaponChop" : "Dig");
    EXPECT_EQ(skin.HitClipTransition.Clip->Name(), GetParam().weaponHit ? "WeaponSwing" : "Hit");
    // Taking the weapon away must bring the skin's own clips back, so the skin has to keep them
    // while a weapon's clips stand in their place.
    skin.UpdateWeaponData(nullptr);
    EXPECT_EQ(skin.DigClipTransition.Clip->Name(), "Dig");
    EXPECT_EQ(skin.HitClipTransition.Clip->Name(), "Hit");
}
[[maybe_unused]] void PrintTo(const WeaponCase& param, std::ostream* os) {
    *os << param.name;
}

// The four rows are all the combinations of the two flags.
INSTANTIATE_TEST_SUITE_P(Weapons, WeaponClipTest,
                         ::testing::Values(WeaponCase{"none", false, false},
                                           WeaponCase{"hitOnly", false, true},
                                           WeaponCase{"digOnly", true, false},
                                           WeaponCase{"both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterSkinTest, ActionsPlayWithTheirMasksAndEndTheActionState) {
    Ground();
    Character& c = Spawn();
    Frames(2);
    CharacterSkin& skin = *WornSkin(c);
    c.GetStateMachine().SetState<Character::ActionState>();
    c.SAction().IsStoppingAction = true;
    // The character's events are raised directly, which tests the skin's subscriptions: clip and
    // mask are expected to change within the call, before any frame runs.
    c.OnDig.Raise();
    EXPECT_EQ(ClipOf(Action(skin)), "Dig");
    EXPECT_EQ(Action(skin).Mask(), skin.FullBodyMask());
    EXPECT_EQ(skin.ActionTransition.Clip->Name(), "Dig");
    c.OnHit.Raise();
    EXPECT_EQ(ClipOf(Action(skin)), "Hit");
    // Each action sets its own mask: a hit narrows it to the top body and the idle hit widens it
    // again, so nothing carries over from the action before.
    EXPECT_EQ(Action(skin).Mask(), skin.TopBodyMask());
    c.OnHitIdle.Raise();
    EXPECT_EQ(Action(skin).Mask(), skin.FullBodyMask());
    // Without the cap, an action that never ended would hang the test; with it, the idle check
    // below fails.
    int frames = 0;
    while (c.IsIn<Character::ActionState>() && frames++ < 120) Frame();
    EXPECT_TRUE(c.IsIn<Character::IdleState>());
    EXPECT_EQ(Action(skin).CurrentState(), nullptr);  // ActionEnd stopped the layer
}

// Foot IK: a clip whose curves say left 0 / right 1, played on the base layer.
class FootIKTest : public CharacterSkinTest {
protected:
    // Constant curves give the same foot weights wherever the clip is sampled, so the tests need
    // not time their frames.
    static platform::ClipPtr Curves(float left, float right) {
        auto clip = std::make_shared<platform::AnimationClip>("Stand", 1, true);
        clip->Curve("LeftFootIK", platform::AnimationCurve::Constant(left));
        clip->Curve("RightFootIK", platform::AnimationCurve::Constant(right));
        return clip;
    }
};

TEST_F(FootIKTest, FootWithWeightZeroIsLeftAloneAndAHitPlantsTheOther) {
    Ground();
    Character& c = Spawn();
    // Gives the character time to settle, because the heights checked below assume that it stands
    // on the ground.
    Frames(30);
    CharacterSkin& skin = *WornSkin(c);
    auto& p = *skin.Player();
    skin.PlayAnimation(Curves(0, 1));
    // Two odd, different values act as markers. If they survive the frame, the skin did not write
    // to the left foot at all, which a check for 0 could not tell from a reset.
    p.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 0.42f);
    p.SetIKRotationWeight(AvatarIKGoal::LeftFoot, 0.37f);
    Frame();
    EXPECT_FLOAT_EQ(skin.FootWeights()[0], 0);
    EXPECT_FLOAT_EQ(p.GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.42f);
    EXPECT_FLOAT_EQ(p.GetIKRotationWeight(AvatarIKGoal::LeftFoot), 0.37f);
    EXPECT_FLOAT_EQ(p.GetIKPositionWeight(AvatarIKGoal::RightFoot), 1);
    EXPECT_FLOAT_EQ(p.GetIKRotationWeight(AvatarIKGoal::RightFoot), 1);
    // Planted: the sole on the ground top (y = 0), lifted by the skin's offset.
    const float ankle = skin.IkVerticalOffset() + p.GetFootBottomHeight(AvatarIKGoal::RightFoot);
    // The goal is held to a millimetre, but the foot bone only to a centimetre, because the bone
    // reaches its place by solving the leg towards the goal.
    EXPECT_NEAR(p.GetIKPosition(AvatarIKGoal::RightFoot).y, ankle, 1e-3f);
    EXPECT_NEAR(skin.RightFoot()->Position().y, ankle, 0.01f);
}

TEST_F(FootIKTest, FootRayThatMissesSetsBothWeightsToZero) {
    // No ground: the rays find nothing below the falling character.
    Character& c = Spawn({0, 20, 0});
    Frames(2);
    CharacterSkin& skin = *WornSkin(c);
    auto& p = *skin.Player();
    skin.PlayAnimation(Curves(1, 1));
    for (auto g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        // Starts above zero, so the zeros found later must have been written by the skin. This is
        // the opposite of a foot whose curve is 0, which keeps its old weights.
        p.SetIKPositionWeight(g, 0.5f);
        p.SetIKRotationWeight(g, 0.5f);
    }
    Frame();
    // The clip still asks for full weight, so the zeros below come from the missed ray and not
    // from the curve.
    EXPECT_FLOAT_EQ(skin.FootWeights()[0], 1);
    for (auto g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        EXPECT_EQ(p.GetIKPositionWeight(g), 0);
        EXPECT_EQ(p.GetIKRotationWeight(g), 0);
    }
    // The goal sits at the ray's end raised by the sole: 0.7 m below the start, 0.5 m above the ankle.
    const Vec3 foot = skin.LeftFoot()->Position();
    // The -0.2 is 0.5 up to the ray's start less its 0.7 of length. The goal is still placed
    // although its weights are 0.
    EXPECT_NEAR(p.GetIKPosition(AvatarIKGoal::LeftFoot).y, foot.y - 0.2f + p.LeftFeetBottomHeight, 1e-3f);
}

TEST_F(FootIKTest, FootOnASlopeTurnsWithTheGround) {
    content::BuildBox(Scene(), "Slope", {0, -0.5f, 0}, {20, 1, 20}, {20, 0, 0});
    Character& c = Spawn({0, 1.2f, 0});
    Frames(30);
    CharacterSkin& skin = *WornSkin(c);
    skin.PlayAnimation(Curves(1, 1));
    Frame();
    auto& p = *skin.Player();
    // A weight of 1 shows that the ray hit the slope; after a miss the rotation below would prove
    // nothing.
    ASSERT_EQ(p.GetIKRotationWeight(AvatarIKGoal::LeftFoot), 1);
    const Vec3 up = p.GetIKRotation(AvatarIKGoal::LeftFoot) * Vec3(0, 1, 0);
    // Turning straight up by the box's own angles gives the normal of its top face.
    const Vec3 normal = platform::Math::FromEuler({20, 0, 0}) * Vec3(0, 1, 0);
    // For unit vectors the dot product is the cosine of the angle between them: 0.999 allows about
    // 2.6 degrees, while a foot left level would give 0.94 and fail.
    EXPECT_GT(glm::dot(up, normal), 0.999f);
}

}  // namespace
}  // namespace skins_test
