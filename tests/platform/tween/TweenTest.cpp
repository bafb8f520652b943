/*
 * Drives tweens and sequences frame by frame through a real engine and compares the animated
 * values, the callbacks and the handle states with figures worked out by hand. The fixture owns an
 * engine with a TweenSystem attached; tests create tweens through the static Tweens functions,
 * which need such a system to exist, and then step time in frames of 0.1 s. Tweens read and write
 * test variables through lambdas, so values can be inspected between steps. Where the order of
 * callbacks matters, they append to a shared log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

constexpr float Frame = 0.1f;
constexpr float Eps = 1e-3f;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { Log::SetQuiet(true); }
    void Run(int frames) { engine.RunFrames(frames, Frame); }
    // The lambdas keep a reference, so value must live as long as the tween still gets updates.
    // Linear easing makes the expected numbers plain fractions of the elapsed time.
    Tween FloatTo(float& value, float end, float duration) {
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    Engine engine;
    // Declared after the engine it is built on, so it is destroyed before it.
    TweenSystem tweens{engine};
    std::vector<std::string> log;
};

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, EndpointsAndKnownPoints) {
    // InOut curves are symmetrical and pass 0.5 at the middle whatever their shape, so several are
    // sampled at 0.25: InOutQuad gives 2 * 0.25^2 = 0.125. OutElastic and OutBack exceed 1 here
    // because they overshoot.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f, 0.5f},          {Ease::InSine, 0.5f, 0.292893f},
        {Ease::OutSine, 0.5f, 0.707107f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InCirc, 0.5f, 0.133975f},     {Ease::OutCirc, 0.5f, 0.866025f},
        {Ease::InOutCirc, 0.25f, 0.066987f}, {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBack, 0.5f, 1.087698f},    {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Eases::Name(c.ease));
        EXPECT_EQ(Evaluate(c.ease, 0), 0);
        EXPECT_EQ(Evaluate(c.ease, 1), 1);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST_F(TweenTest, RunsOnScaledTimeAndTimeScaleZeroHoldsIt) {
    float x = 0;
    Tween t = FloatTo(x, 10, 1);
    Run(5);
    EXPECT_NEAR(x, 5, Eps);
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_NEAR(x, 5, Eps);
    EXPECT_TRUE(t.IsActive());
    // Half of the play is left. At scale 2 each frame counts as 0.2 s, so three frames cover 0.6 s
    // and pass the end.
    Time::SetTimeScale(2);
    Run(3);
    EXPECT_EQ(x, 10);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, UnscaledTweenIgnoresTimeScale) {
    float x = 0;
    FloatTo(x, 1, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItStarts) {
    float x = 0;
    FloatTo(x, 10, 1).SetDelay(0.5f);
    Run(4);
    EXPECT_EQ(x, 0);
    x = 6;   // changed during the delay: the tween must start from here
    Run(6);  // 0.1 s of delay left, then 0.5 s of play
    // Halfway from 6 to 10. A start value read at creation would give 5 here.
    EXPECT_NEAR(x, 8, Eps);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    float x = 0;
    Tween t = FloatTo(x, 10, 1);
    Run(2);
    t.Pause();
    Run(5);
    EXPECT_NEAR(x, 2, Eps);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Run(8);
    EXPECT_EQ(x, 10);
}

TEST_F(TweenTest, VirtualValueAndDelayedCall) {
    std::vector<float> seen;
    Tweens::Value(10, 20, 0.2f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    bool called = false;
    // Two frames reach 0.2 s and the third 0.3 s, so a call due at 0.25 s comes on the third.
    Tweens::DelayedCall(0.25f, [&] { called = true; });
    Run(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 15, Eps);
    EXPECT_EQ(seen[1], 20);
    EXPECT_FALSE(called);
    Run(1);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, ZeroDurationAppliesOnFirstUpdateEvenWithTimeStopped) {
    float x = 0;
    bool done = false;
    Time::SetTimeScale(0);
    FloatTo(x, 5, 0).OnComplete([&] { done = true; });
    Run(1);
    EXPECT_EQ(x, 5);
    EXPECT_TRUE(done);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    int frames;
    float expected;
    bool active;
};

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // Each play takes 1 s, or ten frames. At frame 13 the second play is 0.3 through: 3 when
    // restarted, 7 on the way back. At frame 113 eleven plays are done and the twelfth runs
    // backwards, again giving 7. The finished cases run five frames past their end, which leaves
    // room for rounding.
    const LoopCase cases[] = {
        {"restart mid second play", 2, LoopType::Restart, 13, 3, true},
        {"yoyo mid way back", 2, LoopType::Yoyo, 13, 7, true},
        {"restart ends on end", 2, LoopType::Restart, 25, 10, false},
        {"yoyo two plays end on start", 2, LoopType::Yoyo, 25, 0, false},
        {"yoyo three plays end on end", 3, LoopType::Yoyo, 35, 10, false},
        {"endless yoyo keeps going", -1, LoopType::Yoyo, 113, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0;
        Tween t = FloatTo(x, 10, 1).SetLoops(c.loops, c.type);
        Run(c.frames);
        EXPECT_NEAR(x, c.expected, 0.01f);
        EXPECT_EQ(t.IsActive(), c.active);
        // The endless case is still running here and would go on writing to this iteration's x
        // after that is gone.
        t.Kill();
    }
}

TEST_F(TweenTest, CallbacksRunInCreationOrderAfterTheFinalValue) {
    float a = 0, b = 0, c = 0;
    Tween tc;
    FloatTo(a, 1, 0.3f).OnComplete([&] {
        // The cast drops the fraction, so a callback run before the final write would log a=0.
        log.push_back("a=" + std::to_string(static_cast<int>(a)));
        tc = FloatTo(c, 1, 0.2f).OnComplete([&] { log.push_back("c"); });
    });
    FloatTo(b, 2, 0.3f).OnComplete([&] { log.push_back("b=" + std::to_string(static_cast<int>(b))); });
    Run(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(c, 0) << "a tween made in a callback starts on the next update";
    Run(2);
    EXPECT_EQ(log.back(), "c");
    EXPECT_EQ(c, 1);
}

TEST_F(TweenTest, CallbackMayKillALaterTweenOfTheSameFrame) {
    float a = 0, b = 0;
    Tween tb;
    // tb is captured by reference because it gets its handle on the next line, before any frame
    // runs. Callbacks run during the pass over the tweens: a ends in the second frame and kills b
    // before b's turn, so b keeps the 0.5 of the first frame.
    FloatTo(a, 1, 0.2f).OnComplete([&] { tb.Kill(); });
    tb = FloatTo(b, 1, 0.2f).OnComplete([&] { log.push_back("b"); });
    Run(3);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(b, 0.5f, Eps) << "b stays where its last update left it";
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTarget) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        float x = 0, other = 0;
        int target = 0, done = 0;
        FloatTo(x, 10, 1).SetTarget(&target).OnComplete([&] { ++done; });
        Tween keep = FloatTo(other, 1, 1);
        Run(3);
        Tweens::Kill(&target, complete);
        EXPECT_FALSE(Tweens::IsTweening(&target));
        EXPECT_TRUE(keep.IsActive());
        EXPECT_NEAR(x, complete ? 10 : 3, Eps);
        EXPECT_EQ(done, complete ? 1 : 0);
        Run(3);
        EXPECT_NEAR(x, complete ? 10 : 3, Eps);
        // This tween has 0.4 s left, while other goes out of scope at the end of the iteration.
        keep.Kill();
    }
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
    float x = 0;
    Tween t = FloatTo(x, 1, 0.1f);
    Run(2);
    ASSERT_FALSE(t.IsActive());
    float y = 0;
    Tween fresh = FloatTo(y, 1, 1);  // likely reuses the slot
    // A handle that knew just its slot could finish the fresh tween here and set y to 1. The old
    // handle must not match it, so these calls do nothing.
    t.Kill(true);
    t.SetEase(Ease::InQuad).SetLoops(3);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, RotationTakesTheShortWayAcrossZero) {
    SceneObject& o = engine.ActiveScene().CreateObject("spinner");
    o.Node().SetLocalEulerAngles({0, 350, 0});
    Tweens::Rotate(o.Node(), {0, 10, 0}, 1).SetEase(Ease::Linear);
    for (int i = 0; i < 10; ++i) {
        Run(1);
        const float y = o.Node().EulerAngles().y;
        // From 350 to 10 is 20 degrees through zero, so the signed angle stays between -10 and 10
        // and is 0 at index 4, after 0.5 s. The long way round would pass through 180.
        EXPECT_LE(std::abs(Math::DeltaAngle(0, y)), 10.01f) << "frame " << i << " y " << y;
        if (i == 4) {
            EXPECT_NEAR(Math::DeltaAngle(0, y), 0, 0.01f);
        }
    }
    EXPECT_NEAR(o.Node().EulerAngles().y, 10, 0.01f);
}

TEST_F(TweenTest, NodeHelpersKillByNode) {
    SceneObject& o = engine.ActiveScene().CreateObject("box");
    Tweens::MoveLocal(o.Node(), {2, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::ScaleTo(o.Node(), 3.0f, 1).SetEase(Ease::Linear);
    Run(5);
    EXPECT_NEAR(o.Node().LocalPosition().x, 1, Eps);
    EXPECT_NEAR(o.Node().LocalScale().y, 2, Eps);
    // The helpers use the node as the target, so one call finishes both tweens at their exact
    // ends.
    Tweens::Kill(&o.Node(), true);
    EXPECT_EQ(o.Node().LocalPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(o.Node().LocalScale(), Vec3(3));
}

// Destroys its own object from LateFrame once armed, which puts the destruction after the tween
// update of the same frame.
class DestroyInLateFrame : public Component {
public:
    void LateFrame() override {
        if (armed) Object().GetScene().Destroy(Object());
    }
    bool armed = false;
};

TEST_F(TweenTest, DestroyedNodeEndsItsTweensWithoutCallbacks) {
    for (bool afterUpdate : {false, true}) {
        SCOPED_TRACE(afterUpdate ? "destroyed after the tween update" : "destroyed before it");
        SceneObject& o = engine.ActiveScene().CreateObject("doomed");
        auto& killer = o.AddComponent<DestroyInLateFrame>();
        bool done = false;
        Tween t = Tweens::MoveLocal(o.Node(), {5, 0, 0}, 1).OnComplete([&] { done = true; });
        Sequence s = Tweens::CreateSequence().Append(Tweens::ScaleTo(o.Node(), 2.0f, 1));
        Run(3);
        if (afterUpdate)
            killer.armed = true;
        else
            engine.ActiveScene().Destroy(o);
        // Enough frames to pass the 1 s length, so a tween that outlived its node would have
        // reported completion.
        Run(15);  // the object is freed at the end of the first of these frames
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(done);
        Run(1);
    }
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, SceneUnloadKillsItsTweens) {
    SceneRegistry::Register("TweenTestEmpty", [](Scene&) {});
    SceneObject& o = engine.ActiveScene().CreateObject("old");
    Tween t = Tweens::MoveLocal(o.Node(), {1, 0, 0}, 1);
    ASSERT_TRUE(engine.LoadSceneNow("TweenTestEmpty"));
    // Checked before any frame runs: the unload itself must end the tween. The frames that follow
    // run the update with the old scene gone.
    EXPECT_FALSE(t.IsActive());
    Run(2);
}

TEST_F(TweenTest, SequenceOrderJoinsAndCallbacks) {
    float x = 0, y = 0, z = 0;
    Sequence s = Tweens::CreateSequence();
    // Timeline: x runs from 0 to 1 s with y joined over 0 to 0.5, the callback sits at 1, the
    // interval lasts to 1.5 and the second x tween ends at 2.5. Insert places z at an absolute 0.2
    // to 0.4, which adds no length.
    s.Append(FloatTo(x, 1, 1).OnComplete([&] { log.push_back("x1"); }))
        .Join(FloatTo(y, 1, 0.5f).OnComplete([&] { log.push_back("y"); }))
        .AppendCallback([&] { log.push_back("cb"); })
        .AppendInterval(0.5f)
        .Append(FloatTo(x, 3, 1).OnComplete([&] { log.push_back("x2"); }))
        .Insert(0.2f, FloatTo(z, 1, 0.2f))
        .OnComplete([&] { log.push_back("seq"); });
    EXPECT_NEAR(s.Duration(), 2.5f, Eps);
    Run(3);
    EXPECT_NEAR(x, 0.3f, Eps);
    EXPECT_NEAR(y, 0.6f, Eps);
    EXPECT_NEAR(z, 0.5f, Eps);
    Run(9);  // 1.2 s: first x done, in the interval
    EXPECT_EQ(log, (std::vector<std::string>{"y", "x1", "cb"}));
    EXPECT_EQ(x, 1);
    Run(8);
    // Frame 20 is 2.0 s, halfway through the second x tween: from 1 to 3 that is 2. A start value
    // read at creation would be 0 and give 1.5.
    EXPECT_NEAR(x, 2, Eps) << "the second x tween starts from where the first ended";
    Run(6);  // a frame more, as 0.1 s steps add up to a hair under 2.5 s
    EXPECT_EQ(log, (std::vector<std::string>{"y", "x1", "cb", "x2", "seq"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceLoops) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        SCOPED_TRACE(type == LoopType::Restart ? "restart" : "yoyo");
        float x = 0;
        int callbacks = 0, done = 0;
        Sequence s = Tweens::CreateSequence()
                         .Append(FloatTo(x, 10, 1))
                         .AppendCallback([&] { ++callbacks; })
                         .SetLoops(2, type)
                         .OnComplete([&] { ++done; });
        Run(13);
        EXPECT_NEAR(x, type == LoopType::Restart ? 3 : 7, 0.01f);
        Run(10);
        EXPECT_NEAR(x, type == LoopType::Restart ? 10 : 0, 0.01f);
        // The callback sits at the end of a 1 s play. Restart passes it forwards twice; yoyo fires
        // it once, as the play back leaves it out. OnComplete belongs to the whole sequence, not
        // to each loop.
        EXPECT_EQ(callbacks, type == LoopType::Restart ? 2 : 1);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenTest, KilledChildLeavesTheRestOfItsSequenceRunning) {
    SceneObject& o = engine.ActiveScene().CreateObject("box");
    float x = 0;
    Sequence s = Tweens::CreateSequence()
                     .Append(Tweens::MoveLocal(o.Node(), {1, 0, 0}, 1).SetEase(Ease::Linear))
                     .Join(FloatTo(x, 1, 1))
                     .OnComplete([&] { log.push_back("seq"); });
    Run(3);
    // Ends the move alone, as x does not have the node as its target. The sequence plays on with x
    // and still completes.
    Tweens::Kill(&o.Node());
    Run(10);
    EXPECT_NEAR(o.Node().LocalPosition().x, 0.3f, Eps);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"seq"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsLeftInOrder) {
    float x = 0, y = 0;
    Sequence s = Tweens::CreateSequence()
                     .Append(FloatTo(x, 1, 1).OnComplete([&] { log.push_back("x"); }))
                     .AppendCallback([&] { log.push_back("cb"); })
                     .Append(FloatTo(y, 2, 1).OnComplete([&] { log.push_back("y"); }))
                     .OnComplete([&] { log.push_back("seq"); });
    Run(3);
    // At 0.3 s the y tween has not begun, so completing has to start and finish it too, with the
    // callback between the two tweens kept in its place.
    s.Kill(true);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "cb", "y", "seq"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceRefusesATweenThatAlreadyRuns) {
    float x = 0;
    Tween running = FloatTo(x, 1, 1);
    // One frame is enough to start the tween, after which a sequence may not take it over.
    Run(1);
    LogCapture capture;
    Sequence s = Tweens::CreateSequence().Append(running);
    EXPECT_TRUE(capture.Contains("Sequence.Append ignored: the tween has already started"));
    EXPECT_EQ(s.Duration(), 0);
    Run(2);
    EXPECT_NEAR(x, 0.3f, Eps) << "the refused tween keeps running on its own";
}

// Uses no fixture, because TweenTest would create the very TweenSystem this case must lack.
TEST(TweenNoSystemTest, MakingATweenWithoutASystemLogsAndFails) {
    Log::SetQuiet(true);
    Engine engine;
    LogCapture capture;
    float x = 0;
    Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(capture.Contains("no TweenSystem exists"));
}

}  // namespace
