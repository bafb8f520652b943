/*
 * Checks that a Billboard turns its forward axis towards the main camera as frames run, and how it
 * behaves while there is none.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "platform/render/Camera.h"
#include "presentation/Billboard.h"

using namespace platform;

namespace {

class BillboardTest : public widgettest::WidgetScene {};

TEST_F(BillboardTest, FacesTheMainCameraAfterItMoves) {
    auto& cameraObject = Make("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.AddComponent<Camera>();
    cameraObject.Node().SetPosition({0, 0, -10});
    auto& label = Add<Billboard>(Make("Label"), [](Billboard&) {});
    label.Node().SetPosition({0, 0, 5});
    Frames(1);
    // From z 5 to z -10 the direction is (0, 0, -1); two unit vectors that agree are 0 apart.
    EXPECT_NEAR(glm::distance(label.Node().Forward(), Vec3(0, 0, -1)), 0, 1e-5f);
    // Now level with the label on y and z, so the direction becomes +x.
    cameraObject.Node().SetPosition({15, 0, 5});
    Frames(1);
    EXPECT_NEAR(glm::distance(label.Node().Forward(), Vec3(1, 0, 0)), 0, 1e-5f);
}

TEST_F(BillboardTest, WithoutACameraLogsOnceAndPicksUpOneLater) {
    LogCapture log;
    auto& label = Add<Billboard>(Make("Label"), [](Billboard&) {});
    Frames(3);
    EXPECT_EQ(log.Count("Billboard on 'Label' found no main camera; it keeps its rotation"), 1u);
    auto& cameraObject = Make("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.AddComponent<Camera>();
    cameraObject.Node().SetPosition({0, 10, 0});
    // The camera is looked for again after the failed frames, so one more frame is enough.
    Frames(1);
    EXPECT_NEAR(glm::distance(label.Node().Forward(), Vec3(0, 1, 0)), 0, 1e-5f);
}

}  // namespace
