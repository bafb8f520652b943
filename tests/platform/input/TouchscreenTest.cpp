/*
 * Drives a touchscreen through BeginTouch, MoveTouch and EndTouch and checks what a reader sees
 * after each InputSystem::Update. The finger calls come between updates; the next update, given
 * the current time, turns them into touch records with a phase, positions and a start time. The
 * tests read these back from Touches() or through actions bound to touch slots. Each test builds
 * its own InputSystem, so no fingers carry over from one to the next.
 */
#include "platform/core/Log.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::input {
namespace {

// Keeps the order of Touches(), so a single comparison checks both how many touches are listed and
// the phase of each.
std::vector<TouchPhase> Phases(const Touchscreen& screen) {
    std::vector<TouchPhase> phases;
    for (const Touch& touch : screen.Touches()) phases.push_back(touch.Phase);
    return phases;
}

using Phases_ = std::vector<TouchPhase>;

TEST(TouchscreenTest, AbsentUntilTheFirstTouch) {
    InputSystem system;
    EXPECT_EQ(system.Touchscreen(), nullptr);
    EXPECT_EQ(system.Gamepad(), nullptr);
    system.SetControl("<Gamepad>/buttonSouth", 1.0f);
    EXPECT_NE(system.Gamepad(), nullptr) << "an on-screen button plugs in the gamepad it emulates";
    system.AddTouchscreen();
    ASSERT_NE(system.Touchscreen(), nullptr);
    EXPECT_TRUE(system.Touchscreen()->Touches().empty());
}

TEST(TouchscreenTest, PhasesFollowTheFingerAcrossUpdates) {
    InputSystem system;
    Touchscreen& screen = system.AddTouchscreen();

    screen.BeginTouch(7, {100, 200});
    system.Update(2.0);
    ASSERT_EQ(screen.Touches().size(), 1u);
    EXPECT_EQ(screen.Touches()[0].Phase, TouchPhase::Began);
    EXPECT_EQ(screen.Touches()[0].TouchId, 7);
    EXPECT_DOUBLE_EQ(screen.Touches()[0].StartTime, 2.0);
    EXPECT_TRUE(screen.Touches()[0].Pressed);
    EXPECT_TRUE(screen.WasUpdatedThisFrame());

    // Nothing was reported since the last update, so the held finger goes from Began to Stationary
    // and the screen does not count as updated in this frame.
    system.Update(2.1);
    EXPECT_EQ(Phases(screen), Phases_{TouchPhase::Stationary});
    EXPECT_FALSE(screen.WasUpdatedThisFrame());

    screen.MoveTouch(7, {110, 200});
    system.Update(2.2);
    EXPECT_EQ(Phases(screen), Phases_{TouchPhase::Moved});
    EXPECT_EQ(screen.Touches()[0].Position, Vec2(110, 200));
    EXPECT_EQ(screen.Touches()[0].StartPosition, Vec2(100, 200));

    screen.MoveTouch(7, {110, 200});
    system.Update(2.3);
    EXPECT_EQ(Phases(screen), Phases_{TouchPhase::Stationary}) << "a report without movement is not a move";

    // A lifted finger stays listed for exactly one update as Ended, no longer pressed but still
    // with its start time of 2.0. The update after that removes it.
    screen.EndTouch(7, {120, 210});
    system.Update(2.4);
    EXPECT_EQ(Phases(screen), Phases_{TouchPhase::Ended});
    EXPECT_FALSE(screen.Touches()[0].Pressed);
    EXPECT_DOUBLE_EQ(screen.Touches()[0].StartTime, 2.0);

    system.Update(2.5);
    EXPECT_TRUE(screen.Touches().empty());
}

TEST(TouchscreenTest, TouchThatBeginsAndEndsInOneFrameIsSeenEnded) {
    InputSystem system;
    Touchscreen& screen = system.AddTouchscreen();
    screen.BeginTouch(1, {5, 5});
    // Both events fall before the same update, so Began is never seen. The touch must still show
    // up for one frame, or a quick tap would be lost.
    screen.EndTouch(1, {5, 5});
    system.Update(3.0);
    EXPECT_EQ(Phases(screen), Phases_{TouchPhase::Ended});
    EXPECT_DOUBLE_EQ(screen.Touches()[0].StartTime, 3.0);
}

TEST(TouchscreenTest, FingersKeepTheirSlotWhenAnEarlierOneLifts) {
    InputSystem system;
    Touchscreen& screen = system.AddTouchscreen();
    InputActionMap map(system, "Test");
    InputAction& primary = *map.AddAction("Primary", InputActionType::Button, ControlType::Button, false);
    InputAction& secondary = *map.AddAction("Secondary", InputActionType::Button, ControlType::Button, false);
    InputAction& secondaryPosition =
        *map.AddAction("SecondaryPosition", InputActionType::Value, ControlType::Vector2, true);
    // The paths name slots counted from 0, while BeginTouch takes finger ids: finger 1 lands in
    // touch0 and finger 2 in touch1.
    ASSERT_TRUE(primary.AddBinding("<Touchscreen>/touch0/press"));
    ASSERT_TRUE(secondary.AddBinding("<Touchscreen>/touch1/press"));
    ASSERT_TRUE(secondaryPosition.AddBinding("<Touchscreen>/touch1/position"));
    map.Enable();
    int primaryCanceled = 0, secondaryCanceled = 0;
    primary.Canceled.Add([&](const CallbackContext&) { ++primaryCanceled; });
    secondary.Canceled.Add([&](const CallbackContext&) { ++secondaryCanceled; });

    screen.BeginTouch(1, {10, 10});
    system.Update(1.0);
    screen.BeginTouch(2, {300, 40});
    system.Update(1.1);
    EXPECT_TRUE(primary.IsPressed());
    EXPECT_TRUE(secondary.IsPressed());
    EXPECT_EQ(secondaryPosition.ReadValue<Vec2>(), Vec2(300, 40));

    // If the touches closed ranks when finger 1 lifts, finger 2 would slide into touch0 and the
    // secondary action would be cancelled. The count of 0 below rules that out.
    screen.EndTouch(1, {10, 10});
    screen.MoveTouch(2, {320, 40});
    system.Update(1.2);
    EXPECT_EQ(primaryCanceled, 1);
    EXPECT_EQ(secondaryCanceled, 0);
    EXPECT_EQ(secondaryPosition.ReadValue<Vec2>(), Vec2(320, 40));
    EXPECT_EQ(Phases(screen), (Phases_{TouchPhase::Ended, TouchPhase::Moved}));

    // A new finger fills the lowest free slot once the lifted one is gone.
    system.Update(1.3);
    screen.BeginTouch(3, {50, 50});
    system.Update(1.4);
    ASSERT_EQ(screen.Touches().size(), 2u);
    // Finger 3 began last but is listed first, because slot 0 comes before the slot 1 that finger
    // 2 still holds.
    EXPECT_EQ(screen.Touches()[0].TouchId, 3);
    EXPECT_EQ(screen.Touches()[0].Slot, 0);
    EXPECT_EQ(screen.TouchPosition(0).ReadVec2(), Vec2(50, 50));
    EXPECT_TRUE(primary.IsPressed());
}

TEST(TouchscreenTest, EventsForUnknownFingersAreLoggedAndIgnored) {
    InputSystem system;
    Touchscreen& screen = system.AddTouchscreen();
    LogCapture log;
    screen.MoveTouch(9, {1, 1});
    screen.EndTouch(9, {1, 1});
    system.Update(1.0);
    // One line comes from the move and one from the end; neither of them creates a touch.
    EXPECT_EQ(log.Count("Input: no active touch 9; event ignored"), 2u);
    EXPECT_TRUE(screen.Touches().empty());
}

}  // namespace
}  // namespace platform::input
