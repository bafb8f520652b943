/*
 * Counts frames to pin down when a pulse ends, restarts and comes to rest, and checks the image
 * that takes its whiteness from the pulse. Progress runs from 0 to 1 at three per second of game
 * time, and the curve read at that progress drives both the scale and the image's alpha. The
 * parameterized test repeats this for several time scales and frame times with pulses chained; the
 * others start a pulse with DoPulse.
 */
#include <ostream>
#include <vector>

#include "WidgetScene.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "platform/ui/Image.h"
#include "presentation/PulseScale.h"
#include "presentation/WhitePulseImage.h"
#include "support/ParamNames.h"

using namespace platform;

namespace {

struct PulseTiming {
    float timeScale;
    float frameTime;
    int framesPerPulse;  // ceil(1 / (3 * frameTime * timeScale))
};

std::ostream& operator<<(std::ostream& os, const PulseTiming& p) {
    return os << "time scale " << p.timeScale << ", frame " << p.frameTime << " s";
}

class PulseScaleTimingTest : public widgettest::WidgetScene,
                             public ::testing::WithParamInterface<PulseTiming> {};

TEST_P(PulseScaleTimingTest, AlwaysPulseNeverRestsAndRestartsTheFrameAfterAPulseEnds) {
    const auto [timeScale, frameTime, framesPerPulse] = GetParam();
    auto& pulse = Add<PulseScale>(Make("Icon"),
                                  PulseScaleDef{
                                      // Positive everywhere, so a resting frame (scale 1) would stand out.
                                      .PulseCurve = AnimationCurve::Linear(0, 0.5f, 1, 1),
                                      .AlwaysPulse = true,
                                      .TimeScale = timeScale,
                                  });
    // Progress gained per frame: 3/64, about 0.047, at time scale 1 and 1/64 s.
    const float step = frameTime * 3 * timeScale;
    std::vector<int> ends;
    // Two frames beyond the third pulse show that a fourth one starts too. For 22 frames per pulse
    // the loop runs 68 frames.
    for (int frame = 1; frame <= 3 * framesPerPulse + 2; ++frame) {
        const float before = pulse.Progress();
        Frames(1, frameTime);
        // The curve's lowest value, 0.5, should give about 1.15, as a curve value of 1 gives 1.3
        // in the single-pulse test; a resting frame would fall below the limit.
        ASSERT_GT(pulse.Node().LocalScale().x, 1.1f) << "frame " << frame;
        // The frame that completes a pulse leaves the progress at 0, so 0 after a frame marks an
        // end.
        if (pulse.Progress() == 0) ends.push_back(frame);
        // The frame after an end starts the next pulse from the beginning.
        if (before == 0) {
            EXPECT_NEAR(pulse.Progress(), step, 1e-6f) << "frame " << frame;
        }
    }
    EXPECT_EQ(ends, (std::vector<int>{framesPerPulse, 2 * framesPerPulse, 3 * framesPerPulse}));
}

INSTANTIATE_TEST_SUITE_P(Rates, PulseScaleTimingTest,
                         ::testing::Values(PulseTiming{1, 1.0f / 64, 22}, PulseTiming{1, 0.01f, 34},
                                           PulseTiming{2, 1.0f / 64, 11}, PulseTiming{0.5f, 1.0f / 64, 43}),
                         [](const auto& info) {
                             // Names must be unique within the suite. Time scale 1 and frame time
                             // 1/64 both recur, so it takes the pair to tell the cases apart.
                             return tk_test::ParamNames("scale", info.param.timeScale, "frame",
                                                        info.param.frameTime);
                         });

class PulseScaleTest : public widgettest::WidgetScene {};

TEST_F(PulseScaleTest, OnePulseLastsAThirdOfASecondThenRestsAtScaleOne) {
    auto& pulse = Add<PulseScale>(Make("Icon"), PulseScaleDef{.PulseCurve = AnimationCurve::Constant(1)});
    Frames(3);
    EXPECT_EQ(pulse.Node().LocalScale(), Vec3(1));
    pulse.DoPulse();
    // 21 frames bring the progress to 63/64. The 22nd ends the pulse, and the scale is checked for
    // rest one frame later.
    Frames(21);  // 21/64 s < 1/3 s
    EXPECT_TRUE(pulse.IsPulsed());
    EXPECT_FLOAT_EQ(pulse.Node().LocalScale().x, 1.3f);
    Frames(1);
    EXPECT_FALSE(pulse.IsPulsed());
    Frames(1);
    EXPECT_EQ(pulse.Node().LocalScale(), Vec3(1));
}

TEST_F(PulseScaleTest, StopPulseRestsOnTheNextFrame) {
    auto& pulse = Add<PulseScale>(Make("Icon"), PulseScaleDef{.PulseCurve = AnimationCurve::Constant(1)});
    pulse.DoPulse();
    Frames(5);
    // Comes at progress 15/64, so the rest that follows is due to the stop and not to the pulse
    // running out.
    pulse.StopPulse();
    Frames(1);
    EXPECT_EQ(pulse.Node().LocalScale(), Vec3(1));
}

TEST_F(PulseScaleTest, WhitePulseImageFollowsThePulseFromClearToWhite) {
    auto& object = Make("Glow");
    auto& image = object.AddComponent<Image>();
    image.Color = {0.1f, 0.2f, 0.3f, 1};
    auto& pulse = Add<PulseScale>(object, PulseScaleDef{.PulseCurve = AnimationCurve::Linear(0, 0, 1, 2)});
    auto& white = Add<WhitePulseImage>(object, [](WhitePulseImage&) {});
    EXPECT_EQ(white.Alpha(), (Color{1, 1, 1, 0}));
    Frames(1);
    EXPECT_EQ(image.Color, (Color{1, 1, 1, 0}));  // not pulsing: the curve's start
    pulse.DoPulse();
    Frames(8);  // curveX 0.375, curve 0.75
    EXPECT_NEAR(image.Color.A, 0.75f, 1e-5f);
    EXPECT_EQ(image.Color.R, 1);
    // 16 frames make progress 0.75, where the curve gives 1.5.
    Frames(8);  // the curve passes 1: clamped to white
    EXPECT_EQ(image.Color, (Color{1, 1, 1, 1}));
}

}  // namespace
