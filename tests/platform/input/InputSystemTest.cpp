/*
 * Checks the system underneath the actions: how paths resolve to controls, when queued writes
 * become visible, which state lasts and which belongs to one frame, and which device counts as
 * last used. Every test builds its own InputSystem, writes to its devices, calls Update with
 * rising times and reads the controls back. A few add actions as well, to see how writes and
 * callbacks interact within an update.
 */
#include "platform/core/Log.h"
#include "platform/input/InputAction.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::input {
namespace {

TEST(InputSystemTest, ResolvesControlPathsIgnoringCase) {
    InputSystem system;
    struct Case {
        const char* path;
        const char* resolved;  // nullptr: does not resolve
    };
    const Case cases[] = {
        {"<Keyboard>/space", "<Keyboard>/space"},
        {"<keyboard>/LEFTCTRL", "<Keyboard>/leftCtrl"},
        {"<Keyboard>/upArrow", "<Keyboard>/upArrow"},
        {"<Keyboard>/f1", "<Keyboard>/f1"},
        {"<Keyboard>/7", "<Keyboard>/7"},
        {"<Gamepad>/leftStick", "<Gamepad>/leftStick"},
        {"<Gamepad>/leftStick/up", "<Gamepad>/leftStick/up"},
        {"<Gamepad>/dpad/left", "<Gamepad>/dpad/left"},
        {"<Mouse>/scroll/down", "<Mouse>/scroll/down"},
        {"<Touchscreen>/touch1/press", "<Touchscreen>/touch1/press"},
        {"<Keyboard>/nokey", nullptr},
        {"<Joystick>/trigger", nullptr},
        {"Keyboard/space", nullptr},
        {"<Keyboard>space", nullptr},
        {"<Keyboard>/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Gamepad and touchscreen paths resolve here although the test adds neither device.
        InputControl* control = system.FindControl(c.path);
        if (!c.resolved) {
            EXPECT_EQ(control, nullptr) << c.path;
        } else {
            ASSERT_NE(control, nullptr) << c.path;
            // The path comes back in the control's own spelling, whatever case was asked for:
            // "<keyboard>/LEFTCTRL" gives "<Keyboard>/leftCtrl".
            EXPECT_EQ(control->Path(), c.resolved);
        }
    }
}

TEST(InputSystemTest, WritesBecomeVisibleAtTheNextUpdate) {
    InputSystem system;
    system.Keyboard().SetKey("w", true);
    EXPECT_FALSE(system.Keyboard().IsKeyPressed("w"));
    EXPECT_FALSE(system.Keyboard().WasUpdatedThisFrame());
    system.Update(1);
    EXPECT_TRUE(system.Keyboard().IsKeyPressed("w"));
    EXPECT_TRUE(system.Keyboard().WasUpdatedThisFrame());
    // The flag is kept per device, so a key write leaves the mouse unmarked.
    EXPECT_FALSE(system.Mouse().WasUpdatedThisFrame());
    // An update with nothing queued clears the per-frame flag but keeps the key down, since a key
    // is state that lasts until it is written again.
    system.Update(2);
    EXPECT_TRUE(system.Keyboard().IsKeyPressed("w"));
    EXPECT_FALSE(system.Keyboard().WasUpdatedThisFrame());
}

TEST(InputSystemTest, AnyHeldTellsAHeldControlFromAPointerAtRest) {
    struct Case {
        const char* what;
        const char* path;
        // Controls with a single value, such as keys and triggers, have theirs in x, with y left
        // at 0.
        Vec2 value;
        bool held;
    };
    const Case cases[] = {
        {"a key held", "<Keyboard>/w", {1, 0}, true},
        {"a mouse button held", "<Mouse>/leftButton", {1, 0}, true},
        {"the pointer somewhere", "<Mouse>/position", {640, 360}, false},
        {"a scroll this frame only", "<Mouse>/scroll", {0, 3}, false},
        {"a stick tilted", "<Gamepad>/leftStick", {0, 0.8f}, true},
        {"a stick resting off centre", "<Gamepad>/leftStick", {0.1f, 0.05f}, false},
        {"a trigger pulled", "<Gamepad>/rightTrigger", {0.9f, 0}, true},
        {"a trigger touched", "<Gamepad>/rightTrigger", {0.2f, 0}, false},
    };
    for (const Case& c : cases) {
        // A fresh system for each row, so that a control held by one case cannot make the next one
        // pass.
        InputSystem system;
        EXPECT_FALSE(system.AnyHeld()) << c.what;
        ASSERT_TRUE(system.SetControl(c.path, c.value)) << c.what;
        system.Update(1);
        // Being nonzero is not enough to count as held: a pointer position, a scroll, a slightly
        // off-centre stick and a lightly touched trigger all have to be told apart from a
        // deliberate hold.
        EXPECT_EQ(system.AnyHeld(), c.held) << c.what;
    }

    InputSystem system;
    Touchscreen& screen = system.AddTouchscreen();
    screen.BeginTouch(7, {100, 100});
    system.Update(1);
    EXPECT_TRUE(system.AnyHeld()) << "a finger down";
    screen.EndTouch(7, {100, 100});
    system.Update(2);
    // The check comes after a second update, so this test says nothing about the frame in which
    // the finger goes up.
    system.Update(3);
    EXPECT_FALSE(system.AnyHeld()) << "the finger lifted";
}

TEST(InputSystemTest, MouseDeltaAndScrollAddUpWithinAFrameAndResetAfter) {
    InputSystem system;
    Mouse& mouse = system.Mouse();
    mouse.SetPosition({10, 20});
    mouse.AddDelta({1, 2});
    mouse.AddDelta({3, -1});
    mouse.AddScroll({0, 120});
    system.Update(1);
    // The deltas (1, 2) and (3, -1) add up to (4, 1); a later write in the same frame does not
    // replace an earlier one.
    EXPECT_EQ(mouse.Delta().ReadVec2(), Vec2(4, 1));
    EXPECT_FLOAT_EQ(system.FindControl("<Mouse>/scroll/up")->ReadFloat(), 120);
    // The half facing the other way reads 0 and not -120, so each direction can be bound by
    // itself.
    EXPECT_FLOAT_EQ(system.FindControl("<Mouse>/scroll/down")->ReadFloat(), 0);
    system.Update(2);
    EXPECT_EQ(mouse.Delta().ReadVec2(), Vec2(0, 0));
    EXPECT_EQ(mouse.Scroll().ReadVec2(), Vec2(0, 0));
    EXPECT_EQ(mouse.Position().ReadVec2(), Vec2(10, 20)) << "position is state, not per frame";
}

TEST(InputSystemTest, WritingAPartOfAVectorSetsThatComponent) {
    InputSystem system;
    system.SetControl("<Gamepad>/dpad/up", 1.0f);
    system.Update(1);
    EXPECT_EQ(system.Gamepad()->Dpad().ReadVec2(), Vec2(0, 1));
    system.SetControl("<Gamepad>/dpad/left", 1.0f);
    system.Update(2);
    // Left is the negative side of x, so writing 1 to it stores -1, while the y set by the earlier
    // write stays. The pair is kept as written and not normalised.
    EXPECT_EQ(system.Gamepad()->Dpad().ReadVec2(), Vec2(-1, 1));
}

TEST(InputSystemTest, BadWritesAreLoggedAndIgnored) {
    InputSystem system;
    // Must exist before the bad writes, so that it is there to catch their messages.
    LogCapture log;
    EXPECT_FALSE(system.SetControl("<Gamepad>/buttonDown", 1.0f));
    system.Keyboard().SetKey("hyper", true);
    system.Update(1);
    EXPECT_TRUE(log.Contains("Input: unknown control path \"<Gamepad>/buttonDown\"; write ignored"));
    EXPECT_TRUE(log.Contains("Input: device Keyboard has no control \"hyper\"; write ignored"));
    // The failed write to a gamepad path must not leave a gamepad behind.
    EXPECT_EQ(system.Gamepad(), nullptr);
}

TEST(InputSystemTest, CurrentIsWhatTheOwnerSetAndClearsWithIt) {
    // Relies on no earlier test in the same program having left a current system set.
    EXPECT_EQ(InputSystem::Current(), nullptr);
    {
        InputSystem system;
        InputSystem::SetCurrent(&system);
        EXPECT_EQ(InputSystem::Current(), &system);
    }
    // The system has just gone out of scope; its destruction must clear the pointer, or Current
    // would refer to a dead object.
    EXPECT_EQ(InputSystem::Current(), nullptr);
}

TEST(InputSystemTest, CallbacksThatWriteControlsAreSeenNextUpdate) {
    InputSystem system;
    InputActionMap map(system, "Test");
    InputAction& jump = *map.AddAction("Jump", InputActionType::Button, ControlType::Button, false);
    InputAction& echo = *map.AddAction("Echo", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(jump.AddBinding("<Keyboard>/space"));
    ASSERT_TRUE(echo.AddBinding("<Keyboard>/e"));
    map.Enable();
    // Writes from inside an update. Such a write has to wait for the next one, otherwise handlers
    // that trigger each other could keep a single update going without end.
    jump.Performed.Add([&](const CallbackContext&) { system.Keyboard().SetKey("e", true); });
    system.Keyboard().SetKey("space", true);
    system.Update(1);
    EXPECT_FALSE(echo.IsPressed());
    // Nothing new is written between the two updates, so the press of e seen here can only be the
    // one the handler queued.
    system.Update(2);
    EXPECT_TRUE(echo.IsPressed());
}

}  // namespace
}  // namespace platform::input

namespace platform::input {
namespace {

// A tap shorter than a frame: pressed and let go between two updates.
TEST(InputSystemTest, APressThatEndsWithinAFrameIsStillAPressOfThatFrame) {
    InputSystem system;
    auto& jump = *system.FindControl("<Keyboard>/f2");
    auto& dpadUp = *system.FindControl("<Gamepad>/dpad/up");
    // Built directly on the system and not through a map, so it has to be enabled by itself.
    InputAction action(system, "Jump", InputActionType::Button, ControlType::Button, false);
    action.AddBinding("<Keyboard>/f2");
    action.Enable();
    int performed = 0;
    action.Performed.Add([&](const CallbackContext&) { ++performed; });

    system.SetControl("<Keyboard>/f2", 1.0f);
    system.SetControl("<Keyboard>/f2", 0.0f);
    system.SetControl("<Gamepad>/dpad/up", 1.0f);
    system.SetControl("<Gamepad>/dpad/up", 0.0f);
    system.Update(0.1);
    EXPECT_FALSE(jump.IsPressed());
    // The control is already up again, yet the frame remembers that it went down; code that polls
    // only IsPressed would miss this tap.
    EXPECT_TRUE(jump.WasPressedThisFrame());
    EXPECT_TRUE(dpadUp.WasPressedThisFrame()) << "a part of a vector control";
    EXPECT_TRUE(action.WasPressedThisFrame());
    EXPECT_EQ(performed, 1);

    system.Update(0.2);
    EXPECT_FALSE(jump.WasPressedThisFrame()) << "one frame only";
    EXPECT_FALSE(dpadUp.WasPressedThisFrame());

    // A held key is pressed in the frame it went down, not in the ones after.
    system.SetControl("<Keyboard>/f2", 1.0f);
    system.Update(0.3);
    EXPECT_TRUE(jump.WasPressedThisFrame());
    system.Update(0.4);
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_FALSE(jump.WasPressedThisFrame());
}

TEST(InputSystemTest, TheLastUsedDeviceIsWhatThePlayerPressedMovedOrTouched) {
    InputSystem system;
    std::vector<std::string> used;
    // Collects the name from each notification, so a step can check both that one came and that it
    // was the only one.
    system.DeviceUsed().Add([&](InputDevice& d) { used.push_back(d.Name()); });
    EXPECT_EQ(system.LastUsedDevice(), nullptr);

    struct Step {
        const char* what;
        std::function<void()> write;
        const char* device;  // nullptr: no use noticed
    };
    // The steps share one system and run in this order. A step without a device expects the last
    // used device to stay as the steps before left it, so moving a step changes what it tests.
    const Step steps[] = {
        {"a pointer position alone",
         [&] {
             system.Mouse().SetPosition({10, 10});
         },
         nullptr},
        {"a key", [&] { system.Keyboard().SetKey("space", true); }, "Keyboard"},
        {"a key let go", [&] { system.Keyboard().SetKey("space", false); }, nullptr},
        {"an on-screen button", [&] { system.SetControlFromScreen("<Gamepad>/buttonSouth", 1.0f); }, nullptr},
        {"a finger",
         [&] {
             system.AddTouchscreen().BeginTouch(1, {5, 5});
         },
         "Touchscreen"},
        {"a stick at rest",
         [&] {
             system.AddGamepad().SetLeftStick({0.1f, 0});
         },
         nullptr},
        {"a stick pushed",
         [&] {
             system.AddGamepad().SetLeftStick({0.9f, 0});
         },
         "Gamepad"},
        {"the mouse moved",
         [&] {
             system.Mouse().AddDelta({3, 0});
         },
         "Mouse"},
        {"a pad button", [&] { system.AddGamepad().SetButton("start", true); }, "Gamepad"},
    };
    double time = 0;
    for (const Step& step : steps) {
        used.clear();
        // Remembered before the write, since a step that is no use has to leave exactly this
        // device in place, including none at all for the first step.
        const InputDevice* before = system.LastUsedDevice();
        step.write();
        // Every step gets its own update at a later time, so its write is judged apart from the
        // others.
        system.Update(time += 0.1);
        if (step.device) {
            ASSERT_NE(system.LastUsedDevice(), nullptr) << step.what;
            EXPECT_EQ(system.LastUsedDevice()->Name(), step.device) << step.what;
            // Exactly one notification is expected for the step, not one per changed control.
            EXPECT_EQ(used, std::vector<std::string>{step.device}) << step.what;
        } else {
            EXPECT_EQ(system.LastUsedDevice(), before) << step.what;
            EXPECT_TRUE(used.empty()) << step.what;
        }
    }
    // The on-screen write still worked its control.
    EXPECT_TRUE(system.FindControl("<Gamepad>/buttonSouth")->IsPressed());
}

}  // namespace
}  // namespace platform::input
