#include <gtest/gtest.h>

#include <cmath>

#include "Content.h"
#include "character/Character.h"
#include "character/JoystickMovement.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OrbitCameraRig.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace tk_test {
namespace {

using platform::Vec3;

// The arena as the game loads it, without a window: no GL, so only logic and layout run.
class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        platform::Log::SetQuiet(true);
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        content::RegisterContent();
        loaded = runtime.GetEngine().LoadSceneNow("GameScene");
    }

    Character* Miner() const { return Character::Instance(); }
    static Vec3 Flat(Vec3 v) {
        v.y = 0;
        return glm::length(v) > 1e-4f ? glm::normalize(v) : v;
    }

    platform::Runtime runtime;
    bool loaded = false;
};

TEST_F(GameSceneTest, BuildsWithTheRigCameraTheHudAndAGroundedCharacter) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(60);

    platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(Miner(), nullptr);
    // Created before the camera in the builder, the character still picks it up.
    EXPECT_EQ(Miner()->CameraTransform(), &camera->Node());
    EXPECT_NE(camera->GetComponent<platform::OrbitCameraRig>(), nullptr);
    EXPECT_NE(platform::Light::Main(), nullptr);

    auto& scene = runtime.GetEngine().ActiveScene();
    platform::SceneObject* hud = scene.Find("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->GetComponent<platform::Canvas>(), nullptr);
    EXPECT_NE(scene.FindComponent<JoystickMovement>(), nullptr);

    // Hovering 1 m over the ground's top (y = 0), not falling through it.
    const Vec3 at = Miner()->Node().Position();
    EXPECT_TRUE(Miner()->IsGrounded());
    EXPECT_NEAR(at.y, 1.0f, 0.25f);
    EXPECT_NEAR(at.x, 0.0f, 0.1f);
    EXPECT_NEAR(at.z, 0.0f, 0.1f);
}

TEST_F(GameSceneTest, ForwardFollowsTheCameraWhereverItLooks) {
    ASSERT_TRUE(loaded);
    runtime.RunFrames(10);
    auto* rig = platform::Camera::Main()->GetComponent<platform::OrbitCameraRig>();
    ASSERT_NE(rig, nullptr);
    // Swing the camera round to the character's side, so world forward and camera forward differ.
    rig->SetHorizontalValue(rig->HorizontalValue() + 90);
    rig->Snap();
    runtime.RunFrames(2);
    const Vec3 cameraForward = Flat(platform::Camera::Main()->Node().Forward());
    const Vec3 from = Miner()->Node().Position();

    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/w", 1.0f));
    runtime.RunFrames(30);
    ASSERT_TRUE(runtime.Input().SetControl("<Keyboard>/w", 0.0f));

    const Vec3 moved = Miner()->Node().Position() - from;
    EXPECT_GT(std::hypot(moved.x, moved.z), 1.0f);
    EXPECT_GT(glm::dot(Flat(moved), cameraForward), 0.9f);
}

// Dressing is drawn only: a collider on a shape would change what the character touches.
TEST_F(GameSceneTest, DrawnShapesCarryNoColliders) {
    ASSERT_TRUE(loaded);
    const auto shapes = runtime.GetEngine().FindComponents<platform::MeshRenderer>();
    ASSERT_GT(shapes.size(), 50u);
    for (const platform::MeshRenderer* shape : shapes) {
        EXPECT_EQ(shape->GetComponent<platform::Collider>(), nullptr) << shape->Object().Path();
        EXPECT_NE(shape->GetMesh(), nullptr) << shape->Object().Path();
    }
    std::vector<platform::Collider*> characterColliders;
    Miner()->Object().GetComponentsInChildren(characterColliders, true);
    EXPECT_EQ(characterColliders.size(), 1u);  // the capsule alone
}

}  // namespace
}  // namespace tk_test
