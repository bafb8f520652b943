/*
 * Checks a window's pop-in: how long it takes under different time scales, how it follows a custom
 * curve and how it drives a backdrop. The scale is 0 on creation and reaches 1 after half a second
 * of game time. The backdrop's active state follows the window being enabled or disabled, and
 * enabling the window again starts the pop-in over.
 */
#include <ostream>

#include "WidgetScene.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "presentation/WindowStartScale.h"
#include "support/ParamNames.h"

using namespace platform;

namespace {

class WindowStartScaleTest : public widgettest::WidgetScene {};

struct PopIn {
    float timeScale;
    int framesToFull;  // 0.5 s of game time
};

std::ostream& operator<<(std::ostream& os, const PopIn& p) {
    return os << "time scale " << p.timeScale;
}

class WindowPopInTest : public WindowStartScaleTest, public ::testing::WithParamInterface<PopIn> {};

TEST_P(WindowPopInTest, PopInTakesHalfASecondOfGameTime) {
    const auto [timeScale, framesToFull] = GetParam();
    Time::SetTimeScale(timeScale);
    auto& window = Add<WindowStartScale>(Make("Window"), [](WindowStartScale&) {});
    EXPECT_EQ(window.Node().LocalScale(), Vec3(0));
    // One frame short of the end. At time scale 2 that is 15/16 of the way, the coarsest case for
    // the bounds below.
    Frames(framesToFull - 1);
    EXPECT_LT(window.Node().LocalScale().x, 1);
    EXPECT_GT(window.Node().LocalScale().x, 0.9f);
    Frames(1);
    EXPECT_EQ(window.Node().LocalScale(), Vec3(1));
    Frames(10);
    EXPECT_EQ(window.Node().LocalScale(), Vec3(1));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, WindowPopInTest,
                         ::testing::Values(PopIn{1, 32}, PopIn{0.5f, 64}, PopIn{2, 16}),
                         [](const auto& info) { return tk_test::ParamNames("scale", info.param.timeScale); });

TEST_F(WindowStartScaleTest, BackdropFollowsTheWindowAndReopeningPopsInAgain) {
    auto& back = Make("Backdrop");
    // Starts inactive, so that finding it active later proves the window switched it on.
    back.SetActive(false);
    auto& window = Add<WindowStartScale>(
        Make("Window"), WindowStartScaleDef{
                            // Overshoots before settling, as authored pop-ins do.
                            .Curve = AnimationCurve({{0, 0, 0, 0}, {0.7f, 1.2f, 0, 0}, {1, 1, 0, 0}}),
                            .Back = &back,
                        });
    EXPECT_TRUE(back.ActiveSelf());
    // Close to the curve's peak of 1.2, so a scale held down to 1 would fail here.
    Frames(22);  // curveX 22/32 ~ 0.69
    EXPECT_GT(window.Node().LocalScale().x, 1.1f);
    Frames(40);
    window.SetEnabled(false);
    EXPECT_FALSE(back.ActiveSelf());
    window.SetEnabled(true);
    EXPECT_TRUE(back.ActiveSelf());
    // Both are back at the start before a frame has run.
    EXPECT_EQ(window.Progress(), 0);
    EXPECT_EQ(window.Node().LocalScale(), Vec3(0));
}

}  // namespace
