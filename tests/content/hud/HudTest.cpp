/*
 * Runs the real HUD over a small world and checks where its controls sit, what touches on them do,
 * and that those touches don't also reach a tap target behind them. The fixture counts target
 * activations and the presses of three buttons, so a test can tell who received a touch. Touch
 * positions are read from the laid-out rectangles and not written as numbers, so they follow the
 * layout. Frames must run between touch changes for the HUD to see them.
 */
#include <gtest/gtest.h>

#include "Content.h"
#include "character/ActionButton.h"
#include "character/ButtonControls.h"
#include "character/InputLock.h"
#include "character/InputLockObject.h"
#include "character/JoystickMovement.h"
#include "character/RaycastInteractionTarget.h"
#include "hud/Hud.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace tk_test {
namespace {

using platform::Vec2;

// The HUD over a world with a tap target straight ahead of the camera, driven by real touches.
class HudTest : public ::testing::Test {
protected:
    static constexpr Vec2 ScreenSize{1280, 720};

    // The sizes are set before the HUD is built, and the five frames at the end let the layout
    // settle before a test reads a rectangle. The crate spans -2 to 2 on each axis, straight ahead
    // of the camera, so a tap on the middle of the screen reaches it.
    HudTest() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        platform::Screen::SetSize(ScreenSize);
        platform::Canvas::SetScreenSize(ScreenSize);
        auto& scene = runtime.GetEngine().ActiveScene();
        auto& camera = scene.CreateObject("Main Camera");
        camera.SetTag(platform::Camera::MainCameraTag);
        camera.Node().SetPosition({0, 0, -10});
        camera.AddComponent<platform::Camera>();
        auto& box = scene.CreateObject("Crate");
        box.AddComponent<platform::BoxCollider>().SetSize({4, 4, 4});
        box.AddComponent<RaycastInteractionTarget>().OnActivated.Add([this] { ++activations; });

        hud = content::BuildHud(scene);
        hud.jump->OnPressed.Add([this] { ++jumps; });
        hud.hit->OnPressed.Add([this] { ++hits; });
        hud.hoverBoard->OnPressed.Add([this] { ++boards; });
        touchscreen = &runtime.Input().AddTouchscreen();
        runtime.RunFrames(5);
    }

    static Vec2 CenterOf(platform::SceneObject& o) {
        return o.GetComponent<platform::RectTransform>()->ScreenRect().Center();
    }
    // The finger is down for one tick of 1/60 s, which makes this a short tap and not a hold; two
    // more frames then handle the lift.
    void Tap(Vec2 at, int id = 1) {
        touchscreen->BeginTouch(id, at);
        runtime.Tick(1.0f / 60);
        touchscreen->EndTouch(id, at);
        runtime.RunFrames(2);
    }

    platform::Runtime runtime;
    content::HudParts hud;
    platform::input::Touchscreen* touchscreen = nullptr;
    int activations = 0, jumps = 0, hits = 0, boards = 0;
};

TEST_F(HudTest, ControlsSitInTheirCornersAndTheBlockerStartsHidden) {
    const Vec2 stick = CenterOf(*hud.stickKnob), jump = CenterOf(hud.jump->Object()),
               hit = CenterOf(hud.hit->Object());
    // The stick must lie left of about 427 and jump right of about 853, both below 360, as y grows
    // upward here.
    EXPECT_LT(stick.x, ScreenSize.x / 3);
    EXPECT_LT(stick.y, ScreenSize.y / 2);
    EXPECT_GT(jump.x, ScreenSize.x * 2 / 3);
    EXPECT_LT(jump.y, ScreenSize.y / 2);
    EXPECT_LT(hit.x, jump.x);
    // The hoverboard toggle sits above the jump button, apart from the thumb's usual path.
    const platform::UiRect board =
        hud.hoverBoard->Object().GetComponent<platform::RectTransform>()->ScreenRect();
    const platform::UiRect jumpRect =
        hud.jump->Object().GetComponent<platform::RectTransform>()->ScreenRect();
    EXPECT_GT(board.Center().x, ScreenSize.x * 2 / 3);
    // Compares the toggle's lower edge with the jump button's upper edge, so the two can't
    // overlap.
    EXPECT_GT(board.Y, jumpRect.YMax());
    EXPECT_FALSE(hud.blocker->Object().ActiveSelf());
    // A second event system could handle the same touch twice, so there must be exactly one.
    EXPECT_EQ(runtime.GetEngine().FindComponents<platform::UiEventSystem>().size(), 1u);
}

TEST_F(HudTest, TappingAButtonPressesItAndDoesNotReachTheWorld) {
    Tap(CenterOf(hud.jump->Object()));
    Tap(CenterOf(hud.hit->Object()), 2);
    Tap(CenterOf(hud.hoverBoard->Object()), 4);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(activations, 0);

    // Leaves a pause after the button taps, so the tap on the world stands apart from them.
    runtime.RunFrames(4);
    // Shows that the target can be reached, so the zero above came from the buttons keeping their
    // taps.
    Tap(ScreenSize * 0.5f, 3);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(jumps, 1);
}

TEST_F(HudTest, HeldJumpButtonShrinksAndSpringsBack) {
    auto& node = hud.jump->Object().Node();
    touchscreen->BeginTouch(1, CenterOf(hud.jump->Object()));
    // The scale moves over time, so half a second passes before it is compared with 0.85; the way
    // back gets a full second.
    runtime.RunFrames(30);
    EXPECT_TRUE(hud.jump->IsHolded());
    EXPECT_NEAR(node.LocalScale().x, 0.85f, 0.01f);
    touchscreen->EndTouch(1, CenterOf(hud.jump->Object()));
    runtime.RunFrames(60);
    EXPECT_NEAR(node.LocalScale().x, 1, 0.01f);
}

TEST_F(HudTest, DraggingTheStickKnobSteers) {
    const Vec2 knob = CenterOf(*hud.stickKnob);
    touchscreen->BeginTouch(1, knob);
    runtime.Tick(1.0f / 60);
    // A drag of 200 pixels straight to the right must give full deflection, x at 1 and y at 0.
    touchscreen->MoveTouch(1, knob + Vec2(200, 0));
    runtime.RunFrames(3);
    EXPECT_NEAR(hud.stick->GetPosition().x, 1, 1e-3f);
    EXPECT_NEAR(hud.stick->GetPosition().y, 0, 1e-3f);
    touchscreen->EndTouch(1, knob + Vec2(200, 0));
    runtime.RunFrames(3);
    // After the lift the stick reads exactly zero, so no tolerance is used.
    EXPECT_EQ(hud.stick->GetPosition(), Vec2(0, 0));
}

TEST_F(HudTest, WhileInputIsLockedTheBlockerSwallowsButtonTouches) {
    auto& lock = runtime.GetEngine().ActiveScene().CreateObject("Prompt").AddComponent<InputLock>();
    // No frame has run since the lock was added, so the blocker must appear at once. Disabling the
    // lock below must hide it just as promptly.
    EXPECT_TRUE(hud.blocker->Object().ActiveInHierarchy());
    Tap(CenterOf(hud.jump->Object()));
    EXPECT_EQ(jumps, 0);
    lock.SetEnabled(false);
    EXPECT_FALSE(hud.blocker->Object().ActiveSelf());
    runtime.RunFrames(4);
    // The same tap now counts, so the lock and not the position stopped the first one.
    Tap(CenterOf(hud.jump->Object()), 2);
    EXPECT_EQ(jumps, 1);
}

}  // namespace
}  // namespace tk_test
