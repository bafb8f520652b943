/*
 * Exercises the game's camera assembly as a whole: pinch and wheel zoom, the drag pad that turns
 * the camera, the other look inputs and the draw distances per layer. The fixture builds the rig
 * around a target in a live scene, then keeps plain pointers to its parts. Tests feed raw touches,
 * mouse, gamepad or pointer events, run frames at 60 per second, and read the orbit radii, the
 * pad's output or the lock flags. A pinch ties these together: it starts when two fingers land
 * close in time, locks the pad and the character's input, zooms after a hold, and frees them when
 * it ends.
 */
#include "Content.h"
#include "camera/CameraRig.h"
#include "character/ActionButton.h"
#include "character/CameraLookInput.h"
#include "character/CameraSetup.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "character/JoystickCamera.h"
#include "character/ZoomControls.h"
#include "hud/Hud.h"

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Touchscreen.h"
#include "platform/render/Camera.h"
#include "platform/render/OrbitCameraRig.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using platform::OrbitCameraRig;
using platform::Vec2;

constexpr float Dt = 1.0f / 60.0f;
// These are the radii the rig is built with, one per orbit. The zoom tests state their limits and
// results as factors of them, so they must match the built rig, which the first test checks.
constexpr std::array<float, 3> StartRadii{5, 7, 5.5f};

// Counts the zoom announcements while it lives.
struct ZoomProbe {
    // The handlers capture this, so a probe has to stay where it was constructed; copying or
    // moving it would leave them counting into the old object.
    ZoomProbe() {
        startKey = ZoomControls::OnZoomStart().Add([this] { ++starts; });
        endKey = ZoomControls::OnZoomEnd().Add([this] { ++ends; });
    }
    // The zoom events are static and outlive the probe. Without removal by key, the next
    // announcement would call a handler whose probe is gone.
    ~ZoomProbe() {
        ZoomControls::OnZoomStart().Remove(startKey);
        ZoomControls::OnZoomEnd().Remove(endKey);
    }
    int starts = 0;
    int ends = 0;
    platform::HandlerKey startKey, endKey;
};

// The game's camera as the game scene builds it, on a real runtime with the shared input map.
class CameraControlsTest : public ::testing::Test {
protected:
    // The order matters: content is registered and the screen size set before the rig is built,
    // and the parts can be looked up only after that. The closing frame lets the new objects run
    // once before a test sends input.
    CameraControlsTest() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        // Touch positions in the tests are pixels on this portrait screen, so its right half
        // starts at x = 540.
        platform::Canvas::SetScreenSize({1080, 1920});
        auto& scene = runtime.GetEngine().ActiveScene();
        target = &scene.CreateObject("Target");
        camera = &content::BuildCameraRig(scene, target);
        rig = camera->GetComponent<OrbitCameraRig>();
        zoom = ZoomControls::Instance();
        pad = scene.FindComponent<JoystickCamera>();
        events = scene.FindComponent<platform::UiEventSystem>();
        touch = &runtime.Input().AddTouchscreen();
        Frames(1);
    }

    void Frames(int n) { runtime.RunFrames(n, Dt); }
    // Turns factors into limits for each orbit: a minimum factor of 0.5 gives 2.5, 3.5 and 2.75.
    // Because the limits are proportional to the start radii, all three orbits reach them at the
    // same zoom.
    void SetLimits(float minFactor, float maxFactor) {
        std::array<float, 3> min{}, max{};
        for (int i = 0; i < 3; ++i) {
            min[i] = StartRadii[i] * minFactor;
            max[i] = StartRadii[i] * maxFactor;
        }
        zoom->SetDistanceLimits(min, max);
    }
    void ExpectRadiiScaled(float factor) const {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rig->Orbits()[i].Radius, StartRadii[i] * factor, 1e-4f) << "orbit " << i;
    }
    // Two fingers on the right half (the drag pad), the second `gap` seconds after the first.
    void TwoFingers(float gap, Vec2 first = {700, 900}, Vec2 second = {900, 900}) {
        // The first touch gets a frame of its own, and the rest of the gap follows: 0.1 s is 6
        // frames, run as 1 + 5. Rounding matters because the float division may land just below 6,
        // which a plain cast would cut to 5. Keep the gap at one frame or more, or the remaining
        // count turns negative. The last frame delivers the second touch.
        touch->BeginTouch(1, first);
        Frames(1);
        Frames(static_cast<int>(std::lround(gap / Dt)) - 1);
        touch->BeginTouch(2, second);
        Frames(1);
    }

    // Declared first, so it exists before the constructor body fills in the pointers below. They
    // own nothing and point into this runtime's scene and input.
    platform::Runtime runtime;
    platform::SceneObject* target = nullptr;
    platform::SceneObject* camera = nullptr;
    OrbitCameraRig* rig = nullptr;
    ZoomControls* zoom = nullptr;
    JoystickCamera* pad = nullptr;
    platform::UiEventSystem* events = nullptr;
    platform::input::Touchscreen* touch = nullptr;
};

TEST_F(CameraControlsTest, BuildsOneOfEachOnTheMainCamera) {
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(platform::Camera::Main(), camera->GetComponent<platform::Camera>());
    EXPECT_EQ(&zoom->Object(), camera);
    EXPECT_EQ(rig->Follow(), &target->Node());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zoom->Distances()[i], StartRadii[i]);
}

TEST_F(CameraControlsTest, ASecondZoomComponentRemovesItsOwnObject) {
    auto& extra = runtime.GetEngine().ActiveScene().CreateObject("ExtraZoom");
    extra.AddComponent<ZoomControls>();
    // The surplus component takes its object away during this frame, so both checks have to come
    // after it.
    Frames(1);
    EXPECT_EQ(ZoomControls::Instance(), zoom);
    EXPECT_EQ(runtime.GetEngine().ActiveScene().Find("ExtraZoom"), nullptr);
    // The survivor still zooms once, not twice.
    runtime.Input().Mouse().AddScroll({0, -120});
    Frames(1);
    // One notch handled once gives 1.24; a second listener acting on the same notch would push the
    // radii further.
    ExpectRadiiScaled(1.24f);
}

TEST_F(CameraControlsTest, SecondFingerTooLateIsNoPinch) {
    ZoomProbe probe;
    TwoFingers(0.25f);
    // Half a second outlasts the 0.4 s hold, so if a pinch had begun after all, the 100 px spread
    // below would zoom and show up in the radii.
    Frames(30);
    touch->MoveTouch(2, {1000, 900});
    Frames(2);
    EXPECT_EQ(probe.starts, 0);
    EXPECT_FALSE(zoom->IsTracking());
    ExpectRadiiScaled(1);
}

// A thumb on the stick and one on a button are steering, not zooming: a pinch needs both fingers
// on no on-screen control, whichever lands first.
TEST_F(CameraControlsTest, FingersOnOnScreenControlsNeverStartAPinch) {
    const content::HudParts hud = content::BuildHud(runtime.GetEngine().ActiveScene());
    // The controls' screen rectangles are read only after these frames, once the new HUD has run.
    Frames(2);
    auto centerOf = [](platform::SceneObject& o) {
        return o.GetComponent<platform::RectTransform>()->ScreenRect().Center();
    };
    const Vec2 stick = centerOf(*hud.stickKnob), jump = centerOf(hud.jump->Object()),
               hit = centerOf(hud.hit->Object()), padA = {700, 1500}, padB = {950, 1500};
    struct Case {
        const char* name;
        Vec2 first, second;
        bool pinch;
    };
    const Case cases[] = {
        {"stick, then jump", stick, jump, false}, {"jump, then stick", jump, stick, false},
        {"pad, then hit", padA, hit, false},      {"hit, then pad", hit, padA, false},
        {"both on the pad", padA, padB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe for each case starts the counts at zero and drops the handlers of the case
        // before.
        ZoomProbe probe;
        TwoFingers(0.1f, c.first, c.second);
        Frames(30);
        EXPECT_EQ(probe.starts, c.pinch ? 1 : 0);
        EXPECT_EQ(zoom->IsTracking(), c.pinch);
        EXPECT_EQ(pad->IsLocked(), c.pinch);
        // Both fingers are lifted and 0.2 s passes, so no touch or lock is carried over into the
        // next case.
        touch->EndTouch(2, c.second);
        touch->EndTouch(1, c.first);
        Frames(12);
    }
}

TEST_F(CameraControlsTest, StillFingersThenAChangeOfDistanceZoomsWithinLimits) {
    struct Case {
        // The fingers start 200 px apart. Each pixel of change is worth 0.001 of the radius, so
        // 100 px apart gives 1 - 0.1 = 0.9 and 100 px together gives 1.1, before the limits apply.
        float spread;  // pixels the fingers move apart in one frame
        float minFactor, maxFactor;
        float expected;
    };
    const Case cases[] = {
        {100, 0.5f, 2, 0.9f},    // spreading brings the camera closer
        {100, 0.95f, 2, 0.95f},  // ... but not past the nearest limit
        {-100, 0.5f, 2, 1.1f},   // pinching moves it away
        {-100, 0.5f, 1.05f, 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "spread " << c.spread << " limits " << c.minFactor << ".." << c.maxFactor);
        // The previous case left the radii zoomed, and the expected factors count from the start
        // values.
        for (int i = 0; i < 3; ++i) rig->Orbits()[i].Radius = StartRadii[i];
        SetLimits(c.minFactor, c.maxFactor);
        ZoomProbe probe;
        TwoFingers(0.1f);
        // The start is announced as soon as the second finger lands, while zooming itself waits
        // for the hold to pass.
        EXPECT_EQ(probe.starts, 1);
        Frames(30);  // past the 0.4 s hold
        ExpectRadiiScaled(1);
        touch->MoveTouch(2, {900 + c.spread, 900});
        Frames(1);
        ExpectRadiiScaled(c.expected);
        // Zoom follows the change in finger distance from frame to frame. If it followed the total
        // spread instead, the radii would keep moving here.
        Frames(5);  // still fingers change nothing more
        ExpectRadiiScaled(c.expected);

        touch->EndTouch(2, {900 + c.spread, 900});
        touch->EndTouch(1, {700, 900});
        Frames(2);
        EXPECT_FALSE(zoom->IsTracking());
        // Only a lower bound is checked, because both fingers are lifted before the next frame
        // runs.
        EXPECT_GE(probe.ends, 1);
    }
}

TEST_F(CameraControlsTest, AFingerMovingDuringTheHoldRejectsThePinch) {
    ZoomProbe probe;
    TwoFingers(0.1f);
    ASSERT_EQ(probe.starts, 1);
    // Ten frames are about 0.17 s, well inside the 0.4 s hold, so the move that follows counts as
    // a broken hold and not as a zoom.
    Frames(10);
    touch->MoveTouch(1, {700, 935});  // 35 px: more than the 30 px allowed
    Frames(1);
    EXPECT_EQ(probe.ends, 1);
    EXPECT_FALSE(zoom->IsTracking());

    // A spread after the rejection zooms nothing.
    Frames(30);
    touch->MoveTouch(2, {1000, 900});
    Frames(1);
    ExpectRadiiScaled(1);

    // Lifting a finger announces the end again.
    touch->EndTouch(2, {1000, 900});
    Frames(1);
    // The rejection gave the first end and the lifted finger gives the second, so listeners have
    // to cope with two ends for one start.
    EXPECT_EQ(probe.ends, 2);
}

TEST_F(CameraControlsTest, ADriftWithinToleranceKeepsThePinch) {
    ZoomProbe probe;
    TwoFingers(0.1f);
    Frames(10);
    touch->MoveTouch(1, {700, 925});
    // Together with the ten frames before the 25 px drift this makes about 0.67 s, so the pinch is
    // checked beyond the end of its hold.
    Frames(30);
    EXPECT_EQ(probe.ends, 0);
    EXPECT_TRUE(zoom->IsTracking());
}

TEST_F(CameraControlsTest, MouseWheelScalesEveryRadius) {
    struct Case {
        // The factor is 1 - wheelY * 0.002: a notch down gives 1 + 0.24 and a notch up gives 1 -
        // 0.24. The last case would reach 1.24 but stops at its limit of 1.1.
        float wheelY;  // one notch is 120, up positive
        float maxFactor;
        float expected;
    };
    const Case cases[] = {
        {-120, 2, 1.24f},  // wheel down: zoom out
        {120, 2, 0.76f},   // wheel up: zoom in
        {-120, 1.1f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wheel " << c.wheelY << " max " << c.maxFactor);
        for (int i = 0; i < 3; ++i) rig->Orbits()[i].Radius = StartRadii[i];
        SetLimits(0.5f, c.maxFactor);
        runtime.Input().Mouse().AddScroll({0, c.wheelY});
        // The second frame has no new scroll, so it would reveal a notch that was applied twice.
        Frames(2);
        ExpectRadiiScaled(c.expected);
    }
}

TEST_F(CameraControlsTest, ThePadOutputsNothingDuringAPinch) {
    TwoFingers(0.1f);
    ASSERT_TRUE(pad->IsLocked());
    Frames(30);  // past the hold, so the fingers may move
    for (int i = 1; i <= 10; ++i) {
        touch->MoveTouch(1, {700 - 10.0f * i, 900});
        touch->MoveTouch(2, {900 + 10.0f * i, 900});
        Frames(1);
        EXPECT_EQ(pad->GetPosition(), Vec2(0, 0));
    }
    ASSERT_TRUE(zoom->IsTracking());
    // The pinch ends with one finger still on the pad: the pad has followed it meanwhile, so the
    // camera does not turn by everything the fingers moved during the pinch.
    touch->EndTouch(2, {1000, 900});
    Frames(1);
    EXPECT_FALSE(pad->IsLocked());
    // At most the last frame's 10 px of finger travel, not the 100 px of the whole pinch.
    EXPECT_LE(std::fabs(pad->GetPosition().x), Dt * 10 * JoystickCamera::OutputGain + 1e-3f);
    touch->EndTouch(1, {600, 900});
    Frames(1);
}

TEST_F(CameraControlsTest, APinchLocksTheCharactersInputAsItWas) {
    auto& scene = runtime.GetEngine().ActiveScene();
    Character& character = content::BuildCharacter(scene, {0, 1, 0});
    // The rig was built around the plain target, so it is pointed at the character before the
    // pinch.
    rig->SetFollow(&character.Node());
    auto& gamepad = runtime.Input().AddGamepad();
    gamepad.SetLeftStick({0, 1});
    Frames(2);
    ASSERT_EQ(character.InputValue(), Vec2(0, 1));

    TwoFingers(0.1f);
    EXPECT_TRUE(character.IsMovementLocked());
    gamepad.SetLeftStick({1, 0});
    Frames(30);
    // The lock freezes the last value and does not clear it: the stick has pointed right for 30
    // frames, yet the character still holds forward.
    EXPECT_EQ(character.InputValue(), Vec2(0, 1));

    touch->EndTouch(2, {900, 900});
    touch->EndTouch(1, {700, 900});
    Frames(2);
    EXPECT_FALSE(character.IsMovementLocked());
    // The stick has not moved since the pinch, so the character must pick up its present position
    // on release without waiting for a new change.
    EXPECT_EQ(character.InputValue(), Vec2(1, 0));
}

TEST_F(CameraControlsTest, ALateSecondFingerLeavesTheCharacterFree) {
    Character& character = content::BuildCharacter(runtime.GetEngine().ActiveScene(), {0, 1, 0});
    Frames(1);
    TwoFingers(0.25f);
    Frames(30);
    EXPECT_FALSE(character.IsMovementLocked());
}

TEST_F(CameraControlsTest, APadDragJumpsThenDecaysToAbout58PercentPerFrame) {
    const int finger = 7;
    // Goes through the UI event system with its own pointer id and without the touchscreen, so no
    // pinch logic is involved.
    events->PointerDown(finger, {800, 1000});
    Frames(1);
    events->PointerMove(finger, {830, 1000});
    Frames(1);
    const float jump = pad->GetPosition().x;
    EXPECT_NEAR(jump, Dt * 30 * JoystickCamera::OutputGain, 1e-3f);

    float previous = jump;
    for (int i = 0; i < 5; ++i) {
        Frames(1);  // the finger rests on the pad
        const float now = pad->GetPosition().x;
        // Each resting frame removes 25/60 of the output and leaves 0.583 of it. After the five
        // frames here about 7 percent of the jump remains.
        EXPECT_NEAR(now / previous, 1 - 25.0f / 60.0f, 1e-4f);
        previous = now;
    }
    EXPECT_EQ(pad->GetPosition().y, 0.0f);
    events->PointerUp(finger, {830, 1000});
}

TEST_F(CameraControlsTest, PadCountsOnlyWholePixelSteps) {
    struct Case {
        float from, to;
        bool moved;
    };
    // Rounding halves to even: 101.5 and 102.5 both round to 102.
    const Case cases[] = {
        {800, 800.4f, false},
        {800.4f, 800.6f, true},
        {800.5f, 801.5f, true},
        {801.5f, 802.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Frames(60);  // let any earlier output fade
        platform::PointerEventData data;
        data.Position = {c.from, 1000};
        // The press sets the point the drag is measured from. Each position is rounded before the
        // two are compared, so 800.4 to 800.6 counts as a step from 800 to 801, while 801.5 to
        // 802.5 stays at 802.
        pad->OnPointerDown(data);
        data.Position = {c.to, 1000};
        pad->OnDrag(data);
        Frames(1);
        EXPECT_EQ(std::fabs(pad->GetPosition().x) > 1e-3f, c.moved);
    }
}

TEST_F(CameraControlsTest, LookSourcesTurnTheRig) {
    auto* look = camera->GetComponent<CameraLookInput>();
    ASSERT_NE(look, nullptr);
    const float before = rig->HorizontalValue();

    auto& gamepad = runtime.Input().AddGamepad();
    gamepad.SetRightStick({1, 0});
    Frames(10);
    EXPECT_NEAR(look->LastInput().x, 1.0f, 1e-4f);
    // DeltaAngle takes the short way round, so the sign is right even if the angle wraps past a
    // full turn.
    EXPECT_GT(platform::Math::DeltaAngle(before, rig->HorizontalValue()), 0.0f);
    gamepad.SetRightStick({0, 0});
    // The stick is centred first, or its input would mix with the mouse readings below.
    Frames(1);

    // A mouse drag turns the camera only while the right button is held.
    auto& mouse = runtime.Input().Mouse();
    mouse.AddDelta({20, 0});
    Frames(1);
    EXPECT_EQ(look->LastInput(), Vec2(0, 0));
    mouse.SetButton(platform::input::MouseButton::Right, true);
    mouse.AddDelta({20, 0});
    Frames(1);
    // The drag is turned into a speed before the gain: 20 px in one frame of 1/60 s is 1200 px per
    // second.
    EXPECT_NEAR(look->LastInput().x, 20 / Dt * look->MouseGain().x, 1e-3f);
}

TEST_F(CameraControlsTest, CameraSetupSetsLayerDrawDistances) {
    const auto& distances = camera->GetComponent<platform::Camera>()->LayerCullDistances();
    struct Case {
        int layer;
        float distance;
    };
    // Layers 9, 10 and 11 have distances of their own. Their neighbours 8 and 12 and the end
    // layers 0 and 31 show that the rest keep 250.
    const Case cases[] = {{0, 250}, {7, 250}, {8, 250}, {9, 150}, {10, 70}, {11, 500}, {12, 250}, {31, 250}};
    for (const Case& c : cases) EXPECT_EQ(distances[c.layer], c.distance) << "layer " << c.layer;
}

TEST_F(CameraControlsTest, CameraSetupWithoutACameraLogsAndGoesOn) {
    platform::LogCapture log;
    runtime.GetEngine().ActiveScene().CreateObject("NoCamera").AddComponent<CameraSetup>();
    Frames(1);
    EXPECT_TRUE(log.Contains("CameraSetup on 'NoCamera' has no Camera"));
}

}  // namespace
