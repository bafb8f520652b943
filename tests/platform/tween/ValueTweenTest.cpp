/*
 * Steps a ValueTween by hand, without an engine, and checks its value and its Running and Done
 * states. A table covers easing, delay, overshoot and zero duration; the other tests cover
 * restarting, stopping and a tween that was not started.
 */
#include <gtest/gtest.h>

#include "platform/tween/ValueTween.h"

#include <vector>

using namespace platform;

namespace {

struct Step {
    // The step since the previous row, not a running total. The other two fields are what is
    // expected after it.
    float Dt;
    float Value;
    bool Running;
};

struct Shape {
    float From = 0, To = 1, Duration = 0, Delay = 0;
    // The type is qualified because the member takes the same name.
    platform::Ease Ease = platform::Ease::OutQuad;
};

struct Case {
    const char* Name;
    Shape Tween;
    std::vector<Step> Steps;
};

TEST(ValueTweenTest, UpdatesFollowTheCurveAfterTheDelayAndStopAtTheEnd) {
    // With OutQuad, half the time gives 1 - 0.5^2 = 0.75. A delay of 0.5 s uses up two steps of
    // 0.25 at the start value, and the next 0.5 s reaches halfway from 1 to 3.
    const std::vector<Case> cases = {
        {"linear",
         {.From = 2, .To = 6, .Duration = 1, .Ease = Ease::Linear},
         {{0.25f, 3, true}, {0.5f, 5, true}, {0.25f, 6, false}, {1, 6, false}}},
        {"eased out, overshooting dt lands on the end",
         {.From = 0, .To = 1, .Duration = 1, .Ease = Ease::OutQuad},
         {{0.5f, 0.75f, true}, {5, 1, false}}},
        {"falling",
         {.From = 1, .To = 0, .Duration = 0.5f, .Ease = Ease::Linear},
         {{0.25f, 0.5f, true}, {0.25f, 0, false}}},
        {"delay holds the start",
         {.From = 1, .To = 3, .Duration = 1, .Delay = 0.5f, .Ease = Ease::Linear},
         {{0.25f, 1, true}, {0.25f, 1, true}, {0.5f, 2, true}, {0.5f, 3, false}}},
        {"no duration jumps", {.From = 4, .To = 8, .Duration = 0}, {{0, 8, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ValueTween t;
        t.Delay = c.Tween.Delay;
        t.Ease = c.Tween.Ease;
        t.Start(c.Tween.From, c.Tween.To, c.Tween.Duration);
        for (const Step& s : c.Steps) {
            EXPECT_NEAR(t.Update(s.Dt), s.Value, 1e-5f);
            EXPECT_EQ(t.Running(), s.Running);
            // Done is the opposite of Running here because Start was called; both are false for a
            // tween that was stopped early or not started.
            EXPECT_EQ(t.Done(), !s.Running);
        }
    }
}

TEST(ValueTweenTest, StartAgainRestartsFromTheNewValuesAndStopHolds) {
    ValueTween t;
    t.Ease = Ease::Linear;
    t.Start(0, 10, 1);
    t.Update(0.5f);
    t.Start(t.Value(), 0, 1);  // turned around halfway, as a bar that closes while opening
    EXPECT_FLOAT_EQ(t.Value(), 5);
    EXPECT_FALSE(t.Done());
    EXPECT_NEAR(t.Update(0.5f), 2.5f, 1e-5f);
    t.Stop();
    EXPECT_NEAR(t.Update(1), 2.5f, 1e-5f);
    EXPECT_FALSE(t.Running());
    // A stopped tween keeps its 2.5 but does not count as done, as it did not reach its end.
    EXPECT_FALSE(t.Done());
}

TEST(ValueTweenTest, NotStartedItStaysAtFrom) {
    ValueTween t;
    t.From = 3;
    t.To = 9;
    t.Duration = 1;
    EXPECT_FLOAT_EQ(t.Update(0.5f), 3);
    EXPECT_FALSE(t.Running());
    EXPECT_FALSE(t.Done());
}

}  // namespace
