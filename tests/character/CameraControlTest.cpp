/*
 * Runs the camera component inside a real runtime and checks its two modes: following a target,
 * and flying freely by keyboard and mouse. The fixture puts a target and a camera into the active
 * scene and lets one tick pass before the test body starts. The tests then set keys, mouse state
 * or the mode flag, advance the runtime and compare the camera's node with figures worked out by
 * hand. Input is seen only when a frame runs, so a change needs a tick before its effect can be
 * checked.
 */
#include "character/CameraControl.h"

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

namespace {

using platform::Vec3;

constexpr float Dt = 1.0f / 60.0f;

class CameraControlTest : public ::testing::Test {
protected:
    CameraControlTest() {
        platform::Log::SetQuiet(true);
        auto& scene = runtime.GetEngine().ActiveScene();
        target = &scene.CreateObject("Target");
        target->Node().SetPosition({0, 0, 10});
        auto& cameraObject = scene.CreateObject("InspectionCamera");
        // No yaw limit and pitch within ±90°, which the look test relies on.
        control = &cameraObject.AddComponent<CameraControl>(
            CameraControlDef{.Target = &target->Node(), .ClampInDegrees = {360, 180}});
        node = &cameraObject.Node();
        runtime.Tick(Dt);
    }
    void Key(const char* key, bool down) { runtime.Input().Keyboard().SetKey(key, down); }

    platform::Runtime runtime;
    platform::SceneObject* target = nullptr;
    CameraControl* control = nullptr;
    platform::SceneNode* node = nullptr;
};

TEST_F(CameraControlTest, FollowModeClosesOnTheTargetsLocalPointAndFacesIt) {
    // Five simulated seconds let the gradual approach settle to within the 1e-3 tolerance below.
    runtime.RunFrames(300, Dt);
    const Vec3 wanted = target->Node().TransformPoint({control->Distance(), control->Height(), 0});
    EXPECT_NEAR(glm::distance(node->Position(), wanted), 0.0f, 1e-3f);
    const Vec3 aim =
        glm::normalize(target->Node().Position() - node->Position() + Vec3(0, control->HeightOffset(), 0));
    // The dot product of two unit vectors is the cosine of the angle between them, so 1e-3 allows
    // an aiming error of about 2.6 degrees.
    EXPECT_NEAR(glm::dot(node->Forward(), aim), 1.0f, 1e-3f);
}

TEST_F(CameraControlTest, HTogglesFreeFlyOnlyWhenPressed) {
    Key("h", true);
    runtime.RunFrames(5, Dt);  // held: one toggle
    EXPECT_TRUE(control->CameraSwitch());
    Key("h", false);
    runtime.Tick(Dt);
    Key("h", true);
    runtime.Tick(Dt);
    EXPECT_FALSE(control->CameraSwitch());
}

TEST_F(CameraControlTest, FreeFlyStepsPerFrameAndShiftSpeedsUp) {
    control->SetCameraSwitch(true);
    node->SetPosition({0, 0, 0});
    node->SetRotation(platform::Quat(1, 0, 0, 0));
    Key("w", true);
    runtime.RunFrames(10, Dt);
    EXPECT_NEAR(node->Position().z, 10 * 0.08f, 1e-4f);

    Key("leftShift", true);
    runtime.Tick(Dt);  // the fast speed applies from the next step on
    runtime.Tick(Dt);
    // Ten slow steps gave 0.8; the first frame with shift held still adds 0.08 and the second adds
    // 0.3, so z ends at 1.18.
    EXPECT_NEAR(node->Position().z, 11 * 0.08f + 0.3f, 1e-4f);
    Key("w", false);
    Key("leftShift", false);

    Key("q", true);
    runtime.Tick(Dt);
    EXPECT_GT(node->Position().y, 0.0f);
    // Free-fly skips the follow step: the camera did not drift toward the target.
    EXPECT_NEAR(node->Position().x, 0.0f, 1e-5f);
}

TEST_F(CameraControlTest, RightDragLooksAroundWithSmoothing) {
    control->SetCameraSwitch(true);
    auto& mouse = runtime.Input().Mouse();
    mouse.SetButton(platform::input::MouseButton::Right, true);
    mouse.AddDelta({30, 0});
    runtime.Tick(Dt);
    // Raw 30 px = 3 units; × sensitivity 2 × smoothing 3 = 18, a third of it on the first frame.
    EXPECT_NEAR(control->SmoothMouse().x, 6.0f, 1e-4f);
    EXPECT_NEAR(control->MouseAbsolute().x, 6.0f, 1e-4f);
    EXPECT_NEAR(node->EulerAngles().y, 6.0f, 1e-3f);

    // Looking down is clamped to half of clampInDegrees.y.
    for (int i = 0; i < 60; ++i) {
        // At the gains worked out above, 200 px aims for 120 degrees and turns 40 in the first
        // frame, so 60 such frames push far past the limit.
        mouse.AddDelta({0, -200});
        runtime.Tick(Dt);
    }
    EXPECT_NEAR(control->MouseAbsolute().y, -90.0f, 1e-4f);
}

}  // namespace
