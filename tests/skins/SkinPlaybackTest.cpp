// How the skin plays what the character does: the run blend's pace under the speed modifier, the
// hover clip, the climb blend, the jump's stop branch and the fade modes of the action layer.

#include <cmath>
#include <memory>
#include <string>

#include "SkinsFixture.h"
#include "arena/ClimbWall.h"
#include "platform/anim/AnimationPlayer.h"
#include "values/FloatVariable.h"

namespace skins_test {
namespace {

using platform::Vec3;

class SkinPlaybackTest : public SkinsFixture {
protected:
    // The game's character wearing its skin, with SpeedModifier set to modifier.
    CharacterSkin& Wearing(float modifier, Vec3 at = {0, 1, 0}) {
        CharacterDef def = content::CharacterTuning();
        def.SpeedModifier = std::make_shared<FloatVariable>(modifier);
        character = &SpawnWith(def, at);
        Frames(2);
        return *WornSkin(*character);
    }
    static platform::AnimationState* StateOf(const platform::AnimationLayer& layer, const std::string& clip) {
        for (const auto& s : layer.States())
            if (s->Clip() && s->Clip()->Name() == clip) return s.get();
        return nullptr;
    }
    void Stick(platform::Vec2 v) { rt.Input().SetControl("<Gamepad>/leftStick", v); }

    Character* character = nullptr;
};

// The run blend plays at 0.75 + 0.25 x the speed modifier: a faster character runs a faster cycle.
TEST_F(SkinPlaybackTest, TheRunBlendsPaceFollowsTheSpeedModifier) {
    Ground();
    const struct { float modifier, speed; } cases[] = {{0, 0.75f}, {1, 1}, {2, 1.25f}, {3.5f, 1.625f}};
    CharacterSkin& skin = Wearing(1);
    character->GetStateMachine().SetState<Character::RunState>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifier);
        character->SpeedModifier()->SetValue(c.modifier);
        skin.UpdateRun();
        const auto* blend = skin.Player()->Layer(0).FindState(skin.RunMixerTransition());
        ASSERT_NE(blend, nullptr);
        EXPECT_FLOAT_EQ(blend->Speed, c.speed);
    }
}

// The board plays its own clip on the base layer, over that clip's own fade.
TEST_F(SkinPlaybackTest, TheHoverboardPlaysItsOwnClipOverItsOwnFade) {
    Ground();
    CharacterSkin& skin = Wearing(1);
    Frames(10);
    character->ToggleHoverBoard();
    Frame();
    ASSERT_TRUE(character->IsIn<Character::HoverBoardState>());
    const auto& base = skin.Player()->Layer(0);
    ASSERT_NE(base.CurrentState(), nullptr);
    ASSERT_NE(base.CurrentState()->Clip(), nullptr);
    EXPECT_EQ(base.CurrentState()->Clip()->Name(), "Hover");
    // The built-in skin fades the board in over 0.25 s: not there after one frame, there after 16.
    EXPECT_LT(base.CurrentState()->Weight(), 0.5f);
    Frames(15);
    EXPECT_FLOAT_EQ(base.CurrentState()->Weight(), 1);
}

// On a wall the climb blend follows ClimbSpeedHolder: up at +1, down at -1, played at twice its
// size, while the body climbs at the character's climb speed.
TEST_F(SkinPlaybackTest, TheClimbBlendPlaysUpAndDownAtTwiceTheClimbSpeedHolder) {
    Ground();
    content::BuildClimbWall(Scene(), {0, 0, 10}, {4, 12, 1});
    CharacterSkin& skin = Wearing(1, {0, 1, 7});
    Stick({0, 1});
    for (int i = 0; i < 120 && !character->IsIn<Character::ClimbState>(); ++i) Frame();
    ASSERT_TRUE(character->IsIn<Character::ClimbState>());
    const struct {
        const char* name;
        float stick;
        int frames;
        std::size_t playing, resting;  // the blend's children: 0 climbs down, 1 climbs up
    } cases[] = {{"up", 1, 60, 1, 0}, {"down", -1, 20, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stick({0, c.stick});
        Frames(c.frames);  // up first, well up the wall, so the way down is long enough
        ASSERT_TRUE(character->IsIn<Character::ClimbState>());
        const float holder = character->SClimb().ClimbSpeedHolder();
        EXPECT_NEAR(holder, c.stick, 0.05f);
        EXPECT_NEAR(character->Body()->Velocity().y, c.stick * character->ClimbSpeed(), 0.1f);
        const auto* blend = skin.Player()->Layer(0).CurrentState();
        ASSERT_NE(blend, nullptr);
        ASSERT_TRUE(blend->IsMixer());
        ASSERT_EQ(blend->ChildCount(), 2u);
        // The frame's update reads what the last physics step left.
        EXPECT_NEAR(blend->Parameter, holder, 1e-3f);
        EXPECT_NEAR(blend->Speed, std::fabs(2 * blend->Parameter), 1e-6f);
        EXPECT_NEAR(blend->ChildWeight(c.playing), 1, 0.05f);
        EXPECT_NEAR(blend->ChildWeight(c.resting), 0, 0.05f);
    }
}

// StopJumpAnimation: under a speed modifier of 0.5 the action layer fades out over the player's
// default fade; from 0.5 on it stops at once.
TEST_F(SkinPlaybackTest, StoppingTheJumpFadesWhenSlowAndCutsOtherwise) {
    Ground();
    const struct {
        float modifier;
        bool fades;
    } cases[] = {{0.2f, true}, {0.49f, true}, {0.5f, false}, {1.5f, false}};
    CharacterSkin& skin = Wearing(1);
    platform::AnimationLayer& action = skin.Player()->Layer(1);
    const int fadeFrames = static_cast<int>(std::ceil(skin.Player()->DefaultFadeDuration / Step));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifier);
        character->SpeedModifier()->SetValue(c.modifier);
        skin.PlayJump();
        Frames(10);
        ASSERT_FLOAT_EQ(action.Weight(), 1);
        skin.StopJumpAnimation();
        if (c.fades) {
            EXPECT_NE(action.CurrentState(), nullptr);
            EXPECT_EQ(action.TargetWeight(), 0);
            Frames(fadeFrames - 2);
            EXPECT_GT(action.Weight(), 0) << "still fading";
            Frames(3);
            EXPECT_EQ(action.Weight(), 0);
        } else {
            EXPECT_EQ(action.CurrentState(), nullptr) << "stopped at once";
        }
        Frames(2);
    }
}

// Actions change weight at a fixed speed, so one taken up again from a partial weight arrives
// sooner; a jump's clips fade over a fixed duration whatever weight they start from.
TEST_F(SkinPlaybackTest, TheActionLayerFadesActionsAtFixedSpeedAndJumpsOverAFixedDuration) {
    Ground();
    CharacterSkin& skin = Wearing(1);
    const platform::AnimationLayer& action = skin.Player()->Layer(1);

    skin.Dig();
    Frames(10);
    skin.Hit();
    Frames(2);  // Hit fades in over 0.08 s: Dig is at about 0.58 now
    const platform::AnimationState* dig = StateOf(action, "Dig");
    ASSERT_NE(dig, nullptr);
    ASSERT_GT(dig->Weight(), 0.5f);
    ASSERT_LT(dig->Weight(), 0.7f);
    skin.Dig();
    Frames(3);  // the remaining 0.42 at 1 per 0.08 s takes 0.034 s; a fixed duration would take 0.08 s
    EXPECT_FLOAT_EQ(dig->Weight(), 1);

    skin.ActionEnd();
    Frames(2);
    character->Body()->SetVelocity(Vec3(0));
    skin.PlayJump();
    Frames(10);
    skin.SlowJump();
    Frames(2);  // JumpEnd fades in over 0.2 s: the take-off is at about 0.83 now
    const platform::AnimationState* takeOff = StateOf(action, "JumpStand");
    ASSERT_NE(takeOff, nullptr);
    ASSERT_GT(takeOff->Weight(), 0.75f);
    ASSERT_LT(takeOff->Weight(), 0.9f);
    skin.PlayJump();
    Frames(2);  // at a fixed speed of 1 per 0.08 s it would be back at 1 within 0.014 s
    EXPECT_LT(takeOff->Weight(), 1);
    Frames(3);
    EXPECT_FLOAT_EQ(takeOff->Weight(), 1);
}

}  // namespace
}  // namespace skins_test
