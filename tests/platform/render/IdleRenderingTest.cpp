#include "platform/render/IdleRendering.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

constexpr double Frame = 1.0 / 60.0;

// Runs a 60 Hz loop from `from` to `to` seconds and returns the times of the frames drawn.
std::vector<double> Drawn(IdleRendering& idle, double from, double to) {
    std::vector<double> drawn;
    for (double t = from; t < to - 1e-9; t += Frame)
        if (idle.ShouldDraw(t)) drawn.push_back(t);
    return drawn;
}

}  // namespace

TEST(IdleRendering, DrawsEveryFrameWhilePlayedAndAFewOnceLeftAlone) {
    IdleRendering idle(10, 5);
    // Left alone from launch: every frame for five seconds, then ten a second.
    EXPECT_NEAR(static_cast<double>(Drawn(idle, 0, 5).size()), 300, 1);
    EXPECT_FALSE(idle.Idle(4.9));
    EXPECT_TRUE(idle.Idle(5.0));
    const std::vector<double> idleFrames = Drawn(idle, 5, 7);
    EXPECT_NEAR(static_cast<double>(idleFrames.size()), 20, 1);
    for (std::size_t i = 1; i < idleFrames.size(); ++i)
        EXPECT_NEAR(idleFrames[i] - idleFrames[i - 1], 0.1, Frame / 2 + 1e-9);
}

TEST(IdleRendering, TheFirstInputDrawsTheNextFrame) {
    IdleRendering idle(10, 5);
    Drawn(idle, 0, 7);
    double t = 7;
    while (idle.ShouldDraw(t)) t += Frame;  // a frame between idle draws
    idle.NoteActivity(t);
    EXPECT_FALSE(idle.Idle(t));
    EXPECT_TRUE(idle.ShouldDraw(t));
    // Every frame again until the player has been still for five more seconds.
    EXPECT_NEAR(static_cast<double>(Drawn(idle, t + Frame, t + 4).size()), 239, 1);
}

TEST(IdleRendering, AWindowWithoutFocusIdlesAtOnce) {
    IdleRendering idle(10, 5);
    idle.ShouldDraw(0);
    idle.NoteActivity(1);
    idle.SetFocused(false);
    EXPECT_TRUE(idle.Idle(1));
    EXPECT_NEAR(static_cast<double>(Drawn(idle, 1, 3).size()), 20, 1);
    idle.SetFocused(true);
    EXPECT_FALSE(idle.Idle(3));
}

TEST(IdleRendering, ARateOfZeroKeepsDrawingEveryFrame) {
    for (double rate : {0.0, -3.0}) {
        IdleRendering idle(rate, 1);
        EXPECT_NEAR(static_cast<double>(Drawn(idle, 0, 10).size()), 600, 1) << rate;
        EXPECT_FALSE(idle.Idle(10)) << rate;
    }
}
