// The on-screen marker: on the target while it is on screen (edges included), otherwise on the
// border where the ray from the screen centre toward the target leaves it, inset.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/GameWorld.h"
#include "support/ParamNames.h"
#include "tutorial/Guide.h"
#include "tutorial/UITargetIndicator.h"

using platform::Vec2;
using platform::Vec3;

namespace tk_test {
namespace {

// A canvas of 800 x 600 units at 1.5 pixels a unit: 1200 x 900 pixels, centre (600, 450). The
// border inset is 35 units, so clamped markers sit at x 52.5 or 1147.5, y 52.5 or 847.5.
constexpr Vec2 Size{800, 600};
constexpr float Scale = 1.5f;
constexpr float Inset = 35;

struct PlaceCase {
    const char* name;
    Vec3 p;  // screen point: pixels, and depth in front of the camera
    bool onScreen;
    Vec2 expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkerPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MarkerPlaceTest, LandsOnTheTargetOrOnTheInsetBorderTowardIt) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(UITargetIndicator::IsOnScreen(c.p, Size, Scale), c.onScreen);
    const Vec2 at = UITargetIndicator::Place(c.p, Size, Scale, Inset);
    EXPECT_NEAR(at.x, c.expected.x, 1e-2f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerPlaceTest,
    ::testing::Values(PlaceCase{"centre", {600, 450, 5}, true, {600, 450}},
                      PlaceCase{"exactly_right_edge", {1200, 450, 5}, true, {1200, 450}},
                      PlaceCase{"exactly_top_right_corner", {1200, 900, 5}, true, {1200, 900}},
                      PlaceCase{"exactly_on_camera_plane", {300, 300, 0}, true, {300, 300}},
                      PlaceCase{"past_right_edge", {1201, 450, 5}, false, {1147.5f, 450}},
                      PlaceCase{"left_of_screen", {-50, 450, 5}, false, {52.5f, 450}},
                      // The ray (50, -550) leaves through the bottom: y -397.5, x -397.5 * 50 / -550.
                      PlaceCase{"below_screen", {650, -100, 5}, false, {636.136f, 52.5f}},
                      // (700, 550): the top is nearer along the ray than the right.
                      PlaceCase{"beyond_top_right", {1300, 1000, 5}, false, {1105.909f, 847.5f}},
                      // Behind the camera a point right of centre really lies to the left.
                      PlaceCase{"behind_right_of_centre", {900, 450, -5}, false, {52.5f, 450}},
                      // (100, 50) from the centre, mirrored to (-100, -50): left border, y -273.75.
                      PlaceCase{"behind_off_centre", {700, 500, -3}, false, {52.5f, 176.25f}},
                      PlaceCase{"behind_above", {600, 800, -2}, false, {600, 52.5f}}),
    [](const auto& info) { return ParamName(info.param.name); });

// Whatever the point, a clamped marker stays on the inset border and on the ray from the centre
// toward the target: mirrored through the centre when the target is behind.
TEST(MarkerPlace, ClampedMarkersLieOnTheInsetBorderAlongTheRayFromTheCentre) {
    const Vec2 centre = Size * Scale * 0.5f;
    const Vec2 half = (Size * 0.5f - Vec2(Inset)) * Scale;
    for (float x = -900; x <= 2100; x += 150)
        for (float y = -700; y <= 1600; y += 130)
            for (float z : {-4.0f, 4.0f}) {
                const Vec3 p{x, y, z};
                if (UITargetIndicator::IsOnScreen(p, Size, Scale)) continue;
                const Vec2 at = UITargetIndicator::Place(p, Size, Scale, Inset);
                const Vec2 offset = at - centre;
                SCOPED_TRACE(testing::Message() << "p " << x << ", " << y << ", " << z);
                ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
                EXPECT_LE(std::fabs(offset.x), half.x + 1e-2f);
                EXPECT_LE(std::fabs(offset.y), half.y + 1e-2f);
                EXPECT_TRUE(std::fabs(std::fabs(offset.x) - half.x) < 1e-2f ||
                            std::fabs(std::fabs(offset.y) - half.y) < 1e-2f);
                Vec2 toward = Vec2(x, y) - centre;
                if (z <= 0) toward = -toward;
                if (platform::Math::Length(toward) < 1e-3f) continue;
                EXPECT_NEAR(offset.x * toward.y - offset.y * toward.x, 0,
                            0.5f * platform::Math::Length(toward));
                EXPECT_GT(platform::Math::Dot(offset, toward), 0);
            }
}

// The marker in a real scene, over a real camera's projection.
class MarkerSceneTest : public GameWorld {
protected:
    static constexpr Vec2 ScreenSize{1280, 720};

    MarkerSceneTest() {
        platform::Screen::SetSize(ScreenSize);
        platform::Canvas::SetScreenSize(ScreenSize);
        auto& camera = Scene().CreateObject("Main Camera");
        camera.SetTag(platform::Camera::MainCameraTag);
        camera.AddComponent<platform::Camera>();
        target = &Scene().CreateObject("Target");
        auto& canvasObject = Scene().CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<platform::Canvas>();
        canvas.ScaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
        canvas.ConstantScale = 1;
        marker = &content::BuildTargetIndicator(Scene(), canvasObject, target);
        Frames(1);
    }
    Vec2 MarkerCentre() const {
        return marker->Object().GetComponent<platform::RectTransform>()->ScreenRect().Center();
    }

    platform::SceneObject* target = nullptr;
    UITargetIndicator* marker = nullptr;
};

TEST_F(MarkerSceneTest, FollowsAVisibleTargetAndClampsOneBehindTheCameraToTheOppositeBorder) {
    // The camera looks along +Z from the origin.
    target->Node().SetPosition({0, 0, 10});
    Frames(1);
    EXPECT_TRUE(marker->IsOnScreen());
    EXPECT_NEAR(MarkerCentre().x, 640, 1);
    EXPECT_NEAR(MarkerCentre().y, 360, 1);

    // Which side of the screen +X is on.
    target->Node().SetPosition({3, 0, 10});
    Frames(1);
    ASSERT_TRUE(marker->IsOnScreen());
    const float plusX = MarkerCentre().x > 640 ? 1.0f : -1.0f;

    // Behind the camera and a little toward +X: it projects to the other side, and the marker
    // still goes to the +X border.
    target->Node().SetPosition({1, 0, -10});
    Frames(1);
    EXPECT_FALSE(marker->IsOnScreen());
    EXPECT_NEAR(MarkerCentre().x, 640 + plusX * (640 - 35), 1);
    EXPECT_NEAR(MarkerCentre().y, 360, 1);

    platform::Description d;
    marker->Describe(d);
    EXPECT_FALSE(std::get<bool>(*d.Find("onScreen")));
    ASSERT_NE(d.Find("screenCenter"), nullptr);
}

}  // namespace
}  // namespace tk_test
