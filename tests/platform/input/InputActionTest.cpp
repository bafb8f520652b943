/*
 * Drives input actions end to end: tests write control values into an InputSystem, run an update,
 * and compare the callbacks and polled state of the actions bound to those controls. The fixture
 * owns the system, one map and a clock, and a Recorder turns callbacks into short strings that can
 * be compared as a list. Most tests add actions and bindings, attach a Recorder, enable the map,
 * write input and then step the time. Writes are queued, so their effect is checked after the
 * update that follows them. Two parameterised suites reuse the fixture for tap timing and for key
 * combinations of a 2D composite.
 */
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::input {
namespace {

// Records every callback of an action as "started 1", "performed 0.5,0.5", "canceled 0".
struct Recorder {
    // The handlers added here hold a pointer to this Recorder, so it must stay at one address and
    // outlive any callback the action can still make. Pass vector as true for actions that carry a
    // Vec2, since it decides which type is read from the context.
    explicit Recorder(InputAction& action, bool vector = false) {
        auto record = [this, vector](const char* what) {
            // Captures by value because this handler outlives the call that builds it. Keeping the
            // bare pointer what is enough, as the callers pass string literals.
            return [this, vector, what](const CallbackContext& ctx) {
                std::string value;
                if (vector) {
                    const Vec2 v = ctx.ReadValue<Vec2>();
                    // The g format drops trailing zeros, so 1.0f is recorded as "1" and (0.5, 0)
                    // as "0.5,0", which keeps the expected lists short.
                    value = fmt::format("{:g},{:g}", v.x, v.y);
                } else {
                    value = fmt::format("{:g}", ctx.ReadValue<float>());
                }
                calls.push_back(std::string(what) + " " + value);
            };
        };
        action.Started.Add(record("started"));
        action.Performed.Add(record("performed"));
        action.Canceled.Add(record("canceled"));
    }
    // Hands over the calls so far and leaves the list empty, so the next check sees only what
    // happened after this one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class InputActionTest : public ::testing::Test {
protected:
    // The button tests pass false for initialCheck, while the value tests mostly rely on the
    // default of true.
    InputAction& Add(const char* name, InputActionType type, ControlType expected, bool initialCheck = true) {
        return *map.AddAction(name, type, expected, initialCheck);
    }
    // Moves the clock before the update, so each update gets a later time than the one before.
    // Tests that need exact times call system.Update themselves and do not mix that with Frame.
    void Frame() {
        time += 1.0 / 60;
        system.Update(time);
    }

    // Must be declared before map, which is built from it; members are destroyed in reverse order,
    // so the map also goes first.
    InputSystem system;
    InputActionMap map{system, "Test"};
    double time = 1.0;
};

TEST_F(InputActionTest, ButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    InputAction& jump = Add("Jump", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(jump.AddBinding("<Keyboard>/space"));
    Recorder rec(jump);
    map.Enable();

    system.Keyboard().SetKey("space", true);
    EXPECT_TRUE(rec.calls.empty()) << "writes wait for the next update";
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"started 1", "performed 1"}));
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_TRUE(jump.WasPerformedThisFrame());
    EXPECT_TRUE(jump.triggered());
    EXPECT_FLOAT_EQ(jump.ReadValue<float>(), 1);

    // A frame with no new write: the held button stays pressed but must not perform again, and the
    // per-frame flag drops back to false.
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(jump.WasPerformedThisFrame());
    EXPECT_TRUE(jump.IsPressed());

    system.Keyboard().SetKey("space", false);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"canceled 0"}));
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(jump.WasReleasedThisFrame());
    EXPECT_FLOAT_EQ(jump.ReadValue<float>(), 0);
}

TEST_F(InputActionTest, PressAndReleaseWithinOneFrameStillRunAllThreeCallbacks) {
    InputAction& hit = Add("Hit", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(hit.AddBinding("<Mouse>/leftButton"));
    Recorder rec(hit);
    map.Enable();

    // Both writes wait in the queue for one update. The update has to go through them one by one;
    // looking only at the final value of 0 would miss the click altogether.
    system.Mouse().SetButton(MouseButton::Left, true);
    system.Mouse().SetButton(MouseButton::Left, false);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"started 1", "performed 1", "canceled 0"}));
    // The per-frame flag remembers the perform although the button is already up again when the
    // frame ends.
    EXPECT_TRUE(hit.WasPerformedThisFrame());
    EXPECT_FALSE(hit.IsPressed());
}

TEST_F(InputActionTest, ButtonOnAnalogControlStartsBelowAndPerformsPastThePressPoint) {
    InputAction& fire = Add("Fire", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(fire.AddBinding("<Gamepad>/rightTrigger"));
    Recorder rec(fire);
    map.Enable();

    // A trigger at 0.3 is enough to start the action but lies below the press point; 0.6 lies past
    // it, so the perform comes only with the second write.
    system.SetControl("<Gamepad>/rightTrigger", 0.3f);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"started 0.3"}));
    system.SetControl("<Gamepad>/rightTrigger", 0.6f);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"performed 0.6"}));
    // Between release and press point it stays performed.
    system.SetControl("<Gamepad>/rightTrigger", 0.4f);
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    system.SetControl("<Gamepad>/rightTrigger", 0.0f);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"canceled 0"}));
}

TEST_F(InputActionTest, ValuePerformsOnEveryChangeAndCancelsAtZero) {
    InputAction& move = Add("Move", InputActionType::Value, ControlType::Vector2);
    ASSERT_TRUE(move.AddBinding("<Gamepad>/leftStick"));
    Recorder rec(move, true);
    map.Enable();
    // Lets the initial state check run while the stick is at rest. Callbacks from this frame would
    // show up in the first Take below, so that check also proves it is silent.
    Frame();

    system.SetControl("<Gamepad>/leftStick", Vec2(0.5f, 0));
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"started 0.5,0", "performed 0.5,0"}));
    // After performing, a value action rests in Started rather than Performed, and every further
    // change performs again until the value returns to zero.
    EXPECT_EQ(move.phase(), InputActionPhase::Started);

    system.SetControl("<Gamepad>/leftStick", Vec2(0.5f, 0));
    Frame();
    EXPECT_TRUE(rec.calls.empty()) << "an unchanged value does not perform";

    // The new direction performs without another start, because the action has not been back to
    // zero in between.
    system.SetControl("<Gamepad>/leftStick", Vec2(0, -1));
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"performed 0,-1"}));
    EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, -1));

    system.SetControl("<Gamepad>/leftStick", Vec2(0, 0));
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"canceled 0,0"}));
    EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, 0));
    EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
}

TEST_F(InputActionTest, InitialStateCheckSeesControlsAlreadyActuatedWhenEnabled) {
    InputAction& checked = Add("Checked", InputActionType::Value, ControlType::Vector2, true);
    InputAction& unchecked = Add("Unchecked", InputActionType::Value, ControlType::Vector2, false);
    InputAction& button = Add("Button", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(checked.AddBinding("<Gamepad>/leftStick"));
    ASSERT_TRUE(unchecked.AddBinding("<Gamepad>/leftStick"));
    ASSERT_TRUE(button.AddBinding("<Keyboard>/space"));
    system.Gamepad();
    system.SetControl("<Gamepad>/leftStick", Vec2(0, 1));
    system.Keyboard().SetKey("space", true);
    // Makes the stick and key writes current state before the map is enabled, so later callbacks
    // can only come from enabling, not from the writes themselves.
    Frame();

    Recorder checkedRec(checked, true), uncheckedRec(unchecked, true), buttonRec(button);
    map.Enable();
    EXPECT_TRUE(checkedRec.calls.empty()) << "the check runs in the next update, not inside Enable";
    Frame();
    EXPECT_EQ(checkedRec.Take(), (Calls{"started 0,1", "performed 0,1"}));
    // The stick is tilted for this action as well, but without the initial check a value that was
    // set before enabling stays unnoticed. The same holds for the button and its held key.
    EXPECT_TRUE(uncheckedRec.calls.empty());
    EXPECT_TRUE(buttonRec.calls.empty());

    // Without the check an action only notices the next change of its controls.
    system.SetControl("<Gamepad>/leftStick", Vec2(1, 0));
    Frame();
    EXPECT_EQ(uncheckedRec.Take(), (Calls{"started 1,0", "performed 1,0"}));
}

TEST_F(InputActionTest, DisablingCancelsAnActionInProgressAndStopsCallbacks) {
    InputAction& jump = Add("Jump", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(jump.AddBinding("<Keyboard>/space"));
    Recorder rec(jump);
    map.Enable();
    system.Keyboard().SetKey("space", true);
    Frame();
    // Throws away the start and perform, so the next Take shows only what Disable causes.
    rec.Take();

    map.Disable();
    // The cancel comes from inside Disable, with no update in between, and reports 0 although the
    // key is still held.
    EXPECT_EQ(rec.Take(), (Calls{"canceled 0"}));
    EXPECT_EQ(jump.phase(), InputActionPhase::Disabled);
    // Releasing and pressing again gives a real change to react to, so the silence afterwards
    // comes from the action being disabled.
    system.Keyboard().SetKey("space", false);
    system.Keyboard().SetKey("space", true);
    Frame();
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(InputActionTest, HandlerMayDisableOrDestroyOtherActionsBoundToTheSameControl) {
    InputAction& first = Add("First", InputActionType::Button, ControlType::Button, false);
    InputAction& second = Add("Second", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(first.AddBinding("<Keyboard>/space"));
    ASSERT_TRUE(second.AddBinding("<Keyboard>/space"));
    map.Enable();
    Recorder rec(second);
    // Runs while the press of space is still being handed to the bound actions. The second action
    // is disabled before its turn, so it gets no start, and no cancel either because it was never
    // in progress.
    first.Performed.Add([&](const CallbackContext&) { second.Disable(); });

    system.Keyboard().SetKey("space", true);
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(first.IsPressed());
}

TEST_F(InputActionTest, HandlerMayDestroyAnotherAssetWhoseActionsWaitForTheSameWrite) {
    // Two separate assets bind the same key, so one write concerns actions of both.
    auto own = InputActionAsset::FromJson(system, R"({"name":"Own","maps":[{"name":"P",
        "actions":[{"name":"Jump","type":"Button"}],"bindings":[{"action":"Jump","path":"<Keyboard>/space"}]}]})");
    auto other = InputActionAsset::FromJson(system, R"({"name":"Other","maps":[{"name":"P",
        "actions":[{"name":"Fly","type":"Button"}],"bindings":[{"action":"Fly","path":"<Keyboard>/space"}]}]})");
    own->Enable();
    other->Enable();
    // Destroys the other asset in the middle of handling the press, with a release of the same key
    // still queued. The update must not touch the destroyed actions for either write.
    own->FindAction("Jump")->Started.Add([&](const CallbackContext&) { other.reset(); });
    system.Keyboard().SetKey("space", true);
    system.Keyboard().SetKey("space", false);
    Frame();
    // Shows that the handler really ran; the next check shows that the action that did the
    // destroying still went on from its start to its perform.
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(own->FindAction("Jump")->WasPerformedThisFrame());
}

// Tap: performed on a release within 0.2 s, canceled once held past it.
struct TapCase {
    const char* name;
    // Time from the update that handles the press to the one that handles the release.
    double holdSeconds;
    // The complete list of callbacks expected, in order.
    Calls calls;
};

class TapTest : public InputActionTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, ReleaseTimeDecides) {
    InputAction& click = Add("Click", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(click.AddBinding("<Mouse>/leftButton", "Tap"));
    Recorder rec(click);
    map.Enable();

    system.Mouse().SetButton(MouseButton::Left, true);
    // Handles the press at 10.0, which is the moment the hold is measured from.
    system.Update(10.0);
    // Frames while held, then the release.
    for (double t = 10.05; t < 10.0 + GetParam().holdSeconds - 1e-9; t += 0.05) system.Update(t);
    system.Mouse().SetButton(MouseButton::Left, false);
    // With a hold of 0.15 the loop updates at 10.05 and 10.10 and the release lands at 10.15, a
    // tap. With 0.25 the last held update is at about 10.20, and the cancel comes with the release
    // at 10.25, so it carries 0. The small margin in the loop condition keeps rounding from adding
    // a held update at the release time itself.
    system.Update(10.0 + GetParam().holdSeconds);
    EXPECT_EQ(rec.Take(), GetParam().calls);
    EXPECT_EQ(click.phase(), InputActionPhase::Waiting);
}

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const TapCase& param, std::ostream* os) {
    *os << param.name;
}

// A tap performs on release, so its perform carries 0 and not 1. NextFrame releases at the same
// time as the press, and no elapsed time at all still counts as a tap. The lambda supplies the
// test name suffixes, which must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Holds, TapTest,
                         ::testing::Values(TapCase{"QuickRelease", 0.15, {"started 1", "performed 0"}},
                                           TapCase{"NextFrame", 0.0, {"started 1", "performed 0"}},
                                           TapCase{"Hold", 0.25, {"started 1", "canceled 0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputActionTest, TapCancelsWhileStillHeldOnceTheDurationHasPassed) {
    InputAction& click = Add("Click", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(click.AddBinding("<Mouse>/leftButton", "Tap"));
    Recorder rec(click);
    map.Enable();
    system.Mouse().SetButton(MouseButton::Left, true);
    system.Update(1.0);
    system.Update(1.1);
    EXPECT_EQ(rec.Take(), (Calls{"started 1"}));
    // No write is queued here, so the update itself has to notice that 0.25 s have passed. The
    // cancel carries 1 because the button is still down, unlike the Hold case above, where it
    // comes with the release.
    system.Update(1.25);
    EXPECT_EQ(rec.Take(), (Calls{"canceled 1"}));
    // IsPressed follows the button and not the tap, so it stays true after the cancel.
    EXPECT_TRUE(click.IsPressed());
    system.Mouse().SetButton(MouseButton::Left, false);
    system.Update(1.3);
    EXPECT_TRUE(rec.calls.empty()) << "a release after the cancel is not a tap";
}

TEST_F(InputActionTest, TapDurationCanBeConfigured) {
    InputAction& click = Add("Click", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(click.AddBinding("<Mouse>/leftButton", "Tap(duration=0.5)"));
    Recorder rec(click);
    map.Enable();
    system.Mouse().SetButton(MouseButton::Left, true);
    system.Update(1.0);
    // At 0.3 s the default limit of 0.2 s would already have canceled; with 0.5 configured the
    // release at 0.4 s still performs.
    system.Update(1.3);
    system.Mouse().SetButton(MouseButton::Left, false);
    system.Update(1.4);
    EXPECT_EQ(rec.Take(), (Calls{"started 1", "performed 0"}));
}

// Keys held down together and the vector the composite should produce from them.
struct WasdCase {
    const char* name;
    std::vector<const char*> keys;
    Vec2 expected;
};

class WasdTest : public InputActionTest, public ::testing::WithParamInterface<WasdCase> {};

TEST_P(WasdTest, DigitalNormalisedVector) {
    InputAction& move = Add("Move", InputActionType::Value, ControlType::Vector2);
    // The part calls do not say which composite they mean, so the parts are added right after the
    // one they belong to.
    ASSERT_TRUE(move.AddCompositeBinding("2DVector", "WASD"));
    ASSERT_TRUE(move.AddCompositePart("up", "<Keyboard>/w"));
    ASSERT_TRUE(move.AddCompositePart("down", "<Keyboard>/s"));
    ASSERT_TRUE(move.AddCompositePart("left", "<Keyboard>/a"));
    ASSERT_TRUE(move.AddCompositePart("right", "<Keyboard>/d"));
    map.Enable();
    for (const char* key : GetParam().keys) system.Keyboard().SetKey(key, true);
    Frame();
    const Vec2 v = move.ReadValue<Vec2>();
    // Compared with a tolerance because the diagonal components are rounded results of a
    // normalisation.
    EXPECT_NEAR(v.x, GetParam().expected.x, 1e-6f);
    EXPECT_NEAR(v.y, GetParam().expected.y, 1e-6f);
}

// One over the square root of two: the components of a unit vector at 45 degrees, so that two keys
// together are no faster than one.
const float diag = 0.70710678f;
[[maybe_unused]] void PrintTo(const WasdCase& param, std::ostream* os) {
    *os << param.name;
}

// Opposite keys cancel out per axis before the vector is normalised. With a, d and w the sum is
// (0, 1), which already has length 1, so up keeps its full strength and is not cut to 0.707.
INSTANTIATE_TEST_SUITE_P(Keys, WasdTest,
                         ::testing::Values(WasdCase{"None", {}, {0, 0}}, WasdCase{"Up", {"w"}, {0, 1}},
                                           WasdCase{"Left", {"a"}, {-1, 0}},
                                           WasdCase{"UpRight", {"w", "d"}, {diag, diag}},
                                           WasdCase{"DownLeft", {"s", "a"}, {-diag, -diag}},
                                           WasdCase{"Opposed", {"w", "s"}, {0, 0}},
                                           WasdCase{"OpposedPlusRight", {"a", "d", "w"}, {0, 1}},
                                           WasdCase{"ThreeKeys", {"w", "s", "d"}, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputActionTest, OpposingKeysCancelTheValueAction) {
    InputAction& move = Add("Move", InputActionType::Value, ControlType::Vector2);
    ASSERT_TRUE(move.AddCompositeBinding("2DVector"));
    ASSERT_TRUE(move.AddCompositePart("up", "<Keyboard>/w"));
    ASSERT_TRUE(move.AddCompositePart("down", "<Keyboard>/s"));
    Recorder rec(move, true);
    map.Enable();
    system.Keyboard().SetKey("w", true);
    Frame();
    // Both keys are now held, but the composite value is (0, 0), and it is the value that decides:
    // the action cancels as if everything had been let go.
    system.Keyboard().SetKey("s", true);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"started 0,1", "performed 0,1", "canceled 0,0"}));
}

TEST_F(InputActionTest, AxisCompositeUsesThePartMagnitudes) {
    InputAction& scroll = Add("Scroll", InputActionType::Value, ControlType::Axis);
    ASSERT_TRUE(scroll.AddCompositeBinding("1DAxis"));
    ASSERT_TRUE(scroll.AddCompositePart("positive", "<Mouse>/scroll/up"));
    ASSERT_TRUE(scroll.AddCompositePart("negative", "<Mouse>/scroll/down"));
    Recorder rec(scroll);
    map.Enable();

    system.Mouse().AddScroll({0, 120});
    Frame();
    // The amount passes through the composite unclamped, so one wheel step reads as 120 and not as
    // 1.
    EXPECT_FLOAT_EQ(scroll.ReadValue<float>(), 120);
    // Scroll is per frame: it falls back to zero and the action cancels.
    Frame();
    EXPECT_FLOAT_EQ(scroll.ReadValue<float>(), 0);
    // Several wheel events in one frame add up.
    system.Mouse().AddScroll({0, -120});
    system.Mouse().AddScroll({0, -120});
    Frame();
    // The down part carries the magnitude 240 and the composite gives it the negative sign.
    EXPECT_FLOAT_EQ(scroll.ReadValue<float>(), -240);
    // The two wheel writes are handled one after the other, each seeing the running sum, so the
    // action performs at -120 and again at -240. The cancel comes from the empty frame in between.
    EXPECT_EQ(rec.Take(), (Calls{"started 120", "performed 120", "canceled 0", "started -120",
                                 "performed -120", "performed -240"}));
}

TEST_F(InputActionTest, MostActuatedBindingDrivesTheAction) {
    InputAction& move = Add("Move", InputActionType::Value, ControlType::Vector2);
    ASSERT_TRUE(move.AddBinding("<Gamepad>/leftStick"));
    ASSERT_TRUE(move.AddCompositeBinding("2DVector"));
    ASSERT_TRUE(move.AddCompositePart("up", "<Keyboard>/w"));
    ASSERT_TRUE(move.AddCompositePart("right", "<Keyboard>/d"));
    Recorder rec(move, true);
    map.Enable();

    system.SetControl("<Gamepad>/leftStick", Vec2(0.3f, 0));
    Frame();
    EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0.3f, 0));
    // A full key press beats the half-tilted stick...
    system.Keyboard().SetKey("w", true);
    Frame();
    // The composite has length 1 against 0.3 for the stick, so its value is taken whole; the two
    // bindings are not added together.
    EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, 1));
    // ...and a stick pushed further than the keys is not overruled by them.
    system.Keyboard().SetKey("w", false);
    // The stick is still at 0.3 when the release of w is handled, so the action falls back to it
    // and never passes through zero.
    system.SetControl("<Gamepad>/leftStick", Vec2(0, -0.9f));
    Frame();
    EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, -0.9f));
    // The key goes down before the stick returns to zero. In the opposite order both bindings
    // would be at zero for a moment, and the action would cancel and start again.
    system.Keyboard().SetKey("d", true);
    system.SetControl("<Gamepad>/leftStick", Vec2(0, 0));
    Frame();
    EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(1, 0)) << "when the stick lets go the keys take over";
    EXPECT_EQ(move.phase(), InputActionPhase::Started);
    system.Keyboard().SetKey("d", false);
    Frame();
    EXPECT_EQ(rec.calls.back(), "canceled 0,0");
    // The recorder is never emptied in this test, so the count covers all the switches above as
    // well as the final release.
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "canceled 0,0"), 1)
        << "switching between bindings does not cancel";
}

TEST_F(InputActionTest, ButtonWithTwoBindingsStaysPressedUntilBothRelease) {
    InputAction& jump = Add("Jump", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(jump.AddBinding("<Keyboard>/space"));
    ASSERT_TRUE(jump.AddBinding("<Gamepad>/buttonSouth"));
    Recorder rec(jump);
    map.Enable();
    system.Keyboard().SetKey("space", true);
    system.SetControl("<Gamepad>/buttonSouth", 1.0f);
    // By now the gamepad button is held too, so letting go of the key changes nothing: the second
    // press did not perform again and this release does not cancel.
    system.Keyboard().SetKey("space", false);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"started 1", "performed 1"}));
    system.SetControl("<Gamepad>/buttonSouth", 0.0f);
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"canceled 0"}));
}

TEST_F(InputActionTest, ContextCarriesActionPhaseAndUpdateTime) {
    InputAction& jump = Add("Jump", InputActionType::Button, ControlType::Button, false);
    ASSERT_TRUE(jump.AddBinding("<Keyboard>/space"));
    map.Enable();
    std::vector<CallbackContext> seen;
    jump.Performed.Add([&](const CallbackContext& ctx) {
        // Copies the context so that it can be examined after the update has returned.
        seen.push_back(ctx);
        // The action already reports the new phase while its handlers run.
        EXPECT_EQ(ctx.action().phase(), InputActionPhase::Performed);
    });
    system.Keyboard().SetKey("space", true);
    system.Update(42.5);
    // Stops the test here if no callback came, since the lines below index the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(&seen[0].action(), &jump);
    EXPECT_TRUE(seen[0].performed());
    EXPECT_DOUBLE_EQ(seen[0].Time, 42.5);
    ASSERT_NE(seen[0].Control, nullptr);
    // The control in the context is the one whose write triggered the callback, not just any bound
    // control.
    EXPECT_EQ(seen[0].Control->Path(), "<Keyboard>/space");
}

}  // namespace
}  // namespace platform::input
