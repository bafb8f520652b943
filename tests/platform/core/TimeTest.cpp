/*
 * Checks how the time scale, the frame length and scene loads shape the game's clocks, fixed steps
 * and waits. The tests hand the engine frame lengths of their choosing, so the sums don't depend
 * on how fast the machine is. Probe hooks and small routines write to one shared log, and the
 * tests count the entries.
 */
#include "CoreTestHelpers.h"
#include "platform/core/Routine.h"

namespace {

using core_test::CountOf;
using core_test::EngineTest;
using core_test::HookLog;
using core_test::Probe;
using platform::Routine;
namespace Time = platform::Time;

class TimeTest : public EngineTest {};

// The name is taken by value because a coroutine keeps its parameters while it is suspended, and a
// reference to a temporary would dangle by then. The log comes as a pointer and has to outlive the
// wait.
Routine Mark(HookLog* log, std::string name, Routine wait) {
    co_await std::move(wait);
    log->push_back(name);
}
Routine Scaled(float s) {
    co_await platform::WaitForSeconds{s};
}
Routine Real(float s) {
    co_await platform::WaitForSecondsRealtime{s};
}

TEST_F(TimeTest, ScaledAndUnscaledClocks) {
    Time::SetTimeScale(0.5f);
    engine.Tick(0.25f);
    engine.Tick(0.25f);
    // Each frame of 0.25 counts half, 0.125, so two frames make 0.25 of scaled time and 0.5 of
    // real time.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::TimeSinceStartup(), 0.25f);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 0.5f);
    EXPECT_EQ(Time::FrameCount(), 2u);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(TimeTest, TimeScaleZeroStopsFixedStepsAndScaledWaitsButNotRealtimeWaits) {
    Probe* probe = nullptr;
    LoadScene("main",
              [&](platform::Scene& s) { probe = &s.CreateObject("A").AddComponent<Probe>(log, "a"); });
    probe->StartRoutine(Mark(&log, "scaled", Scaled(0.5f)));
    probe->StartRoutine(Mark(&log, "real", Real(0.5f)));
    bool delayed = false;
    probe->Delay(0.1f, [&] { delayed = true; });
    Time::SetTimeScale(0);
    engine.RunFrames(60, kFrame);
    EXPECT_EQ(CountOf(log, "a.FixedStep"), 0u);
    EXPECT_EQ(CountOf(log, "a.Frame"), 60u);
    EXPECT_EQ(CountOf(log, "scaled"), 0u);
    EXPECT_EQ(CountOf(log, "real"), 1u);
    EXPECT_FALSE(delayed);
    // The scaled waits were held up, not dropped: they finish once the scale is back at 1.
    Time::SetTimeScale(1);
    engine.RunFrames(31, kFrame);
    EXPECT_EQ(CountOf(log, "scaled"), 1u);
    EXPECT_TRUE(delayed);
}

TEST_F(TimeTest, TimeSinceLevelLoadRestartsOnLoad) {
    LoadScene("first", [](platform::Scene&) {});
    engine.RunFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(Time::TimeSinceLevelLoad(), 1.0f);
    LoadScene("second", [](platform::Scene&) {});
    EXPECT_FLOAT_EQ(Time::TimeSinceLevelLoad(), 0.0f);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(Time::TimeSinceLevelLoad(), 0.25f);
    // This clock runs on across loads: four frames before the second load and one after it make 5
    // x 0.25.
    EXPECT_FLOAT_EQ(Time::TimeSinceStartup(), 1.25f);
}

TEST_F(TimeTest, DeltaTimeInsideFixedStepIsTheFixedStep) {
    // With time slowed, fixed steps come less often but each still covers one fixed step of game time.
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        Probe* probe = nullptr;
        LoadScene("main" + std::to_string(scale),
                  [&](platform::Scene& s) { probe = &s.CreateObject("A").AddComponent<Probe>(log, "a"); });
        std::vector<float> seen;
        // Reads the delta from inside the step, where it must be the step's length and not the
        // frame's.
        probe->onFixedStep = [&] { seen.push_back(Time::DeltaTime()); };
        Time::SetTimeScale(scale);
        engine.RunFrames(10, 0.05f);
        ASSERT_FALSE(seen.empty());
        for (float dt : seen) EXPECT_FLOAT_EQ(dt, Time::FixedDeltaTime());
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f * scale);  // outside the step: the frame's delta
    }
}

TEST_F(TimeTest, LongFrameIsClampedAndCatchesUpWithBoundedSteps) {
    Probe* probe = nullptr;
    LoadScene("main",
              [&](platform::Scene& s) { probe = &s.CreateObject("A").AddComponent<Probe>(log, "a"); });
    engine.Tick(5.0f);
    // The 5 seconds are cut to a third of a second at most, so one long stall can't set off a long
    // run of fixed steps.
    EXPECT_LE(Time::DeltaTime(), 1.0f / 3.0f + 1e-6f);
    EXPECT_LE(CountOf(log, "a.FixedStep"), 8u);
    EXPECT_GE(CountOf(log, "a.FixedStep"), 1u);
}

}  // namespace
