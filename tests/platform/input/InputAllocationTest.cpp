// Counts heap allocations in this test program, to hold the input update to its promise of not
// allocating per frame once set up.

#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace platform::input {
namespace {

TEST(InputAllocationTest, SteadyFramesWithInputAndPollingDoNotAllocate) {
    InputSystem system;
    auto asset = InputActionAsset::FromJson(system, R"({"name":"A","maps":[{"name":"P",
      "actions":[{"name":"Move","type":"Value","expectedControlType":"Vector2"},
                 {"name":"Jump","type":"Button"},{"name":"Click","type":"Button"},
                 {"name":"Scroll","type":"Value","expectedControlType":"Axis"}],
      "bindings":[{"action":"Move","path":"<Gamepad>/leftStick"},
                  {"action":"Move","composite":"2DVector"},
                  {"action":"Move","part":"up","path":"<Keyboard>/w"},
                  {"action":"Move","part":"right","path":"<Keyboard>/d"},
                  {"action":"Jump","path":"<Keyboard>/space"},
                  {"action":"Click","path":"<Mouse>/leftButton","interactions":"Tap"},
                  {"action":"Click","path":"<Touchscreen>/touch0/press"},
                  {"action":"Scroll","composite":"1DAxis"},
                  {"action":"Scroll","part":"positive","path":"<Mouse>/scroll/down"}]}]})");
    asset->Enable();
    InputAction& move = *asset->FindAction("Move");
    InputAction& jump = *asset->FindAction("Jump");
    int performed = 0;
    jump.Performed.Add([&](const CallbackContext&) { ++performed; });
    // Devices and controls are fetched before the measured frames, so creating devices and looking
    // up names does not count against the update.
    InputControl& stick = system.AddGamepad().LeftStick();
    InputControl& space = *system.Keyboard().Key("space");
    Touchscreen& screen = system.AddTouchscreen();

    // Varies the input so that many kinds of work recur: space flips every frame, the mouse button
    // is down on every third, and a touch begins on multiples of four and ends two frames later.
    // Frame 6, for example, ends touch 4.
    auto frame = [&](int i) {
        // The x part cycles from 0 to 0.49 while y stays at 0.5, so the stick never returns to
        // zero.
        system.QueueValue(stick, Vec2(0.01f * (i % 50), 0.5f));
        system.QueueValue(space, (i % 2) ? 1.0f : 0.0f);
        system.Mouse().AddScroll({0, -120});
        system.Mouse().SetButton(MouseButton::Left, i % 3 == 0);
        if (i % 4 == 0) screen.BeginTouch(i, {10, 10});
        if (i % 4 == 2) screen.EndTouch(i - 2, {12, 10});
        system.Update(i / 60.0);
        return move.ReadValue<Vec2>().x + jump.ReadValue<float>() +
               (jump.WasPerformedThisFrame() ? 1.0f : 0.0f);
    };
    float sink = 0;
    for (int i = 1; i <= 20; ++i) sink += frame(i);  // let queues reach their working size
    // Taken after the warm-up, so only the 180 frames that follow are measured.
    const long before = tk_test::Allocations();
    ASSERT_GT(before, 0) << "the counting operator new is not in use";
    for (int i = 21; i <= 200; ++i) sink += frame(i);
    EXPECT_EQ(tk_test::Allocations() - before, 0);
    // Space goes down on odd frames, about 100 times over the whole run, so this bound proves that
    // the callbacks were really running.
    EXPECT_GT(performed, 50);
    // Using the polled values keeps the reads from being dropped as dead code.
    EXPECT_GT(sink, 0);
}

}  // namespace
}  // namespace platform::input
