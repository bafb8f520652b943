/*
 * Presses a button and checks when its callback runs and how its scale dips and recovers. A press
 * takes effect at once on the scale, but OnPressed waits for the release delay. The double-press
 * test records the time of each press and each callback and compares them in pairs, at several
 * frame times. Nothing here releases the button by hand; running frames does.
 */
#include <ostream>
#include <vector>

#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "presentation/ScaleButton.h"
#include "support/ParamNames.h"

using namespace platform;

namespace {

class ScaleButtonTest : public widgettest::WidgetScene {};

struct DoublePress {
    float frameTime;
    int framesBetweenPresses;  // both presses within the release delay
};

std::ostream& operator<<(std::ostream& os, const DoublePress& d) {
    return os << "frame " << d.frameTime << " s, presses " << d.framesBetweenPresses << " frames apart";
}

class ScaleButtonDoublePressTest : public widgettest::WidgetScene,
                                   public ::testing::WithParamInterface<DoublePress> {};

TEST_P(ScaleButtonDoublePressTest, EachPressRunsOnPressedOnceAfterTheReleaseDelay) {
    const auto [frameTime, gap] = GetParam();
    auto& button = Add<ScaleButton>(Make("Button"), [](ScaleButton&) {});
    std::vector<double> ran;
    button.OnPressed.Add([&] { ran.push_back(Now()); });
    Frames(2, frameTime);

    // Now() gives the time of the last frame run, so the wait is counted from there.
    std::vector<double> pressed{Now()};
    button.Press();
    Frames(gap, frameTime);
    pressed.push_back(Now());
    button.Press();
    Frames(60, frameTime);

    // Has to stop the test on a mismatch, because the loop below indexes both entries.
    ASSERT_EQ(ran.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const double waited = ran[i] - pressed[i];
        EXPECT_GE(waited, ScaleButton::ReleaseDelay - 1e-6) << "press " << i;
        // The callback runs during a frame, so it may come up to one frame late. The 1e-6 absorbs
        // rounding for frame times such as 1/60 that are not exact in binary.
        EXPECT_LE(waited, ScaleButton::ReleaseDelay + frameTime + 1e-6) << "press " << i;
    }
    EXPECT_FALSE(button.IsPressed());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ScaleButtonDoublePressTest,
                         ::testing::Values(DoublePress{1.0f / 64, 3}, DoublePress{1.0f / 60, 8},
                                           DoublePress{0.05f, 1}, DoublePress{1.0f / 64, 1}),
                         [](const auto& info) {
                             return tk_test::ParamNames("frame", info.param.frameTime, "apart",
                                                        info.param.framesBetweenPresses);
                         });

TEST_F(ScaleButtonTest, DipsTowardMinScaleWhilePressedAndComesBackAfterRelease) {
    auto& button = Add<ScaleButton>(Make("Button"), ScaleButtonDef{.MinScale = 0.5f});
    Frames(1);
    EXPECT_FLOAT_EQ(button.Node().LocalScale().x, 1);
    button.Press();
    Frames(1);
    // A frame of 1/64 s moves 25/64 of the way.
    EXPECT_NEAR(button.Node().LocalScale().x, 1 - 0.5f * 25.0f / 64.0f, 1e-5f);
    // Each frame leaves 39/64 of the gap to 0.5. After nine frames about 0.006 remains, a scale
    // near 0.506, which also shows that the button has not released yet.
    Frames(8);
    EXPECT_LT(button.Node().LocalScale().x, 0.52f);
    // No release call is made: the delay runs out within these frames and the scale eases back to
    // 1.
    Frames(60);
    EXPECT_NEAR(button.Node().LocalScale().x, 1, 1e-3f);
    EXPECT_EQ(button.Node().LocalScale().y, button.Node().LocalScale().x);
}

}  // namespace
