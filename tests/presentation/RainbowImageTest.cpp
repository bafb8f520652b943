/*
 * Checks the palette of a colour-cycling image, the pace at which it changes its target and how
 * its colour drifts there. A clock scaled by the speed moves currentIndex to the next of seven
 * entries once it passes 1, and meanwhile each frame closes a small part of the gap to the target.
 * The cadence test reads the index after each frame, and the drift test reads the image itself.
 */
#include <cmath>
#include <ostream>
#include <vector>

#include "WidgetScene.h"
#include "platform/ui/Image.h"
#include "presentation/RainbowImage.h"
#include "support/ParamNames.h"

using namespace platform;

namespace {

class RainbowImageTest : public widgettest::WidgetScene {
protected:
    RainbowImage& Rainbow(float speed = 1) {
        auto& object = Make("Title");
        image = &object.AddComponent<Image>();
        return Add<RainbowImage>(object, RainbowImageDef{.Speed = speed});
    }
    Image* image = nullptr;
};

TEST_F(RainbowImageTest, PaletteRunsRedToViolet) {
    const auto& p = RainbowImage::Palette();
    EXPECT_EQ(p[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(p[1], (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(p[2], (Color{1, 235.0f / 255, 4.0f / 255, 1}));
    EXPECT_EQ(p[3], (Color{0, 1, 0, 1}));
    EXPECT_EQ(p[4], (Color{0, 0, 1, 1}));
    EXPECT_EQ(p[5], (Color{0, 0.9f, 0.95f, 1}));
    EXPECT_EQ(p[6], (Color{0.8f, 0, 1, 1}));
}

struct Cadence {
    float frameTime;
    float speed;
    int framesPerChange;  // the first frame on which the clock passes 1
};

std::ostream& operator<<(std::ostream& os, const Cadence& c) {
    return os << "frame " << c.frameTime << " s, speed " << c.speed;
}

class RainbowCadenceTest : public RainbowImageTest, public ::testing::WithParamInterface<Cadence> {};

TEST_P(RainbowCadenceTest, ChangesTargetEachTimeTheClockPassesOneAndWrapsAfterSeven) {
    const auto [frameTime, speed, framesPerChange] = GetParam();
    auto& rainbow = Rainbow(speed);
    std::vector<int> changedAt, indices;
    int last = rainbow.currentIndex;
    // Runs three frames past the seventh change, so a further change right after the wrap would be
    // caught.
    for (int frame = 1; frame <= 7 * framesPerChange + 3; ++frame) {
        Frames(1, frameTime);
        if (rainbow.currentIndex != last) {
            changedAt.push_back(frame);
            indices.push_back(rainbow.currentIndex);
            last = rainbow.currentIndex;
        }
    }
    std::vector<int> expectedFrames;
    // Even spacing means that the clock restarts from 0 and drops what it had beyond 1. With 0.03
    // s frames the first change falls at 1.02 on frame 34 and the second on frame 68; carrying the
    // 0.02 over would bring the second one to frame 67.
    for (int i = 1; i <= 7; ++i) expectedFrames.push_back(i * framesPerChange);
    EXPECT_EQ(changedAt, expectedFrames);
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
}

// At speed 2 the clock stands at exactly 1 after 32 frames, so that change comes on frame 33.
INSTANTIATE_TEST_SUITE_P(Speeds, RainbowCadenceTest,
                         ::testing::Values(Cadence{1.0f / 64, 1, 65},  // exactly 1 is not past 1
                                           Cadence{0.03f, 1, 34}, Cadence{1.0f / 64, 2, 33}),
                         [](const auto& info) {
                             return tk_test::ParamNames("frame", info.param.frameTime, "speed",
                                                        info.param.speed);
                         });

TEST_F(RainbowImageTest, ColourDriftsOnePercentPerFrameTowardTheTarget) {
    Rainbow();
    // Clear white against the first target, opaque red: red already matches, green and blue must
    // fall, and alpha must rise.
    image->Color = {1, 1, 1, 0};
    Frames(1);
    EXPECT_NEAR(image->Color.R, 1, 1e-6f);
    EXPECT_NEAR(image->Color.G, 0.99f, 1e-6f);
    EXPECT_NEAR(image->Color.B, 0.99f, 1e-6f);
    EXPECT_NEAR(image->Color.A, 0.01f, 1e-6f);
    // Each step takes 1 % of the gap that is left, so ten frames leave green at about 0.904, not
    // 0.9.
    Frames(9);
    EXPECT_NEAR(image->Color.G, std::pow(0.99f, 10.0f), 1e-5f);
}

}  // namespace
