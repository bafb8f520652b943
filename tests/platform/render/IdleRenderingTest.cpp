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

// The set rate holds whether the period is a whole number of frames or not, and with frames that
// come early or late by a few milliseconds.
TEST(IdleRendering, IdleFramesComeAtTheSetRate) {
    struct Case {
        double rate;
        double jitter;  // each frame early or late by up to this
    };
    for (const Case c : {Case{8, 0}, Case{8, 0.004}, Case{7, 0.003}, Case{12, 0.002}, Case{10, 0.005}}) {
        IdleRendering idle(c.rate, 1);
        idle.ShouldDraw(0);
        int drawn = 0;
        for (int frame = 60; frame < 60 + 60 * 20; ++frame) {
            const double wobble = c.jitter * ((frame * 7919) % 11 - 5) / 5.0;
            if (idle.ShouldDraw(frame * Frame + wobble)) ++drawn;
        }
        EXPECT_NEAR(drawn / 20.0, c.rate, 0.1) << c.rate << " a second, jitter " << c.jitter;
    }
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
