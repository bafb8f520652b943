/*
 * Runs the camera rig inside a real Runtime, one fixed time step after another, and reads the
 * result off the camera's node. The fixture makes a target and a camera carrying the rig, with
 * damping off so that input acts in full at once. Tests set values on the rig, tick, and compare
 * the camera's offset from the target with the ring it should sit on. Setters show in the camera's
 * position only after a tick.
 */
#include "platform/render/OrbitCameraRig.h"

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::OrbitCameraRig;
using platform::Vec3;

constexpr float Dt = 1.0f / 60.0f;

class OrbitCameraRigTest : public ::testing::Test {
protected:
    OrbitCameraRigTest() {
        platform::Log::SetQuiet(true);
        auto& scene = runtime.GetEngine().ActiveScene();
        target = &scene.CreateObject("Target");
        target->Node().SetPosition({3, 1, -2});
        camera = &scene.CreateObject("Camera");
        rig = &camera->AddComponent<OrbitCameraRig>();
        // Pairs of height and radius from the top ring down. The vertical value runs the other
        // way: 1 is the first entry, 0 the last.
        rig->Orbits() = {{{4.5f, 5}, {2.5f, 7}, {0.5f, 5.5f}}};
        rig->SetFollow(&target->Node());
        rig->InputDamping = 0;
        // ExpectLooksAtTarget() adds the same 1 to the target's height; change both together.
        rig->LookAtHeight = 1;
    }

    void ExpectLooksAtTarget() const {
        const Vec3 toAim =
            glm::normalize(target->Node().Position() + Vec3(0, 1, 0) - camera->Node().Position());
        const Vec3 forward = camera->Node().Forward();
        EXPECT_NEAR(glm::dot(forward, toAim), 1.0f, 1e-4f);
        // Upright: the camera's right stays level.
        EXPECT_NEAR(camera->Node().Right().y, 0.0f, 1e-4f);
    }

    platform::Runtime runtime;
    // The scene owns these objects; the pointers last as long as the runtime above.
    platform::SceneObject* target = nullptr;
    platform::SceneObject* camera = nullptr;
    OrbitCameraRig* rig = nullptr;
};

TEST_F(OrbitCameraRigTest, SitsOnTheBlendedRingAndLooksAtTheTarget) {
    struct Case {
        float vertical;
        float horizontal;
        float height;
        float radius;
    };
    // Between rings, height and radius blend linearly: 0.25 is halfway from bottom to middle, so
    // (0.5 + 2.5) / 2 = 1.5 and (5.5 + 7) / 2 = 6.25.
    const Case cases[] = {
        {0, 0, 0.5f, 5.5f},       {0.5f, 0, 2.5f, 7},    {1, 0, 4.5f, 5},
        {0.25f, 90, 1.5f, 6.25f}, {0.75f, 180, 3.5f, 6}, {1, 270, 4.5f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << " horizontal " << c.horizontal);
        rig->SetVerticalValue(c.vertical);
        rig->SetHorizontalValue(c.horizontal);
        runtime.Tick(Dt);

        const Vec3 offset = camera->Node().Position() - target->Node().Position();
        EXPECT_NEAR(offset.y, c.height, 1e-4f);
        EXPECT_NEAR(std::hypot(offset.x, offset.z), c.radius, 1e-4f);
        const float a = c.horizontal * platform::Math::Deg2Rad;
        // At 0 degrees the camera is on the target's -z side; at 90 it has gone round to -x.
        EXPECT_NEAR(offset.x, -std::sin(a) * c.radius, 1e-4f);
        EXPECT_NEAR(offset.z, -std::cos(a) * c.radius, 1e-4f);
        ExpectLooksAtTarget();
    }
}

TEST_F(OrbitCameraRigTest, FollowsAMovingTargetAndPicksUpWrittenRadii) {
    runtime.Tick(Dt);
    target->Node().SetPosition({-10, 4, 7});
    // Orbits() gives access to the live rings, so the write counts from the next tick. The
    // vertical value is untouched, and the expected height of 2.5 relies on it starting at the
    // middle ring.
    rig->Orbits()[OrbitCameraRig::MiddleRig].Radius = 3;
    runtime.Tick(Dt);
    const Vec3 offset = camera->Node().Position() - target->Node().Position();
    EXPECT_NEAR(offset.y, 2.5f, 1e-4f);
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 3.0f, 1e-4f);
    ExpectLooksAtTarget();
}

TEST_F(OrbitCameraRigTest, InputTurnsAtItsSpeedAndMovesBetweenRings) {
    rig->HorizontalSpeed = 120;
    rig->VerticalSpeed = 0.6f;
    rig->InvertY = false;
    for (int i = 0; i < 30; ++i) {
        rig->SetInputAxes({1, -1});
        runtime.Tick(Dt);
    }
    // 30 frames are half a second: 120 * 0.5 = 60 degrees, and 0.6 * 0.5 = 0.3 down from the
    // starting 0.5 leaves 0.2.
    EXPECT_NEAR(rig->HorizontalValue(), 60.0f, 1e-3f);
    EXPECT_NEAR(rig->VerticalValue(), 0.2f, 1e-4f);

    // The input lasts one frame: without a new call the rig stands still.
    runtime.RunFrames(10, Dt);
    EXPECT_NEAR(rig->HorizontalValue(), 60.0f, 1e-3f);

    // The vertical value stops at the bottom ring instead of running past it.
    for (int i = 0; i < 120; ++i) {
        rig->SetInputAxes({0, -1});
        runtime.Tick(Dt);
    }
    // Two seconds at 0.6 would cover 1.2, far more than the 0.2 left, so the value must be clamped
    // to exactly 0.
    EXPECT_EQ(rig->VerticalValue(), 0.0f);
}

TEST_F(OrbitCameraRigTest, DampedInputEasesIn) {
    rig->InputDamping = 0.1f;
    rig->SetInputAxes({1, 0});
    runtime.Tick(Dt);
    const float first = rig->HorizontalValue();
    EXPECT_GT(first, 0.0f);
    // One undamped frame would turn the full speed times Dt; damping must give some of that, but
    // not all.
    EXPECT_LT(first, rig->HorizontalSpeed * Dt);
}

TEST_F(OrbitCameraRigTest, ImpulseShakesThenSettlesBackOnTheRing) {
    runtime.Tick(Dt);
    // Taken after a tick, since the rig has to place the camera on its ring first.
    const Vec3 rest = camera->Node().Position();
    rig->AddImpulse(1);
    runtime.Tick(Dt);
    EXPECT_GT(glm::distance(camera->Node().Position(), rest), 1e-3f);
    runtime.RunFrames(180, Dt);
    // Compared exactly: within three seconds the shake must reach 0, not just fade towards it.
    EXPECT_EQ(rig->ShakeStrength(), 0.0f);
    EXPECT_NEAR(glm::distance(camera->Node().Position(), rest), 0.0f, 1e-4f);
}

TEST_F(OrbitCameraRigTest, WithoutATargetItLogsOnceAndStays) {
    platform::LogCapture log;
    rig->SetFollow(nullptr);
    camera->Node().SetPosition({1, 2, 3});
    runtime.RunFrames(3, Dt);
    EXPECT_EQ(camera->Node().Position(), Vec3(1, 2, 3));
    std::size_t warnings = 0;
    // Counts only lines with this text, so other log output does not disturb the result.
    for (auto& line : log.Lines())
        warnings += line.Text.find("no follow target") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
}

}  // namespace
