/*
 * Places a tag over a world point and moves the camera along z to see when the tag shows. The
 * fixture tags its camera as the main one and starts it at z = -10, and each tag gets its own
 * object with a RectTransform. A frame runs after each camera move before the tag's state and
 * position are read.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "presentation/FollowWorldPoint.h"

using namespace platform;

namespace {

class FollowWorldPointTest : public widgettest::WidgetScene {
protected:
    FollowWorldPointTest() {
        auto& cameraObject = Make("Camera");
        cameraObject.SetTag(Camera::MainCameraTag);
        cameraObject.AddComponent<Camera>();
        cameraObject.Node().SetPosition({0, 0, -10});
        camera = &cameraObject;
    }
    FollowWorldPoint& Tag(SceneObject& anchor, float maxDistance) {
        auto& tag = Make("Tag");
        tag.AddComponent<RectTransform>();
        return Add<FollowWorldPoint>(
            tag, FollowWorldPointDef{.Anchor = &anchor.Node(), .MaxDistance = maxDistance});
    }
    SceneObject* camera = nullptr;
};

// Far tags pile up over the horizon; a limit hides them, and walking closer brings them back.
TEST_F(FollowWorldPointTest, ATagBeyondItsDistanceLeavesTheScreenUntilTheCameraComesCloser) {
    auto& gate = Make("Gate");
    gate.Node().SetPosition({0, 0, 20});  // 30 m ahead
    FollowWorldPoint& limited = Tag(gate, 24);
    // Zero stands for no limit: the distance that hides the first tag leaves this one up.
    FollowWorldPoint& unlimited = Tag(gate, 0);
    Frames(1);
    EXPECT_FALSE(limited.Shown());
    EXPECT_LT(limited.GetComponent<RectTransform>()->AnchoredPosition.x, -1000);
    EXPECT_TRUE(unlimited.Shown());
    camera->Node().SetPosition({0, 0, 0});  // 20 m
    Frames(1);
    EXPECT_TRUE(limited.Shown());
    EXPECT_GT(limited.GetComponent<RectTransform>()->AnchoredPosition.x, 0);
    // Distance is not the only test: an anchor behind the camera hides even an unlimited tag.
    camera->Node().SetPosition({0, 0, 30});  // behind it
    Frames(1);
    EXPECT_FALSE(unlimited.Shown());
}

}  // namespace
