/*
 * Checks which controls the game screen shows as the player moves between touch, keyboard, mouse
 * and gamepad. The fixture builds the real HUD in a running engine and feeds simulated devices,
 * then reads the control set's kind, the opacity of the controls and hints, and a count of jump
 * presses. Device changes take effect only as frames run, so the helpers run frames after each
 * change. A stored setting can override the choice, and it outlives a single test unless it is
 * deleted.
 */
#include <gtest/gtest.h>

#include "Content.h"
#include "character/ActionButton.h"
#include "character/JoystickMovement.h"
#include "hud/ControlSet.h"
#include "hud/Hud.h"
#include "platform/app/AppShell.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace tk_test {
namespace {

using platform::Vec2;

// The game screen's controls on a desktop that also has a touchscreen, driven by real devices.
class ControlSetTest : public ::testing::Test {
protected:
    static constexpr Vec2 ScreenSize{1280, 720};

    // The screen and canvas get the same size before the HUD is built, so the rectangles read
    // later are in the same coordinates as touches and clicks.
    ControlSetTest() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        platform::Screen::SetSize(ScreenSize);
        platform::Canvas::SetScreenSize(ScreenSize);
        hud = content::BuildHud(runtime.GetEngine().ActiveScene());
        hud.jump->OnPressed.Add([this] { ++jumps; });
        runtime.RunFrames(3);
    }
    // Settings are reached through static calls and not held by the fixture, so a forced value
    // left by one test would change the next, even after a failed check.
    ~ControlSetTest() override { platform::Settings::DeleteKey(ControlSet::TouchControlsSettingKey); }

    platform::input::InputSystem& Input() { return runtime.Input(); }
    // Hidden controls are judged by opacity and not by being inactive, because they go on working
    // while unseen.
    float Alpha(platform::SceneObject& o) { return platform::CanvasGroup::StateOf(o).Alpha; }
    // True only when all four controls show; a single hidden one makes it false.
    bool TouchControlsVisible() {
        return Alpha(hud.jump->Object()) > 0 && Alpha(hud.hit->Object()) > 0 &&
               Alpha(hud.stick->Object()) > 0 && Alpha(hud.hoverBoard->Object()) > 0;
    }
    bool KeyHintsVisible() { return Alpha(*runtime.GetEngine().Find("Hud/KeyHints")) > 0; }
    bool PadHintsVisible() { return Alpha(*runtime.GetEngine().Find("Hud/PadHints")) > 0; }
    Vec2 CenterOf(platform::SceneObject& o) {
        return o.GetComponent<platform::RectTransform>()->ScreenRect().Center();
    }
    // Adds the touchscreen on first use, so a test starts without one and later touches share the
    // same device.
    void Touch(Vec2 at, int id) {
        auto& screen = Input().Touchscreen() ? *Input().Touchscreen() : Input().AddTouchscreen();
        screen.BeginTouch(id, at);
        runtime.RunFrames(2);
        screen.EndTouch(id, at);
        runtime.RunFrames(2);
    }
    // The press and the release each get a frame of their own.
    void Key(const char* key) {
        Input().Keyboard().SetKey(key, true);
        runtime.RunFrames(1);
        Input().Keyboard().SetKey(key, false);
        runtime.RunFrames(1);
    }

    platform::Runtime runtime;
    content::HudParts hud;
    int jumps = 0;
};

TEST_F(ControlSetTest, TouchControlsHideAfterAKeyPressAndReturnOnATouch) {
    ASSERT_NE(hud.controlSet, nullptr);
    // A desktop start: key hints, no stick or buttons over the world.
    EXPECT_EQ(hud.controlSet->Kind(), ControlSetKind::Keyboard);
    EXPECT_FALSE(TouchControlsVisible());
    EXPECT_TRUE(KeyHintsVisible());

    // The finger that brings the controls back presses the button it lands on.
    Touch(CenterOf(hud.jump->Object()), 1);
    EXPECT_EQ(hud.controlSet->Kind(), ControlSetKind::Touch);
    EXPECT_TRUE(TouchControlsVisible());
    EXPECT_FALSE(KeyHintsVisible());
    EXPECT_EQ(jumps, 1);

    Key("w");
    EXPECT_EQ(hud.controlSet->Kind(), ControlSetKind::Keyboard);
    EXPECT_FALSE(TouchControlsVisible());
    EXPECT_TRUE(KeyHintsVisible());
    // Hidden is not off: the keyboard's presses still reach the buttons' actions.
    Key("space");
    EXPECT_EQ(jumps, 2);

    // This spot near the middle is off the jump button: the click test below touches it first and
    // still counts one jump.
    Touch({640, 400}, 2);
    EXPECT_TRUE(TouchControlsVisible());

    Input().AddGamepad().SetButton("buttonEast", true);
    runtime.RunFrames(1);
    EXPECT_EQ(hud.controlSet->Kind(), ControlSetKind::Gamepad);
    EXPECT_FALSE(TouchControlsVisible());
    EXPECT_TRUE(PadHintsVisible());
    EXPECT_FALSE(KeyHintsVisible());
}

TEST_F(ControlSetTest, HiddenControlsLetTapsThroughToTheWorld) {
    Key("w");
    // A click where the hidden Jump sits goes past it (a touch would show the controls first).
    const Vec2 jump = CenterOf(hud.jump->Object());
    Input().Mouse().SetPosition(jump);
    Input().Mouse().SetButton(platform::input::MouseButton::Left, true);
    // Press and release come before any frame runs, so the whole click is handled while the
    // controls are still hidden.
    Input().Mouse().SetButton(platform::input::MouseButton::Left, false);
    runtime.RunFrames(2);
    EXPECT_EQ(jumps, 0);
}

TEST_F(ControlSetTest, AClickOnAShownOnScreenButtonPressesItAndKeepsTheControls) {
    Touch({640, 400}, 1);
    ASSERT_TRUE(TouchControlsVisible());
    const Vec2 jump = CenterOf(hud.jump->Object());
    // A small mouse movement before the click; it must not send the touch controls away, as the
    // last check confirms.
    Input().Mouse().AddDelta({4, 0});
    Input().Mouse().SetPosition(jump);
    Input().Mouse().SetButton(platform::input::MouseButton::Left, true);
    runtime.RunFrames(3);
    Input().Mouse().SetButton(platform::input::MouseButton::Left, false);
    runtime.RunFrames(2);
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(TouchControlsVisible());
}

TEST_F(ControlSetTest, ASettingForcesTheTouchControlsOnOrOff) {
    struct Case {
        int setting;
        bool touched;
        bool shown;
    };
    // The first two cases set the setting against the input: 1 shows the controls after a key, and
    // 0 hides them after a touch. In the third both agree.
    const Case cases[] = {{1, false, true}, {0, true, false}, {1, true, true}};
    for (const Case& c : cases) {
        platform::Settings::SetInt(ControlSet::TouchControlsSettingKey, c.setting);
        // The stored value is applied before any input is sent, so the key or touch that follows
        // meets the new rule.
        platform::AppShell::Current()->ApplySettings();
        if (c.touched)
            Touch({640, 400}, 3);
        else
            Key("w");
        EXPECT_EQ(TouchControlsVisible(), c.shown)
            << "setting " << c.setting << (c.touched ? " after a touch" : " after a key");
        EXPECT_EQ(hud.controlSet->Forced(), c.setting);
    }
    platform::Settings::DeleteKey(ControlSet::TouchControlsSettingKey);
    platform::AppShell::Current()->ApplySettings();
    // With the key gone, -1 stands for no forcing, and a touch decides again.
    EXPECT_EQ(hud.controlSet->Forced(), -1);
    Touch({640, 400}, 4);
    EXPECT_TRUE(TouchControlsVisible());
}

}  // namespace
}  // namespace tk_test
