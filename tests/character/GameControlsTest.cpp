/*
 * Checks the game's input map from its definition through to the callbacks it fires. One group of
 * tests compares the loaded actions and bindings with written-out tables; another feeds simulated
 * keyboard, mouse, pad and touch input and watches the actions respond. Device state is set first
 * and takes effect at the next system update, which receives an absolute time, so a press and its
 * release need separate updates. The map must be enabled before its actions respond. Broken
 * definitions and disposal are covered too, where the controls must stay quiet.
 */
#include "character/GameControls.h"
#include "support/ParamNames.h"

#include "Content.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Vec2;
using platform::input::CallbackContext;
using platform::input::ControlType;
using platform::input::InputAction;
using platform::input::InputActionType;
using platform::input::InputSystem;

// The map reads its definition from the game's content.
[[maybe_unused]] const bool contentRegistered = (content::RegisterContent(), true);

class GameControlsTest : public ::testing::Test {
protected:
    void SetUp() override { controls.Enable(); }
    void Frame() {
        // Update takes a running clock and not a step, so the fixture keeps the total and advances
        // it by a sixtieth of a second.
        time += 1.0 / 60;
        system.Update(time);
    }

    // The system is declared before the controls because members are built in this order and
    // destroyed in reverse: the controls take a reference to it and must not outlive it.
    InputSystem system;
    GameControls controls{system};
    double time = 0;
};

TEST(GameControlsDefinitionTest, LoadsWithoutAnyComplaint) {
    InputSystem system;
    // The capture has to start before the controls are built, since the definition is loaded in
    // their constructor.
    platform::LogCapture log;
    GameControls controls(system);
    // The streamed text is evaluated only when the expectation fails, so the first line is not
    // read from an empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].Text;
    EXPECT_EQ(controls.asset->Name(), "GameControls");
    ASSERT_EQ(controls.asset->Maps().size(), 1u);
    EXPECT_EQ(controls.Player.Get().Name(), "Player");
}

// A broken definition file is content, not code: one line names what is wrong where, and every
// accessor still hands out a usable (unbound) action.
TEST(GameControlsDefinitionTest, ABrokenDefinitionLogsAndLeavesTheControlsUnbound) {
    struct Case {
        const char* name;
        const char* json;
        // A fragment that has to appear in the log, not the full message.
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "{\"maps\": [", "not valid JSON"},
        {"no Player map", R"({"name": "GameControls", "maps": [{"name": "Menu"}]})",
         "broken.json has no map \"Player\""},
        {"an action missing",
         R"({"name": "GameControls", "maps": [{"name": "Player", "actions": [{"name": "Move", "type": "Value",
             "expectedControlType": "Vector2"}]}]})",
         "broken.json has no action \"Hit\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputSystem system;
        platform::LogCapture log;
        // The last argument is the name that the messages use for the definition, which is how
        // "broken.json" gets into the expected text.
        GameControls controls(system, c.json, "broken.json");
        controls.Enable();
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(controls.Player.Hit().Name(), "Hit");
        system.Keyboard().SetKey("leftCtrl", true);
        system.Update(1.0 / 60);
        EXPECT_FALSE(controls.Player.Hit().IsPressed());
    }
}

TEST_F(GameControlsTest, EveryActionExistsInDefinitionOrderWithItsType) {
    struct Expected {
        const char* name;
        InputActionType type;
        ControlType control;
        bool initialStateCheck;
        // A pointer to the accessor method, so that one loop can call each named accessor on the
        // same Player object.
        InputAction& (GameControls::PlayerActions::*accessor)() const;
    };
    using P = GameControls::PlayerActions;
    // In the table below, each Value action has the initial state check on and each Button action
    // has it off.
    const InputActionType V = InputActionType::Value, B = InputActionType::Button;
    const Expected expected[] = {
        {"Move", V, ControlType::Vector2, true, &P::Move},
        {"Jump", B, ControlType::Button, false, &P::Jump},
        {"Fly", B, ControlType::Button, false, &P::Fly},
        {"Look", V, ControlType::Vector2, true, &P::Look},
        {"Hit", B, ControlType::Button, false, &P::Hit},
        {"Position", V, ControlType::Vector2, true, &P::Position},
        {"SecondaryPosition", V, ControlType::Vector2, true, &P::SecondaryPosition},
        {"Click", B, ControlType::Button, false, &P::Click},
        {"SecondaryClick", B, ControlType::Button, false, &P::SecondaryClick},
        {"Scroll", V, ControlType::Axis, true, &P::Scroll},
        {"Mouse", V, ControlType::Vector2, true, &P::Mouse},
        {"HoverBoard", B, ControlType::Button, false, &P::HoverBoard},
        {"SendPets", B, ControlType::Button, false, &P::SendPets},
    };
    std::vector<InputAction*> enumerated;
    for (InputAction& action : controls) enumerated.push_back(&action);
    // This stops the test on a wrong count, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(enumerated.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        InputAction& action = (controls.Player.*e.accessor)();
        // Addresses are compared, not names: the accessor, the enumeration and the lookup by path
        // must all lead to the same action object. A handler added through one is then seen
        // through the others.
        EXPECT_EQ(&action, enumerated[i]) << e.name;
        EXPECT_EQ(action.Name(), e.name);
        EXPECT_EQ(action.Type(), e.type) << e.name;
        EXPECT_EQ(action.ExpectedControlType(), e.control) << e.name;
        EXPECT_EQ(action.InitialStateCheck(), e.initialStateCheck) << e.name;
        EXPECT_EQ(controls.asset->FindAction(std::string("Player/") + e.name), &action);
        // Enabling the map as a whole in SetUp must have enabled each of its actions.
        EXPECT_TRUE(action.Enabled());
    }
}

TEST_F(GameControlsTest, BindingsMatchTheTableInOrder) {
    struct Row {
        const char* action;
        const char* path;
        const char* part;
        const char* interactions;
        // True for a row that only heads a group. Its path holds the kind of composite, and the
        // rows after it name in part which direction each control supplies, as "up" does for W.
        bool composite;
    };
    // The order is that of the map's flat binding list and differs from the action order: Fly
    // comes second among the actions, but its bindings follow those of Scroll.
    const Row rows[] = {
        {"Move", "<Gamepad>/leftStick", "", "", false},
        {"Move", "2DVector", "", "", true},
        {"Move", "<Keyboard>/w", "up", "", false},
        {"Move", "<Keyboard>/s", "down", "", false},
        {"Move", "<Keyboard>/a", "left", "", false},
        {"Move", "<Keyboard>/d", "right", "", false},
        {"Jump", "<Keyboard>/space", "", "", false},
        {"Jump", "<Gamepad>/buttonSouth", "", "", false},
        {"Look", "<Gamepad>/rightStick", "", "", false},
        {"Hit", "<Keyboard>/leftCtrl", "", "", false},
        {"Hit", "<Gamepad>/buttonWest", "", "", false},
        {"Position", "<Mouse>/position", "", "", false},
        {"Position", "<Touchscreen>/touch0/position", "", "", false},
        {"Click", "<Mouse>/leftButton", "", "Tap", false},
        {"Click", "<Touchscreen>/touch0/press", "", "", false},
        {"SecondaryPosition", "<Touchscreen>/touch1/position", "", "", false},
        {"SecondaryClick", "<Touchscreen>/touch1/press", "", "", false},
        {"Scroll", "1DAxis", "", "", true},
        {"Scroll", "<Mouse>/scroll/down", "positive", "", false},
        {"Scroll", "<Mouse>/scroll/up", "negative", "", false},
        {"Fly", "<Keyboard>/space", "", "", false},
        {"Fly", "<Gamepad>/buttonSouth", "", "", false},
        {"HoverBoard", "<Keyboard>/b", "", "", false},
        {"HoverBoard", "<Gamepad>/buttonNorth", "", "", false},
        {"SendPets", "<Gamepad>/buttonEast", "", "", false},
    };
    const auto bindings = controls.Player.Get().Bindings();
    // A missing or extra binding stops the test here, before the loop could index past the end of
    // the shorter list.
    ASSERT_EQ(bindings.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The trace counts from 1, so "binding 2" is the row at index 1.
        SCOPED_TRACE("binding " + std::to_string(i + 1));
        EXPECT_EQ(bindings[i].Action, rows[i].action);
        EXPECT_EQ(bindings[i].Path, rows[i].path);
        EXPECT_EQ(bindings[i].Part, rows[i].part);
        EXPECT_EQ(bindings[i].Interactions, rows[i].interactions);
        EXPECT_EQ(bindings[i].IsComposite, rows[i].composite);
    }
    // Indexes 1 and 17 are the two composite rows, the 2DVector and the 1DAxis. They have display
    // names apart from their paths.
    EXPECT_EQ(bindings[1].Name, "WASD");
    EXPECT_EQ(bindings[17].Name, "1D Axis");
}

TEST_F(GameControlsTest, SpacePerformsBothJumpAndFlyInMapOrder) {
    std::vector<std::string> order;
    // Both handlers write to one list, so it records the order between the actions as well as the
    // number of calls.
    controls.Player.Jump().Performed.Add([&](const CallbackContext&) { order.push_back("Jump"); });
    controls.Player.Fly().Performed.Add([&](const CallbackContext&) { order.push_back("Fly"); });
    int flyCanceled = 0;
    controls.Player.Fly().Canceled.Add([&](const CallbackContext&) { ++flyCanceled; });

    system.Keyboard().SetKey("space", true);
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"Jump", "Fly"}));
    // The key is still down here, so the value must persist after the frame in which the action
    // was performed.
    EXPECT_GE(controls.Player.Fly().ReadValue<float>(), 0.1f) << "balloon lift reads the held value";
    system.Keyboard().SetKey("space", false);
    Frame();
    EXPECT_EQ(flyCanceled, 1);
    EXPECT_FLOAT_EQ(controls.Player.Fly().ReadValue<float>(), 0);
}

// One control and one action it must reach. A path may occur more than once: the pad's south
// button is listed for Jump and again for Fly.
struct ButtonPathCase {
    const char* path;
    const char* action;
};

class GameControlsButtonTest : public GameControlsTest,
                               public ::testing::WithParamInterface<ButtonPathCase> {};

// The on-screen jump, hit and hoverboard buttons emit gamepad paths; keys and pads reach the
// same actions.
TEST_P(GameControlsButtonTest, PathPerformsAction) {
    InputAction* action = controls.asset->FindAction(GetParam().action);
    // The pointer is used on the next lines, so an unknown action name has to end the test here.
    ASSERT_NE(action, nullptr);
    int performed = 0;
    action->Performed.Add([&](const CallbackContext&) { ++performed; });
    ASSERT_TRUE(system.SetControl(GetParam().path, 1.0f));
    Frame();
    EXPECT_EQ(performed, 1);
    // Nothing has released the control, so the action must still read as pressed after it was
    // performed.
    EXPECT_TRUE(action->IsPressed());
}

INSTANTIATE_TEST_SUITE_P(Paths, GameControlsButtonTest,
                         ::testing::Values(ButtonPathCase{"<Gamepad>/buttonSouth", "Jump"},
                                           ButtonPathCase{"<Gamepad>/buttonSouth", "Fly"},
                                           ButtonPathCase{"<Gamepad>/buttonWest", "Hit"},
                                           ButtonPathCase{"<Keyboard>/leftCtrl", "Hit"},
                                           ButtonPathCase{"<Keyboard>/space", "Jump"},
                                           ButtonPathCase{"<Keyboard>/b", "HoverBoard"},
                                           ButtonPathCase{"<Gamepad>/buttonNorth", "HoverBoard"},
                                           ButtonPathCase{"<Gamepad>/buttonEast", "SendPets"}),
                         [](const auto& info) {
                             // Both fields go into the test name because neither is unique alone:
                             // buttonSouth appears with two actions and Hit with two paths.
                             // GoogleTest needs distinct names within a suite.
                             return tk_test::ParamNames(info.param.path, info.param.action);
                         });

TEST_F(GameControlsTest, ScrollDownIsPositive) {
    std::vector<float> performed;
    controls.Player.Scroll().Performed.Add(
        [&](const CallbackContext& ctx) { performed.push_back(ctx.ReadValue<float>()); });
    // One wheel notch toward the player (down) zooms out, one away zooms in.
    system.Mouse().AddScroll({0, -120});
    Frame();
    // A frame without scrolling separates the two notches. The list below has only two entries, so
    // this frame must not perform the action.
    Frame();
    system.Mouse().AddScroll({0, 120});
    Frame();
    EXPECT_EQ(performed, (std::vector<float>{120, -120}));
}

TEST_F(GameControlsTest, WasdDiagonalsHaveLengthOne) {
    const char* pairs[][2] = {{"w", "d"}, {"w", "a"}, {"s", "d"}, {"s", "a"}};
    for (auto& pair : pairs) {
        system.Keyboard().SetKey(pair[0], true);
        system.Keyboard().SetKey(pair[1], true);
        Frame();
        // Two keys held together would give (1, 1) with a length of about 1.41. The composite has
        // to scale that to about 0.71 on each axis, so that walking diagonally is no faster.
        EXPECT_NEAR(glm::length(controls.Player.Move().ReadValue<Vec2>()), 1.0f, 1e-6f) << pair[0] << pair[1];
        system.Keyboard().SetKey(pair[0], false);
        system.Keyboard().SetKey(pair[1], false);
        // Both keys are released and processed before the next pair, or a leftover key would
        // change its direction.
        Frame();
        EXPECT_EQ(controls.Player.Move().ReadValue<Vec2>(), Vec2(0, 0));
    }
}

TEST_F(GameControlsTest, OnScreenStickDrivesMove) {
    // This vector already has length 1, and the exact comparison below requires it to pass through
    // unchanged.
    system.SetControl("<Gamepad>/leftStick", Vec2(0.6f, 0.8f));
    Frame();
    EXPECT_EQ(controls.Player.Move().ReadValue<Vec2>(), Vec2(0.6f, 0.8f));
}

TEST_F(GameControlsTest, TwoFingersDriveThePinchActions) {
    std::vector<std::string> calls;
    controls.Player.Click().Performed.Add(
        [&](const CallbackContext&) { calls.push_back("Click performed"); });
    // Clicks and cancels of both fingers go into one list, so the test fixes how they interleave.
    controls.Player.Click().Canceled.Add([&](const CallbackContext&) { calls.push_back("Click canceled"); });
    controls.Player.SecondaryClick().Performed.Add(
        [&](const CallbackContext&) { calls.push_back("SecondaryClick performed"); });
    controls.Player.SecondaryClick().Canceled.Add(
        [&](const CallbackContext&) { calls.push_back("SecondaryClick canceled"); });
    auto& screen = system.AddTouchscreen();
    // The first finger down fills touch0, which feeds Position and Click; the second fills touch1,
    // which feeds the secondary actions. The finger ids 1 and 2 are not the slot numbers.
    screen.BeginTouch(1, {100, 100});
    Frame();
    screen.BeginTouch(2, {200, 300});
    Frame();
    EXPECT_EQ(controls.Player.Position().ReadValue<Vec2>(), Vec2(100, 100));
    EXPECT_EQ(controls.Player.SecondaryPosition().ReadValue<Vec2>(), Vec2(200, 300));
    // The second finger lifts first, so its cancel must come while the first is still down. The
    // expected calls are therefore nested, with the secondary pair inside the primary one.
    screen.EndTouch(2, {200, 300});
    Frame();
    screen.EndTouch(1, {100, 100});
    Frame();
    // The touch binding of Click has no Tap interaction, unlike the mouse one, so it performs when
    // the finger lands and does not wait for the release.
    EXPECT_EQ(calls, (std::vector<std::string>{"Click performed", "SecondaryClick performed",
                                               "SecondaryClick canceled", "Click canceled"}));
}

TEST_F(GameControlsTest, MouseClickIsATap) {
    int performed = 0, canceled = 0;
    controls.Player.Click().Performed.Add([&](const CallbackContext&) { ++performed; });
    controls.Player.Click().Canceled.Add([&](const CallbackContext&) { ++canceled; });
    system.Mouse().SetButton(platform::input::MouseButton::Left, true);
    // The times are passed directly instead of through Frame(), because the length of the press
    // decides the result.
    system.Update(1.0);
    system.Mouse().SetButton(platform::input::MouseButton::Left, false);
    // The button was down for 0.15 s, short enough for a tap, which is performed once the release
    // is seen.
    system.Update(1.15);
    EXPECT_EQ(performed, 1);
    system.Mouse().SetButton(platform::input::MouseButton::Left, true);
    system.Update(2.0);
    // The second press is still held after 0.25 s. It gives no further tap, and the two presses
    // together produce exactly one cancel.
    system.Update(2.25);
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(canceled, 1);
}

TEST_F(GameControlsTest, DisposeDestroysTheAsset) {
    int jumps = 0;
    // The handler is added before the disposal, so it would be called if the old action were still
    // listening.
    controls.Player.Jump().Performed.Add([&](const CallbackContext&) { ++jumps; });
    controls.Dispose();
    EXPECT_EQ(controls.asset, nullptr);
    // Looping over disposed controls must visit nothing, even though the asset pointer is now
    // null.
    EXPECT_EQ(controls.begin(), controls.end());
    // The input system outlives the asset and is still updated, so this press would reach any
    // binding left behind in it. The fixture destroys the controls afterwards, so their destructor
    // also runs on an already disposed object.
    system.Keyboard().SetKey("space", true);
    Frame();
    EXPECT_EQ(jumps, 0) << "a disposed map's actions are gone, and nothing of them runs";
}

}  // namespace
