// Properties of the projection that examples cannot pin down: every pixel's ray leads back to
// that pixel, from any camera the game could place.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <cmath>

#include "platform/render/CameraView.h"

using namespace platform;

namespace {

// A coordinate in [lo, hi] in steps fine enough for the property, coarse enough to shrink well.
rc::Gen<float> Between(float lo, float hi) {
    return rc::gen::map(rc::gen::inRange(0, 10001),
                        [lo, hi](int i) { return lo + (hi - lo) * i / 10000.0f; });
}

}  // namespace

RC_GTEST_PROP(ProjectionProperty, AScreenPointsRayProjectsBackOntoThatPoint, ()) {
    const Vec2 screen{1280, 720};
    const Vec3 eye{*Between(-50, 50), *Between(0.5f, 30), *Between(-50, 50)};
    const Vec3 target{*Between(-50, 50), *Between(0, 5), *Between(-50, 50)};
    RC_PRE(glm::length(target - eye) > 1.0f);
    // Straight up or down has no "up" to look along.
    RC_PRE(std::abs(glm::normalize(target - eye).y) < 0.99f);
    const CameraView view = CameraView::LookAt(eye, target, screen);
    const Vec2 pixel{*Between(0, screen.x), *Between(0, screen.y)};
    const float distance = *Between(1, 200);

    const Ray ray = ScreenPointToRay(view, pixel);
    RC_ASSERT(std::abs(glm::length(ray.Direction) - 1) < 1e-4f);
    const Vec3 back = WorldToScreenPoint(view, ray.GetPoint(distance));
    RC_ASSERT(back.z > 0);  // in front of the camera
    // Half a pixel: the ray starts on the near plane, whose small offsets lose float precision
    // far from the world's origin; a tap never needs better.
    RC_ASSERT(std::abs(back.x - pixel.x) < 0.5f);
    RC_ASSERT(std::abs(back.y - pixel.y) < 0.5f);
}
