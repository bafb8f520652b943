/*
 * Checks that a runtime's wall clock follows the system clock until it is set or shifted, and that
 * it ends with its runtime, the static calls reading the clock of the runtime that is alive.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/Runtime.h"
#include "platform/core/WallClock.h"

using platform::WallClock;

namespace {

TEST(WallClockTest, ARunsClockFollowsTheSystemClockUntilATestSetsIt) {
    platform::Runtime runtime;
    WallClock& clock = runtime.Get<WallClock>();
    ASSERT_EQ(WallClock::Current(), &clock);
    const double system = std::chrono::duration<double>(WallClock::Clock::now().time_since_epoch()).count();
    // The two clocks are read one after the other, so a few seconds of difference are allowed.
    EXPECT_NEAR(WallClock::UnixSeconds(), system, 5);

    clock.SetUnixSeconds(1'000'000);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), 1'000'000);
    clock.Advance(90);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), 1'000'090) << "a set clock stands still until moved";
    clock.Advance(-30);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), 1'000'060);
}

TEST(WallClockTest, MovingARunningClockKeepsItRunningAheadOfTheSystemClock) {
    platform::Runtime runtime;
    WallClock& clock = runtime.Get<WallClock>();
    // Advancing a clock that was not set shifts it by an offset and lets it run on, so IsSet stays
    // false.
    clock.Advance(3600);
    EXPECT_NEAR(clock.OffsetSeconds(), 3600, 1);
    EXPECT_FALSE(clock.IsSet());
    clock.Reset();
    EXPECT_NEAR(clock.OffsetSeconds(), 0, 1);
}

TEST(WallClockTest, EachRunHasItsOwnClockAndNoneOutlivesIt) {
    {
        platform::Runtime runtime;
        runtime.Get<WallClock>().SetUnixSeconds(5);
    }
    // The inner block has destroyed its runtime by now, so no clock may be left registered.
    EXPECT_EQ(WallClock::Current(), nullptr);
    platform::Runtime next;
    EXPECT_FALSE(next.Get<WallClock>().IsSet());
}

}  // namespace
