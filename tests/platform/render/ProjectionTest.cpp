/*
 * Pins down the conventions for going between world and screen with worked examples. Points are
 * projected through a CameraView on an 800 by 600 picture, and rays cast from pixels are projected
 * back again. Screen x and y are pixels from the bottom left, and z is the depth in front of the
 * camera in world units.
 */
#include "platform/render/CameraView.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace platform;

namespace {
const Vec2 Screen{800, 600};

// An identity matrix puts the camera at the origin looking along +z, so the picture's centre is
// (400, 300).
CameraView AtOriginLookingForward() {
    return CameraView::FromWorld(Mat4(1.0f), Screen);
}
}  // namespace

TEST(Projection, PointAheadLandsInTheMiddleAtItsDistance) {
    Vec3 p = WorldToScreenPoint(AtOriginLookingForward(), {0, 0, 7});
    EXPECT_NEAR(p.x, 400, 1e-3);
    EXPECT_NEAR(p.y, 300, 1e-3);
    EXPECT_NEAR(p.z, 7, 1e-4);
}

TEST(Projection, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
    const CameraView v = AtOriginLookingForward();
    Vec3 right = WorldToScreenPoint(v, {1, 0, 5});
    Vec3 up = WorldToScreenPoint(v, {0, 1, 5});
    EXPECT_GT(right.x, 400);
    EXPECT_NEAR(right.y, 300, 1e-3);
    EXPECT_GT(up.y, 300);  // origin at the bottom left, y up
    EXPECT_NEAR(up.x, 400, 1e-3);
}

TEST(Projection, PointBehindTheCameraHasNegativeDepth) {
    // Only the sign of z tells that a point is behind; x and y say nothing about it.
    EXPECT_LT(WorldToScreenPoint(AtOriginLookingForward(), {0, 0, -3}).z, 0);
}

TEST(Projection, ViewportPointIsScreenPointOverSize) {
    const CameraView v = CameraView::LookAt({3, 4, -6}, {0, 1, 0}, Screen);
    const Vec3 world{0.7f, 1.3f, 0.2f};
    Vec3 s = WorldToScreenPoint(v, world), vp = WorldToViewportPoint(v, world);
    EXPECT_NEAR(vp.x * Screen.x, s.x, 1e-3);
    EXPECT_NEAR(vp.y * Screen.y, s.y, 1e-3);
    // Depth is the same in both; only x and y are divided by the picture's size.
    EXPECT_NEAR(vp.z, s.z, 1e-5);
}

TEST(Projection, LookAtPutsTheTargetInTheMiddle) {
    // The second eye is almost straight above the target. Its 0.01 in z keeps the view from being
    // exactly vertical, where up would be undefined.
    const Vec3 eyes[] = {{3, 4, -6}, {0, 10, 0.01f}, {-5, 0, 5}, {0, 0, -1}};
    for (const Vec3& eye : eyes) {
        const CameraView v = CameraView::LookAt(eye, {0, 1, 0}, Screen);
        Vec3 p = WorldToScreenPoint(v, {0, 1, 0});
        EXPECT_NEAR(p.x, 400, 0.01) << eye.x << "," << eye.y << "," << eye.z;
        EXPECT_NEAR(p.y, 300, 0.01);
        // The target lies on the view axis, so its depth equals its full distance from the eye.
        EXPECT_NEAR(p.z, glm::length(eye - Vec3(0, 1, 0)), 1e-3);
        EXPECT_NEAR(glm::length(v.Position() - eye), 0, 1e-4);
    }
}

TEST(Projection, CameraScaleDoesNotChangeThePicture) {
    Mat4 world = glm::translate(Mat4(1.0f), Vec3(1, 2, 3)) * glm::mat4_cast(Math::FromEuler({20, 30, 0}));
    // As the rightmost factor, the scale acts along the camera's own axes, unevenly. FromWorld()
    // has to ignore it, or the picture would stretch.
    Mat4 scaled = world * glm::scale(Mat4(1.0f), Vec3(3, 0.5f, 2));
    Vec3 a = WorldToScreenPoint(CameraView::FromWorld(world, Screen), {2, 2, 8});
    Vec3 b = WorldToScreenPoint(CameraView::FromWorld(scaled, Screen), {2, 2, 8});
    EXPECT_NEAR(glm::length(a - b), 0, 1e-3);
}

TEST(Projection, RayThroughAPixelProjectsBackOntoIt) {
    const CameraView v = CameraView::LookAt({2, 5, -8}, {0, 0, 0}, Screen);
    const Vec2 pixels[] = {{400, 300}, {0, 0}, {800, 600}, {123, 456}, {799, 1}};
    for (const Vec2& px : pixels) {
        Ray r = ScreenPointToRay(v, px);
        EXPECT_NEAR(glm::length(r.Direction), 1, 1e-5);
        // Distances count from the ray's origin. Trying three shows that the whole ray stays on
        // the pixel, not just one point of it.
        for (float d : {1.0f, 10.0f, 100.0f}) {
            Vec3 back = WorldToScreenPoint(v, r.GetPoint(d));
            EXPECT_NEAR(back.x, px.x, 0.05) << px.x << "," << px.y << " at " << d;
            EXPECT_NEAR(back.y, px.y, 0.05);
        }
    }
}

TEST(Projection, RayStartsOnTheNearPlaneAndLooksForward) {
    const CameraView v = AtOriginLookingForward();
    // The middle pixel is the one whose ray runs along the view axis, so its origin's z is the
    // near distance itself.
    Ray r = ScreenPointToRay(v, {400, 300});
    EXPECT_NEAR(r.Origin.z, v.NearClip, 1e-4);
    EXPECT_NEAR(glm::dot(r.Direction, Math::Forward), 1, 1e-5);
    EXPECT_NEAR(glm::dot(v.Forward(), Math::Forward), 1, 1e-5);
}

TEST(Projection, FieldOfViewIsVertical) {
    CameraView v = AtOriginLookingForward();
    // Set after the view was made, so projecting must read the field at the time of the call. Were
    // the angle horizontal, the point below would land at 300 + 400 = 700 instead of 600.
    v.FieldOfView = 90;
    // At 90° the top edge of the picture is at 45° up.
    EXPECT_NEAR(WorldToScreenPoint(v, {0, 5, 5}).y, 600, 0.01);
}
