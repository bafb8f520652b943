// Counts every heap allocation of this test program, to show that the character's per-step work
// (ground ray, steering, turning) and the strike query allocate nothing.

#include <atomic>
#include <cstdlib>
#include <new>

#include "CharacterFixture.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
        c.UpdateTurning(c._turnSpeedDegPerSec);
        c.UpdateMoving(c._speed, 0.4f);
        c.UpdateMoving(platform::Vec3(0));
    };
    perStep();  // warm up
    long before = g_allocations.load();
    for (int i = 0; i < 200; ++i) perStep();
    EXPECT_EQ(g_allocations.load() - before, 0);

    // The strike query with nothing hittable in reach (a dig would start a turn tween).
    c.GetStateMachine().SetState<Character::IdleState>();
    c.Hit(context);
    int strikes = 0;
    before = g_allocations.load();
    for (int i = 0; i < 100; ++i) {
        c.GetStateMachine().SetState<Character::IdleState>();
        c.Hit(context);
        strikes += c.CurrentStateName().empty() ? 0 : 1;
    }
    const long during = g_allocations.load() - before;
    // CurrentStateName() builds a string per call; everything else must add nothing.
    EXPECT_LE(during, strikes);
    EXPECT_TRUE(c.IsIn<Character::ActionState>());
}

}  // namespace
}  // namespace character_test
