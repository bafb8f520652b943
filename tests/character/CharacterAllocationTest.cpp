// The character's per-step work (ground ray, steering, turning) and the strike query run every
// physics step or on every button press, so they must not allocate.

#include "CharacterFixture.h"
#include "support/AllocationCounter.h"

namespace character_test {
namespace {

class CharacterAllocationTest : public CharacterFixture {};

TEST_F(CharacterAllocationTest, StepProceduresAndStrikeQueryAllocateNothing) {
    Ground();
    // Enough colliders around the strike point to fill the buffer.
    for (int i = 0; i < 20; ++i)
        content::BuildBox(Scene(), "Clutter", {-0.8f + 0.08f * i, 1.0f, 1.0f}, {0.05f, 0.05f, 0.05f});
    Character& c = Spawn();
    Stick({0.7f, 0.7f});
    Frames(30);
    platform::input::CallbackContext context;

    auto perStep = [&] {
        c.DefaultHoverProcessing(0.1f);
        c.HoverBoardProcessing(0);
        c.UpdateTurning(c.TurnSpeedDegPerSec());
        c.UpdateMoving(c.Speed(), 0.4f);
        c.UpdateMoving(platform::Vec3(0));
    };
    perStep();  // warm up
    {
        tk_test::AllocationScope scope;
        for (int i = 0; i < 200; ++i) perStep();
        EXPECT_EQ(scope.Count(), 0);
    }

    // The strike query with nothing hittable in reach (a dig would start a turn tween).
    c.GetStateMachine().SetState<Character::IdleState>();
    c.Hit(context);
    {
        tk_test::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            c.GetStateMachine().SetState<Character::IdleState>();
            c.Hit(context);
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_TRUE(c.IsIn<Character::ActionState>());
}

}  // namespace
}  // namespace character_test
