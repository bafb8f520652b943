/*
 * Plays a scale animation over a period of 32 frames and checks its values, its end, its restart
 * and its handling of a zero period. The scale is the object's authored scale times a curve value
 * for each axis. The curve's end is shown on frame 32, and the timer resets on the frame after it.
 * From there a looping animation goes on, while a single one writes the start scale once more and
 * then leaves the node alone.
 */
#include <ostream>
#include <utility>

#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "presentation/SizeAnimation.h"
#include "support/ParamNames.h"

using namespace platform;

namespace {

class SizeAnimationTest : public widgettest::WidgetScene {
protected:
    SizeAnimation& Animated(bool loop) {
        auto& object = Make("Chest");
        // An authored scale other than 1 tells multiplying by the curve from overwriting with it.
        object.Node().SetLocalScale(Vec3(2));
        SizeAnimationDef def;
        // X and Y get different curves so that mixed-up axes would show; Z is left without one and
        // keeps its scale.
        def.SizeAnimation.X = AnimationCurve::Linear(0, 1, 1, 2);
        def.SizeAnimation.Y = AnimationCurve::Linear(0, 1, 1, 3);
        def.TimeStep = 0.5f;  // 32 frames
        def.Start = true;
        def.Loop = loop;
        return Add<SizeAnimation>(object, std::move(def));
    }
};

TEST_F(SizeAnimationTest, ScalesEachAxisByItsCurveOverThePeriod) {
    auto& anim = Animated(true);
    EXPECT_EQ(anim.localScale, Vec3(2));
    // Half the period: the curves give 1.5 for X and 2 for Y.
    Frames(16);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().x, 2 * 1.5f);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().y, 2 * 2.0f);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().z, 2);
    Frames(16);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().x, 2 * 2.0f);
}

struct PeriodEnd {
    bool loop;
    float scaleXAfterReset;  // one frame after the frame that reset the timer
    bool playing;
};

std::ostream& operator<<(std::ostream& os, const PeriodEnd& p) {
    return os << (p.loop ? "looping" : "once");
}

class SizeAnimationPeriodEndTest : public SizeAnimationTest,
                                   public ::testing::WithParamInterface<PeriodEnd> {};

TEST_P(SizeAnimationPeriodEndTest, TheFrameAfterThePeriodSetsTheStartScale) {
    const auto [loop, scaleXAfterReset, playing] = GetParam();
    auto& anim = Animated(loop);
    Frames(32);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().x, 4);
    Frames(1);
    EXPECT_EQ(anim.timer, 0);
    EXPECT_EQ(anim.Node().LocalScale(), Vec3(2));  // curve start once more, loop or not
    // The animation itself doesn't produce 7 here, so the next frame tells whether it still writes
    // the scale: looping replaces the 7, a finished play leaves it.
    anim.Node().SetLocalScale(Vec3(7));
    Frames(1);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().x, scaleXAfterReset);
    EXPECT_EQ(anim.IsPlaying(), playing);
    // Longer than a whole period, so a late restart of a finished play would be seen.
    Frames(40);
    if (!loop) {
        EXPECT_EQ(anim.Node().LocalScale(), Vec3(7));
    }
}

// One frame is 1/32 of the period, so the looping case expects 2 * (1 + 1/32) = 2.0625.
INSTANTIATE_TEST_SUITE_P(Loop, SizeAnimationPeriodEndTest,
                         ::testing::Values(PeriodEnd{true, 2 * (1 + 1.0f / 32), true},
                                           PeriodEnd{false, 7, false}),
                         [](const auto& info) {
                             return tk_test::ParamNames(info.param.loop ? "looping" : "once");
                         });

TEST_F(SizeAnimationTest, PlayRestartsFromTheStartAndStopHolds) {
    auto& anim = Animated(true);
    Frames(20);
    // Without the restart, the next frame would be the 21st and give 2 * (1 + 21/32) = 3.3125.
    anim.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().x, 2 * (1 + 1.0f / 32));
    anim.Stop();
    EXPECT_FALSE(anim.IsPlaying());
    Frames(5);
    EXPECT_FLOAT_EQ(anim.Node().LocalScale().x, 2 * (1 + 1.0f / 32));
}

TEST_F(SizeAnimationTest, DeactivatingTheObjectEndsThePlay) {
    auto& anim = Animated(true);
    Frames(3);
    anim.Object().SetActive(false);
    EXPECT_FALSE(anim.IsPlaying());
    anim.Object().SetActive(true);
    anim.Play();
    EXPECT_TRUE(anim.IsPlaying());
}

TEST_F(SizeAnimationTest, ANonPositivePeriodLogsAndHoldsTheCurveStart) {
    LogCapture log;
    auto& object = Make("Chest");
    SizeAnimationDef def;
    def.SizeAnimation.X = AnimationCurve::Linear(0, 3, 1, 5);
    def.TimeStep = 0;
    def.Start = true;
    auto& anim = Add<SizeAnimation>(object, std::move(def));
    // With no period to advance through, X stays at its curve's start, 3, while Y and Z keep the
    // authored 1.
    Frames(5);
    EXPECT_TRUE(log.Contains("SizeAnimation on 'Chest' has period 0"));
    EXPECT_EQ(anim.Node().LocalScale(), Vec3(3, 1, 1));
}

}  // namespace
