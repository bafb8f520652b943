#include "platform/render/FramePacer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

TEST(FramePacer, RateComesFromTheSettingThenTheDisplayThenSixty) {
    struct Case {
        int setting, display;
        double rate;
    };
    const Case cases[] = {{0, 0, 60},   {0, 144, 144}, {30, 144, 30},
                          {-5, 75, 75}, {-1, -1, 60},  {240, 0, 240}};
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::ChooseRate(c.setting, c.display), c.rate) << c.setting << " " << c.display;
}

TEST(FramePacer, UnpacedNeverSleeps) {
    FramePacer pacer(0);
    EXPECT_FALSE(pacer.Paced());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(pacer.Wait(), FramePacer::Clock::duration::zero());
}

// Only a lower bound: a loaded machine may make frames later, never earlier.
TEST(FramePacer, QuickFramesAreHeldToTheRate) {
    FramePacer pacer(200);
    const auto start = FramePacer::Clock::now();
    for (int i = 0; i < 11; ++i) pacer.Wait();
    EXPECT_GE(FramePacer::Clock::now() - start, std::chrono::milliseconds(49));
}

TEST(FramePacer, ALateFrameDoesNotCauseABurst) {
    FramePacer pacer(100);
    pacer.Wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // six slots missed
    pacer.Wait();
    // The next frame waits for a whole new slot instead of running at once to catch up.
    const auto slept = pacer.Wait();
    EXPECT_GT(slept, std::chrono::milliseconds(2));
}
